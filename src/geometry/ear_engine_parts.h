// What the files of the ear engine share, and nothing outside them uses:
//   ear_engine.cpp         start, sync, step and cut; the candidates' states
//   ear_engine_kept.cpp    the kept sums of centroids on the boundary, their pool
//   ear_engine_vertex.cpp  the vertex test and its walk over the cells
//   ear_engine_count.cpp   the crossing counts at a centroid, and uncover
#pragma once

#include <cstdint>

#include "geometry/block_mask.h"
#include "geometry/ear_engine.h"
#include "geometry/vector.h"
#include "geometry/winding.h"

// What is known of a candidate (EarEngine::state).
enum : uint8_t { unknown = 0, outside = 1, blocked = 2 };

// Blocks of this many vertices or centroids are tested against a box
// together, without branches, into a mask; only the points in the box are
// then looked at one by one.
inline constexpr int16_t block = 32;

inline uint32_t in_box_mask(const Box& box, const float* x, const float* y, int16_t k0, int16_t k1)
{
    return box_mask(box, x, y, k0, k1);
}

// Cells of the index a box covers, as columns c0..c1 and rows r0..r1.
struct Cells {
    int c0, c1, r0, r1;
};

inline Cells cells_of(const EarIndex* ix, const Box& box)
{
    return {index_col(ix, box.lox), index_col(ix, box.hix), index_row(ix, box.loy), index_row(ix, box.hiy)};
}

// ear_engine.cpp: sets candidate k's state, keeping the watched centroids
// in step.
void set_state(EarEngine* e, int16_t k, uint8_t state);

// ear_engine_kept.cpp: candidate k's kept sum, if any, to the spare slots;
// poly_inside at candidate a's centroid v from its kept sum.
void park(EarEngine* e, int16_t k);
int kept_inside(EarEngine* e, Vector* poly, int16_t n, int16_t a, const Vector* v, bool covered);

// ear_engine_vertex.cpp: a vertex other than corners a, b, c inside the
// triangle, or -1.
int16_t blocker_in(const EarEngine* e, int16_t a, int16_t b, int16_t c, const Vector* tri);

// ear_engine_count.cpp: wind_inside and wind_boundary at v from the edges
// of v's row or column; wind_nan_edge with the last NaN edge tried first;
// forgets the watched centroids a cut triangle covers.
int row_inside(const EarEngine* e, const Vector* v);
int row_boundary(EarEngine* e, Vector* poly, int16_t n, const Vector* v);
bool nan_edge(EarEngine* e, Vector* poly, int16_t n, const Vector* v);
void uncover(EarEngine* e, const Vector* tri);
