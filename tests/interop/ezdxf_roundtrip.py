"""Drawings written by ezdxf in every DXF version it saves from R12 to R2018,
converted by trifill with and without "xy"; the outputs read back by ezdxf.

Usage: ezdxf_roundtrip.py TRIFILL WORKDIR [SAMPLE]

SAMPLE, the bundled sample drawing, is converted in the default mode and
checked the same way.

Each polyline gets its own stretch of X, so the polygons of one mode never
overlap. By default a vertex becomes (X, Z): the 3D outlines drawn in an XZ
plane are the polygons, and the 2D ones (all Z = 0) collapse onto a line.
With "xy" it is the other way round. A 3D outline in the plane Y = Z is a
polygon in both modes. A polygon that collapses may give faces of no area,
which must stay on its line; the faces of the true polygons must cover them
exactly: no overlap, nothing outside, the same area."""

import os
import struct
import sys

from faces import need_modules, read_faces, run

need_modules()

import ezdxf  # noqa: E402
from ezdxf.lldxf import const  # noqa: E402
from shapely.geometry import LineString, Point, Polygon  # noqa: E402
from shapely.ops import unary_union  # noqa: E402

# A building with a notch on each side (x, y, start width, end width, bulge).
BUILDING = [(0, 0, 0.5, 0.5, 0), (20, 0, 0, 0, 0.4), (20, 8, 0, 0, 0), (16, 8, 0, 0, 0), (16, 12, 0, 0, 0),
            (20, 12, 0, 0, 0), (20, 20, 0.25, 0.75, 0), (0, 20, 0, 0, -0.3), (0, 12, 0, 0, 0), (4, 12, 0, 0, 0),
            (4, 8, 0, 0, 0), (0, 8, 0, 0, 0)]
# An L-shaped wing, drawn open.
WING = [(40, 0), (60, 0), (60, 6), (46, 6), (46, 20), (40, 20)]
# A shed whose outline repeats its first vertex at the end.
SHED = [(70, 0), (80, 0), (80, 10), (70, 10), (70, 0)]
# Outlines in the XZ plane: a gable wall, closed, and a stepped one, open.
GABLE = [(100, 5, 0), (120, 5, 0), (120, 5, 10), (110, 5, 4.5), (100, 5, 10)]
STEPS = [(130, -2, 0), (150, -2, 0), (150, -2, 5), (142, -2, 5), (142, -2, 10), (130, -2, 10)]
# A roof face in the plane Y = Z.
ROOF = [(160, 0, 0), (175, 5, 5), (170, 12, 12), (162, 9, 9)]


def write_drawing(path, version):
    doc = ezdxf.new(version)
    doc.layers.add("Site Plan")
    doc.layers.add("WALLS")
    msp = doc.modelspace()
    # A block's polyline stands before the entities and is no polygon of
    # the drawing, though one INSERT places it.
    tree = doc.blocks.new(name="TREE")
    tree.add_polyline3d([(300, 0, 0), (304, 4, 4), (300, 8, 8)], close=True)
    msp.add_text("Site Plan north", dxfattribs={"layer": "Site Plan", "insert": (0, 30)})
    msp.add_polyline2d(BUILDING, format="xyseb", close=True, dxfattribs={"layer": "Site Plan"})
    msp.add_circle((220, 40), 3, dxfattribs={"layer": "Site Plan"})
    msp.add_polyline2d(WING, close=False, dxfattribs={"layer": "WALLS", "default_start_width": 0.2,
                                                      "default_end_width": 0.2})
    if version > "AC1009":  # R12 has no LWPOLYLINE
        msp.add_lwpolyline([(200, 0, 0, 0, 0.5), (210, 0, 0, 0, 0), (210, 10, 0, 0, 0)], close=True,
                           dxfattribs={"layer": "Site Plan"})
    msp.add_polyline2d(SHED, close=True)
    msp.add_polyline3d(GABLE, close=True, dxfattribs={"layer": "Site Plan"})
    msp.add_blockref("TREE", (0, 0))
    msp.add_polyline3d(STEPS, close=False, dxfattribs={"layer": "WALLS"})
    msp.add_polyline3d(ROOF, close=True, dxfattribs={"layer": "Site Plan"})
    doc.saveas(path)


def single(x):
    """x rounded to single precision, as the reader stores it."""
    return struct.unpack("f", struct.pack("f", x))[0]


def polygons(path, xy):
    """The polygons trifill should see, from ezdxf's reading of the input."""
    doc = ezdxf.readfile(path)
    out = []
    for e in doc.modelspace():
        if e.dxftype() == "POLYLINE":
            pts = [v.dxf.location for v in e.vertices]
            out.append([(single(p.x), single(p.y if xy else p.z)) for p in pts])
    return out


def check(faces, polys, what):
    eps = 1e-5  # six decimals in the output, coordinates below 1000
    true = [Polygon(p) for p in polys if len(p) >= 3 and Polygon(p).is_valid and Polygon(p).area > 0]
    flat = [LineString(p) if len(set(p)) > 1 else Point(p[0]) for p in polys
            if not (len(p) >= 3 and Polygon(p).is_valid and Polygon(p).area > 0) and p]
    assert true, f"{what}: no polygon to fill"
    region = unary_union(true + flat).buffer(eps)
    shapes = [Polygon(f) for f in faces]
    for f, s in zip(faces, shapes):
        geom = s if s.area > 0 else LineString(f)
        assert region.contains(geom), f"{what}: face {f} reaches outside the polygons"
    want = sum(p.area for p in true)
    got = sum(s.area for s in shapes)
    assert abs(got - want) <= 1e-6 * want, f"{what}: faces cover {got}, polygons {want}"
    covered = unary_union([s for s in shapes if s.area > 0]).area
    assert abs(covered - want) <= 1e-6 * want, f"{what}: faces overlap ({covered} of {got})"
    return len(true)


def main():
    trifill, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    versions = [v for v in const.versions_supported_by_save if "AC1009" <= v <= "AC1032"]
    conversions = 0
    faces_read = 0
    for version in versions:
        name = const.acad_release[version]
        src = os.path.join(work, f"drawing_{name}.dxf")
        write_drawing(src, version)
        for xy in (False, True):
            what = f"{name} {'xy' if xy else 'default'}"
            dst = os.path.join(work, f"faces_{name}_{'xy' if xy else 'xz'}.dxf")
            status, out = run(trifill, src, dst, xy)
            assert status == 0 and out == "", f"{what}: status {status}, {out!r}"
            faces = read_faces(dst)
            check(faces, polygons(src, xy), what)
            conversions += 1
            faces_read += len(faces)
    if len(sys.argv) > 3:
        dst = os.path.join(work, "sample_faces.dxf")
        status, out = run(trifill, sys.argv[3], dst, False)
        assert status == 0 and out == "", f"sample: status {status}, {out!r}"
        faces = read_faces(dst)
        filled = check(faces, polygons(sys.argv[3], False), "sample")
        print(f"sample: {filled} polygons, {len(faces)} faces")
    print(f"{len(versions)} versions ({', '.join(const.acad_release[v] for v in versions)}), "
          f"{conversions} conversions, {faces_read} faces read back")


if __name__ == "__main__":
    main()
