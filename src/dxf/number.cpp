#include "dxf/number.h"

#include <cfloat>
#include <charconv>
#include <bit>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <system_error>

static bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

// The power of ten of the first non-zero digit of the mantissa that starts
// at s; *q is left after the mantissa. False when every digit is zero.
static bool lead_power(const char* s, const char* e, const char** q, long* lead)
{
    bool after_point = false;
    long int_digits = 0;  // integer digits from the first non-zero one
    long zeros = 0;       // zeros after the point before the first non-zero digit
    bool found = false;
    for (; s < e && (is_digit(*s) || *s == '.'); s++) {
        if (*s == '.') {
            after_point = true;
        } else if (found || *s != '0') {
            found = true;
            int_digits += after_point ? 0 : 1;
        } else if (after_point) {
            zeros++;
        }
    }
    *q = s;
    *lead = int_digits > 0 ? int_digits - 1 : -(zeros + 1);
    return found;
}

// The value of an exponent part at q ("e-12"), or 0 when there is none;
// saturated so that a thousand-digit exponent cannot overflow.
static long exponent_value(const char* q, const char* e)
{
    if (q == e || (*q != 'e' && *q != 'E')) {
        return 0;
    }
    q++;
    const bool neg = q < e && *q == '-';
    if (q < e && (*q == '+' || *q == '-')) {
        q++;
    }
    long exp = 0;
    for (; q < e && is_digit(*q); q++) {
        exp = exp < 100000 ? exp * 10 + (*q - '0') : exp;
    }
    return neg ? -exp : exp;
}

// For a text that from_chars found out of range: whether its magnitude is at
// least 1 (so it overflowed) rather than tiny (so it underflowed).
static bool magnitude_at_least_one(const char* s, const char* e)
{
    const char* q = nullptr;
    long lead = 0;
    return lead_power(s, e, &q, &lead) && lead + exponent_value(q, e) >= 0;
}

// The digits of [q, e) with at most one point: their integer in *w (exact
// while there are at most 19 of them, leading zeros included: below
// 10^19 < 2^64), their count in *digits and the scale in *exp10. Returns
// the end of the mantissa.
static const char* scan_mantissa(const char* q, const char* e, uint64_t* w, long* digits, int* exp10)
{
    const char* mant = q;
    while (q < e && is_digit(*q)) {
        *w = *w * 10 + static_cast<uint64_t>(*q - '0');
        q++;
    }
    *digits = q - mant;
    if (q < e && *q == '.') {
        q++;
        const char* frac = q;
        while (q < e && is_digit(*q)) {
            *w = *w * 10 + static_cast<uint64_t>(*q - '0');
            q++;
        }
        *exp10 = -static_cast<int>(q - frac < 100000 ? q - frac : 100000);
        *digits += q - frac;
    }
    return q;
}

// An exponent at q (e or E, optional sign, digits) added to *exp10, the
// exponent's value saturated so that a thousand-digit exponent cannot
// overflow. Returns its end, or q when there is none.
static const char* scan_exponent(const char* q, const char* e, int* exp10)
{
    if (q == e || (*q != 'e' && *q != 'E')) {
        return q;
    }
    const char* r = q + 1;
    const bool neg = r < e && *r == '-';
    if (r < e && (*r == '+' || *r == '-')) {
        r++;
    }
    const char* digits = r;
    int x = 0;
    for (; r < e && is_digit(*r); r++) {
        x = x < 100000 ? x * 10 + (*r - '0') : x;
    }
    if (r == digits) {
        return q;
    }
    *exp10 += neg ? -x : x;
    return r;
}

NumberRead read_number(const char* s, const char* e, float* out)
{
    while (s < e && is_blank(*s)) {
        s++;
    }
    while (e > s && is_blank(e[-1])) {
        e--;
    }
    const char* q = s;
    const bool neg = q < e && *q == '-';
    if (q < e && (*q == '+' || *q == '-')) {
        q++;
    }
    const char* mant = q;
    uint64_t w = 0;
    long digits = 0;
    int exp10 = 0;
    q = scan_mantissa(q, e, &w, &digits, &exp10);
    if (digits == 0) {
        return NumberRead::not_number;
    }
    if (scan_exponent(q, e, &exp10) != e) {
        return NumberRead::not_number;
    }
    double d = 0.0;
    if (digits > 19 || !read_exact(neg, w, exp10, &d)) {
        // from_chars takes no plus sign; it is correctly rounded and
        // ignores the locale.
        const char* start = *s == '+' ? s + 1 : s;
        const auto res = std::from_chars(start, e, d, std::chars_format::general);
        if (res.ec == std::errc::result_out_of_range) {
            if (magnitude_at_least_one(mant, e)) {
                return NumberRead::too_large;
            }
            d = 0.0;
        } else if (res.ec != std::errc() || res.ptr != e) {
            return NumberRead::not_number;
        }
    }
    auto f = static_cast<float>(d);
    if (std::isinf(f)) {
        return NumberRead::too_large;
    }
    if (f == 0.0F) {
        f = 0.0F;  // -0 reads as 0
    }
    *out = f;
    return NumberRead::ok;
}
