// Which side of a line a point lies on, exactly, for double-precision
// points: the one geometric decision the region filler makes.
#pragma once

#include <cmath>

#include "geometry/space.h"

// The sign of the determinant | ax-cx  ay-cy ; bx-cx  by-cy |: +1 when
// a, b, c turn counter-clockwise (c left of the line from a to b), -1 when
// clockwise, 0 when they lie on one line. orient is the adaptive exact test:
// the double evaluation where its error bound proves the sign, else
// orient_exact. Any finite coordinates; the answer never depends on the
// platform's floating-point evaluation.
// The error bound and the zero shortcut are explained in orient.cpp.
inline int orient(P2 a, P2 b, P2 c);

// The exact sign by integer arithmetic alone: the truth that orient's fast
// path is a shortcut for. Any finite coordinates.
int orient_exact(P2 a, P2 b, P2 c);

// The plain double evaluation, not robust: may give the wrong sign or 0
// near a line. For tests and benchmarks only.
double orient_fast(P2 a, P2 b, P2 c);

inline int orient(P2 a, P2 b, P2 c)
{
    const double ux = a.x - c.x;
    const double uy = a.y - c.y;
    const double vx = b.x - c.x;
    const double vy = b.y - c.y;
    const double dl = ux * vy;
    const double dr = uy * vx;
    const double det = dl - dr;
    const double perm = std::fabs(dl) + std::fabs(dr);
    // perm < HUGE_VAL also excludes NaN: every comparison with NaN fails.
    if (perm >= 0x1p-960 && perm < HUGE_VAL) {
        if (det > 0x1p-51 * perm) {
            return 1;
        }
        if (-det > 0x1p-51 * perm) {
            return -1;
        }
    }
    // A difference is 0 exactly when its operands are equal, and its sign
    // is exact: with a zero factor on one side, the other side's factors'
    // signs give the sign (lines along the axes, common in drawings).
    const auto sign = [](double d) { return d > 0 ? 1 : d < 0 ? -1 : 0; };
    if (ux == 0 || vy == 0) {
        return -sign(uy) * sign(vx);
    }
    if (uy == 0 || vx == 0) {
        return sign(ux) * sign(vy);
    }
    return orient_exact(a, b, c);
}
