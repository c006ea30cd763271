// read_number against the standard library on arbitrary text.
//
// The grammar is checked here on its own terms: optional blanks, optional
// sign, digits with at most one point (at least one digit), an optional
// exponent (e or E, optional sign, at least one digit), optional blanks.
// Where the grammar takes the text, the value must be from_chars' nearest
// double rounded to float (strtod decides the out-of-range cases, which
// from_chars only flags): beyond the float range too_large, below it 0,
// zero without a sign. Where the grammar refuses the text, so must
// read_number, whatever from_chars would make of it; from_chars may take
// only inf and nan there.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dxf/number.h"

namespace {

void check(bool ok, const char* what, const std::string& text)
{
    if (!ok) {
        std::fprintf(stderr, "number_fuzz: %s for \"%s\"\n", what, text.c_str());
        std::abort();
    }
}

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

// An exponent from the e at *i to e: optional sign, at least one digit.
bool exponent(const std::string& s, size_t e, size_t* i)
{
    size_t k = *i + 1;
    if (k < e && (s[k] == '+' || s[k] == '-')) {
        k++;
    }
    const size_t first = k;
    while (k < e && digit(s[k])) {
        k++;
    }
    *i = k;
    return k > first;
}

// [*b, *e): s without its leading and trailing blanks.
void trim(const std::string& s, size_t* b, size_t* e)
{
    *b = 0;
    *e = s.size();
    while (*b < *e && blank(s[*b])) {
        ++*b;
    }
    while (*e > *b && blank(s[*e - 1])) {
        --*e;
    }
}

// The number text without its blanks when the grammar takes s, else false.
bool grammar(const std::string& s, std::string* number)
{
    size_t b = 0;
    size_t e = 0;
    trim(s, &b, &e);
    size_t i = b;
    if (i < e && (s[i] == '+' || s[i] == '-')) {
        i++;
    }
    size_t digits = 0;
    size_t points = 0;
    for (; i < e && (digit(s[i]) || s[i] == '.'); i++) {
        (s[i] == '.' ? points : digits)++;
    }
    if (digits == 0 || points > 1) {
        return false;
    }
    if (i < e && (s[i] == 'e' || s[i] == 'E') && !exponent(s, e, &i)) {
        return false;
    }
    if (i != e) {
        return false;
    }
    *number = s.substr(b, e - b);
    return true;
}

// Whether from_chars reads all of s, without its blanks and a plus sign, as
// a finite number. Among the texts the grammar refuses it reads only inf and
// nan in their spellings; a finite one would be a number the grammar wrongly
// turns away.
bool finite_for_from_chars(const std::string& s)
{
    size_t b = 0;
    size_t e = 0;
    trim(s, &b, &e);
    if (b + 1 < e && s[b] == '+' && s[b + 1] != '-') {
        b++;
    }
    double d = 0.0;
    const auto res = std::from_chars(s.data() + b, s.data() + e, d);
    return res.ptr == s.data() + e && b < e && (res.ec == std::errc::result_out_of_range || std::isfinite(d));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    float got = 42.0F;
    const NumberRead r = read_number(text.data(), text.data() + text.size(), &got);
    std::string number;
    if (!grammar(text, &number)) {
        check(r == NumberRead::not_number, "text outside the grammar read", text);
        check(std::bit_cast<uint32_t>(got) == std::bit_cast<uint32_t>(42.0F), "refused text wrote a value", text);
        check(!finite_for_from_chars(text), "the grammar refuses a finite number", text);
        return 0;
    }
    check(r != NumberRead::not_number, "a number refused", text);

    // from_chars takes no plus sign.
    const char* start = number.data() + (number[0] == '+' ? 1 : 0);
    const char* stop = number.data() + number.size();
    double d = 0.0;
    const auto res = std::from_chars(start, stop, d);
    // from_chars and strtod must agree wherever from_chars gives a value.
    const double strtod_d = std::strtod(std::string(start, stop).c_str(), nullptr);
    if (res.ec == std::errc()) {
        check(res.ptr == stop, "from_chars stopped early on a grammar number", text);
        check(std::bit_cast<uint64_t>(d) == std::bit_cast<uint64_t>(strtod_d), "from_chars and strtod differ", text);
    } else {
        check(res.ec == std::errc::result_out_of_range, "from_chars refused a grammar number", text);
        d = strtod_d;  // infinity when too large, 0 or a subnormal when too small
    }
    const float want = std::isinf(d) ? HUGE_VALF : static_cast<float>(d);
    if (std::isinf(want)) {
        check(r == NumberRead::too_large, "a value beyond the float range not too_large", text);
        return 0;
    }
    check(r == NumberRead::ok, "a value in range not read", text);
    const uint32_t want_bits = want == 0.0F ? 0U : std::bit_cast<uint32_t>(want);
    check(std::bit_cast<uint32_t>(got) == want_bits, "a wrong value", text);
    return 0;
}
