// The quick reading of the common number shape, an optional minus sign and
// digits with at most one point. It lives in a header so that the reader's
// vertex loop takes it inline, without a call per coordinate; read_number
// (number.h) is the general reading it must agree with.
#pragma once

#include <bit>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>

inline bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Exact powers of ten: 10^22 < 2^53 * 2^22 is the largest double that holds
// one exactly (10^22 = 2^22 * 5^22 and 5^22 < 2^53).
inline constexpr double exact_pow10[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

// The shortcut for the common number, a few digits with a point: when the
// digits as an integer w and the power of ten are both exact doubles, w * 10^n
// or w / 10^n is one IEEE operation on exact operands, so it is rounded once,
// to nearest: exactly the double from_chars gives. The shortcut needs double
// operations carried out in double (FLT_EVAL_METHOD 0); with wider
// evaluation the quotient would be rounded twice.
// Worked number: "123.456" is w = 123456, n = -3; 123456 / 1000 is the double
// nearest 123.456, 0x1.edd2f1a9fbe77p+6, and as a float 0x1.edd2f2p+6.
inline bool read_exact(bool neg, uint64_t w, int exp10, double* out)
{
#if FLT_EVAL_METHOD == 0
    if (w <= (uint64_t{1} << 53) && exp10 >= -22 && exp10 <= 22) {
        const auto d = static_cast<double>(w);
        *out = exp10 < 0 ? d / exact_pow10[-exp10] : d * exact_pow10[exp10];
        if (neg) {
            *out = -*out;
        }
        return true;
    }
#else
    (void)neg;
    (void)w;
    (void)exp10;
    (void)out;
#endif
    return false;
}

inline constexpr uint64_t pow10_u64[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The run of up to eight digits at q: its length, and its value added to
// *w (*w * 10^length + value). Little-endian words take all eight bytes at
// once:
//   a byte is no digit when below '0' (the borrow trick flags exactly the
//   first one), or above '9' (b + 0x46 reaches the high bit), or non-ASCII;
//   only the first flag counts, and carries run only upward, past it;
//   the digits are moved to the word's top, which leaves leading zeros
//   below, and combined in pairs, then fours, then eight:
//     v * 10 + (v >> 8) puts 10 * d0 + d1 in every second byte,
//     then two multiplications gather 100s and 10000s in the top half.
// Worked number: "593750\r\n" has six digits; moved up it reads 00593750,
// pairs 00 59 37 50, fours 0059 3750, and 593750.
inline std::size_t digit_run(const char* q, uint64_t* w)
{
    if constexpr (std::endian::native == std::endian::little) {
        uint64_t x = 0;
        std::memcpy(&x, q, sizeof x);
        constexpr uint64_t ones = 0x0101010101010101;
        constexpr uint64_t highs = 0x8080808080808080;
        const uint64_t below = (x - ones * '0') & ~x & highs;
        const uint64_t above = ((x + ones * 0x46) | x) & highs;
        const uint64_t stop = below | above;
        const std::size_t n = stop == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(stop)) / 8;
        if (n == 0) {
            return 0;
        }
        uint64_t v = (x - ones * '0') << (8 * (8 - n));
        v = v * 10 + (v >> 8);
        v = (((v & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
             (((v >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >> 32;
        *w = *w * pow10_u64[n] + v;
        return n;
    } else {
        std::size_t n = 0;
        for (; n < 8 && is_digit(q[n]); n++) {
            *w = *w * 10 + static_cast<uint64_t>(q[n] - '0');
        }
        return n;
    }
}

// The integer of the n (1 to 8) digits that start x, a little-endian word:
// the combining steps of digit_run.
inline uint64_t digits_value(uint64_t x, std::size_t n)
{
    constexpr uint64_t ones = 0x0101010101010101;
    uint64_t v = (x - ones * '0') << (8 * (8 - n));
    v = v * 10 + (v >> 8);
    return (((v & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
            (((v >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >> 32;
}

// How many bytes start the little-endian word x are digits: the first byte
// below '0' or above '9' found as in digit_run.
inline std::size_t digit_count(uint64_t x)
{
    constexpr uint64_t ones = 0x0101010101010101;
    constexpr uint64_t highs = 0x8080808080808080;
    const uint64_t stop = ((x - ones * '0') & ~x & highs) | (((x + ones * 0x46) | x) & highs);
    return stop == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(stop)) / 8;
}

// The common number in two words: one to eight digits, a point, one to
// seven digits (eight would leave unseen whether a ninth follows). Gives what digits_at on both runs gives: w, the mantissa
// as one integer, and the count of decimals; false for any other shape.
// Worked number: "76988.595793" is the words "76988.59" (five digits, a
// point) and "595793\r\n" (six digits): w = 76988 * 10^6 + 595793.
inline bool two_words(const char* q, uint64_t* w, long* frac, const char** end)
{
    if constexpr (std::endian::native == std::endian::little) {
        uint64_t x = 0;
        std::memcpy(&x, q, sizeof x);
        const std::size_t i = digit_count(x);
        // The point is looked for in x when it lies there, which spares the
        // scan a load that waits for i.
        const unsigned next = i < 8 ? static_cast<unsigned>(x >> (8 * i)) & 0xFFU
                                    : static_cast<unsigned char>(q[i]);
        if (i == 0 || next != '.') {
            return false;
        }
        uint64_t y = 0;
        std::memcpy(&y, q + i + 1, sizeof y);
        const std::size_t j = digit_count(y);
        if (j == 0 || j == 8) {
            return false;
        }
        *w = digits_value(x, i) * pow10_u64[j] + digits_value(y, j);
        *frac = static_cast<long>(j);
        *end = q + i + 1 + j;
        return true;
    } else {
        (void)q;
        (void)w;
        (void)frac;
        (void)end;
        return false;
    }
}

// All the digits at q, eight at a time.
inline const char* digits_at(const char* q, uint64_t* w)
{
    for (;;) {
        const std::size_t n = digit_run(q, w);
        q += n;
        if (n < 8) {
            return q;
        }
    }
}

// The plain shape at s, an optional minus sign and digits with at most one
// point: returns the byte after it, and *ok with the value in *out when the
// shortcut holds.
// Always inline: in the vertex loop a call costs as much as the reading.
[[gnu::always_inline]] inline const char* plain_value(const char* s, bool* ok, float* out)
{
    const char* q = s;
    const bool neg = *q == '-';
    q += neg ? 1 : 0;
    const char* mant = q;
    uint64_t w = 0;
    long digits = 0;
    long frac = 0;
    if (two_words(q, &w, &frac, &q)) {
        digits = q - mant - 1;
    } else {
        q = digits_at(q, &w);
        digits = q - mant;
        if (*q == '.') {
            q++;
            const char* f = q;
            q = digits_at(q, &w);
            frac = q - f;
            digits += frac;
        }
    }
    // No more than fits in w: otherwise read_number.
    double d = 0.0;
    *ok = digits != 0 && digits <= 19 && read_exact(neg, w, static_cast<int>(-frac), &d);
    if (*ok) {
        // At most 19 digits and no exponent: at most 10^19, far inside the
        // float range. Adding +0 turns -0 into +0 and leaves every other
        // value as it is.
        *out = static_cast<float>(d) + 0.0F;
    }
    return q;
}

// The reading of read_number for the common shape, an optional minus sign
// and digits with at most one point, taken in one quick pass; false for any other text
// (read_number then decides). The byte at e must be no digit or point, as
// the line end or the sentinel after a line in the input block is, so the
// scan needs no bound; it reads words of eight bytes, so the eight bytes
// from e must be readable (the block's slack).
inline bool read_plain_number(const char* s, const char* e, float* out)
{
    bool ok = false;
    float f = 0.0F;
    // No exponent, no blanks: the number must end where the text does.
    if (plain_value(s, &ok, &f) != e || !ok) {
        return false;
    }
    *out = f;
    return true;
}

// The same reading for a line that holds such a number and nothing else,
// without knowing where the line ends: returns the line end (a CR or LF)
// right after the number, or null when the line holds anything else or
// the text needs read_number. The bytes from s on must end in a byte that
// is no digit or point, with eight bytes readable after it.
inline const char* read_plain_line(const char* s, float* out)
{
    bool ok = false;
    float f = 0.0F;
    const char* q = plain_value(s, &ok, &f);
    if (!ok || (*q != '\r' && *q != '\n')) {
        return nullptr;
    }
    *out = f;
    return q;
}
