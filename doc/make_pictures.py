#!/usr/bin/env python3
"""Draws a bundled drawing before and after conversion, as two SVG pictures.

    doc/make_pictures.py [--trifill PROGRAM] [--xy | --all] [DRAWING [OUT_PREFIX]]

Before: the outline of every POLYLINE, in the plane the conversion reads,
(X, Z) of the drawing by default and (X, Y) with --xy. After: the 3DFACEs
that trifill writes for it, filled and drawn with their edges. Both share one
scale and frame, so they lie on top of each other. Defaults: the sample
examples/site-plan.dxf, the release build's program, and the pictures
doc/site-plan-before.svg and doc/site-plan-after.svg.

With --all the conversion is `trifill --all`, and the outlines drawn before
are the LWPOLYLINEs and POLYLINEs in the XY plane with their arcs drawn as
arcs of the picture (from their bulges, not as chords); open ones dashed.

Needs nothing beyond the Python standard library.
"""
import argparse
import math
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


def bulged(path):
    """Each LWPOLYLINE and POLYLINE in XY as ([(x, y, bulge), ...], closed)."""
    result, current, closed = [], None, False
    for name, groups in entities(path):
        if name == "LWPOLYLINE":
            points = []
            for c, v in groups:
                if c == 10:
                    points.append([float(v), 0.0, 0.0])
                elif c == 20 and points:
                    points[-1][1] = float(v)
                elif c == 42 and points:
                    points[-1][2] = float(v)
            result.append((points, int(first(groups, 70)) & 1 == 1))
        elif name == "POLYLINE":
            current, closed = [], int(first(groups, 70)) & 1 == 1
        elif name == "VERTEX" and current is not None:
            current.append([first(groups, 10), first(groups, 20), first(groups, 42)])
        elif name == "SEQEND" and current is not None:
            result.append((current, closed))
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


def arcs_svg(frame, outlines, title):
    """Outlines with bulges as SVG paths: a bulge b is an arc of included
    angle 4 atan(b), radius chord / (2 sin(2 atan(b)))."""
    body = []
    for points, closed in outlines:
        if len(points) < 2:
            continue
        d = "M " + frame.points([points[0][:2]])
        edges = len(points) if closed else len(points) - 1
        for i in range(edges):
            (x0, y0, b), (x1, y1, _) = points[i], points[(i + 1) % len(points)]
            end = frame.points([(x1, y1)])
            if b == 0:
                d += " L " + end
                continue
            half = 2 * math.atan(abs(b))
            r = math.hypot(x1 - x0, y1 - y0) / (2 * math.sin(half)) * frame.scale
            # The picture's Y points down: a counterclockwise arc of the
            # drawing turns clockwise there.
            d += f" A {r:.2f} {r:.2f} 0 {1 if half > math.pi / 2 else 0} {0 if b > 0 else 1} {end}"
        dash = "" if closed else ' stroke-dasharray="6 4"'
        body.append(f'<path d="{d}{" Z" if closed else ""}" fill="none" stroke="#08306b" '
                    f'stroke-width="1.5" stroke-linejoin="round"{dash}/>\n')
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
    ap.add_argument("--all", action="store_true", help="convert with --all; outlines with arcs")
    args = ap.parse_args()

    extent = []
    if args.all:
        drawn = bulged(args.drawing)
        polys = [[p[:2] for p in points] for points, _ in drawn]
        # The frame takes in each arc's midpoint too, which may stand
        # beyond the vertices: (a + b) / 2 + b / 2 (dy, -dx).
        for points, closed in drawn:
            for i in range(len(points) if closed else len(points) - 1):
                (x0, y0, b), (x1, y1, _) = points[i], points[(i + 1) % len(points)]
                extent.append([((x0 + x1) / 2 + b / 2 * (y1 - y0), (y0 + y1) / 2 - b / 2 * (x1 - x0))])
    else:
        polys = outlines(args.drawing, 20 if args.xy else 30)
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "faces.dxf")
        cmd = [args.trifill] + (["--all", "--quiet"] if args.all else []) + [args.drawing, out]
        cmd += ["xy"] if args.xy else []
        run = subprocess.run(cmd, capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"{' '.join(cmd)} failed: {run.stdout.strip()}")
        tris = faces(out)
    if not polys or not tris:
        sys.exit(f"{args.drawing}: {len(polys)} outlines, {len(tris)} faces; nothing to draw")

    frame = Frame(polys + tris + extent)
    name = os.path.basename(args.drawing)
    with open(args.prefix + "-before.svg", "w", encoding="utf-8") as f:
        title = f"{name}: {count(len(polys), 'outline')}"
        f.write(arcs_svg(frame, drawn, title) if args.all else before_svg(frame, polys, title))
    with open(args.prefix + "-after.svg", "w", encoding="utf-8") as f:
        f.write(after_svg(frame, tris, f"{name}: {count(len(tris), 'face')}"))
    print(f"{count(len(polys), 'outline')}, {count(len(tris), 'face')}: "
          f"{args.prefix}-before.svg, {args.prefix}-after.svg")


if __name__ == "__main__":
    main()
