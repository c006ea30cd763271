"""The region filler against shapely: for generated regions of every kind
(simple loops, degenerate vertices, holes and islands, loops that cross
themselves and each other), the faces must cover exactly the even-odd
region that shapely builds from the same loops, with no overlap.

    fill_check.py FILL_TOOL [SEED [COUNT]]

The even-odd region is built independently: shapely nodes all loops'
lines, polygonizes them, and keeps the faces whose inner point a ray from
it crosses the loops an odd number of times. Per region the check asks:
every face has positive area; the faces' areas add up to the region's
area (so none overlaps another); the union of the faces differs from the
region by no area (so none lies outside and nothing is missed); a simple
loop of n points with none removed gives n - 2 faces.
"""
import math
import os
import random
import subprocess
import sys
from fractions import Fraction

SKIP = 77

try:
    from shapely.geometry import LineString, Polygon
    from shapely.ops import polygonize, unary_union
except ImportError as e:
    print(f"missing Python module: {e.name} (install python3-shapely)")
    sys.exit(1 if os.environ.get("CI") else SKIP)


def exact_area2(a, b, c):
    """Twice the signed area of triangle abc, exactly."""
    ax, ay, bx, by, cx, cy = (Fraction(v) for v in (*a, *b, *c))
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax)


def parity(loops, x, y):
    inside = False
    for loop in loops:
        n = len(loop)
        for i in range(n):
            (ax, ay), (bx, by) = loop[i], loop[(i + 1) % n]
            if (ay > y) != (by > y):
                t = ax + (y - ay) * (bx - ax) / (by - ay)
                if t > x:
                    inside = not inside
    return inside


def even_odd(loops):
    lines = []
    for loop in loops:
        pts = loop + [loop[0]]
        lines.append(LineString(pts))
    noded = unary_union(lines)
    faces = [f for f in polygonize(noded) if parity(loops, *f.representative_point().coords[0])]
    return unary_union(faces) if faces else Polygon()


# Families -------------------------------------------------------------------

def convex(r, n):
    return [(math.cos(2 * math.pi * k / n) * 10, math.sin(2 * math.pi * k / n) * 10) for k in range(n)]


def star(r, n):
    radii = [10 if k % 2 else 3 + r.random() for k in range(n)]
    return [(radii[k] * math.cos(2 * math.pi * k / n), radii[k] * math.sin(2 * math.pi * k / n)) for k in range(n)]


def random_simple(r, n):
    # Star-shaped about the origin: random radii at sorted random angles.
    angles = sorted(r.uniform(0, 2 * math.pi) for _ in range(n))
    return [(math.cos(a) * rad, math.sin(a) * rad) for a, rad in ((a, r.uniform(1, 10)) for a in angles)]


def comb(r, n):
    teeth = max(1, (n - 2) // 4)
    pts = [(0.0, 0.0)]
    for k in range(teeth):
        pts += [(2.0 * k, 10.0), (2.0 * k + 1, 10.0), (2.0 * k + 1, 1.0), (2.0 * k + 2, 1.0)]
    pts[-1] = (2.0 * teeth, 0.0)
    return pts


def spiral(r, n):
    turns = max(1.0, n / 80)
    half = n // 2
    out, inn = [], []
    for k in range(half):
        a = 2 * math.pi * turns * k / half
        out.append(((1 + a) * math.cos(a), (1 + a) * math.sin(a)))
        inn.append(((0.5 + a) * math.cos(a), (0.5 + a) * math.sin(a)))
    return out + inn[::-1]


def degenerate(r, n):
    # A square with repeated points, collinear runs and a spike.
    pts = [(0.0, 0.0), (0.0, 0.0), (2.5, 0.0), (5.0, 0.0), (7.5, 0.0), (10.0, 0.0), (10.0, 5.0),
           (13.0, 5.0), (10.0, 5.0), (10.0, 10.0), (5.0, 10.0), (5.0, 10.0), (0.0, 10.0), (0.0, 0.0)]
    return pts


def holes(r, n):
    # An outer square, a grid of square holes, islands in some of them.
    loops = [[(0.0, 0.0), (40.0, 0.0), (40.0, 40.0), (0.0, 40.0)]]
    for i in range(3):
        for j in range(3):
            x, y = 2.0 + 13 * i, 2.0 + 13 * j
            h = [(x, y), (x + 10, y), (x + 10, y + 10), (x, y + 10)]
            if r.random() < 0.5:
                h.reverse()
            loops.append(h)
            if r.random() < 0.4:
                loops.append([(x + 3, y + 3), (x + 7, y + 3), (x + 7, y + 7), (x + 3, y + 7)])
    return loops


def tangled(r, n):
    # Random points in random order: a loop that crosses itself everywhere.
    return [(r.uniform(0, 10), r.uniform(0, 10)) for _ in range(n)]


def grid_tangled(r, n):
    # The same on a coarse integer grid: crossings at nodes, overlaps on lines.
    return [(float(r.randint(0, 4)), float(r.randint(0, 4))) for _ in range(n)]


def grid_holes(r, n):
    # A square with small loops on its integer grid inside: holes that
    # touch one another or the square at nodes, run along its sides, cross
    # or overlap.
    # Half the time every small loop starts at one shared node.
    g = r.randint(4, 9)
    loops = [[(0.0, 0.0), (float(g), 0.0), (float(g), float(g)), (0.0, float(g))]]
    node = (float(r.randint(1, g - 1)), float(r.randint(1, g - 1))) if r.random() < 0.5 else None
    for _ in range(r.randint(1, 3)):
        loop = [(float(r.randint(0, g)), float(r.randint(0, g))) for _ in range(r.randint(3, 5))]
        if node is not None:
            loop[0] = node
        loops.append(loop)
    return loops


SHAPES = {
    "bowtie": [[(0.0, 0.0), (10.0, 10.0), (10.0, 0.0), (0.0, 10.0)]],
    "pentagram": [[(math.cos(math.pi / 2 + 4 * math.pi * k / 5) * 10,
                    math.sin(math.pi / 2 + 4 * math.pi * k / 5) * 10) for k in range(5)]],
    "figure_eight": [[(0.0, 0.0), (4.0, 0.0), (4.0, 4.0), (8.0, 4.0), (8.0, 8.0), (4.0, 8.0), (4.0, 4.0),
                      (0.0, 4.0)]],
    "crossing_squares": [[(0.0, 0.0), (6.0, 0.0), (6.0, 6.0), (0.0, 6.0)],
                         [(3.0, 3.0), (9.0, 3.0), (9.0, 9.0), (3.0, 9.0)]],
    "touching_hole": [[(0.0, 0.0), (10.0, 0.0), (10.0, 10.0), (0.0, 10.0)],
                      [(0.0, 5.0), (5.0, 2.0), (5.0, 8.0)]],
    "shared_edge": [[(0.0, 0.0), (5.0, 0.0), (5.0, 5.0), (0.0, 5.0)],
                    [(5.0, 0.0), (10.0, 0.0), (10.0, 5.0), (5.0, 5.0)]],
}

SIMPLE = {"convex": convex, "star": star, "random_simple": random_simple, "comb": comb, "spiral": spiral}


def cases(seed, count):
    r = random.Random(seed)
    for name, loops in SHAPES.items():
        yield name, loops, False
    yield "degenerate", [degenerate(r, 0)], False
    for k in range(count):
        for name, f in SIMPLE.items():
            n = r.choice([3, 4, 5, 8, 13, 50, 200, 1000])
            yield f"{name}_{n}_{k}", [f(r, n)], True
        yield f"holes_{k}", holes(r, 0), False
        yield f"tangled_{k}", [tangled(r, r.choice([4, 5, 6, 9, 20, 40]))], False
        yield f"grid_tangled_{k}", [grid_tangled(r, r.choice([4, 6, 9, 15]))], False
        yield f"two_tangled_{k}", [tangled(r, 7), tangled(r, 7)], False
        for j in range(25):
            yield f"grid_holes_{k}_{j}", grid_holes(r, 0), False


def main():
    tool = sys.argv[1]
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 8
    todo = list(cases(seed, count))
    text = []
    for _, loops, _ in todo:
        text.append("region")
        for loop in loops:
            text.append("loop")
            text += [f"{float(x).hex()} {float(y).hex()}" for x, y in loop]
        text.append("end")
    p = subprocess.run([tool], input="\n".join(text) + "\n", capture_output=True, text=True, timeout=120)
    if p.returncode != 0:
        print(p.stderr)
        sys.exit(1)
    lines = p.stdout.splitlines()
    at = 0
    bad = 0
    for name, loops, simple in todo:
        nfaces = int(lines[at].split()[1])
        tris = []
        for line in lines[at + 1:at + 1 + nfaces]:
            v = [float.fromhex(t) for t in line.split()]
            tris.append(((v[0], v[1]), (v[2], v[3]), (v[4], v[5])))
        stats = [int(t) for t in lines[at + 1 + nfaces].split()]
        at += nfaces + 2
        region = even_odd(loops)
        scale = max(region.area, 1e-300)
        areas = [((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) / 2 for a, b, c in tris]
        union = unary_union([Polygon(t) for t in tris]) if tris else Polygon()
        problems = []
        # A sliver at rounded crossing points can have a positive area that
        # double arithmetic rounds to 0 (2^-53 in one face): those are
        # taken again exactly.
        flat = sum(1 for t, a in zip(tris, areas) if a <= 0 and exact_area2(*t) <= 0)
        if flat:
            problems.append(f"{flat} faces without positive area")
        if abs(sum(areas) - region.area) > 1e-9 * scale:
            problems.append(f"face areas {sum(areas)!r} against region {region.area!r}")
        diff = union.symmetric_difference(region).area if tris else region.area
        if diff > 1e-9 * scale:
            problems.append(f"faces and region differ by {diff!r}")
        if simple and stats[3] == 0 and nfaces != len(loops[0]) - 2:
            problems.append(f"{nfaces} faces for {len(loops[0])} points")
        if problems:
            bad += 1
            print(f"{name}: " + "; ".join(problems) + f" (record {stats})")
    print(f"{len(todo)} regions, {bad} wrong")
    sys.exit(1 if bad else 0)


main()
