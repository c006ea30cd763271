// Polylines read ahead of the cutting, a batch at a time, in input order,
// and the faces cut from them.
#pragma once

#include <cstdint>
#include <string>

#include "dxf/dxf_reader.h"
#include "io/input.h"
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

// Where the reading stands between batches: inside the ENTITIES section.
struct ReadState {
    Input* in = nullptr;
    int16_t dimension_code = 30;
    Token string{};
};

// Reads polylines into b until it is full, the section ends or reading
// fails; a failure is kept in b, after the polylines read before it.
void read_batch(Batch* b, ReadState* r);

// Calls put(v1, v2, v3) for each triangle cut from each polyline of b, in
// order. The polylines are cut up in place.
template <class Put>
void cut_batch(EarEngine* e, Batch* b, Put put)
{
    Vector* v = b->v;
    Vector v1;
    Vector v2;
    Vector v3;
    for (int i = 0; i < b->count; i++) {
        // The engine cuts exactly the triangles remove_triangle would, in
        // the same order. Each cut shortens the polygon, so the loop ends;
        // what cannot be cut is dropped.
        int16_t polysize = b->size[i];
        ear_start(e, v, polysize);
        while (ear_step(e, v, &polysize, &v1, &v2, &v3) == 1) {
            put(v1, v2, v3);
        }
        v += b->size[i];
    }
}
