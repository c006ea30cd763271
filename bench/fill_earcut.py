"""Times python3-mapbox-earcut (double precision) on the outlines that
fill_bench dumped, and joins its times to fill_bench's table.

    fill_earcut.py DUMP_DIR TABLE

A call through the binding costs about a microsecond on top of the cut;
the ratio column is fill's time over earcut's, measured in the same run.
"""
import os
import sys

import mapbox_earcut
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import earcut_time  # noqa: E402  (its timing loop, shared)


def best_seconds(verts, rings):
    return earcut_time.best_seconds(verts, rings, least=0.3, cut=mapbox_earcut.triangulate_float64)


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
