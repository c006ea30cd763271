// The groups stage: code and value lines with their line numbers, at every
// refill size, and the typed values with the messages of their faults.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <charconv>
#include <cstdio>
#include <random>
#include <memory>
#include <string>
#include <vector>

#include "dxf/groups.h"
#include "io/run_error.h"

namespace {

// Refill sizes: the whole text at once, and sizes that split every line
// and every CR LF pair somewhere.
const std::size_t chunks[] = {Input::block_size, 1, 2, 3, 5, 8};

// The groups of a text as "line:code=[value]" joined by blanks, or the
// failure's message after them.
std::string show(const std::string& text, std::size_t chunk)
{
    auto in = std::make_unique<Input>();
    input_open_memory(in.get(), text.data(), text.size());
    in->chunk = chunk;
    Groups gs;
    groups_open(&gs, in.get());
    std::string s;
    Group g;
    try {
        while (group_next(&gs, &g)) {
            s += s.empty() ? "" : " ";
            s += std::to_string(g.line) + ":" + std::to_string(g.code) + "=[" + std::string(g.value) + "]";
        }
    } catch (const RunError& e) {
        s += (s.empty() ? "" : " ") + e.message;
    }
    return s;
}

struct GroupCase {
    const char* what;
    std::string text;
    std::string want;
};

TEST(Groups, LinesAndValues)
{
    const GroupCase cases[] = {
        {"the opening of a section", "0\nSECTION\n2\nENTITIES\n", "1:0=[SECTION] 3:2=[ENTITIES]"},
        {"CR LF line ends", "0\r\nSECTION\r\n2\r\nENTITIES\r\n", "1:0=[SECTION] 3:2=[ENTITIES]"},
        {"lone CR line ends", "0\rSECTION\r2\rENTITIES\r", "1:0=[SECTION] 3:2=[ENTITIES]"},
        {"no line end after the last value", "0\nEOF", "1:0=[EOF]"},
        {"codes right-aligned, as many writers put them", "  0\nLINE\n 10\n1.5\n", "1:0=[LINE] 3:10=[1.5]"},
        {"blanks after a code", "10  \n1.5\n", "1:10=[1.5]"},
        {"a value keeps its blanks", "1\n  two words \n", "1:1=[  two words ]"},
        {"an empty value", "1\n\n2\nx\n", "1:1=[] 3:2=[x]"},
        {"a negative code", "-1\nname\n", "1:-1=[name]"},
        // Groups after the first, which the whole-block reading takes by its
        // shortcut and the small refills by the general path: both the same.
        {"later groups: negative, blanks, empty value, lone CR, CR LF",
         "0\nX\n-1\nname\n  10  \n1.5\n 8\n\n62\r7\r\n1\r\na b\r\n",
         "1:0=[X] 3:-1=[name] 5:10=[1.5] 7:8=[] 9:62=[7] 11:1=[a b]"},
        {"later groups: a code of ten digits fails on its line", "0\nX\n1234567890\n1\n",
         "1:0=[X] Line 3: expected a group code, found '1234567890'"},
        {"a comment group", "999\nwritten by hand\n0\nEOF\n", "1:999=[written by hand] 3:0=[EOF]"},
        {"nothing at all", "", ""},
        {"a Ctrl-Z ends the input", "0\nEOF\n\x1a" "garbage", "1:0=[EOF]"},
        {"a code that is no integer", "0\nLINE\nabc\nx\n", "1:0=[LINE] Line 3: expected a group code, found 'abc'"},
        {"an empty code line", "\n", "Line 1: expected a group code, found ''"},
        {"a code with a fraction", "10.0\n1\n", "Line 1: expected a group code, found '10.0'"},
        {"a code of ten digits", "1234567890\n1\n", "Line 1: expected a group code, found '1234567890'"},
        {"a code without its value", "0\nLINE\n8", "1:0=[LINE] Unexpected end of input: the group code at line 3 has no value"},
    };
    for (const GroupCase& c : cases) {
        for (const std::size_t chunk : chunks) {
            EXPECT_EQ(show(c.text, chunk), c.want) << c.what << ", chunk " << chunk;
        }
    }
}

TEST(Groups, LongLines)
{
    // A value as long as the block can hold is read whole; one longer fails
    // with its line.
    const std::string fits(Input::block_size - 8, 'x');
    EXPECT_EQ(show("1\n" + fits + "\n0\nEOF\n", Input::block_size), "1:1=[" + fits + "] 3:0=[EOF]");
    const std::string too_long(Input::block_size + 1, 'x');
    EXPECT_EQ(show("0\nTEXT\n1\n" + too_long + "\n", Input::block_size), "1:0=[TEXT] Line 4 is too long");
}

TEST(Groups, HeldGroupComesAgain)
{
    const std::string text = "0\nLINE\n8\nWALLS\n";
    auto in = std::make_unique<Input>();
    input_open_memory(in.get(), text.data(), text.size());
    Groups gs;
    groups_open(&gs, in.get());
    Group g;
    ASSERT_TRUE(group_next(&gs, &g));
    group_hold(&gs);
    ASSERT_TRUE(group_next(&gs, &g));
    EXPECT_EQ(g.code, 0);
    EXPECT_EQ(g.value, "LINE");
    EXPECT_EQ(g.line, 1);
    ASSERT_TRUE(group_next(&gs, &g));
    EXPECT_EQ(g.value, "WALLS");
    EXPECT_FALSE(group_next(&gs, &g));
}

// A group of the given value on line 7, its value on line 8.
Group at_line_7(const char* value)
{
    return Group{10, value, 7};
}

std::string real_or_message(const char* value)
{
    try {
        const double d = group_real(at_line_7(value));
        char t[64];
        std::snprintf(t, sizeof t, "%.17g", d);
        return t;
    } catch (const RunError& e) {
        return e.message;
    }
}

struct RealCase {
    const char* text;
    const char* want;
};

TEST(Groups, Reals)
{
    const RealCase cases[] = {
        // What writers put.
        {"1.5", "1.5"},
        {"  -2.25  ", "-2.25"},
        {"+3", "3"},
        {"1e3", "1000"},
        {"1.5E-02", "0.014999999999999999"},
        {".5", "0.5"},
        {"5.", "5"},
        {"\t7\t", "7"},
        // Survey coordinates keep every digit a double holds.
        {"5000000.41", "5000000.4100000001"},
        {"0.1", "0.10000000000000001"},
        // More digits than any integer holds: read whole, never summed past 2^63.
        {"25555555555555555555555555", "2.5555555555555556e+25"},
        {"0.00000000000000000000000001234", "1.2340000000000001e-26"},
        // Below the range: zero. Beyond it: a fault, never an infinity.
        {"1e-400", "0"},
        {"-1e-400", "0"},
        {"1e400", "Line 8: number '1e400' is too large"},
        {"-123456789e305", "Line 8: number '-123456789e305' is too large"},
        // No number: names, words a C library would take, half numbers.
        {"abc", "Line 8: expected a number, found 'abc'"},
        {"inf", "Line 8: expected a number, found 'inf'"},
        {"nan", "Line 8: expected a number, found 'nan'"},
        {"infinity", "Line 8: expected a number, found 'infinity'"},
        {"0x10", "Line 8: expected a number, found '0x10'"},
        {"1e", "Line 8: expected a number, found '1e'"},
        {"1.2.3", "Line 8: expected a number, found '1.2.3'"},
        {"1,5", "Line 8: expected a number, found '1,5'"},
        {"", "Line 8: expected a number, found ''"},
        {"-", "Line 8: expected a number, found '-'"},
        {"+-1", "Line 8: expected a number, found '+-1'"},
        {"1 2", "Line 8: expected a number, found '1 2'"},
    };
    for (const RealCase& c : cases) {
        EXPECT_EQ(real_or_message(c.text), c.want) << "'" << c.text << "'";
    }
}

// The shortcut for plain decimals must give from_chars' double bit for
// bit: random texts of 1 to 17 digits with the point anywhere, signs,
// leading and trailing zeros.
TEST(Groups, RealsAsFromChars)
{
    std::mt19937_64 rng(12);
    for (int i = 0; i < 200000; i++) {
        std::string t = rng() % 3 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(rng() % 17);
        const int point = static_cast<int>(rng() % (digits + 2)) - 1;  // -1: none
        for (int k = 0; k < digits; k++) {
            if (k == point) {
                t += '.';
            }
            t += static_cast<char>('0' + rng() % 10);
        }
        double want = 0;
        std::from_chars(t.data(), t.data() + t.size(), want);
        const Group g{10, t, 1};
        ASSERT_EQ(std::bit_cast<uint64_t>(group_real(g)), std::bit_cast<uint64_t>(want + 0.0)) << t;
    }
}

TEST(Groups, ZeroHasNoSign)
{
    for (const char* text : {"-0", "-0.0", "-0e5", "-1e-400"}) {
        EXPECT_EQ(std::bit_cast<uint64_t>(group_real(at_line_7(text))), uint64_t{0}) << text;
    }
}

std::string int_or_message(const char* value)
{
    try {
        return std::to_string(group_int(at_line_7(value)));
    } catch (const RunError& e) {
        return e.message;
    }
}

TEST(Groups, Integers)
{
    const RealCase cases[] = {
        {"70", "70"},
        {"     1", "1"},
        {"-3", "-3"},
        {"+4", "4"},
        {"1.0", "1"},
        {"6e1", "60"},
        {"1.5", "Line 8: expected an integer, found '1.5'"},
        {"abc", "Line 8: expected an integer, found 'abc'"},
        {"", "Line 8: expected an integer, found ''"},
        {"+-2", "Line 8: expected an integer, found '+-2'"},
        {"1e300", "Line 8: expected an integer, found '1e300'"},
    };
    for (const RealCase& c : cases) {
        EXPECT_EQ(int_or_message(c.text), c.want) << "'" << c.text << "'";
    }
}

TEST(Groups, Names)
{
    EXPECT_EQ(group_name(at_line_7("  Site Plan \t")), "Site Plan");
    EXPECT_EQ(group_name(at_line_7("ENDSEC")), "ENDSEC");
    EXPECT_EQ(group_name(at_line_7("   ")), "");
}

}  // namespace
