#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bits.h"
#include "dxf/format.h"
#include "format_reference.h"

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

std::string slow(float f)
{
    char buf[200];
    return {buf, format_reference::coord_text(f, buf)};
}

// The two references, one from the C library and one in big integers, agree:
// a fault in either would show here before it could hide one in the
// formatter.
TEST(FormatCoord, ReferencesAgree)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<uint32_t> any;
    for (int i = 0; i < 50000; i++) {
        const uint32_t b = any(rng);
        if (((b >> 23) & 0xFF) != 0xFF) {
            ASSERT_EQ(slow(from_bits(b)), reference(from_bits(b))) << std::hex << b;
        }
    }
}

// Every exponent, both signs: the mantissa's ends and random mantissas.
TEST(FormatCoord, EveryExponentAgainstExactExpansion)
{
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<uint32_t> mantissa(0, 0x7FFFFF);
    char buf[max_coord_text];
    for (uint32_t e = 0; e < 255; e++) {
        for (uint32_t sign = 0; sign < 2; sign++) {
            const uint32_t top = sign << 31 | e << 23;
            for (int i = 0; i < 4000; i++) {
                const uint32_t m = i == 0 ? 0 : i == 1 ? 1 : i == 2 ? 0x7FFFFF : mantissa(rng);
                const float f = from_bits(top | m);
                ASSERT_EQ(std::string(buf, format_coord(buf, f)), slow(f)) << std::hex << (top | m);
            }
        }
    }
}

// Every float that lies exactly halfway between two multiples of 0.000001:
// the odd multiples j / 128 of 1/128, for odd j below 2^24 (at and beyond
// 2^17 the floats are too coarse to hold one). j / 128 is j div 128 plus
// (j mod 128) * 7812.5 millionths, and the half goes up, so the decimals are
// ((j mod 128) * 15625 + 1) / 2. Each tenth one's neighbours, a bit above
// and below the half, go to the exact expansion.
TEST(FormatCoord, AllHalfwayCases)
{
    char buf[max_coord_text];
    char want[max_coord_text];
    for (uint32_t j = 1; j < (1U << 24); j += 2) {
        const float f = static_cast<float>(j) / 128.0F;  // exact: j has at most 24 bits
        const auto dec = static_cast<unsigned>(((j % 128) * 15625 + 1) / 2);
        const int len = std::snprintf(want, sizeof want, "%u.%06u", j / 128, dec);
        const std::string w(want, static_cast<std::size_t>(len));
        ASSERT_EQ(std::string(buf, format_coord(buf, f)), w) << j;
        ASSERT_EQ(std::string(buf, format_coord(buf, -f)), "-" + w) << j;
        if (j % 20 == 1) {
            for (const uint32_t b : {bits(f) - 1, bits(f) + 1}) {
                ASSERT_EQ(std::string(buf, format_coord(buf, from_bits(b))), slow(from_bits(b))) << std::hex << b;
            }
        }
    }
}

// Where the text changes shape: around half a millionth, where values
// start to round to zero; around every power of ten, where a digit is
// added and, from 10^16, digits start to be dropped; around every power of
// two; at the ends of the range.
TEST(FormatCoord, Boundaries)
{
    std::vector<uint32_t> at;
    for (uint32_t b = bits(0.0000005F) - 3000; b <= bits(0.0000005F) + 3000; b++) {
        at.push_back(b);
    }
    for (int p = -7; p <= 38; p++) {
        const float t = std::stof("1e" + std::to_string(p));
        for (uint32_t d = 0; d < 64; d++) {
            at.push_back(bits(t) - d);
            at.push_back(bits(t) + d);
        }
    }
    for (uint32_t e = 1; e < 255; e++) {
        at.push_back(e << 23);
        at.push_back((e << 23) - 1);
        at.push_back((e << 23) + 1);
    }
    for (uint32_t b = 0; b < 5000; b++) {
        at.push_back(b);  // the smallest subnormals
    }
    at.push_back(bits(FLT_MAX));
    at.push_back(bits(FLT_MIN));
    char buf[max_coord_text];
    for (const uint32_t b : at) {
        for (const uint32_t sign : {0U, 0x80000000U}) {
            const float f = from_bits(b | sign);
            ASSERT_EQ(std::string(buf, format_coord(buf, f)), slow(f)) << std::hex << (b | sign);
        }
    }
}

// The cache gives the text format_coord gives, whether it hits, misses,
// replaces an entry whose slot another value shares, or declines a text too
// long to keep.
TEST(FormatCoord, CacheGivesTheSameText)
{
    CoordCache cache;
    coord_cache_clear(&cache);
    std::mt19937 rng(99);
    std::vector<float> pool;
    for (int i = 0; i < 200; i++) {  // more values than entries: slots are shared
        pool.push_back(from_bits(rng() % 0x7F000000U | (rng() % 2) << 31));
    }
    pool.push_back(FLT_MAX);
    pool.push_back(-0.0F);
    pool.push_back(0.0F);
    pool.push_back(0x1p60F);
    char got[max_coord_text];
    char want[max_coord_text];
    for (int i = 0; i < 100000; i++) {
        const float f = pool[rng() % pool.size()];
        const std::size_t g = format_coord_cached(&cache, got, f);
        const std::size_t w = format_coord(want, f);
        ASSERT_EQ(std::string(got, g), std::string(want, w)) << std::hex << bits(f);
    }
}

}  // namespace
