#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "bits.h"
#include "dxf/format.h"

namespace {

std::string fmt(float f)
{
    char buf[max_coord_text];
    return {buf, format_coord(buf, f)};
}

TEST(FormatCoord, SixDecimalsHalfAwayFromZero)
{
    const struct {
        float value;
        const char* want;
    } cases[] = {
        {1.0F, "1.000000"},
        {0.1F, "0.100000"},
        {-1.5F, "-1.500000"},
        {0.25F, "0.250000"},
        {1000000.0F, "1000000.000000"},
        {65536.0078125F, "65536.007813"},  // halfway, away from zero
        {-0.0078125F, "-0.007813"},
        {0.0000005F, "0.000000"},    // the float lies just below the half
        {-0.0000001F, "-0.000000"},  // rounds to zero, keeps its sign
        {0.0F, "0.000000"},
        {-0.0F, "0.000000"},
        {from_bits(0x00000001), "0.000000"},
        {from_bits(0x80000001), "-0.000000"},
        {16777215.0F, "16777215.000000"},
        {0x1p55F, "36028797018963970.000000"},  // 36028797018963968, 16 digits kept
        {1e16F, "10000000272564220.000000"},
        {9999998976.0F, "9999998976.000000"},
        {FLT_MAX, "340282346638528900000000000000000000000.000000"},
        {-FLT_MAX, "-340282346638528900000000000000000000000.000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fmt(c.value), c.want) << std::hexfloat << c.value;
    }
}

// Independent reference: the C library's exact expansion, rounded by hand,
// half away from zero, to six decimals or sixteen significant digits.
std::string reference(float f)
{
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.160f", static_cast<double>(std::fabs(f)));
    const std::string s = buf;
    const std::size_t int_len = s.find('.');
    const std::string digits = s.substr(0, int_len) + s.substr(int_len + 1);
    const bool big = int_len > 16;  // 1e16 or more: sixteen significant digits
    const std::size_t keep = big ? 16 : int_len + 6;
    std::string kept = digits.substr(0, keep);
    if (digits[keep] >= '5') {
        std::size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9') {
            kept[--i] = '0';
        }
        if (i == 0) {
            kept = "1" + kept;
        } else {
            kept[i - 1]++;
        }
    }
    std::string whole;
    std::string frac = "000000";
    if (big) {
        whole = kept + std::string(int_len - 16, '0');
    } else {
        whole = kept.substr(0, kept.size() - 6);
        frac = kept.substr(kept.size() - 6);
        const std::size_t nz = whole.find_first_not_of('0');
        whole = nz == std::string::npos ? "0" : whole.substr(nz);
    }
    return (std::signbit(f) && f != 0.0F ? "-" : "") + whole + "." + frac;
}

TEST(FormatCoord, AgreesWithExactExpansionOnRandomFloats)
{
    std::mt19937 rng(20261222);
    std::uniform_int_distribution<uint32_t> any;
    for (int i = 0; i < 200000; i++) {
        const uint32_t b = any(rng);
        if (((b >> 23) & 0xFF) == 0xFF) {
            continue;  // not finite
        }
        const float f = from_bits(b);
        ASSERT_EQ(fmt(f), reference(f)) << std::hex << b;
    }
    // Halfway cases between 65536 and 131072, the odd multiples of 1/128:
    // every 61st of them.
    for (uint32_t b = bits(65536.0F) + 1; b < bits(131072.0F); b += 2 * 61) {
        ASSERT_EQ(fmt(from_bits(b)), reference(from_bits(b))) << std::hex << b;
        ASSERT_EQ(fmt(-from_bits(b)), reference(-from_bits(b))) << std::hex << b;
    }
}

}  // namespace
