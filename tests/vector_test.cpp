#include <gtest/gtest.h>

#include "bits.h"
#include "geometry/vector.h"

namespace {

struct MagCase {
    Vector v;
    uint32_t want;
};

TEST(VectMag, ExactAndRoundedLengths)
{
    const MagCase cases[] = {
        {{0, 0, 0}, 0x00000000},
        {{-0.0F, 0, 0}, 0x00000000},
        {{3, 4, 0}, bits(5.0F)},
        {{1, 2, 2}, bits(3.0F)},
        {{1, 1, 1}, 0x3FDDB3D7},  // 1.7320508
        // Squares formed in single precision would underflow to 0 here.
        {{1e-25F, 0, 0}, 0x15F79688},
        {{0, 0, -1e-25F}, 0x15F79688},
        {{from_bits(1), 0, 0}, 1},  // smallest subnormal keeps its length
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bits(vect_mag(&c.v)), c.want) << c.v.x << ' ' << c.v.y << ' ' << c.v.z;
    }
}

TEST(VectOps, ComponentwiseAndProducts)
{
    const Vector a{1, 2, 3};
    const Vector b{4, 5, 6};
    EXPECT_EQ(dot_prod(&a, &b), 32.0F);

    Vector r;
    const Vector p{5, 5, 0};
    const Vector q{1, 2, 0};
    vect_sub(&r, &p, &q);
    EXPECT_EQ(r.x, 4.0F);
    EXPECT_EQ(r.y, 3.0F);
    EXPECT_EQ(r.z, 0.0F);

    cross_prod(&r, &a, &b);
    EXPECT_EQ(r.x, -3.0F);
    EXPECT_EQ(r.y, 6.0F);
    EXPECT_EQ(r.z, -3.0F);

    const Vector ex{1, 0, 0};
    const Vector ey{0, 1, 0};
    cross_prod(&r, &ex, &ey);
    EXPECT_EQ(r.z, 1.0F);
    cross_prod(&r, &ey, &ex);
    EXPECT_EQ(r.z, -1.0F);

    // The destination may be an operand.
    Vector s{1, 2, 3};
    vect_add(&s, &s, &b);
    EXPECT_EQ(s.x, 5.0F);
    EXPECT_EQ(s.z, 9.0F);
    vect_scale(&s, 0.5F);
    EXPECT_EQ(s.y, 3.5F);
}

// A difference of exact products rounds to a 64-bit significand first and to
// float second. Here the exact value 1 + 2^-11 + 2^-24 + 2^-70 rounds to
// 1 + 2^-11 + 2^-24 in extended, a tie that goes to even (1 + 2^-11) in
// float; rounding the exact value directly would give 1 + 2^-11 + 2^-23.
TEST(CrossProd, DoubleRoundingThroughExtended)
{
    const float big = 1.0F + 0x1p-12F;  // big^2 = 1 + 2^-11 + 2^-24
    const float small = 0x1p-35F;       // small^2 = 2^-70
    const Vector v2{0, big, -small};
    const Vector v3{0, small, big};
    Vector r;
    cross_prod(&r, &v2, &v3);  // x = big*big - (-small)*small
    EXPECT_EQ(r.x, 1.0F + 0x1p-11F);
}

struct AngleCase {
    Vector v1;
    Vector v2;
    uint32_t want;
};

TEST(VectAngle, ClampsAndNearParallel)
{
    const AngleCase cases[] = {
        {{0, 0, 0}, {1, 2, 3}, 0},
        {{5, 0, 0}, {0, 0, 0}, 0},
        {{1, 0, 0}, {2, 0, 0}, 0},
        {{1, 0, 0}, {-3, 0, 0}, 0x40490FDB},
        {{1, 0, 0}, {0, 1, 0}, 0x3FC90FDB},
        {{1, 0, 0}, {1, 1, 0}, 0x3F490FDB},
        {{1, 0, 0}, {-1, 1, 0}, 0x4016CBE4},
        {{1, 1, 0}, {3, 3, 0}, 0},           // cosine 1.0000001, clamped
        {{1, 2, 3}, {2, 4, 6}, 0x39B504F3},  // cosine 0.99999994, just inside
        {{1, 2, 3}, {1, 2, 3}, 0x39B504F3},
        {{1, 1, 1}, {1, 1, 1}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bits(vect_angle(&c.v1, &c.v2)), c.want)
            << "(" << c.v1.x << "," << c.v1.y << "," << c.v1.z << ") (" << c.v2.x << "," << c.v2.y
            << "," << c.v2.z << ")";
    }
}

}  // namespace
