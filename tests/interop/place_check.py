"""Block placement: where trifill's INSERT transforms put a block's points,
against ezdxf, on drawings this test writes with ezdxf in several DXF
versions and reads back.

Usage: place_check.py WORKDIR PLACE_POINTS...

PLACE_POINTS is the command of the test program that composes the INSERT
transforms of a chain and applies them (tests/place_points.cpp), with the
emulator before it in a build for another machine. For every INSERT of the
model space, nested blocks included, and every copy of its array:
- every point of the innermost block lands where the product of ezdxf's
  Insert.matrix44() along the chain puts it,
- and where ezdxf's own expansion of the blocks (virtual_entities, taken
  down the nesting) puts the block's POINT entities, wherever that can be
  exact (an INSERT turned inside an unevenly scaled block is sheared, which
  ezdxf's virtual INSERTs cannot hold),
- the determinant has the sign of ezdxf's (a mirrored copy is one),
- the array gives as many copies as ezdxf's multi_insert (zero spacing
  places one copy, not several on top of each other)."""

import math
import os
import subprocess
import sys

from faces import need_modules

need_modules()

import ezdxf  # noqa: E402

VERSIONS = ["R12", "R2000", "R2018"]
LEAF_POINTS = [(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1), (3.5, -2.25, 0.75), (1, 2, 0.5)]
failures = []


def check(what, ok, message):
    if not ok:
        failures.append(f"{what}: {message}")


def insert_attribs(at, scale=(1, 1, 1), rotation=0.0, extrusion=(0, 0, 1), grid=None):
    a = {"insert": at, "xscale": scale[0], "yscale": scale[1], "zscale": scale[2], "rotation": rotation,
         "extrusion": extrusion}
    if grid:
        a.update(column_count=grid[0], row_count=grid[1], column_spacing=grid[2], row_spacing=grid[3])
    return a


# The model space's INSERTs: (what, block, attributes).
CASES = [
    ("plain, moved", "LEAF", insert_attribs((10, 5, 0))),
    ("turned 30, scaled 2 and 3", "LEAF", insert_attribs((4, -3, 1), (2, 3, 1), 30)),
    ("turned 90: exact", "LEAF", insert_attribs((1, 1, 0), (1, 1, 1), 90)),
    ("mirrored in X, turned 45", "LEAF", insert_attribs((0, 0, 0), (-1, 1, 1), 45)),
    ("tilted extrusion, scales of both signs", "LEAF",
     insert_attribs((2, 7, -1), (1.5, -2, 0.7), 120, (0.3, -0.5, 0.8))),
    ("survey coordinates, turned -17.5", "LEAF", insert_attribs((5000000.41, 3000000.2, 12.5), (1, 1, 1), -17.5)),
    ("array 3 x 2, turned 20, scale 2", "LEAF", insert_attribs((50, 0, 0), (2, 2, 2), 20, grid=(3, 2, 4, 2.5))),
    ("array on a tilted extrusion", "LEAF",
     insert_attribs((0, 0, 5), (1, 0.5, 1), 200, (0, 1, 1), grid=(2, 3, -3, 1.5))),
    ("array with no column spacing", "LEAF", insert_attribs((0, 0, 0), (1, 1, 1), 0, grid=(3, 2, 0, 5))),
    ("nested once: uniform outside", "MID", insert_attribs((100, 50, 3), (2, 2, 2), 15, (0.2, 0.1, 1))),
    ("nested once: non-uniform outside", "MID", insert_attribs((-5, 5, 0), (1, 3, 1), 10)),
    ("nested twice, mirrored inside", "TOP", insert_attribs((7, 8, 9), (0.5, 0.5, 0.5), 250)),
    ("nested twice, in an array", "TOP", insert_attribs((0, 0, 0), (1, 1, 1), 33, grid=(2, 2, 40, 30))),
]


def build(version):
    doc = ezdxf.new(version)
    leaf = doc.blocks.new("LEAF", base_point=(1, 2, 0.5))
    for p in LEAF_POINTS:
        leaf.add_point(p)
    mid = doc.blocks.new("MID", base_point=(0.5, 0, 0))
    mid.add_blockref("LEAF", (3, 1, 0), dxfattribs=insert_attribs((3, 1, 0), (1, 2, 1), 60))
    top = doc.blocks.new("TOP", base_point=(0, 0, 0))
    top.add_blockref("MID", (0, 0, 0), dxfattribs=insert_attribs((1, -1, 2), (-1, 1, 2), 40, (0, -0.6, 0.8)))
    msp = doc.modelspace()
    for _, block, attribs in CASES:
        msp.add_blockref(block, attribs["insert"], dxfattribs=attribs)
    return doc


def fields(ins, col, row):
    d = ins.dxf
    base = ins.block().block.dxf.base_point
    vals = list(base) + list(d.insert) + [d.xscale, d.yscale, d.zscale, d.rotation] + list(d.extrusion)
    vals += [d.get("column_count", 1), d.get("row_count", 1), d.get("column_spacing", 0.0),
             d.get("row_spacing", 0.0), col, row]
    return " ".join(repr(float(v)) if not isinstance(v, int) else str(v) for v in vals)


def copies(ins):
    """The (col, row) of each copy ezdxf's multi_insert places, in its order,
    with the virtual INSERT it gives."""
    d = ins.dxf
    cols, rows = d.get("column_count", 1), d.get("row_count", 1)
    seen, out = set(), []
    for row in range(rows):
        for col in range(cols):
            key = (col * d.get("column_spacing", 0.0), row * d.get("row_spacing", 0.0))
            if key not in seen:
                seen.add(key)
                out.append((col, row))
    virtual = list(ins.multi_insert()) if ins.mcount > 1 else [ins]
    assert len(virtual) == len(out), "copies miscounted"
    return list(zip(out, virtual))


def chains(ins, prefix, mprefix):
    """Every path from this INSERT down to LEAF: (our fields, ezdxf's
    matrix, ezdxf's virtual INSERT of the copy, cols, rows)."""
    for (col, row), v in copies(ins):
        f = prefix + [fields(ins, col, row)]
        m = v.matrix44() if mprefix is None else v.matrix44() * mprefix
        block = ins.block()
        if block.name == "LEAF":
            yield f, m
        for e in block:
            if e.dxftype() == "INSERT":
                yield from chains(e, f, m)


def virtual_points(ins):
    """ezdxf's own expansion: the POINTs of LEAF in world coordinates, every
    copy of every array."""
    out = []
    for copy in (ins.multi_insert() if ins.mcount > 1 else [ins]):
        for e in copy.virtual_entities():
            if e.dxftype() == "POINT":
                out.append(tuple(e.dxf.location))
            elif e.dxftype() == "INSERT":
                out.extend(virtual_points(e))
    return out


def expandable(ins):
    """Whether ezdxf's expansion can be exact: an INSERT turned inside a
    block that is scaled unevenly is sheared, which no INSERT can hold, so
    ezdxf's virtual INSERT of it is not the true placement. Uneven in Z
    alone shears nothing when the inner INSERTs turn about that Z."""
    d = ins.dxf
    even_xy = abs(d.xscale) == abs(d.yscale)
    even = even_xy and abs(d.yscale) == abs(d.zscale)
    for e in ins.block():
        if e.dxftype() == "INSERT":
            upright = tuple(e.dxf.extrusion) == (0, 0, 1)
            if not (even or (even_xy and upright)) or not expandable(e):
                return False
    return True


def run(program, lines):
    p = subprocess.run(program, input="\n".join(lines) + "\n", capture_output=True, text=True,
                       timeout=60, check=True)
    words = p.stdout.split("\n")
    out, i = [], 0
    while i < len(words) and words[i]:
        head = words[i].split()
        i += 1
        if head[0] == "fail":
            out.append(None)
            continue
        pts = [tuple(float(v) for v in words[i + k].split()) for k in range(len(LEAF_POINTS))]
        i += len(LEAF_POINTS)
        out.append((float(head[1]), int(head[2]), int(head[3]), pts))
    return out


def close(p, q):
    size = max(1.0, max(abs(c) for c in q))
    return all(abs(a - b) <= 1e-12 * size for a, b in zip(p, q))


def main():
    work, program = sys.argv[1], sys.argv[2:]
    os.makedirs(work, exist_ok=True)
    compared = expanded = 0
    for version in VERSIONS:
        path = os.path.join(work, f"blocks-{version}.dxf")
        build(version).saveas(path)
        doc = ezdxf.readfile(path)
        for (what, _, _), ins in zip(CASES, doc.modelspace().query("INSERT")):
            what = f"{version} {what}"
            found = list(chains(ins, [], None))
            lines = [f"{len(f)} {' '.join(f)} {len(LEAF_POINTS)} " + " ".join(f"{x!r} {y!r} {z!r}" for x, y, z in
                                                                          map(lambda p: tuple(map(float, p)),
                                                                              LEAF_POINTS))
                     for f, _ in found]
            got = run(program, lines)
            ours_all = []
            for (f, m), g in zip(found, got):
                if g is None:
                    failures.append(f"{what}: refused")
                    continue
                d, cols, rows, pts = g
                ours_all.extend(pts)
                for p, q in zip(pts, (m.transform(p) for p in LEAF_POINTS)):
                    check(what, close(p, tuple(q)), f"point {p} where ezdxf's matrices give {tuple(q)}")
                check(what, (d < 0) == (m.determinant() < 0), f"determinant {d}, ezdxf's {m.determinant()}")
                if len(f) == 1:
                    n = len(copies(ins))
                    check(what, cols * rows == n, f"a grid of {cols} x {rows}, ezdxf places {n} copies")
                compared += 1
            if not expandable(ins):
                continue  # matrices only
            theirs = virtual_points(ins)
            check(what, len(theirs) == len(ours_all), f"{len(ours_all)} points, ezdxf's expansion {len(theirs)}")
            for q in theirs:
                check(what, any(close(p, q) for p in ours_all), f"ezdxf's expansion has {q}, we do not")
            expanded += 1
    print(f"{compared} placements compared with ezdxf's matrices, {expanded} INSERTs with its expansion")
    check("expansion", expanded >= 2 * len(CASES), "too few INSERTs expanded by ezdxf to compare")
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
