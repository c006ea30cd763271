// Polylines read ahead of the cutting, a batch at a time, in input order,
// and the faces cut from them.
#pragma once

#include <cstdint>
#include <string>

#include "driver/counts.h"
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
    std::size_t at[polyline_room]; // where each starts, in bytes of the input
    uint8_t mesh[polyline_room];   // 1: flagged as a mesh (16) or a polyface (64)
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
    ReadCounts counts;
};

// Reads polylines into b until it is full, the section ends or reading
// fails; a failure is kept in b, after the polylines read before it.
void read_batch(Batch* b, ReadState* r);

// Calls put(v1, v2, v3) for each triangle cut from each polyline of b, in
// order, and counts the polylines into k. The polylines are cut up in place.
template <class Put>
void cut_batch(EarEngine* e, Batch* b, CutCounts* k, Put put)
{
    Vector* v = b->v;
    Vector v1;
    Vector v2;
    Vector v3;
    for (int i = 0; i < b->count; i++) {
        // The engine cuts exactly the triangles remove_triangle would, in
        // the same order. Each cut shortens the polygon, so the loop ends;
        // what cannot be cut is dropped. The areas, a few operations per
        // vertex and per face beside the cutting's hundreds, tell whether
        // the faces cover the outline.
        const int16_t n = b->size[i];
        int16_t polysize = n;
        const double area = n >= 3 ? outline_area(v, n) : 0.0;
        double faces_area = 0.0;
        long faces = 0;
        ear_start(e, v, polysize);
        while (ear_step(e, v, &polysize, &v1, &v2, &v3) == 1) {
            faces_area += face_area(&v1, &v2, &v3);
            faces++;
            put(v1, v2, v3);
        }
        if (b->mesh[i] != 0) {
            cases_add(&k->meshes, b->at[i]);
        }
        count_cut(k, v, n, polysize, faces, area, faces_area, b->at[i]);
        v += n;
    }
}
