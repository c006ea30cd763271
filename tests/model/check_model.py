"""Converts generated drawings with trifill and with the exact model, and
compares the outputs byte for byte, with and without the xy switch.

usage: check_model.py TRIFILL [COUNT] [SEED]
"""
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import model  # noqa: E402


def families(rng):
    """(name, points) with points as decimal texts; y is the plan's second axis."""
    def pts(seq):
        return [("%g" % x, "%g" % y) for x, y in seq]
    n = rng.randint(4, 8)
    yield "convex", pts([(round(10 * __import__("math").cos(6.283 * k / n), 3),
                          round(10 * __import__("math").sin(6.283 * k / n), 3)) for k in range(n)])
    yield "grid", pts([(rng.randint(0, 4), rng.randint(0, 4)) for _ in range(n)])
    yield "grid, clockwise", pts(list(reversed([(rng.randint(0, 3), rng.randint(0, 3)) for _ in range(n)])))
    yield "star", pts([((3 if k % 2 else 1) * __import__("math").cos(6.283 * k / 8),
                        (3 if k % 2 else 1) * __import__("math").sin(6.283 * k / 8)) for k in range(8)])
    yield "collinear runs", pts([(0, 0), (1, 0), (2, 0), (3, 0), (3, 2), (1.5, 2), (0, 2)])
    yield "repeated vertices", pts([(0, 0), (2, 0), (2, 0), (2, 2), (0, 2), (0, 0)])
    yield "decimals", [("%.3f" % rng.uniform(-5, 5), "%.3f" % rng.uniform(-5, 5)) for _ in range(n)]
    yield "tenths on a grid", pts([(rng.randint(0, 6) / 10, rng.randint(0, 6) / 10) for _ in range(n)])
    yield "large", [("%d" % rng.randint(-10**7, 10**7), "%d" % rng.randint(-10**7, 10**7)) for _ in range(n)]
    yield "tiny", [("%.3e" % rng.uniform(-1e-3, 1e-3), "%.3e" % rng.uniform(-1e-3, 1e-3)) for _ in range(n)]
    yield "notched square", pts([(0, 0), (4, 0), (4, 4), (2, 1), (0, 4)])


def z_of(y):
    """The Z of a vertex: the plan's y mirrored and stretched, so the default
    mode (X, Z) cuts a polygon of the other orientation."""
    return "%.9g" % (1 - 2 * float(y))


def drawing(polys):
    """An R12 drawing whose vertices have X, Y and Z."""
    out = ["0", "SECTION", "2", "ENTITIES"]
    for pts in polys:
        out += ["0", "POLYLINE", "8", "0", "66", "1", "70", "1"]
        for x, y in pts:
            out += ["0", "VERTEX", "8", "0", "10", x, "20", y, "30", z_of(y)]
        out += ["0", "SEQEND"]
    out += ["0", "ENDSEC", "0", "EOF"]
    return "\n".join(out) + "\n"


def main():
    exe = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 4
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
    polys = []
    for _ in range(count):
        polys += [p for _, p in families(rng)]
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.dxf")
        with open(src, "w") as f:
            f.write(drawing(polys))
        out = os.path.join(tmp, "out.dxf")
        failures = 0
        for switch, second in ((["xy"], lambda p: p), ([], lambda p: [(x, z_of(y)) for x, y in p])):
            subprocess.run([exe, src, out] + switch, check=True)
            got = open(out, "rb").read().decode()
            want = model.convert([second(p) for p in polys])
            if got != want:
                failures += 1
                g, w = got.split("\r\n"), want.split("\r\n")
                k = next(i for i in range(min(len(g), len(w))) if g[i] != w[i]) if g != w else 0
                print("mode %s: first difference at line %d: %r vs model %r" %
                      (switch or "default", k + 1, g[k:k + 3], w[k:k + 3]))
        print("%d polygons, %s" % (len(polys), "identical" if failures == 0 else "DIFFERENT"))
        sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
