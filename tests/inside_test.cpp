/*
 * Pins the answers of poly_inside, 1 for inside and 0 for not, on small polygons in the plane Z =
 * 0. Each case goes through one helper that turns a vector of vertices into the pointer and count
 * the function takes. Clear points must come out by geometry, while points on an edge are held to
 * the answer that float rounding gives. The second test lists one square in eight ways to separate
 * the two kinds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bits.h"
#include "geometry/triangulate.h"

namespace {

using Poly = std::vector<Vector>;

const Poly unit_square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const Poly triangle4{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
// The reflex vertex is (1, 1); the notch is the missing quarter where X and Y both exceed 1.
const Poly l_shape{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};

struct InsideCase {
    std::string what;
    Poly poly;
    Vector point;
    int want;
};

// The count is narrowed to int16_t, so a polygon here must stay within 32767 vertices.
int inside(const Poly& p, Vector pt)
{
    return poly_inside(p.data(), static_cast<int16_t>(p.size()), &pt);
}

TEST(PolyInside, PointsAgainstPolygons)
{
    const Poly square_reversed{{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}};
    // The doubled (1, 0) makes an edge of length zero, which must not change the answer.
    const Poly square_repeat{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // Wants on edges follow no geometric rule: on the square's bottom edge X = 0.25 gives 0 and X
    // = 0.75 gives 1. A change in the order or precision of the arithmetic can flip them.
    const InsideCase cases[] = {
        {"square centre", unit_square, {0.5F, 0.5F, 0}, 1},
        {"square centre, clockwise", square_reversed, {0.5F, 0.5F, 0}, 1},
        {"square centre, repeated vertex", square_repeat, {0.5F, 0.5F, 0}, 1},
        {"right of square", unit_square, {2, 0.5F, 0}, 0},
        {"far away", unit_square, {1000, 1000, 0}, 0},
        {"on extension of bottom edge", unit_square, {2, 0, 0}, 0},
        {"on a square corner", unit_square, {0, 0, 0}, 0},
        {"L at its reflex vertex", l_shape, {1, 1, 0}, 1},
        {"L in its notch", l_shape, {1.5F, 1.5F, 0}, 0},
        {"triangle centroid", triangle4, {4.0F / 3, 4.0F / 3, 0}, 1},
        {"triangle corner", triangle4, {4, 0, 0}, 0},
        {"flat corner clamped to pi", {{0, 0, 0}, {100, 0, 0}, {50, 0.01F, 0}}, {50, 0.01F, 0}, 1},
        {"less flat corner", {{0, 0, 0}, {100, 0, 0}, {50, 1, 0}}, {50, 1, 0}, 0},
        // Points on an edge: the other edges add up to pi within an ulp or
        // two, and the exact roundings decide.
        {"square edge (0.5, 0): tie to even 40490FDC", unit_square, {0.5F, 0, 0}, 1},
        {"square edge (0.25, 0): 40490FDA", unit_square, {0.25F, 0, 0}, 0},
        {"square edge (0.75, 0)", unit_square, {0.75F, 0, 0}, 1},
        {"square edge (1, 0.5)", unit_square, {1, 0.5F, 0}, 1},
        {"triangle hypotenuse (2, 2)", triangle4, {2, 2, 0}, 1},
        {"triangle (2, 0)", triangle4, {2, 0, 0}, 0},
        {"triangle (0, 2)", triangle4, {0, 2, 0}, 0},
        {"triangle (1, 3)", triangle4, {1, 3, 0}, 0},
        {"triangle (3, 1)", triangle4, {3, 1, 0}, 0},
        {"triangle (1, 0)", triangle4, {1, 0, 0}, 1},
        {"triangle (3, 0)", triangle4, {3, 0, 0}, 1},
        {"one vertex", {{1, 1, 0}}, {1, 1, 0}, 0},
        {"two vertices", {{0, 0, 0}, {2, 0, 0}}, {1, 0, 0}, 0},
        {"collinear, on the line", {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, {2, 0, 0}, 0},
        {"collinear, off the line", {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, {1, 1, 0}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(inside(c.poly, c.point), c.want) << c.what;
    }
    const Vector p{0, 0, 0};
    // With a count of zero or less there is no vertex to read, so a null pointer must do.
    EXPECT_EQ(poly_inside(nullptr, 0, &p), 0);
    EXPECT_EQ(poly_inside(nullptr, -3, &p), 0);
}

// The same unit square listed from another start can decide an edge point
// differently, but never a point clearly inside or outside.
TEST(PolyInside, StartingVertexMattersOnlyOnEdges)
{
    bool some_start_differs = false;
    for (int start = 0; start < 4; start++) {
        for (int dir = 0; dir < 2; dir++) {
            Poly p;
            for (int k = 0; k < 4; k++) {
                // Adding 4 keeps the backward index from going negative: start 0 gives 0, 3, 2, 1.
                const int idx = dir == 0 ? (start + k) % 4 : (start + 4 - k) % 4;
                p.push_back(unit_square[static_cast<size_t>(idx)]);
            }
            EXPECT_EQ(inside(p, {0.5F, 0.5F, 0}), 1);
            EXPECT_EQ(inside(p, {1.5F, 0.5F, 0}), 0);
            some_start_differs = some_start_differs || inside(p, {0.25F, 0, 0}) == 1;
        }
    }
    // The table above wants 0 at (0.25, 0) for the listing from start 0 forward, so a 1 here comes
    // from another listing.
    EXPECT_TRUE(some_start_differs);
}

}  // namespace
