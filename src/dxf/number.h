// Decimal numbers as DXF files write them, read independently of the locale.
#pragma once

// The quick reading of the common shape comes with it.
#include "dxf/plain_number.h"

enum class NumberRead { ok, not_number, too_large };

// Reads [s, e), which must hold exactly one number with optional blanks
// around it: optional sign, digits with at most one decimal point (at least
// one digit), then an optional exponent (e or E, optional sign, digits). The
// text is rounded to the nearest double and that to the nearest float, as a
// reader that stores doubles and then floats would. Zero is stored without
// a sign. A value beyond the float range is too_large; one below it is 0.
NumberRead read_number(const char* s, const char* e, float* out);

