// The SSE forms of sum_in_turn and sum_in_turn_kept, for 32-bit x86
// without SSE assumed (rounded.h asks the processor first). addss is IEEE
// float addition: each sum is the exact one rounded once to float, as a
// store of the x87's sum gives it, subnormals and overflow to inf included
// -- provided the SSE unit rounds to nearest and neither flushes subnormal
// results to zero (FTZ) nor reads subnormal operands as zero (DAZ). Those
// are the defaults, but a library may set them, so the control register is
// checked (bits 15 FTZ, 13-14 rounding, 6 DAZ) and the x87 form does the
// sum where they are not clear. Each addition waits on the one before it,
// and an x87 fadd takes longer than an addss: on outlines whose time goes
// to kept sums, it shows.
#include "geometry/rounded.h"

#ifdef TRIFILL_SUM_IN_TURN_X87
#include <xmmintrin.h>

// Round to nearest, no FTZ, no DAZ.
__attribute__((target("sse"))) static bool default_mode()
{
    return (_mm_getcsr() & 0xE040U) == 0;
}

__attribute__((target("sse"))) bool sum_in_turn_sse(float* z, const float* terms, int32_t len)
{
    if (!default_mode()) {
        return false;
    }
    __m128 s = _mm_load_ss(z);
    for (int32_t k = 0; k < len; k++) {
        s = _mm_add_ss(s, _mm_load_ss(&terms[k]));
    }
    _mm_store_ss(z, s);
    return true;
}

// sum_in_turn_kept_plain step for step, each sum stored as it is made.
__attribute__((target("sse"))) bool sum_in_turn_kept_sse(float* z, const float* terms, float* sums, int32_t len,
                                                         int32_t settled)
{
    if (!default_mode()) {
        return false;
    }
    __m128 s = _mm_load_ss(z);
    int32_t k = 0;
    const int32_t stop = len < settled ? len : settled;
    for (; k < stop; k++) {
        s = _mm_add_ss(s, _mm_load_ss(&terms[k]));
        _mm_store_ss(&sums[k], s);
    }
    for (; k + 8 <= len; k += 8) {
        for (int32_t j = 0; j < 7; j++) {
            s = _mm_add_ss(s, _mm_load_ss(&terms[k + j]));
            _mm_store_ss(&sums[k + j], s);
        }
        s = _mm_add_ss(s, _mm_load_ss(&terms[k + 7]));
        float now = 0.0F;
        _mm_store_ss(&now, s);
        if (sums[k + 7] == now) {
            *z = sums[len - 1];
            return true;
        }
        sums[k + 7] = now;
    }
    for (; k < len; k++) {
        s = _mm_add_ss(s, _mm_load_ss(&terms[k]));
        _mm_store_ss(&sums[k], s);
    }
    _mm_store_ss(z, s);
    return true;
}
#endif
