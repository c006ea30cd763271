"""An independent model of trifill, in exact rational arithmetic.

Every value is a Fraction; each rounding the program's number model makes is
made here explicitly by round_bin: to float (24-bit significand), to the
x87 extended format (64 bits) or to double (53 bits), ties to even. Only the
square root and the arc cosine come from the platform (Python's math, which
calls the C library), as in the program. Numbers are written by Decimal
arithmetic on the exact value. Nothing here shares code with the program.
"""
import math
import struct
from decimal import Decimal, ROUND_HALF_UP, localcontext
from fractions import Fraction as F


def round_bin(x, p, lsb_min):
    """x rounded to p significant bits, ties to even; no bit below 2^lsb_min."""
    if x == 0:
        return F(0)
    sign = -1 if x < 0 else 1
    a = abs(x)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if F(2) ** e > a:
        e -= 1
    q = max(e - p + 1, lsb_min)
    m = a / F(2) ** q
    n = m.numerator // m.denominator
    r = m - n
    if r > F(1, 2) or (r == F(1, 2) and n % 2 == 1):
        n += 1
    return sign * n * F(2) ** q


def rf(x):  # to float
    return round_bin(x, 24, -149)


def rx(x):  # to the 80-bit extended format
    return round_bin(x, 64, -16445)


def rd(x):  # to double
    return round_bin(x, 53, -1074)


def from_float_text(text):
    """The reader: the text to the nearest double, then to the nearest float."""
    f = rf(F(float(text)))
    return F(0) if f == 0 else f


PI_F = F(struct.unpack("<f", bytes.fromhex("DB0F4940"))[0])  # 40490FDB
THIRD_F = F(struct.unpack("<f", bytes.fromhex("ABAAAA3E"))[0])  # 3EAAAAAB
THRESHOLD = F(3.1415926535)


def sub(a, b):
    return [rf(a[i] - b[i]) for i in range(3)]


def add(a, b):
    return [rf(a[i] + b[i]) for i in range(3)]


def scale(v, k):
    return [rf(k * c) for c in v]


def mag(v):
    if v[0] == 0 and v[1] == 0 and v[2] == 0:
        return F(0)
    s = rd(rx(rx(v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]))
    return rf(F(math.sqrt(float(s))))


def dot(a, b):
    return rf(rx(rx(a[0] * b[0] + a[1] * b[1]) + a[2] * b[2]))


def cross(a, b):
    return [rf(rx(a[1] * b[2] - a[2] * b[1])),
            rf(rx(a[2] * b[0] - a[0] * b[2])),
            rf(rx(a[0] * b[1] - a[1] * b[0]))]


def angle(a, b):
    m1, m2 = mag(a), mag(b)
    if m1 * m2 == 0:
        return F(0)
    c = rf(rx(dot(a, b) / (m1 * m2)))
    if c <= -1:
        return PI_F
    if c >= 1:
        return F(0)
    return rf(F(math.acos(float(c))))


def inside(poly, v):
    total = [F(0)] * 3
    n = len(poly)
    for i in range(n):
        v1 = sub(v, poly[i])
        v2 = sub(v, poly[(i + 1) % n])
        c = cross(v1, v2)
        m = mag(c)
        if m > 0:
            c = scale(c, rf(rx(F(1) / m)))
        c = scale(c, angle(v1, v2))
        total = add(total, c)
    return mag(total) > THRESHOLD


def cut(poly):
    """All triangles the driver writes for one polygon, in order."""
    poly = list(poly)
    out = []
    while True:
        n = len(poly)
        if n < 3:
            return out
        if n == 3:
            out.append(tuple(poly))
            return out
        for i in range(n):
            a, b, c = i, (i + 1) % n, (i + 2) % n
            tri = [poly[a], poly[b], poly[c]]
            center = [F(0)] * 3
            for t in tri:
                center = add(center, t)
            center = scale(center, THIRD_F)
            if not inside(poly, center):
                continue
            if any(inside(tri, poly[j]) for j in range(n) if j not in (a, b, c)):
                continue
            out.append(tuple(tri))
            del poly[b]
            break
        else:
            return out


def number_text(x):
    """Six decimals of the exact value, halfway away from zero; sixteen
    significant digits from 1e16 on."""
    with localcontext() as ctx:
        ctx.prec = 400
        d = abs(Decimal(float(x)))  # exact: x is a float's value
        if d >= Decimal(10) ** 16:
            digits = len(str(int(d)))
            q = Decimal(10) ** (digits - 16)
            d = (d / q).quantize(Decimal(1), rounding=ROUND_HALF_UP) * q
        text = "%s" % d.quantize(Decimal("0.000001"), rounding=ROUND_HALF_UP)
    return ("-" if x < 0 else "") + text


def faces_text(triangles):
    out = []
    for t in triangles:
        out += ["0", "3DFACE", "8", "2"]
        for k, corner in enumerate([t[0], t[1], t[2], t[2]]):
            for axis in range(3):
                out += [str(10 * (axis + 1) + k), number_text(corner[axis])]
    return out


def convert(polygons_text):
    """polygons_text: per polyline, a list of (x_text, y_text) as read."""
    lines = ["0", "SECTION", "2", "ENTITIES"]
    for poly in polygons_text:
        pts = [[from_float_text(x), from_float_text(y), F(0)] for x, y in poly]
        lines += faces_text(cut(pts))
    lines += ["0", "ENDSEC", "0", "EOF"]
    return "".join(line + "\r\n" for line in lines)
