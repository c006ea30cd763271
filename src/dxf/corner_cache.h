// The texts of recently written face corners, found by their bits. Ear
// clipping cuts a convex outline into a fan: every face repeats the fan's
// first corner and the corner the last face ended with, and its fourth
// corner repeats its third, so most corners of a face were written just
// before. A corner's six lines are kept whole and copied in one move.
#pragma once

#include <cstddef>
#include <cstdint>

#include "geometry/vector.h"

struct CornerCache {
    static constexpr std::size_t entries = 64;
    // The six lines of a corner whose three texts are at most 24 bytes
    // (every value below 10^16): 3 * (4 + 24 + 2) = 90 bytes. Longer
    // corners are not kept.
    static constexpr std::size_t text_size = 96;
    struct Entry {
        char text[text_size];  // with the group codes of the first corner: 10, 20, 30
        uint32_t x;            // the coordinates' bits
        uint32_t y;
        uint32_t z;
        uint8_t len;   // 0: empty
        uint8_t at_y;  // where the 20 line starts
        uint8_t at_z;  // where the 30 line starts
    };
    Entry e[entries];
};

void corner_cache_clear(CornerCache* c);

// Writes corner i (0 to 3) of a face, its lines 1i, 2i and 3i with their
// values, into out and returns the length. out must hold
// max_corner_text bytes; bytes after the text may change.
std::size_t put_corner(CornerCache* c, char* out, int i, const Vector* v);

// A corner with the longest texts: three lines of code and value.
inline constexpr std::size_t max_corner_text = std::size_t{3} * (4 + 47 + 2);
static_assert(CornerCache::text_size <= max_corner_text, "a kept corner is copied whole");
