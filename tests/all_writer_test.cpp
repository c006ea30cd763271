// The face writer of the full-precision mode: the exact lines of a face,
// and number texts that are the shortest that read back to the same double.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dxf/all_writer.h"
#include "dxf/dxf_writer.h"

namespace {

std::string text(double v)
{
    char t[32];
    return {t, real_text(t, v)};
}

struct TextCase {
    double v;
    const char* want;
};

TEST(AllWriter, NumberTexts)
{
    const TextCase cases[] = {
        // The survey coordinate that single precision moves to 5000000.5.
        {5000000.41, "5000000.41"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0, "1"},
        {-2.5, "-2.5"},
        {0.0, "0"},
        {-0.0, "0"},
        {1e-5, "1e-05"},
        {123456.0, "123456"},
        {1e21, "1e+21"},
        {std::bit_cast<double>(uint64_t{1}), "5e-324"},
        {std::bit_cast<double>(uint64_t{0x7FEFFFFFFFFFFFFF}), "1.7976931348623157e+308"},
        {-std::bit_cast<double>(uint64_t{0x0010000000000000}), "-2.2250738585072014e-308"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(text(c.v), c.want) << std::hexfloat << c.v;
    }
}

// Any finite double, from its bits: the text reads back to the same bits,
// fits the room the writer gives it, and one digit fewer would not do.
TEST(AllWriter, TextsReadBack)
{
    std::mt19937_64 rng(13);
    for (int i = 0; i < 50000; i++) {
        const auto v = std::bit_cast<double>(rng());
        if (!std::isfinite(v)) {
            continue;
        }
        char t[32];
        const std::size_t n = real_text(t, v);
        ASSERT_LE(n, 24U);
        double back = 0;
        const auto r = std::from_chars(t, t + n, back);
        ASSERT_EQ(r.ptr, t + n);
        ASSERT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(v + 0.0)) << std::string(t, n);
        // The same value with one significant digit fewer reads back to
        // another double. Significant: from the first nonzero digit to the
        // last nonzero one.
        std::string digits;
        for (std::size_t k = 0; k < n && t[k] != 'e'; k++) {
            if (t[k] >= '0' && t[k] <= '9' && !(digits.empty() && t[k] == '0')) {
                digits += t[k];
            }
        }
        while (!digits.empty() && digits.back() == '0') {
            digits.pop_back();
        }
        const int sig = static_cast<int>(digits.size());
        // A large integer may be shortest as all its digits (fixed form):
        // only texts with a point or an exponent are held to the digits.
        const bool digits_form = std::memchr(t, '.', n) != nullptr || std::memchr(t, 'e', n) != nullptr;
        if (sig > 1 && digits_form) {
            char shorter[40];
            std::snprintf(shorter, sizeof shorter, "%.*e", sig - 2, v);
            double s = 0;
            std::from_chars(shorter, shorter + std::strlen(shorter), s);
            ASSERT_NE(s, v) << std::string(t, n) << " vs " << shorter;
        }
    }
}

// Writes the face of corners c[0..3].
void put(Output* out, const FaceLook& look, const V3* c, unsigned hidden)
{
    CornerText t[4];
    const CornerText* at[4];
    for (int k = 0; k < 4; k++) {
        corner_text(&t[k], c[k]);
        at[k] = &t[k];
    }
    write_face_all(out, look, at, hidden);
}

// The shortcut for values of six decimal places must give to_chars' text
// bit for bit: on values of up to six places at every magnitude it takes,
// round numbers whose exponent form is shorter, the edges of its range,
// and any double.
TEST(AllWriter, TextsAreThoseOfToChars)
{
    std::mt19937_64 rng(14);
    const auto reference = [](double v) {
        char t[32];
        const auto r = std::to_chars(t, t + sizeof t, v + 0.0);
        return std::string(t, r.ptr);
    };
    std::vector<double> values = {1e-3, 0.000999, 0.0015, 0.001, 0.01, 0.1, 1, 10, 100, 1000, 10000, 100000,
                                  1000000, 1200000, 1230000, 2000000000, 2147483647.999999, 2147483648.0,
                                  -0.5, 5000000.41, 48177.481533, 0.123456, 0.1234567, 999999.999999};
    for (int i = 0; i < 300000; i++) {
        const auto m = static_cast<double>(rng() % 2200000000000000ULL);
        values.push_back(m / 1e6);
        values.push_back(-m / std::pow(10.0, static_cast<double>(rng() % 7)));
        values.push_back(std::bit_cast<double>(rng()));
        values.push_back(std::round(m / 1e9) * std::pow(10.0, static_cast<double>(rng() % 4)));
    }
    for (const double v : values) {
        if (std::isfinite(v)) {
            ASSERT_EQ(text(v), reference(v)) << std::hexfloat << v;
        }
    }
}

std::string written(const FaceLook& look, const V3* c, unsigned hidden)
{
    std::string mem;
    auto out = std::make_unique<Output>();
    output_open_memory(out.get(), &mem);
    put(out.get(), look, c, hidden);
    output_close(out.get());
    return mem;
}

TEST(AllWriter, TriangleOnItsLayer)
{
    const V3 c[4] = {{5000000.41, 0.1, -0.0}, {1, 2, 3}, {-1e-5, 4, 1e21}, {-1e-5, 4, 1e21}};
    EXPECT_EQ(written({"Site Plan", -1}, c, 0),
              "0\r\n3DFACE\r\n8\r\nSite Plan\r\n"
              "10\r\n5000000.41\r\n20\r\n0.1\r\n30\r\n0\r\n"
              "11\r\n1\r\n21\r\n2\r\n31\r\n3\r\n"
              "12\r\n-1e-05\r\n22\r\n4\r\n32\r\n1e+21\r\n"
              "13\r\n-1e-05\r\n23\r\n4\r\n33\r\n1e+21\r\n");
}

TEST(AllWriter, ColourAndHiddenEdges)
{
    const V3 c[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    EXPECT_EQ(written({"MESH", 256}, c, 5),
              "0\r\n3DFACE\r\n8\r\nMESH\r\n62\r\n256\r\n"
              "10\r\n0\r\n20\r\n0\r\n30\r\n0\r\n11\r\n1\r\n21\r\n0\r\n31\r\n0\r\n"
              "12\r\n1\r\n22\r\n1\r\n32\r\n0\r\n13\r\n0\r\n23\r\n1\r\n33\r\n0\r\n70\r\n5\r\n");
    EXPECT_EQ(written({"0", 0}, c, 0).substr(0, 24), "0\r\n3DFACE\r\n8\r\n0\r\n62\r\n0\r\n");
}

// The longest texts in every coordinate, on a long layer name, fit the room
// the writer asks for, face after face across the buffer's refills.
TEST(AllWriter, LongestFacesFit)
{
    const double longest = -1.2345678901234568e-300;
    ASSERT_EQ(text(longest).size(), 24U);
    const V3 c[4] = {{longest, longest, longest}, {longest, longest, longest}, {longest, longest, longest},
                     {longest, longest, longest}};
    const std::string layer(5000, 'L');
    std::string mem;
    auto out = std::make_unique<Output>();
    output_open_memory(out.get(), &mem);
    const int faces = 3000;
    for (int i = 0; i < faces; i++) {
        put(out.get(), {layer, 7}, c, 15);
    }
    output_close(out.get());
    const std::string one = written({layer, 7}, c, 15);
    ASSERT_EQ(mem.size(), one.size() * faces);
    EXPECT_EQ(mem.substr(mem.size() - one.size()), one);
}

}  // namespace
