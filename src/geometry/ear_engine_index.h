// Where the ear engine's points and edges are: a uniform grid over the
// polygon's bounding box, kept up to date at each cut, so that a test looks
// at the vertices and edges near its point instead of at all of them.
//
//   * vertices, by number, in lists per cell, and per row (and per column)
//     the cells whose list holds one, as the bits of a word (the vertex
//     test; the crossing count's choice of side);
//   * watched centroids (candidates found outside), in lists per cell (the
//     centroids a cut may cover);
//   * edges, by the number of their first vertex, as one bit set per row of
//     cells (the edges whose y range meets the row) and one per column (x
//     range), each with a word of its non-empty words: the crossing count
//     takes the shorter of its point's two and walks only those words, and
//     of them only the edges that reach its side of the point.
//
// The index only ever skips points and edges that the full pass would have
// skipped too; ear_engine_index.cpp says why. It holds at most ear_capacity
// vertices in 145,664 bytes (index_bytes), fixed.
#pragma once

#include <cstdint>

#ifndef TRIFILL_INDEX_FEW
#define TRIFILL_INDEX_FEW 32
#endif

#include "geometry/rounded.h"
#include "geometry/vector.h"
#include "geometry/winding.h"

inline constexpr int index_side = 64;  // cells per row and per column
inline constexpr int index_cells = index_side * index_side;
static_assert(index_side == 64, "a row's vertex cells are the bits of one 64-bit word");
inline constexpr int index_capacity = 2000;  // vertices, as the engine's ear_capacity
// Below index_few vertices the grid is one cell (ear_engine_index.cpp):
// passing over all vertices and edges costs such a polygon less than the
// grid's set-up and upkeep (a convex 16-gon, read, cut and written, 55,000
// instructions against 77,000; at 48 vertices the two are level).
inline constexpr int index_few = TRIFILL_INDEX_FEW;
static_assert(index_few < 64, "one word holds the edge sets of a one-cell grid");
inline constexpr int index_words = 32;        // 64-bit words of one row's edge set: 2048 bits
static_assert(index_words <= 32 && 64 * index_words >= index_capacity);  // a summary word covers a row

struct EarIndex {
    // cell of x: floor((x - lox) * sx) clamped to 0 .. index_side - 1, each
    // step rounded to float; sx = 0 puts everything in column 0.
    float lox, loy, sx, sy;
    int16_t vhead[index_cells];  // first vertex of each cell, -1: none
    int16_t vnext[index_capacity];
    int16_t vprev[index_capacity];
    int16_t vcell[index_capacity];         // -1: not listed
    int16_t whead[index_cells];  // the same for watched centroids, by candidate
    int16_t wnext[index_capacity];
    int16_t wprev[index_capacity];
    int16_t wcell[index_capacity];
    // Bit a of row r, word a >> 6 of its set, is row_bits[a >> 6][r]: the
    // edge from vertex a meets the row. A word's rows lie side by side, so
    // that a cut sets or clears an edge's run of rows in one sweep.
    uint64_t row_bits[index_words][index_side];
    uint64_t col_bits[index_words][index_side];  // the same by the edges' x ranges
    // Bit a of begun_col[a >> 6][c]: the edge from vertex a has its x range
    // begin in column c or before (its lower end's column <= c); the same
    // by rows. An edge not begun by a point's column lies wholly to its
    // right.
    uint64_t begun_col[index_words][index_side];
    uint64_t begun_row[index_words][index_side];
    // Bit a of ended_col[a >> 6][c]: the edge from vertex a has its x range
    // end in column c or after (its upper end's column >= c); the same by
    // rows. An edge not ended by a point's column lies wholly to its left.
    uint64_t ended_col[index_words][index_side];
    uint64_t ended_row[index_words][index_side];
    uint32_t row_words[index_side];  // bit w: word w of the row is not 0
    uint32_t col_words[index_side];  // the same for the columns
    int16_t in_row[index_side];             // bits set in each row
    int16_t in_col[index_side];             // and in each column
    int8_t row_of[index_capacity];          // each vertex's row, from index_start on
    int8_t col_of[index_capacity];          // and column
    int16_t watched_in_row[index_side];     // watched centroids listed in each row's cells
    uint64_t watched_rows;                  // bit r: watched_in_row[r] is not 0
    uint64_t watched_cols[index_side];      // bit c of row r: cell (r, c) lists one or more
    // Every y of row r lies strictly between below[r] and above[r]
    // (-inf and +inf where no bound was found).
    float below[index_side];
    float above[index_side];
    uint64_t vrow[index_side];  // bit c: cell c of the row lists a vertex
    uint64_t vcol[index_side];  // bit r: cell r of the column lists a vertex
    // 1: rows and columns 1 .. 63 hold what index_one_cell leaves there
    // (0 in zeroed storage, and after index_start).
    uint8_t rest_as_one;
};

inline constexpr int index_bytes = static_cast<int>(sizeof(EarIndex));

// The cell of c on an axis from lo at s cells per unit (ear_engine_index.cpp,
// 1.); inline, as the engine takes it for every point it looks up.
inline int index_cell(float c, float lo, float s)
{
    const float t = rounded(rounded(c - lo) * s);
    if (!(t > 0.0F)) {
        return 0;  // below, at the start, or NaN (s = 0 with an infinite difference)
    }
    if (t >= static_cast<float>(index_side)) {
        return index_side - 1;
    }
    return whole_part(t);  // floor, for t >= 0
}

// Rows or columns lo .. hi as the bits of a word (0 <= lo <= hi < 64): a
// run of a row's occupied cells, of a column's, or of the watched rows.
inline uint64_t index_lines(int lo, int hi)
{
    return (~uint64_t{0} >> (index_side - 1 - hi)) & (~uint64_t{0} << lo);
}

// The cell column of x, and the row of y: monotone, so that lox <= x <= hix
// gives index_col(lox) <= index_col(x) <= index_col(hix), on every platform.
inline int index_col(const EarIndex* ix, float x)
{
    return index_cell(x, ix->lox, ix->sx);
}

inline int index_row(const EarIndex* ix, float y)
{
    return index_cell(y, ix->loy, ix->sy);
}

// Sets the grid over the box of vertex[0 .. n-1] and lists every vertex and
// every edge k -> next[k]; nothing is watched.
void index_start(EarIndex* ix, const Vector* vertex, const int16_t* next, int16_t n);

// The same with a grid of one cell (sx = sy = 0), for fewer than 64
// vertices; the engine takes it below index_few.
void index_one_cell(EarIndex* ix, const Vector* vertex, int16_t n);

// Cut of tip b between a and c: b leaves, edges a -> b and b -> c give way
// to a -> c.
void index_cut(EarIndex* ix, int16_t a, int16_t b, int16_t c);

// A triangle set up for index_span: its corners, the lowest (lx, ly) and
// the middle one (mx, my) by y and the highest y hy, the slopes dx / dy of
// its sides from the lowest to the highest, the lowest to the middle and
// the middle to the highest corner (0 where level), the x range of a
// triangle level as a whole (flat), its box's y range and the margins of
// the rounded vectors' errors. Also each side k -> k+1 as the vector
// (dx, dy) and the margin of the cross product with it, for
// index_may_hold.
struct Span {
    double cx[3], cy[3];
    double lx, ly, mx, my, hy;
    double s_lh, s_lm, s_mh;
    double flat_lo, flat_hi;
    bool flat;
    double ex, ey;
    float loy, hiy;
    double dx[3], dy[3], margin[3];
};
void index_span_of(Span* s, const Vector* tri, const Box& box);

// False when p, in the box of s's triangle and on a lattice of winding.cpp,
// has wind_in_triangle(tri, p) = 0 for certain; true when it may not.
#if defined(__i386__) && defined(__GNUC__) && !defined(__SSE2__)
// 32-bit x86 without SSE2 assumed: the SSE2 forms where the processor has
// it (ear_engine_index.cpp), the x87 ones elsewhere; the choice inline, so
// that the engine's calls go straight to the one that runs.
#define TRIFILL_SPAN_SSE2 1
bool index_may_hold_sse2(const Span* s, const Vector* p);
bool index_may_hold_x87(const Span* s, const Vector* p);
bool index_span_sse2(const EarIndex* ix, const Span* s, int r, float* lo, float* hi);
bool index_span_x87(const EarIndex* ix, const Span* s, int r, float* lo, float* hi);

inline bool index_may_hold(const Span* s, const Vector* p)
{
    return __builtin_cpu_supports("sse2") ? index_may_hold_sse2(s, p) : index_may_hold_x87(s, p);
}
#else
bool index_may_hold(const Span* s, const Vector* p);
#endif

// Narrows *lo .. *hi to the x range that holds every point p of row r in
// the box of s's triangle where wind_in_triangle(tri, p) is not 0; false
// when no point can be. For points on a lattice of winding.cpp, as the
// vertex test's. The columns of the range, by index_col, are then the
// row's cells that can hold such a point.
#ifdef TRIFILL_SPAN_SSE2
inline bool index_span(const EarIndex* ix, const Span* s, int r, float* lo, float* hi)
{
    return __builtin_cpu_supports("sse2") ? index_span_sse2(ix, s, r, lo, hi) : index_span_x87(ix, s, r, lo, hi);
}
#else
bool index_span(const EarIndex* ix, const Span* s, int r, float* lo, float* hi);
#endif

// Lists candidate k's centroid at (x, y), or takes it off the lists.
void index_watch(EarIndex* ix, int16_t k, float x, float y);
void index_unwatch(EarIndex* ix, int16_t k);
