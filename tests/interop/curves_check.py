"""Circles, ellipses and splines flattened by trifill's curve code, against
ezdxf's flattening of the same curves at a hundredth of the tolerance.

Usage: curves_check.py CURVE_POINTS...

CURVE_POINTS is the command of the test program that prints the flattened
points of the curves given on its input (tests/curve_points.cpp), with the
emulator before it in a build for another machine. For every curve:
- every point lies on ezdxf's curve (within its fine flattening),
- no point of ezdxf's curve lies farther than the tolerance from the
  chords (so the two lie within the tolerance of each other, both ways),
- the areas agree within the tolerance times the perimeter,
- closed data gives a closed curve, and the chords are not many more than
  ezdxf's own flattening at the same tolerance needs.
Prints a table of the curves with both counts of chords."""

import math
import subprocess
import sys

from faces import need_modules

need_modules()

from ezdxf.math import (  # noqa: E402
    BSpline,
    ConstructionEllipse,
    fit_points_to_cad_cv,
    open_uniform_knot_vector,
    uniform_knot_vector,
)
from shapely.geometry import LinearRing, Point, Polygon  # noqa: E402

FINE = 0.01  # ezdxf's reference flattening, as a share of the tolerance
failures = []


def check(what, ok, message):
    if not ok:
        failures.append(f"{what}: {message}")


def nums(vs):
    return " ".join(repr(float(v)) for v in vs)


def pts(ps):
    return f"{len(ps)} " + " ".join(nums(p if len(p) == 3 else (p[0], p[1], 0.0)) for p in ps)


# Closed loops of control points (x, y).
FLOWER = [(math.cos(i * math.tau / 7) * (5 + 2 * (i % 2)), math.sin(i * math.tau / 7) * (5 + 2 * (i % 2)))
          for i in range(7)]
LOBES = [(0, 0), (4, -1), (7, 2), (5, 6), (1, 5), (-2, 7), (-4, 3), (-3, -1)]
S = math.sqrt(0.5)
# A whole circle of radius 3 about (1, 1) as a rational quadratic spline.
RING_CTRL = [(4, 1), (4, 4), (1, 4), (-2, 4), (-2, 1), (-2, -2), (1, -2), (4, -2), (4, 1)]
RING_W = [1, S, 1, S, 1, S, 1, S, 1]
RING_K = [0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1]


def ellipse_case(what, c, major, ratio, tol):
    line = f"ellipse {nums(c)} {nums(major)} {ratio!r} {tol!r}"
    e = ConstructionEllipse(center=(c[0], c[1], 0), major_axis=(major[0], major[1], 0), ratio=ratio)
    ref = [(v.x, v.y) for v in e.flattening(tol * FINE)]
    coarse = len(list(e.flattening(tol))) - 1
    return what, line, ref, tol, coarse, True


def spline_case(what, degree, ctrl, knots, weights, tol, periodic=False, ref_spline=None):
    c3 = [(p[0], p[1], p[2] if len(p) == 3 else 0.0) for p in ctrl]
    line = f"spline {degree} {int(periodic)} {tol!r} {pts(c3)} {len(knots)} {nums(knots)} {len(weights)} {nums(weights)}"
    s = ref_spline or BSpline(c3, order=degree + 1, knots=knots, weights=weights or None)
    ref = [(v.x, v.y) for v in s.flattening(tol * FINE)]
    coarse = len(list(s.flattening(tol))) - 1
    return what, line, ref, tol, coarse, False


def fit_case(what, fit, tangents, tol):
    f3 = [(p[0], p[1], 0.0) for p in fit]
    line = f"fit {tol!r} {pts(f3)} {pts(tangents) if tangents else '0'}"
    s = fit_points_to_cad_cv(f3, tangents=tangents)
    ref = [(v.x, v.y) for v in s.flattening(tol * FINE)]
    coarse = len(list(s.flattening(tol))) - 1
    return what, line, ref, tol, coarse, False


def periodic_reference(ctrl, degree):
    """ezdxf's closed spline: the control points wrapped by the degree over
    a uniform knot vector, the form the periodic one must equal."""
    wrapped = [(p[0], p[1], 0.0) for p in ctrl] + [(p[0], p[1], 0.0) for p in ctrl[:degree]]
    return BSpline(wrapped, order=degree + 1, knots=uniform_knot_vector(len(wrapped), degree + 1))


def cases():
    yield ellipse_case("circle r 5 at (3, -2)", (3, -2), (5, 0), 1, 0.01)
    yield ellipse_case("circle r 12.5 at survey coordinates", (5000000.41, 3000000.2), (12.5, 0), 1, 0.001)
    yield ellipse_case("circle r 1, tolerance 1: the fewest", (0, 0), (1, 0), 1, 1.0)
    yield ellipse_case("ellipse turned, ratio 0.3", (1, 2), (4, 3), 0.3, 0.005)
    yield ellipse_case("ellipse ratio 1 pointing down", (0, 0), (0, -2), 1, 1e-4)
    yield ellipse_case("ellipse ratio 0.01, nearly flat", (-7, 3), (10, 1), 0.01, 0.01)
    wrapped = FLOWER + FLOWER[:3]
    yield spline_case("cubic closed, wrapped control points", 3, wrapped,
                      uniform_knot_vector(len(wrapped), 4), [], 0.01)
    yield spline_case("cubic periodic form, knots one more than points", 3, FLOWER,
                      [float(i) for i in range(len(FLOWER) + 1)], [], 0.01, periodic=True,
                      ref_spline=periodic_reference(FLOWER, 3))
    yield spline_case("quadratic periodic form, uneven knots", 2, LOBES,
                      [0, 1, 1.5, 3, 4, 4.2, 6, 7, 8], [], 0.002, periodic=True,
                      ref_spline=BSpline([(p[0], p[1], 0.0) for p in LOBES + LOBES[:2]], order=3,
                                         knots=[0, 1, 1.5, 3, 4, 4.2, 6, 7, 8, 9, 9.5, 11, 12]))
    loop = LOBES + LOBES[:1]
    yield spline_case("cubic clamped, first point repeated last", 3, loop,
                      open_uniform_knot_vector(len(loop), 4), [], 0.005)
    yield spline_case("rational quadratic circle r 3", 2, RING_CTRL, RING_K, RING_W, 0.001)
    # Closed: the wrapped points, weights and knot steps repeat with the
    # period (the base steps k[0..8] again, 6 further on).
    w = [1 + 0.5 * ((i * 7) % 5) / 4 for i in range(len(LOBES))]
    base = [0, 0.5, 1, 2, 2.5, 4, 4.25, 5, 6]
    knots = base + [base[j % 8] + 6 * (1 + j // 8) for j in range(1, 11)]
    yield spline_case("rational degree 5, uneven knots", 5, LOBES + LOBES[:5], knots, w + w[:5], 0.003)
    ring = [(math.cos(i * math.tau / 9) * 20, math.sin(i * math.tau / 9) * 12) for i in range(9)]
    ring.append(ring[0])
    yield fit_case("fit points closed, end tangents given", ring, [(0, 1, 0), (0.2, 1, 0)], 0.001)
    yield fit_case("fit points closed, tangents estimated", ring, None, 0.001)
    survey = [(5000000.41 + x, 3000000.2 + y) for x, y in LOBES + LOBES[:1]]
    yield fit_case("fit points at survey coordinates", survey, None, 0.0005)


def ours(program, lines):
    p = subprocess.run(program, input="\n".join(lines) + "\n", capture_output=True, text=True,
                       timeout=60, check=True)
    out = []
    words = p.stdout.split("\n")
    i = 0
    while i < len(words) and words[i]:
        head = words[i].split()
        i += 1
        if head[0] == "fail":
            out.append(None)
            continue
        n = int(head[1])
        out.append([tuple(float(v) for v in words[i + k].split()) for k in range(n)])
        i += n
    return out


def compare(what, got, ref, tol, coarse, loop):
    if got is None:
        failures.append(f"{what}: refused")
        return 0
    xy = [(p[0], p[1]) for p in got]
    size = max(max(abs(c) for p in ref for c in p), 1.0)
    eps = 1e-12 * size
    rref = LinearRing(ref)
    if not loop:
        check(what, math.dist(xy[0], xy[-1]) <= eps, f"not closed: {xy[0]} .. {xy[-1]}")
    worst = max(rref.distance(Point(p)) for p in xy)
    check(what, worst <= tol * FINE * 1.01 + eps, f"a point {worst} off ezdxf's curve")
    # ezdxf's points lie on the curve, a hundredth of the tolerance apart:
    # the farthest of them from our chords is how far the chords stray.
    rgot = LinearRing(xy)
    stray = max(rgot.distance(Point(p)) for p in ref)
    check(what, stray <= tol * 1.001 + eps, f"the curve {stray} off the chords, beyond the tolerance {tol}")
    a, b = Polygon(xy).area, Polygon(ref).area
    bound = tol * (1 + FINE) * rref.length + eps * rref.length
    check(what, abs(a - b) <= bound, f"area {a} against ezdxf's {b}, bound {bound}")
    chords = len(xy) if loop else len(xy) - 1
    check(what, chords <= 3 * coarse + 4, f"{chords} chords where ezdxf takes {coarse}")
    return chords


def main():
    program = sys.argv[1:]
    table = list(cases())
    got = ours(program, [c[1] for c in table])
    if len(got) != len(table):
        print(f"{len(got)} answers to {len(table)} curves")
        return 1
    print(f"{'curve':52} {'tolerance':>9} {'chords':>7} {'ezdxf':>7}")
    for (what, _, ref, tol, coarse, loop), g in zip(table, got):
        chords = compare(what, g, ref, tol, coarse, loop)
        print(f"{what:52} {tol:9g} {chords:7} {coarse:7}")
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
