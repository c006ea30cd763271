"""Real drawings from many writers, converted by trifill with and without
"xy".

Usage: corpus_check.py TRIFILL CORPUS_DIR WORKDIR

The folder is not part of the project; without it the test is skipped.
ezdxf reads each drawing on its own, and its reading decides what the run
must give: the vertex-limit message and status 1 when a polyline of the
entities has 2000 vertices or more, status 0 otherwise. Every complete
output must open in ezdxf with a clean audit, and every face corner must be
a vertex of the drawing's polylines as ezdxf reads them, in the plane of the
mode."""

import glob
import os
import struct
import sys

from faces import SKIP, need_modules, read_faces, run

LIMIT_MESSAGE = "Too many vertices. Break up into smaller sections & try again.\r\n"


def single(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def polylines(path):
    """The vertices of the POLYLINE entities of the entities section, as
    (X, Y, Z) in single precision: model space and the active paper space."""
    from ezdxf import recover

    doc, _ = recover.readfile(path)
    out = []
    for layout in (doc.modelspace(), doc.layouts.active_layout()):
        for e in layout:
            if e.dxftype() == "POLYLINE":
                out.append([tuple(single(c) for c in v.dxf.location) for v in e.vertices])
    return out


def check_corners(faces, polys, xy, what):
    """Every corner is a vertex of some polyline, to the output's six
    decimals."""
    keys = set()
    for p in polys:
        for x, y, z in p:
            keys.add((round(x * 1e6), round((y if xy else z) * 1e6)))
    for f in faces:
        for x, y in f:
            kx, ky = round(x * 1e6), round(y * 1e6)
            near = any((kx + dx, ky + dy) in keys for dx in (-1, 0, 1) for dy in (-1, 0, 1))
            assert near, f"{what}: corner ({x}, {y}) is no vertex of the drawing"


def main():
    trifill, corpus, work = sys.argv[1:4]
    if not os.path.isdir(corpus):
        print(f"no corpus folder {corpus}: skipped")
        sys.exit(SKIP)
    need_modules()
    os.makedirs(work, exist_ok=True)
    files = sorted(glob.glob(os.path.join(corpus, "*.dxf")) + glob.glob(os.path.join(corpus, "*.DXF")))
    assert files, f"{corpus} holds no drawing"
    failures = []
    for src in files:
        name = os.path.basename(src)
        polys = polylines(src)
        too_long = any(len(p) >= 2000 for p in polys)
        for xy in (False, True):
            what = f"{name} {'xy' if xy else 'default'}"
            dst = os.path.join(work, f"{os.path.splitext(name)[0]}_{'xy' if xy else 'xz'}.out.dxf")
            try:
                status, out = run(trifill, src, dst, xy)
                if too_long:
                    assert (status, out) == (1, LIMIT_MESSAGE), f"{what}: status {status}, {out!r}"
                    with open(dst, "rb") as f:
                        kept = f.read()
                    assert kept.startswith(b"0\r\nSECTION\r\n2\r\nENTITIES\r\n"), f"{what}: no header"
                    assert not kept.endswith(b"EOF\r\n"), f"{what}: closing records after the limit"
                    result = "vertex limit"
                else:
                    assert (status, out) == (0, ""), f"{what}: status {status}, {out!r}"
                    faces = read_faces(dst)
                    check_corners(faces, polys, xy, what)
                    result = f"{len(faces)} faces"
            except AssertionError as e:
                failures.append(str(e))
                result = "FAILED"
            print(f"{what}: {len(polys)} polylines, {result}")
    for f in failures:
        print(f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
