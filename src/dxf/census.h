// A second look at a drawing that gave no face: the entities of its
// ENTITIES section counted by kind, read group by group (a code line, then
// a value line). It serves only the diagnostics, on a rare path, so it is
// written for clarity, not speed.
#pragma once

#include "io/input.h"

// The kinds that draw an outline a user may have meant to fill, besides
// POLYLINE, in the order the report names them.
inline constexpr const char* outline_kinds[] = {"LWPOLYLINE", "CIRCLE", "ELLIPSE", "SPLINE", "HATCH",
                                                "SOLID",      "TRACE",  "REGION",  "MESH",   "INSERT"};
inline constexpr int outline_kind_count = sizeof outline_kinds / sizeof outline_kinds[0];

struct Census {
    long polylines = 0;
    long kind[outline_kind_count] = {};  // entities of each outline kind
    long others = 0;                     // entities of every other kind
};

// Counts the entities from the ENTITIES section's start, in an input that
// has just been opened, up to its ENDSEC or the end of the input, whichever
// comes first. Reading failures end the count.
void count_entities(Census* k, Input* in);
