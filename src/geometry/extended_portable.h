// The extended-format expressions of extended_x87.h, computed exactly with
// integer arithmetic, for platforms whose long double is not the x87 80-bit
// format (aarch64, MSVC) and for checking this code against the x87 itself.
//
// Each step does what the x87 does with the precision control at 64 bits:
//   1. a float is split into sign, integer significand (24 bits) and
//      exponent;
//   2. a product of two floats is the product of the significands, 48 bits,
//      exact, as in the 64-bit significand of the extended format;
//   3. each addition, subtraction and division is computed exactly enough to
//      round once to a 64-bit significand, to nearest with ties to even;
//   4. the 64-bit result is rounded once more, to float or to double, with
//      subnormals and overflow to infinity as the format dictates.
// Exponents never leave the extended range here: every value is a sum of
// products of floats, between 2^-298 and 2^257 in magnitude, or a quotient
// of such values, so the 15-bit exponent of the x87 cannot overflow and
// step 3 needs no range check.
//
// Infinities and NaNs as operands are handed to plain double arithmetic:
// the result is then infinite or NaN whatever the precision (products of
// floats are exact in double, so no finite part can overflow), and double
// gives the same infinity. A NaN's sign and payload follow the platform.
#pragma once

#include <bit>
#include <cstdint>

namespace portable_ext {
namespace detail {

// The value (-1)^neg * sig * 2^exp; sig == 0 is a zero of that sign.
struct Num {
    bool neg;
    int exp;
    uint64_t sig;
};

// An unsigned 128-bit integer as two halves (__int128 is missing on 32-bit
// targets and on MSVC), with only the operations the addition needs.
struct U128 {
    uint64_t hi;
    uint64_t lo;
};

inline int bit_length(U128 v)
{
    return v.hi != 0 ? 128 - std::countl_zero(v.hi) : 64 - std::countl_zero(v.lo);
}

inline U128 shl(U128 v, int n)  // 0 <= n < 128
{
    if (n == 0) {
        return v;
    }
    if (n >= 64) {
        return {v.lo << (n - 64), 0};
    }
    return {(v.hi << n) | (v.lo >> (64 - n)), v.lo << n};
}

inline U128 shr(U128 v, int n)  // 0 <= n < 128
{
    if (n == 0) {
        return v;
    }
    if (n >= 64) {
        return {0, v.hi >> (n - 64)};
    }
    return {v.hi >> n, (v.lo >> n) | (v.hi << (64 - n))};
}

// Whether any of the n lowest bits is set, 0 <= n <= 128.
inline bool any_below(U128 v, int n)
{
    if (n <= 0) {
        return false;
    }
    if (n < 64) {
        return (v.lo << (64 - n)) != 0;
    }
    if (n == 64) {
        return v.lo != 0;
    }
    return v.lo != 0 || (n < 128 ? (v.hi << (128 - n)) != 0 : v.hi != 0);
}

inline U128 add(U128 a, U128 b)
{
    const uint64_t lo = a.lo + b.lo;
    return {a.hi + b.hi + (lo < a.lo ? 1 : 0), lo};
}

inline U128 sub(U128 a, U128 b)  // a >= b
{
    return {a.hi - b.hi - (a.lo < b.lo ? 1 : 0), a.lo - b.lo};
}

inline Num from_float(float f)
{
    const auto b = std::bit_cast<uint32_t>(f);
    const int e = static_cast<int>((b >> 23) & 0xFFU);
    const uint32_t m = b & 0x7FFFFFU;
    // A subnormal has the exponent of the smallest normal, without the
    // hidden bit: both are m * 2^-149.
    return {(b >> 31) != 0, (e != 0 ? e : 1) - 150, e != 0 ? (m | 0x800000U) : m};
}

inline bool finite(float f)
{
    return ((std::bit_cast<uint32_t>(f) >> 23) & 0xFFU) != 0xFFU;
}

// Step 2: at most 24 + 24 = 48 bits, exact.
inline Num mul(float a, float b)
{
    const Num x = from_float(a);
    const Num y = from_float(b);
    return {x.neg != y.neg, x.exp + y.exp, x.sig * y.sig};
}

inline Num negate(Num n)
{
    return {!n.neg, n.exp, n.sig};
}

// Moves the leading one of a non-zero significand to bit `top`; callers pass
// significands of at most top + 1 bits, so no bit is lost.
inline Num normalized(Num n, int top)
{
    const int shift = std::countl_zero(n.sig) - (63 - top);
    return shift >= 0 ? Num{n.neg, n.exp - shift, n.sig << shift}
                      : Num{n.neg, n.exp - shift, n.sig >> -shift};
}

// The exact value s * 2^lsb rounded to a 64-bit significand.
inline Num round64(bool neg, U128 s, int lsb)
{
    const int n = bit_length(s);
    if (n <= 64) {
        return {neg, lsb, s.lo};
    }
    int shift = n - 64;
    uint64_t q = shr(s, shift).lo;
    const bool guard = (shr(s, shift - 1).lo & 1U) != 0;
    const bool sticky = any_below(s, shift - 1);
    if (guard && (sticky || (q & 1U) != 0)) {
        q++;
        if (q == 0) {  // carried out of 64 bits: 2^64 = 2^63 * 2
            q = uint64_t{1} << 63;
            shift++;
        }
    }
    return {neg, lsb + shift, q};
}

// The common case: two significands of at most 48 bits (two products) whose
// exponents differ by at most 14 line up within 62 bits, so their sum or
// difference is exact in 64 and needs no rounding.
inline bool aligned(Num a, Num b)
{
    const uint64_t small = uint64_t{1} << 48;
    return a.sig < small && b.sig < small && a.exp - b.exp <= 14 && b.exp - a.exp <= 14;
}

inline Num add_aligned(Num a, Num b)
{
    const int exp = a.exp < b.exp ? a.exp : b.exp;
    const uint64_t x = a.sig << (a.exp - exp);
    const uint64_t y = b.sig << (b.exp - exp);
    if (a.neg == b.neg) {
        return {a.neg, exp, x + y};
    }
    if (x == y) {
        return {false, 0, 0};  // an exact zero difference is +0
    }
    return x > y ? Num{a.neg, exp, x - y} : Num{b.neg, exp, y - x};
}

// Step 3 for a + b. The larger magnitude is placed with its leading bit at
// bit 125 of a 128-bit word (room for the carry), the smaller shifted right
// under it; bits shifted out below bit 0 are collapsed into bit 0 (a sticky
// bit). That happens only for shifts over 62, where the result keeps its
// leading bit at 124 or higher: the rounding point is then at bit 61 or
// higher, every rounding boundary is an even number of bit-0 units, and the
// odd sticky bit falls between the same two boundaries as the exact sum.
// Worked number: (1 + 2^-63) + 2^64, the second addition of
// sum3_prod(1, 1, 1, 0x1p-63, 0x1p32, 0x1p32), loses the 2^-63 below bit 0;
// the sticky bit lifts it above the tie 2^64 + 1, so it rounds up to
// 2^64 + 2 as the exact sum does, where without it it would go to 2^64.
inline Num add(Num a, Num b)
{
    if (a.sig == 0 || b.sig == 0) {
        if (a.sig != 0) {
            return a;
        }
        if (b.sig != 0) {
            return b;
        }
        return {a.neg && b.neg, 0, 0};  // -0 only for -0 + -0
    }
    if (aligned(a, b)) {
        return add_aligned(a, b);
    }
    a = normalized(a, 63);
    b = normalized(b, 63);
    if (a.exp < b.exp || (a.exp == b.exp && a.sig < b.sig)) {
        const Num t = a;
        a = b;
        b = t;
    }
    const int d = a.exp - b.exp;
    const U128 wa = shl({0, a.sig}, 62);
    U128 wb = shl({0, b.sig}, 62);
    if (d >= 126) {
        wb = {0, 1};
    } else if (d > 0) {
        const bool lost = any_below(wb, d);
        wb = shr(wb, d);
        wb.lo |= lost ? 1U : 0U;
    }
    if (a.neg == b.neg) {
        return round64(a.neg, add(wa, wb), a.exp - 62);
    }
    const U128 s = sub(wa, wb);
    if (s.hi == 0 && s.lo == 0) {
        return {false, 0, 0};  // an exact zero difference is +0
    }
    return round64(a.neg, s, a.exp - 62);
}

// Step 3 for n / d, d non-zero, by long division in steps of 15 bits. Both
// significands have at most 48 bits (a float, or a product of two); they are
// moved to bits 47..0 and the dividend doubled if smaller, so that
// d <= n < 2d and the quotient lies in [1, 2). A remainder stays below
// d < 2^48, so shifted by 15 bits it still fits in 64. The leading 1 and 63
// more quotient bits, one guard bit and the remainder's being non-zero (the
// sticky bit) decide the rounding.
inline Num div(Num n, Num d)
{
    const bool neg = n.neg != d.neg;
    if (n.sig == 0) {
        return {neg, 0, 0};
    }
    n = normalized(n, 47);
    d = normalized(d, 47);
    if (n.sig < d.sig) {
        n.sig <<= 1;
        n.exp -= 1;
    }
    uint64_t r = n.sig - d.sig;
    uint64_t q = 1;
    for (int i = 0; i < 5; i++) {
        const int step = i < 4 ? 15 : 3;  // 4 * 15 + 3 = 63 bits
        r <<= step;
        q = (q << step) | (r / d.sig);
        r %= d.sig;
    }
    r <<= 1;
    const bool guard = r >= d.sig;
    const bool sticky = (guard ? r - d.sig : r) != 0;
    int exp = n.exp - d.exp - 63;
    if (guard && (sticky || (q & 1U) != 0)) {
        q++;
        if (q == 0) {
            q = uint64_t{1} << 63;
            exp++;
        }
    }
    return {neg, exp, q};
}

// Step 4: n rounded to the binary format with p-bit significands and
// exp_bits-bit exponents (float: 24, 8; double: 53, 11); its bit pattern.
// The last place is 2^(top - p + 1) for a normal result and 2^min_lsb, the
// smallest subnormal, below that (2^-149 for float, 2^-1074 for double).
inline uint64_t to_binary(Num n, int p, int exp_bits)
{
    const int bias = (1 << (exp_bits - 1)) - 1;
    const int min_lsb = 2 - bias - p;
    const uint64_t sign = uint64_t{n.neg ? 1U : 0U} << (p - 1 + exp_bits);
    const uint64_t inf = sign | (((uint64_t{1} << exp_bits) - 1) << (p - 1));
    if (n.sig == 0) {
        return sign;
    }
    const int top = n.exp + 63 - std::countl_zero(n.sig);  // 2^top <= |n|
    if (top > bias) {
        return inf;
    }
    int lsb = top - (p - 1) > min_lsb ? top - (p - 1) : min_lsb;
    const int shift = lsb - n.exp;
    uint64_t m = 0;
    if (shift <= 0) {
        m = n.sig << -shift;  // exact, below 2^p
    } else if (shift < 64) {
        m = n.sig >> shift;
        const uint64_t rest = n.sig & ((uint64_t{1} << shift) - 1);
        const uint64_t half = uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (m & 1U) != 0)) {
            m++;
        }
    } else if (shift == 64) {
        m = n.sig > (uint64_t{1} << 63) ? 1 : 0;  // exactly half: to even, 0
    }  // shift > 64: below half the smallest subnormal, 0
    if (m == uint64_t{1} << p) {
        m >>= 1;
        lsb++;
    }
    if (lsb + p - 1 > bias) {
        return inf;
    }
    // The hidden bit of a normal m adds one to the biased exponent field,
    // lsb - min_lsb; a subnormal m (lsb == min_lsb) stands alone.
    return sign | ((static_cast<uint64_t>(lsb - min_lsb) << (p - 1)) + m);
}

inline float to_float(Num n)
{
    return std::bit_cast<float>(static_cast<uint32_t>(to_binary(n, 24, 8)));
}

inline double to_double(Num n)
{
    return std::bit_cast<double>(to_binary(n, 53, 11));
}

}  // namespace detail

// a*b - c*d, rounded to extended, then to float.
inline float diff_prod(float a, float b, float c, float d)
{
    using namespace detail;
    if (!(finite(a) && finite(b) && finite(c) && finite(d))) {
        return static_cast<float>(static_cast<double>(a) * b - static_cast<double>(c) * d);
    }
    return to_float(add(mul(a, b), negate(mul(c, d))));
}

// (a*b + c*d) + e*f, each addition rounded to extended, then to float.
inline float sum3_prod(float a, float b, float c, float d, float e, float f)
{
    using namespace detail;
    if (!(finite(a) && finite(b) && finite(c) && finite(d) && finite(e) && finite(f))) {
        return static_cast<float>(
            (static_cast<double>(a) * b + static_cast<double>(c) * d) + static_cast<double>(e) * f);
    }
    return to_float(add(add(mul(a, b), mul(c, d)), mul(e, f)));
}

// (x*x + y*y) + z*z in extended, rounded to double for the square root.
inline double sum_squares(float x, float y, float z)
{
    using namespace detail;
    if (!(finite(x) && finite(y) && finite(z))) {
        return (static_cast<double>(x) * x + static_cast<double>(y) * y) + static_cast<double>(z) * z;
    }
    return to_double(add(add(mul(x, x), mul(y, y)), mul(z, z)));
}

// Whether the exact product a*b is zero. A product of two floats is exact in
// double as well (48 bits, magnitude 2^-298 to 2^256), so double answers it.
inline bool prod_is_zero(float a, float b)
{
    return static_cast<double>(a) * static_cast<double>(b) == 0.0;
}

// n / (a*b): the product exact, the quotient rounded to extended, then to
// float.
inline float div_prod(float n, float a, float b)
{
    using namespace detail;
    if (!(finite(n) && finite(a) && finite(b)) || prod_is_zero(a, b)) {
        return static_cast<float>(static_cast<double>(n) / (static_cast<double>(a) * b));
    }
    return to_float(div(from_float(n), mul(a, b)));
}

// 1/m rounded to extended, then to float.
inline float recip(float m)
{
    using namespace detail;
    if (!finite(m) || m == 0.0F) {
        return static_cast<float>(1.0 / static_cast<double>(m));
    }
    return to_float(div(from_float(1.0F), from_float(m)));
}

}  // namespace portable_ext
