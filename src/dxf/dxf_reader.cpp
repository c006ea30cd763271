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

static bool line_end_byte(char c)
{
    return c == '\n' || c == '\r';
}

// The start of the line before the one that starts at q, or null when that
// line would not lie wholly after lo, or q starts no line.
static const char* line_before(const char* q, const char* lo)
{
    if (q <= lo + 1 || !line_end_byte(q[-1])) {
        return nullptr;
    }
    const char* s = q - 1;
    if (*s == '\n' && s[-1] == '\r' && s - 1 > lo) {
        s--;  // the CR of a CR LF
    }
    while (s > lo && !line_end_byte(s[-1])) {
        s--;
    }
    return s > lo ? s : nullptr;
}

// The number on the line that starts at s: blanks and at most six digits,
// ended by the line end; -1 for any other text.
static int line_number(const char* s)
{
    while (*s == ' ') {
        s++;
    }
    int v = 0;
    const char* digits = s;
    while (*s >= '0' && *s <= '9' && s - digits < 6) {
        v = v * 10 + (*s++ - '0');
    }
    return s != digits && line_end_byte(*s) ? v : -1;
}

// The flags from the end of a header, [lo, token): token is where the first
// VERTEX or SEQEND starts, lo the first byte kept, so only lines that start
// after it are whole. Writers put the flags last, or followed by the few
// groups of a mesh's counts and widths, so at most eight groups are read
// back. 0 when no group 70 is found there.
static int header_flags(const char* lo, const char* token)
{
    const char* line = token;
    while (line > lo && line[-1] == ' ') {
        line--;
    }
    line = line_before(line, lo);  // the code 0 before the keyword
    if (line == nullptr || line_number(line) != 0) {
        return 0;
    }
    for (int g = 0; g < 8; g++) {
        const char* value = line_before(line, lo);
        const char* code = value == nullptr ? nullptr : line_before(value, lo);
        if (code == nullptr) {
            return 0;
        }
        if (line_number(code) == 70) {
            const int flags = line_number(value);
            return flags < 0 ? 0 : flags;
        }
        line = code;
    }
    return 0;
}

int polyline_flags(const char* head, std::size_t len)
{
    return len == 0 ? 0 : header_flags(head, head + len);
}

// Passes over the rest of a polyline that has reached the vertex limit,
// counting its VERTEX entities up to its SEQEND, for the message. Any
// failure of the reading ends the count.
static void count_rest(Input* in, Token* string, PolylineInfo* info)
{
    info->vertices = max_vertices + 1;
    info->ended = false;
    try {
        while (read_candidate(in, string)) {
            if (is(string, kw_seqend)) {
                info->ended = true;
                return;
            }
            if (is(string, kw_vertex)) {
                info->vertices++;
            }
        }
    } catch (const RunError&) {
        // the count so far is what can be told
    }
}

// Keeps the end of the header [header, token) in info, at most head_room
// bytes.
static void keep_head(PolylineInfo* info, const char* header, const char* token)
{
    if (token - header >= PolylineInfo::head_room) {
        std::memcpy(info->head, token - PolylineInfo::head_room, PolylineInfo::head_room);
        info->head_len = PolylineInfo::head_room;
    } else {
        info->head_len = static_cast<std::size_t>(token - header);
        std::memcpy(info->head, header, info->head_len);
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

// The input ended inside a polyline. Out of line: the message is long and
// the reading loop short.
[[noreturn, gnu::noinline]] static void no_seqend(Input* in)
{
    throw RunError{"Unexpected end of input: the POLYLINE at line " +
                   std::to_string(input_mark_line(in, mark_polyline)) + " has no SEQEND"};
}

void read_polyline(Input* fp_in, Token* string, Vector* v, int16_t* polysize, int16_t dimension_code,
                   PolylineInfo* info)
{
    input_mark(fp_in, mark_polyline);
    // The header's start, while no refill has moved its bytes: its end is
    // kept for the flags, which the cutting stage reads off the reading's
    // path.
    const char* header = info != nullptr ? fp_in->p : nullptr;
    const std::size_t block_at = fp_in->before;
    if (info != nullptr) {
        info->offset = input_offset(fp_in);
        info->head_len = 0;
    }
    *polysize = 0;
    for (;;) {
        if (!quick_keyword(fp_in, string) && !read_candidate(fp_in, string)) {
            no_seqend(fp_in);
        }
        const bool seqend = is(string, kw_seqend);
        if (!seqend && !is(string, kw_vertex)) {
            continue;
        }
        // The header ends at the first VERTEX or SEQEND; other candidates,
        // such as a layer named SITE, stand inside it.
        if (header != nullptr) {
            if (fp_in->before == block_at) {
                keep_head(info, header, fp_in->p - string->len);
            }
            header = nullptr;
        }
        if (seqend) {
            return;
        }
        input_mark(fp_in, mark_vertex);
        read_vertex(fp_in, dimension_code, &v[*polysize]);
        ++*polysize;
        if (*polysize > max_vertices) {
            if (info != nullptr) {
                info->line = input_mark_line(fp_in, mark_polyline);
                count_rest(fp_in, string, info);
            }
            throw RunError{too_many_vertices};
        }
    }
}
