// Point-in-polygon test and one step of ear clipping.
#pragma once

#include <cstdint>

#include "geometry/vector.h"

// 1 when v counts as inside the closed polygon poly[0..polysize-1], 0
// otherwise. Works for either orientation and any plane through the point;
// with polysize below 1 the answer is 0. Changes neither argument.
int poly_inside(const Vector* poly, int16_t polysize, const Vector* v);

// Cuts the first ear of poly (searched from candidate 0) and hands out its
// corners in boundary order: 1 when a triangle was cut, 0 when none can be.
// On 1 the tip is removed in place and *polysize drops by one (to 0 after the
// last triangle); on 0 nothing is changed. Keeps no state between calls: this
// is the reference for any faster engine.
int16_t remove_triangle(Vector* poly, int16_t* polysize, Vector* v1, Vector* v2, Vector* v3);
