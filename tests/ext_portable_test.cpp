// The integer implementation of the extended arithmetic on the cases where
// one rounding too few or too many shows: each expected value is worked out
// by hand in the comment beside it. These run on every platform; on x86 the
// differential test compares it with the x87 on millions of operands too.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bits.h"
#include "geometry/extended_portable.h"

namespace {

namespace pe = portable_ext;

struct FloatCase {
    std::string what;
    float got;
    uint32_t want;
};

TEST(PortableExt, RoundsTwiceLikeTheX87)
{
    const FloatCase cases[] = {
        // 24929 * 673 = 2^24 + 1, halfway between the floats 2^24 and
        // 2^24 + 2. Adding 2^-50 is lost in the 64-bit significand (its last
        // place at 2^24 is 2^-39), the float rounding then ties to even:
        // 2^24, where rounding the exact sum once would give 2^24 + 2.
        {"tie made by the 64-bit rounding", pe::diff_prod(24929, 673, 0x1p-25F, -0x1p-25F), 0x4B800000},
        // 2^-38 survives the 64-bit rounding and lifts the sum off the tie.
        {"no tie: 2^-38 kept", pe::diff_prod(24929, 673, 0x1p-19F, -0x1p-19F), 0x4B800001},
        // The same tie reached through the first addition of three.
        {"tie in sum3", pe::sum3_prod(24929, 673, 0x1p-25F, 0x1p-25F, 0, 0), 0x4B800000},
        // 2^128 - 2^103 is halfway between the largest float and 2^128:
        // even is 2^128, so infinity; 2^50 less and it is the largest float.
        {"halfway to overflow", pe::diff_prod(0x1p64F, 0x1p64F, 0x1p103F, 1), 0x7F800000},
        // 2^65 below halfway is kept (the last place up there is 2^64), and
        // the result is the largest float; 2^50 below is lost, the sum is
        // the tie again and overflows.
        {"just below halfway", pe::sum3_prod(0x1p64F, 0x1p64F, -0x1p103F, 1, -0x1p65F, 1), 0x7F7FFFFF},
        {"rounded onto halfway", pe::sum3_prod(0x1p64F, 0x1p64F, -0x1p103F, 1, -0x1p50F, 1), 0x7F800000},
        {"past the largest float", pe::diff_prod(0x1p127F, 4, 0, 0), 0x7F800000},
        {"negative overflow", pe::diff_prod(0, 0, 0x1p127F, 4), 0xFF800000},
        // 2^-150 is half the smallest subnormal: ties to even, 0; with
        // 2^-200 more (kept: the last place of 2^-150 is 2^-213) it is 2^-149.
        // 3 * 2^-150 is 1.5 smallest subnormals: to even, 2.
        {"half the smallest subnormal", pe::diff_prod(0x1p-75F, 0x1p-75F, 0, 0), 0x00000000},
        {"just over half of it", pe::diff_prod(0x1p-75F, 0x1p-75F, -0x1p-100F, 0x1p-100F), 0x00000001},
        // 3 * 2^-150 = 1.5 smallest subnormals: halfway, to even, 2.
        {"subnormal tie to even", pe::diff_prod(3 * 0x1p-75F, 0x1p-75F, 0, 0), 0x00000002},
        // 1/3 = 0.0101...b: the float 0x1.555556p-2, bits 3EAAAAAB.
        {"reciprocal", pe::recip(3), 0x3EAAAAAB},
        {"reciprocal of a subnormal overflows", pe::recip(0x1p-149F), 0x7F800000},
        {"reciprocal of 2^-127", pe::recip(0x1p-127F), 0x7F000000},
        // The cosine of (1, 2, 3) and (2, 4, 6): 28 over the product of the
        // two float lengths, just above 28, is 0.99999994 (3F7FFFFF).
        {"cosine just below 1", pe::div_prod(28, 3.7416575F, 7.483315F), 0x3F7FFFFF},
        // 2^-140 / 3 = 170.67 smallest subnormals: 171 of them.
        {"quotient into the subnormals", pe::div_prod(0x1p-100F, 3, 0x1p40F), 0x000000AB},
    };
    for (const FloatCase& c : cases) {
        EXPECT_EQ(bits(c.got), c.want) << c.what;
    }
}

TEST(PortableExt, SignedZeros)
{
    const FloatCase cases[] = {
        {"exact cancellation is +0", pe::diff_prod(2, 3, 3, 2), 0x00000000},
        {"exact cancellation of negatives is +0", pe::diff_prod(-2, 3, -3, 2), 0x00000000},
        {"-0 - +0 is -0", pe::diff_prod(-0.0F, 1, 0, 1), 0x80000000},
        {"+0 - -0 is +0", pe::diff_prod(0, 1, -0.0F, 1), 0x00000000},
        {"-0 + -0 + -0 is -0", pe::sum3_prod(-0.0F, 1, 0, -1, 1, -0.0F), 0x80000000},
        {"-0 + +0 is +0", pe::sum3_prod(-0.0F, 1, 0, 1, 0, 1), 0x00000000},
        {"-0 over a positive product", pe::div_prod(-0.0F, 2, 3), 0x80000000},
        {"+0 over a negative product", pe::div_prod(0, -2, 3), 0x80000000},
    };
    for (const FloatCase& c : cases) {
        EXPECT_EQ(bits(c.got), c.want) << c.what;
    }
}

TEST(PortableExt, SumOfSquaresToDouble)
{
    // The smallest subnormal squared, 2^-298, is a normal double.
    EXPECT_EQ(pe::sum_squares(0x1p-149F, 0, 0), 0x1p-298);
    // 1 + 2^-60: kept by the 64-bit significand, lost by the double.
    EXPECT_EQ(pe::sum_squares(1, 0x1p-30F, 0), 1.0);
    // (2^54 + 1) + (1 + 2^-11 + 2^-24), the last square that of 1 + 2^-12:
    // the 64-bit significand (last place 2^-9) rounds it down to 2^54 + 2,
    // halfway between the doubles 2^54 and 2^54 + 4, and the double goes to
    // even, 2^54. Rounding the exact sum once would give 2^54 + 4.
    EXPECT_EQ(pe::sum_squares(0x1p27F, 1, 1 + 0x1p-12F), 0x1p54);
    EXPECT_EQ(pe::sum_squares(3, 4, 12), 169.0);
}

TEST(PortableExt, ZeroProducts)
{
    EXPECT_TRUE(pe::prod_is_zero(0, 5));
    EXPECT_TRUE(pe::prod_is_zero(-0.0F, 0x1p-149F));
    EXPECT_FALSE(pe::prod_is_zero(0x1p-149F, 0x1p-149F));  // 2^-298 is not 0
    EXPECT_FALSE(pe::prod_is_zero(0, INFINITY));           // NaN
}

TEST(PortableExt, InfiniteOperands)
{
    EXPECT_EQ(bits(pe::diff_prod(INFINITY, 1, 1, 1)), 0x7F800000U);
    EXPECT_TRUE(std::isnan(pe::diff_prod(INFINITY, 1, INFINITY, 1)));
    EXPECT_EQ(bits(pe::sum3_prod(1, 1, -INFINITY, 2, 1, 1)), 0xFF800000U);
    EXPECT_EQ(pe::sum_squares(0, -INFINITY, 1), INFINITY);
    EXPECT_EQ(bits(pe::recip(-INFINITY)), 0x80000000U);
    EXPECT_EQ(bits(pe::recip(-0.0F)), 0xFF800000U);
    EXPECT_EQ(bits(pe::div_prod(1, INFINITY, 2)), 0x00000000U);
}

// The sticky bit of the addition, seen in the 64-bit intermediate itself.
TEST(PortableExt, StickyBitDecidesTheTie)
{
    using namespace portable_ext::detail;
    // (1 + 2^-63) + 2^64: the 2^-63 falls below the 128-bit window, whose
    // last place is 2^-61 here; without it the sum would be the tie
    // 2^64 + 1 and go to even, 2^64. With it: 2^64 + 2.
    const Num s1 = add(mul(1, 1), mul(1, 0x1p-63F));
    const Num s = add(s1, mul(0x1p32F, 0x1p32F));
    EXPECT_EQ(s.sig, (uint64_t{1} << 63) + 1);  // units of 2^1
    EXPECT_EQ(s.exp, 1);
    // The same but 2^-63 taken away: below the tie, down to 2^64.
    const Num t = add(add(mul(1, 1), mul(-1, 0x1p-63F)), mul(0x1p32F, 0x1p32F));
    EXPECT_EQ(t.sig, uint64_t{1} << 63);
    EXPECT_EQ(t.exp, 1);
}

}  // namespace
