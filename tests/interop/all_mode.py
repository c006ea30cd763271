"""Drawings written by ezdxf in R12, R2000, R2010 and R2018, converted by
trifill --all; the outputs read back by ezdxf and checked against ezdxf's
own reading of the input.

Usage: all_mode.py TRIFILL WORKDIR

Every outline and mesh lies on a layer of its own, so its faces are found
by their layer. For each closed outline, ezdxf's flattening of it at a
twentieth of the chord tolerance is the reference region R, in the
outline's plane:
  - every face corner lies in that plane (the object coordinate plane at
    the elevation for 2D outlines, the plane of Newell's normal for 3D);
  - no two faces overlap (their areas add up to the area of their union);
  - nothing lies outside R by more than the tolerance;
  - all of R farther inside than the tolerance is covered, and the area
    left uncovered is at most the perimeter times the tolerance.
Open outlines give no face. A mesh gives exactly ezdxf's faces, corner for
corner and bit for bit, in ezdxf's order (with the faces that close a
polygon mesh, which ezdxf's mesh builder leaves out, added here). The
output audits clean, every face carries its entity's colour, and the
counts on standard error are the drawing's. Run once with a given
tolerance and once with the default one, a thousandth of the diagonal of
the box around each outline's vertices."""

import math
import os
import re
import subprocess
import sys

from faces import need_modules

need_modules()

import ezdxf  # noqa: E402
from ezdxf import path as ezpath  # noqa: E402
from ezdxf.math import OCS, Vec3  # noqa: E402
from ezdxf.render import MeshBuilder  # noqa: E402
from shapely.geometry import Polygon  # noqa: E402
from shapely.ops import unary_union  # noqa: E402

VERSIONS = ["R12", "R2000", "R2010", "R2018"]
TILT = (0.3, -0.5, 0.8)
DOWN = (-0.6, 0.2, -0.7)

# A building with a notch on each side and arcs both ways (x, y, bulge).
BUILDING = [(0, 0, 0), (20, 0, 0.4), (20, 8, 0), (16, 8, 0), (16, 12, 0), (20, 12, 0), (20, 20, 0),
            (0, 20, -0.3), (0, 12, 0), (4, 12, 0), (4, 8, 0), (0, 8, 0)]
# A plot with a repeated vertex, closed by repeating its first vertex.
PLOT = [(0, 0, 0), (30, 0, 0), (30, 0, 0), (30, 15, 0.2), (0, 15, 0), (0, 0, 0)]


def tilted_plane(points2d, origin, u, v):
    """World points of 2D points on the plane origin + x u + y v."""
    return [tuple(origin[i] + x * u[i] + y * v[i] for i in range(3)) for x, y in points2d]


STAR = [(math.cos(k * math.pi / 5) * (10 if k % 2 == 0 else 4), math.sin(k * math.pi / 5) * (10 if k % 2 == 0 else 4))
        for k in range(10)]
U = (0.6, 0.0, 0.8)
V = (0.0, 1.0, 0.0)


def write_drawing(path, version):
    """The drawing, and what each layer should hold: ("outline", kind,
    closed) or ("mesh", kind)."""
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    want = {}

    def layer(name, what):
        want[name] = what
        return {"layer": name}

    lw = version != "R12"
    if lw:
        msp.add_lwpolyline([(x, y, 0, 0, b) for x, y, b in BUILDING], format="xyseb", close=True,
                           dxfattribs={**layer("LW_BUILDING", ("outline", "LWPOLYLINE", True)), "color": 3})
        msp.add_lwpolyline([(100, 0, 0, 0, 1), (104, 0, 0, 0, 1)], format="xyseb", close=True,
                           dxfattribs=layer("LW_CIRCLE", ("outline", "LWPOLYLINE", True)))
        msp.add_lwpolyline([(x + 50, y, 0, 0, b) for x, y, b in BUILDING], format="xyseb", close=True,
                           dxfattribs={**layer("LW_TILTED", ("outline", "LWPOLYLINE", True)),
                                       "extrusion": TILT, "elevation": 4})
        msp.add_lwpolyline([(x, y + 40, 0, 0, b) for x, y, b in PLOT], format="xyseb", close=False,
                           dxfattribs=layer("LW_REPEAT", ("outline", "LWPOLYLINE", True)))
        msp.add_lwpolyline([(0, 80), (10, 80), (10, 90)], close=False,
                           dxfattribs=layer("LW_OPEN", ("outline", "LWPOLYLINE", False)))
    msp.add_polyline2d([(x + 200, y, 0, 0, b) for x, y, b in BUILDING], format="xyseb", close=True,
                       dxfattribs={**layer("P2_BULGE", ("outline", "2D POLYLINE", True)), "elevation": (0, 0, 2)})
    msp.add_polyline2d([(x - 40, y + 10, 0, 0, b) for x, y, b in BUILDING], format="xyseb", close=True,
                       dxfattribs={**layer("P2_DOWN", ("outline", "2D POLYLINE", True)),
                                   "extrusion": DOWN, "elevation": (0, 0, -3), "color": 5})
    msp.add_polyline2d([(x + 300, y, 0, 0, b) for x, y, b in PLOT], format="xyseb", close=False,
                       dxfattribs=layer("P2_REPEAT", ("outline", "2D POLYLINE", True)))
    msp.add_polyline2d([(0, -50), (10, -50), (10, -40)], close=False,
                       dxfattribs=layer("P2_OPEN", ("outline", "2D POLYLINE", False)))
    msp.add_polyline3d(tilted_plane(STAR, (1000.5, 2000.25, -7), U, V), close=True,
                       dxfattribs=layer("P3_STAR", ("outline", "3D POLYLINE", True)))
    wall = [(400, 5, 0), (420, 5, 0), (420, 5, 10), (410, 5, 4.5), (400, 5, 10), (400, 5, 0)]
    msp.add_polyline3d(wall, close=False, dxfattribs=layer("P3_REPEAT", ("outline", "3D POLYLINE", True)))
    msp.add_polyline3d([(0, 0, 0), (1, 2, 3), (4, 4, 4)], close=False,
                       dxfattribs=layer("P3_OPEN", ("outline", "3D POLYLINE", False)))
    pf = msp.add_polyface(dxfattribs=layer("MESH_FACE", ("mesh", "polyface")))
    cube = [(0, 0, 0), (2, 0, 0), (2, 2, 0), (0, 2, 0), (0, 0, 2), (2, 0, 2), (2, 2, 2), (0, 2, 2)]
    quads = [(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5)]
    tris = [(2, 3, 7), (2, 7, 6), (3, 0, 4), (3, 4, 7)]
    pf.append_faces([[Vec3(cube[i]) + (500, 0, 0) for i in f] for f in quads + tris])
    for name, m_close, n_close in (("MESH_GRID", False, False), ("MESH_TUBE", False, True)):
        pm = msp.add_polymesh((3, 4), dxfattribs={**layer(name, ("mesh", "polygon")), "m_close": m_close,
                                                  "n_close": n_close})
        for m in range(3):
            for n in range(4):
                a = n * math.pi / 2
                pm.set_mesh_vertex((m, n), (600 + 3 * math.cos(a), 3 * math.sin(a), 2.5 * m + 0.1 * n))
    msp.add_text("not filled", dxfattribs=layer("TEXT", ("none",)))
    doc.saveas(path)
    return want


def run(trifill, src, dst, extra):
    p = subprocess.run([trifill, "--all", *extra, src, dst], capture_output=True, timeout=60)
    return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")


def newell(pts):
    n = [0.0, 0.0, 0.0]
    for a, b in zip(pts, pts[1:] + pts[:1]):
        n[0] += (a[1] - b[1]) * (a[2] + b[2])
        n[1] += (a[2] - b[2]) * (a[0] + b[0])
        n[2] += (a[0] - b[0]) * (a[1] + b[1])
    return Vec3(n)


def vertices(e):
    """The outline's vertices: object coordinates for 2D, world for 3D."""
    if e.dxftype() == "LWPOLYLINE":
        return [(x, y, 0.0) for x, y in e.get_points("xy")]
    return [tuple(v.dxf.location) for v in e.vertices]


def frame(e):
    """The outline's plane: an OCS whose XY plane holds it, and its Z."""
    if e.dxftype() == "POLYLINE" and e.is_3d_polyline:
        pts = vertices(e)
        ocs = OCS(newell(pts))
        return ocs, Vec3(ocs.from_wcs(Vec3(pts[0]))).z
    if e.dxftype() == "LWPOLYLINE":
        return OCS(e.dxf.extrusion), e.dxf.elevation
    return OCS(e.dxf.extrusion), Vec3(e.dxf.elevation).z


def default_tolerance(e):
    pts = vertices(e)
    if not (e.dxftype() == "POLYLINE" and e.is_3d_polyline):
        pts = [(x, y) for x, y, _ in pts]
    spans = [max(p[i] for p in pts) - min(p[i] for p in pts) for i in range(len(pts[0]))]
    return math.sqrt(sum(s * s for s in spans)) / 1000


def check_outline(e, faces, tol, what):
    ocs, z0 = frame(e)
    flat = [Vec3(ocs.from_wcs(p)) for p in ezpath.make_path(e).flattening(distance=tol / 20)]
    ref = Polygon([(p.x, p.y) for p in flat])
    assert ref.is_valid and ref.area > 0, f"{what}: reference is no region"
    scale = 1 + max(abs(c) for p in flat for c in (p.x, p.y, z0))
    tris = []
    for f in faces:
        local = [Vec3(ocs.from_wcs(Vec3(c))) for c in f[:3]]
        for c in local:
            assert abs(c.z - z0) <= 1e-9 * scale, f"{what}: corner {c} off the plane z = {z0}"
        tris.append(Polygon([(c.x, c.y) for c in local]))
    total = sum(t.area for t in tris)
    union = unary_union(tris)
    assert total - union.area <= 1e-9 * total, f"{what}: faces overlap ({total} against {union.area})"
    outside = union.difference(ref.buffer(tol * 1.001)).area
    assert outside <= 1e-9 * total, f"{what}: {outside} of the faces outside the outline"
    deep = ref.buffer(-tol * 1.001).difference(union).area
    assert deep <= 1e-9 * ref.area, f"{what}: {deep} of the outline's inside not covered"
    missing = ref.difference(union).area
    assert missing <= ref.length * tol, f"{what}: {missing} uncovered, more than the tolerance allows"


def mesh_faces(e):
    """ezdxf's faces of a mesh, with the faces that close a polygon mesh."""
    if e.is_poly_face_mesh:
        mb = MeshBuilder.from_polyface(e)
        return [[tuple(mb.vertices[i]) for i in f] for f in mb.faces]
    m_count, n_count = e.dxf.m_count, e.dxf.n_count
    cache = e.get_mesh_vertex_cache()
    last_m = m_count if e.is_m_closed else m_count - 1
    last_n = n_count if e.is_n_closed else n_count - 1
    out = []
    for m in range(last_m):
        for n in range(last_n):
            m1, n1 = (m + 1) % m_count, (n + 1) % n_count
            out.append([tuple(cache[k]) for k in ((m, n), (m, n1), (m1, n1), (m1, n))])
    return out


def check(src, dst, want, tolerance, err, what):
    doc = ezdxf.readfile(dst)
    problems = [f"{x.code}: {x.message}" for x in doc.audit().errors]
    assert not problems, f"{what}: audit errors {problems}"
    faces, colours = {}, {}
    for f in doc.modelspace():
        assert f.dxftype() == "3DFACE", f"{what}: {f.dxftype()} in the output"
        corners = [tuple(f.dxf.get(k)) for k in ("vtx0", "vtx1", "vtx2", "vtx3")]
        faces.setdefault(f.dxf.layer, []).append(corners)
        colours.setdefault(f.dxf.layer, set()).add(f.dxf.color)
    source = ezdxf.readfile(src)
    filled = {"LWPOLYLINE": 0, "2D POLYLINE": 0, "3D POLYLINE": 0}
    for e in source.modelspace():
        name = e.dxf.layer
        kind = want[name]
        got = faces.get(name, [])
        if kind[0] == "outline":
            if not kind[2]:
                assert not got, f"{what}: open outline {name} got {len(got)} faces"
                continue
            assert got, f"{what}: closed outline {name} got no face"
            tol = tolerance or default_tolerance(e)
            check_outline(e, got, tol, f"{what} {name}")
            filled[kind[1]] += 1
        elif kind[0] == "mesh":
            expect = mesh_faces(e)
            ours = [f[:3] if len(w) == 3 else f for f, w in zip(got, expect)]
            assert len(got) == len(expect) and ours == expect, f"{what}: {name} faces differ from ezdxf's"
        else:
            assert not got, f"{what}: {name} got faces"
        if got:
            assert colours[name] == {e.dxf.color}, f"{what}: {name} colours {colours[name]}"
    line = re.search(r"\((\d+) LWPOLYLINE, (\d+) 2D POLYLINE, (\d+) 3D POLYLINE\)", err)
    assert line, f"{what}: no counts on standard error: {err!r}"
    counts = tuple(int(x) for x in line.groups())
    assert counts == tuple(filled.values()), f"{what}: counts {counts}, drawing {filled}"
    return sum(len(v) for v in faces.values())


def main():
    trifill, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    total = 0
    for version in VERSIONS:
        src = os.path.join(work, f"all_{version}.dxf")
        want = write_drawing(src, version)
        for tolerance in (0.05, None):
            what = f"{version} {'tolerance ' + str(tolerance) if tolerance else 'default tolerance'}"
            dst = os.path.join(work, f"all_{version}_{'given' if tolerance else 'default'}.out.dxf")
            extra = ["--tolerance", str(tolerance)] if tolerance else []
            status, out, err = run(trifill, src, dst, extra)
            assert status == 0 and out == "", f"{what}: status {status}, {out!r} {err!r}"
            total += check(src, dst, want, tolerance, err, what)
        # The switch xy means nothing here, and says so.
        xy = os.path.join(work, f"all_{version}_xy.out.dxf")
        p = subprocess.run([trifill, "--all", src, xy, "xy"], capture_output=True, timeout=60)
        assert p.returncode == 0 and b"changes nothing with --all" in p.stderr, f"{version} xy: {p.stderr!r}"
        with open(xy, "rb") as a, open(os.path.join(work, f"all_{version}_default.out.dxf"), "rb") as b:
            assert a.read() == b.read(), f"{version}: xy changed the output"
    print(f"{len(VERSIONS)} versions, {total} faces checked")


if __name__ == "__main__":
    main()
