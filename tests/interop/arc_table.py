#!/usr/bin/python3
"""Prints the reference rows of tests/flatten_test.cpp: for each arc given by
its end points and bulge, the centre and radius that ezdxf's bulge_to_arc
gives, its included angle, and the fewest chords that ezdxf's arc flattening
needs for the tolerance (arc_segment_count). Run it again after changing the
cases and paste its output into the table."""
import math
import sys

from ezdxf.math import arc_segment_count, bulge_to_arc

FLOOR = 2.0 ** -24

CASES = [
    # what, a, b, bulge, tol
    ("half circle, counterclockwise", (-1, 0), (1, 0), 1, 1e-3),
    ("quarter circle, clockwise", (0, 0), (10, 10), -(math.sqrt(2) - 1), 0.01),
    ("shallow arc at survey coordinates", (5000000.41, 3000000.2), (5000100.41, 3000050.2), 0.01, 0.001),
    ("near-full circle on a short chord", (1, 2), (1.001, 2), 50, 1e-5),
    ("three quarters, clockwise, coarse", (3, -4), (-2, 7), -2.414213562373095, 0.5),
    ("flat enough for one chord", (0, 0), (100, 0), 1e-9, 1e-6),
    ("tolerance zero: the floor", (0, 0), (1, 1), 1, 0.0),
    ("tolerance negative: the floor", (0, 0), (1, 1), -0.7, -1.0),
    ("tolerance not a number: the floor", (2, 2), (-3, 5), 0.3, float("nan")),
    ("tolerance infinite: 90 degrees at most", (-1, 0), (1, 0), 1, float("inf")),
    ("bulge 1e12: a whole circle but for 4e-12", (0, 0), (0, 1e-6), 1e12, 1e-9),
]


def cxx(v):
    if math.isnan(v):
        return "nan"
    if math.isinf(v):
        return "inf" if v > 0 else "-inf"
    return repr(float(v))


def main():
    for what, a, b, bulge, tol in CASES:
        c, start, end, r = bulge_to_arc(a, b, bulge)
        span = 4 * math.atan(bulge)
        chord = math.dist(a, b)
        size = max(chord, abs(bulge) * chord / 2)
        t = tol if tol > size * FLOOR else size * FLOOR
        need = 1 if math.isinf(t) else arc_segment_count(r, abs(span), t)
        print(f'    {{"{what}", {{{cxx(a[0])}, {cxx(a[1])}}}, {{{cxx(b[0])}, {cxx(b[1])}}}, '
              f'{cxx(bulge)}, {cxx(tol)}, {{{cxx(c.x)}, {cxx(c.y)}}}, {cxx(r)}, {cxx(span)}, {need}}},')


if __name__ == "__main__":
    sys.exit(main())
