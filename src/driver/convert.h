// The read-cut-write pass over one drawing.
#pragma once

#include <cstdint>

#include "dxf/input.h"
#include "dxf/output.h"

// Writes the opening records, then one face per triangle cut from every
// POLYLINE of the input's ENTITIES section, then the closing records.
// Throws RunError on any failure; the caller closes the streams.
//
// With ahead set, a second thread reads the next polylines while these are
// cut (and the output may have its writing thread too); the output is the
// same byte for byte, and so is the failure reported.
void convert(Input* fp_in, Output* fp_out, int16_t dimension_code, bool ahead);
