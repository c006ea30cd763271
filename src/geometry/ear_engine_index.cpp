// The engine's grid, and why looking only at its near cells changes no
// decision.
//
// 1. The cell function. col(x) = clamp(floor(fl(fl(x - lox) * sx)), 0, 63),
//    each operation rounded to float (rounded(): the same float on every
//    platform, x87 included). A correctly rounded subtraction or product by
//    sx >= 0 never reverses an order, nor does floor or the clamp: x <= x'
//    gives col(x) <= col(x'). An overflow to +-inf clamps to the last or
//    first cell, still in order. So a point with lox' <= x <= hix' (a box's
//    x range) has col(lox') <= col(x) <= col(hix'), and the same for rows.
//    Nothing else is claimed: the cells need not be of equal size, and a
//    point may sit in a cell next to the one its exact position says.
// 2. The vertex test. The full pass tests only the vertices in the
//    triangle's box (in_box); one beyond it has every rounded vector on one
//    side of an axis and is not inside (winding.h, Box). By 1., every vertex
//    in the box is listed in a cell of the box's cell range, so the range's
//    lists hold every vertex the pass tests, and each gets the same test.
//    Which blocker is found first may differ; any one fails the candidate
//    alike, and the engine keeps it only to know when to test again.
// 3. The cut's watched centroids: the same argument for the centroids in the
//    cut triangle's box, the only ones the cut may cover.
// 4. The crossing count at v = (x, y). wind_inside looks at an edge a -> b
//    only when (y > a.y) != (y > b.y) or b.y == y: every other edge adds
//    nothing and cannot make it undecided. Either condition puts y in
//    [min(a.y, b.y), max(a.y, b.y)], so by 1. the edge's bit is set in row
//    row(y). The count is an integer sum and undecided comes from any one
//    edge, so the row's edges, in any order, give wind_inside's answer.
// 5. The column instead. wind_inside answers undecided exactly when some
//    rounded vector u_k is zero or some edge's two are opposite, and
//    otherwise counts W exactly (winding.cpp); both conditions and |W| stay
//    as they are when x and y swap places in every point, which mirrors the
//    chain (rounding is component by component, and the mirror turns W
//    into -W). So wind_inside on the swapped points gives the same answer,
//    1, 0 or undecided, and by 4. with x for y it needs only the edges of
//    column col(x). The engine counts in whichever of the two sets is
//    smaller: a zigzag's edges all meet every row, few of them one column.
// Worked number: the square (0, 0), (10, 0), (10, 10), (0, 10) gives lox =
// loy = 0 and sx = sy = fl(64 / 10) = 6.4000001. The centroid (6.6666665,
// 3.3333333) of the candidate at 0 is in row fl(3.3333333 * 6.4000001) =
// 21.333334 -> 21. The bottom edge spans rows 0..0, the top edge 63..63
// (fl(10 * 6.4000001) = 64, clamped), the two sides 0..63: row 21 holds the
// sides. The left side, from (0, 10) to (0, 0), crosses y = 3.33 left of v
// and counts +1; the right side lies right of v and counts 0: W = 1,
// inside, as the pass over all four edges finds (bottom and top lie wholly
// below and above y and add nothing).
//
// Memory: 4 floats, two lists of 4096 heads and 3 x 2000 links, and 64 rows
// and 64 columns of 2048 bits with their counts: 73,424 bytes, whatever the
// polygon.
#include "geometry/ear_engine_index.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "geometry/rounded.h"

namespace {

// Cells per unit over an extent: 0 (one cell) where the extent is not a
// positive finite float or the scale would not be finite.
float scale_of(float lo, float hi)
{
    const float ext = rounded(hi - lo);
    if (!(ext > 0.0F) || !std::isfinite(ext)) {
        return 0.0F;
    }
    const float s = rounded(static_cast<float>(index_side) / ext);
    return std::isfinite(s) ? s : 0.0F;
}

int cell_of(float c, float lo, float s)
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

void link(int16_t* head, int16_t* next, int16_t* prev, int16_t* cell, int16_t k, int c)
{
    cell[k] = static_cast<int16_t>(c);
    prev[k] = -1;
    next[k] = head[c];
    if (head[c] >= 0) {
        prev[head[c]] = k;
    }
    head[c] = k;
}

void unlink(int16_t* head, int16_t* next, int16_t* prev, int16_t* cell, int16_t k)
{
    if (cell[k] < 0) {
        return;
    }
    if (prev[k] >= 0) {
        next[prev[k]] = next[k];
    } else {
        head[cell[k]] = next[k];
    }
    if (next[k] >= 0) {
        prev[next[k]] = prev[k];
    }
    cell[k] = -1;
}

// Sets (on) or clears edge k's bit in the rows its y range meets, and in
// the columns its x range meets.
void mark_edge(EarIndex* ix, int16_t k, const Vector* a, const Vector* b, bool on)
{
    const uint64_t bit = uint64_t{1} << (k & 63);
    const int d = on ? 1 : -1;  // the bit is clear before it is set, and the other way round
    const int r1 = index_row(ix, std::max(a->y, b->y));
    for (int r = index_row(ix, std::min(a->y, b->y)); r <= r1; r++) {
        uint64_t* w = &ix->row[r][k >> 6];
        *w = on ? (*w | bit) : (*w & ~bit);
        ix->in_row[r] = static_cast<int16_t>(ix->in_row[r] + d);
    }
    const int c1 = index_col(ix, std::max(a->x, b->x));
    for (int c = index_col(ix, std::min(a->x, b->x)); c <= c1; c++) {
        uint64_t* w = &ix->col[c][k >> 6];
        *w = on ? (*w | bit) : (*w & ~bit);
        ix->in_col[c] = static_cast<int16_t>(ix->in_col[c] + d);
    }
}

}  // namespace

int index_col(const EarIndex* ix, float x)
{
    return cell_of(x, ix->lox, ix->sx);
}

int index_row(const EarIndex* ix, float y)
{
    return cell_of(y, ix->loy, ix->sy);
}

void index_start(EarIndex* ix, const Vector* vertex, const int16_t* next, int16_t n)
{
    float lox = n > 0 ? vertex[0].x : 0.0F;
    float hix = lox;
    float loy = n > 0 ? vertex[0].y : 0.0F;
    float hiy = loy;
    for (int16_t k = 1; k < n; k++) {
        lox = std::min(lox, vertex[k].x);
        hix = std::max(hix, vertex[k].x);
        loy = std::min(loy, vertex[k].y);
        hiy = std::max(hiy, vertex[k].y);
    }
    ix->lox = lox;
    ix->loy = loy;
    ix->sx = scale_of(lox, hix);
    ix->sy = scale_of(loy, hiy);
    std::fill(std::begin(ix->vhead), std::end(ix->vhead), int16_t{-1});
    std::fill(std::begin(ix->whead), std::end(ix->whead), int16_t{-1});
    std::fill(std::begin(ix->wcell), std::end(ix->wcell), int16_t{-1});
    std::memset(ix->row, 0, sizeof ix->row);
    std::memset(ix->col, 0, sizeof ix->col);
    std::memset(ix->in_row, 0, sizeof ix->in_row);
    std::memset(ix->in_col, 0, sizeof ix->in_col);
    for (int16_t k = 0; k < n; k++) {
        const int c = index_row(ix, vertex[k].y) * index_side + index_col(ix, vertex[k].x);
        link(ix->vhead, ix->vnext, ix->vprev, ix->vcell, k, c);
        mark_edge(ix, k, &vertex[k], &vertex[next[k]], true);
    }
}

void index_cut(EarIndex* ix, const Vector* vertex, int16_t a, int16_t b, int16_t c)
{
    unlink(ix->vhead, ix->vnext, ix->vprev, ix->vcell, b);
    mark_edge(ix, a, &vertex[a], &vertex[b], false);
    mark_edge(ix, b, &vertex[b], &vertex[c], false);
    mark_edge(ix, a, &vertex[a], &vertex[c], true);
}

void index_watch(EarIndex* ix, int16_t k, float x, float y)
{
    unlink(ix->whead, ix->wnext, ix->wprev, ix->wcell, k);
    link(ix->whead, ix->wnext, ix->wprev, ix->wcell, k, index_row(ix, y) * index_side + index_col(ix, x));
}

void index_unwatch(EarIndex* ix, int16_t k)
{
    unlink(ix->whead, ix->wnext, ix->wprev, ix->wcell, k);
}
