// Writes the output drawing: one ENTITIES section of 3DFACE entities on
// layer 2, then the end-of-file marker. Every line ends in CR LF on every
// platform.
#pragma once

#include "dxf/output.h"
#include "geometry/vector.h"

void write_header(Output* fp_out);
// One 3DFACE with corners v1, v2, v3; the fourth corner repeats v3.
void write_face(Output* fp_out, const Vector* v1, const Vector* v2, const Vector* v3);
void write_trailer(Output* fp_out);
