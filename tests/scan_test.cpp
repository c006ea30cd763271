#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "dxf/keywords.h"
#include "io/scan.h"

namespace {

// The definition, a byte at a time, from the keywords themselves.
bool begins_a_keyword(char c)
{
    return std::ranges::any_of(keywords, [c](const char* k) { return k[0] == c; });
}

const char* keyword_start_slow(const char* q, const char* end, bool after_space)
{
    for (const char* r = q; r < end; r++) {
        const bool letter = begins_a_keyword(*r);
        const bool starts = r == q ? after_space : (cls(r - 1) & byte_space) != 0;
        if (letter && starts) {
            return r;
        }
    }
    return end;
}

// The scan's set is the keywords' first bytes, each once, and nothing else.
TEST(KeywordStart, TheSetIsTheKeywordsInitials)
{
    for (const char* k : keywords) {
        EXPECT_TRUE(is_initial(k[0])) << k;
    }
    const std::string set(keyword_initials.b, keyword_initials.b + keyword_initials.n);
    EXPECT_EQ(set, "SEPV");  // ENTITIES and ENDSEC share their E
    EXPECT_FALSE(is_initial('L'));  // LWPOLYLINE is no keyword
}

// Texts dense in the four letters, whitespace of every kind and the bytes
// that are below 33 but no whitespace (a NUL, control bytes), from every
// start and end position, against the definition. Both forms are checked
// on every machine that has them.
TEST(KeywordStart, AgreesWithTheDefinition)
{
    static const char alphabet[] = {'E', 'P', 'S', 'V', 'A', 'e', 'x', ' ', '\t', '\n', '\r', '\v', '\f',
                                    '\0', '\x01', '\x1f', '!', static_cast<char>(0xC5), static_cast<char>(0xD0)};
    std::mt19937 rng(5);
    char buf[96 + 16];
    for (int i = 0; i < 200000; i++) {
        // Mostly ordinary bytes, so runs without a candidate span words.
        const int dense = static_cast<int>(rng() % 4);
        for (char& c : buf) {
            c = dense == 0 || rng() % 4 == 0 ? alphabet[rng() % sizeof alphabet] : 'x';
        }
        const std::size_t from = rng() % 40;
        const std::size_t to = from + rng() % 56;
        const bool after = rng() % 2 == 0;
        const char* want = keyword_start_slow(buf + from, buf + to, after);
        ASSERT_EQ(find_start_words<keyword_initials>(buf + from, buf + to, after), want) << i;
#if defined(__SSE2__)
        ASSERT_EQ(find_start_vector<keyword_initials>(buf + from, buf + to, after), want) << i;
#endif
    }
}

}  // namespace
