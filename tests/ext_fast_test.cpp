// The checked double forms of four extended expressions on the cases where a
// plain double gives another float: each row's plain double is shown beside
// the bits the extended arithmetic gives, and both forms that the code uses
// (the double one where floats are evaluated in float, and whichever
// fast_ext is) must give the latter.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "bits.h"
#include "geometry/extended_fast.h"

namespace {

enum class Op { diff, sum, quot, length };

struct Case {
    std::string what;
    Op op;
    float a, b, c, d;  // diff: a*b - c*d; sum: a*b + c*d; quot: a / (b*c); length: of (a, b)
    uint32_t want;     // the extended arithmetic's float
    uint32_t plain;    // the plain double's float, where it differs
};

using Diff = float (*)(float, float, float, float);
using Len = float (*)(float, float);
using Quot = float (*)(float, float, float);

struct Forms {
    std::string name;
    Diff diff;
    Diff sum;
    Quot quot;
    Len length;
};

float apply(const Forms& f, const Case& c)
{
    switch (c.op) {
    case Op::diff:
        return f.diff(c.a, c.b, c.c, c.d);
    case Op::sum:
        return f.sum(c.a, c.b, c.c, c.d);
    case Op::quot:
        return f.quot(c.a, c.b, c.c);
    case Op::length:
        return f.length(c.a, c.b);
    }
    return NAN;
}

float plain(const Case& c)
{
    using D = double;
    switch (c.op) {
    case Op::diff:
        return static_cast<float>(D(c.a) * c.b - D(c.c) * c.d);
    case Op::sum:
        return static_cast<float>((D(c.a) * c.b + D(c.c) * c.d) + 0.0);
    case Op::quot:
        return static_cast<float>(D(c.a) / (D(c.b) * c.c));
    case Op::length:
        return static_cast<float>(std::sqrt(D(c.a) * c.a + D(c.b) * c.b));
    }
    return NAN;
}

const Case cases[] = {
    // 24929 * 673 = 2^24 + 1, halfway between the floats 2^24 and 2^24 + 2.
    // 2^-50 more is lost in double and in extended alike: the tie goes to
    // even, 2^24. 2^-38 more is kept by extended only, which then rounds
    // up; the double is the tie, sent on.
    {"tie lost in both", Op::diff, 24929, 673, 0x1p-25F, -0x1p-25F, 0x4B800000, 0x4B800000},
    {"tie broken below the double", Op::diff, 24929, 673, 0x1p-19F, -0x1p-19F, 0x4B800001, 0x4B800000},
    {"the same through a sum", Op::sum, 24929, 673, 0x1p-19F, 0x1p-19F, 0x4B800001, 0x4B800000},
    {"a float itself", Op::diff, 24929, 673, 1, 1, 0x4B800000, 0x4B800000},
    // Past the largest float: the rounding to infinity is left to ext.
    {"halfway to overflow", Op::diff, 0x1p64F, 0x1p64F, 0x1p103F, 1, 0x7F800000, 0x7F800000},
    // Into the subnormals, where the midpoints are elsewhere.
    {"just over half the smallest subnormal", Op::diff, 0x1p-75F, 0x1p-75F, -0x1p-100F, 0x1p-100F, 0x00000001,
     0x00000001},
    {"-0 + -0, then + 0", Op::sum, -0.0F, 1, 0, -1, 0x00000000, 0x00000000},
    {"exact cancellation", Op::diff, 2, 3, 3, 2, 0x00000000, 0x00000000},
    // The quotient lands on a float midpoint in double but just above it in
    // extended.
    {"quotient halfway in double only", Op::quot, 0x1.f18b5p-1F, 0x1.229f7p-1F, 0x1.00a08p+0F, 0, 0x3FDA9989,
     0x3FDA9988},
    {"quotient of zero", Op::quot, -0.0F, 2, 3, 0, 0x80000000, 0x80000000},
    // Lengths whose double square root is one unit below, one unit above,
    // and on a float midpoint, while ext's doubly rounded square lands on
    // the other side.
    {"length a unit below a midpoint", Op::length, 0x1.7863a6p+0F, 0x1.b6fd2cp-12F, 0, 0, 0x3FBC31D4, 0x3FBC31D3},
    {"length a unit above a midpoint", Op::length, 0x1.8107fcp+0F, 0x1.bbfffep-12F, 0, 0, 0x3FC083FE, 0x3FC083FF},
    {"length on a midpoint", Op::length, 0x1.4135dp+0F, 0x1.958946p-12F, 0, 0, 0x3FA09AE9, 0x3FA09AE8},
    {"length of (3, 4)", Op::length, 3, 4, 0, 0, 0x40A00000, 0x40A00000},
    {"length of (-0, 0)", Op::length, -0.0F, 0, 0, 0, 0x00000000, 0x00000000},
    {"length of a subnormal", Op::length, 0x1p-149F, 0, 0, 0, 0x00000001, 0x00000001},
    {"length past the largest float", Op::length, 0x1.fffffep127F, 0x1.fffffep127F, 0, 0, 0x7F800000, 0x7F800000},
};

std::vector<Forms> forms()
{
    std::vector<Forms> f{{"fast_ext", fast_ext::diff_prod, fast_ext::sum_prod, fast_ext::div_prod, fast_ext::length}};
#if FLT_EVAL_METHOD == 0
    f.push_back({"double_ext", double_ext::diff_prod, double_ext::sum_prod, double_ext::div_prod, double_ext::length});
#endif
    return f;
}

TEST(FastExt, GivesTheExtendedFloatWherePlainDoubleDoesNot)
{
    for (const Forms& f : forms()) {
        for (const Case& c : cases) {
            EXPECT_EQ(bits(apply(f, c)), c.want) << f.name << ": " << c.what;
#if FLT_EVAL_METHOD == 0
            // The row shows what it claims: plain double's float, as stated.
            EXPECT_EQ(bits(plain(c)), c.plain) << c.what;
#endif
        }
    }
}

TEST(FastExt, NotFiniteGoesToExt)
{
    for (const Forms& f : forms()) {
        EXPECT_TRUE(std::isnan(f.diff(INFINITY, 1, INFINITY, 1))) << f.name;
        EXPECT_EQ(bits(f.sum(1, 1, -INFINITY, 2)), 0xFF800000U) << f.name;
        EXPECT_EQ(bits(f.quot(1, INFINITY, 2)), 0x00000000U) << f.name;
        EXPECT_TRUE(std::isnan(f.quot(0, 0, 1))) << f.name;
        EXPECT_EQ(bits(f.length(-INFINITY, 1)), 0x7F800000U) << f.name;
    }
}

}  // namespace
