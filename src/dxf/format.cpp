// The float is m * 2^k with an integer m < 2^24, so everything here is exact
// integer arithmetic:
//   k >= 0: the value is the integer m << k (below 2^128), with no fraction;
//           it is built in base 10^9 (five limbs hold 10^45 > 2^128), so
//           that no integer type wider than 64 bits is needed;
//   k < 0:  the value in millionths is m * 10^6 / 2^-k (m * 10^6 < 2^44),
//           rounded by its remainder. Beyond k = -45 the value is below
//           2^44 / 2^45 = 0.5 millionths and rounds to 0.
// Worked halfway case: 65536.0078125 = 8388609 * 2^-7; in millionths
// 8388609 * 10^6 / 128 = 65536007812.5, rounded away from zero to
// 65536007813, written 65536.007813 (a binary printf rounds to even and
// writes ...812).
#include "dxf/format.h"

#include <bit>
#include <cstdint>

static std::size_t put_digits(char* out, uint64_t v)
{
    char tmp[20];
    std::size_t n = 0;
    do {
        tmp[n++] = static_cast<char>('0' + static_cast<int>(v % 10));
        v /= 10;
    } while (v != 0);
    for (std::size_t i = 0; i < n; i++) {
        out[i] = tmp[n - 1 - i];
    }
    return n;
}

// The decimal digits of m * 2^k, k < 128, without leading zeros, into
// digits; returns their number (at most 39).
static int whole_digits(char* digits, uint64_t m, int k)
{
    constexpr uint64_t base = 1000000000;
    uint64_t limb[5] = {m % base, m / base, 0, 0, 0};  // least significant first
    while (k > 0) {
        const int s = k < 32 ? k : 32;  // limb * 2^32 + carry < 2^62
        uint64_t carry = 0;
        for (uint64_t& l : limb) {
            const uint64_t v = (l << s) + carry;
            l = v % base;
            carry = v / base;
        }
        k -= s;
    }
    int n = 0;
    for (int i = 4; i >= 0; i--) {
        uint64_t v = limb[i];
        for (int d = 8; d >= 0; d--) {
            const auto c = static_cast<char>('0' + static_cast<int>(v % 10));
            v /= 10;
            digits[n + d] = c;
        }
        n += 9;
    }
    int lead = 0;
    while (lead < n - 1 && digits[lead] == '0') {
        lead++;
    }
    for (int i = lead; i < n; i++) {
        digits[i - lead] = digits[i];
    }
    return n - lead;
}

// The integer m * 2^k (k >= 0) in decimal; from 17 digits on, sixteen
// significant digits, the half rounded away from zero (up when the first
// digit dropped is 5 or more), and zeros for the rest.
static std::size_t put_whole(char* out, uint64_t m, int k)
{
    char digits[45];
    const int count = whole_digits(digits, m, k);
    std::size_t n = 0;
    if (count > 16 && digits[16] >= '5') {
        int i = 15;
        for (; i >= 0 && digits[i] == '9'; i--) {
            digits[i] = '0';
        }
        if (i >= 0) {
            digits[i]++;
        } else {
            out[n++] = '1';  // 99...9 rounded up to 10...0
        }
    }
    for (int i = 0; i < count; i++) {
        out[n++] = i < 16 ? digits[i] : '0';
    }
    return n;
}

std::size_t format_coord(char* out, float f)
{
    const auto b = std::bit_cast<uint32_t>(f);
    const bool neg = (b >> 31) != 0;
    const uint32_t biased = (b >> 23) & 0xFF;
    const uint32_t frac = b & 0x7FFFFF;
    const uint64_t m = biased == 0 ? frac : (frac | 0x800000);
    const int k = biased == 0 ? -149 : static_cast<int>(biased) - 150;

    std::size_t n = 0;
    if (neg && m != 0) {
        out[n++] = '-';
    }
    if (k >= 0) {
        n += put_whole(out + n, m, k);
        const char zeros[] = ".000000";
        for (std::size_t i = 0; i < 7; i++) {
            out[n++] = zeros[i];
        }
        return n;
    }
    const int s = -k;
    uint64_t units = 0;  // the value in millionths, rounded
    if (s <= 45) {
        const uint64_t scaled = m * 1000000;
        units = scaled >> s;
        const uint64_t rest = scaled & ((uint64_t{1} << s) - 1);
        if (rest >= uint64_t{1} << (s - 1)) {
            units++;
        }
    }
    n += put_digits(out + n, units / 1000000);
    out[n++] = '.';
    uint64_t dec = units % 1000000;
    for (int i = 5; i >= 0; i--) {
        out[n + static_cast<std::size_t>(i)] = static_cast<char>('0' + dec % 10);
        dec /= 10;
    }
    return n + 6;
}
