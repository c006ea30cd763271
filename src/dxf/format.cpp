// The float is m * 2^k with an integer m < 2^24, so everything here is exact
// integer arithmetic:
//   k >= 0: the value is the integer m << k (below 2^128), with no fraction;
//           past 2^53 it is built in base 10^9 (five limbs hold
//           10^45 > 2^128), so that no integer wider than 64 bits is needed;
//   k < 0:  the value in millionths is m * 10^6 / 2^-k (m * 10^6 < 2^44),
//           rounded by its remainder. Beyond k = -45 the value is below
//           2^44 / 2^45 = 0.5 millionths and rounds to 0.
// Worked halfway case: 65536.0078125 = 8388609 * 2^-7; in millionths
// 8388609 * 10^6 / 128 = 65536007812.5, rounded away from zero to
// 65536007813, written 65536.007813 (a binary printf rounds to even and
// writes ...812).
#include "dxf/format.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

// "00" to "99": two digits per division halve the divisions.
static constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// v in decimal, without leading zeros, ending just before end.
static void put_backward(char* end, uint64_t v)
{
    while (v >= 100) {
        end -= 2;
        std::memcpy(end, digit_pairs + std::size_t{2} * (v % 100), 2);
        v /= 100;
    }
    if (v >= 10) {
        std::memcpy(end - 2, digit_pairs + std::size_t{2} * v, 2);
    } else {
        end[-1] = static_cast<char>('0' + v);
    }
}

// v in decimal, without leading zeros; returns the length (at most 20).
static std::size_t put_u64(char* out, uint64_t v)
{
    std::size_t n = 1;
    for (uint64_t t = v; t >= 10; t /= 10) {
        n++;
    }
    put_backward(out + n, v);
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
            digits[n + d] = static_cast<char>('0' + static_cast<int>(v % 10));
            v /= 10;
        }
        n += 9;
    }
    int lead = 0;
    while (lead < n - 1 && digits[lead] == '0') {
        lead++;
    }
    std::memmove(digits, digits + lead, static_cast<std::size_t>(n - lead));
    return n - lead;
}

// The eight decimal digits of x < 10^8, leading zeros included, as the
// bytes of a little-endian word in reading order. The word is split in
// lanes that are divided all at once, each step exact for its lane's range:
//   two 32-bit lanes x / 10^4 and x % 10^4, each y < 10^4 split by
//     y / 100 = (y * 5243) >> 19 (exact for y < 43699; y * 5243 < 2^26 stays
//     in its lane);
//   four 16-bit lanes y < 100, split by y / 10 = (y * 103) >> 10 (exact for
//     y < 179; y * 103 < 2^14 stays in its lane);
//   eight bytes 0..9 (the caller adds '0' to each).
// Worked number: 12345678 gives lanes 1234 and 5678, then 12 34 56 78, then
// the bytes 1 2 3 4 5 6 7 8.
static uint64_t eight_digits(uint32_t x)
{
    uint64_t v = (x / 10000) | (uint64_t{x % 10000} << 32);
    uint64_t t = ((v * 5243) >> 19) & 0x0000007F0000007F;
    v = ((v - t * 100) << 16) | t;
    t = ((v * 103) >> 10) & 0x000F000F000F000F;
    return ((v - t * 10) << 8) | t;
}

// The number of decimal digits of v (1 for 0). A bit length of b means v is
// in [2^(b-1), 2^b), so its digit count is floor(b * log10 2) or one more;
// 1233 / 4096 is log10 2 close enough for b <= 32, and one comparison
// settles which. Worked number: 100 has 7 bits, 7 * 1233 >> 12 = 2, and
// 100 >= 10^2 makes it 3.
static std::size_t digit_count(uint32_t v)
{
    static constexpr uint32_t pow10_u32[] = {1,      10,      100,      1000,      10000,
                                             100000, 1000000, 10000000, 100000000, 1000000000};
    // v | 1 has the digit count of v and makes 0 count as 1 (an even v
    // is never 10^n - 1, so setting its lowest bit crosses no power of ten).
    const uint32_t u = v | 1;
    const auto bits = static_cast<uint32_t>(32 - std::countl_zero(u));
    const uint32_t guess = (bits * 1233) >> 12;
    return guess + 1 - static_cast<std::size_t>(u < pow10_u32[guess]);
}

// Integers, k >= 0: the value is m << k, written with ".000000".
[[gnu::noinline]] static std::size_t put_whole(char* out, uint64_t m, int k)
{
    std::size_t n = 0;
    // m < 2^24, so up to k = 29 the value is below 2^53 < 10^16: no
    // digit is dropped.
    if (k <= 29) {
        n = put_u64(out, m << k);
    } else {
        // From 17 digits on, sixteen significant digits, the half rounded
        // away from zero (up when the first digit dropped is 5 or more), and
        // zeros for the rest.
        char digits[45];
        const int count = whole_digits(digits, m, k);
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
    }
    static constexpr char no_fraction[] = ".000000";
    std::copy_n(no_fraction, sizeof no_fraction - 1, out + n);
    return n + 7;
}

std::size_t format_coord(char* out, float f)
{
    const auto b = std::bit_cast<uint32_t>(f);
    const bool neg = (b >> 31) != 0;
    const uint32_t biased = (b >> 23) & 0xFF;
    const uint32_t frac = b & 0x7FFFFF;
    const uint64_t m = biased == 0 ? frac : (frac | 0x800000);
    const int k = biased == 0 ? -149 : static_cast<int>(biased) - 150;

    if (m == 0) {
        static constexpr char zero[] = "0.000000";  // either zero; every Z is one
        std::copy_n(zero, sizeof zero - 1, out);
        return 8;
    }
    std::size_t n = 0;
    if (neg) {
        out[n++] = '-';
    }
    if (k >= 0) {
        return n + put_whole(out + n, m, k);
    }
    const int s = -k;
    uint64_t units = 0;  // the value in millionths, rounded
    if (s <= 45) {
        // Adding half a unit before the shift rounds a half up, away from
        // zero for the magnitude, without a branch on the data (m * 10^6 +
        // 2^44 < 2^64).
        units = (m * 1000000 + (uint64_t{1} << (s - 1))) >> s;
    }
    // units < 2^44, so the integer part is below 2^44 / 10^6 < 10^8: at
    // most eight digits.
    const auto whole = static_cast<uint32_t>(units / 1000000);
    const auto dec = static_cast<uint32_t>(units % 1000000);
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes at a time; the stores run up to two bytes past the
        // text, which out has room for. The length comes from the bit
        // length, not from the digit word: the next number's place waits
        // for it, and this is the short way there.
        const std::size_t len = digit_count(whole);
        const uint64_t w = (eight_digits(whole) | 0x3030303030303030) >> (8 * (8 - len));  // no leading zeros
        std::memcpy(out + n, &w, 8);
        char* q = out + n + len;
        q[0] = '.';
        const uint64_t d = (eight_digits(dec) | 0x3030303030303030) >> 16;  // the last six digits
        std::memcpy(q + 1, &d, 8);
        return n + len + 7;
    } else {
        const std::size_t len = digit_count(whole);
        char* q = out + n + len;
        q[0] = '.';
        std::memcpy(q + 1, digit_pairs + std::size_t{2} * (dec / 10000), 2);
        std::memcpy(q + 3, digit_pairs + std::size_t{2} * (dec / 100 % 100), 2);
        std::memcpy(q + 5, digit_pairs + std::size_t{2} * (dec % 100), 2);
        put_backward(q, whole);
        return n + len + 7;
    }
}
