/*
 * Runs remove_triangle on small polygons and compares the triangles it hands out, their order and
 * the vertex count left behind with written-out expectations. The table test goes through cut_all,
 * which repeats the call on one buffer until it stops returning 1, and compares the results as
 * text made by show. The second test calls remove_triangle directly to look at the buffer itself,
 * after a refusal and after a single cut.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "geometry/triangulate.h"

namespace {

struct P {
    float x, y;
};
using Tri = std::vector<P>;  // three corners

// P has no equality operator, so triangles are compared as text, which also makes a failure
// readable. Corner order counts: the same triangle started from another corner is a mismatch. The
// stream keeps six significant digits, enough for the small whole coordinates used here.
std::string show(const std::vector<Tri>& tris)
{
    std::ostringstream o;
    for (const auto& t : tris) {
        o << '[';
        for (const auto& p : t) {
            o << '(' << p.x << ',' << p.y << ')';
        }
        o << ']';
    }
    return o.str();
}

struct EarCase {
    std::string shape;
    std::vector<P> poly;
    std::vector<Tri> want;  // triangles in the order they are cut
    int16_t left;           // polysize after the last successful call
};

// Cuts until remove_triangle gives 0, as the driver does.
std::vector<Tri> cut_all(std::vector<P> pts, int16_t* left)
{
    // A polygon may have at most 2000 vertices, which also keeps its size within int16_t.
    Vector buf[2000];
    auto n = static_cast<int16_t>(pts.size());
    for (size_t i = 0; i < pts.size(); i++) {
        vect_init(&buf[i], pts[i].x, pts[i].y, 0.0F);
    }
    std::vector<Tri> out;
    Vector v1;
    Vector v2;
    Vector v3;
    // The call updates buf and n in place, so each round works on what the previous cut left. A
    // square goes from 4 to 3 to 0, since the last three vertices leave together.
    while (remove_triangle(buf, &n, &v1, &v2, &v3) == 1) {
        EXPECT_EQ(v1.z, 0.0F);
        out.push_back({{v1.x, v1.y}, {v2.x, v2.y}, {v3.x, v3.y}});
    }
    *left = n;
    return out;
}

TEST(RemoveTriangle, CuttingSequences)
{
    const EarCase cases[] = {
        {"nothing to cut: two vertices", {{0, 0}, {1, 0}}, {}, 2},
        {"three collinear vertices: handed out untested", {{0, 0}, {1, 0}, {2, 0}}, {{{0, 0}, {1, 0}, {2, 0}}}, 0},
        {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
         {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 1}}}, 0},
        {"unit square clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
         {{{0, 0}, {0, 1}, {1, 1}}, {{0, 0}, {1, 1}, {1, 0}}}, 0},
        {"convex hexagon: fan around vertex 0", {{1, 0}, {3, 0}, {4, 2}, {3, 4}, {1, 4}, {0, 2}},
         {{{1, 0}, {3, 0}, {4, 2}}, {{1, 0}, {4, 2}, {3, 4}}, {{1, 0}, {3, 4}, {1, 4}}, {{1, 0}, {1, 4}, {0, 2}}}, 0},
        {"L listed from before its reflex corner", {{2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}, {2, 0}},
         {{{1, 1}, {1, 2}, {0, 2}}, {{1, 1}, {0, 2}, {0, 0}}, {{2, 1}, {1, 1}, {0, 0}}, {{2, 1}, {0, 0}, {2, 0}}}, 0},
        {"square with a notch: vertex inside candidate 0", {{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}},
         {{{4, 0}, {4, 4}, {2, 1}}, {{0, 0}, {4, 0}, {2, 1}}, {{0, 0}, {2, 1}, {0, 4}}}, 0},
        {"closing vertex repeated", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
         {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 1}}, {{0, 0}, {0, 1}, {0, 0}}}, 0},
        {"four vertices on one line", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {}, 4},
        {"self-intersecting pentagon reaching both wrapped candidates", {{5, 1}, {2, 2}, {0, 0}, {1, 0}, {0, 2}},
         {{{0, 2}, {5, 1}, {2, 2}}, {{1, 0}, {0, 2}, {2, 2}}, {{2, 2}, {0, 0}, {1, 0}}}, 0},
        {"self-intersecting pentagon that cannot be cut", {{2, 0}, {1, 4}, {0, 2}, {3, 3}, {2, 4}}, {}, 5},
        {"vertex in the middle of an edge: centroid on the tip", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}},
         {{{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {2, 0}, {2, 2}}, {{0, 0}, {2, 2}, {0, 2}}}, 0},
    };
    for (const auto& c : cases) {
        // No expected count is negative, so -1 cannot pass for a result.
        int16_t left = -1;
        const auto got = cut_all(c.poly, &left);
        EXPECT_EQ(show(got), show(c.want)) << c.shape;
        EXPECT_EQ(left, c.left) << c.shape;
    }
}

// A failed call leaves the polygon, its count and the corner records alone;
// a cut moves the later records down and leaves the old last record as it
// was, beyond the new count.
TEST(RemoveTriangle, BufferAfterFailureAndCut)
{
    Vector buf[5] = {{2, 0, 0}, {1, 4, 0}, {0, 2, 0}, {3, 3, 0}, {2, 4, 0}};
    int16_t n = 5;
    // 9 is not a coordinate of this polygon, so a corner written despite the failure would show.
    Vector v1{9, 9, 9};
    Vector v2 = v1;
    Vector v3 = v1;
    EXPECT_EQ(remove_triangle(buf, &n, &v1, &v2, &v3), 0);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(v1.x, 9.0F);
    EXPECT_EQ(buf[0].x, 2.0F);
    EXPECT_EQ(buf[4].y, 4.0F);

    // Pentagon whose first cut takes the tip at index 0 (candidate n - 1).
    Vector p[5] = {{5, 1, 0}, {2, 2, 0}, {0, 0, 0}, {1, 0, 0}, {0, 2, 0}};
    n = 5;
    // Fatal on failure, because the checks below assume that a cut took place.
    ASSERT_EQ(remove_triangle(p, &n, &v1, &v2, &v3), 1);
    EXPECT_EQ(n, 4);
    const float want[5][2] = {{2, 2}, {0, 0}, {1, 0}, {0, 2}, {0, 2}};
    // Runs to 5 rather than n to reach the old last record: (0,2) is expected at index 3, where it
    // moved, and still at index 4.
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(p[i].x, want[i][0]) << i;
        EXPECT_EQ(p[i].y, want[i][1]) << i;
    }
}

}  // namespace
