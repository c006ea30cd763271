// The float is m * 2^k with an integer m < 2^24, so everything here is exact
// integer arithmetic:
//   k >= 0: the value is the integer m << k (below 2^128), with no fraction;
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

using u128 = unsigned __int128;

static std::size_t put_digits(char* out, u128 v)
{
    char tmp[40];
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

static u128 pow10(int n)
{
    u128 p = 1;
    for (int i = 0; i < n; i++) {
        p *= 10;
    }
    return p;
}

static int count_digits(u128 v)
{
    int d = 1;
    while (v >= 10) {
        v /= 10;
        d++;
    }
    return d;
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
        const u128 whole = static_cast<u128>(m) << k;
        const int digits = count_digits(whole);
        if (digits <= 16) {
            n += put_digits(out + n, whole);
        } else {
            // Sixteen significant digits, the half rounded away from zero.
            const u128 unit = pow10(digits - 16);
            u128 q = whole / unit;
            if (2 * (whole % unit) >= unit) {
                q++;
            }
            n += put_digits(out + n, q);
            for (int i = 0; i < digits - 16; i++) {
                out[n++] = '0';
            }
        }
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
