// Fast ear clipping with exactly the output of remove_triangle.
//
//   ear_start(&e, poly, polysize);        // after the polygon is read
//   while (ear_step(&e, poly, &polysize, &v1, &v2, &v3) == 1) { ... }
//
// ear_step cuts the same triangle, in the same order, and leaves polysize
// exactly as remove_triangle would; it only remembers, between calls, which
// candidates failed and why. The buffer it brings up to date only when it is
// read: each record of poly, those beyond the count included, holds what
// remove_triangle would have left there once ear_step returns 0, once the
// count is 0, and after ear_sync. In between it is stale, a cut costing no
// shift of the buffer. Between ear_start and the last ear_step the buffer
// must be changed by ear_step alone (a caller that changes it calls ear_sync
// first). A count other than the one the engine left is taken as a polygon it
// did not see: the buffer is brought up to date for the engine's count, and
// that step and the rest of the polygon go to remove_triangle.
#pragma once

#include <cstdint>

#include "geometry/ear_engine_index.h"
#include "geometry/terms.h"
#include "geometry/vector.h"

// Working storage for polygons of up to ear_capacity vertices, about 6.6 MB,
// set up once; nothing is allocated per polygon or per cut. It must start
// zeroed (static storage), for the arc cosine memo that outlives polygons.
inline constexpr int ear_capacity = 2000;
static_assert(index_capacity == ear_capacity);
static_assert(ring_capacity == ear_capacity);
inline constexpr int ear_words = (ear_capacity + 63) / 64;
// Entries of the pool of kept sums (an edge number, a term and a partial
// sum each). A test
// build sets a tiny pool, to run out of it all the time.
#ifndef TRIFILL_EAR_POOL
#define TRIFILL_EAR_POOL (1 << 19)
#endif
inline constexpr int ear_pool = TRIFILL_EAR_POOL;
// Kept sums of candidates forgotten lately, by their centroid
// (ear_engine_kept.cpp, "Spare sums"), kept in slots after the candidates'
// own.
inline constexpr int ear_spares = 32;
inline constexpr int ear_slots = ear_capacity + ear_spares;
// Odd vertices whose fit with each vertex is kept (EarEngine::odd_fit).
inline constexpr int ear_odd_kept = 4;

struct EarEngine {
    int16_t n;     // count left by the last step; -1: hand steps to remove_triangle
    int16_t head;  // vertex number of the vertex at index 0
    int16_t size;  // count at ear_start: vertex numbers run below it
    // Vertices are numbered by their index at ear_start; the numbers of the
    // vertices still in the polygon keep their order.
    int16_t next[ear_capacity];
    int16_t prev[ear_capacity];
    // number of the vertex at each index, where the buffer is up to date.
    int16_t number[ear_capacity];
    // Below index dirty the buffer and number[] hold the polygon as it is;
    // from dirty on, as it was at count synced, with the tips cut since
    // still in it, until ear_sync closes them up. A cut at count m leaves
    // record m-1 as it was, with vertex tail[m-1] in it: ear_sync writes
    // records n .. synced-1 from tail.
    int16_t synced;
    int16_t dirty;
    int16_t tail[ear_capacity];
    uint8_t gone[ear_capacity];
    // Candidate memory, by the number of the candidate's first corner.
    uint8_t state[ear_capacity];
    int16_t blocker[ear_capacity];  // the vertex found inside, for blocked
    uint8_t clear[ear_capacity];    // no vertex inside the triangle
    Vector center[ear_capacity];    // the centroid
    // The same centroid's x and y while state is outside, else NaN (which
    // no box contains), laid out for a loop without branches.
    float wx[ear_capacity];
    float wy[ear_capacity];
    // x and y of each vertex by number; NaN once it is cut away.
    float px[ear_capacity];
    float py[ear_capacity];
    // x and y of the end of the edge from each vertex, by number; NaN once gone.
    float qx[ear_capacity];
    float qy[ear_capacity];
    // Kept sums: for candidate k with kept_at[k] >= 0, pool entries
    // kept_at[k] .. + kept_len[k] - 1 (room for kept_room[k]) hold the
    // non-zero terms of poly_inside at its centroid (and some zeros), by the
    // number of the edge's first vertex, in the order poly_inside adds them;
    // kept_synced[k] cuts are applied to them.
    // Beside each term, pool_sum holds the partial sum through it; the
    // entries of edges from kept_lo[k] to kept_hi[k] changed since the sum
    // was last taken (kept_lo > kept_hi: none did).
    // Slots from ear_capacity on hold the spare sums, each for the
    // centroid spare_at[slot - ear_capacity].
    int32_t kept_at[ear_slots];
    int16_t kept_len[ear_slots];
    int16_t kept_room[ear_slots];
    int16_t kept_synced[ear_slots];
    int16_t kept_lo[ear_slots];
    int16_t kept_hi[ear_slots];
    int16_t kept_zeros[ear_slots];    // entries whose term became 0
    uint8_t kept_covered[ear_slots];  // the centroid was covered at the fill
    // Where the sum was last taken (ear_engine.cpp, "Sums left untaken"):
    // its total (NaN: not taken since the fill) and count of entries, a
    // bound on every partial sum taken since the fill, and the changes of
    // the terms since: their sum (new - old) and the sum of their sizes.
    float kept_total[ear_slots];
    int16_t kept_base[ear_slots];
    float kept_top[ear_slots];
    double kept_shift[ear_slots];
    double kept_moved[ear_slots];
    Vector spare_at[ear_spares];
    int16_t spare_next;               // the slot the next spare sum takes
    int32_t lit_step[ear_capacity];  // the step whose kept sum gave lit
    uint8_t lit[ear_capacity];       // that sum's answer
    int32_t steps;                   // steps since ear_start
    // The last point counted over every edge, in step judged_step, and its
    // answer (ear_engine_count.cpp, dense_inside).
    Vector judged_at;
    int32_t judged_step;
    int32_t judged_w;
    int32_t pool_used;               // entries handed out since the pool was last emptied
    int16_t pool_edge[ear_pool];
    float pool_term[ear_pool];
    float pool_sum[ear_pool];
    // One centroid's non-zero terms and the numbers of their edges, in edge order.
    float scratch[ear_capacity];
    int16_t scratch_edge[ear_capacity];
    // Cut q removed vertex cut_b[q] and replaced the edge from vertex
    // cut_a[q] by one to cut_c[q].
    int16_t cuts;
    int16_t cut_a[ear_capacity];
    int16_t cut_b[ear_capacity];
    int16_t cut_c[ear_capacity];
    // The live vertices' numbers in index order, ring[n] = ring[0], as of
    // ring_cuts cuts (-1: not yet formed): the sums read the polygon from
    // it (ear_engine_kept.cpp, fill).
    int16_t ring[ear_capacity + 1];
    int16_t ring_cuts;
    Vector vertex[ear_capacity];  // by number
    // The lattice of the plain vertices' coordinates (winding.cpp): x is a
    // multiple of 2^lx, y of 2^ly, each at most 2^61. The other vertices,
    // odd ones, are listed by number and checked test by test.
    int16_t lx;
    int16_t ly;
    int16_t odds;
    int16_t odd[ear_capacity];
    int16_t nan_hint;  // the vertex of the edge that last turned a sum NaN, -1: none
    uint8_t is_odd[ear_capacity];  // by number
    // The search's short list, by number, 64 to a word: todo holds every
    // candidate the search must test (state unknown, or blocked by a vertex
    // that is gone), and may hold more; live holds the vertices still in the
    // polygon. The candidates blocked by vertex j are listed from
    // by_blocker[j] through next_blocked.
    uint64_t todo[ear_words];
    uint64_t sleep[ear_words];   // the candidates asleep
    uint8_t dozing;              // 0: sleep is empty (else it may not be)
    // 1 where the polygon's bounding box is 2^33 times longer than it is
    // wide: its sums then leave out the edges at angle 0 early (terms.h),
    // from shape, below.
    uint8_t thin;
    uint64_t live[ear_words];
    uint8_t live_in[ear_words];  // bits set in each word of live
    int16_t by_blocker[ear_capacity];
    int16_t next_blocked[ear_capacity];
    int16_t prev_blocked[ear_capacity];
    // A strictly convex polygon is cut as a fan while fan is 1
    // (ear_engine_fan.cpp), with next, prev, vertex and the buffer's
    // records alone; turn is its sense (+1 counter-clockwise).
    uint8_t fan;
    int8_t turn;
    AcosMemo memo;                // kept from polygon to polygon
    EarIndex index;               // where the vertices, edges and watched centroids are
    int16_t pairs_rest;           // fills still to go without the pair memo (ear_engine_kept.cpp)
    int8_t pairs_misses;          // fills in a row that found too few pairs in it, at most 4
    PairMemo pairs;               // kept from polygon to polygon, as memo
    // A thin polygon's shape (terms.h) of vertex[0 .. size-1], taken at
    // the first fill (shaped 1 from then on).
    uint8_t shaped;
    ThinShape shape;
    // Whether the first ear_odd_kept odd vertices, seen from each vertex,
    // have their vectors on the lattice (ear_engine_vertex.cpp, "Odd
    // vertices and the lattice"): odd_fit[q][k] for odd[q] seen
    // from vertex k, 1 where both components fit, 2 where not, 0 not yet
    // known; odd_at[j] is odd vertex j's place in odd.
    int16_t odd_at[ear_capacity];
    uint8_t odd_fit[ear_odd_kept][ear_capacity];
};

// Below ear_least vertices remove_triangle cuts a polygon in fewer
// instructions than the engine takes to set up its records, and ear_start
// hands it over whole, as it does a polygon off the plane: a convex quad,
// read, cut and written, takes about 10,000 that way and 11,500 through the
// engine; at 5 vertices the engine is ahead (14,900 against 15,400), at 8
// it takes two thirds (25,000 against 38,500).
inline constexpr int ear_least = 5;

// Whether strictly convex polygons are cut as fans (ear_engine_fan.cpp); a
// test build turns it off, to run the whole search on them.
#ifndef TRIFILL_EAR_FAN
#define TRIFILL_EAR_FAN 1
#endif
inline constexpr bool ear_fan = TRIFILL_EAR_FAN != 0;

void ear_start(EarEngine* e, const Vector* poly, int16_t polysize);
int16_t ear_step(EarEngine* e, Vector* poly, int16_t* polysize, Vector* v1, Vector* v2, Vector* v3);
// Brings poly, left stale by the cuts, to what remove_triangle would have
// left in it: every record, those beyond the count included.
void ear_sync(EarEngine* e, Vector* poly);
