// The read-cut-write pass over one drawing.
#pragma once

#include <cstdint>

#include "dxf/input.h"
#include "dxf/output.h"

// Writes the opening records, then one face per triangle cut from every
// POLYLINE of the input's ENTITIES section, then the closing records.
// Throws RunError on any failure; the caller closes the streams.
//
// With ahead set, reading and cutting each take a thread of their own while
// the calling thread writes the faces (and the output may have its writing
// thread too); where a thread cannot be started the rest is done in turn.
// The output is the same byte for byte, and so is the failure reported.
void convert(Input* fp_in, Output* fp_out, int16_t dimension_code, bool ahead);
