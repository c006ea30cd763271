#!/usr/bin/env python3
"""Draws a bundled drawing before and after conversion, as two SVG pictures.

    doc/make_pictures.py [--trifill PROGRAM] [--xy] [DRAWING [OUT_PREFIX]]

Before: the outline of every POLYLINE, in the plane the conversion reads,
(X, Z) of the drawing by default and (X, Y) with --xy. After: the 3DFACEs
that trifill writes for it, filled and drawn with their edges. Both share one
scale and frame, so they lie on top of each other. Defaults: the sample
examples/site-plan.dxf, the release build's program, and the pictures
doc/site-plan-before.svg and doc/site-plan-after.svg.

Needs nothing beyond the Python standard library.
"""
import argparse
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WIDTH = 720  # picture width in pixels; the height follows the drawing
MARGIN = 16
FILLS = ["#9ecae1", "#c6dbef", "#6baed6", "#deebf7"]


def pairs(path):
    """The drawing's (group code, value) pairs, in order."""
    with open(path, "rb") as f:
        lines = f.read().split(b"\x1a", 1)[0].decode("latin-1").splitlines()
    for i in range(0, len(lines) - 1, 2):
        yield int(lines[i]), lines[i + 1].strip()


def entities(path):
    """Each entity of the ENTITIES section as (name, [(code, value), ...])."""
    inside = False
    name, groups = None, []
    for code, value in pairs(path):
        if code == 0:
            if inside and name is not None:
                yield name, groups
            name, groups = value, []
            if value in ("ENDSEC", "EOF"):
                inside = False
        elif code == 2 and name == "SECTION":
            inside = value == "ENTITIES"
            name = None
        else:
            groups.append((code, value))


def first(groups, code):
    """The first value of a group code, as a number; DXF's default is 0."""
    for c, v in groups:
        if c == code:
            return float(v)
    return 0.0


def outlines(path, second):
    """The vertices of each POLYLINE as (X, value of group `second`)."""
    result, current = [], None
    for name, groups in entities(path):
        if name == "POLYLINE":
            current = []
        elif name == "VERTEX" and current is not None:
            current.append((first(groups, 10), first(groups, second)))
        elif name == "SEQEND" and current is not None:
            result.append(current)
            current = None
    return result


def faces(path):
    """The three corners of each 3DFACE, in the output's X and Y."""
    return [[(first(g, 10 + k), first(g, 20 + k)) for k in range(3)]
            for name, g in entities(path) if name == "3DFACE"]


class Frame:
    """Maps drawing units to picture pixels, Y pointing up."""

    def __init__(self, shapes):
        xs = [x for s in shapes for x, _ in s]
        ys = [y for s in shapes for _, y in s]
        self.x0, self.y1 = min(xs), max(ys)
        span_x = max(max(xs) - self.x0, 1e-9)
        span_y = max(self.y1 - min(ys), 1e-9)
        self.scale = (WIDTH - 2 * MARGIN) / span_x
        self.height = round(span_y * self.scale) + 2 * MARGIN

    def points(self, shape):
        return " ".join(f"{MARGIN + (x - self.x0) * self.scale:.2f},"
                        f"{MARGIN + (self.y1 - y) * self.scale:.2f}"
                        for x, y in shape)


def svg(frame, title, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" '
            f'height="{frame.height}" viewBox="0 0 {WIDTH} {frame.height}">\n'
            f"<title>{title}</title>\n"
            f'<rect width="100%" height="100%" fill="#ffffff"/>\n'
            + "".join(body) + "</svg>\n")


def before_svg(frame, polys, title):
    body = [f'<polygon points="{frame.points(p)}" fill="none" stroke="#08306b" '
            f'stroke-width="1.5" stroke-linejoin="round"/>\n' for p in polys if len(p) > 1]
    return svg(frame, title, body)


def after_svg(frame, tris, title):
    body = [f'<polygon points="{frame.points(t)}" fill="{FILLS[i % len(FILLS)]}" '
            f'stroke="#08306b" stroke-width="0.3" stroke-linejoin="round"/>\n'
            for i, t in enumerate(tris)]
    return svg(frame, title, body)


def count(n, word):
    return f"{n} {word}" + ("" if n == 1 else "s")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("drawing", nargs="?", default=os.path.join(ROOT, "examples", "site-plan.dxf"))
    ap.add_argument("prefix", nargs="?", default=os.path.join(ROOT, "doc", "site-plan"))
    ap.add_argument("--trifill", default=os.path.join(ROOT, "build", "release", "trifill"))
    ap.add_argument("--xy", action="store_true", help="read outlines in the XY plane")
    args = ap.parse_args()

    polys = outlines(args.drawing, 20 if args.xy else 30)
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "faces.dxf")
        cmd = [args.trifill, args.drawing, out] + (["xy"] if args.xy else [])
        run = subprocess.run(cmd, capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"{' '.join(cmd)} failed: {run.stdout.strip()}")
        tris = faces(out)
    if not polys or not tris:
        sys.exit(f"{args.drawing}: {len(polys)} outlines, {len(tris)} faces; nothing to draw")

    frame = Frame(polys + tris)
    name = os.path.basename(args.drawing)
    with open(args.prefix + "-before.svg", "w", encoding="utf-8") as f:
        f.write(before_svg(frame, polys, f"{name}: {count(len(polys), 'outline')}"))
    with open(args.prefix + "-after.svg", "w", encoding="utf-8") as f:
        f.write(after_svg(frame, tris, f"{name}: {count(len(tris), 'face')}"))
    print(f"{count(len(polys), 'outline')}, {count(len(tris), 'face')}: "
          f"{args.prefix}-before.svg, {args.prefix}-after.svg")


if __name__ == "__main__":
    main()
