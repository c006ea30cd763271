// Decimal numbers as DXF files write them, read independently of the locale.
#pragma once

enum class NumberRead { ok, not_number, too_large };

// Reads [s, e), which must hold exactly one number with optional blanks
// around it: optional sign, digits with at most one decimal point (at least
// one digit), then an optional exponent (e or E, optional sign, digits). The
// text is rounded to the nearest double and that to the nearest float, as a
// reader that stores doubles and then floats would. Zero is stored without
// a sign. A value beyond the float range is too_large; one below it is 0.
NumberRead read_number(const char* s, const char* e, float* out);

// The same reading for the common shape, an optional minus sign and digits
// with at most one point, taken in one quick pass; false for any other text
// (read_number then decides). The byte at e must be no digit or point, as
// the line end or the sentinel after a line in the input block is, so the
// scan needs no bound; it reads words of eight bytes, so the eight bytes
// from e must be readable (the block's slack).
bool read_plain_number(const char* s, const char* e, float* out);
