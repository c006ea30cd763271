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
