// The block masks against the one-point tests they gather, bit for bit:
// points on the box's sides and corners, signed zeros, NaN (a vertex cut
// away), infinities, and blocks cut short at the polygon's end.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "geometry/block_mask.h"
#include "shapes.h"

namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Values drawn mostly from a few, so that equal ones, the box's own sides
// and the row's height come up all the time.
float pick(shapes::Rng* r)
{
    static const float few[] = {-2.0F, -1.0F, -0.0F, 0.0F, 0x1p-149F, 1.0F, 1.5F, 2.0F, nan, inf, -inf};
    if (r->below(4) == 0) {
        return static_cast<float>(r->range(-3.0, 3.0));
    }
    return few[r->below(static_cast<int>(std::size(few)))];
}

TEST(BlockMask, BoxMaskIsInBoxPerPoint)
{
    shapes::Rng r{686};
    std::vector<float> x(64);
    std::vector<float> y(64);
    for (int round = 0; round < 4000; round++) {
        for (int k = 0; k < 64; k++) {
            x[k] = pick(&r);
            y[k] = pick(&r);
        }
        const float a = pick(&r);
        const float b = pick(&r);
        Box box{std::min(a, b), std::max(a, b), -0.0F, 1.5F};
        if (round % 3 == 0) {
            box = {-1.0F, 0.0F, pick(&r), 2.0F};  // the low y side NaN at times: nothing inside
        }
        const int k0 = r.below(32);
        const int k1 = k0 + r.below(33);
        uint32_t want = 0;
        for (int k = k0; k < k1; k++) {
            want |= static_cast<uint32_t>(in_box(box, x[k], y[k])) << (k - k0);
        }
        ASSERT_EQ(box_mask(box, x.data(), y.data(), k0, k1), want) << "round " << round;
    }
}

TEST(BlockMask, RowMaskIsTheCrossingFlagPerEdge)
{
    shapes::Rng r{1686};
    std::vector<float> py(64);
    std::vector<float> qy(64);
    for (int round = 0; round < 4000; round++) {
        for (int k = 0; k < 64; k++) {
            py[k] = pick(&r);
            qy[k] = r.below(3) == 0 ? py[k] : pick(&r);
        }
        const float y = pick(&r);
        const int k0 = r.below(32);
        const int k1 = k0 + r.below(33);
        uint32_t want = 0;
        for (int k = k0; k < k1; k++) {
            const bool crosses = (y > py[k]) != (y > qy[k]);
            want |= static_cast<uint32_t>(crosses || qy[k] == y) << (k - k0);
        }
        ASSERT_EQ(row_mask(py.data(), qy.data(), y, k0, k1), want) << "round " << round;
    }
}

// Worked cases: the sides count as inside, NaN never. At height 1, an
// edge from 0 to 2 crosses, one from 2 down to 1 ends there and counts, one
// from 1 up to 2 only starts there and does not, one from 1 down to 0 leaves
// below (the crossing count's half-open rule), and one cut away does not.
TEST(BlockMask, SidesEndsAndNaN)
{
    const float x[5] = {0.0F, 1.0F, -0.0F, nan, 1.0000001F};
    const float y[5] = {1.0F, 2.0F, 1.5F, 1.5F, 1.5F};
    EXPECT_EQ(box_mask(Box{-0.0F, 1.0F, 1.0F, 2.0F}, x, y, 0, 5), 0x7U);
    const float py[5] = {0.0F, 2.0F, 1.0F, nan, 1.0F};
    const float qy[5] = {2.0F, 1.0F, 2.0F, nan, 0.0F};
    EXPECT_EQ(row_mask(py, qy, 1.0F, 0, 5), 0x13U);
    EXPECT_EQ(row_mask(py, qy, 0.5F, 0, 5), 0x11U);
}

}  // namespace
