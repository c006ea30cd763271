// Arcs of polylines (bulges) flattened into chords.
//
// Number model: the same bits on every platform. Only +, -, *, / and sqrt
// are used, each a correctly rounded IEEE double operation (the build
// forbids contracting a*b+c into one rounding); no sin, cos, atan or pow,
// whose results differ between C libraries. An arc is bisected: a bulge
// b = tan(angle/4) splits at its midpoint into two arcs of bulge
// b / (1 + sqrt(1 + b*b)), and the midpoint lies off the chord's middle by
// the sagitta |b| c / 2, square roots only.
#pragma once

#include <vector>

#include "geometry/space.h"

// The chord tolerance is raised to at least the arc's size (the larger of
// its chord and its sagitta) times 2^-24, about 6e-8 of it; a tolerance
// that is zero, negative or not a number is raised so too, and +infinity
// leaves only the fewest chords below. The fewest pieces an arc is cut
// into keep its shape: no chord spans more than 90 degrees, so a full
// circle drawn as two half-circle bulges is at least a square.
inline constexpr double flatten_rel_floor = 1.0 / (1 << 24);

// Appends the points of the arc that leaves a for b with the given bulge
// (tan of a quarter of the included angle, positive counterclockwise): a
// included, b excluded, no chord farther than tol from the arc. A bulge of
// 0 or not finite, or a == b, appends a alone. The arc is cut into 2^k
// equal pieces for the least k that meets the tolerance and the 90 degree
// rule: at most twice the fewest pieces the tolerance needs, at most 8192
// pieces by the floor above.
void flatten_bulge(std::vector<P2>* out, P2 a, P2 b, double bulge, double tol);
