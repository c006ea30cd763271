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

// Reads the vertices of the polyline whose "POLYLINE" was just read, up to
// its "SEQEND", into v[0..*polysize-1]: x from group 10, y from group
// dimension_code (30: the drawing's Z; 20: its Y), z = 0. Fails at the
// 2000th vertex.
void read_polyline(Input* fp_in, Token* string, Vector* v, int16_t* polysize,
                   int16_t dimension_code);

// The vertex-limit message.
extern const char* const too_many_vertices;
