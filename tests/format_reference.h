// The number text of a float worked out the slow, obvious way, to check
// format_coord against: the float's exact decimal expansion in big-integer
// arithmetic, then rounded by hand on its digits.
//
// A finite float is m * 2^k with an integer m < 2^24. For k >= 0 the value
// is the integer m * 2^k; for k < 0 it is m * 5^-k / 10^-k, the integer
// m * 5^-k with its last -k digits after the point. Both products are held
// in limbs of nine decimal digits: 2^104 * 2^24 < 10^39 and 2^24 * 5^149 <
// 10^112 need at most 5 and 13 limbs.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace format_reference {

constexpr uint32_t limb = 1000000000;
constexpr int max_limbs = 14;

struct Big {
    uint32_t d[max_limbs];  // least significant first
    int n;
};

inline void mul_small(Big* b, uint32_t by)
{
    uint64_t carry = 0;
    for (int i = 0; i < b->n; i++) {
        const uint64_t t = uint64_t{b->d[i]} * by + carry;
        b->d[i] = static_cast<uint32_t>(t % limb);
        carry = t / limb;
    }
    while (carry != 0) {
        b->d[b->n++] = static_cast<uint32_t>(carry % limb);
        carry /= limb;
    }
}

// 2^k for k in [0, 104] and 5^s for s in [0, 149], built once by repeated
// multiplication.
struct Powers {
    Big two[105];
    Big five[150];
    Powers()
    {
        two[0] = Big{{1}, 1};
        for (int k = 1; k < 105; k++) {
            two[k] = two[k - 1];
            mul_small(&two[k], 2);
        }
        five[0] = Big{{1}, 1};
        for (int s = 1; s < 150; s++) {
            five[s] = five[s - 1];
            mul_small(&five[s], 5);
        }
    }
};

inline const Powers& powers()
{
    static const Powers p;
    return p;
}

// The exact decimal expansion of |f|: the integer digits (a single 0 when
// below one), a point, and at least seven fraction digits. Returns the length.
inline std::size_t exact_text(float f, char* out)
{
    const auto b = std::bit_cast<uint32_t>(f);
    const uint32_t biased = (b >> 23) & 0xFF;
    const uint32_t m = biased == 0 ? (b & 0x7FFFFF) : ((b & 0x7FFFFF) | 0x800000);
    const int k = biased == 0 ? -149 : static_cast<int>(biased) - 150;
    Big v = k >= 0 ? powers().two[k] : powers().five[-k];
    mul_small(&v, m);
    const int places = k >= 0 ? 0 : -k;
    // All digits of v, most significant first, without leading zeros.
    char digits[max_limbs * 9 + 1];
    std::size_t len = 0;
    for (int i = v.n - 1; i >= 0; i--) {
        char nine[10];
        uint32_t x = v.d[i];
        for (int j = 8; j >= 0; j--) {
            nine[j] = static_cast<char>('0' + x % 10);
            x /= 10;
        }
        for (int j = 0; j < 9; j++) {
            if (len > 0 || nine[j] != '0') {
                digits[len++] = nine[j];
            }
        }
    }
    if (len == 0) {
        digits[len++] = '0';
    }
    std::size_t n = 0;
    const auto p = static_cast<std::size_t>(places);
    if (len <= p) {
        out[n++] = '0';
        out[n++] = '.';
        for (std::size_t i = len; i < p; i++) {
            out[n++] = '0';
        }
        std::memcpy(out + n, digits, len);
        n += len;
    } else {
        std::memcpy(out, digits, len - p);
        n = len - p;
        out[n++] = '.';
        std::memcpy(out + n, digits + len - p, p);
        n += p;
    }
    for (std::size_t i = p; i < 7; i++) {
        out[n++] = '0';
    }
    return n;
}

// Rounds the exact text by hand: six decimals, or sixteen significant digits
// for values of 10^16 and more, a next digit of 5 or more rounding away from
// zero; then the sign, unless the float is a zero. Returns the length.
inline std::size_t coord_text(float f, char* out)
{
    char exact[200];
    const std::size_t len = exact_text(f, exact);
    const auto int_len = static_cast<std::size_t>(static_cast<const char*>(std::memchr(exact, '.', len)) - exact);
    char digits[200];  // the digits without the point, behind a spare 0 for a carry
    digits[0] = '0';
    std::memcpy(digits + 1, exact, int_len);
    std::memcpy(digits + 1 + int_len, exact + int_len + 1, len - int_len - 1);
    const bool big = int_len > 16;
    const std::size_t keep = 1 + (big ? 16 : int_len + 6);  // digits kept, the spare included
    if (digits[keep] >= '5') {
        std::size_t i = keep;
        while (digits[i - 1] == '9') {
            digits[--i] = '0';
        }
        digits[i - 1]++;
    }
    std::size_t n = 0;
    const auto b = std::bit_cast<uint32_t>(f);
    if ((b >> 31) != 0 && (b << 1) != 0) {
        out[n++] = '-';
    }
    const std::size_t whole_end = big ? keep : keep - 6;  // end of the integer digits
    std::size_t first = 0;
    while (first + 1 < whole_end && digits[first] == '0') {
        first++;
    }
    for (std::size_t i = first; i < whole_end; i++) {
        out[n++] = digits[i];
    }
    if (big) {
        for (std::size_t i = 16; i < int_len; i++) {
            out[n++] = '0';
        }
        std::copy_n(".000000", 7, out + n);
        return n + 7;
    }
    out[n++] = '.';
    std::copy_n(digits + keep - 6, 6, out + n);
    return n + 6;
}

}  // namespace format_reference
