// Partial arcs of the unit circle as chords: ends kept bit for bit, every
// point on the circle, every chord within the tolerance, the way round
// counterclockwise, and the fewest pieces that keep the shape.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/arc.h"
#include "geometry/degrees.h"

namespace {

P2 unit(double deg)
{
    double s = 0;
    double c = 0;
    sincos_deg(&s, &c, deg);
    return {c, s};
}

TEST(Arc, ChordsWithinTheToleranceCounterclockwise)
{
    const struct {
        const char* what;
        double from;
        double to;
        bool full;
        double tol;
        double turn;         // degrees the arc turns
        std::size_t fewest;  // points at least
    } cases[] = {
        {"a quarter, coarse: one chord", 0, 90, false, 1, 90, 2},
        {"a quarter, fine", 0, 90, false, 1e-4, 90, 56},
        {"across zero: from 300 to 30", 300, 30, false, 1e-3, 90, 12},
        {"the long way: 10 to 5", 10, 5, false, 1e-3, 355, 40},
        {"half a turn exactly", 0, 180, false, 1e-3, 180, 24},
        {"a full turn: four quarters at least", 45, 45, true, 1, 360, 5},
        {"a tolerance of zero is raised, not looped on", 0, 90, false, 0, 90, 2},
    };
    for (const auto& c : cases) {
        std::vector<P2> pts;
        const P2 a = unit(c.from);
        const P2 b = unit(c.to);
        flatten_unit_arc(&pts, a, b, c.full, c.tol);
        ASSERT_GE(pts.size(), c.fewest) << c.what;
        EXPECT_EQ(pts.front().x, a.x) << c.what;
        EXPECT_EQ(pts.front().y, a.y) << c.what;
        EXPECT_EQ(pts.back().x, (c.full ? a : b).x) << c.what;
        EXPECT_EQ(pts.back().y, (c.full ? a : b).y) << c.what;
        const double tol = c.tol > 0 ? c.tol : 1.0 / (1 << 24);
        double turned = 0;
        for (std::size_t i = 1; i < pts.size(); i++) {
            const P2 p = pts[i - 1];
            const P2 q = pts[i];
            EXPECT_NEAR(std::hypot(q.x, q.y), 1, 1e-15) << c.what;
            const double cross = p.x * q.y - p.y * q.x;
            EXPECT_GE(cross, 0) << c.what << ": piece " << i << " turns clockwise";
            EXPECT_LE(1 - std::hypot(p.x + q.x, p.y + q.y) / 2, tol) << c.what;
            turned += std::atan2(cross, p.x * q.x + p.y * q.y);
        }
        EXPECT_NEAR(turned * 180 / 3.14159265358979323846, c.turn, 1e-9) << c.what;
    }
}

}  // namespace
