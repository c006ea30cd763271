// Partial circular and elliptic arcs flattened into chords, for the edges
// of hatch boundaries.
//
// Number model: as for bulges (flatten.h), only +, -, *, / and sqrt, each a
// correctly rounded double operation, so the same bits on every platform.
// An arc is given by the unit vectors of its ends on the parameter circle
// (for angles in degrees, sincos_deg makes them); it is cut at midpoints,
// the unit vector halfway between a and b being (a + b) / |a + b| on the
// shorter way round and its opposite on the longer, first until no piece
// spans more than 90 degrees, then every piece alike until the farthest a
// chord lies from its arc, 1 - |a + b| / 2 on the unit circle, is within
// the tolerance.
#pragma once

#include <vector>

#include "geometry/space.h"

// Appends the points of the unit circle's arc from u0 counterclockwise to
// u1, both included (a full turn from u0 back to u0 when full), no chord
// farther than tol from the arc. u0 and u1 must be unit vectors. The
// tolerance is raised to 2^-24 (a zero, negative or not-a-number one too);
// at most 2^13 pieces a quarter turn.
void flatten_unit_arc(std::vector<P2>* out, P2 u0, P2 u1, bool full, double tol);
