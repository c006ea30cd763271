"""Times python3-mapbox-earcut on the polygons ear_bench dumped and joins
the times to ear_bench's table.

    earcut_time.py DUMP_DIR TABLE

TABLE is ear_bench's output for the same families and sizes. earcut cuts
differently, so only its time is compared. A call costs about a microsecond
of binding overhead on top of the cut itself.
"""
import sys
import time

import mapbox_earcut
import numpy as np


def best_seconds(verts, rings, least=0.2, rounds=5, cut=mapbox_earcut.triangulate_float32):
    """The best time of one cut by earcut, over rounds of at least
    least / rounds seconds each; bench/fill_earcut.py uses it in double."""
    best = float("inf")
    for _ in range(rounds):
        reps = 0
        t0 = time.perf_counter()
        while True:
            cut(verts, rings)
            reps += 1
            dt = time.perf_counter() - t0
            if dt >= least / rounds:
                break
        best = min(best, dt / reps)
    return best


def main():
    dump, table = sys.argv[1], sys.argv[2]
    lines = open(table).read().splitlines()
    print(lines[0] + " %10s %12s" % ("earcut_ms", "engine/earcut"))
    for line in lines[1:]:
        cols = line.split()
        family, n, engine_ms = cols[0], cols[1], float(cols[4])
        verts = np.loadtxt("%s/%s_%s.txt" % (dump, family, n), dtype=np.float32).reshape(-1, 2)
        rings = np.array([len(verts)], dtype=np.uint32)
        e = best_seconds(verts, rings) * 1e3
        print(line + " %10.4f %12.1f" % (e, engine_ms / e))


if __name__ == "__main__":
    main()
