#include "dxf/dxf_reader.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "dxf/keywords.h"
#include "dxf/vertex.h"
#include "io/run_error.h"
#include "io/scan.h"

const char* const too_many_vertices = "Too many vertices. Break up into smaller sections & try again.";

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
    // Every DXF drawing's text begins with a section, so an input without
    // even one SECTION is no drawing cut short but none at all.
    bool section = false;
    do {
        if (!read_candidate(fp_in, string)) {
            if (!section) {
                throw RunError{std::string("'") + fp_in->name + "' is not a DXF drawing: it has no ENTITIES section"};
            }
            throw RunError{"Unexpected end of input: no ENTITIES section"};
        }
        section = section || is(string, kw_section);
    } while (!is(string, kw_entities));
}

bool next_polyline(Input* fp_in, Token* string)
{
    for (;;) {
        if (!read_candidate(fp_in, string)) {
            throw RunError{"Unexpected end of input: the ENTITIES section has no ENDSEC"};
        }
        if (is(string, kw_polyline)) {
            return true;
        }
        if (is(string, kw_endsec)) {
            return false;
        }
    }
}


// The boundary between entities as writers put it: whitespace, a code line
// 0, whitespace, then "VERTEX" or "SEQEND" ended by whitespace, all in the
// block. None of the bytes before the keyword can start a candidate (no
// keyword begins with whitespace or a digit), and whitespace stands before it, so it is the token that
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
    static_assert(sizeof kw_vertex == 7 && sizeof kw_seqend == 7, "both words have six bytes");
    if (std::memcmp(q, kw_vertex, 6) != 0 && std::memcmp(q, kw_seqend, 6) != 0) {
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
        if (is(string, kw_seqend)) {
            return;
        }
        if (!is(string, kw_vertex)) {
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
