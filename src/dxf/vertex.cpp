#include "dxf/vertex.h"

#include <string>

#include "dxf/number.h"
#include "dxf/tokens.h"
#include "io/run_error.h"
#include "io/scan.h"

// Reads the number a wanted group holds; a failure names the line. The
// line [s, e) is in the block, so *e is its line end or the sentinel.
static float wanted_value(Input* in, const char* s, const char* e)
{
    float f = 0.0F;
    if (read_plain_number(s, e, &f)) {
        return f;
    }
    switch (read_number(s, e, &f)) {
    case NumberRead::ok:
        return f;
    case NumberRead::too_large:
        throw RunError{"Line " + std::to_string(input_line_at(in, s)) + ": number " + quote_text(s, e) +
                       " is too large"};
    case NumberRead::not_number:
        break;
    }
    throw RunError{"Line " + std::to_string(input_line_at(in, s)) + ": expected a number, found " + quote_text(s, e)};
}

// The group code line as writers put it, blanks and at most six digits:
// read as an integer, which is the float read_number would give (below
// 2^24, exact), in a few steps. Any other text is left to read_number.
static bool plain_code(const char* s, const char* e, float* code)
{
    while (s < e && *s == ' ') {
        s++;
    }
    if (s == e || e - s > 6) {
        return false;
    }
    int v = 0;
    for (; s < e; s++) {
        if (*s < '0' || *s > '9') {
            return false;
        }
        v = v * 10 + (*s - '0');
    }
    *code = static_cast<float>(v);
    return true;
}

// The byte after the line end at c, or null when c holds no line end or
// a CR whose LF, if any, is not yet buffered.
static const char* past_line_end(const Input* in, const char* c)
{
    // CR LF first, the pair most files end their lines with; a CR at the
    // block's end meets the sentinel NUL here and goes on below.
    if (c[0] == '\r' && c[1] == '\n') {
        return c + 2;
    }
    if (*c == '\n') {
        return c + 1;
    }
    if (*c != '\r' || c + 1 == in->end) {
        return nullptr;
    }
    return c[1] == '\n' ? c + 2 : c + 1;
}

// The shortcut for a group as writers put it: a code line of blanks and at
// most six digits, then, unless the code is 0, its value line, both with
// their line ends in the buffer. Gives exactly what read_line, plain_code
// and read_line again give: the code, and the value line in [*s, *e). When
// the group has any other shape nothing is taken and the result is false.
// A code 0 takes only its own line: the next entity's name is a token.
// For a code that is one of the two wanted ones (-1: none), a value line
// that is a plain number is read at once, in the pass that finds its end:
// then *value holds what wanted_value would give and *have_value is set.
// The group starts at *at, which stands for in->p: the caller keeps the
// position in a register over a run of groups and stores it once.
static bool quick_group(Input* in, const char** at, int want_a, int want_b, float* code, const char** s,
                        const char** e, float* value, bool* have_value)
{
    const char* q = *at;
    if (in->cr_pending && *q == '\n') {
        q++;
    }
    while (*q == ' ') {
        q++;
    }
    const char* digits = q;
    int v = 0;
    // A fixed count of steps, which the compiler unrolls: a digit test is
    // one unsigned compare, and no step tests the count.
    for (int k = 0; k < 6; k++) {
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
    q = past_line_end(in, q);
    if (q == nullptr) {
        return false;
    }
    *have_value = false;
    if (v != 0) {
        const char* value_end = nullptr;
        if (v == want_a || v == want_b) {
            // The line is the number alone when the number ends at a line end.
            value_end = read_plain_line(q, value);
            *have_value = value_end != nullptr;
        }
        if (value_end == nullptr) {
            value_end = find_line_end(q);
        }
        const char* next = past_line_end(in, value_end);
        if (next == nullptr) {
            *have_value = false;
            return false;
        }
        *s = q;
        *e = value_end;
        q = next;
    }
    *at = q;
    in->cr_pending = false;
    *code = static_cast<float>(v);
    return true;
}

// A group code line inside a VERTEX, read the general way.
static void read_code(Input* in, float* code)
{
    const char* s = nullptr;
    const char* e = nullptr;
    if (!read_line(in, &s, &e)) {
        throw RunError{"Unexpected end of input in the VERTEX at line " +
                       std::to_string(input_mark_line(in, mark_vertex))};
    }
    if (!plain_code(s, e, code) && read_number(s, e, code) != NumberRead::ok) {
        throw RunError{"Line " + std::to_string(input_line_at(in, s)) + ": expected a group code, found " +
                       quote_text(s, e)};
    }
}

// What the groups of a vertex have given so far.
struct VertexRead {
    float x = 0.0F;
    float y = 0.0F;
    float y_early = 0.0F;  // a group dimension_code before the group 10
    bool have_x = false;
    bool have_y_early = false;
};

// Takes the value of one group with a code other than 0 into r: the value
// read already when value is given, else the line [s, e) read as a number.
// True once the vertex is complete.
static bool take_group(Input* in, VertexRead* r, float code, float dim, const float* value, const char* s,
                       const char* e)
{
    const auto get = [&] { return value != nullptr ? *value : wanted_value(in, s, e); };
    if (code == 10.0F && !r->have_x) {
        r->x = get();
        r->have_x = true;
        return false;
    }
    if (code != dim) {
        return false;
    }
    if (r->have_x) {
        r->y = get();
        return true;
    }
    if (!r->have_y_early) {
        r->y_early = get();
        r->have_y_early = true;
    }
    return false;
}

void read_vertex(Input* in, int16_t dimension_code, Vector* out)
{
    skip_line(in);
    VertexRead r;
    const auto dim = static_cast<float>(dimension_code);
    const char* s = nullptr;
    const char* e = nullptr;
    const char* at = in->p;  // in->p, stored when a general step needs it
    for (;;) {
        // The codes whose value is wanted now: it is read in the quick pass.
        const int want_x = r.have_x ? -1 : 10;
        const int want_y = r.have_x || !r.have_y_early ? dimension_code : -1;
        float code = 0.0F;
        float value = 0.0F;
        bool have_value = false;
        const bool quick = quick_group(in, &at, want_x, want_y, &code, &s, &e, &value, &have_value);
        if (!quick) {
            in->p = at;
            read_code(in, &code);
            at = in->p;
        }
        if (code == 0.0F) {
            if (r.have_y_early) {
                r.y = r.y_early;
            }
            break;
        }
        if (!quick) {
            if (!read_line(in, &s, &e)) {
                throw RunError{"Unexpected end of input in the VERTEX at line " +
                               std::to_string(input_mark_line(in, mark_vertex))};
            }
            at = in->p;
        }
        if (!have_value) {
            in->p = at;  // a value read the general way may fail with its line
        }
        if (take_group(in, &r, code, dim, have_value ? &value : nullptr, s, e)) {
            break;
        }
    }
    in->p = at;
    vect_init(out, r.x, r.y, 0.0F);
}

