// What a run tells on standard error beside its output: the stages' counts
// merged once the run is over, and the text made of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/counts.h"
#include "driver/notes.h"
#include "dxf/census.h"

// A count's first few cases by the line of their POLYLINE.
struct Lines {
    long count = 0;
    long line[Cases::shown] = {};
};

struct Report {
    int16_t dimension_code = 30;
    bool finished = false;  // the section was read to its end
    long polylines = 0;
    long faces = 0;
    long few = 0;           // polylines of fewer than three vertices
    Lines flat;             // on one line in the plane read: nothing to fill
    Lines partial;          // cut only partly
    long dropped = 0;       // vertices left uncut in those
    Lines overlap;          // faces beyond the outline's area
    Lines meshes;           // mesh polylines cut as outlines
    bool limit = false;     // stopped at the vertex limit
    long limit_line = 0;
    long limit_vertices = 0;
    bool limit_ended = true;  // that polyline's SEQEND was found
    // Where no face was written, a second look at the input, if it could be
    // read again.
    bool looked = false;
    Census census;
    long other_faces = 0;   // faces with area the polylines give in the other plane
};

// The diagnostics as lines of text without line ends, none when all went
// as expected.
void report_lines(std::vector<std::string>* lines, const Report& r);

// Writes the lines as notes (standard error, unless quiet).
void print_report(const Notes* n, const Report& r);
