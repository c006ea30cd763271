// The few expressions of the vector arithmetic that are evaluated in the
// 80-bit extended format before they are stored, on the x87 itself.
//
// Each function names one whole expression: its products of floats are exact
// (48 significant bits fit in 64), each addition, subtraction and division
// rounds to a 64-bit significand, and the result is then rounded once more,
// to float or to double. That second rounding is a double rounding and can
// differ from rounding the exact value directly, which is why the extended
// format cannot be replaced by double here.
#pragma once

#include <cfloat>

#if LDBL_MANT_DIG != 64
#error "extended_x87.h needs long double to be the x87 80-bit extended format; use extended_portable.h"
#endif

namespace x87_ext {

using X = long double;

// a*b - c*d, rounded to extended, then to float.
inline float diff_prod(float a, float b, float c, float d)
{
    return static_cast<float>(static_cast<X>(a) * b - static_cast<X>(c) * d);
}

// (a*b + c*d) + e*f, each addition rounded to extended, then to float.
inline float sum3_prod(float a, float b, float c, float d, float e, float f)
{
    return static_cast<float>(
        (static_cast<X>(a) * b + static_cast<X>(c) * d) + static_cast<X>(e) * f);
}

// (x*x + y*y) + z*z in extended, rounded to double for the square root.
inline double sum_squares(float x, float y, float z)
{
    return static_cast<double>(
        (static_cast<X>(x) * x + static_cast<X>(y) * y) + static_cast<X>(z) * z);
}

// Whether the exact product a*b is zero (it cannot underflow in extended).
inline bool prod_is_zero(float a, float b)
{
    return static_cast<X>(a) * b == 0.0;
}

// n / (a*b): the product exact, the quotient rounded to extended, then to
// float.
inline float div_prod(float n, float a, float b)
{
    return static_cast<float>(static_cast<X>(n) / (static_cast<X>(a) * b));
}

// 1/m rounded to extended, then to float.
inline float recip(float m)
{
    return static_cast<float>(static_cast<X>(1.0F) / m);
}

}  // namespace x87_ext
