// The SSE forms of block_mask.h, for 32-bit x86 without SSE assumed: four
// points per compare, their signs gathered by movemask. SSE's ordered
// compares are false on NaN, as the plain ones are.
#include "geometry/block_mask.h"

#ifdef TRIFILL_SSE_AT_RUN_TIME
#include <xmmintrin.h>

__attribute__((target("sse"))) uint32_t box_mask_sse(const Box& box, const float* x, const float* y, int k0, int k1)
{
    const __m128 lox = _mm_set1_ps(box.lox);
    const __m128 hix = _mm_set1_ps(box.hix);
    const __m128 loy = _mm_set1_ps(box.loy);
    const __m128 hiy = _mm_set1_ps(box.hiy);
    uint32_t m = 0;
    int k = k0;
    for (; k + 4 <= k1; k += 4) {
        const __m128 px = _mm_loadu_ps(&x[k]);
        const __m128 py = _mm_loadu_ps(&y[k]);
        const __m128 in = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(px, lox), _mm_cmple_ps(px, hix)),
                                     _mm_and_ps(_mm_cmpge_ps(py, loy), _mm_cmple_ps(py, hiy)));
        m |= static_cast<uint32_t>(_mm_movemask_ps(in)) << (k - k0);
    }
    for (; k < k1; k++) {
        m |= static_cast<uint32_t>(in_box(box, x[k], y[k])) << (k - k0);
    }
    return m;
}

__attribute__((target("sse"))) uint32_t row_mask_sse(const float* py, const float* qy, float y, int k0, int k1)
{
    const __m128 h = _mm_set1_ps(y);
    uint32_t m = 0;
    int k = k0;
    for (; k + 4 <= k1; k += 4) {
        const __m128 p = _mm_loadu_ps(&py[k]);
        const __m128 q = _mm_loadu_ps(&qy[k]);
        const __m128 f = _mm_or_ps(_mm_xor_ps(_mm_cmpgt_ps(h, p), _mm_cmpgt_ps(h, q)), _mm_cmpeq_ps(q, h));
        m |= static_cast<uint32_t>(_mm_movemask_ps(f)) << (k - k0);
    }
    for (; k < k1; k++) {
        m |= static_cast<uint32_t>(row_flag(py, qy, y, k)) << (k - k0);
    }
    return m;
}
#endif
