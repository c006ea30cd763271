// poly_inside's edge terms, literally, in one pass over a polygon, and in
// three passes over a ring of vertex numbers (ring_terms, at the end).
//
// Why edge_terms gives edge_term's bits. With z = 0 (either sign) at the
// point and at every vertex, u = v - poly[k] has u.z = +-0, so edge k's
// cross product u_k x u_(k+1) is (+-0, +-0, t), t = u_k.x u_(k+1).y -
// u_k.y u_(k+1).x rounded (extended, then float), as cross_prod forms it:
//   * t = 0: magcross is 0, nothing is normalised, and the angle (never -0,
//     never negative) scales +-0 to the same +-0: the term is t itself.
//   * t != 0: vect_mag finds (0 + 0) + t*t, exact in extended and again in
//     double (48 significant bits, exponent from -298 to 256), whose square
//     root is |t| exactly: magcross = |t|. The term is then
//     angle * (recip(|t|) * t), each product rounded to float, as the two
//     vect_scale calls round them; recip(|t|) is the float quotient 1/|t|
//     (see term_of).
//   * the angle is vect_angle's own steps on u_k and u_(k+1); the lengths of
//     the u are vect_mag's, and a vector that appears in two edges (u_(k+1)
//     is the second vector of edge k and the first of edge k+1) is formed by
//     the same float subtraction both times, so its length is formed once,
//     and only if one of the two edges has t != 0 (see Seen below);
//     a vertex repeated (the same bits in x and in y) gives the same
//     vector and length again without the subtractions;
//   * the vectors' z (+-0) is left out of their lengths and dot products,
//     where it adds +-0 (see Seen below).
// Every expression below is the one in vector.cpp, with its extended steps
// from extended.h, or from extended_fast.h where that gives the same bits
// faster; nothing is reordered.
#include "geometry/terms.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "geometry/acos.h"
#include "geometry/extended.h"
#include "geometry/extended_fast.h"
#include "geometry/rounded.h"
#include "geometry/shared.h"
#include "geometry/winding.h"

// The first pass two lanes at a time where SSE2 is there: always on
// x86-64; on 32-bit x86 where the processor has it, asked at each call
// (its float subtractions are those rounded() gives on the x87, and its
// double products and differences are exact, as on the x87). The third
// pass takes two edges at a time the same way.
#if defined(__SSE2__) && defined(__x86_64__) && FLT_EVAL_METHOD == 0
#define TRIFILL_TERMS_SSE2 1
#define TRIFILL_TERMS_TARGET
#elif defined(__i386__) && defined(__GNUC__)
#define TRIFILL_TERMS_SSE2 1
#define TRIFILL_TERMS_TARGET __attribute__((target("sse2")))
#endif
#ifdef TRIFILL_TERMS_SSE2
#include <emmintrin.h>
#endif

float edge_term(const Vector* a, const Vector* b, const Vector* v)
{
    Vector v1;
    Vector v2;
    Vector cross;
    vect_sub(&v1, v, a);
    vect_sub(&v2, v, b);
    cross_prod(&cross, &v1, &v2);
    const float magcross = vect_mag(&cross);
    if (magcross > 0.0) {
        vect_scale(&cross, ext::recip(magcross));
    }
    vect_scale(&cross, vect_angle(&v1, &v2));
    return cross.z;
}

namespace {

// A vertex as seen from the point: its rounded vector and vect_mag of it.
// The vector's z is +-0 here and is left out: it adds +0 to the sum of
// squares (x*x + y*y, never -0, stays as it is) and +-0 to the dot
// product, where it can only change the sign of a zero cosine, whose angle
// is pi/2 either way. Nor is the zero vector singled out: its sum of
// squares is 0 and its square root 0, the length vect_mag gives it.
// The length is formed only once an edge with a non-zero cross product
// needs it (a zero term is t itself, whatever the lengths): seen from a
// point on a long straight side, most edges are such zeros, and a length
// is a pure function of its vector's bits, so forming it late gives the
// same float. Until then mag is -1, which no length is (a square root is
// +0 or more, or NaN).
struct Seen {
    float x, y, mag;
};

constexpr float unformed = -1.0F;

inline float length(const Seen& s)
{
    return fast_ext::length(s.x, s.y);
}

inline Seen seen(const Vector* p, const Vector* v)
{
    return Seen{rounded(v->x - p->x), rounded(v->y - p->y), unformed};
}

inline void form(Seen* s)
{
    if (s->mag < 0.0F) {
        s->mag = length(*s);
    }
}

// The same vertex again (x and y alike in every bit), as in a drawing with
// doubled vertices: the same subtractions give the same vector.
inline bool same_point(const Vector* p, const Vector* q)
{
    uint64_t a = 0;
    uint64_t b = 0;
    static_assert(offsetof(Vector, x) == 0 && offsetof(Vector, y) == sizeof(float));
    std::memcpy(&a, p, sizeof a);
    std::memcpy(&b, q, sizeof b);
    return a == b;
}

constexpr uint32_t one_bits = 0x3F800000;  // 1.0F

// float(acos(double(c))) for -1 <= c <= 1 (and NaN), from the memo where it
// is there; the ends as vect_angle clamps them: 0 at 1, angle_pi at -1. An
// empty entry (key 0, angle +0) is the entry of c = 1, whose key is 1.0's
// bits XOR themselves, 0: it answers +0, vect_angle's angle there, so a
// cosine of 1 needs no entry of its own.
inline float arc_cos(float c, AcosMemo* memo)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &c, sizeof bits);
    const uint32_t h = (bits * 2654435761U) >> (32 - memo_bits);
    if (memo->key[h] == (bits ^ one_bits)) {
        return memo->angle[h];
    }
    float a = 0.0F;
    if (c <= -1.0F) {
        a = angle_pi;
    } else if (c < 1.0F || c != c) {
        a = acos_rounded(c);
    }
    memo->key[h] = bits ^ one_bits;
    memo->angle[h] = a;
    return a;
}

// vect_angle on two seen vertices, their lengths already formed, for an
// edge whose cross product t is not 0 (NaN included). The cosine's quotient
// stays in extended: a double division is not always the same float (n =
// 0x1.f18b5p-1, a = 0x1.229f7p-1, b = 0x1.00a08p+0 lands exactly halfway
// in double, above it in extended), and the check that would certify it
// costs more than the division it saves.
//
// vect_angle's first test, that the product of the lengths is 0, never
// holds for such an edge: a length is 0 only for the zero vector (see Seen),
// and the zero vector (+-0, +-0) with a finite one makes t a difference of
// two zero products, +-0. With an infinite or NaN one, t is NaN but so is
// the product of the lengths (0 * inf, 0 * NaN), not 0. Worked number: (0,
// 0) and (3, 4) give t = 0 * 4 - 0 * 3 = +0, the edge's term; (0, 0) and
// (inf, 1) give t = 0 * 1 - 0 * inf = NaN, and lengths 0 and inf, whose
// product is NaN: vect_angle goes on to the cosine, as here.
//
// The clamps at -1 and 1 are folded into the memo (see arc_cos) as the
// cosine clamped to [-1, 1], without a branch: from a point on the line of
// an edge but off it, the cosine lands on 1 or just past it (1.0000001) in
// a pattern no branch predictor follows (a quarter of the angles of a fill
// on an integer comb). std::max and std::min keep a NaN cosine as it is
// (their comparisons are false for it), as vect_angle's are.
inline float angle(const Seen& a, const Seen& b, AcosMemo* memo)
{
    // In ring_terms a and b are pass 1's vectors, each index of them set
    // there, though the analyzer does not follow them through the first pass.
    // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage)
    const float cos_theta = fast_ext::div_prod(fast_ext::sum_prod(a.x, b.x, a.y, b.y), a.mag, b.mag);
    return arc_cos(std::min(std::max(cos_theta, -1.0F), 1.0F), memo);
}

// The term of an edge whose cross product t is not 0, from its formed ends:
// ext::recip(|t|) rounds 1/|t| to extended, then to float: a double
// rounding, but one from at least 2p + 1 bits (64 >= 2 * 24 + 1) after a
// division of p-bit floats, which always gives the correctly rounded float
// quotient (checked over every positive float: none differs), and so does
// one float division. Worked number: 1/3 is 0x1.555555...p-2; to extended
// 0x1.5555555555555556p-2, to float 0x1.555556p-2, the float nearest 1/3,
// as 1.0F / 3.0F gives it.
inline float nonzero_term(const Seen& a, const Seen& b, float t, AcosMemo* memo)
{
    const float unit = rounded(rounded(1.0F / std::fabs(t)) * t);
    return rounded(angle(a, b, memo) * unit);
}

inline float term_of(Seen* sa, Seen* sb, AcosMemo* memo)
{
    const float t = fast_ext::diff_prod(sa->x, sb->y, sa->y, sb->x);
    if (t == 0.0F) {
        return t;
    }
    form(sa);
    form(sb);
    return nonzero_term(*sa, *sb, t, memo);
}

}  // namespace

float plane_term(const Vector* a, const Vector* b, const Vector* v, AcosMemo* memo)
{
    Seen sa = seen(a, v);
    Seen sb = seen(b, v);
    return term_of(&sa, &sb, memo);
}

namespace {

// edge_terms' pass, handing the term of each edge k to put(k, term).
template <typename Put>
inline void terms_in_turn(const Vector* poly, int16_t n, const Vector* v, AcosMemo* memo, Put put)
{
    Seen first = seen(&poly[0], v);
    if (n == 1) {
        put(0, term_of(&first, &first, memo));
        return;
    }
    Seen a = same_point(&poly[1], &poly[0]) ? first : seen(&poly[1], v);
    put(0, term_of(&first, &a, memo));  // forms first's length if edge 0 needs it: so may the last edge
    for (int16_t k = 1; k + 1 < n; k++) {
        Seen b = same_point(&poly[k + 1], &poly[k]) ? a : seen(&poly[k + 1], v);
        put(k, term_of(&a, &b, memo));
        a = b;
    }
    put(n - 1, term_of(&a, &first, memo));
}

}  // namespace

void edge_terms(const Vector* poly, int16_t n, const Vector* v, const int16_t* number, float* term, AcosMemo* memo)
{
    if (number == nullptr) {
        terms_in_turn(poly, n, v, memo, [term](int k, float t) { term[k] = t; });
    } else {
        terms_in_turn(poly, n, v, memo, [term, number](int k, float t) { term[number[k]] = t; });
    }
}

namespace {

// A vector's x and y, side by side.
struct Pair {
    float x, y;
};

// Edges at angle 0 on a thin polygon. Squeezed onto a line, as a drawing
// whose x (or y) is all noise of 1e-14 or 1e18 is, a polygon is seen from
// a point nearly along that line: most edges subtend an angle whose cosine
// rounds to 1, and whose term is 0 * unit, a zero. Their cross product t
// is not 0, so the zero test passes them; thin takes them out here too,
// with no length and no angle, where both ends of the edge are such
// vectors:
//   * y dominates a vector (x, y) where |x| 2^33 < |y| < 2^63. Then x^2 <
//     2^-66 y^2, under half a unit in the last place of y^2 in extended
//     (y^2, of 48 bits, is exact there): x^2 + y^2 rounds to y^2, whose
//     square root is |y| exactly, and vect_mag's length is |y|.
//   * For an edge whose ends a and b both have y dominant, P = ya yb is
//     exact in double (48 bits) and in extended, and |xa xb| < 2^-66 |P|
//     rounds away in the dot product as above: the dot product is r =
//     float(P), the product of the lengths |P|, the cosine float(r / |P|)
//     with the quotient rounded to extended first.
//   * Where P > 0 and P - r < 2^-25 P (both sides exact in double: P - r
//     is P's rounding error, 2^-25 P a power of two times P), r / P lies
//     above 1 - 2^-25, the midpoint between 1 - 2^-24 and 1, so both
//     roundings give at least 1 (the tie goes to 1, the even one): the
//     clamp makes the angle 0, and the term 0 * unit is +-0.
//   * unit, 1/|t| rounded times t, is finite where |t| is at least about
//     2^-120 (|d| >= 2^-120 in double, d within a unit in the last place of
//     t's exact value); below that 1/|t| overflows, unit is infinite and
//     the term 0 * inf is NaN, which such an edge keeps.
// The same with x and y swapped. Worked number: seen from (0, 0), the ends
// (1e-14, 3) and (2e-14, 7) have y dominant (1e-14 * 2^33 = 8.6e-5 < 3),
// and lengths 3 and 7; P = 21 = r, so the cosine is 1 and the term 0, as
// the literal steps find after two square roots and a division. Ends with
// y = 3 and y = 0.1 give P = 0.30000000447 (0.1F is 0x1.99999ap-4), r =
// 0.30000001192 (the float nearest), r above P: a cosine rounded to 1 as
// well.
// Lengths. A dominated vector's length is its dominant coordinate's
// magnitude (the first point above): pass 1 keeps each vector's
// dominance, and pass 2 takes that magnitude, with no square root.
// Right angles. An edge with x dominant at one end and y at the other (seen
// from a point on a squeezed comb's spine, the edge from the spine up a
// tooth) has a cosine of nearly 0, whose angle is known without the memo:
//   * say a has x dominant and b has y (the other way round alike): the
//     lengths are |xa| and |yb|, neither 0, and the dot product's exact
//     value D is under 2^-32 |xa yb| in magnitude (|xa xb| and |ya yb| are
//     each under 2^-33 |xa yb|). Its float is 0 unless |D| > 2^-150, and
//     then lies within 2^-24 |D| or 2^-150 (a subnormal's half unit) of
//     D, both under 2^-32 |xa yb| since |xa yb| > 2^32 |D| > 2^-118: the
//     cosine c, that float over |xa yb|, has |c| < 2^-30;
//   * acos(c) then lies within 2^-30 (plus double's rounding) of pi / 2,
//     which is 1.6e-8 above the midpoint below half_pi and 1.0e-7 below
//     the one above it: every |c| < 2^-30 has the angle half_pi, as c = 0
//     has. The term is half_pi * unit, by the steps of any other edge.
//     Worked number: seen from (0, 0), the ends (3, 1e-14) and (1e-14, 5)
//     give D = 8e-14 and the cosine 5.3e-15; the ends (1e-14, 0) and
//     (2e-14, 7) give D = 2e-28 and the cosine 2.9e-15: half_pi both.
// The test costs a few operations per vertex, so the engine asks for it
// only on a polygon whose bounding box is that thin (ear_engine_start.cpp).
constexpr double dominant = 0x1p33;
constexpr double dominant_reach = 0x1p63;
constexpr double unit_floor = 0x1p-120;
constexpr double cos_gap = 0x1p-25;
// float(acos(0.0)): pi / 2 is 1.5707963268, the floats beside it 1.5707962513
// and this one, 1.5707963705.
constexpr float half_pi = 0x1.921fb6p+0F;

// A vector's dominance (bit 0: y dominates, bit 1: x does). This and
// listed serve pass_one alone, which builds only where there is no SSE2
// (maybe_unused: clang warns of them elsewhere).
[[maybe_unused]] inline int dominance(double x, double y)
{
    const double sx = std::fabs(x);
    const double sy = std::fabs(y);
    return static_cast<int>(sx * dominant < sy && sy < dominant_reach) |
           (static_cast<int>(sy * dominant < sx && sx < dominant_reach) << 1);
}

// 1 where the product q (exact) of two floats of one sign rounds to a
// float r with q - r under 2^-25 q.
inline int at_one(double q)
{
    const double r = rounded(static_cast<float>(q));
    return static_cast<int>(q > 0.0 && q - r < q * cos_gap);
}

// Whether pass 1 lists the edge of vectors a and b (dominances dom_a and
// dom_b): d = xa yb - ya xb is not 0, and the edge is not at angle 0.
[[maybe_unused]] inline int listed(double xa, double ya, double xb, double yb, int dom_a, int dom_b)
{
    const double d = xa * yb - ya * xb;
    const int pass = static_cast<int>((std::bit_cast<uint64_t>(d) << 1) != 0);
    const int both = dom_a & dom_b;  // never 3: no vector has both dominant
    const int flat = static_cast<int>(both != 0) & at_one((both & 1) != 0 ? ya * yb : xa * xb);
    return pass & ~(flat & static_cast<int>(std::fabs(d) >= unit_floor));
}

// The sure pass's answer (sure_lanes) where most of its first groups were
// not sure: the sum is taken by the plain steps.
constexpr int gave_up = -2;

// Pass 1 of ring_terms: the vectors by index (index n again as index 0:
// ring[n] is ring[0]) and the numbers of the edges that may have a
// non-zero term, in[0 .. m-1]; returns m. With Thin, the edges at angle 0
// (see above) are left out as well, and dom[0 .. n] holds each vector's
// dominance (bit 0: y dominates, bit 1: x does).
template <bool Thin>
int pass_one(const Vector* vertex, const int16_t* ring, int n, const Vector* v, Pair* u, int16_t* in, uint8_t* dom)
{
    int m = 0;
    const float vx = v->x;
    const float vy = v->y;
    u[0] = Pair{rounded(vx - vertex[ring[0]].x), rounded(vy - vertex[ring[0]].y)};
    double xa = u[0].x;
    double ya = u[0].y;
    int dom_a = Thin ? dominance(xa, ya) : 0;
    if constexpr (Thin) {
        dom[0] = static_cast<uint8_t>(dom_a);
    }
    for (int i = 0; i < n; i++) {
        const int k = ring[i + 1];
        u[i + 1] = Pair{rounded(vx - vertex[k].x), rounded(vy - vertex[k].y)};
        const double xb = u[i + 1].x;
        const double yb = u[i + 1].y;
        // A double is 0 (either sign) exactly when its bits shifted past
        // the sign are 0; NaN is not.
        int pass = 0;
        if constexpr (Thin) {
            const int dom_b = dominance(xb, yb);
            dom[i + 1] = static_cast<uint8_t>(dom_b);
            pass = listed(xa, ya, xb, yb, dom_a, dom_b);
            dom_a = dom_b;
        } else {
            const double d = xa * yb - ya * xb;
            pass = static_cast<int>((std::bit_cast<uint64_t>(d) << 1) != 0);
        }
        in[m] = static_cast<int16_t>(i);
        m += pass;
        xa = xb;
        ya = yb;
    }
    return m;
}

// Whether the shape's line runs along y (its box as high as wide or more).
inline bool along_y(const ThinShape* s)
{
    return static_cast<double>(s->hiy) - s->loy >= static_cast<double>(s->hix) - s->lox;
}

// The term r of the edge from vertex number k into the list (edge, term),
// where it is not +-0 (a float is +-0 exactly when its bits shifted past
// the sign are 0): each slot is written, and the count moves on by a
// comparison, not a branch.
inline void put_term(int16_t* edge, float* term, int* len, int16_t k, float r)
{
    edge[*len] = k;
    term[*len] = r;
    *len += static_cast<int>((std::bit_cast<uint32_t>(r) << 1) != 0);
}

// put_term, and with All every term, zeros too.
template <bool All>
inline void put_any(int16_t* edge, float* term, int* len, int16_t k, float r)
{
    if constexpr (All) {
        edge[*len] = k;
        term[*len] = r;
        ++*len;
    } else {
        put_term(edge, term, len, k, r);
    }
}

// The term of edge i (vectors u[i], u[i + 1]) by the scalar steps.
inline float one_term(const Pair* u, const float* mag, int i, AcosMemo* memo)
{
    const Seen a{u[i].x, u[i].y, mag[i]};
    const Seen b{u[i + 1].x, u[i + 1].y, mag[i + 1]};
    const float t = fast_ext::diff_prod(a.x, b.y, a.y, b.x);
    return t == 0.0F ? t : nonzero_term(a, b, t, memo);
}

#ifdef TRIFILL_TERMS_SSE2
// NOLINTBEGIN(portability-simd-intrinsics): guarded, with pass_one for
// every other machine.

TRIFILL_TERMS_TARGET inline __m128 pair_at(const void* p)
{
    return _mm_castsi128_ps(_mm_loadl_epi64(static_cast<const __m128i*>(p)));
}

// A vector's dominance as two bits: bit 0 where y dominates, bit 1 where x
// does.
TRIFILL_TERMS_TARGET inline int dominance2(__m128d w)
{
    const __m128d size = _mm_andnot_pd(_mm_set1_pd(-0.0), w);  // (|x|, |y|)
    const __m128d other = _mm_shuffle_pd(size, size, 1);       // (|y|, |x|)
    const __m128d over = _mm_cmplt_pd(_mm_mul_pd(size, _mm_set1_pd(dominant)), other);
    return _mm_movemask_pd(_mm_and_pd(over, _mm_cmplt_pd(other, _mm_set1_pd(dominant_reach))));
}

// pass_two_lanes' test of one edge from a = (xa, ya) to b = (xb, yb), each
// widened to double, with Thin their dominances dom_a and dom_b: 1 where
// the edge is listed.
template <bool Thin>
TRIFILL_TERMS_TARGET inline int lane_listed(__m128d a, __m128d b, int dom_a, int dom_b)
{
    const __m128d p = _mm_mul_pd(a, _mm_shuffle_pd(b, b, 1));  // (xa * yb, ya * xb)
    const __m128d d = _mm_sub_sd(p, _mm_unpackhi_pd(p, p));
    int pass = _mm_movemask_pd(_mm_cmpneq_sd(d, _mm_setzero_pd())) & 1;
    if constexpr (Thin) {
        const __m128d q = _mm_mul_pd(a, b);  // (xa * xb, ya * yb)
        const __m128d r = _mm_cvtps_pd(_mm_cvtpd_ps(q));
        const __m128d one = _mm_and_pd(_mm_cmpgt_pd(q, _mm_setzero_pd()),
                                       _mm_cmplt_pd(_mm_sub_pd(q, r), _mm_mul_pd(q, _mm_set1_pd(cos_gap))));
        const int at_one = _mm_movemask_pd(one);  // bit 0: xa * xb, bit 1: ya * yb
        const int both = dom_a & dom_b;
        const int flat = ((both & (at_one >> 1)) | ((both >> 1) & at_one)) & 1;
        const __m128d size = _mm_andnot_pd(_mm_set1_pd(-0.0), d);
        const int finite = _mm_movemask_pd(_mm_cmpge_sd(size, _mm_set1_pd(unit_floor))) & 1;
        pass &= ~(flat & finite);
    } else {
        (void)dom_a, (void)dom_b;
    }
    return pass;
}

// Pass 3's steps for two edges at a time, each lane the scalar steps'
// own operations in the same order: t = xa yb - ya xb and the dot product
// xa xb + ya yb + 0 in double (their products exact, as above), the
// cosine's double quotient, each rounded to float where the double forms'
// check (extended_fast.h) says double gives ext's float (SSE2 rounds each
// double operation to double, on 32-bit x86 too); then the clamp,
// the angle from the memo, 1/|t| and the two float products of
// nonzero_term. A pair where either lane fails a check, or has t = 0, is
// taken by the scalar steps instead. The check, per lane, on the magnitude
// bits b of each double: b = 0, or b's upper word from 2^-126's to just
// below the largest float's (a bound one unit of that word short, so the
// rare doubles just under FLT_MAX go to the scalar steps) and the 29 bits
// past float's last place not a midpoint (1 followed by 28 zeros).
// Worked number: d = 2^24 + 1 (24929 * 673, see extended_fast.h) has low
// bits 1 << 28, a midpoint: its pair goes to the scalar steps, which hand
// it to ext.
TRIFILL_TERMS_TARGET inline __m128i settled2(__m128d x)
{
    namespace d = double_ext::detail;
    constexpr auto low_word = static_cast<int>((d::least_normal >> 32) - 1);  // 0x380FFFFF: under 2^-126's
    constexpr auto high_word = static_cast<int>(d::greatest >> 32);           // 0x47EFFFFF: FLT_MAX's
    const __m128i b = _mm_castpd_si128(_mm_andnot_pd(_mm_set1_pd(-0.0), x));
    const __m128i zero = _mm_cmpeq_epi32(b, _mm_setzero_si128());
    const __m128i zero64 = _mm_and_si128(zero, _mm_shuffle_epi32(zero, _MM_SHUFFLE(2, 3, 0, 1)));
    const __m128i up = _mm_and_si128(_mm_cmpgt_epi32(b, _mm_set1_epi32(low_word)),
                                     _mm_cmpgt_epi32(_mm_set1_epi32(high_word), b));
    const __m128i mid = _mm_cmpeq_epi32(_mm_and_si128(b, _mm_set1_epi32(static_cast<int>(d::below_float))),
                                        _mm_set1_epi32(static_cast<int>(d::midpoint)));
    const __m128i normal = _mm_andnot_si128(_mm_shuffle_epi32(mid, _MM_SHUFFLE(2, 2, 0, 0)),
                                            _mm_shuffle_epi32(up, _MM_SHUFFLE(3, 3, 1, 1)));
    return _mm_or_si128(zero64, normal);
}

// settled2's lanes, the midpoint rule waived where exact (all ones) holds:
// 0, or the magnitude of a normal float. A double that is the exact value
// itself stands for ext's at a midpoint too: ext holds that same value
// (its 64 bits hold every double), and the two round it to float alike,
// ties to even. Only a double that was rounded may sit on a midpoint that
// the exact value is not on.
TRIFILL_TERMS_TARGET inline __m128i settled_or_exact2(__m128d x, __m128d exact)
{
    namespace d = double_ext::detail;
    constexpr auto low_word = static_cast<int>((d::least_normal >> 32) - 1);
    constexpr auto high_word = static_cast<int>(d::greatest >> 32);
    const __m128i b = _mm_castpd_si128(_mm_andnot_pd(_mm_set1_pd(-0.0), x));
    const __m128i up = _mm_and_si128(_mm_cmpgt_epi32(b, _mm_set1_epi32(low_word)),
                                     _mm_cmpgt_epi32(_mm_set1_epi32(high_word), b));
    const __m128i in_range = _mm_shuffle_epi32(up, _MM_SHUFFLE(3, 3, 1, 1));
    return _mm_or_si128(settled2(x), _mm_and_si128(in_range, _mm_castpd_si128(exact)));
}

// Where s = a + b (rounded to double) is exact, as all ones: the two-sum
// steps give the rounding error a + b - s exactly, for finite doubles with
// no overflow (a NaN or infinite error is not 0). Worked number: a = 2^24
// and b = 1 give s = 2^24 + 1 with error 0: exact, a float midpoint that
// ext holds as well. a = 2^53 and b = 1 give s = 2^53 and error 1.
TRIFILL_TERMS_TARGET inline __m128d exact_sum2(__m128d a, __m128d b, __m128d s)
{
    const __m128d bp = _mm_sub_pd(s, a);
    const __m128d ap = _mm_sub_pd(s, bp);
    const __m128d err = _mm_add_pd(_mm_sub_pd(a, ap), _mm_sub_pd(b, bp));
    return _mm_cmpeq_pd(err, _mm_setzero_pd());
}

// Two edges' ends, one edge a lane (i0 in lane 0), widened to double.
struct Ends {
    __m128d xa, ya, xb, yb;
};

TRIFILL_TERMS_TARGET inline Ends ends_of(const Pair* u, int i0, int i1)
{
    const __m128 e0 = _mm_loadu_ps(&u[i0].x);   // xa0 ya0 xb0 yb0
    const __m128 e1 = _mm_loadu_ps(&u[i1].x);   // xa1 ya1 xb1 yb1
    const __m128 lo = _mm_unpacklo_ps(e0, e1);  // xa0 xa1 ya0 ya1
    const __m128 hi = _mm_unpackhi_ps(e0, e1);  // xb0 xb1 yb0 yb1
    return Ends{_mm_cvtps_pd(lo), _mm_cvtps_pd(_mm_movehl_ps(lo, lo)), _mm_cvtps_pd(hi),
                _mm_cvtps_pd(_mm_movehl_ps(hi, hi))};
}

// Their cross products t = xa yb - ya xb in double.
TRIFILL_TERMS_TARGET inline __m128d cross_of(const Ends& w)
{
    return _mm_sub_pd(_mm_mul_pd(w.xa, w.yb), _mm_mul_pd(w.ya, w.xb));
}

// pass_one's steps two lanes at a time for edges i0 .. i1-1, listed in in
// from m on (the new count returned): with Form, each vector u[i] formed
// from the ring's vertex (its x and y in one load, their float differences
// from vv, v's x and y, in one subtraction, each lane rounded as a float
// subtraction is), else read from u; each widened to double, the two
// products xa * yb and ya * xb in one multiplication (exact, as above),
// and their difference, which is 0 (either sign) where the comparison with
// 0 is equal, and NaN not. With Thin, the products xa * xb and ya * yb,
// each tested for a cosine of 1, two more, and every dominance from i0 to
// i1 set.
// lanes_over's vector i, widened to double: with Form formed from the
// ring's vertex and kept in u, else read from u.
template <bool Form>
TRIFILL_TERMS_TARGET inline __m128d vector_at(const Vector* vertex, const int16_t* ring, __m128 vv, Pair* u, int i)
{
    if constexpr (Form) {
        const __m128 w = _mm_sub_ps(vv, pair_at(&vertex[ring[i]]));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&u[i]), _mm_castps_si128(w));
        return _mm_cvtps_pd(w);
    } else {
        (void)vertex, (void)ring, (void)vv;
        return _mm_cvtps_pd(pair_at(&u[i]));
    }
}

template <bool Thin, bool Form>
TRIFILL_TERMS_TARGET inline int lanes_over(const Vector* vertex, const int16_t* ring, __m128 vv, Pair* u, int i0,
                                           int i1, int16_t* in, uint8_t* dom, int m)
{
    __m128d a = vector_at<Form>(vertex, ring, vv, u, i0);
    int dom_a = Thin ? dominance2(a) : 0;
    if constexpr (Thin) {
        dom[i0] = static_cast<uint8_t>(dom_a);
    }
    for (int i = i0; i < i1; i++) {
        const __m128d b = vector_at<Form>(vertex, ring, vv, u, i + 1);
        const int dom_b = Thin ? dominance2(b) : 0;
        if constexpr (Thin) {
            dom[i + 1] = static_cast<uint8_t>(dom_b);
        }
        in[m] = static_cast<int16_t>(i);
        m += lane_listed<Thin>(a, b, dom_a, dom_b);
        a = b;
        dom_a = dom_b;
    }
    return m;
}

// lanes_over with the thin test, out of line: the sure pass hands it the
// groups it cannot settle.
[[gnu::noinline]] TRIFILL_TERMS_TARGET int lanes_from(Pair* u, int i0, int i1, int16_t* in, uint8_t* dom, int m)
{
    return lanes_over<true, false>(nullptr, nullptr, _mm_setzero_ps(), u, i0, i1, in, dom, m);
}

// The vectors u[0 .. n] from the vertices of the ring to v, by one float
// subtraction per lane; u[n] is u[0], the head again.
TRIFILL_TERMS_TARGET inline void vectors_of(const Vector* vertex, const int16_t* ring, int n, const Vector* v, Pair* u)
{
    const __m128 vv = pair_at(v);
    for (int w = 0; w < n; w++) {
        const __m128 d = _mm_sub_ps(vv, pair_at(&vertex[ring[w]]));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&u[w]), _mm_castps_si128(d));
    }
    u[n] = u[0];
}

// pass_one two lanes at a time: lanes_over forming the vectors as it goes.
template <bool Thin>
TRIFILL_TERMS_TARGET int pass_two_lanes(const Vector* vertex, const int16_t* ring, int n, const Vector* v, Pair* u,
                                        int16_t* in, uint8_t* dom)
{
    return lanes_over<Thin, true>(vertex, ring, pair_at(v), u, 0, n, in, dom, 0);
}


// The sure pass's tests, four vectors or two edges at a time (see
// sure_lanes). The sure ones of four along coordinates, as four bits.
TRIFILL_TERMS_TARGET inline int sure_of(__m128 c, __m128 reach)
{
    const __m128 size = _mm_andnot_ps(_mm_set1_ps(-0.0F), c);
    return _mm_movemask_ps(_mm_and_ps(_mm_cmpgt_ps(size, reach), _mm_cmplt_ps(size, _mm_set1_ps(0x1p63F))));
}

// The vectors on v's line: along c +-0, across other not 0.
TRIFILL_TERMS_TARGET inline int on_of(__m128 c, __m128 other)
{
    return _mm_movemask_ps(_mm_andnot_ps(_mm_cmpeq_ps(other, _mm_setzero_ps()), _mm_cmpeq_ps(c, _mm_setzero_ps())));
}

// at_one of the products of the two lower lanes of a and b, as two bits.
TRIFILL_TERMS_TARGET inline int one_of(__m128 a, __m128 b)
{
    const __m128d q = _mm_mul_pd(_mm_cvtps_pd(a), _mm_cvtps_pd(b));
    const __m128d r = _mm_cvtps_pd(_mm_cvtpd_ps(q));
    return _mm_movemask_pd(_mm_and_pd(_mm_cmpgt_pd(q, _mm_setzero_pd()),
                                      _mm_cmplt_pd(_mm_sub_pd(q, r), _mm_mul_pd(q, _mm_set1_pd(cos_gap)))));
}

// Whether d = xa yb - ya xb is not 0, for the two lower lanes, as two bits.
TRIFILL_TERMS_TARGET inline int nonzero_of(__m128 xa, __m128 ya, __m128 xb, __m128 yb)
{
    const __m128d d =
        _mm_sub_pd(_mm_mul_pd(_mm_cvtps_pd(xa), _mm_cvtps_pd(yb)), _mm_mul_pd(_mm_cvtps_pd(ya), _mm_cvtps_pd(xb)));
    return _mm_movemask_pd(_mm_cmpneq_pd(d, _mm_setzero_pd()));
}

// The sure pass. On most of a thin polygon both ends of an edge are, for
// certain, vectors dominated by their coordinate along the line, and the
// edge's place in pass 1's list follows from that coordinate alone:
//   * every vertex lies in the shape's box, so (the line along y) every
//     vector's |x| = |float(v.x - p.x)| is at most across, the larger of
//     |float(v.x - lox)| and |float(v.x - hix)|: a float subtraction is
//     monotone in p.x. A vector with across 2^33 < |y| < 2^63 (reach =
//     across 2^33, exact in float where it is below 2^63) has y dominant:
//     it is sure, and its dominance is 1.
//   * the last condition of the test above, |d| >= 2^-120 for a cross
//     product d that is not 0, holds for every edge where low_x' + low_y'
//     >= -120, low_x' the lower of the shape's low_x and v.x's lowest place
//     (low_y' alike): each x of a vector is then a multiple of 2^low_x' (a
//     float difference of two such multiples is one, rounded or not), each
//     y of 2^low_y', so d, exact in double, is a multiple of 2^(low_x' +
//     low_y'). thin_reach gives no reach where that fails.
//   * so an edge with both ends sure is at angle 0 where at_one(ya yb)
//     holds, and out of the list, as pass 1 finds it; else it is listed
//     where d is not 0.
//   * a vector with y = +-0 and x not 0 (a vertex on v's line) has x
//     dominant, |x| being under 2^30 (dominance 2). An edge from one to a
//     sure vector has an end of each dominance, so it is not at angle 0:
//     it is listed where d is not 0 (d = xa yb or -ya xb, a product of two
//     floats that are not 0, never is); between two such vectors d = 0.
//   * every other edge takes pass 1's own steps.
// The same with x and y swapped, the line along x. The edges go four at
// a time, their ends' along coordinates tested against reach in two
// registers, and their products formed and tested in double as
// pass_two_lanes does; d only where some edge of the four is not out (on
// a collinear outline's integers none is; on a comb squeezed by 1.2e18,
// whose products of large floats round to 1 at random, the branch is
// mispredicted in a quarter of the groups, at about the cost of the 1.6 M
// instructions it saves). The vectors are formed first, in a pass of
// their own. Every vertex's dominance is set, as pass 1 sets it. Worked
// number: the collinear rectangle squeezed to x in
// [-4.9e-14, 4.9e-14] and 250 high, seen from (2.1e-14, 0): across =
// 7.0e-14, reach = 6.0e-4, and every vertex with |y| >= 1 is sure; integer
// y make every product ya yb a float below 2^24, at_one for each, and of
// its 1000 edges only the few that end at v take pass 1's steps. A
// squeezed comb seen from a point on its spine has its teeth's tips sure
// and their feet on v's line. Not inlined: in the sums' function it left
// too little of the compiler's inlining budget for pass 3's steps.
template <bool Y>
[[gnu::noinline]] TRIFILL_TERMS_TARGET int sure_lanes(const Vector* vertex, const int16_t* ring, int n,
                                                      const Vector* v, Pair* u, int16_t* in, uint8_t* dom, float reach)
{
    vectors_of(vertex, ring, n, v, u);
    // Four vectors' dominances, each sure or on v's line, by the bits of
    // the sure ones (vector i first in memory).
    static constexpr std::array<std::array<uint8_t, 4>, 16> doms = [] {
        std::array<std::array<uint8_t, 4>, 16> t{};
        for (size_t bits = 0; bits < 16; bits++) {
            for (size_t j = 0; j < 4; j++) {
                t[bits][j] = ((bits >> j) & 1) != 0 ? (Y ? 1 : 2) : (Y ? 2 : 1);
            }
        }
        return t;
    }();
    const __m128 low = _mm_set1_ps(reach);
    // Where the first groups are mostly not sure (a polygon thin only by
    // one far vertex), the sum is not thin as seen from v: gave_up, and
    // the caller takes the whole sum by the plain steps, whose pass 1 costs
    // a fifth of the thin one's there.
    constexpr int slow_groups = 16;
    constexpr int slow_most = 12;
    int slow = 0;
    int m = 0;
    int i = 0;
    for (; i + 3 < n; i += 4) {
        // Vectors i .. i + 3 (the edges' first ends) and i + 1 .. i + 4.
        const __m128 p0 = _mm_loadu_ps(&u[i].x);
        const __m128 p1 = _mm_loadu_ps(&u[i + 2].x);
        const __m128 p2 = _mm_loadu_ps(&u[i + 1].x);
        const __m128 p3 = _mm_loadu_ps(&u[i + 3].x);
        const __m128 ya = _mm_shuffle_ps(p0, p1, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 yb = _mm_shuffle_ps(p2, p3, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 xa = _mm_shuffle_ps(p0, p1, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 xb = _mm_shuffle_ps(p2, p3, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 a = Y ? ya : xa;
        const __m128 b = Y ? yb : xb;
        const int sure_a = sure_of(a, low);
        const int sure_b = sure_of(b, low);
        if ((sure_a & sure_b) != 15) {
            const int known_a = sure_a | on_of(a, Y ? xa : ya);
            const int known_b = sure_b | on_of(b, Y ? xb : yb);
            if ((known_a & known_b) != 15) {
                m = lanes_from(u, i, i + 4, in, dom, m);
                if (++slow == slow_most && i < slow_groups * 4) {
                    return gave_up;
                }
                continue;
            }
        }
        std::memcpy(&dom[i], doms[static_cast<size_t>(sure_a)].data(), 4);
        // Out: at_one, which needs both ends sure (an end on v's line has a
        // product of 0, never at one).
        const int out = one_of(a, b) | (one_of(_mm_movehl_ps(a, a), _mm_movehl_ps(b, b)) << 2);
        if (out == 15) {
            continue;
        }
        const int nonzero = nonzero_of(xa, ya, xb, yb) |
                            (nonzero_of(_mm_movehl_ps(xa, xa), _mm_movehl_ps(ya, ya), _mm_movehl_ps(xb, xb),
                                        _mm_movehl_ps(yb, yb))
                             << 2);
        const int pass = nonzero & ~out;
        for (int j = 0; j < 4; j++) {
            in[m] = static_cast<int16_t>(i + j);
            m += (pass >> j) & 1;
        }
    }
    return lanes_from(u, i, n, in, dom, m);
}

// The two lanes' terms from their angles and t: angle * (1/|t| * t), each
// step rounded to float, as nonzero_term takes them.
TRIFILL_TERMS_TARGET inline void two_products(__m128 angle, __m128 t, float* r0, float* r1)
{
    const __m128 size = _mm_andnot_ps(_mm_set1_ps(-0.0F), t);
    const __m128 unit = _mm_mul_ps(_mm_div_ps(_mm_set1_ps(1.0F), size), t);
    const __m128 r = _mm_mul_ps(angle, unit);
    *r0 = _mm_cvtss_f32(r);
    *r1 = _mm_cvtss_f32(_mm_shuffle_ps(r, r, _MM_SHUFFLE(1, 1, 1, 1)));
}

// two_terms' checks again where they failed, the midpoint rule waived for
// t's and the dot product's sums where each is exact (a tenth of the pairs
// on an outline near (5e5, 5e6) have a midpoint there): the products are
// exact, so each sum is one rounding. A lane whose bit is set in right
// needs t alone. Out of line, as the failures are few: inlined, it left
// too little of the compiler's inlining budget for the loop of pass 3.
[[gnu::noinline]] TRIFILL_TERMS_TARGET __m128i rescued(const Ends& w, __m128d d, __m128d dot, __m128d q, int right)
{
    const __m128d exact_d =
        exact_sum2(_mm_mul_pd(w.xa, w.yb), _mm_sub_pd(_mm_setzero_pd(), _mm_mul_pd(w.ya, w.xb)), d);
    const __m128i d_ok = settled_or_exact2(d, exact_d);
    const __m128d exact_dot = exact_sum2(_mm_mul_pd(w.xa, w.xb), _mm_mul_pd(w.ya, w.yb), dot);
    const __m128i ok = _mm_and_si128(_mm_and_si128(d_ok, settled_or_exact2(dot, exact_dot)), settled2(q));
    const __m128i lanes = _mm_set_epi32(-((right >> 1) & 1), -((right >> 1) & 1), -(right & 1), -(right & 1));
    return _mm_or_si128(_mm_and_si128(lanes, d_ok), _mm_andnot_si128(lanes, ok));
}

// Both lanes' terms, or false where the scalar steps must take the pair.
// Where t and the dot product are floats already in double (the float
// back in double is the same number), ext gives those very floats: the
// exact value lies within half a unit of double of a float, and no float
// midpoint is that close to a float. Then only the cosine is checked. On
// integer outlines that is nearly every pair. Worked number: (3, 4) and
// (5, 12) give t = 16 and the dot product 63, both floats; the cosine
// 63 / (5 * 13) is not.
// With Right, on a thin polygon, a lane whose bit is set in right (bit 0:
// lane 0) is a right angle (see above): its angle is half_pi, and only its
// t is checked. Always inlined: with rescued's call in it, the compiler
// left it out of line, and the sums took 7% to 13% more instructions.
template <bool Right>
[[gnu::always_inline]] TRIFILL_TERMS_TARGET inline bool two_terms(const Pair* u, const float* mag, int i0, int i1,
                                                                  int right, AcosMemo* memo, float* r0, float* r1)
{
    const Ends w = ends_of(u, i0, i1);
    const __m128d d = cross_of(w);
    const __m128d dot = _mm_add_pd(_mm_add_pd(_mm_mul_pd(w.xa, w.xb), _mm_mul_pd(w.ya, w.yb)), _mm_setzero_pd());
    const __m128 g = _mm_unpacklo_ps(pair_at(&mag[i0]), pair_at(&mag[i1]));  // mag a0 a1, b0 b1
    const __m128d both = _mm_mul_pd(_mm_cvtps_pd(g), _mm_cvtps_pd(_mm_movehl_ps(g, g)));
    const __m128 t = _mm_cvtpd_ps(d);
    const __m128d dot_f = _mm_cvtps_pd(_mm_cvtpd_ps(dot));
    const __m128d q = _mm_div_pd(dot_f, both);
    const __m128d exact_t = _mm_cmpeq_pd(_mm_cvtps_pd(t), d);
    const __m128d exact = _mm_and_pd(exact_t, _mm_cmpeq_pd(dot_f, dot));
    __m128i ok = _mm_movemask_pd(exact) == 3 ? settled2(q)
                                             : _mm_and_si128(_mm_and_si128(settled2(d), settled2(dot)), settled2(q));
    if constexpr (Right) {
        // A right angle's lane needs t alone.
        const __m128i lanes = _mm_set_epi32(-((right >> 1) & 1), -((right >> 1) & 1), -(right & 1), -(right & 1));
        const __m128i t_ok = _mm_or_si128(_mm_castpd_si128(exact_t), settled2(d));
        ok = _mm_or_si128(_mm_and_si128(lanes, t_ok), _mm_andnot_si128(lanes, ok));
    }
    const int nonzero = _mm_movemask_ps(_mm_cmpneq_ps(t, _mm_setzero_ps())) & 3;
    if ((_mm_movemask_pd(_mm_castsi128_pd(ok)) & nonzero) != 3) {
        ok = rescued(w, d, dot, q, Right ? right : 0);
        if ((_mm_movemask_pd(_mm_castsi128_pd(ok)) & nonzero) != 3) {
            return false;
        }
    }
    const __m128 c = _mm_min_ps(_mm_set1_ps(1.0F), _mm_max_ps(_mm_set1_ps(-1.0F), _mm_cvtpd_ps(q)));
    const float c1 = _mm_cvtss_f32(_mm_shuffle_ps(c, c, _MM_SHUFFLE(1, 1, 1, 1)));
    const float a0 = Right && (right & 1) != 0 ? half_pi : arc_cos(_mm_cvtss_f32(c), memo);
    const float a1 = Right && (right & 2) != 0 ? half_pi : arc_cos(c1, memo);
    two_products(_mm_unpacklo_ps(_mm_set_ss(a0), _mm_set_ss(a1)), t, r0, r1);
    return true;
}

// two_terms for a pair of right angles, on a thin polygon: their angles are
// half_pi, so only t is formed and checked.
TRIFILL_TERMS_TARGET inline bool two_right_angles(const Pair* u, int i0, int i1, float* r0, float* r1)
{
    const __m128d d = cross_of(ends_of(u, i0, i1));
    const __m128 t = _mm_cvtpd_ps(d);
    const int nonzero = _mm_movemask_ps(_mm_cmpneq_ps(t, _mm_setzero_ps())) & 3;
    if ((_mm_movemask_pd(_mm_castsi128_pd(settled2(d))) & nonzero) != 3) {
        return false;
    }
    two_products(_mm_set1_ps(half_pi), t, r0, r1);
    return true;
}

// A pair two_terms leaves, one edge at a time, out of the way of the loop.
#ifdef __GNUC__
__attribute__((cold, noinline))
#endif
void two_by_one(const Pair* u, const float* mag, int i0, int i1, AcosMemo* memo, float* r0, float* r1)
{
    *r0 = one_term(u, mag, i0, memo);
    *r1 = one_term(u, mag, i1, memo);
}

// Pass 3 over in[0 .. m-1] two edges at a time, to the last pair, each
// term put in (edge, term) as put_any<All> puts it; returns how many edges
// it took (m, or m - 1 where m is odd). dom, on a thin polygon, is pass
// 1's dominance of each vector, else null.
template <bool All>
TRIFILL_TERMS_TARGET inline int pass_three_pairs(const Pair* u, const float* mag, const int16_t* id, const int16_t* in,
                                                 int m, AcosMemo* memo, int16_t* edge, float* term, int* len,
                                                 const uint8_t* dom)
{
    // One end with y dominant and the other with x: the bits 1 and 2.
    const auto right_at = [dom](int i) { return static_cast<int>((dom[i] | dom[i + 1]) == 3); };
    int j = 0;
    int l = *len;
    for (; j + 1 < m; j += 2) {
        // in[0 .. m-1] are set, as in pass 2.
        const int i0 = in[j];      // NOLINT(clang-analyzer-core.uninitialized.Assign)
        const int i1 = in[j + 1];  // NOLINT(clang-analyzer-core.uninitialized.Assign)
        float r0 = 0.0F;
        float r1 = 0.0F;
        const int right = dom != nullptr ? right_at(i0) | (right_at(i1) << 1) : 0;
        const bool taken = right == 0   ? two_terms<false>(u, mag, i0, i1, 0, memo, &r0, &r1)
                           : right == 3 ? two_right_angles(u, i0, i1, &r0, &r1)
                                        : two_terms<true>(u, mag, i0, i1, right, memo, &r0, &r1);
        if (!taken) [[unlikely]] {
            two_by_one(u, mag, i0, i1, memo, &r0, &r1);
        }
        put_any<All>(edge, term, &l, id[i0], r0);
        put_any<All>(edge, term, &l, id[i1], r1);
    }
    *len = l;
    return j;
}

// NOLINTEND(portability-simd-intrinsics)
#endif

template <bool Thin>
int first_pass(const Vector* vertex, const int16_t* ring, int n, const Vector* v, Pair* u, int16_t* in, uint8_t* dom)
{
#if defined(TRIFILL_TERMS_SSE2) && defined(__x86_64__)
    return pass_two_lanes<Thin>(vertex, ring, n, v, u, in, dom);
#else
#ifdef TRIFILL_TERMS_SSE2
    if (__builtin_cpu_supports("sse2")) {
        return pass_two_lanes<Thin>(vertex, ring, n, v, u, in, dom);
    }
#endif
    return pass_one<Thin>(vertex, ring, n, v, u, in, dom);
#endif
}

// The sure pass where it applies (see sure_lanes), else -1; gave_up where
// it gave up.
inline int sure_first(const Vector* vertex, const int16_t* ring, int n, const Vector* v, Pair* u, int16_t* in,
                      uint8_t* dom, const ThinShape* thin)
{
#ifdef TRIFILL_TERMS_SSE2
#ifndef __x86_64__
    if (!__builtin_cpu_supports("sse2")) {
        return -1;
    }
#endif
    const float reach = thin_reach(thin, v);
    if (reach < 0.0F) {
        return -1;
    }
    return along_y(thin) ? sure_lanes<true>(vertex, ring, n, v, u, in, dom, reach)
                         : sure_lanes<false>(vertex, ring, n, v, u, in, dom, reach);
#else
    (void)vertex, (void)ring, (void)n, (void)v, (void)u, (void)in, (void)dom, (void)thin;
    return -1;
#endif
}

// Pass 2: the lengths that the edges list[0 .. c-1] need; index n is
// formed apart from index 0 where both are needed, to the same bits. Where
// those edges are half of the n or more, every length is formed, in a loop
// with no list to build: a length costs about as much as listing one.
// With thin, a dominated vector's length is its dominant coordinate's
// magnitude: with fewer edges, those are set for every vector in one loop,
// a few operations each, and only the others' are formed, edge by edge (a
// squeezed comb seen from its spine lists hundreds of edges, nearly all
// right angles between dominated vectors, whose list of lengths to form
// cost more than the lengths).
template <bool Thin>
inline void pass_two(const Pair* u, const uint8_t* dom, int n, const int16_t* list, int c, float* mag)
{
    const auto form_at = [&](int i) {
        // Pass 1 set u[0 .. n], and with thin dom[0 .. n] too.
        const int d = Thin ? dom[i] : 0;  // NOLINT(clang-analyzer-core.uninitialized.Assign)
        if (d == 0) {
            mag[i] = length(Seen{u[i].x, u[i].y, unformed});  // NOLINT(clang-analyzer-core.CallAndMessage)
        } else {
            mag[i] = std::fabs(d == 1 ? u[i].y : u[i].x);
        }
    };
    if (2 * c >= n) {
        for (int i = 0; i <= n; i++) {
            form_at(i);
        }
        return;
    }
    if constexpr (Thin) {
        // Pass 1 set u[0 .. n] and dom[0 .. n]; a vector dominated by
        // neither coordinate gets its length below where an edge needs it.
        for (int i = 0; i <= n; i++) {
            mag[i] = std::fabs(dom[i] == 1 ? u[i].y : u[i].x);  // NOLINT(clang-analyzer-core.uninitialized.Assign)
        }
        int before = -2;  // the edge before, -2 at first: no edge ends at index -1
        for (int j = 0; j < c; j++) {
            const int i = list[j];  // NOLINT(clang-analyzer-core.uninitialized.Assign): set by pass 1
            if (dom[i] == 0 && before != i - 1) {
                mag[i] = length(Seen{u[i].x, u[i].y, unformed});
            }
            if (dom[i + 1] == 0) {
                mag[i + 1] = length(Seen{u[i + 1].x, u[i + 1].y, unformed});
            }
            before = i;
        }
        return;
    }
    int16_t need[2 * ring_capacity];
    int k = 0;
    int before = -2;  // the edge before, -2 at first: no edge ends at index -1
    for (int j = 0; j < c; j++) {
        // list[0 .. c-1] are set: pass 1 writes each slot before its count moves past it.
        const int i = list[j];  // NOLINT(clang-analyzer-core.uninitialized.Assign)
        need[k] = static_cast<int16_t>(i);
        k += static_cast<int>(before != i - 1);
        need[k] = static_cast<int16_t>(i + 1);
        k++;
        before = i;
    }
    for (int j = 0; j < k; j++) {
        form_at(need[j]);
    }
}

// Pass 3 over the edges list[0 .. c-1]: the non-zero terms (with All,
// every term) into (edge, term) from *len on, each edge i as id[i]. dom,
// on a thin polygon, is pass 1's dominance of each vector, else null.
template <bool All>
inline void pass_three(const Pair* u, const float* mag, const uint8_t* dom, const int16_t* id, const int16_t* list, int c,
                       AcosMemo* memo, int16_t* edge, float* term, int* len)
{
    int j = 0;
#if defined(TRIFILL_TERMS_SSE2) && defined(__x86_64__)
    j = pass_three_pairs<All>(u, mag, id, list, c, memo, edge, term, len, dom);
#elif defined(TRIFILL_TERMS_SSE2)
    if (__builtin_cpu_supports("sse2")) {
        j = pass_three_pairs<All>(u, mag, id, list, c, memo, edge, term, len, dom);
    }
#else
    (void)dom;
#endif
    for (; j < c; j++) {
        const int i = list[j];  // NOLINT(clang-analyzer-core.uninitialized.Assign): set, as in pass 2
        put_any<All>(edge, term, len, id[i], one_term(u, mag, i, memo));
    }
}

// An edge's two vectors' bits, as the pair memo's key, and its slot.
struct PairKey {
    uint64_t a, b;
    uint32_t slot;
};

inline PairKey key_of(const Pair* u, int i)
{
    uint64_t a = 0;
    uint64_t b = 0;
    std::memcpy(&a, &u[i], sizeof a);
    std::memcpy(&b, &u[i + 1], sizeof b);
    const uint64_t h = (a * 0x9E3779B97F4A7C15U) ^ (b * 0xC2B2AE3D27D4EB4FU);
    return {a, b, static_cast<uint32_t>(h >> (64 - pair_memo_bits))};
}

}  // namespace

// ring_terms in three passes, each without a branch on the data: the
// zeros, the lengths, the angles. One pass with a branch per edge on t = 0
// and per end on whether its length is formed mispredicts both wherever
// zero and non-zero terms alternate with no pattern (on an integer comb
// nearly half the edges of a fill are zeros), and pays the whole of t's
// extended evaluation on every zero edge (on a fan a centroid on the
// straight side sees all but a few edges along its line).
//
// Pass 1 finds the edges whose t may be non-zero, from the products in
// double: each is exact there (48 significant bits, magnitude 2^-298 to
// 2^256, inf * 0 NaN as in extended), so d = p - q in double is 0 exactly
// when p - q is 0, as in extended (inf - inf is NaN in both, and passes;
// a non-zero difference of two multiples of 2^-298 is at least 2^-298 in
// magnitude, and rounds to no zero in either format); and where p - q is
// 0, t is +-0, a zero term, which the kept sums leave out. So every edge
// with a non-zero term passes, and the passing ones are taken literally in
// pass 3, where t is formed again by diff_prod: its float can still
// be 0 (an exact 2^-200 underflows), and such an edge's term is t, a zero,
// as term_of gives it. On the x87 (32-bit x86) the double products are
// formed in extended, exact as well, and the test is the same. Worked number: seen from (3, 0), vertices (1, 0)
// and (7, 0) are the vectors (2, 0) and (-4, 0): p = 2 * 0 = 0, q = 0 * -4
// = -0, d = +0, out; (2, 0) and (-4, 1) give d = 2 - 0 = 2, in.
//
// Pass 2 forms the lengths the passing edges need: where few pass, those
// of their ends, each once (an edge's first end was formed by the edge
// before where that one passed too); where half or more pass, all of them.
// A length is a pure function of its vector's bits, so which are formed,
// and when, does not matter; the vector is the same float subtraction for
// both edges of a vertex.
//
// Pass 3 takes each passing edge's term by term_of's steps from the
// formed ends, two edges at a time where it can (two_terms). Each pass
// writes every slot and moves its count on by a comparison, so no branch
// depends on the data but the memo's, which hits nearly always, and the
// rare pair that two_terms leaves to the scalar steps.
//
// With the pair memo (terms.h), the passing edges are looked up between
// passes 1 and 2, and passes 2 and 3 form only the terms not found there,
// which are then kept: a term is a pure function of its two vectors' bits,
// so a term found is the one pass 3 would form. Every term goes back to its
// edge's place before the zeros are left out, so the list is in edge order
// as before. The look-up writes every slot and moves its count on by a
// comparison, like the passes. Memory: the passes' arrays, about 70 kB of
// stack at ring_capacity vertices.
namespace {

// ring_terms with thin known to the compiler, so that each pass is built
// without the test it does not make.
template <bool Thin>
int16_t ring_terms_of(const Vector* vertex, const int16_t* ring, int16_t n, const Vector* v,
                      int16_t* edge, float* term, AcosMemo* memo, PairMemo* pairs, const ThinShape* thin)
{
    Pair u[ring_capacity + 1];
    float mag[ring_capacity + 1];
    uint8_t dom[ring_capacity + 1];
    const int16_t* id = ring;  // each edge by its first vertex's number
    int16_t in[ring_capacity];
    // Pass 1 (see pass_one, pass_two_lanes and sure_lanes).
    int m = Thin ? sure_first(vertex, ring, n, v, u, in, dom, thin) : -1;
    if (m == gave_up) {
        // Not thin seen from v: the plain steps, with no test for edges
        // at angle 0 (whose terms they form as zeros) or dominance.
        return ring_terms_of<false>(vertex, ring, n, v, edge, term, memo, pairs, nullptr);
    }
    if (m < 0) {
        m = first_pass<Thin>(vertex, ring, n, v, u, in, dom);
    }
    int len = 0;
    if (pairs == nullptr) {
        pass_two<Thin>(u, dom, n, in, m, mag);
        pass_three<false>(u, mag, Thin ? dom : nullptr, id, in, m, memo, edge, term, &len);
        return static_cast<int16_t>(len);
    }
    // With the pair memo: got[j] is the term of edge in[j] where the memo
    // holds it, else 0; the others, miss[0 .. c-1], edge i at place[i] of
    // in, are formed as above into (at, found) by their places, and kept.
    float got[ring_capacity];
    int16_t miss[ring_capacity];
    int16_t place[ring_capacity];
    int c = 0;
    for (int j = 0; j < m; j++) {
        const int i = in[j];  // NOLINT(clang-analyzer-core.uninitialized.Assign): set by pass 1
        const PairKey k = key_of(u, i);
        const PairEntry& e = pairs->at[k.slot];
        const bool hit = e.a == k.a && e.b == k.b;
        got[j] = hit ? e.term : 0.0F;
        miss[c] = static_cast<int16_t>(i);
        place[i] = static_cast<int16_t>(j);
        c += static_cast<int>(!hit);
    }
    pairs->asked += m;
    pairs->found += m - c;
    pass_two<Thin>(u, dom, n, miss, c, mag);
    int16_t at[ring_capacity];
    float found[ring_capacity];
    int formed = 0;
    pass_three<true>(u, mag, Thin ? dom : nullptr, place, miss, c, memo, at, found, &formed);
    for (int j = 0; j < formed; j++) {
        const int16_t i = in[at[j]];
        const PairKey k = key_of(u, i);
        pairs->at[k.slot] = PairEntry{k.a, k.b, found[j]};
        got[at[j]] = found[j];
    }
    for (int j = 0; j < m; j++) {
        put_term(edge, term, &len, id[in[j]], got[j]);
    }
    return static_cast<int16_t>(len);
}

}  // namespace

int16_t ring_terms(const Vector* vertex, const int16_t* ring, int16_t n, const Vector* v, int16_t* edge,
                   float* term, AcosMemo* memo, PairMemo* pairs, const ThinShape* thin)
{
    return thin != nullptr ? ring_terms_of<true>(vertex, ring, n, v, edge, term, memo, pairs, thin)
                           : ring_terms_of<false>(vertex, ring, n, v, edge, term, memo, pairs, nullptr);
}

void thin_shape(ThinShape* s, const Vector* vertex, int16_t n)
{
    *s = ThinShape{vertex[0].x, vertex[0].x, vertex[0].y, vertex[0].y, no_place, no_place};
    for (int16_t i = 0; i < n; i++) {
        s->lox = std::min(s->lox, vertex[i].x);
        s->hix = std::max(s->hix, vertex[i].x);
        s->loy = std::min(s->loy, vertex[i].y);
        s->hiy = std::max(s->hiy, vertex[i].y);
        s->low_x = std::min(s->low_x, last_place(vertex[i].x));
        s->low_y = std::min(s->low_y, last_place(vertex[i].y));
    }
}

float thin_reach(const ThinShape* s, const Vector* v)
{
    if (!std::isfinite(v->x) || !std::isfinite(v->y)) {
        return -1.0F;
    }
    if (std::min(s->low_x, last_place(v->x)) + std::min(s->low_y, last_place(v->y)) < -120) {
        return -1.0F;  // a cross product that is not 0 may lie under 2^-120
    }
    const bool y = along_y(s);
    const float c = y ? v->x : v->y;
    const float lo = y ? s->lox : s->loy;
    const float hi = y ? s->hix : s->hiy;
    const float across = std::max(std::fabs(rounded(c - lo)), std::fabs(rounded(c - hi)));
    const float reach = rounded(across * 0x1p33F);
    return reach < 0x1p63F ? reach : -1.0F;
}
