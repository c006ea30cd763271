// poly_inside's edge terms, literally and in one pass over a polygon.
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
// from extended.h; nothing is reordered.
#include "geometry/terms.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "geometry/acos.h"
#include "geometry/extended.h"
#include "geometry/rounded.h"
#include "geometry/shared.h"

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
    return rounded(static_cast<float>(std::sqrt(ext::sum_squares(s.x, s.y, 0.0F))));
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

// float(acos(double(c))) for -1 < c < 1, from the memo where it is there.
inline float arc_cos(float c, AcosMemo* memo)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &c, sizeof bits);
    const uint32_t h = (bits * 2654435761U) >> (32 - memo_bits);
    if (memo->key[h] == (bits ^ one_bits)) {
        return memo->angle[h];
    }
    const float a = acos_rounded(c);
    memo->key[h] = bits ^ one_bits;
    memo->angle[h] = a;
    return a;
}

// vect_angle on two seen vertices, their lengths already formed. The
// cosine's quotient stays in extended: a double division is not always the
// same float (n = 0x1.f18b5p-1, a = 0x1.229f7p-1, b = 0x1.00a08p+0 lands
// exactly halfway in double, above it in extended), and the check that
// would certify it costs more than the division it saves.
inline float angle(const Seen& a, const Seen& b, AcosMemo* memo)
{
    // prod_is_zero: the product of two floats is exact in double too (48
    // bits, magnitude 2^-298 to 2^256), and inf * 0 is NaN there as well.
    if (static_cast<double>(a.mag) * static_cast<double>(b.mag) == 0.0) {
        return 0.0F;
    }
    const float cos_theta = rounded(ext::div_prod(rounded(ext::sum3_prod(a.x, b.x, a.y, b.y, 0.0F, 0.0F)), a.mag, b.mag));
    if (cos_theta <= -1.0) {
        return angle_pi;
    }
    if (cos_theta >= 1.0) {
        return 0.0F;
    }
    return arc_cos(cos_theta, memo);
}

inline float term_of(Seen* sa, Seen* sb, AcosMemo* memo)
{
    const float t = rounded(ext::diff_prod(sa->x, sb->y, sa->y, sb->x));
    if (t == 0.0F) {
        return t;
    }
    form(sa);
    form(sb);
    const Seen& a = *sa;
    const Seen& b = *sb;
    // ext::recip(|t|) rounds 1/|t| to extended, then to float: a double
    // rounding, but one from at least 2p + 1 bits (64 >= 2 * 24 + 1) after
    // a division of p-bit floats, which always gives the correctly rounded
    // float quotient (checked over every positive float: none differs), and
    // so does one float division. Worked number: 1/3 is 0x1.555555...p-2;
    // to extended 0x1.5555555555555556p-2, to float 0x1.555556p-2, the
    // float nearest 1/3, as 1.0F / 3.0F gives it.
    const float unit = rounded(rounded(1.0F / std::fabs(t)) * t);
    return rounded(angle(a, b, memo) * unit);
}

}  // namespace

float plane_term(const Vector* a, const Vector* b, const Vector* v, AcosMemo* memo)
{
    Seen sa = seen(a, v);
    Seen sb = seen(b, v);
    return term_of(&sa, &sb, memo);
}

namespace {

// The vertices in edge order, from the buffer: vertex k at poly[k], known by k.
struct InBuffer {
    const Vector* poly;
    int16_t k;
    const Vector* at() const { return &poly[k]; }
    int16_t id() const { return k; }
    void step() { k++; }
};

// The vertices in edge order, from a ring of vertex numbers: known by number.
struct InRing {
    const Vector* vertex;
    const int16_t* next;
    int16_t k;
    const Vector* at() const { return &vertex[k]; }
    int16_t id() const { return k; }
    void step() { k = next[k]; }
};

// The pass, handing the term of each edge to put(id of its first vertex,
// term), in edge order.
template <typename Walk, typename Put>
inline void terms_in_turn(Walk w, int16_t n, const Vector* v, AcosMemo* memo, Put put)
{
    const Vector* p0 = w.at();
    const int16_t id0 = w.id();
    Seen first = seen(p0, v);
    if (n == 1) {
        put(id0, term_of(&first, &first, memo));
        return;
    }
    w.step();
    const Vector* pa = w.at();
    int16_t ida = w.id();
    Seen a = same_point(pa, p0) ? first : seen(pa, v);
    put(id0, term_of(&first, &a, memo));  // forms first's length if edge 0 needs it: so may the last edge
    for (int16_t k = 1; k + 1 < n; k++) {
        w.step();
        const Vector* pb = w.at();
        Seen b = same_point(pb, pa) ? a : seen(pb, v);
        put(ida, term_of(&a, &b, memo));
        a = b;
        pa = pb;
        ida = w.id();
    }
    put(ida, term_of(&a, &first, memo));
}

}  // namespace

void edge_terms(const Vector* poly, int16_t n, const Vector* v, const int16_t* number, float* term, AcosMemo* memo)
{
    const InBuffer w{poly, 0};
    if (number == nullptr) {
        terms_in_turn(w, n, v, memo, [term](int16_t k, float t) { term[k] = t; });
    } else {
        terms_in_turn(w, n, v, memo, [term, number](int16_t k, float t) { term[number[k]] = t; });
    }
}

// Every term is written and the count moves on only past a non-zero one
// (NaN included, as t != 0 keeps it): no branch on the term.
int16_t ring_terms(const Vector* vertex, const int16_t* next, int16_t head, int16_t n, const Vector* v, int16_t* edge,
                   float* term, AcosMemo* memo)
{
    int16_t len = 0;
    terms_in_turn(InRing{vertex, next, head}, n, v, memo, [&len, edge, term](int16_t k, float t) {
        edge[len] = k;
        term[len] = t;
        len = static_cast<int16_t>(len + (t != 0.0F ? 1 : 0));
    });
    return len;
}
