// Which side of a line a point lies on, exactly, for double-precision
// points: the one geometric decision the region filler makes.
#pragma once

#include "geometry/space.h"

// The sign of the determinant | ax-cx  ay-cy ; bx-cx  by-cy |: +1 when
// a, b, c turn counter-clockwise (c left of the line from a to b), -1 when
// clockwise, 0 when they lie on one line. orient is the adaptive exact test:
// the double evaluation where its error bound proves the sign, else
// orient_exact. Any finite coordinates; the answer never depends on the
// platform's floating-point evaluation.
int orient(P2 a, P2 b, P2 c);

// The exact sign by integer arithmetic alone: the truth that orient's fast
// path is a shortcut for. Any finite coordinates.
int orient_exact(P2 a, P2 b, P2 c);

// The plain double evaluation, not robust: may give the wrong sign or 0
// near a line. For tests and benchmarks only.
double orient_fast(P2 a, P2 b, P2 c);
