// The region filler and its exact orientation test: signs that rounding
// gets wrong, and the faces of simple, degenerate, holed and self-crossing
// regions checked by invariants (faces of positive area whose areas add up
// to the region's, no two overlapping, none outside, n - 2 for a simple
// loop). The comparison with shapely on generated regions is in
// tests/interop/fill_check.py.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>
#include <cstdint>
#include <vector>

#include "geometry/fill.h"
#include "geometry/fill_ring.h"
#include "geometry/orient.h"

namespace {

// Orientation -----------------------------------------------------------------

// a = (t, t + d) against the line through (s, s) and (2s, 2s): the exact
// determinant is s * d, so the sign is known without computing it.
struct Near {
    const char* what;
    double s, t, d;
    int sign;
};

const Near nears[] = {
    {"the worked number: the plain evaluation gives 0", 12, 0.5, 0x1p-53, 1},
    {"the same below the line", 12, 0.5, -0x1p-53, -1},
    {"on the line", 12, 0.5, 0, 0},
    {"far from the origin, an ulp off", 0x1p40, 3 * 0x1p40, 0x1p-11, 1},
    {"products overflow double", 0x1p1000, 3, 0x1p-20, 1},
    {"products overflow double, below the line", 0x1p1000, 3, -0x1p-20, -1},
    {"products underflow: subnormal offset", 0x1p-1000, 0x1p-1060, -0x1p-1074, -1},
    {"largest and smallest at once", 0x1p1020, 0x1p-1060, 0x1p-1074, 1},
};

TEST(Orient, SignsKnownByConstruction)
{
    for (const Near& c : nears) {
        const P2 a{c.t, c.t + c.d};
        const P2 b{c.s, c.s};
        const P2 e{2 * c.s, 2 * c.s};
        ASSERT_EQ(a.y - a.x, c.d) << c.what;  // the offset is exact
        EXPECT_EQ(orient(a, b, e), c.sign) << c.what;
        EXPECT_EQ(orient_exact(a, b, e), c.sign) << c.what;
        EXPECT_EQ(orient(b, a, e), -c.sign) << c.what << " (swapped)";
    }
}

TEST(Orient, WorkedNumberDefeatsThePlainEvaluation)
{
    if (FLT_EVAL_METHOD != 0) {
        GTEST_SKIP() << "doubles are evaluated wider here, so the plain evaluation is not plain";
    }
    const P2 a{0.5, 0.5 + 0x1p-53};
    EXPECT_EQ(orient_fast(a, {12, 12}, {24, 24}), 0.0);
    EXPECT_EQ(orient(a, {12, 12}, {24, 24}), 1);
}

// Points within a few ulps of one line: the filtered test must always
// agree with the integer one, which decides wherever the filter declines.
TEST(Orient, FilterAgreesWithExactNearALine)
{
    uint64_t s = 7;
    const auto next = [&s] {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return s >> 11;
    };
    int declined = 0;
    for (int k = 0; k < 20000; ++k) {
        const double x = static_cast<double>(next() % 1000) / 7;
        const P2 a{x, x * 0.3 + static_cast<double>(static_cast<int>(next() % 9) - 4) * 0x1p-52};
        const P2 b{1.5, 0.45};
        const P2 c{701.25, 210.375};
        const double f = orient_fast(a, b, c);
        const double bound = 0x1p-51 * (std::fabs((a.x - c.x) * (b.y - c.y)) + std::fabs((a.y - c.y) * (b.x - c.x)));
        declined += std::fabs(f) <= bound ? 1 : 0;
        ASSERT_EQ(orient(a, b, c), orient_exact(a, b, c)) << k;
    }
    EXPECT_GT(declined, 1000);  // the exact path really ran
}

// Faces -------------------------------------------------------------------------

double area2(P2 a, P2 b, P2 c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

double shoelace2(const std::vector<P2>& p)
{
    // About the first point, so that large coordinates keep their digits.
    double s = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const P2 a{p[i].x - p[0].x, p[i].y - p[0].y};
        const P2 b{p[(i + 1) % p.size()].x - p[0].x, p[(i + 1) % p.size()].y - p[0].y};
        s += a.x * b.y - a.y * b.x;
    }
    return s;
}

// Whether the interiors of two counter-clockwise triangles meet: they do
// not exactly when some edge of one has the other wholly on its outside.
bool overlap(const P2* t, const P2* u)
{
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 3; ++i) {
            const P2 a = t[i];
            const P2 b = t[(i + 1) % 3];
            if (orient(a, b, u[0]) <= 0 && orient(a, b, u[1]) <= 0 && orient(a, b, u[2]) <= 0) {
                return false;
            }
        }
        std::swap(t, u);
    }
    return true;
}

// Even-odd membership of a point that lies on no loop.
bool painted(const std::vector<std::vector<P2>>& loops, P2 q)
{
    bool in = false;
    for (const auto& l : loops) {
        for (size_t i = 0; i < l.size(); ++i) {
            const P2 a = l[i];
            const P2 b = l[(i + 1) % l.size()];
            if ((a.y > q.y) != (b.y > q.y) && q.x < a.x + (q.y - a.y) * (b.x - a.x) / (b.y - a.y)) {
                in = !in;
            }
        }
    }
    return in;
}

struct Cut {
    Fill out;
    FillWork work;
    std::vector<P2> pts;
    std::vector<uint32_t> ends;
};

void run(Cut* c, const std::vector<std::vector<P2>>& loops)
{
    c->pts.clear();
    c->ends.clear();
    for (const auto& l : loops) {
        c->pts.insert(c->pts.end(), l.begin(), l.end());
        c->ends.push_back(static_cast<uint32_t>(c->pts.size()));
    }
    ASSERT_TRUE(fill_region(&c->out, &c->work, {c->pts.data(), c->pts.size(), c->ends.data(), c->ends.size()}));
}

// The invariants for a region whose area (twice, positive) is known:
// positive faces adding up to it, none overlapping (up to max_pairs
// faces), each face's centre painted by the even-odd rule.
void check(const Cut& c, const std::vector<std::vector<P2>>& loops, double want2, const char* what,
           size_t max_pairs = 400)
{
    const Fill& f = c.out;
    ASSERT_EQ(f.tris.size() % 3, 0U) << what;
    const size_t n = f.tris.size() / 3;
    std::vector<P2> t(f.tris.size());
    double sum = 0;
    for (size_t k = 0; k < f.tris.size(); ++k) {
        ASSERT_LT(f.tris[k], f.corners.size()) << what;
        t[k] = f.corners[f.tris[k]];
    }
    const size_t every = n / 1000 + 1;  // the centre test costs a pass over the loops
    for (size_t k = 0; k < n; ++k) {
        ASSERT_EQ(orient(t[3 * k], t[3 * k + 1], t[3 * k + 2]), 1) << what << ": face " << k;
        sum += area2(t[3 * k], t[3 * k + 1], t[3 * k + 2]);
        if (k % every != 0) {
            continue;
        }
        const P2 m{(t[3 * k].x + t[3 * k + 1].x + t[3 * k + 2].x) / 3, (t[3 * k].y + t[3 * k + 1].y + t[3 * k + 2].y) / 3};
        EXPECT_TRUE(painted(loops, m)) << what << ": face " << k << " outside";
    }
    EXPECT_NEAR(sum, want2, 1e-11 * want2) << what;
    if (n <= max_pairs) {
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = i + 1; j < n; ++j) {
                ASSERT_FALSE(overlap(&t[3 * i], &t[3 * j])) << what << ": faces " << i << " and " << j;
            }
        }
    }
}

std::vector<P2> regular(int n, double r, double phase = 0)
{
    std::vector<P2> p;
    for (int k = 0; k < n; ++k) {
        const double a = phase + 2 * std::numbers::pi * k / n;
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

std::vector<P2> star(int n)
{
    std::vector<P2> p;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * std::numbers::pi * k / n;
        const double r = k % 2 != 0 ? 10 : 3 + 0.5 * std::sin(7.0 * k);
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

std::vector<P2> comb(int teeth)
{
    std::vector<P2> p{{0, 0}};
    for (int k = 0; k < teeth; ++k) {
        p.push_back({2.0 * k, 10});
        p.push_back({2.0 * k + 1, 10});
        p.push_back({2.0 * k + 1, 1});
        p.push_back({2.0 * k + 2, 1});
    }
    p.back() = {2.0 * teeth, 0};
    return p;
}

std::vector<P2> spiral(int n, double turns)
{
    std::vector<P2> out;
    std::vector<P2> in;
    const int half = n / 2;  // points on each arm, outer and inner
    for (int k = 0; k < half; ++k) {
        const double a = 2 * std::numbers::pi * turns * k / half;
        out.push_back({(1 + a) * std::cos(a), (1 + a) * std::sin(a)});
        in.push_back({(0.5 + a) * std::cos(a), (0.5 + a) * std::sin(a)});
    }
    out.insert(out.end(), in.rbegin(), in.rend());
    return out;
}

// A long bottom edge under a row of n points at height 1, every third
// raised to 2: as the bumps are clipped the row's nodes go straight on,
// and ears open whose diagonal runs along such a run to its end.
std::vector<P2> bumped_row(int n)
{
    std::vector<P2> p{{0, 0}, {n - 1.0, 0}};
    for (int x = 0; x < n; ++x) {
        p.push_back({n - 1.0 - x, x % 3 == 0 ? 2.0 : 1.0});
    }
    return p;
}

struct Simple {
    const char* what;
    std::vector<P2> loop;
};

TEST(Fill, SimpleLoopsGiveNMinusTwoFacesCoveringThem)
{
    std::vector<Simple> cases = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}},
        {"square clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
        {"convex 64-gon", regular(64, 10)},
        {"convex 500-gon (z-order index)", regular(500, 10, 0.1)},
        {"star of 40 spikes", star(80)},
        {"star of 300 spikes", star(600)},
        {"comb of 30 teeth", comb(30)},
        {"spiral of 3 turns", spiral(300, 3)},
        {"comb of 500 teeth (z-order index)", comb(500)},
        {"bumped row of 200", bumped_row(200)},
        {"survey coordinates", {{5000000.41, 3000000.17}, {5000001.93, 3000000.17}, {5000001.93, 3000002.5},
                                {5000001.2, 3000001.1}, {5000000.41, 3000002.5}}},
    };
    Cut c;
    for (const Simple& s : cases) {
        run(&c, {s.loop});
        EXPECT_EQ(c.out.tris.size() / 3, s.loop.size() - 2) << s.what;
        EXPECT_TRUE(c.out.stats.simple) << s.what;
        EXPECT_TRUE(c.out.stats.exact) << s.what;
        EXPECT_EQ(c.out.stats.removed, 0U) << s.what;
        // Corners are the input points themselves, bit for bit.
        EXPECT_EQ(c.out.corners.size(), s.loop.size()) << s.what;
        check(c, {s.loop}, std::fabs(shoelace2(s.loop)), s.what);
    }
}

TEST(Fill, DegenerateVerticesLoseNoAreaAndAddNone)
{
    struct Case {
        const char* what;
        std::vector<P2> loop;
        size_t removed;
    };
    const std::vector<Case> cases = {
        {"closing point repeated", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 1},
        {"points repeated", {{0, 0}, {0, 0}, {10, 0}, {10, 10}, {10, 10}, {10, 10}, {0, 10}}, 3},
        {"collinear run", {{0, 0}, {2.5, 0}, {5, 0}, {7.5, 0}, {10, 0}, {10, 10}, {0, 10}}, 3},
                // The tip, then the repeat it leaves, then the point in line.
        {"spike out of an edge", {{0, 0}, {10, 0}, {10, 5}, {13, 5}, {10, 5}, {10, 10}, {0, 10}}, 3},
        {"spike into the square", {{0, 0}, {10, 0}, {10, 5}, {6, 5}, {10, 5}, {10, 10}, {0, 10}}, 3},
        {"all at once",
         {{0, 0}, {0, 0}, {5, 0}, {10, 0}, {10, 5}, {13, 5}, {10, 5}, {10, 10}, {0, 10}, {0, 0}},
         6},
    };
    Cut c;
    for (const Case& k : cases) {
        run(&c, {k.loop});
        EXPECT_EQ(c.out.stats.removed, k.removed) << k.what;
        EXPECT_EQ(c.out.tris.size() / 3, 2U) << k.what;
        check(c, {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, 200, k.what);
    }
    // Nothing left: a loop on one line, or too few points.
    run(&c, {{{0, 0}, {1, 1}, {3, 3}}});
    EXPECT_TRUE(c.out.tris.empty());
    run(&c, {{{0, 0}, {1, 1}}});
    EXPECT_TRUE(c.out.tris.empty());
}

std::vector<P2> square(double x, double y, double s, bool clockwise = false)
{
    std::vector<P2> p{{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}};
    if (clockwise) {
        std::swap(p[1], p[3]);
    }
    return p;
}

TEST(Fill, HolesAndIslandsByTheEvenOddRule)
{
    struct Case {
        const char* what;
        std::vector<std::vector<P2>> loops;
        double area;
        size_t holes;
    };
    const std::vector<Case> cases = {
        {"square with a hole", {square(0, 0, 10), square(2, 2, 2)}, 96, 1},
        {"hole given clockwise, outer last", {square(2, 2, 2, true), square(0, 0, 10, true)}, 96, 1},
        {"island in a hole", {square(0, 0, 10), square(1, 1, 8), square(3, 3, 4)}, 100 - 64 + 16, 1},
        {"hole in an island in a hole",
         {square(0, 0, 10), square(1, 1, 8), square(3, 3, 4), square(4, 4, 2)},
         100 - 64 + 16 - 4,
         2},
        {"two regions side by side", {square(0, 0, 1), square(5, 0, 2)}, 5, 0},
        {"nine holes", {square(0, 0, 40), square(2, 2, 10), square(15, 2, 10), square(28, 2, 10),
                        square(2, 15, 10), square(15, 15, 10), square(28, 15, 10), square(2, 28, 10),
                        square(15, 28, 10), square(28, 28, 10)},
         1600 - 900, 9},
        {"hole touching the outer loop at a point", {square(0, 0, 10), {{0, 5}, {5, 2}, {5, 8}}}, 100 - 15, 0},
        // The holes meet at (1, 4) and become one hole through it. The
        // classical candidate from its leftmost node (1, 4) and the other
        // copy of that place both fail the exact check: every node is
        // tried.
        {"two holes meeting at a node, bridged past the candidate",
         {square(0, 0, 9), {{7, 2}, {1, 4}, {2, 4}}, {{2, 7}, {1, 5}, {1, 4}}},
         81 - 1 - 0.5,
         1},
        // The holes meet at their lowest node (4, 2), given one each way
        // round; the one hole through it passes that place twice, and
        // there one pass's corner turns the other way from the hole.
        {"two holes meeting at their lowest node",
         {square(0, 0, 7), {{4, 2}, {5, 4}, {5, 6}}, {{4, 2}, {2, 5}, {2, 6}}},
         49 - 1 - 1,
         1},
        // The holes meet at their leftmost node (1, 1): of the two passes
        // of the one hole there, only one opens towards the left.
        {"two holes meeting at their leftmost node",
         {square(0, 0, 7), {{2, 5}, {1, 1}, {4, 1}}, {{1, 1}, {2, 6}, {1, 5}}},
         49 - 6 - 2,
         1},
        {"the same, both given clockwise",
         {square(0, 0, 7), {{4, 2}, {5, 6}, {5, 4}}, {{4, 2}, {2, 5}, {2, 6}}},
         49 - 1 - 1,
         1},
    };
    Cut c;
    for (const Case& k : cases) {
        run(&c, k.loops);
        EXPECT_EQ(c.out.stats.holes, k.holes) << k.what;
        EXPECT_TRUE(c.out.stats.exact) << k.what;
        check(c, k.loops, 2 * k.area, k.what);
        // n - 2 faces per region, and two more for each hole's bridge.
        if (c.out.stats.simple) {
            const size_t regions = k.loops.size() - k.holes;
            EXPECT_EQ(c.out.tris.size() / 3, c.pts.size() - 2 * regions + 2 * k.holes) << k.what;
        }
    }
}

TEST(Fill, SelfCrossingLoopsPaintTheEvenOddRegionOnce)
{
    // The pentagram's even-odd region is its five tips: the decagon of its
    // outline less the inner pentagon.
    const double R = 10;
    const double r = R * std::cos(0.4 * std::numbers::pi) / std::cos(0.2 * std::numbers::pi);
    const double decagon = 5 * R * r * std::sin(0.2 * std::numbers::pi);
    const double pentagon = 2.5 * r * r * std::sin(0.4 * std::numbers::pi);
    std::vector<P2> pentagram;
    for (int k = 0; k < 5; ++k) {
        const double a = std::numbers::pi / 2 + 4 * std::numbers::pi * k / 5;
        pentagram.push_back({R * std::cos(a), R * std::sin(a)});
    }
    struct Case {
        const char* what;
        std::vector<std::vector<P2>> loops;
        double area;
        size_t crossings;
    };
    const std::vector<Case> cases = {
        {"bowtie: 50, not 100", {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}, 50, 1},
        {"pentagram: the tips, not the centre", {pentagram}, decagon - pentagon, 5},
        {"figure eight through a point", {{{0, 0}, {4, 0}, {4, 4}, {8, 4}, {8, 8}, {4, 8}, {4, 4}, {0, 4}}}, 32, 0},
        {"two squares crossing: the overlap left open",
         {square(0, 0, 6), square(3, 3, 6)},
         36 + 36 - 2 * 9,
         2},
        {"two squares sharing an edge: one rectangle", {square(0, 0, 5), square(5, 0, 5)}, 50, 0},
        {"a loop run twice: nothing", {square(0, 0, 5), square(0, 0, 5)}, 0, 0},
    };
    Cut c;
    for (const Case& k : cases) {
        run(&c, k.loops);
        EXPECT_FALSE(c.out.stats.simple) << k.what;
        EXPECT_EQ(c.out.stats.crossings, k.crossings) << k.what;
        if (k.area == 0) {
            EXPECT_TRUE(c.out.tris.empty()) << k.what;
            continue;
        }
        check(c, k.loops, 2 * k.area, k.what);
    }
}

// Four loops on a 7 x 7 grid whose edges cross at points no double holds.
// Where doubles are evaluated in double, the rounded crossings leave edges
// that still meet, and the faces come to 47.47 square units where the
// even-odd region has 97187 / 2310 = 42.07: such a fill must not be called
// exact (the user is told it may be off). Where they are evaluated wider
// (the x87) the crossings round otherwise, and the loops come out exact.
// Either way, exact faces are the region's. Scaled by 2310 every crossing
// is a double, and the same loops cut exactly everywhere.
TEST(Fill, LoopsThatStillMeetOnceRoundedAreNotCalledExact)
{
    const auto loops = [](double k) {
        std::vector<std::vector<P2>> l = {{{0, 0}, {7, 0}, {7, 7}, {0, 7}},
                                          {{6, 6}, {7, 6}, {0, 1}, {3, 5}},
                                          {{6, 6}, {0, 4}, {3, 3}},
                                          {{6, 6}, {7, 2}, {6, 7}, {2, 4}}};
        for (auto& loop : l) {
            for (P2& p : loop) {
                p = {p.x * k, p.y * k};
            }
        }
        return l;
    };
    Cut c;
    run(&c, loops(1));
    double twice = 0;  // the faces' area, twice
    const auto& at = c.out.corners;
    for (size_t k = 0; k < c.out.tris.size(); k += 3) {
        twice += area2(at[c.out.tris[k]], at[c.out.tris[k + 1]], at[c.out.tris[k + 2]]);
    }
    if (std::fabs(twice - 2 * 97187 / 2310.0) > 1e-9) {
        EXPECT_FALSE(c.out.stats.exact) << "faces of area " << twice / 2;
    } else {
        check(c, loops(1), 2 * 97187 / 2310.0, "as drawn");
    }
    const double k = 2310;
    run(&c, loops(k));
    EXPECT_TRUE(c.out.stats.exact);
    check(c, loops(k), 2 * 97187 * k, "scaled by 2310");
}

// The symmetric bowtie at every magnitude: its crossing is exactly the
// origin, and finding it must neither overflow (huge coordinates, whose
// differences and products exceed double) nor underflow (tiny ones). Where
// doubles are evaluated wider (the x87), a crossing point may differ in its
// last bits, so there it need only lie within 2^-50 of the size.
TEST(Fill, CrossingsAtAnyMagnitude)
{
    const double scales[] = {0x1p-1070, 1e-300, 1, 1e300, 1.7e308};
    Cut c;
    for (const double s : scales) {
        run(&c, {{{-s, -s}, {s, s}, {s, -s}, {-s, s}}});
        ASSERT_EQ(c.out.tris.size(), 6U) << s;
        EXPECT_EQ(c.out.stats.crossings, 1U) << s;
        EXPECT_TRUE(c.out.stats.exact) << s;
        bool origin = false;
        for (size_t k = 0; k < 6; k += 3) {
            const P2 a = c.out.corners[c.out.tris[k]];
            const P2 b = c.out.corners[c.out.tris[k + 1]];
            const P2 d = c.out.corners[c.out.tris[k + 2]];
            EXPECT_EQ(orient(a, b, d), 1) << s;
            for (const P2 q : {a, b, d}) {
                const double slack = FLT_EVAL_METHOD != 0 ? s * 0x1p-50 : 0;
                origin = origin || (std::fabs(q.x) <= slack && std::fabs(q.y) <= slack);
            }
        }
        EXPECT_TRUE(origin) << s;
    }
}

TEST(Fill, MalformedInputIsRefusedAndNonFiniteLoopsLeftOut)
{
    Cut c;
    const std::vector<P2> pts = square(0, 0, 1);
    const uint32_t bad_ends[] = {3, 2};
    EXPECT_FALSE(fill_region(&c.out, &c.work, {pts.data(), 4, bad_ends, 2}));
    const uint32_t short_ends[] = {3};
    EXPECT_FALSE(fill_region(&c.out, &c.work, {pts.data(), 4, short_ends, 1}));

    const std::vector<std::vector<P2>> loops = {square(0, 0, 1), {{0, 0}, {NAN, 1}, {1, 1}}, square(5, 0, 1)};
    run(&c, loops);
    EXPECT_EQ(c.out.stats.nonfinite, 1U);
    EXPECT_EQ(c.out.tris.size() / 3, 4U);
}

// A caller cutting many regions: once the buffers have grown, a call of the
// same size or smaller reuses them (no allocation in steady state).
TEST(Fill, SteadyStateReusesTheBuffers)
{
    Cut c;
    const std::vector<P2> big = star(400);
    const std::vector<P2> holed = square(0, 0, 10);
    run(&c, {big});
    run(&c, {holed, square(2, 2, 2), {{5, 5}, {8, 8}, {8, 5}, {5, 8}}});
    const void* tris = c.out.tris.data();
    const void* corners = c.out.corners.data();
    const void* nodes = c.work.nodes.data();
    for (int k = 0; k < 3; ++k) {
        run(&c, {big});
        run(&c, {holed, square(2, 2, 2), {{5, 5}, {8, 8}, {8, 5}, {5, 8}}});
    }
    EXPECT_EQ(c.out.tris.data(), tris);
    EXPECT_EQ(c.out.corners.data(), corners);
    EXPECT_EQ(c.work.nodes.data(), nodes);
}

// A long outline, a wavy circle of 100,000 points: every invariant but the
// pairwise overlap, which is quadratic. (The million-point outline is
// checked the same way by bench/fill_bench.)
TEST(Fill, LongOutline)
{
    std::vector<P2> loop;
    const int n = 100000;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * std::numbers::pi * k / n;
        const double r = 1000 + 0.5 * std::sin(0.37 * k);
        loop.push_back({r * std::cos(a), r * std::sin(a)});
    }
    Cut c;
    run(&c, {loop});
    EXPECT_EQ(c.out.tris.size() / 3, loop.size() - 2);
    EXPECT_TRUE(c.out.stats.simple);
    check(c, {loop}, std::fabs(shoelace2(loop)), "wavy circle", 0);
}

}  // namespace

namespace {

// The key of cell (x, y): x's bits at the even places, y's at the odd.
uint32_t zkey(uint32_t x, uint32_t y)
{
    uint32_t z = 0;
    for (int b = 0; b < 16; ++b) {
        z |= ((x >> b) & 1U) << (2 * b) | ((y >> b) & 1U) << (2 * b + 1);
    }
    return z;
}

// The cell of key z, the other way round.
void zcell(uint32_t* x, uint32_t* y, uint32_t z)
{
    *x = 0;
    *y = 0;
    for (int b = 0; b < 16; ++b) {
        *x |= ((z >> (2 * b)) & 1U) << b;
        *y |= ((z >> (2 * b + 1)) & 1U) << b;
    }
}

// Every key from the box's top corner's down to its bottom corner's: inside
// the box as its cell is, and where it leaves the box, leaping to the least
// key above that lies inside; adds the leaps to *leaps.
void check_leaps(int* leaps, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1)
{
    const uint32_t lo = zkey(x0, y0);
    const uint32_t hi = zkey(x1, y1);
    uint32_t next = hi;  // the least inside key at or above z
    for (uint32_t z = hi; z >= lo && z != 0; --z) {
        uint32_t x = 0;
        uint32_t y = 0;
        zcell(&x, &y, z);
        const bool in = x >= x0 && x <= x1 && y >= y0 && y <= y1;
        ASSERT_EQ(zinside(z, lo, hi), in);
        if (!in) {
            ASSERT_EQ(zjump(z, lo, hi), next) << x0 << " " << y0 << " " << x1 << " " << y1 << " " << z;
            ++*leaps;
        } else {
            next = z;
        }
    }
}

}  // namespace

// The range search's leap: for every box of cells in an 8 x 8 corner of the
// grid, at offsets that put its edges across every level of the key's bits,
// and every key between its corners' keys that leaves it, the leap lands on
// the least key above that lies inside: no node inside can be leapt over.
TEST(ZOrder, LeapLandsOnTheNextKeyInsideTheBox)
{
    int leaps = 0;
    for (const uint32_t base : {0U, 5U, 28U}) {
        for (uint32_t x0 = base; x0 < base + 8; ++x0) {
            for (uint32_t y0 = base; y0 < base + 8; ++y0) {
                for (uint32_t x1 = x0; x1 < base + 8; ++x1) {
                    for (uint32_t y1 = y0; y1 < base + 8; ++y1) {
                        ASSERT_NO_FATAL_FAILURE(check_leaps(&leaps, x0, y0, x1, y1));
                    }
                }
            }
        }
    }
    EXPECT_GT(leaps, 1000);
}
