// Blocks of up to 32 points or edges flagged at once by compares alone, for
// the engine's passes over all of them: only the flagged ones are then
// looked at one by one.
//
// A compare of two floats is exact at any precision, so the SSE form of
// these loops gives the plain loop's bits. It is there for 32-bit x86,
// where float runs on the x87 and the plain loop stays scalar (eight times
// the time of the vectorised one): taken where the processor has SSE, as
// asked at each call. Elsewhere the compiler vectorises the plain loop.
#pragma once

#include <cstdint>

#include "geometry/winding.h"

#if defined(__i386__) && defined(__GNUC__) && !defined(__SSE__)
#define TRIFILL_SSE_AT_RUN_TIME 1
uint32_t box_mask_sse(const Box& box, const float* x, const float* y, int k0, int k1);
uint32_t row_mask_sse(const float* py, const float* qy, const float* y, int k0, int k1);
#endif

// Bit k - k0 for each point (x[k], y[k]), k0 <= k < k1 <= k0 + 32, in the
// box (in_box: a NaN coordinate never is).
inline uint32_t box_mask(const Box& box, const float* x, const float* y, int k0, int k1)
{
#ifdef TRIFILL_SSE_AT_RUN_TIME
    if (__builtin_cpu_supports("sse")) {
        return box_mask_sse(box, x, y, k0, k1);
    }
#endif
    int any = 0;
    for (int k = k0; k < k1; k++) {
        any |= in_box(box, x[k], y[k]);
    }
    if (any == 0) {
        return 0;  // the common case, in a loop the compiler vectorises
    }
    uint32_t m = 0;
    for (int k = k0; k < k1; k++) {
        m |= static_cast<uint32_t>(in_box(box, x[k], y[k])) << (k - k0);
    }
    return m;
}

// Whether edge k, from height py[k] to qy[k], can matter to the crossing
// count at height y (ear_engine_index.cpp, 4.); an edge cut away (both
// ends NaN) never does.
inline int row_flag(const float* py, const float* qy, float y, int k)
{
    return static_cast<int>(static_cast<int>(y > py[k]) != static_cast<int>(y > qy[k])) |
           static_cast<int>(qy[k] == y);
}

// Bit k - k0 for each such edge, k0 <= k < k1 <= k0 + 32.
inline uint32_t row_mask(const float* py, const float* qy, float y, int k0, int k1)
{
#ifdef TRIFILL_SSE_AT_RUN_TIME
    if (__builtin_cpu_supports("sse")) {
        return row_mask_sse(py, qy, &y, k0, k1);
    }
#endif
    int any = 0;
    for (int k = k0; k < k1; k++) {
        any |= row_flag(py, qy, y, k);
    }
    uint32_t m = 0;
    for (int k = k0; any != 0 && k < k1; k++) {
        m |= static_cast<uint32_t>(row_flag(py, qy, y, k)) << (k - k0);
    }
    return m;
}
