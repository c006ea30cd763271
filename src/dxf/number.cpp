#include "dxf/number.h"

#include <charconv>
#include <cmath>
#include <system_error>

static bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

static bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// For a text that from_chars found out of range: whether its magnitude is at
// least 1 (so it overflowed) rather than tiny (so it underflowed). The first
// non-zero digit's power of ten plus the exponent decides; the exponent is
// saturated so that a thousand-digit exponent cannot overflow the sum.
static bool magnitude_at_least_one(const char* s, const char* e)
{
    long lead = 0;  // power of ten of the first non-zero digit
    bool found = false;
    bool after_point = false;
    long int_digits = 0;
    long zeros_after_point = 0;
    const char* q = s;
    for (; q < e && (is_digit(*q) || *q == '.'); q++) {
        if (*q == '.') {
            after_point = true;
        } else if (!found && *q == '0') {
            zeros_after_point += after_point ? 1 : 0;
        } else {
            found = true;
            if (!after_point) {
                int_digits++;
            }
        }
    }
    lead = int_digits > 0 ? int_digits - 1 : -(zeros_after_point + 1);
    long exp = 0;
    if (q < e && (*q == 'e' || *q == 'E')) {
        q++;
        const bool neg = q < e && *q == '-';
        if (q < e && (*q == '+' || *q == '-')) {
            q++;
        }
        for (; q < e && is_digit(*q); q++) {
            if (exp < 100000) {
                exp = exp * 10 + (*q - '0');
            }
        }
        exp = neg ? -exp : exp;
    }
    return found && lead + exp >= 0;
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
    if (q < e && (*q == '+' || *q == '-')) {
        q++;
    }
    const char* mant = q;
    int digits = 0;
    bool point = false;
    for (; q < e; q++) {
        if (is_digit(*q)) {
            digits++;
        } else if (*q == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) {
        return NumberRead::not_number;
    }
    if (q < e && (*q == 'e' || *q == 'E')) {
        const char* r = q + 1;
        if (r < e && (*r == '+' || *r == '-')) {
            r++;
        }
        const char* exp_digits = r;
        while (r < e && is_digit(*r)) {
            r++;
        }
        if (r > exp_digits) {
            q = r;
        }
    }
    if (q != e) {
        return NumberRead::not_number;
    }
    // from_chars takes no plus sign; it is correctly rounded and ignores the
    // locale.
    const char* start = *s == '+' ? s + 1 : s;
    double d = 0.0;
    const auto res = std::from_chars(start, e, d, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        if (magnitude_at_least_one(mant, e)) {
            return NumberRead::too_large;
        }
        d = 0.0;
    } else if (res.ec != std::errc() || res.ptr != e) {
        return NumberRead::not_number;
    }
    float f = static_cast<float>(d);
    if (std::isinf(f)) {
        return NumberRead::too_large;
    }
    if (f == 0.0F) {
        f = 0.0F;  // -0 reads as 0
    }
    *out = f;
    return NumberRead::ok;
}
