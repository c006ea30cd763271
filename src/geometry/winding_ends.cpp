// wind_inside over edges given by their two ends, with no branch on the
// data: for the points whose row holds most of a polygon's edges (a
// polygon of random points, or one squeezed into a few cells), where the
// side of the point an edge crosses on is a coin toss that branches
// mispredict half the time. Each edge's step is wind_edge_flat's
// (winding.h), which gives wind_edge's count and answer; on x86-64 four
// edges are taken at once, a group that row_flag does not flag skipped.
// A polygon of 1000 random points, whose search judges every candidate
// against nearly every edge before it fails, took a fifth of the time
// the branching step took (1.35 against 6.2 ms, one core).
#include <bit>
#include <cfloat>
#include <cstdint>

#include "geometry/block_mask.h"
#include "geometry/winding.h"

// Four edges at a time where SSE2 is there: always on x86-64; on 32-bit
// x86 where the processor has it, asked at each call (its float
// subtractions are those rounded() gives on the x87, the correctly rounded
// float of the difference).
#if defined(__SSE2__) && defined(__x86_64__) && FLT_EVAL_METHOD == 0
#define TRIFILL_ENDS_SSE2 1
#define TRIFILL_ENDS_TARGET
#elif defined(__i386__) && defined(__GNUC__)
#define TRIFILL_ENDS_SSE2 1
#define TRIFILL_ENDS_TARGET __attribute__((target("sse2")))
#endif
#ifdef TRIFILL_ENDS_SSE2
#include <emmintrin.h>
#endif

namespace {

constexpr int ends_block = 32;  // edges flagged at once by row_mask

#ifdef TRIFILL_ENDS_SSE2
// NOLINTBEGIN(portability-simd-intrinsics): guarded, with the loop over
// the flagged edges for every other machine.

// The counts so far, in lanes of -1 (true) and 0 and of integers.
struct Lanes {
    __m128i count;
    __m128 bad;
};

// wind_edge_flat on edges k .. k+3 where row_flag flags any of them (a gone
// edge's NaN fails every compare), the unflagged ones masked out: the
// float differences as float subtractions round them, the products in
// double, exact, as wind_edge_flat forms them.
TRIFILL_ENDS_TARGET inline void four_edges(Lanes* s, const float* px, const float* py, const float* qx,
                                           const float* qy, int k, __m128 vx, __m128 vy)
{
    const __m128 ay = _mm_loadu_ps(&py[k]);
    const __m128 by = _mm_loadu_ps(&qy[k]);
    const __m128 pa = _mm_cmplt_ps(ay, vy);
    const __m128 pb = _mm_cmplt_ps(by, vy);
    const __m128 across = _mm_xor_ps(pa, pb);
    const __m128 on_level = _mm_cmpeq_ps(by, vy);
    if (_mm_movemask_ps(_mm_or_ps(across, on_level)) == 0) {
        return;  // no flag: wholly above or below y, or gone
    }
    const __m128 ax = _mm_loadu_ps(&px[k]);
    const __m128 bx = _mm_loadu_ps(&qx[k]);
    const __m128 d1 = _mm_sub_ps(vx, ax);
    const __m128 d2 = _mm_sub_ps(vy, by);
    const __m128 d3 = _mm_sub_ps(vy, ay);
    const __m128 d4 = _mm_sub_ps(vx, bx);
    const __m128d l0 = _mm_mul_pd(_mm_cvtps_pd(d1), _mm_cvtps_pd(d2));
    const __m128d r0 = _mm_mul_pd(_mm_cvtps_pd(d3), _mm_cvtps_pd(d4));
    const __m128d l1 = _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(d1, d1)), _mm_cvtps_pd(_mm_movehl_ps(d2, d2)));
    const __m128d r1 = _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(d3, d3)), _mm_cvtps_pd(_mm_movehl_ps(d4, d4)));
    // The 64-bit masks of the two halves as four 32-bit lanes.
    const __m128 above = _mm_shuffle_ps(_mm_castpd_ps(_mm_cmpgt_pd(l0, r0)), _mm_castpd_ps(_mm_cmpgt_pd(l1, r1)),
                                        _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 below = _mm_shuffle_ps(_mm_castpd_ps(_mm_cmplt_pd(l0, r0)), _mm_castpd_ps(_mm_cmplt_pd(l1, r1)),
                                        _MM_SHUFFLE(2, 0, 2, 0));
    // (above) - (!pb) on the lanes across, from masks of -1: !pb - above.
    const __m128i step =
        _mm_sub_epi32(_mm_castps_si128(_mm_andnot_ps(pb, across)), _mm_castps_si128(_mm_and_ps(above, across)));
    s->count = _mm_add_epi32(s->count, step);
    const __m128 tie = _mm_andnot_ps(_mm_or_ps(above, below), across);
    const __m128 sides = _mm_or_ps(_mm_xor_ps(_mm_cmpgt_ps(vx, ax), _mm_cmpgt_ps(vx, bx)),
                                   _mm_xor_ps(_mm_cmplt_ps(vx, ax), _mm_cmplt_ps(vx, bx)));
    const __m128 level = _mm_and_ps(on_level, _mm_or_ps(_mm_cmpeq_ps(bx, vx), _mm_and_ps(_mm_cmpeq_ps(ay, vy), sides)));
    s->bad = _mm_or_ps(s->bad, _mm_or_ps(tie, _mm_andnot_ps(across, level)));
}

// The edges from 0 on, four at a time, as long as four are left: adds
// their count to *w and gives the number taken; *sure false where one of
// them leaves the count undecided.
TRIFILL_ENDS_TARGET int16_t by_fours(const float* px, const float* py, const float* qx, const float* qy, int16_t n,
                                     float x, float y, int* w, bool* sure)
{
    const __m128 vx = _mm_set1_ps(x);
    const __m128 vy = _mm_set1_ps(y);
    Lanes s{_mm_setzero_si128(), _mm_setzero_ps()};
    int16_t from = 0;
    for (; from + 4 <= n; from = static_cast<int16_t>(from + 4)) {
        four_edges(&s, px, py, qx, qy, from, vx, vy);
    }
    *sure = _mm_movemask_ps(s.bad) == 0;
    alignas(16) int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), s.count);
    *w += lanes[0] + lanes[1] + lanes[2] + lanes[3];
    return from;
}

// NOLINTEND(portability-simd-intrinsics)
#endif

}  // namespace

int wind_inside_ends(const float* px, const float* py, const float* qx, const float* qy, int16_t n, const Vector* v)
{
    const float x = v->x;
    const float y = v->y;
    int w = 0;
    bool sure = true;
    int16_t from = 0;
#if defined(TRIFILL_ENDS_SSE2) && defined(__x86_64__)
    from = by_fours(px, py, qx, qy, n, x, y, &w, &sure);
#elif defined(TRIFILL_ENDS_SSE2)
    if (__builtin_cpu_supports("sse2")) {
        from = by_fours(px, py, qx, qy, n, x, y, &w, &sure);
    }
#endif
    for (int16_t k0 = from; k0 < n; k0 = static_cast<int16_t>(k0 + ends_block)) {
        const int16_t k1 = n - k0 < ends_block ? n : static_cast<int16_t>(k0 + ends_block);
        // Gone edges are NaN: no flag.
        for (uint32_t m = row_mask(py, qy, y, k0, k1); m != 0; m &= m - 1) {
            const auto k = static_cast<int16_t>(k0 + std::countr_zero(m));
            sure = wind_edge_flat(px[k], py[k], qx[k], qy[k], x, y, &w) && sure;
        }
    }
    return !sure ? undecided : (w != 0 ? 1 : 0);
}
