"""Writes floor-plan.dxf, the sample of the --all mode: a small floor plan
as a CAD program of today saves it (R2018, LWPOLYLINEs with arcs, layers).

Run with Debian's python3 and its python3-ezdxf:

    /usr/bin/python3 examples/make_floor_plan.py examples/floor-plan.dxf

The outlines are drawn in the XY plane; the default mode reads none of them
(they are LWPOLYLINEs), --all fills the closed ones with their arcs."""

import sys

import ezdxf


def main(path):
    doc = ezdxf.new("R2018")
    for name, colour in (("rooms", 5), ("columns", 1), ("furniture", 3), ("walls", 7)):
        doc.layers.add(name, color=colour)
    msp = doc.modelspace()
    # The hall: a rectangle with a rounded corner and a bay window, as
    # (x, y, bulge) of each vertex's following edge.
    hall = [(0, 0, 0), (12, 0, 0), (12, 5, 0.4142), (14, 7, 0), (14, 9, 1), (14, 12, 0),
            (0, 12, 0)]
    msp.add_lwpolyline(hall, format="xyb", close=True, dxfattribs={"layer": "rooms"})
    # A room with a notch, next to the hall.
    room = [(16, 0), (26, 0), (26, 12), (20, 12), (20, 8), (16, 8)]
    msp.add_lwpolyline(room, close=True, dxfattribs={"layer": "rooms"})
    # Round columns: two vertices, each edge half a circle.
    for x, y in ((4, 4), (8, 4), (4, 8), (8, 8)):
        msp.add_lwpolyline([(x - 0.5, y, 1), (x + 0.5, y, 1)], format="xyb", close=True,
                           dxfattribs={"layer": "columns"})
    # A table with rounded ends, as a 2D POLYLINE.
    table = msp.add_polyline2d([], close=True, dxfattribs={"layer": "furniture"})
    table.append_formatted_vertices([(19, 3, 0), (23, 3, 1), (23, 5, 0), (19, 5, 1)], format="xyb")
    # A curved wall that is not closed: drawn, not filled.
    msp.add_lwpolyline([(0, 13.5, -0.2), (13, 13.5, 0)], format="xyb", dxfattribs={"layer": "walls"})
    doc.saveas(path)


if __name__ == "__main__":
    main(sys.argv[1])
