// Sine and cosine in degrees: exact at multiples of 90 degrees, within
// two units in the last place of the long double library elsewhere, and
// the same bits on every platform.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "geometry/degrees.h"

namespace {

TEST(Degrees, QuarterTurnsExact)
{
    const struct {
        double deg;
        double s;
        double c;
    } rows[] = {
        {0, 0, 1},       {90, 1, 0},      {180, 0, -1},       {270, -1, 0},
        {360, 0, 1},     {-90, -1, 0},    {-180, 0, -1},      {450, 1, 0},
        {-720, 0, 1},    {-0.0, 0, 1},    {90 * 0x1p60, 0, 1}, {90 * (0x1p40 + 3), -1, 0},
    };
    for (const auto& r : rows) {
        double s = 2;
        double c = 2;
        sincos_deg(&s, &c, r.deg);
        EXPECT_EQ(s, r.s) << r.deg;
        EXPECT_EQ(c, r.c) << r.deg;
    }
}

TEST(Degrees, NeverMinusZero)
{
    for (double deg : {-180.0, 180.0, -360.0, 90.0, -90.0, 270.0, -270.0, -0.0}) {
        double s = 0;
        double c = 0;
        sincos_deg(&s, &c, deg);
        EXPECT_FALSE(s == 0 && std::signbit(s)) << deg;
        EXPECT_FALSE(c == 0 && std::signbit(c)) << deg;
    }
}

// The reference: the long double library's sine and cosine of the angle
// less its nearest quarter turns (exact in long double as in double), so
// that near the quarter turns the reference keeps its digits too.
void reference(double* s, double* c, double deg)
{
    const long double pi = 3.141592653589793238462643383279502884L;
    const long double r = std::fmod(static_cast<long double>(deg), 360.0L);
    const long double k = std::round(r / 90);
    const long double x = (r - 90 * k) * pi / 180;
    const long double sx = std::sin(x);
    const long double cx = std::cos(x);
    const int q = static_cast<int>(k) & 3;  // two's complement: -1 & 3 = 3
    const long double so = q == 0 ? sx : q == 1 ? cx : q == 2 ? -sx : -cx;
    const long double co = q == 0 ? cx : q == 1 ? -sx : q == 2 ? -cx : sx;
    *s = static_cast<double>(so);
    *c = static_cast<double>(co);
}

TEST(Degrees, CloseToTheLongDoubleLibrary)
{
    // Angles over several turns both ways, away from and near the quarter
    // turns.
    int checked = 0;
    for (int i = -2700; i <= 2700; ++i) {
        const double deg = i * 0.37;
        for (double d : {deg, 90 * std::round(deg / 90) + 1e-9}) {
            double s = 0;
            double c = 0;
            double rs = 0;
            double rc = 0;
            sincos_deg(&s, &c, d);
            reference(&rs, &rc, d);
            EXPECT_NEAR(s, rs, 2 * DBL_EPSILON * std::fabs(rs)) << d;
            EXPECT_NEAR(c, rc, 2 * DBL_EPSILON * std::fabs(rc)) << d;
            ++checked;
        }
    }
    EXPECT_GT(checked, 10000);
    double s = 0;
    double c = 0;
    sincos_deg(&s, &c, 30);
    EXPECT_NEAR(s, 0.5, DBL_EPSILON / 2);
    sincos_deg(&s, &c, 45);
    EXPECT_NEAR(s, std::sqrt(0.5), DBL_EPSILON / 2);
    EXPECT_NEAR(c, std::sqrt(0.5), DBL_EPSILON / 2);
}

TEST(Degrees, NotFiniteGivesNotANumber)
{
    for (double deg : {NAN, INFINITY, -INFINITY}) {
        double s = 0;
        double c = 0;
        sincos_deg(&s, &c, deg);
        EXPECT_TRUE(std::isnan(s)) << deg;
        EXPECT_TRUE(std::isnan(c)) << deg;
    }
}

// The bits of the sines and cosines of a grid of angles, hashed (FNV-1a).
TEST(Degrees, SameBitsEverywhere)
{
#if FLT_EVAL_METHOD != 0
    GTEST_SKIP() << "double expressions are evaluated wider than double here";
#endif
    std::uint64_t h = 14695981039346656037ULL;
    for (int i = -5000; i <= 5000; ++i) {
        double s = 0;
        double c = 0;
        sincos_deg(&s, &c, i * 0.173);
        for (double v : {s, c}) {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            h = (h ^ bits) * 1099511628211ULL;
        }
    }
    EXPECT_EQ(h, 0x25c94b5e8e6f3095ULL) << std::hex << h;
}

}  // namespace
