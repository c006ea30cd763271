#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>

#include "bits.h"
#include "dxf/number.h"

namespace {

struct NumberCase {
    const char* text;
    NumberRead want;
    uint32_t value_bits;  // when ok
};

NumberRead read(const char* text, float* f)
{
    return read_number(text, text + std::strlen(text), f);
}

TEST(ReadNumber, GrammarAndRounding)
{
    const NumberCase cases[] = {
        {"12", NumberRead::ok, bits(12.0F)},
        {"-3.25", NumberRead::ok, bits(-3.25F)},
        {".5", NumberRead::ok, bits(0.5F)},
        {"5.", NumberRead::ok, bits(5.0F)},
        {"+1.5", NumberRead::ok, bits(1.5F)},
        {"1.5E-02", NumberRead::ok, bits(0.015F)},
        {"1e1", NumberRead::ok, bits(10.0F)},
        {"  10  \t", NumberRead::ok, bits(10.0F)},
        {"0.1", NumberRead::ok, 0x3DCCCCCD},
        {"-0.0", NumberRead::ok, 0x00000000},  // zero has no sign
        {"-0", NumberRead::ok, 0x00000000},
        {"1e-999", NumberRead::ok, 0x00000000},  // below double range: 0
        {"-1e-50", NumberRead::ok, 0x00000000},  // below float range: 0
        {"1e-45", NumberRead::ok, 0x00000001},   // smallest subnormal
        {"3.4028234e38", NumberRead::ok, 0x7F7FFFFF},
        // Rounded to double first, landing exactly halfway between two
        // floats, then to even: 1.0. Rounded directly it would be 1 + 2^-23.
        {"1.00000005960464477539062500001", NumberRead::ok, 0x3F800000},
        {"1e39", NumberRead::too_large, 0},
        {"-1e39", NumberRead::too_large, 0},
        {"1e999", NumberRead::too_large, 0},
        {"3.5e38", NumberRead::too_large, 0},
        {"0.000001e400", NumberRead::too_large, 0},
        {"", NumberRead::not_number, 0},
        {"-", NumberRead::not_number, 0},
        {".", NumberRead::not_number, 0},
        {"e5", NumberRead::not_number, 0},
        {"1e", NumberRead::not_number, 0},
        {"1.2.3", NumberRead::not_number, 0},
        {"12abc", NumberRead::not_number, 0},
        {"1 2", NumberRead::not_number, 0},
        {"0x1A", NumberRead::not_number, 0},
        {"inf", NumberRead::not_number, 0},
        {"nan", NumberRead::not_number, 0},
        {"AcDbVertex", NumberRead::not_number, 0},
    };
    for (const auto& c : cases) {
        float f = 42.0F;
        const NumberRead got = read(c.text, &f);
        EXPECT_EQ(got, c.want) << '"' << c.text << '"';
        if (c.want == NumberRead::ok && got == NumberRead::ok) {
            EXPECT_EQ(bits(f), c.value_bits) << '"' << c.text << '"';
        }
    }
}

}  // namespace
