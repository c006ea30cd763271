// Polylines read ahead of the cutting, a batch at a time, in input order.
#pragma once

#include <cstdint>
#include <string>

#include "dxf/dxf_reader.h"
#include "dxf/input.h"
#include "dxf/output.h"
#include "geometry/ear_engine.h"
#include "geometry/vector.h"

struct Batch {
    // Room for at least four polylines of the most vertices the reader
    // takes, plus the 2000th vertex it stores before failing.
    static constexpr int vertex_room = 1 << 13;
    static constexpr int polyline_room = 1 << 11;
    static_assert(vertex_room >= 4 * (max_vertices + 1), "a batch holds the longest polylines");

    Vector v[vertex_room];         // the polylines' vertices, one after another
    int16_t size[polyline_room];   // their vertex counts
    int count = 0;                 // polylines held
    bool last = false;             // nothing follows: the section ended, or reading failed
    bool failed = false;           // reading failed after the polylines held
    std::string message;           // the failure's message
};

// Where the reading stands between batches.
struct ReadState {
    Input* in = nullptr;
    int16_t dimension_code = 30;
    bool started = false;  // the ENTITIES section has been found
    Token string{};
};

// Reads polylines into b until it is full, the section ends or reading
// fails; a failure is kept in b, after the polylines read before it.
void read_batch(Batch* b, ReadState* r);

// Writes one face per triangle cut from each polyline of b.
void cut_batch(Output* out, EarEngine* e, Batch* b);
