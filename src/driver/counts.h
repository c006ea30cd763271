// What the stages of a run count for the diagnostics. Each stage owns its
// record and is the only thread to write it; the conversion reads them once
// the stage's thread has been joined.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dxf/dxf_reader.h"
#include "geometry/vector.h"

// Cases of one kind: how many, and where the first few start, in bytes of
// the input (the report turns them into lines).
struct Cases {
    static constexpr int shown = 3;
    long count = 0;
    std::size_t at[shown] = {};
};

void cases_add(Cases* c, std::size_t at);

// Counted by the reading stage.
struct ReadCounts {
    long polylines = 0;
    bool limit = false;  // the run stopped at the vertex limit
    PolylineInfo limit_at;  // the polyline it stopped at
};

// Counted by the cutting stage.
struct CutCounts {
    long faces = 0;
    long solid = 0;      // faces of the polylines that are not flat
    Cases meshes;        // polylines flagged as meshes (group 70 bit 16 or 64)
    long few = 0;        // polylines of fewer than three vertices
    Cases flat;          // polylines of three or more vertices on one line: no face, or faces of no area
    Cases partial;       // polylines cut only partly: area left uncovered
    long dropped = 0;    // the vertices left uncut in those
    Cases overlap;       // polylines whose faces cover more than the outline
};

// The signed area of the outline v[0..n-1], taken before it is cut: the
// shoelace sum over the vertices less the first, so that coordinates far
// from the origin lose no digits to it.
double outline_area(const Vector* v, int16_t n);

// The area of one face, positive.
double face_area(const Vector* a, const Vector* b, const Vector* c);

// Counts one polyline that was cut: n vertices at first, left of them
// after the last cut, faces cut with the total area faces_area, area its
// outline's from outline_area. When no face was cut, v still holds the
// polyline whole.
void count_cut(CutCounts* k, const Vector* v, int16_t n, int16_t left, long faces, double area,
               double faces_area, std::size_t at);
