// Circles, ellipses and splines: the invariants of their flattening, exact
// references where the curve is known in closed form, and the inputs that
// are refused. ezdxf's flattening of the same kinds of curves is compared
// by tests/interop/curves_check.py.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "geometry/curves.h"
#include "geometry/spline.h"
#include "geometry/spline_fit.h"

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

double signed_area(const std::vector<P2>& loop)
{
    double twice = 0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const P2 p = loop[i];
        const P2 q = loop[(i + 1) % loop.size()];
        twice += p.x * q.y - p.y * q.x;
    }
    return twice / 2;
}

TEST(Circle, QuarterPointsExactCounterclockwiseOnTheCircle)
{
    // Radius 1 at tol 1e-3: 64 chords leave a sagitta of 1 - cos(pi / 64)
    // = 0.0012, so 128; their polygon's area is 64 sin(pi / 64).
    std::vector<P2> loop;
    ASSERT_TRUE(flatten_circle(&loop, {0, 0}, 1, 1e-3));
    ASSERT_EQ(loop.size(), 128U);
    EXPECT_NEAR(signed_area(loop), 3.140331156954753, 1e-13);
    const P2 quarters[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(loop[32 * i].x, quarters[i].x) << i;
        EXPECT_EQ(loop[32 * i].y, quarters[i].y) << i;
    }
    for (const P2& p : loop) {
        EXPECT_NEAR(std::hypot(p.x, p.y), 1, 4.5e-16);  // two units in the last place
    }
}

TEST(Ellipse, PointsOnTheEllipseCounterclockwise)
{
    // Major axis (4, 3): a = 5 along (0.8, 0.6); b = 1.5 along (-0.6, 0.8).
    const P2 c{1e6, -2e6};
    std::vector<P2> loop;
    ASSERT_TRUE(flatten_ellipse(&loop, c, {4, 3}, 0.3, 0.005));
    EXPECT_GT(signed_area(loop), 0);
    EXPECT_EQ(loop[0].x, c.x + 4);
    EXPECT_EQ(loop[0].y, c.y + 3);
    for (const P2& p : loop) {
        const double dx = p.x - c.x;
        const double dy = p.y - c.y;
        const double u = (0.8 * dx + 0.6 * dy) / 5;
        const double v = (-0.6 * dx + 0.8 * dy) / 1.5;
        EXPECT_NEAR(u * u + v * v, 1, 1e-9);  // the centre's 1e6 costs digits
    }
    // The area of the chords' polygon falls short of pi a b by less than
    // the tolerance times the perimeter (about 22.5).
    EXPECT_NEAR(signed_area(loop), std::numbers::pi * 5 * 1.5, 0.005 * 22.5);
    EXPECT_LT(signed_area(loop), std::numbers::pi * 5 * 1.5);
}

TEST(Ellipse, ToleranceEdges)
{
    const struct {
        const char* what;
        double tol;
        std::size_t fewest;
        std::size_t most;
    } rows[] = {
        {"infinite: one chord a quarter", inf, 4, 4},
        {"larger than the ellipse", 1e9, 4, 4},
        {"zero: the floor, 2^-24 of the semi-major axis", 0, 4096, 16384},
        {"negative: the floor", -1, 4096, 16384},
        {"not a number: the floor", nan, 4096, 16384},
    };
    for (const auto& r : rows) {
        std::vector<P2> loop;
        ASSERT_TRUE(flatten_ellipse(&loop, {0, 0}, {3, 0}, 0.5, r.tol)) << r.what;
        EXPECT_GE(loop.size(), r.fewest) << r.what;
        EXPECT_LE(loop.size(), r.most) << r.what;
    }
}

TEST(Ellipse, RefusedAppendNothing)
{
    const struct {
        const char* what;
        P2 c;
        P2 major;
        double ratio;
    } rows[] = {
        {"zero axis", {0, 0}, {0, 0}, 0.5},
        {"ratio zero", {0, 0}, {1, 0}, 0},
        {"ratio negative", {0, 0}, {1, 0}, -0.5},
        {"ratio not a number", {0, 0}, {1, 0}, nan},
        {"ratio infinite", {0, 0}, {1, 0}, inf},
        {"centre not a number", {nan, 0}, {1, 0}, 0.5},
        {"axis infinite", {0, 0}, {inf, 0}, 0.5},
    };
    for (const auto& r : rows) {
        std::vector<P2> loop{{7, 7}};
        EXPECT_FALSE(flatten_ellipse(&loop, r.c, r.major, r.ratio, 0.01)) << r.what;
        EXPECT_EQ(loop.size(), 1U) << r.what;
    }
    for (double radius : {0.0, -1.0, nan, inf}) {
        std::vector<P2> loop;
        EXPECT_FALSE(flatten_circle(&loop, {0, 0}, radius, 0.01)) << radius;
        EXPECT_TRUE(loop.empty()) << radius;
    }
}

// A whole circle of radius 3 about (1, 1, 2) as a rational quadratic
// spline of four spans: exact, so every point must lie on the circle.
Bspline ring()
{
    const double s = std::sqrt(0.5);
    return {2,
            {{4, 1, 2}, {4, 4, 2}, {1, 4, 2}, {-2, 4, 2}, {-2, 1, 2}, {-2, -2, 2}, {1, -2, 2}, {4, -2, 2}, {4, 1, 2}},
            {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1},
            {1, s, 1, s, 1, s, 1, s, 1},
            false};
}

TEST(Spline, RationalCircleIsExact)
{
    std::vector<V3> pts;
    ASSERT_TRUE(flatten_spline(&pts, ring(), 1e-4));
    // The chord of sagitta 1e-4 on radius 3 spans 2 acos(1 - 1e-4 / 3)
    // = 0.0163 rad: at least 385 chords. The bound by the control points
    // takes more: a quadratic piece's middle control point lies twice as
    // far from the chord as the curve does.
    EXPECT_GE(pts.size(), 386U);
    EXPECT_LE(pts.size(), 3 * 386U);
    EXPECT_EQ(pts.front().x, 4);
    EXPECT_EQ(pts.back().x, 4);
    double worst = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const V3 p = pts[i];
        EXPECT_NEAR(std::hypot(p.x - 1, p.y - 1), 3, 4e-15) << i;
        EXPECT_EQ(p.z, 2) << i;
        if (i > 0) {
            const double h = std::hypot(p.x - pts[i - 1].x, p.y - pts[i - 1].y) / 2;
            worst = std::fmax(worst, 3 - std::sqrt(9 - h * h));
        }
    }
    EXPECT_LE(worst, 1e-4);
}

TEST(Spline, FewestChordsKeepTheShape)
{
    // At an infinite tolerance each of the ring's 4 spans gives 4 chords.
    std::vector<V3> pts;
    ASSERT_TRUE(flatten_spline(&pts, ring(), inf));
    EXPECT_EQ(pts.size(), 17U);
}

TEST(Spline, DegreeOneIsItsControlPolygon)
{
    // A clamped degree-1 spline is the polygon of its control points: each
    // appears in the output, and nothing leaves the polygon's edges.
    const Bspline s{1, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 0, 0}}, {0, 0, 1, 3, 4, 4}, {}, false};
    std::vector<V3> pts;
    ASSERT_TRUE(flatten_spline(&pts, s, 0.01));
    ASSERT_EQ(pts.size(), 13U);  // 3 spans of 4 chords
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(pts[4 * k].x, s.ctrl[k].x) << k;
        EXPECT_EQ(pts[4 * k].y, s.ctrl[k].y) << k;
    }
    EXPECT_DOUBLE_EQ(pts[2].x, 2);  // the first span's middle
    EXPECT_DOUBLE_EQ(pts[2].y, 0);
}

TEST(Spline, PeriodicFormIsTheWrappedOne)
{
    // Control points with one knot more than points, periodic, against the
    // same points wrapped by the degree over the knots continued.
    const std::vector<V3> c{{0, 0, 0}, {4, -1, 0}, {7, 2, 0}, {5, 6, 1}, {1, 5, 0}};
    Bspline periodic{3, c, {0, 1, 3, 4, 4.5, 6}, {}, true};
    Bspline wrapped{3, c, {0, 1, 3, 4, 4.5, 6, 7, 9, 10, 10.5, 12, 13}, {}, false};
    wrapped.ctrl.insert(wrapped.ctrl.end(), c.begin(), c.begin() + 3);
    std::vector<V3> a;
    std::vector<V3> b;
    ASSERT_TRUE(flatten_spline(&a, periodic, 0.01));
    ASSERT_TRUE(flatten_spline(&b, wrapped, 0.01));
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x) << i;
        EXPECT_EQ(a[i].y, b[i].y) << i;
        EXPECT_EQ(a[i].z, b[i].z) << i;
    }
    EXPECT_NEAR(a.front().x, a.back().x, 1e-14);  // closed
    EXPECT_NEAR(a.front().y, a.back().y, 1e-14);
}

TEST(Spline, RefusedAppendNothing)
{
    const std::vector<V3> c{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::vector<double> k{0, 0, 0, 0, 1, 1, 1, 1};
    const struct {
        const char* what;
        Bspline s;
    } rows[] = {
        {"degree 0", {0, c, {0, 1, 2, 3, 4}, {}, false}},
        {"degree 25", {25, c, k, {}, false}},
        {"fewer points than the degree needs", {4, c, {0, 0, 0, 0, 0, 1, 1, 1, 1}, {}, false}},
        {"knot count of neither form", {3, c, {0, 0, 0, 1, 1, 1, 1}, {}, false}},
        {"one knot more than points, not periodic", {3, c, {0, 1, 2, 3, 4}, {}, false}},
        {"knots descending", {3, c, {0, 0, 0, 0, 1, 0.5, 1, 1}, {}, false}},
        {"no span between the knots", {3, c, {1, 1, 1, 1, 1, 1, 1, 1}, {}, false}},
        {"a knot not a number", {3, c, {0, 0, 0, 0, nan, 1, 1, 1}, {}, false}},
        {"weights fewer than points", {3, c, k, {1, 1, 1}, false}},
        {"a weight zero", {3, c, k, {1, 0, 1, 1}, false}},
        {"a weight negative", {3, c, k, {1, -1, 1, 1}, false}},
        {"a weight infinite", {3, c, k, {1, inf, 1, 1}, false}},
        {"a point not a number", {3, {{0, 0, 0}, {1, nan, 0}, {1, 1, 0}, {0, 1, 0}}, k, {}, false}},
    };
    for (const auto& r : rows) {
        std::vector<V3> pts{{7, 7, 7}};
        EXPECT_FALSE(flatten_spline(&pts, r.s, 0.01)) << r.what;
        EXPECT_EQ(pts.size(), 1U) << r.what;
    }
}

// Random degrees, knots, weights and points, some of them malformed: each
// spline is refused or flattened, and then every point is finite and lies
// in the box of the control points (with positive weights the curve lies
// in their convex hull). Under the sanitizers this also shows that no
// form of the knots reads outside them.
TEST(Spline, RandomDataStaysInTheControlPointsBox)
{
    std::mt19937_64 rng(20261224);
    std::uniform_real_distribution<double> coord(-100, 100);
    std::uniform_real_distribution<double> unit(0, 1);
    int flattened = 0;
    for (int round = 0; round < 3000; ++round) {
        Bspline s{};
        s.degree = static_cast<int>(rng() % 7);  // 0 is refused
        const std::size_t n = 1 + rng() % 9;
        s.periodic = rng() % 2 == 0;
        for (std::size_t i = 0; i < n; ++i) {
            s.ctrl.push_back({coord(rng), coord(rng), coord(rng)});
        }
        // The standard count, the periodic one, or one off either.
        const auto p = static_cast<std::size_t>(s.degree);
        const std::size_t counts[4] = {n + p + 1, n + 1, n + p, n + p + 2};
        const std::size_t nk = counts[rng() % 4];
        double k = 0;
        for (std::size_t i = 0; i < nk; ++i) {
            k += rng() % 3 == 0 ? 0 : unit(rng);  // repeated knots a third of the time
            s.knots.push_back(k);
        }
        if (rng() % 2 == 0) {
            for (std::size_t i = 0; i < n; ++i) {
                s.weights.push_back(rng() % 50 == 0 ? 0 : 0.1 + 3 * unit(rng));
            }
        }
        std::vector<V3> pts;
        if (!flatten_spline(&pts, s, 0.05)) {
            EXPECT_TRUE(pts.empty()) << round;
            continue;
        }
        ++flattened;
        V3 lo = s.ctrl[0];
        V3 hi = s.ctrl[0];
        for (const V3& c : s.ctrl) {
            lo = {std::fmin(lo.x, c.x), std::fmin(lo.y, c.y), std::fmin(lo.z, c.z)};
            hi = {std::fmax(hi.x, c.x), std::fmax(hi.y, c.y), std::fmax(hi.z, c.z)};
        }
        const double e = 1e-9;
        for (const V3& q : pts) {
            ASSERT_TRUE(q.x >= lo.x - e && q.x <= hi.x + e && q.y >= lo.y - e && q.y <= hi.y + e &&
                        q.z >= lo.z - e && q.z <= hi.z + e)
                << round << ": " << q.x << " " << q.y << " " << q.z;
        }
    }
    EXPECT_GT(flattened, 500);
}

TEST(SplineFit, PassesThroughItsFitPoints)
{
    // A closed ring of fit points, with and without end tangents, one of
    // them repeated (counted once): each fit point is the end of a span,
    // so it appears among the curve's points.
    std::vector<V3> fit;
    fit.reserve(11);
    for (int i = 0; i <= 9; ++i) {
        fit.push_back({20 * std::cos(i * std::numbers::pi / 4.5), 12 * std::sin(i * std::numbers::pi / 4.5), 3});
        if (i == 4) {
            fit.push_back(fit.back());
        }
    }
    const V3 t0{0, 1, 0};
    const V3 t1{0.2, 1, 0};
    for (bool tangents : {true, false}) {
        Bspline s{};
        ASSERT_TRUE(fit_spline(&s, fit, tangents ? &t0 : nullptr, tangents ? &t1 : nullptr));
        EXPECT_EQ(s.degree, 3);
        EXPECT_EQ(s.ctrl.size(), 12U);  // 10 distinct points and 2 for the tangents
        std::vector<V3> pts;
        ASSERT_TRUE(flatten_spline(&pts, s, 1e-3));
        for (const V3& f : fit) {
            double best = inf;
            for (const V3& p : pts) {
                best = std::fmin(best, std::hypot(p.x - f.x, p.y - f.y, p.z - f.z));
            }
            EXPECT_LT(best, 1e-12) << f.x << " " << f.y << (tangents ? " given" : " estimated");
        }
    }
}

TEST(SplineFit, Refused)
{
    const V3 t{1, 0, 0};
    const V3 zero{0, 0, 0};
    const struct {
        const char* what;
        std::vector<V3> fit;
        const V3* start;
        const V3* end;
    } rows[] = {
        {"one point", {{0, 0, 0}}, &t, &t},
        {"one point repeated", {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, nullptr, nullptr},
        {"two points without tangents", {{0, 0, 0}, {1, 0, 0}}, nullptr, nullptr},
        {"one tangent of two", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, &t, nullptr},
        {"a zero tangent", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, &t, &zero},
        {"a point infinite", {{0, 0, 0}, {inf, 0, 0}, {1, 1, 0}}, nullptr, nullptr},
    };
    for (const auto& r : rows) {
        Bspline s{7, {}, {}, {}, true};
        EXPECT_FALSE(fit_spline(&s, r.fit, r.start, r.end)) << r.what;
        EXPECT_EQ(s.degree, 7) << r.what;  // untouched
    }
}

TEST(Plane, OfATiltedLoop)
{
    // A square in the plane z = x + 10, run counterclockwise seen from
    // the normal (-1, 0, 1) / sqrt(2).
    const V3 sq[4] = {{0, 0, 10}, {1, 0, 11}, {1, 1, 11}, {0, 1, 10}};
    Frame f{};
    double h = 0;
    ASSERT_TRUE(plane_of(&f, &h, sq, 4));
    EXPECT_NEAR(f.az.x, -std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(f.az.y, 0, 1e-15);
    EXPECT_NEAR(f.az.z, std::sqrt(0.5), 1e-15);
    for (const V3& p : sq) {
        EXPECT_NEAR(to_frame(f, p).z, h, 1e-14);
    }
    EXPECT_NEAR(h, 10 * std::sqrt(0.5), 1e-14);
    const V3 line[3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    EXPECT_FALSE(plane_of(&f, &h, line, 3));
    EXPECT_FALSE(plane_of(&f, &h, sq, 2));
}

// The bits of the curves' points, hashed (FNV-1a): only +, -, *, / and
// sqrt are used, each correctly rounded, so every platform that evaluates
// double expressions in double gives this digest.
TEST(Curves, SameBitsEverywhere)
{
#if FLT_EVAL_METHOD != 0
    GTEST_SKIP() << "double expressions are evaluated wider than double here";
#endif
    std::vector<V3> pts;
    std::vector<P2> loop;
    ASSERT_TRUE(flatten_ellipse(&loop, {5000000.41, 3000000.2}, {4, 3}, 0.3, 1e-4));
    ASSERT_TRUE(flatten_circle(&loop, {-1, 2}, 0.7, 1e-5));
    pts.reserve(loop.size());
    for (const P2& p : loop) {
        pts.push_back({p.x, p.y, 0});
    }
    ASSERT_TRUE(flatten_spline(&pts, ring(), 1e-5));
    const std::vector<V3> fit{{0, 0, 0}, {3, 1, 0.5}, {4, 4, 1}, {1, 5, 0.5}, {-1, 2, 0}, {0, 0, 0}};
    Bspline s{};
    ASSERT_TRUE(fit_spline(&s, fit, nullptr, nullptr));
    ASSERT_TRUE(flatten_spline(&pts, s, 1e-5));
    std::uint64_t h = 14695981039346656037ULL;
    for (const V3& p : pts) {
        for (double v : {p.x, p.y, p.z}) {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            h = (h ^ bits) * 1099511628211ULL;
        }
    }
    EXPECT_EQ(pts.size(), 5494U);
    EXPECT_EQ(h, 0x7d1d1a9826fe29dfULL) << std::hex << h;
}

}  // namespace
