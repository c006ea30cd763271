#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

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

// What the text must read as, the long way: std::from_chars to the nearest
// double, then the nearest float. Out of the double range, strtod tells
// overflow from underflow.
struct Want {
    NumberRead result;
    uint32_t value_bits;
};

Want expected(const std::string& text)
{
    std::size_t a = text.find_first_not_of(" \t");
    std::size_t z = text.find_last_not_of(" \t") + 1;
    a += text[a] == '+' ? 1 : 0;
    double d = 0.0;
    const auto res = std::from_chars(text.data() + a, text.data() + z, d, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        d = std::isinf(std::strtod(text.c_str(), nullptr)) ? HUGE_VAL : 0.0;
    } else if (res.ec != std::errc() || res.ptr != text.data() + z) {
        return {NumberRead::not_number, 0};
    }
    const auto f = static_cast<float>(d);
    if (std::isinf(f)) {
        return {NumberRead::too_large, 0};
    }
    return {NumberRead::ok, f == 0.0F ? 0U : bits(f)};
}

// The reading of a whole line takes exactly what the quick reading takes
// (plain, with the value g), up to the line end, LF or CR, and nothing when
// more follows.
void expect_line_reads_as_quick(const std::string& text, const char* end, bool plain, float g)
{
    const std::string l = text + end + std::string(8, 'x');
    float h = 42.0F;
    const char* at = read_plain_line(l.data(), &h);
    const bool whole = end[0] == '\r' || end[0] == '\n';
    ASSERT_EQ(at != nullptr, plain && whole) << '"' << text << "\" then " << (whole ? "a line end" : end);
    if (at != nullptr) {
        ASSERT_EQ(at, l.data() + text.size()) << '"' << text << '"';
        ASSERT_EQ(bits(h), bits(g)) << '"' << text << '"';
    }
}

void expect_reads_as_reference(const std::string& text)
{
    float f = 42.0F;
    const NumberRead got = read_number(text.data(), text.data() + text.size(), &f);
    const Want want = expected(text);
    ASSERT_EQ(got, want.result) << '"' << text << '"';
    if (got == NumberRead::ok) {
        ASSERT_EQ(bits(f), want.value_bits) << '"' << text << '"';
    }
    // The quick reading, which ends at a line end, agrees where it answers.
    const std::string line = text + "\r\n" + std::string(8, 'x');
    float g = 42.0F;
    const bool plain = read_plain_number(line.data(), line.data() + text.size(), &g);
    if (plain) {
        ASSERT_EQ(want.result, NumberRead::ok) << '"' << text << '"';
        ASSERT_EQ(bits(g), want.value_bits) << '"' << text << '"';
    }
    for (const char* end : {"\r\n", "\n", "\r", "x\n", " \n", "e1\n"}) {
        expect_line_reads_as_quick(text, end, plain, g);
    }
}

// A number below n drawn from rng.
int pick(std::mt19937* rng, int n)
{
    return static_cast<int>((*rng)() % static_cast<unsigned>(n));
}

// n random decimal digits, more zeros among them when lead_zeros.
std::string random_digits(std::mt19937* rng, int n, bool lead_zeros)
{
    std::string d;
    for (int i = 0; i < n; i++) {
        d += static_cast<char>('0' + (lead_zeros && pick(rng, 3) == 0 ? 0 : pick(rng, 10)));
    }
    return d;
}

// An exponent: e or E, a sign or none, leading zeros or none, then a value.
std::string random_exponent(std::mt19937* rng)
{
    std::string t = pick(rng, 2) == 0 ? "e" : "E";
    t += pick(rng, 3) == 0 ? "-" : pick(rng, 4) == 0 ? "+" : "";
    t += std::string(static_cast<std::size_t>(pick(rng, 3) == 0 ? pick(rng, 3) : 0), '0');
    // Exponents around the shortcut's edge of 22 and the range's ends.
    const int e = pick(rng, 4) == 0 ? pick(rng, 400) : pick(rng, 40);
    t += std::to_string(e);
    return t;
}

// One random text, of the shapes the test below names, or "" when it drew
// neither integer nor fraction digits.
std::string random_text(std::mt19937* rng)
{
    const int width = pick(rng, 4) == 0 ? 40 : pick(rng, 3) == 0 ? 20 : 9;  // most texts are short
    const int int_digits = pick(rng, width + 1);
    const bool point = pick(rng, 4) != 0;
    const int frac_digits = point ? pick(rng, width + 1) : 0;
    if (int_digits + frac_digits == 0) {
        return "";
    }
    std::string t = pick(rng, 3) == 0 ? "-" : pick(rng, 8) == 0 ? "+" : "";
    t += random_digits(rng, int_digits, pick(rng, 3) == 0);
    if (point) {
        t += '.';
        t += random_digits(rng, frac_digits, pick(rng, 3) == 0);
    }
    if (pick(rng, 3) == 0) {
        t += random_exponent(rng);
    }
    if (pick(rng, 50) == 0) {
        t.insert(0, " ");
        t += "\t";
    }
    return t;
}

// Random texts of every shape the grammar allows: sign or none; integer
// digits, a point, fraction digits (any of them empty, not all digits);
// leading zeros; an exponent with e or E, sign or none and leading zeros;
// from a few digits, which take the exact shortcut, to forty, which do not.
TEST(ReadNumber, RandomTextsAgreeWithFromChars)
{
    std::mt19937 rng(314159);
    for (int i = 0; i < 2000000; i++) {
        const std::string t = random_text(&rng);
        if (!t.empty()) {
            expect_reads_as_reference(t);
        }
    }
}

// Texts exactly halfway, and a hair either side of halfway, between two
// floats and between two doubles: where a reader that rounded only once, or
// in the wrong precision, gives the other neighbour.
TEST(ReadNumber, HalfwayTextsAgreeWithFromChars)
{
    std::mt19937 rng(271828);
    char buf[2000];
    for (int i = 0; i < 100000; i++) {
        uint32_t b = rng() & 0x7FFFFFFF;
        if ((b >> 23) >= 0xFE) {
            continue;
        }
        // Between two floats: the midpoint is a double (25 bits).
        const double lo = from_bits(b);
        const double hi = from_bits(b + 1);
        const double mid_f = lo + (hi - lo) / 2;
        // Between two doubles: the midpoint is a long double (54 bits).
        const long double mid_d = static_cast<long double>(lo) +
                                  (static_cast<long double>(std::nextafter(lo, 1e300)) - lo) / 2;
        for (const int precision : {8, 9, 17, 25, 60, 120}) {
            std::snprintf(buf, sizeof buf, "%.*e", precision, mid_f);
            expect_reads_as_reference(buf);
            std::snprintf(buf, sizeof buf, "%.*Le", precision, mid_d);
            expect_reads_as_reference(buf);
        }
        // The exact decimal text of the midpoints, and one more digit of 1 or
        // 9 at its end to step just above it, and a last digit lowered.
        const int n = std::snprintf(buf, sizeof buf, "%.800Lf", static_cast<long double>(mid_f));
        std::string exact(buf, static_cast<std::size_t>(n));
        exact.erase(exact.find_last_not_of('0') + 1);
        expect_reads_as_reference(exact);
        expect_reads_as_reference(exact + "1");
        std::string below = exact;
        if (below.back() != '.' && below.back() != '0') {
            below.back() = static_cast<char>(below.back() - 1);
            expect_reads_as_reference(below + "9");
        }
    }
}

// The exact shortcut's edges: the integer 2^53 and one past it, 19 and 20
// digits, and powers of ten 10^22 and 10^23 either way.
TEST(ReadNumber, ShortcutEdgesAgreeWithFromChars)
{
    const char* const texts[] = {
        "9007199254740992", "9007199254740993", "9007199254740993e5", "9007199254740993e-5",
        "1234567890123456789", "12345678901234567891", "1234567890.123456789", "0.00000000001234567890123",
        "1e22", "1e23", "1e-22", "1e-23", "3e22", "3e-22", "123456789e22", "123456789e-22",
        "4.5e-44", "7.0064923e-45", "1.4012984e-45", "7.006492321624085e-46", "3.4028235e38",
        "3.40282356779733661637539395458142568448e38", "340282356779733661637539395458142568447.9999",
        "0000000000000000000000000000000001.5", "1.50000000000000000000000000000000000",
        "16777217", "16777217.0", "16777217.000000001", "33554435", "33554433",
    };
    for (const char* t : texts) {
        expect_reads_as_reference(t);
        expect_reads_as_reference(std::string("-") + t);
    }
}

// A plain text of whole integer and frac decimal digits, the point shown
// or not when frac is 0, a minus sign or none.
std::string plain_text(std::mt19937* rng, int whole, int frac)
{
    std::string t = (*rng)() % 2 == 0 ? "-" : "";
    for (int k = 0; k < whole; k++) {
        t += static_cast<char>('0' + (*rng)() % 10);
    }
    if (frac > 0 || (*rng)() % 2 == 0) {
        t += '.';
    }
    for (int k = 0; k < frac; k++) {
        t += static_cast<char>('0' + (*rng)() % 10);
    }
    return t;
}

void expect_quick_answers(const std::string& t)
{
    const std::string line = t + "\r\n" + std::string(8, 'x');
    float f = 42.0F;
    ASSERT_TRUE(read_plain_number(line.data(), line.data() + t.size(), &f)) << '"' << t << '"';
    float g = 43.0F;
    ASSERT_EQ(read_number(t.data(), t.data() + t.size(), &g), NumberRead::ok) << '"' << t << '"';
    ASSERT_EQ(bits(f), bits(g)) << '"' << t << '"';
    ASSERT_EQ(read_plain_line(line.data(), &f), line.data() + t.size()) << '"' << t << '"';
    ASSERT_EQ(bits(f), bits(g)) << '"' << t << '"';
}

// The quick reading answers for every plain text of up to 15 digits (below
// 10^15 < 2^53, so the shortcut holds), every length of integer and
// fraction among them (one word, two words, a point at either end of a
// word), and answers as the full reading does.
TEST(ReadNumber, QuickReadingAnswersPlainTexts)
{
#if FLT_EVAL_METHOD != 0
    GTEST_SKIP() << "the quick reading needs double arithmetic evaluated in double";
#endif
    std::mt19937 rng(11);
    for (int whole = 0; whole <= 10; whole++) {
        for (int frac = 0; frac <= 9; frac++) {
            for (int i = 0; i < 50 && whole + frac > 0 && whole + frac <= 15; i++) {
                expect_quick_answers(plain_text(&rng, whole, frac));
            }
        }
    }
}

}  // namespace
