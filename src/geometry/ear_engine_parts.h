// What the files of the ear engine share, and nothing outside them uses:
//   ear_engine.cpp         step and cut, the candidates' states, and a kept
//                          sum brought up to date and added (kept_inside)
//   ear_engine_start.cpp   the start and the buffer's sync
//   ear_engine_kept.cpp    the pool of kept sums: fills, room, spare sums
//   ear_engine_vertex.cpp  the vertex test and its walk over the cells
//   ear_engine_count.cpp   the crossing counts at a centroid, and uncover
//   ear_engine_fan.cpp     the cuts of a strictly convex polygon
#pragma once

#include <algorithm>
#include <cstdint>

#include "geometry/block_mask.h"
#include "geometry/ear_engine.h"
#include "geometry/vector.h"
#include "geometry/winding.h"

// What is known of a candidate (EarEngine::state).
// asleep: outside by its kept literal sum, left out of the search until a
// cut may change that sum (ear_engine.cpp, "Asleep").
enum : uint8_t { unknown = 0, outside = 1, blocked = 2, asleep = 3 };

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

// Takes tip b = next[a], at index ib, out of the vertex order and the
// records ear_sync reads, for a cut at count n: remove_triangle moves
// records ib + 1 .. n-1 down one and leaves record n-1, the vertex before
// the head, as it was; the shift itself waits for ear_sync.
inline void take_tip(EarEngine* e, int16_t n, int16_t a, int16_t ib)
{
    const int16_t b = e->next[a];
    const int16_t c = e->next[b];
    e->tail[n - 1] = e->prev[e->head];
    e->dirty = std::min(e->dirty, ib);
    e->gone[b] = 1;
    e->next[a] = c;
    e->prev[c] = a;
    if (e->head == b) {
        e->head = c;
    }
    e->n = static_cast<int16_t>(n - 1);
}

// ear_engine.cpp: sets candidate k's state, keeping the watched centroids
// in step.
void set_state(EarEngine* e, int16_t k, uint8_t state);

// The kept sums' entries, used both where a sum is brought up to date
// (ear_engine.cpp) and where the pool is managed (ear_engine_kept.cpp).
// The room a kept sum of len entries is given: a quarter more, for the
// entries that come in later.
inline int16_t room_for(int len)
{
    return static_cast<int16_t>(std::min(len + len / 4 + 4, static_cast<int>(ear_capacity)));
}

// Notes that the entry of edge r of candidate a changed from term was to
// term now (0 for an entry that came or went).
inline void changed(EarEngine* e, int16_t a, int16_t r, float was, float now)
{
    e->kept_lo[a] = std::min(e->kept_lo[a], r);
    e->kept_hi[a] = std::max(e->kept_hi[a], r);
    const double d = static_cast<double>(now) - static_cast<double>(was);
    e->kept_shift[a] += d;
    e->kept_moved[a] += d < 0 ? -d : d;
}

// The place of edge r among candidate a's entries: where it is or would go.
// A binary search whose halving is a conditional move, not a branch: the
// entries a visit looks for land anywhere, and a mispredicted branch per
// halving cost more than the halving. It keeps b[0] < r for every entry
// before b (none at first) and narrows the count m to 1; the place is then
// b, or the one after it where b[0] < r too. Worked number: entries 3 5 8,
// r = 6: m = 3, b[1] = 5 < 6 moves b to 5 and m to 2; b[1] = 8 keeps it,
// m = 1; 5 < 6 gives place 2, before the 8.
inline int16_t place_of(const EarEngine* e, int16_t a, int16_t r)
{
    const int16_t* first = &e->pool_edge[e->kept_at[a]];
    int32_t m = e->kept_len[a];
    if (m == 0) {
        return 0;
    }
    const int16_t* b = first;
    while (m > 1) {
        const int32_t half = m / 2;
        b = b[half] < r ? b + half : b;
        m -= half;
    }
    return static_cast<int16_t>(b - first + (b[0] < r ? 1 : 0));
}

// ear_engine_kept.cpp: room at the pool's end; candidate a's sum filled from
// the polygon; edge r's entry made a zero; a spare sum at centroid v taken
// over; candidate k's kept sum, if any, to the spare slots.
int32_t take(EarEngine* e, int32_t room, bool* emptied);
bool fill(EarEngine* e, int16_t n, int16_t a, const Vector* v, bool covered);
void drop_entry(EarEngine* e, int16_t a, int16_t r);
void adopt(EarEngine* e, int16_t n, int16_t a, const Vector* v);
void park(EarEngine* e, int16_t k);

// ear_engine_vertex.cpp: a vertex other than corners a, b, c inside the
// triangle, or -1.
int16_t blocker_in(EarEngine* e, int16_t a, int16_t b, int16_t c, const Vector* tri);

// ear_engine_count.cpp: wind_inside and wind_boundary at v from the edges
// of v's row or column; wind_nan_edge at candidate a's centroid v, with the
// last NaN edge and the edges beside a's corners tried first;
// forgets the watched centroids a cut triangle covers.
int row_inside(EarEngine* e, const Vector* v);
int row_boundary(EarEngine* e, Vector* poly, int16_t n, const Vector* v);
bool nan_edge(EarEngine* e, Vector* poly, int16_t n, int16_t a, const Vector* v);
void uncover(EarEngine* e, const Vector* tri);

// Whether the winding proof covers the centroid test at v: v within 2^61,
// the lattice with v's coordinates added still holding, and every odd vertex
// left seen from v on that lattice.
inline bool covered(const EarEngine* e, const Vector* v)
{
    if (v->z != 0.0F || !in_reach(v->x) || !in_reach(v->y)) {
        return false;
    }
    const int lx = std::min(static_cast<int>(e->lx), last_place(v->x));
    const int ly = std::min(static_cast<int>(e->ly), last_place(v->y));
    if (!lattice_holds(lx, ly)) {
        return false;
    }
    for (int16_t k = 0; k < e->odds; k++) {
        const Vector* p = &e->vertex[e->odd[k]];
        if (e->gone[e->odd[k]] == 0 && !(component_fits(v->x, p->x, lx) && component_fits(v->y, p->y, ly))) {
            return false;
        }
    }
    return true;
}

// Whether the winding proof covers the vertex test of p against tri, where
// one of the four is odd (covered does the same for the centroid test):
// the three vectors from the corners on the plain vertices' lattice.
inline bool covered_in(const EarEngine* e, const Vector* tri, const Vector* p)
{
    for (int k = 0; k < 3; k++) {
        if (!component_fits(p->x, tri[k].x, e->lx) || !component_fits(p->y, tri[k].y, e->ly)) {
            return false;
        }
    }
    return true;
}

// ear_engine_start.cpp: ear_start without the fan, for a polygon the fan
// gave up on.
void ear_restart(EarEngine* e, const Vector* poly, int16_t polysize);

// ear_engine_fan.cpp: whether the n vertices in vertex[] make a strictly
// convex polygon the fan can take (its sense then set); the step of ear_step on such a
// polygon: true with the cut of candidate 0 made, where it is proven to be
// the reference's, else false with the polygon handed to ear_restart.
bool fan_start(EarEngine* e, int16_t n);
bool fan_step(EarEngine* e, Vector* poly, int16_t* polysize, Vector* v1, Vector* v2, Vector* v3);
