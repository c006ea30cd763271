"""Curves, blocks, hatches, outlines that cross themselves and the
drawing's own faces under trifill --all, in
drawings written by ezdxf (R12 and R2010), checked against ezdxf's own
reading of them.

Usage: all_regions.py TRIFILL WORKDIR

Every region is what ezdxf expands and flattens at a twentieth of the
chord tolerance (INSERTs to any depth, an entity on layer 0 in a block
taking its INSERT's layer), filled even-odd. The regions of a layer lie in
one plane and apart, so the faces of a layer must, in that plane:
  - lie on it;
  - not overlap (their areas add up to their union's);
  - lie inside the regions but for the tolerance;
  - cover all of the regions farther inside than the tolerance, and leave
    uncovered at most the perimeter times the tolerance.
Faces cut from outlines turn counterclockwise about the outline's
extrusion, also where a mirroring INSERT placed them. The count of
outlines filled on standard error is the number of regions.
A block that inserts itself ends the run at once with status 1 and a
message naming it."""

import math
import os
import re
import subprocess
import sys

from faces import need_modules

need_modules()

import ezdxf  # noqa: E402
from ezdxf import path as ezpath  # noqa: E402
from ezdxf.math import OCS, Vec3, closed_uniform_bspline  # noqa: E402
from shapely.ops import unary_union  # noqa: E402
from shapely.geometry import Polygon  # noqa: E402

from corpus_all import Region, even_odd, output, regions_of  # noqa: E402

TOL = 0.01
TILT = Vec3(0.3, -0.5, 0.8).normalize()
CTRL = [(0, 0), (10, -2), (14, 6), (8, 12), (-2, 9)]
SQUARE = [(0, 0, 0), (4, 0, 0.3), (4, 3, 0), (0, 3, -0.2)]  # with arcs both ways


def add_periodic_spline(msp, ctrl, layer):
    """A cubic periodic spline in the form CAD programs write: its control
    points once, and one knot more than control points."""
    s = msp.add_spline(dxfattribs={"layer": layer, "degree": 3})
    s.control_points = [Vec3(p) for p in ctrl]
    s.knots = [float(k) for k in range(len(ctrl) + 1)]
    s.dxf.flags = ezdxf.entities.Spline.PERIODIC | ezdxf.entities.Spline.CLOSED
    return s


def square(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def add_hatches(msp):
    """Hatches with holes and islands in each style, edge paths of every
    kind, one on a tilted extrusion; and outlines that cross themselves."""
    for k, (name, style) in enumerate((("HATCH_NORMAL", 0), ("HATCH_OUTER", 1), ("HATCH_IGNORE", 2))):
        x = 1000 + 40 * k
        h = msp.add_hatch(color=1, dxfattribs={"layer": name, "hatch_style": style})
        h.paths.add_polyline_path([(x, 0, 0), (x + 20, 0, 0.2), (x + 20, 20, 0), (x, 20, 0)], is_closed=True)
        h.paths.add_polyline_path(square(x + 4, 4, x + 16, 16), is_closed=True)
        e = h.paths.add_edge_path()
        e.add_arc((x + 10, 10), 4, 0, 360)
        h.paths.add_polyline_path(square(x + 9, 9, x + 11, 11), is_closed=True)
    # Edge paths: lines, a counterclockwise and a clockwise arc, an
    # elliptic arc, a spline; a pattern fill like a solid one.
    h = msp.add_hatch(dxfattribs={"layer": "HATCH_EDGES"})
    h.set_pattern_fill("ANSI31", scale=0.5)
    e = h.paths.add_edge_path()
    e.add_line((1200, 0), (1210, 0))
    e.add_arc((1210, 5), 5, -90, 90)
    e.add_line((1210, 10), (1200, 10))
    e.add_ellipse((1200, 5), major_axis=(0, 5), ratio=0.4, start_angle=0, end_angle=180)
    e = h.paths.add_edge_path()
    e.add_line((1230, 0), (1240, 0))
    e.add_line((1240, 0), (1240, 10))
    e.add_arc((1235, 10), 5, 180, 360, ccw=False)
    e.add_line((1230, 10), (1230, 0))
    e = h.paths.add_edge_path()
    e.add_spline(control_points=[(1250, 0), (1255, 8), (1260, 0)], knot_values=[0, 0, 0, 1, 1, 1], degree=2)
    e.add_line((1260, 0), (1250, 0))
    h = msp.add_hatch(dxfattribs={"layer": "HATCH_TILT", "extrusion": TILT, "elevation": (0, 0, 3)})
    h.paths.add_polyline_path(square(1300, 0, 1320, 20), is_closed=True)
    h.paths.add_polyline_path(square(1305, 5, 1315, 15), is_closed=True)
    # Two holes that meet at a point, the lowest of both and then the
    # leftmost, given each way round.
    h = msp.add_hatch(dxfattribs={"layer": "HATCH_TOUCHING"})
    h.paths.add_polyline_path(square(1600, 0, 1607, 7), is_closed=True)
    h.paths.add_polyline_path([(1604, 2), (1605, 4), (1605, 6)], is_closed=True)
    h.paths.add_polyline_path([(1604, 2), (1602, 5), (1602, 6)], is_closed=True)
    h = msp.add_hatch(dxfattribs={"layer": "HATCH_TOUCHING"})
    h.paths.add_polyline_path(square(1620, 0, 1627, 7), is_closed=True)
    h.paths.add_polyline_path([(1622, 5), (1621, 1), (1624, 1)], is_closed=True)
    h.paths.add_polyline_path([(1621, 1), (1622, 6), (1621, 5)], is_closed=True)
    # A bowtie, a pentagram and a figure eight.
    msp.add_lwpolyline([(1400, 0), (1410, 10), (1410, 0), (1400, 10)], close=True, dxfattribs={"layer": "BOWTIE"})
    star = [(1450 + 10 * math.cos(math.radians(90 + 144 * k)), 10 * math.sin(math.radians(90 + 144 * k)))
            for k in range(5)]
    msp.add_lwpolyline(star, close=True, dxfattribs={"layer": "PENTAGRAM"})
    eight = [(1500 + 6 * math.sin(t), 8 * math.sin(t) * math.cos(t))
             for t in (2 * math.pi * k / 64 for k in range(64))]
    msp.add_lwpolyline(eight, close=True, dxfattribs={"layer": "FIGURE_EIGHT"})


def hatch_region(e):
    """The region of a hatch by its style: every path (normal), the paths
    two levels deep at most (outer), the outermost (ignore); a path's level
    is the number of other paths around its first point."""
    from shapely.geometry import Point

    loops = [list(sub.flattening(distance=TOL / 20)) for hp in ezpath.from_hatch(e) for sub in hp.sub_paths()]
    style = e.dxf.hatch_style
    if style in (1, 2):
        ocs = OCS(e.dxf.extrusion)
        flat = [Polygon([(p.x, p.y) for p in (Vec3(ocs.from_wcs(q)) for q in l)]) for l in loops]
        depth = [sum(1 for j, g in enumerate(flat) if j != i and g.contains(Point(flat[i].exterior.coords[0])))
                 for i in range(len(flat))]
        loops = [l for l, d in zip(loops, depth) if d <= (1 if style == 1 else 0)]
    return Region("HATCH boundary", e.dxf.layer, loops, len(loops))


def write_drawing(path, version):
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    modern = version != "R12"
    msp.add_circle((0, 0), 5, dxfattribs={"layer": "CIRCLE"})
    msp.add_circle((3, 4, 2), 5, dxfattribs={"layer": "CIRCLE_TILT", "extrusion": TILT})
    msp.add_3dface([(0, 0, 1), (2, 0, 1), (2, 2, 2), (0, 2, 2)], dxfattribs={"layer": "FACE"})
    msp.add_solid([(0, 0), (3, 0), (0, 2), (3, 2)], dxfattribs={"layer": "SOLID", "extrusion": (0, 0, -1)})
    if modern:
        ocs = OCS(TILT)
        msp.add_ellipse(ocs.to_wcs((40, 0, 3)), major_axis=ocs.to_wcs((6, 2, 0)), ratio=0.4,
                        dxfattribs={"layer": "ELLIPSE_TILT", "extrusion": TILT})
        s = msp.add_spline(dxfattribs={"layer": "SPLINE_CLOSED"})
        s.apply_construction_tool(closed_uniform_bspline([(x + 60, y) for x, y in CTRL]))
        s.closed = True
        add_periodic_spline(msp, [(x + 90, y, 1) for x, y in CTRL], "SPLINE_PERIODIC")
        msp.add_arc((0, 50), 3, 0, 200, dxfattribs={"layer": "OPEN"})
        msp.add_ellipse((10, 50), major_axis=(3, 0), ratio=0.5, start_param=0, end_param=2,
                        dxfattribs={"layer": "OPEN"})
        msp.add_spline([(20, 50), (25, 55), (30, 50)], dxfattribs={"layer": "OPEN"})
    # Blocks: a leaf of an arched square and a circle; a branch of two
    # leaves (turned and stretched, and mirrored) and a square of its own.
    leaf = doc.blocks.new("LEAF", base_point=(1, 1))
    if modern:
        leaf.add_lwpolyline(SQUARE, format="xyb", close=True)
    else:
        leaf.add_polyline2d(SQUARE, format="xyb", close=True)
    leaf.add_circle((8, 1.5), 1)
    branch = doc.blocks.new("BRANCH")
    branch.add_blockref("LEAF", (10, 0), dxfattribs={"rotation": 30, "xscale": 2, "yscale": 0.5})
    branch.add_blockref("LEAF", (0, 20), dxfattribs={"xscale": -1})
    branch.add_polyline2d([(-20, -20), (-12, -20), (-12, -12), (-20, -12)], close=True)
    mark = doc.blocks.new("MARK")
    mark.add_circle((0, 0), 2, dxfattribs={"layer": "MARKS"})
    doc.blocks.new("UNUSED").add_circle((0, 0), 1, dxfattribs={"layer": "UNUSED"})
    msp.add_blockref("BRANCH", (100, 100), dxfattribs={"layer": "INS_BRANCH", "rotation": 45, "xscale": 1.5,
                                                       "yscale": 1.5})
    msp.add_blockref("BRANCH", (0, 0, 5), dxfattribs={"layer": "INS_TILT", "extrusion": TILT, "rotation": 10})
    grid = msp.add_blockref("LEAF", (300, 0), dxfattribs={"layer": "INS_GRID", "rotation": 20, "xscale": -1,
                                                          "yscale": -2})
    grid.dxf.column_count, grid.dxf.row_count = 3, 2
    grid.dxf.column_spacing, grid.dxf.row_spacing = 30, 25
    if modern:
        add_hatches(msp)
    msp.add_blockref("MARK", (500, 0), dxfattribs={"layer": "INS_MARK"})
    msp.add_blockref("MARK", (520, 0), dxfattribs={"layer": "INS_MARK", "xscale": -1})
    doc.saveas(path)


def expand(doc, entities, m, parent_layer, out):
    """The closed outlines of INSERTs, to any depth: each block entity's
    path taken through the product of the INSERTs' matrices (a path takes
    any affine map, non-uniform scales on arcs too)."""
    for e in entities:
        layer = e.dxf.layer if e.dxf.layer != "0" or parent_layer is None else parent_layer
        if e.dxftype() == "INSERT":
            for copy in e.multi_insert():
                block = doc.blocks.get(copy.dxf.name)
                expand(doc, list(block), copy.matrix44() @ m if m else copy.matrix44(), layer, out)
        elif m is not None:
            found = []
            regions_of([e], None, found, distance=TOL / 20)
            if found:
                p = ezpath.make_path(e).transform(m)
                loop = list(p.flattening(distance=TOL / 20))
                if len(loop) > 1 and loop[0].isclose(loop[-1]):
                    loop = loop[:-1]
                out.append(Region(found[0].kind, layer, [loop]))


def reference(path):
    doc = ezdxf.readfile(path)
    regions = []
    top = [e for e in doc.modelspace() if e.dxftype() not in ("INSERT", "HATCH") and e.dxf.layer != "SPLINE_PERIODIC"]
    regions_of(top, None, regions, distance=TOL / 20)
    expand(doc, [e for e in doc.modelspace() if e.dxftype() == "INSERT"], None, None, regions)
    for e in doc.modelspace():
        t = e.dxftype()
        if t == "3DFACE":
            regions.append(Region("FACE", e.dxf.layer, [[e.dxf.get(k) for k in ("vtx0", "vtx1", "vtx2", "vtx3")]]))
        elif t == "SOLID":
            ocs = OCS(e.dxf.extrusion)
            regions.append(Region("FACE", e.dxf.layer, [[ocs.to_wcs(e.dxf.get(k)) for k in ("vtx0", "vtx1", "vtx3",
                                                                                             "vtx2")]]))
        elif t == "HATCH":
            regions.append(hatch_region(e))
        elif t == "SPLINE" and e.dxf.layer == "SPLINE_PERIODIC":
            # ezdxf reads only the standard form: the same curve, as the
            # closed uniform B-spline of the same control points.
            pts = list(closed_uniform_bspline(e.control_points, order=4).flattening(TOL / 20))
            regions.append(Region("SPLINE", e.dxf.layer, [pts]))
    return regions


def check_layer(layer, regions, faces, what):
    # The regions of the layer in the plane of the first.
    ocs, z0 = regions[0].ocs, regions[0].z0
    shape = unary_union([even_odd([[(q.x, q.y) for q in (Vec3(ocs.from_wcs(Vec3(p))) for p in loop)]
                                   for loop in r.loops3]) for r in regions])
    # Faces turn counterclockwise about their outline's extrusion, also
    # where a mirroring INSERT placed them.
    up = TILT if layer.endswith("_TILT") else Vec3(0, 0, 1)
    tris = []
    for corners in faces:
        a, b, c = (Vec3(p) for p in corners[:3])
        if layer not in ("FACE", "SOLID"):
            assert (b - a).cross(c - a).dot(up) > 0, f"{what} {layer}: face {corners} turns the wrong way"
        local = [Vec3(ocs.from_wcs(Vec3(c))) for c in corners]
        scale = 1 + max(abs(x) for c in local for x in c)
        for c in local:
            assert abs(c.z - z0) <= 1e-9 * scale, f"{what} {layer}: corner {c} off the plane z = {z0}"
        for tri in ((0, 1, 2), (0, 2, 3)):
            p = Polygon([(local[i].x, local[i].y) for i in tri])
            if p.area > 0:
                tris.append(p)
    assert tris, f"{what} {layer}: no face"
    total = sum(t.area for t in tris)
    union = unary_union(tris)
    assert total - union.area <= 1e-9 * total, f"{what} {layer}: faces overlap ({total} against {union.area})"
    outside = union.difference(shape.buffer(TOL * 1.001)).area
    assert outside <= 1e-9 * total, f"{what} {layer}: {outside} of the faces outside the regions"
    deep = shape.buffer(-TOL * 1.001).difference(union).area
    assert deep <= 1e-9 * shape.area, f"{what} {layer}: {deep} of the regions' inside not covered"
    missing = shape.difference(union).area
    assert missing <= shape.length * TOL, f"{what} {layer}: {missing} uncovered, more than the tolerance allows"


def check(trifill, work, version):
    src = os.path.join(work, f"regions_{version}.dxf")
    dst = os.path.join(work, f"regions_{version}.out.dxf")
    write_drawing(src, version)
    p = subprocess.run([trifill, "--all", "--tolerance", str(TOL), src, dst], capture_output=True, timeout=60)
    err = p.stderr.decode("latin-1")
    assert p.returncode == 0 and p.stdout == b"", f"{version}: status {p.returncode}, {p.stdout!r} {err!r}"
    regions = reference(src)
    by_layer = {}
    for r in regions:
        by_layer.setdefault(r.layer, []).append(r)
    faces = {}
    for layer, corners in output(dst):
        faces.setdefault(layer, []).append(corners)
    assert set(faces) == set(by_layer), f"{version}: faces on {sorted(faces)}, regions on {sorted(by_layer)}"
    for layer, rs in by_layer.items():
        check_layer(layer, rs, faces[layer], version)
    outlines = sum(r.count for r in regions if r.kind != "FACE")
    m = re.search(r"filled (\d+) outlines?", err)
    assert m and int(m.group(1)) == outlines, f"{version}: {err!r}, {outlines} regions"
    if version != "R12":
        m = re.search(r"(\d+) open outlines? not filled \(1 ARC, 1 ELLIPSE, 1 SPLINE\)", err)
        assert m and m.group(1) == "3", f"{version}: open curves not counted: {err!r}"
    return sum(len(v) for v in faces.values())


def check_cycle(trifill, work):
    """A block that inserts itself through another: a message, status 1,
    no output, at once."""
    doc = ezdxf.new("R2010")
    doc.blocks.new("A").add_blockref("B", (0, 0))
    b = doc.blocks.new("B")
    b.add_circle((0, 0), 1)
    b.add_blockref("A", (5, 0))
    doc.modelspace().add_blockref("A", (0, 0))
    src = os.path.join(work, "cycle.dxf")
    dst = os.path.join(work, "cycle.out.dxf")
    doc.saveas(src)
    if os.path.exists(dst):
        os.remove(dst)
    p = subprocess.run([trifill, "--all", src, dst], capture_output=True, timeout=10)
    err = p.stderr.decode("latin-1")
    assert p.returncode == 1 and p.stdout == b"", f"cycle: status {p.returncode}, {p.stdout!r}"
    assert re.search(r"Block '[AB]' inserts itself", err), f"cycle: {err!r}"
    assert not os.path.exists(dst), "cycle: an output was written"


def main():
    trifill, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    total = sum(check(trifill, work, v) for v in ("R12", "R2010"))
    check_cycle(trifill, work)
    print(f"2 versions, {total} faces checked; the self-inserting block refused")


if __name__ == "__main__":
    main()
