// The entity stage of the reader: takes the POLYLINE entities of a DXF
// file's ENTITIES section, one at a time, as polygons.
//
// The file is read as whitespace-separated tokens, in which the keywords of
// dxf/keywords.h are looked for wherever they stand: "ENTITIES",
// "POLYLINE", "VERTEX", "SEQEND" and "ENDSEC" (and "SECTION", only to
// word the message for an input that is no drawing). Inside a VERTEX the group code and value lines are
// read as lines, so handles, subclass markers and layer names of any text
// pass by. Every failure throws RunError with its message.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dxf/tokens.h"
#include "io/scan.h"
#include "io/input.h"
#include "geometry/vector.h"

constexpr int16_t max_vertices = 1999;

// Fails on a binary DXF file, which starts with a sentinel text.
void check_text(Input* fp_in);

// Reads tokens until "ENTITIES". An input that ends before it fails with a
// message that tells a drawing cut short (it has a SECTION) from a text
// that is no drawing.
void find_entities(Input* fp_in, Token* string);

// Reads tokens until "POLYLINE" (true) or "ENDSEC" (false).
bool next_polyline(Input* fp_in, Token* string);

// The flags of a POLYLINE (group 70) that make it a mesh, not an outline:
// a polygon mesh of M x N vertices, or a polyface mesh of vertices and
// face records.
constexpr int polyline_mesh = 16;
constexpr int polyline_polyface = 64;

// What the reader tells of a polyline besides its vertices, for the
// diagnostics.
struct PolylineInfo {
    static constexpr std::ptrdiff_t head_room = 64;
    std::size_t offset = 0;  // where it starts: the bytes of the input before it
    char* head = nullptr;    // room for head_room bytes: the end of its header
    std::size_t head_len = 0;
    long line = 0;      // at the vertex limit: the line of its POLYLINE
    long vertices = 0;  // at the vertex limit: its VERTEX entities up to its SEQEND
    bool ended = true;  // at the vertex limit: false when no SEQEND came
};

// The polyline's flags, group 70, from the end of its header as
// read_polyline keeps it, where writers put them; 0 when they are not there.
int polyline_flags(const char* head, std::size_t len);

// Reads the vertices of the polyline whose "POLYLINE" was just read, up to
// its "SEQEND", into v[0..*polysize-1]: x from group 10, y from group
// dimension_code (30: the drawing's Z; 20: its Y), z = 0. Fails at the
// 2000th vertex. With info given, also fills it in; at the vertex limit
// that reads on to the SEQEND to count the polyline's vertices.
void read_polyline(Input* fp_in, Token* string, Vector* v, int16_t* polysize,
                   int16_t dimension_code, PolylineInfo* info = nullptr);

// The vertex-limit message.
extern const char* const too_many_vertices;
