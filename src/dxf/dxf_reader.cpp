#include "dxf/dxf_reader.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "dxf/number.h"
#include "dxf/scan.h"
#include "dxf/run_error.h"

const char* const too_many_vertices = "Too many vertices. Break up into smaller sections & try again.";

// Whether the token is the keyword; the length test comes first and settles
// nearly every token.
template <std::size_t N>
static bool is(const Token* t, const char (&keyword)[N])
{
    return t->len == N - 1 && std::memcmp(t->text, keyword, N - 1) == 0;
}

// Appends [s, q) to the token, keeping its first 79 bytes. A short piece
// goes in one fixed move of 16 bytes (the block's slack allows the read,
// the token's size the write); the bytes after it are overwritten or void.
static void token_add(Token* t, const char* s, const char* q)
{
    const auto n = static_cast<std::size_t>(q - s);
    if (t->len + input_slack <= sizeof t->text && n <= input_slack) {
        std::memcpy(t->text + t->len, s, input_slack);
    } else if (t->len < sizeof t->text - 1) {
        const std::size_t room = sizeof t->text - 1 - t->len;
        std::memcpy(t->text + t->len, s, n < room ? n : room);
    }
    t->len += n;
}

// Reads the next token; false at the end of the input. A token holds no line
// end, so the line of the byte after it, input_line(in), is its own.
static bool read_token(Input* in, Token* t)
{
    in->cr_pending = false;
    const char* q = in->p;
    for (;;) {
        while ((cls(q) & byte_space) != 0) {
            q++;
        }
        if (q != in->end) {
            break;
        }
        in->p = q;
        if (!input_more(in)) {
            return false;
        }
        q = in->p;
    }
    // The common token, at most seven bytes with its whitespace in the same
    // word: taken with one word test and one fixed copy.
    const uint64_t m = has_less(load_word(q), 33);
    if (m != 0) {
        const char* z = q + first_flagged(m);
        if ((cls(z) & byte_space) != 0) {
            std::memcpy(t->text, q, input_slack);
            t->len = static_cast<std::size_t>(z - q);
            t->text[t->len] = '\0';
            in->p = z;
            return true;
        }
    }
    t->len = 0;
    const char* s = q;
    for (;;) {
        q = find_token_end(q);
        if (q != in->end) {
            if (*q == '\0') {
                q++;  // a NUL of the text is part of a token
                continue;
            }
            break;
        }
        // The buffer ends inside the token: keep what is read of it.
        token_add(t, s, q);
        in->p = q;
        const bool more = input_more(in);
        // The refill moved the block: go on from the new position, also when
        // nothing came, so the piece kept is not added twice.
        s = q = in->p;
        if (!more) {
            break;
        }
    }
    token_add(t, s, q);
    in->p = q;
    t->text[t->len < sizeof t->text ? t->len : sizeof t->text - 1] = '\0';
    return true;
}

// Reads the next token that may be a keyword, passing over whole runs of
// tokens that cannot be: those whose first byte is no E, P, S or V. False
// at the end of the input. The next unread byte is always where a token may
// start: right after a token, a line end or the start of the input.
static bool read_candidate(Input* in, Token* t)
{
    in->cr_pending = false;
    bool after_space = true;
    for (;;) {
        const char* q = find_keyword_start(in->p, in->end, after_space);
        if (q != in->end) {
            in->p = q;
            return read_token(in, t);
        }
        // Nothing in the block: all of it is passed over, and whether a
        // token may start after it is all that is kept.
        if (q != in->p) {
            after_space = space_before(q);
        }
        in->p = q;
        if (!input_more(in)) {
            return false;
        }
    }
}

// At least one unread byte is buffered; false at the end of the input.
static bool have_byte(Input* in)
{
    while (in->p == in->end) {
        if (!input_more(in)) {
            return false;
        }
    }
    return true;
}

// One line: [*s, *e) holds its text without the line end, valid until the
// next read. False at the end of the input.
static bool read_line(Input* in, const char** s, const char** e)
{
    if (!have_byte(in)) {
        return false;
    }
    if (in->cr_pending) {
        in->cr_pending = false;
        if (*in->p == '\n') {
            in->p++;  // the LF of a CR LF whose CR ended the last line
            if (!have_byte(in)) {
                return false;
            }
        }
    }
    const char* start = in->p;
    const char* q = start;
    for (;;) {
        q = find_line_end(q);
        if (q != in->end) {
            if (*q == '\0') {
                q++;
                continue;
            }
            break;
        }
        if (in->eof) {
            break;
        }
        // The buffer ends inside the line: move the line to the block's
        // start and read on.
        const auto done = static_cast<std::size_t>(q - start);
        in->p = start;
        if (!input_more(in)) {
            if (!in->eof) {
                throw RunError{"Line " + std::to_string(input_line(in)) + " is too long"};
            }
        }
        start = in->p;
        q = start + done;
    }
    *s = start;
    *e = q;
    if (q != in->end) {
        in->cr_pending = *q == '\r';
        q++;  // the line end; a CR's LF is taken by the next read
    }
    in->p = q;
    return true;
}

// Passes over the rest of a line. Right after a token that ends its line,
// as "VERTEX" does, that is only the line end, taken at once.
static void skip_line(Input* in)
{
    const char* q = in->p;
    if (!in->cr_pending && (*q == '\n' || (*q == '\r' && q + 1 != in->end))) {
        in->p = q + (*q == '\r' && q[1] == '\n' ? 2 : 1);
        return;
    }
    const char* s = nullptr;
    const char* e = nullptr;
    read_line(in, &s, &e);
}

void check_text(Input* fp_in)
{
    static const char sentinel[] = "AutoCAD Binary DXF";
    const std::size_t n = sizeof sentinel - 1;
    while (static_cast<std::size_t>(fp_in->end - fp_in->p) < n && input_more(fp_in)) {
    }
    if (static_cast<std::size_t>(fp_in->end - fp_in->p) >= n && std::memcmp(fp_in->p, sentinel, n) == 0) {
        throw RunError{std::string("'") + fp_in->name +
                       "' is a binary DXF file; save the drawing as ASCII DXF"};
    }
}

void find_entities(Input* fp_in, Token* string)
{
    do {
        if (!read_candidate(fp_in, string)) {
            throw RunError{"Unexpected end of input: no ENTITIES section"};
        }
    } while (!is(string, "ENTITIES"));
}

bool next_polyline(Input* fp_in, Token* string)
{
    for (;;) {
        if (!read_candidate(fp_in, string)) {
            throw RunError{"Unexpected end of input: the ENTITIES section has no ENDSEC"};
        }
        if (is(string, "POLYLINE")) {
            return true;
        }
        if (is(string, "ENDSEC")) {
            return false;
        }
    }
}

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

// A VERTEX's groups, read as code and value lines from the line after the
// "VERTEX" line. x is the first group 10; y the first group dimension_code
// after it (or, failing that, one before it). Once both are known the rest of
// the vertex is left to the token search, as for everything else in the
// file. A group 0 ends the vertex: a coordinate still missing is DXF's
// default, 0, and the next entity's name is read as a token.
static void read_vertex(Input* in, int16_t dimension_code, Vector* out)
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

// The boundary between entities as writers put it: whitespace, a code line
// 0, whitespace, then "VERTEX" or "SEQEND" ended by whitespace, all in the
// block. None of the bytes before the keyword can start a candidate (no E,
// P, S or V), and whitespace stands before it, so it is the token that
// read_candidate would give, which this takes in its place. False for any
// other shape, with nothing taken.
static bool quick_keyword(Input* in, Token* t)
{
    const char* q = in->p;
    while ((cls(q) & byte_space) != 0) {
        q++;
    }
    if (*q != '0' || (cls(q + 1) & byte_space) == 0) {
        return false;
    }
    q++;
    while ((cls(q) & byte_space) != 0) {
        q++;
    }
    // The keyword's six bytes and the whitespace after them lie before end.
    if (in->end - q <= 6 || (cls(q + 6) & byte_space) == 0) {
        return false;
    }
    if (std::memcmp(q, "VERTEX", 6) != 0 && std::memcmp(q, "SEQEND", 6) != 0) {
        return false;
    }
    std::memcpy(t->text, q, 6);
    t->text[6] = '\0';
    t->len = 6;
    in->p = q + 6;
    in->cr_pending = false;
    return true;
}

void read_polyline(Input* fp_in, Token* string, Vector* v, int16_t* polysize, int16_t dimension_code)
{
    input_mark(fp_in, mark_polyline);
    *polysize = 0;
    for (;;) {
        if (!quick_keyword(fp_in, string) && !read_candidate(fp_in, string)) {
            throw RunError{"Unexpected end of input: the POLYLINE at line " +
                           std::to_string(input_mark_line(fp_in, mark_polyline)) + " has no SEQEND"};
        }
        if (is(string, "SEQEND")) {
            return;
        }
        if (!is(string, "VERTEX")) {
            continue;
        }
        input_mark(fp_in, mark_vertex);
        read_vertex(fp_in, dimension_code, &v[*polysize]);
        ++*polysize;
        if (*polysize > max_vertices) {
            throw RunError{too_many_vertices};
        }
    }
}
