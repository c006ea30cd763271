// The numbers and the one formula that the reference ear step (ear.cpp,
// inside.cpp, vector.cpp) and the engine (ear_engine.cpp, terms.cpp) must
// share to the last bit, defined once so that the two cannot drift apart.
#pragma once

#include "geometry/vector.h"

// The centroid is the sum times this rounded third (bits 3EAAAAAB), never the
// sum divided by 3: for a sum of 5 it gives 1.6666667461395264 (3FD55556)
// where 5/3 would give 1.6666666269302368 (3FD55555).
inline constexpr float one_third = 0.33333334F;

// The inside test's threshold is this ten-decimal double, not the double
// nearest pi. The length it is compared with is a float, and the floats
// around it are 3.1415925 (40490FDA) and 3.1415927 (40490FDB), so the test
// reads: length >= 3.1415927.
inline constexpr double inside_threshold = 3.1415926535;

// The angle of two opposite vectors: bits 40490FDB, the float nearest pi.
inline constexpr float angle_pi = 3.1415927F;

// The centroid of the triangle tri[0..2] as the ear test forms it: the
// corners added one at a time to zero, each sum rounded to float, then
// scaled by one_third.
inline void centroid(Vector* center, const Vector* tri)
{
    vect_init(center, 0.0F, 0.0F, 0.0F);
    vect_add(center, center, &tri[0]);
    vect_add(center, center, &tri[1]);
    vect_add(center, center, &tri[2]);
    vect_scale(center, one_third);
}
