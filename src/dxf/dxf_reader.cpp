#include "dxf/dxf_reader.h"

#include <cstring>
#include <string>

#include "dxf/number.h"
#include "dxf/run_error.h"

const char* const too_many_vertices = "Too many vertices. Break up into smaller sections & try again.";

static bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

static bool is(const Token* t, const char* keyword)
{
    return t->len == std::strlen(keyword) && std::memcmp(t->text, keyword, t->len) == 0;
}

// Reads the next token; false at the end of the input. *line gets the line
// the token stands on.
static bool read_token(Input* in, Token* t, long* line)
{
    while (input_fill(in) && is_space(*in->p)) {
        input_take(in);
    }
    if (!input_fill(in)) {
        return false;
    }
    *line = in->line;
    t->len = 0;
    while (input_fill(in) && !is_space(*in->p)) {
        if (t->len < sizeof t->text - 1) {
            t->text[t->len] = *in->p;
        }
        t->len++;
        input_take(in);
    }
    t->text[t->len < sizeof t->text ? t->len : sizeof t->text - 1] = '\0';
    return true;
}

// One line: [*s, *e) holds its text without the line end, valid until the
// next read. False at the end of the input.
static bool read_line(Input* in, const char** s, const char** e)
{
    if (in->last_cr && input_fill(in) && *in->p == '\n') {
        input_take(in);  // the LF of a CR LF whose CR ended the last line
    }
    if (!input_fill(in)) {
        return false;
    }
    std::size_t n = 0;
    for (;;) {
        const char* q = in->p + n;
        while (q < in->end && *q != '\n' && *q != '\r') {
            q++;
        }
        n = static_cast<std::size_t>(q - in->p);
        if (q < in->end || in->eof) {
            break;
        }
        if (!input_more(in) && !in->eof) {
            throw RunError{"Line " + std::to_string(in->line) + " is too long"};
        }
    }
    *s = in->p;
    *e = in->p + n;
    in->p += n;
    in->last_cr = false;
    if (in->p < in->end) {
        input_take(in);  // the line end; a CR's LF is taken by the next read
    }
    return true;
}

static void skip_line(Input* in)
{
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
    long line = 0;
    do {
        if (!read_token(fp_in, string, &line)) {
            throw RunError{"Unexpected end of input: no ENTITIES section"};
        }
    } while (!is(string, "ENTITIES"));
}

bool next_polyline(Input* fp_in, Token* string)
{
    long line = 0;
    for (;;) {
        if (!read_token(fp_in, string, &line)) {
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

// Reads the number a wanted group holds; a failure names the line.
static float wanted_value(const char* s, const char* e, long line)
{
    float f = 0.0F;
    switch (read_number(s, e, &f)) {
    case NumberRead::ok:
        return f;
    case NumberRead::too_large:
        throw RunError{"Line " + std::to_string(line) + ": number " + quote_text(s, e) +
                       " is too large"};
    case NumberRead::not_number:
        break;
    }
    throw RunError{"Line " + std::to_string(line) + ": expected a number, found " + quote_text(s, e)};
}

// A VERTEX's groups, read as code and value lines from the line after the
// "VERTEX" line. x is the first group 10; y the first group dimension_code
// after it (or, failing that, one before it). Once both are known the rest of
// the vertex is left to the token search, as for everything else in the
// file. A group 0 ends the vertex: a coordinate still missing is DXF's
// default, 0, and the next entity's name is read as a token.
static void read_vertex(Input* in, int16_t dimension_code, long vertex_line, Vector* out)
{
    skip_line(in);
    float x = 0.0F;
    float y = 0.0F;
    float y_early = 0.0F;
    bool have_x = false;
    bool have_y_early = false;
    const auto dim = static_cast<float>(dimension_code);
    const char* s = nullptr;
    const char* e = nullptr;
    for (;;) {
        const long code_line = in->line;
        if (!read_line(in, &s, &e)) {
            throw RunError{"Unexpected end of input in the VERTEX at line " + std::to_string(vertex_line)};
        }
        float code = 0.0F;
        if (read_number(s, e, &code) != NumberRead::ok) {
            throw RunError{"Line " + std::to_string(code_line) + ": expected a group code, found " +
                           quote_text(s, e)};
        }
        if (code == 0.0F) {
            if (have_y_early) {
                y = y_early;
            }
            break;
        }
        const long value_line = in->line;
        if (!read_line(in, &s, &e)) {
            throw RunError{"Unexpected end of input in the VERTEX at line " + std::to_string(vertex_line)};
        }
        if (code == 10.0F && !have_x) {
            x = wanted_value(s, e, value_line);
            have_x = true;
        } else if (code == dim) {
            if (have_x) {
                y = wanted_value(s, e, value_line);
                break;
            }
            if (!have_y_early) {
                y_early = wanted_value(s, e, value_line);
                have_y_early = true;
            }
        }
    }
    vect_init(out, x, y, 0.0F);
}

void read_polyline(Input* fp_in, Token* string, Vector* v, int16_t* polysize, int16_t dimension_code)
{
    const long polyline_line = fp_in->line;
    *polysize = 0;
    long line = 0;
    for (;;) {
        if (!read_token(fp_in, string, &line)) {
            throw RunError{"Unexpected end of input: the POLYLINE at line " + std::to_string(polyline_line) +
                           " has no SEQEND"};
        }
        if (is(string, "SEQEND")) {
            return;
        }
        if (!is(string, "VERTEX")) {
            continue;
        }
        read_vertex(fp_in, dimension_code, line, &v[*polysize]);
        ++*polysize;
        if (*polysize > max_vertices) {
            throw RunError{too_many_vertices};
        }
    }
}
