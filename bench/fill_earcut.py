"""Times python3-mapbox-earcut (double precision) on the outlines that
fill_bench dumped, and joins its times to fill_bench's table.

    fill_earcut.py DUMP_DIR TABLE

A call through the binding costs about a microsecond on top of the cut;
the ratio column is fill's time over earcut's, measured in the same run.
"""
import sys
import time

import mapbox_earcut
import numpy as np


def best_seconds(verts, rings, least=0.3, rounds=5):
    best = float("inf")
    for _ in range(rounds):
        reps = 0
        t0 = time.perf_counter()
        while True:
            mapbox_earcut.triangulate_float64(verts, rings)
            reps += 1
            dt = time.perf_counter() - t0
            if dt >= least / rounds:
                break
        best = min(best, dt / reps)
    return best


def main():
    dump, table = sys.argv[1], sys.argv[2]
    lines = open(table).read().splitlines()
    print(lines[0] + " %12s %12s" % ("earcut_ms", "fill/earcut"))
    for line in lines[1:]:
        cols = line.split()
        family, n, fill_ms = cols[0], cols[1], float(cols[3])
        if family == "small":
            print(line)
            continue
        verts = np.loadtxt("%s/%s_%s.txt" % (dump, family, n), dtype=np.float64).reshape(-1, 2)
        rings = np.array([len(verts)], dtype=np.uint32)
        e = best_seconds(verts, rings) * 1e3
        print(line + " %12.4f %12.2f" % (e, fill_ms / e))


main()
