#include "dxf/groups.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

#include "io/run_error.h"
#include "io/scan.h"

namespace {

std::string line_text(long line)
{
    return "Line " + std::to_string(line);
}

[[noreturn]] void bad_value(const Group& g, const char* expected)
{
    const char* s = g.value.data();
    throw RunError{line_text(g.line + 1) + ": expected " + expected + ", found " + quote_text(s, s + g.value.size())};
}

// One line: [*s, *e) is its text without the line end, valid until the next
// read. False at the end of the input. A line end is a LF, a CR LF or a lone
// CR; a CR that is the block's last byte leaves its LF to the next call.
// At least one unread byte is in the block; false at the end of the input.
bool have_byte(Input* in)
{
    while (in->p == in->end) {
        if (!input_more(in)) {
            return false;
        }
    }
    return true;
}

// The end of the line that starts at start: its CR, LF or the input's end.
// A line the block ends inside is moved to the block's start and read on
// (so start moves too); one longer than the block fails.
const char* line_end(Groups* gs, const char** start)
{
    Input* in = gs->in;
    const char* q = *start;
    for (;;) {
        q = find_line_end(q);
        if (q != in->end) {
            if (*q == '\0') {
                q++;  // a NUL of the text is part of the line
                continue;
            }
            return q;
        }
        if (in->eof) {
            return q;
        }
        const auto done = q - *start;
        in->p = *start;
        if (!input_more(in) && !in->eof) {
            throw RunError{line_text(gs->line) + " is too long"};
        }
        *start = in->p;
        q = *start + done;
    }
}

bool next_line(Groups* gs, const char** s, const char** e)
{
    Input* in = gs->in;
    if (!have_byte(in)) {
        return false;
    }
    if (gs->cr_pending) {
        gs->cr_pending = false;
        if (*in->p == '\n') {
            in->p++;  // the LF of a CR LF whose CR ended the last line
            if (!have_byte(in)) {
                return false;
            }
        }
    }
    const char* start = in->p;
    const char* q = line_end(gs, &start);
    *s = start;
    *e = q;
    if (q != in->end) {
        if (*q == '\r' && q + 1 == in->end) {
            gs->cr_pending = true;
            q++;
        } else {
            q += *q == '\r' && q[1] == '\n' ? 2 : 1;
        }
    }
    in->p = q;
    gs->line++;
    return true;
}

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view v)
{
    while (!v.empty() && blank(v.front())) {
        v.remove_prefix(1);
    }
    while (!v.empty() && blank(v.back())) {
        v.remove_suffix(1);
    }
    return v;
}

// A code line: blanks, an optional minus, one to nine digits, blanks.
bool parse_code(const char* s, const char* e, int* code)
{
    while (s < e && blank(*s)) {
        s++;
    }
    while (e > s && blank(e[-1])) {
        e--;
    }
    const bool minus = s < e && *s == '-';
    s += minus ? 1 : 0;
    if (s == e || e - s > 9) {
        return false;
    }
    int v = 0;
    for (; s < e; s++) {
        const unsigned d = static_cast<unsigned char>(*s) - unsigned{'0'};
        if (d > 9) {
            return false;
        }
        v = v * 10 + static_cast<int>(d);
    }
    *code = minus ? -v : v;
    return true;
}

// The decimal shape of a real, [sign] digits [. digits] [(e|E) [sign]
// digits] with a digit before the exponent. *scale is the power of ten of
// the leading significant digit, roughly (only its sign matters): what
// tells a value beyond the range from one below it.
bool is_digit(std::string_view v, std::size_t i)
{
    return i < v.size() && v[i] >= '0' && v[i] <= '9';
}

// The digits of a real's mantissa from *i on, with at most one point:
// false when there is none. *scale is the power of ten of the leading
// significant digit, roughly.
bool mantissa(std::string_view v, std::size_t* i, long* scale)
{
    long lead = 0;   // digits before the point, from the first nonzero one
    long zeros = 0;  // zeros after the point before the first nonzero digit
    bool nonzero = false;
    bool any = false;
    bool point = false;
    for (; is_digit(v, *i) || (!point && *i < v.size() && v[*i] == '.'); ++*i) {
        if (v[*i] == '.') {
            point = true;
            continue;
        }
        zeros += point && !nonzero && v[*i] == '0' ? 1 : 0;
        nonzero = nonzero || v[*i] != '0';
        lead += !point && nonzero ? 1 : 0;
        any = true;
    }
    *scale = lead > 0 ? lead : -zeros;
    return any;
}

// The exponent from *i on, if any: (e|E) [sign] digits. False for an e
// without digits.
bool exponent(std::string_view v, std::size_t* i, long* exp)
{
    *exp = 0;
    if (*i == v.size() || (v[*i] != 'e' && v[*i] != 'E')) {
        return true;
    }
    ++*i;
    const bool minus = *i < v.size() && v[*i] == '-';
    *i += *i < v.size() && (v[*i] == '+' || v[*i] == '-') ? 1 : 0;
    if (!is_digit(v, *i)) {
        return false;
    }
    for (; is_digit(v, *i); ++*i) {
        *exp = *exp < 100000 ? *exp * 10 + (v[*i] - '0') : *exp;
    }
    *exp = minus ? -*exp : *exp;
    return true;
}

bool real_shape(std::string_view v, long* scale)
{
    std::size_t i = !v.empty() && (v[0] == '+' || v[0] == '-') ? 1 : 0;
    long exp = 0;
    if (!mantissa(v, &i, scale) || !exponent(v, &i, &exp)) {
        return false;
    }
    *scale += exp;
    return i == v.size();
}

// The byte after the line end at c, or null when c holds no line end or a
// CR that is the block's last byte, whose LF may be still to come.
const char* past_line_end(const Input* in, const char* c)
{
    if (c[0] == '\n') {
        return c + 1;
    }
    if (c[0] != '\r' || c + 1 == in->end) {
        return nullptr;
    }
    return c[1] == '\n' ? c + 2 : c + 1;
}

// The shortcut for a group as writers put it, both lines in the block: a
// code line of blanks, an optional minus and one to nine digits, then a
// value line. Gives exactly what the general path gives; false, with
// nothing taken, for any other shape, which the general path then reads.
// The block's sentinel NUL at its end stops every scan here, and a NUL
// sends the group to the general path.
bool quick_group(Groups* gs, Group* g)
{
    Input* in = gs->in;
    if (gs->cr_pending) {
        return false;
    }
    const char* q = in->p;
    while (*q == ' ') {
        q++;
    }
    const bool minus = *q == '-';
    q += minus ? 1 : 0;
    const char* digits = q;
    int v = 0;
    for (int k = 0; k < 9; k++) {
        const unsigned d = static_cast<unsigned char>(*q) - unsigned{'0'};
        if (d > 9) {
            break;
        }
        v = v * 10 + static_cast<int>(d);
        q++;
    }
    if (q == digits) {
        return false;
    }
    const char* s = past_line_end(in, q);
    if (s == nullptr) {
        return false;
    }
    const char* e = find_line_end(s);
    const char* next = past_line_end(in, e);
    if (next == nullptr) {
        return false;
    }
    in->p = next;
    gs->g.code = minus ? -v : v;
    gs->g.value = std::string_view(s, static_cast<std::size_t>(e - s));
    gs->g.line = gs->line;
    gs->line += 2;
    *g = gs->g;
    return true;
}

// The shortcut for the common number: an optional minus, at most 15
// digits with at most one point among them, nothing else. Then the digits
// as an integer i < 10^15 < 2^53 and the count f of digits after the point
// are exact doubles (10^f up to 10^22 is exact), and i / 10^f, one
// correctly rounded division of exact operands, is the double nearest to
// the decimal: what from_chars gives. False, with nothing read, for any
// other text, and always where double expressions are evaluated wider
// than double (the x87 of 32-bit x86): there the quotient would be rounded
// twice, first to 64 bits and then to 53, and 11.93956982 would come out
// one unit in the last place too low.
bool plain_real(std::string_view v, double* out)
{
    if constexpr (FLT_EVAL_METHOD != 0) {
        return false;
    }
    static constexpr double tens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* q = v.data();
    const char* e = q + v.size();
    const bool minus = q != e && *q == '-';
    q += minus ? 1 : 0;
    int64_t i = 0;
    int digits = 0;
    int after = -1;  // digits after the point, once there is one
    for (; q != e; q++) {
        const unsigned d = static_cast<unsigned char>(*q) - unsigned{'0'};
        if (d <= 9) {
            if (++digits > 15) {
                return false;  // before i could overflow
            }
            i = i * 10 + static_cast<int64_t>(d);
            after += after >= 0 ? 1 : 0;
        } else if (*q == '.' && after < 0) {
            after = 0;
        } else {
            return false;
        }
    }
    if (digits == 0) {
        return false;
    }
    auto d = static_cast<double>(i);
    if (after > 0) {
        d /= tens[after];
    }
    *out = minus ? -d : d;
    return true;
}

}  // namespace

void groups_open(Groups* gs, Input* in)
{
    *gs = Groups{};
    gs->in = in;
}

bool group_next(Groups* gs, Group* g)
{
    if (gs->held) {
        gs->held = false;
        *g = gs->g;
        return true;
    }
    if (quick_group(gs, g)) {
        return true;
    }
    const char* s = nullptr;
    const char* e = nullptr;
    const long line = gs->line;
    if (!next_line(gs, &s, &e)) {
        return false;
    }
    int code = 0;
    if (!parse_code(s, e, &code)) {
        throw RunError{line_text(line) + ": expected a group code, found " + quote_text(s, e)};
    }
    if (!next_line(gs, &s, &e)) {
        throw RunError{"Unexpected end of input: the group code at line " + std::to_string(line) +
                       " has no value"};
    }
    gs->g.code = code;
    gs->g.value = std::string_view(s, static_cast<std::size_t>(e - s));
    gs->g.line = line;
    *g = gs->g;
    return true;
}

void group_hold(Groups* gs)
{
    gs->held = true;
}

std::string_view group_name(const Group& g)
{
    return trim(g.value);
}

double group_real(const Group& g)
{
    const std::string_view text = trim(g.value);
    std::string_view v = text;
    const bool plus = !v.empty() && v.front() == '+';
    if (plus) {
        v.remove_prefix(1);  // from_chars takes a minus only
    }
    // The common case first: from_chars takes every text of the decimal
    // shape and, besides those, only "inf", "nan" and their kin, which are
    // not finite. So a finite value read to the end, with no sign after a
    // plus, is a number of the shape; the rest is settled by the shape.
    double d = 0;
    if (!plus && plain_real(v, &d)) {
        return d + 0.0;  // -0 + 0 is +0
    }
    const auto r = std::from_chars(v.data(), v.data() + v.size(), d);
    const bool whole = r.ptr == v.data() + v.size();
    if (r.ec == std::errc{} && whole && std::isfinite(d) && !(plus && v.front() == '-')) {
        return d + 0.0;  // -0 + 0 is +0
    }
    long scale = 0;
    if (!real_shape(text, &scale) || !whole) {
        bad_value(g, "a number");
    }
    if (r.ec == std::errc::result_out_of_range) {
        if (scale > 0) {
            const char* s = g.value.data();
            throw RunError{line_text(g.line + 1) + ": number " + quote_text(s, s + g.value.size()) +
                           " is too large"};
        }
        return 0;  // below the range
    }
    bad_value(g, "a number");
}

long group_int(const Group& g)
{
    const std::string_view v = trim(g.value);
    const char* s = v.data();
    const char* e = s + v.size();
    if (s != e && *s == '+' && e - s > 1 && s[1] != '-') {
        s++;  // from_chars takes a minus only
    }
    long n = 0;
    const auto r = std::from_chars(s, e, n);
    if (r.ec == std::errc{} && r.ptr == e && s != e) {
        return n;
    }
    // A flag written as a real: 1.0, or 1e0.
    long scale = 0;
    if (real_shape(v, &scale) && scale < 12) {
        const double d = group_real(g);
        if (d == std::floor(d)) {
            return static_cast<long>(d);
        }
    }
    bad_value(g, "an integer");
}
