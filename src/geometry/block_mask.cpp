// The SSE forms of block_mask.h, for 32-bit x86 without SSE assumed: four
// points per compare, their signs gathered by movemask. SSE's ordered
// compares are false on NaN, as the plain ones are.
#include "geometry/block_mask.h"

#ifdef TRIFILL_SSE_AT_RUN_TIME
#include <xmmintrin.h>

// in_box of points k .. k+3, as all-ones or all-zero lanes.
__attribute__((target("sse"))) static inline __m128 in_box4(const __m128* box, const float* x, const float* y, int k)
{
    const __m128 px = _mm_loadu_ps(&x[k]);
    const __m128 py = _mm_loadu_ps(&y[k]);
    return _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(px, box[0]), _mm_cmple_ps(px, box[1])),
                      _mm_and_ps(_mm_cmpge_ps(py, box[2]), _mm_cmple_ps(py, box[3])));
}

__attribute__((target("sse"))) uint32_t box_mask_sse(const Box& box, const float* x, const float* y, int k0, int k1)
{
    const __m128 b[4] = {_mm_load1_ps(&box.lox), _mm_load1_ps(&box.hix), _mm_load1_ps(&box.loy),
                         _mm_load1_ps(&box.hiy)};
    if (k1 - k0 == 32) {
        // A whole block: most have no point in the box, found without a
        // movemask.
        __m128 any = in_box4(b, x, y, k0);
        for (int k = k0 + 4; k < k1; k += 4) {
            any = _mm_or_ps(any, in_box4(b, x, y, k));
        }
        if (_mm_movemask_ps(any) == 0) {
            return 0;
        }
    }
    uint32_t m = 0;
    int k = k0;
    for (; k + 4 <= k1; k += 4) {
        m |= static_cast<uint32_t>(_mm_movemask_ps(in_box4(b, x, y, k))) << (k - k0);
    }
    for (; k < k1; k++) {
        m |= static_cast<uint32_t>(in_box(box, x[k], y[k])) << (k - k0);
    }
    return m;
}

// row_flag of edges k .. k+3 at height h, as all-ones or all-zero lanes.
__attribute__((target("sse"))) static inline __m128 row_flags(const float* py, const float* qy, __m128 h, int k)
{
    const __m128 p = _mm_loadu_ps(&py[k]);
    const __m128 q = _mm_loadu_ps(&qy[k]);
    return _mm_or_ps(_mm_xor_ps(_mm_cmpgt_ps(h, p), _mm_cmpgt_ps(h, q)), _mm_cmpeq_ps(q, h));
}

__attribute__((target("sse"))) uint32_t row_mask_sse(const float* py, const float* qy, const float* y, int k0, int k1)
{
    const __m128 h = _mm_load1_ps(y);
    if (k1 - k0 == 32) {
        // A whole block: most have no edge flagged, found without a movemask.
        __m128 any = row_flags(py, qy, h, k0);
        for (int k = k0 + 4; k < k1; k += 4) {
            any = _mm_or_ps(any, row_flags(py, qy, h, k));
        }
        if (_mm_movemask_ps(any) == 0) {
            return 0;
        }
    }
    uint32_t m = 0;
    int k = k0;
    for (; k + 4 <= k1; k += 4) {
        m |= static_cast<uint32_t>(_mm_movemask_ps(row_flags(py, qy, h, k))) << (k - k0);
    }
    for (; k < k1; k++) {
        m |= static_cast<uint32_t>(row_flag(py, qy, *y, k)) << (k - k0);
    }
    return m;
}
#endif
