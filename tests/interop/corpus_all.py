"""Real drawings from many writers under trifill --all, against what ezdxf
finds in them: a table of closed outlines filled, by kind.

Usage: corpus_all.py TRIFILL CORPUS_DIR WORKDIR

The folder is not part of the project; without it the test is skipped.
ezdxf reads each drawing's model space and active paper space (the
entities of its ENTITIES section). For every drawing:
  - the run ends with status 0 and nothing on standard output;
  - the output audits clean and holds 3DFACE entities alone;
  - the closed outlines trifill fills, by kind (LWPOLYLINE, 2D and 3D
    POLYLINE), are those of ezdxf's reading that have an area;
  - the mesh faces are as many as ezdxf's faces of three or four corners
    (ezdxf also keeps face records of one or two, which name no face);
  - the faces' total area (apart from the meshes') is the total area of
    those outlines as ezdxf flattens them, within 0.5%.
The kinds left for later (blocks, curves, hatches) are counted in the
table for comparison, not checked."""

import glob
import math
import os
import re
import subprocess
import sys

from faces import SKIP, need_modules

KINDS = ["LWPOLYLINE", "2D POLYLINE", "3D POLYLINE"]


def triangle_area(a, b, c):
    u = [b[i] - a[i] for i in range(3)]
    v = [c[i] - a[i] for i in range(3)]
    n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
    return math.sqrt(sum(x * x for x in n)) / 2


def face_area(corners):
    """A 3DFACE's area: two triangles, (0, 1, 2) and (0, 2, 3)."""
    a, b, c, d = corners
    return triangle_area(a, b, c) + (0 if d == c else triangle_area(a, c, d))


def outline_kind(e):
    if e.dxftype() == "LWPOLYLINE":
        return "LWPOLYLINE"
    if e.dxftype() == "POLYLINE" and not (e.is_poly_face_mesh or e.is_polygon_mesh):
        return "3D POLYLINE" if e.is_3d_polyline else "2D POLYLINE"
    return None


def is_closed(e):
    if e.dxftype() == "LWPOLYLINE":
        pts = [tuple(p) for p in e.get_points("xy")]
        return bool(pts) and (e.closed or (len(pts) > 1 and pts[0] == pts[-1]))
    pts = [tuple(v.dxf.location) for v in e.vertices if not v.dxf.flags & 16]
    return bool(pts) and (e.is_closed or (len(pts) > 1 and pts[0] == pts[-1]))


def outline_area(e):
    """The area ezdxf's flattening of a closed outline paints, even-odd."""
    from ezdxf import path as ezpath
    from ezdxf.math import OCS, Vec3
    from shapely.geometry import Polygon
    from shapely.validation import make_valid

    # A quarter of trifill's default chord tolerance for the outline.
    verts = [tuple(p) for p in e.get_points("xy")] if e.dxftype() == "LWPOLYLINE" else \
        [tuple(v.dxf.location) for v in e.vertices]
    spans = [max(v[i] for v in verts) - min(v[i] for v in verts) for i in range(len(verts[0]))]
    distance = max(math.sqrt(sum(x * x for x in spans)) / 4000, 1e-9)
    pts = list(ezpath.make_path(e).flattening(distance=distance))
    if len(pts) < 3:
        return 0.0
    if e.dxftype() == "POLYLINE" and e.is_3d_polyline:
        n = [0.0, 0.0, 0.0]
        for a, b in zip(pts, pts[1:] + pts[:1]):
            a, b = a - pts[0], b - pts[0]
            n[0] += (a.y - b.y) * (a.z + b.z)
            n[1] += (a.z - b.z) * (a.x + b.x)
            n[2] += (a.x - b.x) * (a.y + b.y)
        if Vec3(n).magnitude == 0:
            return 0.0
        ocs = OCS(Vec3(n))
    else:
        ocs = OCS(e.dxf.extrusion)
    local = [Vec3(ocs.from_wcs(p)) for p in pts]
    return make_valid(Polygon([(p.x, p.y) for p in local])).area


def mesh_face_count(e):
    from ezdxf.render import MeshBuilder

    if e.is_poly_face_mesh:
        # A face record of one or two corners is no face.
        return sum(1 for f in MeshBuilder.from_polyface(e).faces if len(f) >= 3)
    m, n = e.dxf.m_count, e.dxf.n_count
    return (m if e.is_m_closed else m - 1) * (n if e.is_n_closed else n - 1)


def later_kinds(e):
    """Closed outlines of the kinds still to come, as ezdxf sees them."""
    t = e.dxftype()
    if t == "CIRCLE":
        return "curve"
    if t == "ELLIPSE" and abs(abs(e.dxf.end_param - e.dxf.start_param) - 2 * math.pi) < 1e-9:
        return "curve"
    if t == "SPLINE" and (e.closed or (e.control_points and tuple(e.control_points[0]) == tuple(e.control_points[-1]))):
        return "curve"
    if t == "HATCH":
        return "hatch"
    if t == "INSERT":
        return "insert"
    return None


def insert_outlines(e, depth=0):
    """Closed outlines reached through an INSERT, to any depth."""
    n = 0
    try:
        for v in e.virtual_entities():
            if v.dxftype() == "INSERT" and depth < 8:
                n += insert_outlines(v, depth + 1)
            elif outline_kind(v) and is_closed(v) or later_kinds(v) == "curve":
                n += 1
    except Exception:  # a block ezdxf cannot expand counts nothing
        pass
    return n


def reference(path):
    from ezdxf import recover

    doc, _ = recover.readfile(path)
    closed = {k: 0 for k in KINDS}
    areas = {k: 0 for k in KINDS}
    total_area = 0.0
    mesh_faces = 0
    later = {"curve": 0, "hatch": 0, "insert": 0}
    for layout in (doc.modelspace(), doc.layouts.active_layout()):
        for e in layout:
            kind = outline_kind(e)
            if kind and is_closed(e):
                closed[kind] += 1
                a = outline_area(e)
                if a > 0:
                    areas[kind] += 1
                    total_area += a
            elif e.dxftype() == "POLYLINE" and (e.is_poly_face_mesh or e.is_polygon_mesh):
                mesh_faces += mesh_face_count(e)
            else:
                k = later_kinds(e)
                if k == "insert":
                    later[k] += insert_outlines(e)
                elif k == "hatch":
                    later[k] += len(e.paths)
                elif k:
                    later[k] += 1
    return closed, areas, total_area, mesh_faces, later


def output(path):
    import ezdxf

    doc = ezdxf.readfile(path)
    problems = [f"{x.code}: {x.message}" for x in doc.audit().errors]
    assert not problems, f"audit errors {problems}"
    faces = []
    for f in doc.modelspace():
        assert f.dxftype() == "3DFACE", f"{f.dxftype()} in the output"
        faces.append([tuple(f.dxf.get(k)) for k in ("vtx0", "vtx1", "vtx2", "vtx3")])
    return faces


def main():
    trifill, corpus, work = sys.argv[1:4]
    if not os.path.isdir(corpus):
        print(f"no corpus folder {corpus}: skipped")
        sys.exit(SKIP)
    need_modules()
    os.makedirs(work, exist_ok=True)
    files = sorted(glob.glob(os.path.join(corpus, "*.dxf")) + glob.glob(os.path.join(corpus, "*.DXF")))
    assert files, f"{corpus} holds no drawing"
    failures = []
    sums = [0] * 12
    print(f"{'drawing':<48} {'LWPOLYLINE':>10} {'2D POLY':>9} {'3D POLY':>9} {'mesh faces':>11} "
          f"{'area':>7}   later: {'curve':>5} {'hatch':>5} {'insert':>6}")
    for src in files:
        name = os.path.splitext(os.path.basename(src))[0]
        dst = os.path.join(work, f"{name}.all.dxf")
        closed, areas, want_area, want_mesh, later = reference(src)
        try:
            p = subprocess.run([trifill, "--all", src, dst], capture_output=True, timeout=120)
            err = p.stderr.decode("latin-1")
            assert p.returncode == 0 and p.stdout == b"", f"status {p.returncode}, {p.stdout!r} {err!r}"
            faces = output(dst)
            m = re.search(r"\((\d+) LWPOLYLINE, (\d+) 2D POLYLINE, (\d+) 3D POLYLINE[,)]", err)
            filled = dict(zip(KINDS, (int(x) for x in m.groups())))
            mm = re.search(r"as (\d+) faces?", err)
            got_mesh = int(mm.group(1)) if mm else 0
            assert filled == areas, f"filled {filled}, ezdxf's outlines with an area {areas}"
            assert got_mesh == want_mesh, f"{got_mesh} mesh faces, ezdxf {want_mesh}"
            # The mesh faces come from the meshes alone; the rest are the outlines'.
            outline_faces = int(re.search(r"\) with (\d+) faces?", err).group(1))
            assert outline_faces + got_mesh == len(faces), f"{len(faces)} faces read, {outline_faces} + {got_mesh} said"
            got_area = sum(face_area(f) for f in faces) - mesh_area(src)
            ratio = got_area / want_area if want_area > 0 else 1.0
            assert abs(ratio - 1) <= 0.005, f"faces' area {got_area}, outlines' {want_area}"
            result = f"{ratio:7.4f}"
        except AssertionError as e:
            failures.append(f"{name}: {e}")
            filled, got_mesh, result = {k: -1 for k in KINDS}, -1, "FAILED"
        cells = [f"{filled[k]}/{closed[k]}" for k in KINDS]
        print(f"{name[:48]:<48} {cells[0]:>10} {cells[1]:>9} {cells[2]:>9} {f'{got_mesh}/{want_mesh}':>11} "
              f"{result:>7}          {later['curve']:>5} {later['hatch']:>5} {later['insert']:>6}")
        for i, k in enumerate(KINDS):
            sums[i] += max(filled[k], 0)
            sums[3 + i] += closed[k]
        sums[6] += later["curve"]
        sums[7] += later["hatch"]
        sums[8] += later["insert"]
    cells = [f"{sums[i]}/{sums[3 + i]}" for i in range(3)]
    print(f"{'total (filled / closed in ezdxf)':<48} {cells[0]:>10} {cells[1]:>9} {cells[2]:>9} {'':>11} "
          f"{'':>7}          {sums[6]:>5} {sums[7]:>5} {sums[8]:>6}")
    for f in failures:
        print(f)
    sys.exit(1 if failures else 0)


def mesh_area(path):
    """The area of ezdxf's mesh faces, each as a 3DFACE of its corners."""
    from ezdxf import recover
    from ezdxf.render import MeshBuilder

    doc, _ = recover.readfile(path)
    total = 0.0
    for layout in (doc.modelspace(), doc.layouts.active_layout()):
        for e in layout:
            if e.dxftype() != "POLYLINE" or not (e.is_poly_face_mesh or e.is_polygon_mesh):
                continue
            if e.is_poly_face_mesh:
                mb = MeshBuilder.from_polyface(e)
                faces = [[tuple(mb.vertices[i]) for i in f] for f in mb.faces if len(f) >= 3]
            else:
                m_count, n_count = e.dxf.m_count, e.dxf.n_count
                cache = e.get_mesh_vertex_cache()
                faces = []
                for m in range(m_count if e.is_m_closed else m_count - 1):
                    for n in range(n_count if e.is_n_closed else n_count - 1):
                        m1, n1 = (m + 1) % m_count, (n + 1) % n_count
                        faces.append([tuple(cache[k]) for k in ((m, n), (m, n1), (m1, n1), (m1, n))])
            for f in faces:
                total += face_area(f if len(f) == 4 else f + [f[2]])
    return total


if __name__ == "__main__":
    main()
