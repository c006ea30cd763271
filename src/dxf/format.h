// Fixed-point text of a float with six decimals, exact.
#pragma once

#include <cstddef>
#include <cstdint>

// Longest text: a sign, 39 integer digits, a point and six decimals.
constexpr std::size_t max_coord_text = 47;

// Writes the exact value of the finite float f rounded to six decimals,
// halfway cases away from zero, into out (no NUL) and returns the length.
// out must hold max_coord_text bytes; bytes after the text may change.
// Magnitudes of 1e16 and more keep sixteen significant digits, rounded the
// same way, and their further integer digits are written as 0. A negative
// value that rounds to zero keeps its sign; zero itself has none.
std::size_t format_coord(char* out, float f);

// The texts of recently written floats, found by their bits. Ear clipping
// cuts a convex outline into a fan: every face repeats the fan's first
// corner and the last face's third corner, so most coordinates of a face
// were written just before. Texts longer than an entry (values of 10^16 and
// more) are not kept.
struct CoordCache {
    static constexpr std::size_t entries = 64;
    // 24 bytes: the longest text below 10^16, -9999999999999998.000000.
    static constexpr std::size_t text_size = 24;
    struct Entry {
        char text[text_size];
        uint32_t bits;
        uint32_t len;  // 0: empty
    };
    Entry e[entries];
};

void coord_cache_clear(CoordCache* c);

// format_coord through the cache: the same text, by copy when the same bits
// were written lately.
std::size_t format_coord_cached(CoordCache* c, char* out, float f);
