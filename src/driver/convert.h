// The read-cut-write pass over one drawing.
#pragma once

#include <cstdint>

#include "dxf/input.h"
#include "dxf/output.h"

// Writes the opening records, then one face per triangle cut from every
// POLYLINE of the input's ENTITIES section, then the closing records.
// Throws RunError on any failure; the caller closes the streams.
void convert(Input* fp_in, Output* fp_out, int16_t dimension_code);
