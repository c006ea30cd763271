"""Writes site-plan.dxf, the sample drawing: a small site plan as a DXF
library saves it (R12, handles, layers named in words).

Run with Debian's python3 and its python3-ezdxf:

    /usr/bin/python3 examples/make_site_plan.py examples/site-plan.dxf

The outlines are drawn in the drawing's XZ plane (Y = 0), the plane that
trifill fills by default."""

import math
import sys

import ezdxf


def xz(points):
    return [(x, 0.0, z) for x, z in points]


def road_band():
    """A road of width 6 swinging along the south of the site: 150 points
    on each edge, out along one and back along the other."""
    n = 150
    centre = [(-10 + 100 * i / (n - 1), -14 + 4 * math.sin(2 * math.pi * i / (n - 1))) for i in range(n)]
    north = [(round(x, 4), round(z + 3, 4)) for x, z in centre]
    south = [(round(x, 4), round(z - 3, 4)) for x, z in reversed(centre)]
    return north + south


def main():
    ezdxf.options.write_fixed_meta_data_for_testing = True  # the same bytes on every run
    doc = ezdxf.new("R12")
    for name, colour in (("Buildings", 1), ("Road", 8), ("Site Plan", 3), ("Labels", 7)):
        doc.layers.add(name, color=colour)
    msp = doc.modelspace()

    # The main building, with a notch on its east side and one on its north side.
    msp.add_polyline3d(xz([(0, 0), (30, 0), (30, 6), (27, 6), (27, 12), (30, 12), (30, 18), (18, 18),
                           (18, 15), (12, 15), (12, 18), (0, 18)]), close=True, dxfattribs={"layer": "Buildings"})
    # An L-shaped wing east of it.
    msp.add_polyline3d(xz([(36, 0), (56, 0), (56, 8), (44, 8), (44, 24), (36, 24)]), close=True,
                       dxfattribs={"layer": "Buildings"})
    # A garage whose outline ends on its first vertex again, as many
    # programs draw a closed shape.
    msp.add_polyline3d(xz([(62, 2), (72, 2), (72, 10), (62, 10), (62, 2)]), dxfattribs={"layer": "Buildings"})
    # The road.
    msp.add_polyline3d(xz(road_band()), close=True, dxfattribs={"layer": "Road"})

    # What the conversion passes over: trees, labels, the plot boundary as
    # lines.
    for x, z in ((-4, 26), (8, 28), (24, 30), (66, 20), (80, 4)):
        msp.add_circle((x, 0, z), 1.5, dxfattribs={"layer": "Site Plan"})
    for text, x, z in (("Main building", 4, 8), ("Wing", 38, 12), ("Garage", 63, 5), ("Site Road", 30, -15)):
        msp.add_text(text, dxfattribs={"layer": "Labels", "height": 1.2, "insert": (x, 0, z)})
    corners = [(-12, -22), (92, -22), (92, 34), (-12, 34)]
    for a, b in zip(corners, corners[1:] + corners[:1]):
        msp.add_line((a[0], 0, a[1]), (b[0], 0, b[1]), dxfattribs={"layer": "Site Plan"})

    doc.saveas(sys.argv[1] if len(sys.argv) > 1 else "site-plan.dxf")


if __name__ == "__main__":
    main()
