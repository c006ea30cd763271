// Outlines made into loops: the closing rule, the default tolerance, arcs
// within it, and Newell's normal of outlines drawn in 3D.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/loop.h"

namespace {

struct CloseCase {
    const char* what;
    std::vector<P2> pts;
    bool flag;
    bool closed;
    std::size_t n;  // vertices kept
};

TEST(Loop, ClosingRule)
{
    const CloseCase cases[] = {
        {"flagged", {{0, 0}, {1, 0}, {1, 1}}, true, true, 3},
        {"not flagged, open", {{0, 0}, {1, 0}, {1, 1}}, false, false, 3},
        {"last repeats first: closed, the repeat dropped", {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, false, true, 3},
        {"flagged and repeated: the repeat dropped", {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, true, true, 3},
        {"last near first is no repeat", {{0, 0}, {1, 0}, {1, 1}, {0, 1e-300}}, false, false, 4},
        {"one vertex", {{2, 2}}, false, false, 1},
        {"two equal vertices", {{2, 2}, {2, 2}}, false, true, 1},
    };
    for (const CloseCase& c : cases) {
        std::size_t n = c.pts.size();
        EXPECT_EQ(close_outline(&n, c.pts.data(), c.flag), c.closed) << c.what;
        EXPECT_EQ(n, c.n) << c.what;
    }
    std::vector<V3> v3{{0, 0, 0}, {1, 0, 1}, {1, 1, 2}, {0, 0, 0}};
    std::size_t n = v3.size();
    EXPECT_TRUE(close_outline(&n, v3.data(), false));
    EXPECT_EQ(n, 3U);
    v3.back().z = 1;  // same X and Y, another Z: no repeat
    n = v3.size();
    EXPECT_FALSE(close_outline(&n, v3.data(), false));
}

TEST(Loop, DefaultTolerance)
{
    const P2 box[] = {{10, 20}, {13, 20}, {13, 24}, {11, 22}};
    EXPECT_DOUBLE_EQ(default_tolerance(box, 4), 5.0 / 1000);
    const V3 box3[] = {{0, 0, 0}, {2, 3, 6}};
    EXPECT_DOUBLE_EQ(default_tolerance(box3, 2), 7.0 / 1000);
    EXPECT_EQ(default_tolerance(box, 0), 0.0);
}

// A circle of radius 2 drawn as two half circles (bulge 1 each): every
// point on the circle, no chord farther from it than the tolerance, and
// enough chords that the loop is round.
TEST(Loop, BulgesBecomeChordsWithinTolerance)
{
    const P2 pts[] = {{-2, 5}, {2, 5}};
    const double bulges[] = {1, 1};
    for (const double tol : {0.1, 0.01, 1e-4}) {
        std::vector<P2> loop;
        bulge_loop(&loop, pts, bulges, 2, tol);
        ASSERT_GE(loop.size(), 8U) << tol;
        EXPECT_EQ(loop[0].x, -2.0);
        for (std::size_t i = 0; i < loop.size(); i++) {
            const P2 a = loop[i];
            const P2 b = loop[(i + 1) % loop.size()];
            EXPECT_NEAR(std::hypot(a.x, a.y - 5), 2, 1e-12);
            const double half = std::hypot(b.x - a.x, b.y - a.y) / 2;
            EXPECT_LE(2 - std::sqrt(4 - half * half), tol * (1 + 1e-9)) << "chord " << i;
        }
        // Counterclockwise from (-2, 5) with positive bulges: down through
        // (0, 3) first.
        EXPECT_LT(loop[loop.size() / 4].y, 5.0);
    }
    // Straight edges give the vertices alone.
    const P2 sq[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const double none[] = {0, 0, 0, 0};
    std::vector<P2> loop{{9, 9}};
    bulge_loop(&loop, sq, none, 4, 0.01);
    ASSERT_EQ(loop.size(), 4U);
    EXPECT_EQ(loop[2].x, 1.0);
    EXPECT_EQ(loop[2].y, 1.0);
}

struct NormalCase {
    const char* what;
    std::vector<V3> pts;
    V3 want;
};

TEST(Loop, NewellNormal)
{
    const double far = 5000000.41;
    const NormalCase cases[] = {
        {"unit square, counterclockwise from above", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 2}},
        {"the same clockwise", {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}}, {0, 0, -2}},
        {"a wall in the XZ plane", {{0, 5, 0}, {4, 5, 0}, {4, 5, 3}, {0, 5, 3}}, {0, -24, 0}},
        {"a square far out on a survey grid: no digit lost",
         {{far, far, 7}, {far + 2, far, 7}, {far + 2, far + 2, 7}, {far, far + 2, 7}},
         {0, 0, 8}},
        {"a roof in the plane Y = Z", {{0, 0, 0}, {2, 0, 0}, {2, 2, 2}, {0, 2, 2}}, {0, -8, 8}},
        {"collinear points: no normal", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {0, 0, 0}},
        {"a saddle, not plane: the normal of its largest shadow", {{0, 0, 0}, {1, 0, 1}, {1, 1, 0}, {0, 1, 1}},
         {0, 0, 2}},
    };
    for (const NormalCase& c : cases) {
        const V3 n = newell_normal(c.pts.data(), c.pts.size());
        EXPECT_EQ(n.x, c.want.x) << c.what;
        EXPECT_EQ(n.y, c.want.y) << c.what;
        EXPECT_EQ(n.z, c.want.z) << c.what;
    }
}

}  // namespace
