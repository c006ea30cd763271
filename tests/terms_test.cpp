// The one-pass edge terms (over a buffer, and the non-zero ones over a ring
// of vertex numbers) against the literal per-edge operations, bit for bit,
// and their sum against poly_inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "bits.h"
#include "diff.h"
#include "geometry/extended.h"
#include "geometry/rounded.h"
#include "geometry/terms.h"
#include "geometry/triangulate.h"
#include "geometry/winding.h"
#include "shapes.h"

namespace {

using shapes::Poly;

AcosMemo memo;  // static storage: starts zeroed, as the engine's does
PairMemo pairs;  // the same

// Points that hit vertices, edges, their extensions and the open plane.
Vector point_for(const Poly& p, shapes::Rng* r)
{
    const auto pick = [&] { return p[static_cast<size_t>(r->below(static_cast<int>(p.size())))]; };
    Vector v = pick();
    switch (r->below(4)) {
    case 0:
        break;  // on a vertex
    case 1: {   // on an edge, or on its line
        const Vector& w = pick();
        vect_add(&v, &v, &w);
        vect_scale(&v, r->below(2) == 0 ? 0.5F : 0.25F);
        break;
    }
    case 2: {  // a centroid, as the ear step forms it
        Vector c{0, 0, 0};
        const Vector a = pick();
        const Vector b = pick();
        vect_add(&c, &c, &v);
        vect_add(&c, &c, &a);
        vect_add(&c, &c, &b);
        vect_scale(&c, 0.33333334F);
        v = c;
        break;
    }
    default:
        v.x = v.x + static_cast<float>(r->range(-1, 1));
        v.y = v.y + static_cast<float>(r->range(-1, 1));
        break;
    }
    return v;
}

bool all_usable(const Poly& p, const Vector& v)
{
    for (const auto& q : p) {
        if (!wind_usable(&q)) {
            return false;
        }
    }
    return wind_usable(&v);
}

// A term's bits, every NaN as one: a NaN term makes the sum NaN, which
// fails the inside test whatever its sign or payload, and those differ
// between the ways of forming it (a literal NaN times an angle, or its
// reciprocal times it) on processors and in the portable arithmetic alike.
uint32_t term_bits(float t)
{
    return std::isnan(t) ? 0x7FC00000U : bits(t);
}

bool clean_at(const Poly& p, int16_t k, const Vector& v)
{
    return wind_clean(&p[static_cast<size_t>(k)], &p[static_cast<size_t>((k + 1) % p.size())], &v);
}

// Whether the engine would fill a sum at v: every edge clean there.
bool all_clean(const Poly& p, const Vector& v)
{
    for (size_t k = 0; k < p.size(); k++) {
        if (!clean_at(p, static_cast<int16_t>(k), v)) {
            return false;
        }
    }
    return true;
}

struct Tally {
    int nonzero = 0;
    int on_boundary_sums = 0;
};

// ring_terms on the same polygon as a ring of vertex numbers (number[k],
// or k), from the number of vertex 0 round to it again: its non-zero literal terms, in
// edge order, each with its edge's number, where every edge is clean (the
// only polygons the engine fills from).
void check_ring(const Poly& p, const Vector& v, const int16_t* number)
{
    if (!all_clean(p, v)) {
        return;
    }
    static Vector vertex[ear_capacity];
    static int16_t ring[ear_capacity + 1];
    static int16_t ring_edge[ear_capacity];
    static float ring_term[ear_capacity];
    const auto n = static_cast<int16_t>(p.size());
    const auto id = [number](int16_t k) { return number == nullptr ? k : number[k]; };
    for (int16_t k = 0; k < n; k++) {
        vertex[id(k)] = p[static_cast<size_t>(k)];
        ring[k] = id(k);
    }
    ring[n] = ring[0];
    std::vector<std::pair<int16_t, uint32_t>> want;
    for (int16_t k = 0; k < n; k++) {
        const float lit = edge_term(&p[static_cast<size_t>(k)], &p[static_cast<size_t>((k + 1) % n)], &v);
        if (lit != 0.0F) {
            want.emplace_back(id(k), term_bits(lit));
        }
    }
    // With and without the early test for edges at angle 0; without the
    // pair memo, and with it twice: filling it, then finding its terms.
    ThinShape shape;
    thin_shape(&shape, p.data(), n);
    for (const bool thin : {false, true}) {
        for (int with = 0; with < 3; with++) {
            const int16_t len = ring_terms(vertex, ring, n, &v, ring_edge, ring_term, &memo,
                                           with > 0 ? &pairs : nullptr, thin ? &shape : nullptr);
            std::vector<std::pair<int16_t, uint32_t>> got;
            for (int16_t i = 0; i < len; i++) {
                got.emplace_back(ring_edge[i], term_bits(ring_term[i]));
            }
            ASSERT_EQ(want, got) << "ring of " << diff::show(p) << " at " << diff::hex(v) << (thin ? ", thin" : "")
                                 << (with > 0 ? ", pair memo" : "");
        }
    }
}

// edge_terms and plane_term at v against edge_term on every clean edge (an
// edge with an infinite vector, or a cross product whose reciprocal
// overflows, is one the engine never adds), and the sum's outcome against
// poly_inside.
void check_point(const Poly& p, const Vector& v, const int16_t* number, Tally* tally)
{
    static float term[ear_capacity];
    const auto n = static_cast<int16_t>(p.size());
    edge_terms(p.data(), n, &v, number, term, &memo);
    float z = 0.0F;
    for (int16_t k = 0; k < n; k++) {
        const float lit = edge_term(&p[static_cast<size_t>(k)], &p[static_cast<size_t>((k + 1) % n)], &v);
        const float got = term[number == nullptr ? k : number[k]];
        const float one = plane_term(&p[static_cast<size_t>(k)], &p[static_cast<size_t>((k + 1) % n)], &v, &memo);
        if (clean_at(p, k, v)) {
            ASSERT_EQ(term_bits(lit), term_bits(got)) << "edge " << k << " of " << diff::show(p) << " at " << diff::hex(v);
            ASSERT_EQ(term_bits(lit), term_bits(one))
                << "plane_term, edge " << k << " of " << diff::show(p) << " at " << diff::hex(v);
            tally->nonzero += lit != 0.0F ? 1 : 0;
        }
        z = z + got;
    }
    check_ring(p, v, number);
    // Where every coordinate is in the winding test's range, the sum's x
    // and y stay +-0 and its length is |z|: the same outcome as poly_inside.
    // (Far outside it, a reciprocal overflows and x and y become NaN.)
    if (!all_usable(p, v)) {
        return;
    }
    ASSERT_EQ(std::fabs(z) > 3.1415926535 ? 1 : 0, poly_inside(p.data(), n, &v))
        << diff::show(p) << " at " << diff::hex(v);
    tally->on_boundary_sums += std::fabs(std::fabs(z) - 3.14159265F) < 1e-5F ? 1 : 0;
}

// A polygon of any family, listed either way, sometimes scaled far from 1,
// with either sign of zero in z.
Poly some_polygon(int round, shapes::Rng* r)
{
    Poly p = shapes::make(round % shapes::family_count, 3 + r->below(round % 50 == 0 ? 400 : 30), r);
    shapes::relist(&p, r);
    if (r->below(4) == 0) {
        static const int exps[6] = {-140, -60, -30, 20, 60, 100};
        shapes::scale(&p, exps[r->below(6)], r->below(2) == 0 ? 1.0 : 1.37);
    }
    for (auto& q : p) {
        q.z = r->below(5) == 0 ? -0.0F : 0.0F;
    }
    return p;
}

TEST(EdgeTerms, SameBitsAsLiteralTermsAndSameOutcome)
{
    shapes::Rng r{11};
    int16_t number[ear_capacity] = {};
    Tally tally;
    for (int round = 0; round < 3000; round++) {
        Poly p = some_polygon(round, &r);
        if (round % 50 == 7) {
            p.resize(1 + static_cast<size_t>(round % 100 / 50));  // one vertex, or two: the pass's ends meet
        }
        const auto n = static_cast<int16_t>(p.size());
        for (int16_t k = 0; k < n; k++) {
            number[k] = static_cast<int16_t>(n - 1 - k);  // a scattered order
        }
        for (int m = 0; m < 8; m++) {
            Vector v = point_for(p, &r);
            v.z = r.below(5) == 0 ? -0.0F : 0.0F;
            // Twice: the second pass answers the angles from the memo.
            check_point(p, v, nullptr, &tally);
            check_point(p, v, number, &tally);
        }
        if (HasFatalFailure()) {
            return;  // the first difference is the one to read
        }
    }
    // Not vacuous: real angles, and many sums right at the threshold.
    EXPECT_GT(tally.nonzero, 100000);
    EXPECT_GT(tally.on_boundary_sums, 1000);
}

// Coordinates chosen where the zero test on double products and the angle's
// clamps could go wrong: each kind of number as a polygon of its own, seen
// from its vertices, from points on its edges and from points near them.
// Each kind says how many non-zero terms, how many zeros let through by
// the double test (non-zero there, 0 as a float) and how many cross
// products or dot products exactly halfway between two floats (which the
// double forms hand to ext) it must at least produce.
struct Numbers {
    const char* kind;
    float (*pick)(shapes::Rng* r);
    int nonzero;
    int underflows;
    int midpoints;
};

float small_int(shapes::Rng* r)
{
    return static_cast<float>(r->below(9) - 4);  // many vertices on one line, many zeros
}

float wide_int(shapes::Rng* r)
{
    // Up to 2^30: products past 2^53, where the difference in double is
    // rounded but is still 0 only where it is exactly 0.
    return static_cast<float>(r->below(1 << 6) - 32) * static_cast<float>(1 << (r->below(25)));
}

// Integers of 12 and 13 bits: products and their sums from 2^24 to 2^26,
// where an odd one lies halfway between two floats.
float mid_int(shapes::Rng* r)
{
    return static_cast<float>((r->below(2) == 0 ? 1 : -1) * (4096 + r->below(4096)));
}

float tiny(shapes::Rng* r)
{
    // Cross products from 2^-120 to 2^-200: some non-zero floats, some
    // non-zero in double but 0 as a float.
    return static_cast<float>(std::ldexp(r->range(-1.0, 1.0), -60 - r->below(40)));
}

// Every cross product 0 as a float, most of them not in double.
float subnormal(shapes::Rng* r)
{
    return static_cast<float>(std::ldexp(static_cast<double>(r->below(64) - 32), -149));
}

float huge(shapes::Rng* r)
{
    // Products that overflow a float, vectors whose squares overflow it,
    // and between them clean edges whose products stay below 2^128.
    return static_cast<float>(std::ldexp(r->range(-1.0, 1.0), 40 + r->below(50)));
}

float mixed(shapes::Rng* r)
{
    switch (r->below(4)) {
    case 0:
        return tiny(r);
    case 1:
        return huge(r);
    case 2:
        return subnormal(r);
    default:
        return small_int(r);
    }
}

const Numbers numbers[] = {
    {"small integers", small_int, 1000, 0, 0},
    {"wide integers", wide_int, 1000, 0, 0},
    {"integers of 13 bits", mid_int, 1000, 0, 100},
    {"tiny", tiny, 1000, 1000, 0},
    {"subnormal", subnormal, 0, 1000, 0},
    {"huge", huge, 1000, 0, 0},
    {"mixed", mixed, 1000, 100, 0},
};

// A line through two of the polygon's vertices, its points a unit in the
// last place off it now and then: near-collinear vertices, cosines at 1.
Poly near_line(const Numbers& k, shapes::Rng* r)
{
    const Vector a{k.pick(r), k.pick(r), 0.0F};
    const Vector b{k.pick(r), k.pick(r), 0.0F};
    Poly p;
    const int n = 3 + r->below(30);
    for (int i = 0; i < n; i++) {
        const auto f = static_cast<float>(r->below(9) - 2) * 0.5F;
        Vector q{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), 0.0F};
        if (r->below(3) == 0) {
            q.x = std::nextafter(q.x, r->below(2) == 0 ? -INFINITY : INFINITY);
        }
        p.push_back(q);
    }
    return p;
}

// A polygon of one kind of number: its vertices at random, or near a line.
Poly hard_polygon(const Numbers& k, int round, shapes::Rng* r)
{
    if (round % 2 == 1) {
        return near_line(k, r);
    }
    Poly p;
    const int n = 1 + r->below(40);
    for (int i = 0; i < n; i++) {
        p.push_back(Vector{k.pick(r), k.pick(r), r->below(5) == 0 ? -0.0F : 0.0F});
    }
    return p;
}

// The sum over the edges of p of count(u1, u2), the vectors from v to the
// edge's ends.
template <typename Count>
int over_edges(const Poly& p, const Vector& v, Count count)
{
    int sum = 0;
    const size_t n = p.size();
    for (size_t i = 0; i < n; i++) {
        Vector u1;
        Vector u2;
        vect_sub(&u1, &v, &p[i]);
        vect_sub(&u2, &v, &p[(i + 1) % n]);
        sum += count(u1, u2);
    }
    return sum;
}

// The edges of p whose cross product at v is not 0 in double but is 0 as a
// float: those the zero test passes and the literal steps find to be zeros.
int underflows(const Poly& p, const Vector& v)
{
    return over_edges(p, v, [](const Vector& u1, const Vector& u2) {
        const double d = static_cast<double>(u1.x) * u2.y - static_cast<double>(u1.y) * u2.x;
        return d != 0.0 && ext::diff_prod(u1.x, u2.y, u1.y, u2.x) == 0.0F ? 1 : 0;
    });
}

// The edges of p whose cross product, dot product or cosine (the float
// dot product over the product of the lengths) at v, formed in double, is
// a float midpoint (the 29 bits past float's last place 1 followed by 28
// zeros), which the double forms hand to ext.
int midpoints(const Poly& p, const Vector& v)
{
    const auto mid = [](double x) { return (std::bit_cast<uint64_t>(x) & 0x1FFFFFFFU) == 0x10000000U ? 1 : 0; };
    return over_edges(p, v, [mid](const Vector& u1, const Vector& u2) {
        const double d = static_cast<double>(u1.x) * u2.y - static_cast<double>(u1.y) * u2.x;
        const double dot = static_cast<double>(u1.x) * u2.x + static_cast<double>(u1.y) * u2.y;
        const double cosine = static_cast<double>(static_cast<float>(dot)) /
                              (static_cast<double>(vect_mag(&u1)) * static_cast<double>(vect_mag(&u2)));
        return mid(d) | mid(dot) | mid(cosine);
    });
}

TEST(EdgeTerms, RingTermsOnHardNumbersMatchLiteralTerms)
{
    shapes::Rng r{41};
    int16_t number[ear_capacity] = {};
    for (const auto& k : numbers) {
        Tally tally;
        int under = 0;
        int mids = 0;
        for (int round = 0; round < 400 && !HasFatalFailure(); round++) {
            const Poly p = hard_polygon(k, round, &r);
            for (size_t i = 0; i < p.size(); i++) {
                number[i] = static_cast<int16_t>(p.size() - 1 - i);  // a scattered order
            }
            for (int m = 0; m < 6; m++) {
                const Vector v = m < 2 ? point_for(p, &r) : Vector{k.pick(&r), k.pick(&r), 0.0F};
                check_point(p, v, m % 2 == 0 ? nullptr : number, &tally);
                under += underflows(p, v);
                mids += midpoints(p, v);
            }
        }
        ASSERT_FALSE(HasFatalFailure()) << k.kind;
        // Not vacuous: real terms, and zeros the double test lets through.
        EXPECT_GE(tally.nonzero, k.nonzero) << k.kind;
        EXPECT_GE(under, k.underflows) << k.kind;
        EXPECT_GE(mids, k.midpoints) << k.kind;
    }
}

// A cross product and a dot product whose exact values lie just above a
// float midpoint, by less than half a unit of double, so that double
// rounds them onto the midpoint (whose tie goes to the even float below)
// while extended keeps them above it (the float above): 24929 * 673 = 2^24
// + 1, plus 2^-19 * 2^-19. Seen from (0, 0), the vectors (24929, -2^-19)
// and (2^-19, 673) have t = 2^24 + 1 + 2^-38, whose float is 2^24 + 2;
// (24929, 2^-19) and (673, 2^-19) have that dot product. And a cosine
// whose quotient does the same, from integer vectors whose cross and dot
// products are floats exactly: (-684, 31) and (-386, -234) have the dot
// product 256770 and lengths 0x1.5659ep+9 and 0x1.c36394p+8, whose
// quotient double rounds onto 0x1.a95d67p-1, a midpoint, and so to the
// float 0x1.a95d68p-1, while extended rounds it to 0x1.a95d66p-1. And
// midpoints that are the exact values, which both round to the even float
// below: (24929, 1) and (673, 0) have the dot product 2^24 + 1, (24929, 0)
// and (0, 673) that t. Each edge stands among others, so that it is one of
// a pair of edges taken together.
TEST(EdgeTerms, RingTermsWhereDoubleRoundsOntoAMidpoint)
{
    const float e = 0x1p-19F;
    const Vector v{0.0F, 0.0F, 0.0F};
    const Poly polys[] = {
        {{-24929.0F, e, 0.0F}, {-e, -673.0F, 0.0F}, {3000.0F, 500.0F, 0.0F}, {100.0F, 9000.0F, 0.0F}},
        {{-e, -673.0F, 0.0F}, {-24929.0F, e, 0.0F}, {-7.0F, 9000.0F, 0.0F}},
        {{-24929.0F, -e, 0.0F},
         {-673.0F, -e, 0.0F},
         {-3.0F, 70.0F, 0.0F},
         {-50.0F, 11.0F, 0.0F},
         {8.0F, -3.0F, 0.0F}},
        {{684.0F, -31.0F, 0.0F}, {386.0F, 234.0F, 0.0F}, {-500.0F, 300.0F, 0.0F}},
        {{-500.0F, 300.0F, 0.0F}, {684.0F, -31.0F, 0.0F}, {386.0F, 234.0F, 0.0F}, {-20.0F, 900.0F, 0.0F}},
        // Beside a right angle: after the two zeros of a vertex on v, the
        // edge whose vectors are (3, 0) and (0, 5), x dominant at one end
        // and y at the other, is the cosine's partner in a pair where the
        // early test is asked; the cosine's lane must still be checked.
        {{684.0F, -31.0F, 0.0F},
         {386.0F, 234.0F, 0.0F},
         {0.0F, 0.0F, 0.0F},
         {-3.0F, 0.0F, 0.0F},
         {0.0F, -5.0F, 0.0F}},
        {{-24929.0F, -1.0F, 0.0F}, {-673.0F, 0.0F, 0.0F}, {40.0F, 900.0F, 0.0F}, {-9.0F, 30.0F, 0.0F}},
        {{300.0F, -800.0F, 0.0F}, {-24929.0F, 0.0F, 0.0F}, {0.0F, -673.0F, 0.0F}, {7.0F, -9.0F, 0.0F}},
    };
    for (const Poly& p : polys) {
        ASSERT_GT(midpoints(p, v), 0) << diff::show(p);
        Tally tally;
        check_point(p, v, nullptr, &tally);
        ASSERT_FALSE(HasFatalFailure()) << diff::show(p);
    }
}

// Polygons squeezed onto a line, their x (or y) all noise, as a drawing
// with coordinates of 1e-14, 1e-40 or 1e18 gives them: seen along the line
// most edges subtend angles whose cosine rounds to 1. The early test for
// such edges must give what the full steps give, with the cosines just
// under 1 (small non-zero terms) and the cross products whose reciprocal
// overflows (NaN terms) among them.
struct ThinTally {
    int zeros = 0;  // a cross product not 0 in double, a term of 0
    int small = 0;  // a term under 1e-3, not 0
    int nans = 0;
    int sure = 0;  // points where the shape bounds the vectors across the line
};

// ring_terms with the early test and without, at v: the same terms, bit
// for bit, NaN payloads included.
void check_thin(const Vector* vertex, const int16_t* ring, int16_t n, const Vector& v, ThinTally* tally)
{
    static int16_t edge[2][ear_capacity];
    static float term[2][ear_capacity];
    int16_t len[2];
    ThinShape shape;
    thin_shape(&shape, vertex, n);
    tally->sure += thin_reach(&shape, &v) >= 0.0F ? 1 : 0;
    for (int thin = 0; thin < 2; thin++) {
        len[thin] =
            ring_terms(vertex, ring, n, &v, edge[thin], term[thin], &memo, nullptr, thin == 1 ? &shape : nullptr);
    }
    ASSERT_EQ(len[0], len[1]) << diff::hex(v);
    for (int16_t i = 0; i < len[0]; i++) {
        ASSERT_EQ(edge[0][i], edge[1][i]) << diff::hex(v);
        ASSERT_EQ(bits(term[0][i]), bits(term[1][i])) << "edge " << edge[0][i] << " at " << diff::hex(v);
        tally->small += std::fabs(term[0][i]) < 1e-3F ? 1 : 0;
        tally->nans += std::isnan(term[0][i]) ? 1 : 0;
    }
    for (int16_t k = 0; k < n; k++) {
        Vector u1;
        Vector u2;
        vect_sub(&u1, &v, &vertex[k]);
        vect_sub(&u2, &v, &vertex[ring[k + 1]]);
        const double d = static_cast<double>(u1.x) * u2.y - static_cast<double>(u1.y) * u2.x;
        tally->zeros += d != 0.0 && edge_term(&vertex[k], &vertex[ring[k + 1]], &v) == 0.0F ? 1 : 0;
    }
}

TEST(EdgeTerms, ThinPolygonsGiveTheSameTerms)
{
    static Vector vertex[ear_capacity];
    static int16_t ring[ear_capacity + 1];
    shapes::Rng r{53};
    Tally tally;
    ThinTally thin;
    const double noise[] = {4.9e-14, 1e-40, 1.2e18};
    for (int round = 0; round < 600 && !HasFatalFailure(); round++) {
        Poly p = shapes::make(round % shapes::family_count, 4 + r.below(round % 20 == 0 ? 300 : 40), &r);
        shapes::noisy(&p, noise[round % 3], true);
        if (r.below(2) == 0) {
            for (auto& q : p) {
                std::swap(q.x, q.y);
            }
        }
        const auto n = static_cast<int16_t>(p.size());
        for (int16_t k = 0; k < n; k++) {
            vertex[k] = p[static_cast<size_t>(k)];
            ring[k] = k;
        }
        ring[n] = 0;
        for (int m = 0; m < 6 && !HasFatalFailure(); m++) {
            const Vector v = point_for(p, &r);
            check_point(p, v, nullptr, &tally);
            check_thin(vertex, ring, n, v, &thin);
            if (HasFatalFailure()) {
                ADD_FAILURE() << diff::show(p);
            }
        }
    }
    // Not vacuous: each kind of edge the early test must tell apart.
    EXPECT_GT(thin.zeros, 10000);
    EXPECT_GT(thin.small, 100);
    EXPECT_GT(thin.nans, 100);
    EXPECT_GT(thin.sure, 1000);  // the sure pass ran at these points
}

// What the sure pass takes from thin_reach: every vector from v to a
// vertex whose coordinate along the line lies above the reach (and below
// 2^63) is dominated by it by 2^33, and every cross product of two such
// vectors that is not 0 is at least 2^-120 in size. Vertices spread over
// many powers of two along the line put some just above the reach and
// some just below it; coordinates of 1e-40 leave no reach, and small
// integers times 2^-62 lie on a lattice of 2^-124, whose cross products
// may be 2^-124.
TEST(EdgeTerms, ThinReachBoundsEveryVector)
{
    shapes::Rng r{71};
    int sure = 0;
    int near = 0;  // sure vectors dominated by less than 2^35
    for (int round = 0; round < 3000 && !HasFatalFailure(); round++) {
        const double width = std::ldexp(1.0, r.below(120) - 60);
        const double noise = round % 5 == 4 ? 1e-40 : width;
        Poly p;
        const int n = 4 + r.below(60);
        for (int k = 0; k < n; k++) {
            const double along = std::ldexp(r.range(-1.0, 1.0), r.below(40)) * width * (r.below(4) == 0 ? 1e9 : 1.0);
            p.push_back({static_cast<float>(r.range(-1.0, 1.0) * noise), static_cast<float>(along), 0.0F});
            if (round % 5 == 3) {
                p.back() = {std::ldexp(static_cast<float>(r.below(9) - 4), -62 - r.below(3)),
                            std::ldexp(static_cast<float>(r.below(2001) - 1000), -62 + r.below(4)), 0.0F};
            }
        }
        if (r.below(2) == 0) {
            for (auto& q : p) {
                std::swap(q.x, q.y);
            }
        }
        ThinShape shape;
        thin_shape(&shape, p.data(), static_cast<int16_t>(n));
        const bool y = static_cast<double>(shape.hiy) - shape.loy >= static_cast<double>(shape.hix) - shape.lox;
        for (int m = 0; m < 8; m++) {
            Vector v = point_for(p, &r);
            const float reach = thin_reach(&shape, &v);
            if (reach < 0.0F) {
                continue;
            }
            std::vector<Vector> u(static_cast<size_t>(n));
            for (int k = 0; k < n; k++) {
                vect_sub(&u[static_cast<size_t>(k)], &v, &p[static_cast<size_t>(k)]);
                const Vector& w = u[static_cast<size_t>(k)];
                const double along = std::fabs(y ? w.y : w.x);
                const double across = std::fabs(y ? w.x : w.y);
                if (along > reach && along < 0x1p63) {
                    ASSERT_LT(across * 0x1p33, along) << diff::show(p) << " at " << diff::hex(v);
                    sure++;
                    near += across * 0x1p35 >= along ? 1 : 0;
                }
            }
            for (int k = 0; k < n; k++) {
                const Vector& a = u[static_cast<size_t>(k)];
                const Vector& b = u[static_cast<size_t>((k + 1) % n)];
                const double d = static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
                ASSERT_TRUE(d == 0.0 || std::fabs(d) >= 0x1p-120) << diff::show(p) << " at " << diff::hex(v);
            }
        }
    }
    // Not vacuous: many sure vectors, some of them close to the bound.
    EXPECT_GT(sure, 20000);
    EXPECT_GT(near, 100);
}

// The edge terms take 1/|t| as one float division where poly_inside takes
// it rounded to extended and then to float: the same float for every
// significand (all of one binade), for the subnormals whose quotient
// overflows, and for floats across the whole range.
TEST(EdgeTerms, FloatReciprocalIsTheExtendedOne)
{
    int checked = 0;
    const auto check = [&](uint32_t b) {
        float m = 0.0F;
        std::memcpy(&m, &b, sizeof m);
        ASSERT_EQ(bits(ext::recip(m)), bits(rounded(1.0F / m))) << diff::hex(Vector{m, 0.0F, 0.0F});
        checked++;
    };
    for (uint32_t b = 0x3F800000U; b < 0x40000000U && !HasFatalFailure(); b++) {
        check(b);  // [1, 2): every significand
    }
    for (uint32_t b = 1; b < 0x7F800000U && !HasFatalFailure(); b += b < 0x00400000U ? 1 : 4099) {
        check(b);  // the small subnormals one by one, then a spread
    }
    EXPECT_GT(checked, 12000000);
}

// A kept sum taken again from its first changed entry, as the engine does
// after a cut, against a fresh pass over the same terms: the total and
// every partial sum bit for bit. The entries past the pool's are poisoned,
// so a read beyond the sum shows.
TEST(KeptSums, PassFromAChangeMatchesAFreshPass)
{
    shapes::Rng r{29};
    int met = 0;
    for (int round = 0; round < 4000; round++) {
        const int len = 1 + r.below(round % 10 == 0 ? 1500 : 200);
        std::vector<float> terms(static_cast<size_t>(len));
        for (auto& t : terms) {
            t = static_cast<float>(r.range(-3.14159, 3.14159) * (r.below(8) == 0 ? 1e-3 : 1.0));
        }
        std::vector<float> sums(static_cast<size_t>(len) + 8, -99.0F);
        float z = 0.0F;
        sum_in_turn_kept(&z, terms.data(), sums.data(), len, len);
        const std::vector<float> old(sums);
        // A cut changes a term or two: by a unit in the last place, or anew.
        const int lo = r.below(len);
        const int hi = std::min(len - 1, lo + r.below(3));
        for (int k = lo; k <= hi; k++) {
            auto& t = terms[static_cast<size_t>(k)];
            t = r.below(2) == 0 ? std::nextafter(t, 4.0F) : static_cast<float>(r.range(-3.14159, 3.14159));
        }
        float s = lo > 0 ? sums[static_cast<size_t>(lo - 1)] : 0.0F;
        sum_in_turn_kept(&s, &terms[static_cast<size_t>(lo)], &sums[static_cast<size_t>(lo)], len - lo, hi + 1 - lo);
        float want = 0.0F;
        bool meets = false;
        for (int k = 0; k < len; k++) {
            sum_in_turn(&want, &terms[static_cast<size_t>(k)], 1);
            ASSERT_EQ(bits(sums[static_cast<size_t>(k)]), bits(want)) << "entry " << k << " of " << len << ", round " << round;
            meets = meets || (k > hi && bits(old[static_cast<size_t>(k)]) == bits(want));
        }
        ASSERT_EQ(bits(s), bits(want)) << "round " << round;
        met += meets ? 1 : 0;
    }
    // Not vacuous: the pass stops early in many rounds, and runs out in others.
    EXPECT_GT(met, 800) << met;
    EXPECT_LT(met, 3900) << met;
}

}  // namespace
