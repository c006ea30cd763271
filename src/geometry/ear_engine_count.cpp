// The ear engine's crossing counts: wind_inside and wind_boundary at a
// centroid from the edges of its row or column of the index; and uncover,
// which forgets the watched centroids a cut triangle covers.
#include <algorithm>
#include <bit>

#include "geometry/block_mask.h"
#include "geometry/ear_engine.h"
#include "geometry/ear_engine_index.h"
#include "geometry/ear_engine_parts.h"
#include "geometry/low_bit.h"
#include "geometry/vector.h"
#include "geometry/winding.h"

// Past one cell per cell_cost points, walking the cells of watched
// centroids costs more than the plain pass over every point in blocks,
// which finds the same points.
static constexpr int cell_cost = 1;
static bool few(const Cells& c, int points)
{
    return (c.c1 - c.c0 + 1) * (c.r1 - c.r0 + 1) <= points / cell_cost;
}

// wind_inside(poly, n, v) over every edge, by number: for a point whose
// row and column both hold most edges (a polygon squeezed into a few
// cells, or one of random points), where which side of v an edge crosses
// on is a coin toss. Where v is the last point counted so in this step,
// the answer is that one's: the polygon stays as it is through a step.
// A polygon whose vertices rounded to a few points (a drawing far from the
// origin, 1e12 and more) gives every candidate the same centroid, and all
// its edges are in that centroid's row: such a polygon of 1999 vertices,
// which has no ear, took a count over every edge per candidate, 21.6 M
// instructions for its one step, and takes 1.4 M.
static int dense_inside(EarEngine* e, const Vector* v)
{
    if (e->judged_step == e->steps && std::bit_cast<uint32_t>(v->x) == std::bit_cast<uint32_t>(e->judged_at.x) &&
        std::bit_cast<uint32_t>(v->y) == std::bit_cast<uint32_t>(e->judged_at.y)) {
        return e->judged_w;
    }
    e->judged_at = *v;
    e->judged_step = e->steps;
    e->judged_w = wind_inside_ends(e->px, e->py, e->qx, e->qy, e->size, v);
    return e->judged_w;
}

// The edges a ray from v takes: those of v's row (along x) or column
// (along y, x and y swapped), begun by v's column (the ray toward lower
// coordinates) or ended by it (toward higher ones), with each edge's two
// ends by the number of its first vertex.
struct Ray {
    const uint64_t (*edges)[index_side];
    int at;                                // the row or column
    const uint64_t (*keep)[index_side];  // its begun or ended sets
    int cross;                           // v's column (row, where swapped)
    uint32_t words;
    const float *ax, *ay, *bx, *by;
};

// The ray's edges, each handed to step by its two ends until step gives
// false (false then); mirror negates every x, as the ray toward higher
// coordinates takes them (ear_engine_index.cpp, 5.).
template <bool mirror, typename Step>
static bool each_edge(const Ray& ray, Step step)
{
    for (uint32_t left = ray.words; left != 0; left &= left - 1) {
        const int k = std::countr_zero(left);
        for (uint64_t m = ray.edges[k][ray.at] & ray.keep[k][ray.cross]; m != 0; m &= m - 1) {
            const int a = k * 64 + low_bit(m);
            const float ax = mirror ? -ray.ax[a] : ray.ax[a];
            const float bx = mirror ? -ray.bx[a] : ray.bx[a];
            if (!step(ax, ray.ay[a], bx, ray.by[a])) {
                return false;
            }
        }
    }
    return true;
}

// wind_inside's count over the ray's edges at (x, y), x and y already
// swapped where the column counts.
template <bool mirror>
static int count_along(const Ray& ray, float x, float y)
{
    int w = 0;
    const bool sure = each_edge<mirror>(
        ray, [x, y, &w](float ax, float ay, float bx, float by) { return wind_edge(ax, ay, bx, by, x, y, &w); });
    return !sure ? undecided : (w != 0 ? 1 : 0);
}

// count_along with no branch on the data, for a crowded row (a polygon of
// random points): which side of v an edge crosses on, or whether it
// crosses v's line at all, is a coin toss there, and the branches of
// wind_edge made half of such a polygon's mispredicts (79,000 of 160,000
// at 1999 vertices). Out of line, so that the steps for other rows stay
// as they were.
template <bool mirror>
[[gnu::noinline]] static int count_flat(const Ray& ray, float x, float y)
{
    int w = 0;
    bool sure = true;
    each_edge<mirror>(ray, [x, y, &w, &sure](float ax, float ay, float bx, float by) {
        sure = wind_edge_flat(ax, ay, bx, by, x, y, &w) && sure;
        return true;
    });
    return !sure ? undecided : (w != 0 ? 1 : 0);
}

// Rows of this many edges or more are counted by count_flat: a polygon of
// 1999 random points has half of its counts there, a star of that size
// one in thirty, a zigzag or a spiral none.
static constexpr int crowded_row = 64;

// wind_inside(poly, n, v) from the edges in v's row of the index, or in its
// column with x and y swapped, whichever holds fewer; of those, the ones a
// ray from v toward the side with fewer cells that list a vertex takes:
// every edge that can add to the count or make it undecided is among them
// (ear_engine_index.cpp, 4. and 5.). The side only guesses where fewer
// edges lie (a point near the polygon's right side sees most of its row's
// edges on its left); the count is the same either way.
int row_inside(EarEngine* e, const Vector* v)
{
    const EarIndex* ix = &e->index;
    const int r = index_row(ix, v->y);
    const int c = index_col(ix, v->x);
    const bool swap = ix->in_col[c] < ix->in_row[r];
    if (4 * std::min(ix->in_col[c], ix->in_row[r]) > e->size) {
        return dense_inside(e, v);
    }
    // The cells of v's line that list a vertex, below v's cell and above.
    const uint64_t cells = swap ? ix->vcol[c] : ix->vrow[r];
    const int at = swap ? r : c;
    const bool high = bits_set((cells >> at) >> 1) < bits_set(cells & ((uint64_t{1} << at) - 1));
    Ray ray{};
    ray.edges = swap ? ix->col_bits : ix->row_bits;
    ray.at = swap ? c : r;
    ray.keep = swap ? (high ? ix->ended_row : ix->begun_row) : (high ? ix->ended_col : ix->begun_col);
    ray.cross = at;
    ray.words = swap ? ix->col_words[c] : ix->row_words[r];
    ray.ax = swap ? e->py : e->px;
    ray.ay = swap ? e->px : e->py;
    ray.bx = swap ? e->qy : e->qx;
    ray.by = swap ? e->qx : e->qy;
    const float x = swap ? v->y : v->x;
    const float y = swap ? v->x : v->y;
    if (std::min(ix->in_col[c], ix->in_row[r]) >= crowded_row) {
        return high ? count_flat<true>(ray, -x, y) : count_flat<false>(ray, x, y);
    }
    return high ? count_along<true>(ray, -x, y) : count_along<false>(ray, x, y);
}

// wind_boundary(poly, n, v) from the edges in v's row of the index, or in
// its column with x and y swapped, whichever holds fewer; the full pass
// where both hold most edges (a polygon squeezed into a few cells).
// wind_boundary counts, pair by pair, the non-zero vectors next to each other once the
// vectors on v are dropped: an edge a -> b, or bridged, the vertex before a
// run of vertices on v and the one after it. A pair adds something only
// when bridged or when some end lies on v's line (y = v.y) or the two lie
// on both sides of it; then every edge it is made of has y in its range and
// is in the row. So each vertex a off v whose edge is in the row, paired
// with the first vertex off v after it, gives every pair that counts, each
// once, and sums of integers do not depend on the order. Swapping x and y
// mirrors every rounded vector: the exact angles turn into their negatives
// and the zero vectors, bridges and opposite pairs stay, so 2 W* - m (the
// sum S in units of pi) only changes its sign, and the answer, which looks
// at its magnitude alone, stays. Worked number: the square (0, 0), (2, 0),
// (2, 2), (0, 2) seen from v = (1, 0): row 0 holds the bottom and the two
// sides. The bottom's vectors (1, 0) and (-1, 0) are opposite: m = 1, and
// the turn by +pi from below the ray counts w = 1; the right side, (-1, 0)
// to (-1, -2), and the left, (1, -2) to (1, 0), stay below the ray and add
// nothing. 2 w - m = 1: S = pi, undecided, as the pass over all four edges
// finds (the top, wholly above y = 0, adds nothing there either).
int row_boundary(EarEngine* e, Vector* poly, int16_t n, const Vector* v)
{
    const EarIndex* ix = &e->index;
    const int r = index_row(ix, v->y);
    const int c = index_col(ix, v->x);
    const bool swap = ix->in_col[c] < ix->in_row[r];
    if (4 * std::min(ix->in_col[c], ix->in_row[r]) > e->size) {
        ear_sync(e, poly);
        return wind_boundary(poly, n, v);
    }
    const uint32_t words = swap ? ix->col_words[c] : ix->row_words[r];
    const auto* const edges = swap ? ix->col_bits : ix->row_bits;
    const int at = swap ? c : r;
    const float x = swap ? v->y : v->x;
    const float y = swap ? v->x : v->y;
    const auto on_v = [&](int16_t k) { return e->vertex[k].x == v->x && e->vertex[k].y == v->y; };
    int w = 0;
    int m = 0;
    for (uint32_t left = words; left != 0; left &= left - 1) {
        const int k = std::countr_zero(left);
        for (uint64_t bits = edges[k][at]; bits != 0; bits &= bits - 1) {
            const auto a = static_cast<int16_t>(k * 64 + low_bit(bits));
            if (on_v(a)) {
                continue;  // its pair starts at the vertex before
            }
            int16_t b = e->next[a];
            bool bridged = false;
            while (on_v(b)) {
                b = e->next[b];
                bridged = true;
            }
            const Vector* pa = &e->vertex[a];
            const Vector* pb = &e->vertex[b];
            const bool ok = swap ? wind_pair(pa->y, pa->x, pb->y, pb->x, bridged, x, y, &w, &m)
                                 : wind_pair(pa->x, pa->y, pb->x, pb->y, bridged, x, y, &w, &m);
            if (!ok) {
                return undecided;
            }
        }
    }
    return wind_turns(w, m);
}

// wind_nan_edge(poly, n, v), trying first the edge that turned the last
// such centroid's sum NaN, then the edges beside candidate a's corners:
// off the lattice the same few edges (a cross product too small for its
// reciprocal) do so for centroid after centroid, or the edges nearest the
// centroid do (subnormal x coordinates: the cross products of the short
// vectors to the near corners are the ones that underflow), and any one
// of them makes poly_inside 0. An edge's check alone is wind_nan_edge on
// its two ends, which takes it both ways round. Worked number: a zigzag of
// 1000 vertices with every x below 1e-38 finds no ear; the first NaN edge
// of each centroid lies at its own corners, where the walk from edge 0
// took 360 edges on average.
static bool nan_at_edge(EarEngine* e, int16_t k, const Vector* v)
{
    if (k < 0 || e->gone[k] != 0) {
        return false;
    }
    const Vector ends[2] = {e->vertex[k], e->vertex[e->next[k]]};
    if (wind_nan_edge(ends, 2, v)) {
        e->nan_hint = k;
        return true;
    }
    return false;
}

bool nan_edge(EarEngine* e, Vector* poly, int16_t n, int16_t a, const Vector* v)
{
    const int16_t b = e->next[a];
    if (nan_at_edge(e, e->nan_hint, v) || nan_at_edge(e, e->prev[a], v) || nan_at_edge(e, a, v) ||
        nan_at_edge(e, b, v) || nan_at_edge(e, e->next[b], v)) {
        return true;
    }
    ear_sync(e, poly);
    const int16_t k = wind_nan_at(poly, n, v);
    if (k >= 0) {
        e->nan_hint = e->number[k];
    }
    return k >= 0;
}

// Forgets the watched centroids (state outside) that the cut triangle
// covers; only those in its box can be covered, and gone vertices were
// forgotten. The index lists every one in the box's cells, counts them by
// row and marks the rows that list one in a word: with none in the box's
// rows (a convex polygon's fan watches none) there is nothing to do, found
// by one test of that word, and within a row only the cells its bits mark
// as listing one are walked.
// uncover over the cells of the box; false when they hold so many centroids
// that the pass in blocks would have cost less (it then does the rest).
static bool uncover_cells(EarEngine* e, const Vector* tri, const Box& box, const Cells& cl)
{
    const EarIndex* ix = &e->index;
    int seen = 0;
    // The box's columns as bits, c0 .. c1 of a row's watched cells.
    const uint64_t span = index_lines(cl.c0, cl.c1);
    // Only the rows that list a watched centroid (a tall triangle's box
    // spans many that list none).
    for (uint64_t rows = ix->watched_rows & index_lines(cl.r0, cl.r1); rows != 0 && 4 * seen <= e->size; rows &= rows - 1) {
        const int r = low_bit(rows);
        for (uint64_t cols = ix->watched_cols[r] & span; cols != 0; cols &= cols - 1) {
            const int col = low_bit(cols);
            for (int16_t k = ix->whead[r * index_side + col]; k >= 0;) {
                seen++;
                const int16_t after = ix->wnext[k];  // set_state takes k off the list
                if (in_box(box, e->wx[k], e->wy[k]) != 0 && wind_in_triangle(tri, &e->center[k]) != 0) {
                    set_state(e, k, unknown);
                }
                k = after;
            }
        }
    }
    return 4 * seen <= e->size;
}

void uncover(EarEngine* e, const Vector* tri)
{
    const Box box = box_of(tri);
    const Cells cl = cells_of(&e->index, box);
    const uint64_t rows = index_lines(cl.r0, cl.r1);
    // As in blocker_in, crowded cells give way to the pass in blocks.
    if ((e->index.watched_rows & rows) == 0 || (few(cl, e->size) && uncover_cells(e, tri, box, cl))) {
        return;
    }
    for (int16_t k0 = 0; k0 < e->size; k0 = static_cast<int16_t>(k0 + block)) {
        const int16_t k1 = e->size - k0 < block ? e->size : static_cast<int16_t>(k0 + block);
        for (uint32_t m = in_box_mask(box, e->wx, e->wy, k0, k1); m != 0; m &= m - 1) {
            const auto k = static_cast<int16_t>(k0 + std::countr_zero(m));
            if (wind_in_triangle(tri, &e->center[k]) != 0) {
                set_state(e, k, unknown);
            }
        }
    }
}
