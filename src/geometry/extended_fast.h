// Four of the extended expressions through double where double gives the
// same float, and through ext where it might not: the edge terms' loop
// (terms.cpp) takes them from fast_ext.
//
// Why a double can stand for the extended value. The products of floats are
// exact in double (48 significant bits, magnitude 2^-298 to 2^256), so each
// expression below is one rounding of an exact real x: to 53 bits here,
// d = round53(x), and to 64 bits in ext, e = round64(x), each then rounded
// to float. Let M1 < M2 be the two float midpoints around x (the reals
// halfway between neighbouring floats, 25 significant bits, so doubles),
// with f the one float between them. Rounding is monotone and M1, M2 are
// representable in both formats, so d and e lie in [M1, M2]. If d is
// neither end, d is inside and float(d) = f; and e is not an end either,
// for e = M1 would put x within half a 64-bit unit of M1, where round53
// gives M1 as well. So float(e) = f = float(d): the same bits. Where d is
// an end (its 29 bits below float's last place are 1 followed by 28 zeros),
// or outside the normal floats (the midpoints of the subnormals sit
// elsewhere), or not finite, the expression goes to ext. The exact x a
// midpoint itself makes d that midpoint, which goes to ext too.
// Worked number: 24929 * 673 = 2^24 + 1 is halfway between the floats 2^24
// and 2^24 + 2; its double has low bits 1 << 28, so it goes to ext, which
// keeps the tie or breaks it by the bits below (extended_portable.h shows
// both). 24929 * 673 - 1 = 2^24 is a float itself: low bits 0, settled.
//
// The length differs: ext rounds x*x + y*y to 64 bits and then to double
// before the square root, a double rounding, so its double s1 and the
// direct s2 = round53(x*x + y*y) can be one unit apart. Their square roots
// then differ by under 0.71 of a unit (|s1 - s2| / (2 sqrt(s)) against
// the unit of sqrt(s), at most 2^-1/2 of it), so the rounded roots r1 and
// r2 are at most one unit apart, and float(r1) = float(r2) unless r2 is
// within one unit of a float midpoint: low bits 1 << 28 or either
// neighbour.
//
// The double forms are faster whichever ext stands behind them. The integer
// ext (extended_portable.h) spends tens of instructions on each operation,
// and the double forms cut a fill's instructions about fourfold there. The
// x87 ext is a few instructions an operation, fewer than the double forms
// with their checks, but each goes through memory to and from the x87
// registers: on x86-64 the double forms take 1% to 16% less time on the
// outlines that fill many sums (a fan of 1999 vertices 13%, a comb whose x
// is all noise of 4.9e-14 9%, an outline with no such sums the same). Where
// floats are evaluated wider than float (FLT_EVAL_METHOD != 0, the x87 of
// 32-bit x86), a double expression is not rounded to double, and there are
// no double forms at all.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "geometry/extended.h"
#include "geometry/rounded.h"

// The bits the checks read, for every build: the SSE2 lanes of the edge
// terms (terms.cpp) check doubles this way on 32-bit x86 too.
namespace double_ext::detail {

constexpr uint64_t magnitude = 0x7FFFFFFFFFFFFFFFU;
constexpr uint64_t least_normal = 0x3810000000000000U;  // 2^-126 as a double
constexpr uint64_t greatest = 0x47EFFFFFE0000000U;      // the largest float as a double
constexpr uint64_t below_float = 0x1FFFFFFFU;           // the 29 bits past float's last place
constexpr uint64_t midpoint = 0x10000000U;              // 1 followed by 28 zeros

}  // namespace double_ext::detail

#if FLT_EVAL_METHOD == 0

namespace double_ext {

namespace detail {

// Whether magnitude bits b are those of a normal float's magnitude.
inline bool normal(uint64_t b)
{
    return b - least_normal <= greatest - least_normal;
}

// float(d) is float(e) for every e in [M1, M2] as above: d is 0, or a
// normal float's magnitude and not a midpoint.
inline bool settled(double d)
{
    const uint64_t b = std::bit_cast<uint64_t>(d) & magnitude;
    return b == 0 || (normal(b) && (b & below_float) != midpoint);
}

// The same for a square root, which may be one unit off: not within one
// unit of a midpoint either.
inline bool settled_root(double r)
{
    const uint64_t b = std::bit_cast<uint64_t>(r) & magnitude;
    return b == 0 || (normal(b) && (b & below_float) - (midpoint - 1) > 2);
}

}  // namespace detail

// a*b - c*d as ext::diff_prod gives it.
inline float diff_prod(float a, float b, float c, float d)
{
    const double x = static_cast<double>(a) * b - static_cast<double>(c) * d;
    if (detail::settled(x)) [[likely]] {
        return static_cast<float>(x);
    }
    return ext::diff_prod(a, b, c, d);
}

// (a*b + c*d) + 0*0 as ext::sum3_prod(a, b, c, d, 0, 0) gives it: the
// added +0 turns a sum of -0 into +0, in double as in extended.
inline float sum_prod(float a, float b, float c, float d)
{
    const double x = (static_cast<double>(a) * b + static_cast<double>(c) * d) + 0.0;
    if (detail::settled(x)) [[likely]] {
        return static_cast<float>(x);
    }
    return ext::sum3_prod(a, b, c, d, 0.0F, 0.0F);
}

// n / (a*b) as ext::div_prod gives it.
inline float div_prod(float n, float a, float b)
{
    const double x = static_cast<double>(n) / (static_cast<double>(a) * b);
    if (detail::settled(x)) [[likely]] {
        return static_cast<float>(x);
    }
    return ext::div_prod(n, a, b);
}

// float(sqrt(ext::sum_squares(x, y, 0))), vect_mag's length of (x, y, +-0).
inline float length(float x, float y)
{
    const double r = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y);
    if (detail::settled_root(r)) [[likely]] {
        return static_cast<float>(r);
    }
    return static_cast<float>(std::sqrt(ext::sum_squares(x, y, 0.0F)));
}

}  // namespace double_ext

#endif

namespace fast_ext {

#if FLT_EVAL_METHOD == 0

using double_ext::diff_prod;
using double_ext::div_prod;
using double_ext::length;
using double_ext::sum_prod;

#else

inline float diff_prod(float a, float b, float c, float d)
{
    return rounded(ext::diff_prod(a, b, c, d));
}

inline float sum_prod(float a, float b, float c, float d)
{
    return rounded(ext::sum3_prod(a, b, c, d, 0.0F, 0.0F));
}

inline float div_prod(float n, float a, float b)
{
    return rounded(ext::div_prod(n, a, b));
}

inline float length(float x, float y)
{
    return rounded(static_cast<float>(std::sqrt(ext::sum_squares(x, y, 0.0F))));
}

#endif

}  // namespace fast_ext
