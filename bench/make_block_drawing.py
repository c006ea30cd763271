"""Writes the drawings of bench/blocks.sh to standard output.

Usage: make_block_drawing.py inserts N    one block of 20 closed outlines
                                          (LWPOLYLINE, every third edge an
                                          arc), inserted N times, turned
                                          and scaled, some mirrored
       make_block_drawing.py flat N       the same 20 outlines written N
                                          times over in ENTITIES, each copy
                                          moved: the part-1 work per face
"""

import math
import sys


def outline(k):
    """The k-th outline of the block: a small polygon of 6 to 11 vertices
    around its own centre, every third edge an arc (x, y, bulge)."""
    n = 6 + k % 6
    cx, cy = (k % 5) * 3.0, (k // 5) * 3.0
    return [(cx + math.cos(2 * math.pi * i / n), cy + math.sin(2 * math.pi * i / n), 0.2 if i % 3 == 0 else 0.0)
            for i in range(n)]


def lwpolyline(pts, dx, dy, out):
    out.append(f"0\nLWPOLYLINE\n8\nPLAN\n90\n{len(pts)}\n70\n1\n")
    for x, y, b in pts:
        out.append(f"10\n{x + dx:.6f}\n20\n{y + dy:.6f}\n")
        if b:
            out.append(f"42\n{b}\n")


def main():
    what, n = sys.argv[1], int(sys.argv[2])
    w = sys.stdout.write
    shapes = [outline(k) for k in range(20)]
    if what == "inserts":
        block = ["0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nCELL\n70\n0\n10\n0\n20\n0\n30\n0\n"]
        for s in shapes:
            lwpolyline(s, 0, 0, block)
        block.append("0\nENDBLK\n0\nENDSEC\n")
        w("".join(block))
        w("0\nSECTION\n2\nENTITIES\n")
        for i in range(n):
            sx = -1 if i % 7 == 0 else 1
            w(f"0\nINSERT\n8\nPLAN\n2\nCELL\n10\n{(i % 300) * 20.0}\n20\n{(i // 300) * 20.0}\n30\n0\n"
              f"41\n{sx * 1.5}\n42\n1.5\n50\n{(i * 7) % 360}\n")
    else:
        w("0\nSECTION\n2\nENTITIES\n")
        for i in range(n):
            part = []
            for s in shapes:
                lwpolyline(s, (i % 300) * 20.0, (i // 300) * 20.0, part)
            w("".join(part))
    w("0\nENDSEC\n0\nEOF\n")


if __name__ == "__main__":
    main()
