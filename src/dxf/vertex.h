// The second stage of the reader for one entity kind: the groups of a
// VERTEX, read line by line. Its quick path takes a group as writers put it
// (a code line of digits, then a value line holding a plain number) in one
// pass over its bytes; any other shape goes the general way, which gives
// the same result.
#pragma once

#include <cstdint>

#include "io/input.h"
#include "geometry/vector.h"

// Marks of the input whose lines the messages name.
enum : int { mark_polyline = 0, mark_vertex = 1 };
static_assert(mark_vertex < Input::mark_slots, "the input keeps both marks");

// A VERTEX's groups, read as code and value lines from the line after the
// "VERTEX" line. x is the first group 10; y the first group dimension_code
// after it (or, failing that, one before it). Once both are known the rest of
// the vertex is left to the token search, as for everything else in the
// file. A group 0 ends the vertex: a coordinate still missing is DXF's
// default, 0, and the next entity's name is read as a token.
// Starts right after the "VERTEX" token; throws RunError on a value that is
// not a number and on an input that ends inside the vertex.
void read_vertex(Input* in, int16_t dimension_code, Vector* out);
