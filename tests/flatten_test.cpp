// Arcs of bulges flattened into chords, against the centre, radius and
// included angle that ezdxf's bulge_to_arc gives for the same arcs and the
// fewest chords its arc flattening needs for the tolerance (the rows are
// printed by tests/interop/arc_table.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "geometry/flatten.h"

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct Arc {
    const char* what;
    P2 a;
    P2 b;
    double bulge;
    double tol;
    P2 centre;     // ezdxf
    double radius; // ezdxf
    double span;   // included angle, 4 atan(bulge), signed
    int need;      // ezdxf's fewest chords for the tolerance (after the floor)
};

const Arc arcs[] = {
    {"half circle, counterclockwise", {-1.0, 0.0}, {1.0, 0.0}, 1.0, 0.001, {0.0, 0.0}, 1.0, 3.141592653589793, 36},
    {"quarter circle, clockwise", {0.0, 0.0}, {10.0, 10.0}, -0.41421356237309515, 0.01, {9.999999999999998, -1.224646799147353e-15}, 9.999999999999998, -1.570796326794897, 18},
    {"shallow arc at survey coordinates", {5000000.41, 3000000.2}, {5000100.41, 3000050.2}, 0.01, 0.001, {4998800.535, 3002524.95}, 2795.3644803719244, 0.03999866674666095, 24},
    {"near-full circle on a short chord", {1.0, 2.0}, {1.001, 2.0}, 50.0, 1e-05, {1.0005, 1.9875050000000014}, 0.012504999999998623, 6.203195971286984, 78},
    {"three quarters, clockwise, coarse", {3.0, -4.0}, {-2.0, 7.0}, -2.414213562373095, 0.5, {-5.0, -0.9999999999999982}, 8.544003745317532, -4.71238898038469, 7},
    {"flat enough for one chord", {0.0, 0.0}, {100.0, 0.0}, 1e-09, 1e-06, {50.00000011671193, 25000000000.0}, 25000000000.0, 4e-09, 1},
    {"tolerance zero: the floor", {0.0, 0.0}, {1.0, 1.0}, 1.0, 0.0, {0.5000000000000001, 0.5}, 0.7071067811865476, 3.141592653589793, 3217},
    {"tolerance negative: the floor", {0.0, 0.0}, {1.0, 1.0}, -0.7, -1.0, {0.6821428571428574, 0.3178571428571426}, 0.7525636456913971, -2.4429038575568343, 2581},
    {"tolerance not a number: the floor", {2.0, 2.0}, {-3.0, 5.0}, 0.3, nan, {-2.775000000000002, -0.29166666666666563}, 5.296447971151149, 1.1658271779114684, 1610},
    {"tolerance infinite: 90 degrees at most", {-1.0, 0.0}, {1.0, 0.0}, 1.0, inf, {0.0, 0.0}, 1.0, 3.141592653589793, 1},
    {"bulge 1e12: a whole circle but for 4e-12", {0.0, 0.0}, {0.0, 1e-06}, 1000000000000.0, 1e-09, {250000.0, 4.99933427988708e-07}, 250000.0, 6.283185307175587, 6434},
};

double dist(P2 p, P2 q)
{
    return std::hypot(p.x - q.x, p.y - q.y);
}

// The tolerance the flattener works to: the given one raised to its floor.
double effective_tol(const Arc& c)
{
    const double chord = dist(c.a, c.b);
    const double size = std::fmax(chord, std::fabs(c.bulge) * chord / 2);
    const double floor = size * flatten_rel_floor;
    return c.tol > floor ? c.tol : floor;
}

// Checks the chord p -> q of the arc c; returns the angle it turns about
// the centre.
double check_chord(const Arc& c, P2 p, P2 q, std::size_t i)
{
    const double scale = std::fmax(c.radius, std::fmax(std::fabs(c.a.x), std::fabs(c.a.y)));
    // On the circle, within rounding of the coordinates' size.
    EXPECT_NEAR(dist(p, c.centre), c.radius, 1e-13 * scale) << c.what << " point " << i;
    // The chord's sagitta, r - sqrt(r^2 - h^2) written without the
    // cancellation, within the tolerance.
    const double h = dist(p, q) / 2;
    const double sag = h * h / (c.radius + std::sqrt(c.radius * c.radius - h * h));
    EXPECT_LE(sag, effective_tol(c) * (1 + 1e-9)) << c.what << " chord " << i;
    // Every step turns the bulge's way about the centre, 90 degrees at most.
    const double ux = p.x - c.centre.x;
    const double uy = p.y - c.centre.y;
    const double vx = q.x - c.centre.x;
    const double vy = q.y - c.centre.y;
    const double step = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    EXPECT_GT(step * c.bulge, 0) << c.what << " chord " << i;
    EXPECT_LE(std::fabs(step), std::numbers::pi / 2 * (1 + 1e-12)) << c.what << " chord " << i;
    return step;
}

// As many chords as the tolerance and the 90 degree rule need, and fewer
// than twice that: the pieces are 2^k equal ones.
void check_count(const Arc& c, int n)
{
    const int quarters = static_cast<int>(std::ceil(std::fabs(c.span) / (std::numbers::pi / 2) - 1e-12));
    const int fewest = std::max(c.need, quarters);
    EXPECT_EQ(n & (n - 1), 0) << c.what << ": " << n;
    EXPECT_GE(n, fewest) << c.what;
    EXPECT_LT(n, 2 * fewest) << c.what;
}

TEST(FlattenBulge, PointsLieOnEzdxfsArcInOrderWithinTheTolerance)
{
    for (const Arc& c : arcs) {
        std::vector<P2> pts;
        flatten_bulge(&pts, c.a, c.b, c.bulge, c.tol);
        ASSERT_FALSE(pts.empty()) << c.what;
        EXPECT_TRUE(pts.front().x == c.a.x && pts.front().y == c.a.y) << c.what;
        pts.push_back(c.b);  // close the arc for the checks
        double swept = 0;
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            swept += check_chord(c, pts[i], pts[i + 1], i);
        }
        // From a to b the whole way round, as ezdxf's included angle.
        EXPECT_NEAR(swept, c.span, 1e-9) << c.what;
        check_count(c, static_cast<int>(pts.size()) - 1);
    }
}

TEST(FlattenBulge, TwoHalfCirclesMakeACircle)
{
    // A closed outline of two vertices, each with bulge 1: a circle of
    // radius 1 about the origin.
    const struct {
        double tol;
        std::size_t points;
        double area;  // of the polygon: n/2 sin(2 pi / n)
    } rows[] = {
        {inf, 4, 2.0},                      // the fewest: a square
        {0.1, 8, 2.82842712474619},         // octagon, sagitta 0.0761
        {1e-3, 128, 3.140331156954753},     // sagitta 0.0003; 0.0012 at 64
    };
    for (const auto& r : rows) {
        std::vector<P2> loop;
        flatten_bulge(&loop, {1, 0}, {-1, 0}, 1, r.tol);
        flatten_bulge(&loop, {-1, 0}, {1, 0}, 1, r.tol);
        ASSERT_EQ(loop.size(), r.points) << r.tol;
        double twice = 0;
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const P2 p = loop[i];
            const P2 q = loop[(i + 1) % loop.size()];
            twice += p.x * q.y - p.y * q.x;
        }
        EXPECT_NEAR(twice / 2, r.area, 1e-12) << r.tol;
    }
}

TEST(FlattenBulge, StraightOrDegenerateGivesTheStartAlone)
{
    const struct {
        const char* what;
        P2 a;
        P2 b;
        double bulge;
    } rows[] = {
        {"bulge 0", {1, 2}, {3, 4}, 0.0},
        {"a == b", {1, 2}, {1, 2}, 1.0},
        {"bulge not a number", {1, 2}, {3, 4}, nan},
        {"bulge infinite", {1, 2}, {3, 4}, inf},
        {"end not a number", {1, 2}, {nan, 4}, 0.5},
        {"end infinite", {1, 2}, {3, -inf}, 0.5},
    };
    for (const auto& r : rows) {
        std::vector<P2> pts{{7, 7}};
        flatten_bulge(&pts, r.a, r.b, r.bulge, 0.01);
        ASSERT_EQ(pts.size(), 2U) << r.what;
        EXPECT_EQ(pts[0].x, 7) << r.what;  // appended, nothing replaced
        EXPECT_EQ(pts[1].x, r.a.x) << r.what;
        EXPECT_EQ(pts[1].y, r.a.y) << r.what;
    }
}

// The bits of every point of the table, hashed (FNV-1a). Only +, -, *, /
// and sqrt are used, each correctly rounded, so every platform whose double
// expressions are evaluated in double gives this digest; where they are
// evaluated wider (the x87 of 32-bit x86) the bits may differ.
TEST(FlattenBulge, SameBitsEverywhere)
{
#if FLT_EVAL_METHOD != 0
    GTEST_SKIP() << "double expressions are evaluated wider than double here";
#endif
    std::uint64_t h = 14695981039346656037ULL;
    for (const Arc& c : arcs) {
        std::vector<P2> pts;
        flatten_bulge(&pts, c.a, c.b, c.bulge, c.tol);
        for (const P2& p : pts) {
            for (double v : {p.x, p.y}) {
                std::uint64_t bits = 0;
                std::memcpy(&bits, &v, sizeof bits);
                h = (h ^ bits) * 1099511628211ULL;
            }
        }
    }
    EXPECT_EQ(h, 0xd3bde08d0120ead9ULL) << std::hex << h;
}

}  // namespace
