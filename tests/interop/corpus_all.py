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
Since blocks, curves and hatches are filled too, the outlines are ezdxf's
closed LWPOLYLINEs, POLYLINEs, CIRCLEs, full ELLIPSEs, closed SPLINEs and
HATCH boundary paths, those reached through INSERTs included; the table
gives, by kind, trifill's count of outlines filled against ezdxf's, and
how many of ezdxf's outlines the faces on their layer, in their plane,
cover to within 1% of their area (a hatch's paths as one region, even-
odd). The total area of the faces (less the meshes' and the drawing's own
faces') must be that of the outlines within 1%."""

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


CURVES = ["CIRCLE", "ELLIPSE", "SPLINE"]
ALL_KINDS = KINDS + CURVES + ["HATCH boundary"]


def curve_kind(e):
    """The closed curves, as ezdxf sees them; None for the rest."""
    t = e.dxftype()
    if t == "CIRCLE":
        return "CIRCLE"
    if t == "ELLIPSE" and abs(abs(e.dxf.end_param - e.dxf.start_param) - 2 * math.pi) < 1e-9:
        return "ELLIPSE"
    if t == "SPLINE" and (e.closed or (e.control_points and tuple(e.control_points[0]) == tuple(e.control_points[-1]))):
        return "SPLINE"
    return None


def plane_of(pts):
    """The OCS of the loop's plane (Newell's normal about its first point)
    and the loop in it; None for a loop without area."""
    from ezdxf.math import OCS, Vec3

    n = [0.0, 0.0, 0.0]
    for a, b in zip(pts, pts[1:] + pts[:1]):
        a, b = a - pts[0], b - pts[0]
        n[0] += (a.y - b.y) * (a.z + b.z)
        n[1] += (a.z - b.z) * (a.x + b.x)
        n[2] += (a.x - b.x) * (a.y + b.y)
    if Vec3(n).magnitude <= 1e-12 * sum((p - pts[0]).magnitude ** 2 for p in pts):
        # No vector area (a figure eight's lobes cancel): the plane of the
        # widest triangle from the first point.
        best = max(((a - pts[0]).cross(b - pts[0]) for a, b in zip(pts[1:], pts[2:])), key=lambda v: v.magnitude,
                   default=Vec3())
        if best.magnitude == 0:
            return None
        n = best
    return OCS(Vec3(n).normalize())


def even_odd(loops):
    """The region an even-odd fill of the 2D loops paints."""
    from shapely.geometry import LineString, Point, Polygon
    from shapely.ops import polygonize, unary_union

    lines = unary_union([LineString(list(l) + [l[0]]) for l in loops if len(l) >= 3])
    keep = []
    for piece in polygonize(lines):
        q = piece.representative_point()
        inside = 0
        for l in loops:
            for (x0, y0), (x1, y1) in zip(l, list(l[1:]) + [l[0]]):
                if (y0 > q.y) != (y1 > q.y) and q.x < x0 + (q.y - y0) * (x1 - x0) / (y1 - y0):
                    inside += 1
        if inside % 2 == 1:
            keep.append(piece)
    return unary_union(keep) if keep else Polygon()


class Region:
    """A closed outline (or a hatch's boundary paths) in world coordinates:
    its kind, the layer its faces go to, its plane and its area there."""

    def __init__(self, kind, layer, loops3, count=1):
        from ezdxf.math import Vec3

        self.kind, self.layer, self.count, self.loops3 = kind, layer, count, loops3
        self.ocs = plane_of([Vec3(p) for p in loops3[0]]) if loops3 and len(loops3[0]) >= 3 else None
        if self.ocs is None:
            self.area = 0.0
            return
        local = [[Vec3(self.ocs.from_wcs(p)) for p in l] for l in loops3]
        self.z0 = local[0][0].z
        # A 3D outline that is not plane: its faces span its vertices.
        self.spread = max(abs(p.z - self.z0) for l in local for p in l)
        self.shape = even_odd([[(p.x, p.y) for p in l] for l in local])
        self.area = self.shape.area


def distance_for(e):
    """A quarter of trifill's default chord tolerance for the entity."""
    from ezdxf import bbox

    box = bbox.extents([e])
    return max(box.size.magnitude / 4000, 1e-9) if box.has_data else 1e-6


def regions_of(entities, parent_layer, out, depth=0, distance=None):
    """The closed outlines of entities, those of INSERTs expanded to any
    depth (an entity on layer 0 in a block takes its INSERT's layer),
    flattened at the given distance (or a quarter of trifill's default
    tolerance for each)."""
    from ezdxf import path as ezpath

    for e in entities:
        t = e.dxftype()
        try:
            layer = e.dxf.layer
        except Exception:
            continue
        if layer == "0" and parent_layer is not None:
            layer = parent_layer
        kind = outline_kind(e) if t in ("LWPOLYLINE", "POLYLINE") else curve_kind(e)
        if t == "INSERT" and depth < 16:
            try:
                inner = list(e.virtual_entities())
            except Exception:  # a block ezdxf cannot expand counts nothing
                inner = []
            regions_of(inner, layer, out, depth + 1, distance)
        elif kind and (kind in CURVES or is_closed(e)):
            d = distance or distance_for(e)
            if t == "SPLINE":
                # The B-spline itself: ezdxf's path of a closed spline does
                # not follow it.
                loop = list(e.construction_tool().flattening(d))
            else:
                loop = list(ezpath.make_path(e).flattening(distance=d))
            if kind in KINDS and len(loop) > 1 and loop[0].isclose(loop[-1]):
                loop = loop[:-1]
            out.append(Region(kind, layer, [loop]))
        elif t == "HATCH":
            loops = []
            for hp in ezpath.from_hatch(e):
                for sub in hp.sub_paths():
                    loops.append(list(sub.flattening(distance=distance or distance_for(e))))
            if loops:
                out.append(Region("HATCH boundary", layer, loops, len(e.paths)))


def reference(path):
    from ezdxf import recover

    doc, _ = recover.readfile(path)
    regions = []
    mesh_faces = 0
    for layout in (doc.modelspace(), doc.layouts.active_layout()):
        regions_of(list(layout), None, regions)
        for e in layout:
            if e.dxftype() == "POLYLINE" and (e.is_poly_face_mesh or e.is_polygon_mesh):
                mesh_faces += mesh_face_count(e)
    closed = {k: 0 for k in ALL_KINDS}
    areas = {k: 0 for k in ALL_KINDS}
    for r in regions:
        closed[r.kind] += r.count
        if r.area > 0:
            areas[r.kind] += r.count
    return regions, closed, areas, mesh_faces


def output(path):
    import ezdxf

    doc = ezdxf.readfile(path)
    problems = [f"{x.code}: {x.message}" for x in doc.audit().errors]
    assert not problems, f"audit errors {problems}"
    faces = []
    for f in doc.modelspace():
        assert f.dxftype() == "3DFACE", f"{f.dxftype()} in the output"
        faces.append((f.dxf.layer, [tuple(f.dxf.get(k)) for k in ("vtx0", "vtx1", "vtx2", "vtx3")]))
    return faces


def covered(region, faces):
    """The part of the region's area that the faces on its layer, in its
    plane, cover. faces: by layer, each face with its box in the world."""
    from ezdxf.math import Vec3
    from shapely.geometry import Polygon
    from shapely.ops import unary_union

    pts = [p for l in region.loops3 for p in l]
    lo = [min(p[i] for p in pts) - region.spread - 1e-6 for i in range(3)]
    hi = [max(p[i] for p in pts) + region.spread + 1e-6 for i in range(3)]
    tris = []
    for corners, flo, fhi in faces.get(region.layer, []):
        if any(fhi[i] < lo[i] or flo[i] > hi[i] for i in range(3)):
            continue
        local = [Vec3(region.ocs.from_wcs(Vec3(c))) for c in corners]
        scale = 1 + max(abs(x) for c in local for x in c)
        if all(abs(c.z - region.z0) <= region.spread + 1e-6 * scale for c in local):
            for tri in ((0, 1, 2), (0, 2, 3)):
                p = Polygon([(local[i].x, local[i].y) for i in tri])
                if p.area > 0:
                    tris.append(p)
    return unary_union(tris).intersection(region.shape).area if tris else 0.0


def by_layer(faces):
    """The faces by layer, each with the box of its corners."""
    out = {}
    for layer, corners in faces:
        lo = [min(c[i] for c in corners) for i in range(3)]
        hi = [max(c[i] for c in corners) for i in range(3)]
        out.setdefault(layer, []).append((corners, lo, hi))
    return out


def filled_counts(err):
    """trifill's count of outlines filled, by kind."""
    m = re.search(r"filled \d+ outlines? \(([^)]*)\)", err)
    assert m, f"no counts on standard error: {err!r}"
    got = {k: 0 for k in ALL_KINDS}
    for part in m.group(1).split(", "):
        n, kind = part.split(" ", 1)
        got[kind] = int(n)
    return got


def drawn_area(path):
    """The area of ezdxf's meshes and of the faces the drawing holds."""
    from ezdxf import recover
    from ezdxf.math import OCS

    doc, _ = recover.readfile(path)
    total = 0.0
    for layout in (doc.modelspace(), doc.layouts.active_layout()):
        for e in layout:
            if e.dxftype() == "3DFACE":
                total += face_area([tuple(e.dxf.get(k)) for k in ("vtx0", "vtx1", "vtx2", "vtx3")])
            elif e.dxftype() in ("SOLID", "TRACE"):
                ocs = OCS(e.dxf.extrusion)
                c = [tuple(ocs.to_wcs(e.dxf.get(k, e.dxf.vtx2))) for k in ("vtx0", "vtx1", "vtx3", "vtx2")]
                total += face_area(c)
    return total + mesh_area(path)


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
    misses = []
    short = {"LWPOLYLINE": "LWPOLY", "2D POLYLINE": "2D POLY", "3D POLYLINE": "3D POLY", "HATCH boundary": "HATCH"}
    heads = [short.get(k, k) for k in ALL_KINDS]
    print(f"{'drawing':<40} " + " ".join(f"{h:>9}" for h in heads) + f" {'mesh f.':>9} {'area':>7}")
    sums = {k: [0, 0] for k in ALL_KINDS}
    good = {k: 0 for k in ALL_KINDS}
    for src in files:
        name = os.path.splitext(os.path.basename(src))[0]
        dst = os.path.join(work, f"{name}.all.dxf")
        regions, closed, areas, want_mesh = reference(src)
        filled = {k: -1 for k in ALL_KINDS}
        got_mesh, result = -1, "FAILED"
        try:
            p = subprocess.run([trifill, "--all", src, dst], capture_output=True, timeout=120)
            err = p.stderr.decode("latin-1")
            assert p.returncode == 0 and p.stdout == b"", f"status {p.returncode}, {p.stdout!r} {err!r}"
            faces = output(dst)
            filled = filled_counts(err)
            mm = re.search(r"as (\d+) faces?", err)
            got_mesh = int(mm.group(1)) if mm else 0
            assert got_mesh == want_mesh, f"{got_mesh} mesh faces, ezdxf {want_mesh}"
            assert filled == areas, f"filled {filled}, ezdxf's outlines with an area {areas}"
            # Each outline with an area covered within 1%.
            layers = by_layer(faces)
            for r in regions:
                if r.area <= 0:
                    continue
                ratio = covered(r, layers) / r.area
                if ratio >= 0.99:
                    good[r.kind] += r.count
                else:
                    misses.append(f"{name}: {r.kind} on layer {r.layer!r}, area {r.area:.6g}, {ratio:.1%} covered")
            want_area = sum(r.area for r in regions)
            got_area = sum(face_area(f) for _, f in faces) - drawn_area(src)
            ratio = got_area / want_area if want_area > 0 else 1.0
            assert abs(ratio - 1) <= 0.01, f"faces' area {got_area}, outlines' {want_area}"
            result = f"{ratio:7.4f}"
        except AssertionError as e:
            failures.append(f"{name}: {e}")
        cells = [f"{filled[k]}/{closed[k]}" for k in ALL_KINDS]
        print(f"{name[:40]:<40} " + " ".join(f"{c:>9}" for c in cells) + f" {f'{got_mesh}/{want_mesh}':>9} {result:>7}")
        for k in ALL_KINDS:
            sums[k][0] += max(filled[k], 0)
            sums[k][1] += closed[k]
    print(f"{'filled (trifill) / closed (ezdxf)':<40} " +
          " ".join(f"{f'{sums[k][0]}/{sums[k][1]}':>9}" for k in ALL_KINDS))
    print(f"{'covered within 1% / closed (ezdxf)':<40} " +
          " ".join(f"{f'{good[k]}/{sums[k][1]}':>9}" for k in ALL_KINDS))
    total_good = sum(good.values())
    total = sum(v[1] for v in sums.values())
    print(f"{total_good} of {total} closed outlines covered within 1% of their area")
    for m in misses:
        print("not covered:", m)
    for f in failures:
        print(f)
    sys.exit(1 if failures or misses else 0)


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
