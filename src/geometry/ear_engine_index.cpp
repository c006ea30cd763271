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
//    lists hold every vertex the pass tests, and each gets the same test;
//    7. narrows a row's x range, and so its columns, to those the triangle
//    can meet, and the walk passes over a listed vertex beyond that range
//    as it does one beyond the box: it cannot be inside (a vertex listed in
//    row r has row(y) = r, so 6.'s bounds hold its y). A row's
//    word vrow has bit c set exactly while cell c's list is not empty, and
//    a column's word vcol bit r (list_vertex and unlist_vertex keep both
//    so), so the cells whose bit is clear, which the walk passes over, hold
//    no vertex to test; nor does a row whose bit is clear in every word of
//    the box's columns. Worked number: cutting
//    a convex polygon of 1999 vertices, the triangles' boxes span 32 rows
//    and 712 cells on average, of which 17 list a vertex, in 7.5 rows; only
//    those rows need a span, and the spans leave 3.4 cells to walk.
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
//    The row's summary word has bit w set exactly where its word w holds
//    some edge, so the words it passes over hold none. Nor does the count
//    need an edge whose two ends lie strictly right of v (a.x > x and
//    b.x > x): wind_edge adds nothing for it and cannot call it undecided
//    (neither end is v, the two lie on one side of x, and the crossing, if
//    any, is on the far side of the ray: cross_ray's second test). By 1.,
//    min(a.x, b.x) <= x gives col(min(a.x, b.x)) <= col(x); so an edge
//    whose lower x lies in a later column than col(x) is such an edge, and
//    the count takes the row's edges begun by col(x) (the begun sets). An
//    edge's first column changes only where a cut puts a -> c in place of
//    a -> b; a gone edge may keep its bits there, for the count takes only
//    edges that are in the row or column too.
// 5. The column instead, or the other way along. wind_inside answers
//    undecided exactly when some rounded vector u_k is zero or some edge's
//    two are opposite, and otherwise counts W exactly (winding.cpp); both
//    conditions and |W| stay as they are when x and y swap places in every
//    point, or when every x is negated: each mirrors the chain (rounding
//    is component by component and symmetric about 0, so fl(-a - (-b)) =
//    -fl(a - b), and a mirror turns W into -W). So wind_inside on the
//    swapped or negated points gives the same answer, 1, 0 or undecided,
//    and by 4. on those points it needs only the edges of column col(x)
//    begun by row(y), or, with x negated, the edges of row row(y) whose x
//    range ends in col(x) or after (the ended sets): an edge that ends in
//    an earlier column has max(a.x, b.x) < x by 1., both ends strictly
//    left of v, strictly right of -x once negated. With x and y swapped
//    and then x negated, the same by the column and the ended sets of
//    rows. The engine counts in whichever of the row and column
//    holds fewer edges (a zigzag's edges all meet every row, few of them
//    one column), and along it toward the side whose cells list fewer
//    vertices: edges crowd where vertices do, and a point near the
//    polygon's right side has most of its row's edges on its left. The
//    choice only decides how many edges are looked at, never the answer.
//    Worked number: in the square of the example below, the centroid
//    (6.6666665, 3.3333333) sits in column 42; row 21 lists no vertex, so
//    the guess is a tie and the count goes left, as described. Taken to
//    the right instead, with x negated, v is at -6.6666665 and the right
//    side runs from (-10, 0) up to (-10, 10): it crosses y = 3.33 left of
//    v and counts -1; the left side ends in column 0, before v's column
//    42, and is passed over: W = -1, the mirror's, inside again.
// Worked number: the square (0, 0), (10, 0), (10, 10), (0, 10) gives lox =
// loy = 0 and sx = sy = fl(64 / 10) = 6.4000001. The centroid (6.6666665,
// 3.3333333) of the candidate at 0 is in row fl(3.3333333 * 6.4000001) =
// 21.333334 -> 21. The bottom edge spans rows 0..0, the top edge 63..63
// (fl(10 * 6.4000001) = 64, clamped), the two sides 0..63: row 21 holds the
// sides. The left side, from (0, 10) to (0, 0), crosses y = 3.33 left of v
// and counts +1; the right side lies right of v and would count 0: it
// begins in column 63, after v's column fl(6.6666665 * 6.4000001) =
// 42.666668 -> 42, and is passed over. W = 1, inside, as the
// pass over all four edges finds (bottom and top lie wholly below and
// above y and add nothing).
//
// 6. The rows' bounds. Where the vertex test walks only the cells a thin
//    triangle meets, it needs the y range of a row: a float g with
//    row(g) < r bounds row r's points from below (y <= g would give row(y)
//    <= row(g) < r, by 1.), one with row(g) > r from above. The bounds are
//    guessed from the scale and kept only where the cell function itself
//    confirms them; the guess may be off, the bound never is.
//
// 7. A row's span of a triangle. The vertex test counts p inside the
//    triangle c_0 c_1 c_2 only where wind_in_triangle does not give 0
//    (winding.cpp), which needs the origin in the closed triangle of the
//    rounded vectors u_k = fl(p - c_k): inside it W != 0, on its boundary
//    some u_k is zero or two are opposite. Each u_k errs from p - c_k by at
//    most 2^-24 of each component, and p in the triangle's box puts that
//    below 2^-24 of the box's width (x) and height (y). So p = q + d with q
//    in the exact triangle and d within those errors: q.y lies in p's row's
//    y range (6.) widened by the error, and p.x within the x range of the
//    triangle over that band, widened likewise. Clipped to the triangle's
//    y range, the band runs from y1 to y2; between them each end of the
//    triangle's cross-section moves along a straight side, but where it
//    turns at the middle corner, so the x range is that of the
//    cross-sections at y1 and y2 (their ends on the side from the lowest
//    corner to the highest and on the side through the middle corner that
//    spans the y) and of the middle corner where it lies in the band; a
//    triangle level as a whole spans its corners' x. In double each of the
//    few operations errs by 2^-53 of the magnitudes involved (a nearly
//    level side has a large slope dx / dy, but y - ly is then at most its
//    small dy, so the product stays within the side's x extent), far
//    inside the margin of 2^-40 of them added on top, and the error
//    margins are doubled (2^-23) for the x87's double rounding.
//    Rounded outward to float (float_down), the range's ends bound every
//    such p.x, and give the columns by 1.
//    Worked number: the fan triangle (0, 0) (100, 1) (100, 2), box 100 by 2,
//    in a band of y from 0.5 to 0.53 spans x from 25 (on the side from the
//    lowest corner to the highest, x = 50 y) to 53 (on the side to the
//    middle corner (100, 1), x = 100 y), widened
//    by 2^-23 * 100 = 1.2e-5 and 2^-40 * 200 = 1.8e-10: 28 of the box's
//    100 units, and nearer y = 0 less still.
// 8. A vertex against the sides (index_may_hold). By 7., p = q + d with q
//    in the closed exact triangle, |d.x| <= ex and |d.y| <= ey. For side k
//    from c_k with vector (dx, dy), t_k = dx (p.y - c_k.y) - dy (p.x - c_k.x)
//    differs from q's product by dx d.y - dy d.x, at most m_k = |dx| ey +
//    |dy| ex. q's three products are all >= 0 (counterclockwise), all <= 0
//    (clockwise) or all 0 (no area), so either every t_k + m_k >= 0 or
//    every t_k - m_k <= 0: a p with some t_k + m_k < 0 and some t_j - m_j >
//    0 is not inside, whichever way the triangle turns. In double, the
//    differences, products and t err by a few 2^-53 of |dx| height + |dy|
//    width (p is in the box), inside the 2^-40 of them in ex and ey.
//    Worked number: the triangle (0, 0) (100, 1) (100, 2) has ex = 1.2e-5,
//    ey = 2.4e-7; p = (50, 0.49), in its box, gives t_0 = 100 * 0.49 - 1 *
//    50 = -1 against m_0 = 3.6e-5 (below the side to (100, 1)), and on the
//    side from (100, 1) to (100, 2) t_1 = 0 - 1 * (50 - 100) = 50 > m_1:
//    not inside, without the rounded vectors' test.
//
// 9. The cut. Edge k's rows run from the row of its lower end to that of
//    its upper end: row(min(y, y')) = min(row(y), row(y')) by 1., so each
//    vertex's row and column, found once by index_start, give every edge's
//    sets exactly. Cutting b out of a -> b -> c clears b's bit from the
//    rows of b -> c and moves a's from the rows of a -> b to those of
//    a -> c: both ranges reach a's row, so a's bit changes only in the rows
//    between b's and c's, and only those are touched; the row and column
//    a's range begins and ends in move by those between b's and c's
//    likewise, in the begun and ended sets, and not at all where b and c
//    share them. Worked number: a fan's apex a in row 0, b in row 40 and c
//    in row 41: b's bit leaves rows 40 and 41 and a's enters row 41, three
//    words written where clearing both old edges and setting the new one
//    wrote 41 + 2 + 42.
//
// Memory: 4 floats, two lists of 4096 heads and 3 x 2000 links, a word of
// vertex cells per row and one per column, 64 rows and 64 columns of 2048
// bits with their summary words and counts, the row and column of each
// vertex, the count of watched centroids per row with a bit per cell that
// lists one and a word of the rows that list one, two bounds per row, and
// each edge's bit in the rows and columns it has begun by and in those it
// has not yet ended by, 64 of each, and whether the one-cell grid's rows are
// set: 145,664 bytes, whatever the polygon.
#include "geometry/ear_engine_index.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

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

// The range the grid spans on one axis (c: x or y): the vertices' whole
// range, or, where a few lie far out, the range of the others. Any range
// will do (1.: the cell function is monotone whatever its origin and
// scale, and clamps what lies beyond to the first or last cell), but the
// cells are meant to split the polygon: a vertex of noise at x = 1.2e18
// among ones within 300 of the origin would put every other vertex in one
// column, and every vertex test would walk them all. So, from 16 vertices
// on, a sample of about 128 (every n / 128-th) less its outermost
// sixty-fourth on each side (one at least) gives the range of the rest,
// and where the whole range is more than 16 times that, the grid spans
// the rest's: a sample costs a few thousand instructions, where sorting
// out every vertex cost 1.4% of a star's cut. Worked number: 1999
// vertices within x = 0 .. 300 but one at 1.2e18 span 1.2e18; the sample
// (every 15th, 134 of them) less its two outermost on each side lies
// within 0 .. 300 whether the far vertex is in it or not: the grid spans
// at most 300, and the far vertex sits in the last column.
void grid_range(const Vector* vertex, int16_t n, float Vector::*c, float* lo, float* hi)
{
    *lo = n > 0 ? vertex[0].*c : 0.0F;
    *hi = *lo;
    for (int16_t k = 1; k < n; k++) {
        *lo = std::min(*lo, vertex[k].*c);
        *hi = std::max(*hi, vertex[k].*c);
    }
    if (n < 16) {
        return;
    }
    float v[256] = {};  // zeroed: the compiler cannot see that m entries are set
    const int stride = std::max(1, n / 128);
    int m = 0;
    for (int k = 0; k < n && m < 256; k += stride) {
        v[m++] = vertex[k].*c;
    }
    const int out = std::max(1, m / 64);
    std::nth_element(v, v + out, v + m);
    const float rest_lo = v[out];
    std::nth_element(v, v + (m - 1 - out), v + m);
    const float rest_hi = v[m - 1 - out];
    const double whole = static_cast<double>(*hi) - static_cast<double>(*lo);
    const double rest = static_cast<double>(rest_hi) - static_cast<double>(rest_lo);
    if (rest > 0.0 && whole > 16.0 * rest) {
        *lo = rest_lo;
        *hi = rest_hi;
    }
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

// Vertex k into cell c's list, and out of its cell's, keeping the row's
// and the column's bits of the cell set exactly while the list holds a
// vertex.
void list_vertex(EarIndex* ix, int16_t k, int c)
{
    link(ix->vhead, ix->vnext, ix->vprev, ix->vcell, k, c);
    ix->vrow[c / index_side] |= uint64_t{1} << (c % index_side);
    ix->vcol[c % index_side] |= uint64_t{1} << (c / index_side);
}

void unlist_vertex(EarIndex* ix, int16_t k)
{
    const int c = ix->vcell[k];
    unlink(ix->vhead, ix->vnext, ix->vprev, ix->vcell, k);
    if (c >= 0 && ix->vhead[c] < 0) {
        ix->vrow[c / index_side] &= ~(uint64_t{1} << (c % index_side));
        ix->vcol[c % index_side] &= ~(uint64_t{1} << (c / index_side));
    }
}

// One axis' edge sets, the rows or the columns: the bits, the summary of
// their non-empty words and the count of bits in each set.
struct Sets {
    uint64_t (*bits)[index_side];
    uint32_t* words;
    int16_t* count;
};

Sets rows_of(EarIndex* ix)
{
    return {ix->row_bits, ix->row_words, ix->in_row};
}

Sets cols_of(EarIndex* ix)
{
    return {ix->col_bits, ix->col_words, ix->in_col};
}

// Sets edge k's bit in sets r0 .. r1 (none where r0 > r1); it was clear
// there. The loop runs over consecutive values of each array, which the
// compiler turns into vector operations for long runs.
void set_bit(const Sets& s, int16_t k, int r0, int r1)
{
    const uint64_t bit = uint64_t{1} << (k & 63);
    const uint32_t word = uint32_t{1} << (k >> 6);
    uint64_t* b = s.bits[k >> 6];
    for (int r = r0; r <= r1; r++) {
        b[r] |= bit;
        s.words[r] |= word;
        s.count[r]++;
    }
}

// Clears edge k's bit in sets r0 .. r1, where it was set; a word left
// empty leaves the summary.
void clear_bit(const Sets& s, int16_t k, int r0, int r1)
{
    const uint64_t bit = uint64_t{1} << (k & 63);
    uint64_t* b = s.bits[k >> 6];
    const int w = k >> 6;
    for (int r = r0; r <= r1; r++) {
        b[r] &= ~bit;
        s.words[r] &= ~(static_cast<uint32_t>(b[r] == 0) << w);
        s.count[r]--;
    }
}

// Edge k, which began in column was, begins in column now: its bit is set
// in the columns from now on and clear before (the same by rows).
void move_begun(uint64_t (*begun)[index_side], int16_t k, int was, int now)
{
    const uint64_t bit = uint64_t{1} << (k & 63);
    uint64_t* b = begun[k >> 6];
    for (int g = now; g < was; g++) {
        b[g] |= bit;
    }
    for (int g = was; g < now; g++) {
        b[g] &= ~bit;
    }
}

// Edge k, which ended in column was, ends in column now: its bit is set in
// the columns up to now and clear after.
void move_ended(uint64_t (*ended)[index_side], int16_t k, int was, int now)
{
    const uint64_t bit = uint64_t{1} << (k & 63);
    uint64_t* b = ended[k >> 6];
    for (int g = was + 1; g <= now; g++) {
        b[g] |= bit;
    }
    for (int g = now + 1; g <= was; g++) {
        b[g] &= ~bit;
    }
}

// Edge k's bit, set in sets was0 .. was1, is set in now0 .. now1 instead:
// only the sets in one range alone change. The parts of was below and
// above now are cleared, the parts of now below and above was are set;
// disjoint ranges clear all of one and set all of the other.
void move_bit(const Sets& s, int16_t k, int was0, int was1, int now0, int now1)
{
    if (was0 == now0 && was1 == now1) {
        return;  // b and c in one row: most cuts of a finely divided outline
    }
    clear_bit(s, k, was0, std::min(was1, now0 - 1));
    clear_bit(s, k, std::max(was0, now1 + 1), was1);
    set_bit(s, k, now0, std::min(now1, was0 - 1));
    set_bit(s, k, std::max(now0, was1 + 1), now1);
}

// Sets below[] and above[] (6.): guesses a hundredth, a tenth, a half and
// one and a half cells beyond each edge of the row, the first the cell
// function confirms kept. The nearest holds where the cell function errs
// by less than a hundredth of a cell, as it does but far from the origin,
// and keeps the vertex test's bands close to one row high.
void bound_rows(EarIndex* ix)
{
    const float inf = std::numeric_limits<float>::infinity();
    const double beyond[] = {0.01, 0.1, 0.5, 1.5};
    const double cell = ix->sy > 0.0F ? 1.0 / ix->sy : 0.0;
    for (int r = 0; r < index_side; r++) {
        ix->below[r] = -inf;
        ix->above[r] = inf;
        bool low = r == 0;                 // row 0 keeps -inf below
        bool high = r + 1 == index_side;  // and the last row +inf above
        for (int k = 0; ix->sy > 0.0F && k < 4 && !(low && high); k++) {
            const double step = beyond[k] / static_cast<double>(ix->sy);
            if (!low) {
                const auto lo = static_cast<float>(static_cast<double>(ix->loy) + (r * cell - step));
                if (std::isfinite(lo) && index_cell(lo, ix->loy, ix->sy) < r) {
                    ix->below[r] = lo;
                    low = true;
                }
            }
            if (!high) {
                const auto hi = static_cast<float>(static_cast<double>(ix->loy) + ((r + 1) * cell + step));
                if (std::isfinite(hi) && index_cell(hi, ix->loy, ix->sy) > r) {
                    ix->above[r] = hi;
                    high = true;
                }
            }
        }
    }
}

}  // namespace

void index_start(EarIndex* ix, const Vector* vertex, const int16_t* next, int16_t n)
{
    ix->rest_as_one = 0;
    float lox = 0.0F;
    float hix = 0.0F;
    float loy = 0.0F;
    float hiy = 0.0F;
    grid_range(vertex, n, &Vector::x, &lox, &hix);
    grid_range(vertex, n, &Vector::y, &loy, &hiy);
    ix->lox = lox;
    ix->loy = loy;
    ix->sx = scale_of(lox, hix);
    ix->sy = scale_of(loy, hiy);
    std::fill(std::begin(ix->vhead), std::end(ix->vhead), int16_t{-1});
    std::fill(std::begin(ix->whead), std::end(ix->whead), int16_t{-1});
    std::fill(std::begin(ix->wcell), std::end(ix->wcell), int16_t{-1});
    std::memset(ix->vrow, 0, sizeof ix->vrow);
    std::memset(ix->vcol, 0, sizeof ix->vcol);
    // Only the words of edges 0 .. n-1 are set up: the rest are never read,
    // as a row's summary word names none of them, and a small polygon pays
    // for one word of each set, not for all 32.
    const int words = (n + 63) >> 6;
    const auto used = sizeof ix->begun_row[0] * static_cast<size_t>(words);
    std::memset(ix->begun_row, 0, used);
    std::memset(ix->begun_col, 0, used);
    std::memset(ix->ended_row, 0, used);
    std::memset(ix->ended_col, 0, used);
    std::memset(ix->row_words, 0, sizeof ix->row_words);
    std::memset(ix->col_words, 0, sizeof ix->col_words);
    std::memset(ix->watched_in_row, 0, sizeof ix->watched_in_row);
    ix->watched_rows = 0;
    std::memset(ix->watched_cols, 0, sizeof ix->watched_cols);
    bound_rows(ix);
    for (int16_t k = 0; k < n; k++) {
        ix->row_of[k] = static_cast<int8_t>(index_row(ix, vertex[k].y));
        ix->col_of[k] = static_cast<int8_t>(index_col(ix, vertex[k].x));
        list_vertex(ix, k, ix->row_of[k] * index_side + ix->col_of[k]);
    }
    // Edge k meets the rows from that of its lower end to that of its upper
    // end: row(min(y, y')) = min(row(y), row(y')), the cell function being
    // monotone (1.), and the same above and for the columns. So it is in
    // row r exactly where it has begun by r and not yet ended by it: each
    // edge marks its first and last row, the begun and ended sets spread
    // the marks along a word at a time, and a row's set is the two's
    // intersection; its count, the edges begun by it less those ended
    // before it. A zigzag's 1999 teeth, all 64 rows high, cost 64 words
    // per set this way, not 64 per tooth.
    int from_row[index_side + 1] = {};
    int from_col[index_side + 1] = {};
    for (int16_t k = 0; k < n; k++) {
        const int16_t j = next[k];
        const int8_t r0 = std::min(ix->row_of[k], ix->row_of[j]);
        const int8_t r1 = std::max(ix->row_of[k], ix->row_of[j]);
        const int8_t c0 = std::min(ix->col_of[k], ix->col_of[j]);
        const int8_t c1 = std::max(ix->col_of[k], ix->col_of[j]);
        const uint64_t bit = uint64_t{1} << (k & 63);
        ix->begun_row[k >> 6][r0] |= bit;
        ix->begun_col[k >> 6][c0] |= bit;
        ix->ended_row[k >> 6][r1] |= bit;
        ix->ended_col[k >> 6][c1] |= bit;
        from_row[r0]++;
        from_row[r1 + 1]--;
        from_col[c0]++;
        from_col[c1 + 1]--;
    }
    for (int w = 0; w < words; w++) {
        for (int g = 1; g < index_side; g++) {
            ix->begun_row[w][g] |= ix->begun_row[w][g - 1];
            ix->begun_col[w][g] |= ix->begun_col[w][g - 1];
            ix->ended_row[w][index_side - 1 - g] |= ix->ended_row[w][index_side - g];
            ix->ended_col[w][index_side - 1 - g] |= ix->ended_col[w][index_side - g];
        }
        for (int r = 0; r < index_side; r++) {
            ix->row_bits[w][r] = ix->begun_row[w][r] & ix->ended_row[w][r];
            ix->col_bits[w][r] = ix->begun_col[w][r] & ix->ended_col[w][r];
            ix->row_words[r] |= static_cast<uint32_t>(ix->row_bits[w][r] != 0) << w;
            ix->col_words[r] |= static_cast<uint32_t>(ix->col_bits[w][r] != 0) << w;
        }
    }
    int in_row = 0;
    int in_col = 0;
    for (int r = 0; r < index_side; r++) {
        in_row += from_row[r];
        in_col += from_col[r];
        ix->in_row[r] = static_cast<int16_t>(in_row);
        ix->in_col[r] = static_cast<int16_t>(in_col);
    }
}

// The grid of one cell, sx = sy = 0, as index_start leaves it for a polygon
// of no extent (every point's cell is then 0, so the other cells' lists
// are never looked at and are left as they were): every vertex in cell 0,
// every edge begun in row and column 0 and ended there, so in row 0 and
// column 0 alone. The tests then pass over all vertices and edges, which
// costs a polygon of a few vertices less than setting up 4,096 cells and
// 64 rows.
void index_one_cell(EarIndex* ix, const Vector* vertex, int16_t n)
{
    const float inf = std::numeric_limits<float>::infinity();
    ix->lox = n > 0 ? vertex[0].x : 0.0F;  // any origin: with no scale every cell is 0
    ix->loy = n > 0 ? vertex[0].y : 0.0F;
    ix->sx = 0.0F;
    ix->sy = 0.0F;
    ix->vhead[0] = -1;
    ix->whead[0] = -1;
    std::fill(ix->wcell, ix->wcell + n, int16_t{-1});
    if (ix->rest_as_one == 0) {
        // Rows and columns 1 .. 63 as one cell leaves them; no cut on one
        // cell touches them, so the next polygon on one cell finds them so.
        std::memset(ix->vrow, 0, sizeof ix->vrow);
        std::memset(ix->vcol, 0, sizeof ix->vcol);
        std::memset(ix->watched_in_row, 0, sizeof ix->watched_in_row);
        std::memset(ix->watched_cols, 0, sizeof ix->watched_cols);
        std::fill(std::begin(ix->below), std::end(ix->below), -inf);
        std::fill(std::begin(ix->above), std::end(ix->above), inf);
        std::memset(ix->ended_row[0], 0, sizeof ix->ended_row[0]);
        std::memset(ix->ended_col[0], 0, sizeof ix->ended_col[0]);
        std::memset(ix->row_bits[0], 0, sizeof ix->row_bits[0]);
        std::memset(ix->col_bits[0], 0, sizeof ix->col_bits[0]);
        std::memset(ix->row_words, 0, sizeof ix->row_words);
        std::memset(ix->col_words, 0, sizeof ix->col_words);
        std::memset(ix->in_row, 0, sizeof ix->in_row);
        std::memset(ix->in_col, 0, sizeof ix->in_col);
        ix->rest_as_one = 1;
    }
    ix->vrow[0] = 0;
    ix->vcol[0] = 0;
    ix->watched_in_row[0] = 0;
    ix->watched_rows = 0;
    ix->watched_cols[0] = 0;
    for (int16_t k = 0; k < n; k++) {
        ix->row_of[k] = 0;
        ix->col_of[k] = 0;
        list_vertex(ix, k, 0);
    }
    const uint64_t all = (uint64_t{1} << n) - 1;
    std::fill(std::begin(ix->begun_row[0]), std::end(ix->begun_row[0]), all);
    std::fill(std::begin(ix->begun_col[0]), std::end(ix->begun_col[0]), all);
    ix->ended_row[0][0] = all;
    ix->ended_col[0][0] = all;
    ix->row_bits[0][0] = all;
    ix->col_bits[0][0] = all;
    ix->row_words[0] = static_cast<uint32_t>(n > 0);
    ix->col_words[0] = static_cast<uint32_t>(n > 0);
    ix->in_row[0] = n;
    ix->in_col[0] = n;
}

// The cut's edges by the rows and columns of their ends, as index_start
// finds them: b -> c leaves its sets, a -> b's bit moves to a -> c's, and
// only where the two differ is a set touched. A fan's long diagonal from
// its apex and the next one share all their rows but a few at the far end.
void index_cut(EarIndex* ix, int16_t a, int16_t b, int16_t c)
{
    unlist_vertex(ix, b);
    const int8_t* ro = ix->row_of;
    const int8_t* co = ix->col_of;
    const Sets rows = rows_of(ix);
    const Sets cols = cols_of(ix);
    clear_bit(rows, b, std::min(ro[b], ro[c]), std::max(ro[b], ro[c]));
    clear_bit(cols, b, std::min(co[b], co[c]), std::max(co[b], co[c]));
    move_bit(rows, a, std::min(ro[a], ro[b]), std::max(ro[a], ro[b]), std::min(ro[a], ro[c]), std::max(ro[a], ro[c]));
    move_bit(cols, a, std::min(co[a], co[b]), std::max(co[a], co[b]), std::min(co[a], co[c]), std::max(co[a], co[c]));
    // b's bit may stay in the begun and ended sets: it is gone from every
    // row and column, and the crossing count takes only edges in both.
    move_begun(ix->begun_row, a, std::min(ro[a], ro[b]), std::min(ro[a], ro[c]));
    move_begun(ix->begun_col, a, std::min(co[a], co[b]), std::min(co[a], co[c]));
    move_ended(ix->ended_row, a, std::max(ro[a], ro[b]), std::max(ro[a], ro[c]));
    move_ended(ix->ended_col, a, std::max(co[a], co[b]), std::max(co[a], co[c]));
}

void index_watch(EarIndex* ix, int16_t k, float x, float y)
{
    index_unwatch(ix, k);
    const int r = index_row(ix, y);
    const int c = index_col(ix, x);
    link(ix->whead, ix->wnext, ix->wprev, ix->wcell, k, r * index_side + c);
    ix->watched_in_row[r]++;
    ix->watched_rows |= uint64_t{1} << r;
    ix->watched_cols[r] |= uint64_t{1} << c;
}

void index_unwatch(EarIndex* ix, int16_t k)
{
    const int cell = ix->wcell[k];
    if (cell < 0) {
        return;
    }
    unlink(ix->whead, ix->wnext, ix->wprev, ix->wcell, k);
    ix->watched_in_row[cell / index_side]--;
    if (ix->watched_in_row[cell / index_side] == 0) {
        ix->watched_rows &= ~(uint64_t{1} << (cell / index_side));
    }
    if (ix->whead[cell] < 0) {
        ix->watched_cols[cell / index_side] &= ~(uint64_t{1} << (cell % index_side));
    }
}

namespace {

// A float at most d, and at most three floats below the greatest such:
// d less 2^-23 of itself and 2^-149 lies at least a float's step below d (a
// step is at most 2^-23 of the magnitude, 2^-149 among the subnormals), so
// rounding to the nearest float cannot come back above d; the subtraction
// errs by 2^-53 of d, far less. Worked number: d = 1 + 2^-30 gives 1 +
// 2^-30 - 2^-23 - 2^-53, which rounds to 1 - 2^-23 (floats below 1 lie
// 2^-24 apart), two floats below 1.
float float_down(double d)
{
    return static_cast<float>(d - (std::fabs(d) * 0x1p-23 + 0x1p-149));
}

}  // namespace

namespace {

// dx / dy of the side from p up to q, 0 where it is level.
double slope_of(double px, double py, double qx, double qy)
{
    return qy > py ? (qx - px) / (qy - py) : 0.0;
}

}  // namespace

void index_span_of(Span* s, const Vector* tri, const Box& box)
{
    const double wd = static_cast<double>(box.hix) - static_cast<double>(box.lox);
    const double ht = static_cast<double>(box.hiy) - static_cast<double>(box.loy);
    const double mx = std::max(std::fabs(static_cast<double>(box.lox)), std::fabs(static_cast<double>(box.hix)));
    const double my = std::max(std::fabs(static_cast<double>(box.loy)), std::fabs(static_cast<double>(box.hiy)));
    s->ex = 0x1p-23 * wd + 0x1p-40 * (mx + wd);
    s->ey = 0x1p-23 * ht + 0x1p-40 * (my + ht);
    s->loy = box.loy;
    s->hiy = box.hiy;
    int l = 0;
    int h = 0;
    for (int k = 0; k < 3; k++) {
        const Vector& a = tri[k];
        const Vector& b = tri[k == 2 ? 0 : k + 1];
        s->cx[k] = a.x;
        s->cy[k] = a.y;
        s->dx[k] = static_cast<double>(b.x) - a.x;
        s->dy[k] = static_cast<double>(b.y) - a.y;
        s->margin[k] = std::fabs(s->dx[k]) * s->ey + std::fabs(s->dy[k]) * s->ex;
        l = a.y < tri[l].y ? k : l;
        h = a.y >= tri[h].y ? k : h;
    }
    // l != h: where all three y are equal, l = 0 and h = 2.
    const int m = 3 - l - h;
    s->lx = s->cx[l];
    s->ly = s->cy[l];
    s->mx = s->cx[m];
    s->my = s->cy[m];
    s->hy = s->cy[h];
    s->s_lh = slope_of(s->lx, s->ly, s->cx[h], s->hy);
    s->s_lm = slope_of(s->lx, s->ly, s->mx, s->my);
    s->s_mh = slope_of(s->mx, s->my, s->cx[h], s->hy);
    s->flat = s->ly == s->hy;
    s->flat_lo = std::min({s->cx[0], s->cx[1], s->cx[2]});
    s->flat_hi = std::max({s->cx[0], s->cx[1], s->cx[2]});
}

#ifdef TRIFILL_SPAN_SSE2
#include <emmintrin.h>

namespace {

// index_span and index_may_hold in SSE2's double arithmetic, for 32-bit x86
// built without it assumed: the x87 does each operation with a load, an
// exchange and a store around it. The operations are those of the plain
// forms in their order, each rounded once to double as 7. and 8. assume;
// the x87's wider registers err less still, so the two forms may bound a
// row by different floats, each one safe. std::min(a, b) is b < a ? b : a,
// minsd(b, a); std::max(a, b) is a < b ? b : a, maxsd(b, a): NaN goes the
// same way in both.
__attribute__((target("sse2"))) inline __m128d min_d(__m128d a, __m128d b)
{
    return _mm_min_sd(b, a);
}

__attribute__((target("sse2"))) inline __m128d max_d(__m128d a, __m128d b)
{
    return _mm_max_sd(b, a);
}

// a <= b and a < b, false where either is NaN, as the plain compares.
__attribute__((target("sse2"))) inline bool le(__m128d a, __m128d b)
{
    return (_mm_movemask_pd(_mm_cmple_sd(a, b)) & 1) != 0;
}

__attribute__((target("sse2"))) inline bool lt(__m128d a, __m128d b)
{
    return (_mm_movemask_pd(_mm_cmplt_sd(a, b)) & 1) != 0;
}

__attribute__((target("sse2"))) inline __m128d d_of(double v)
{
    return _mm_set_sd(v);
}

// float_down in SSE2: d less 2^-23 of |d| and 2^-149, rounded to float.
__attribute__((target("sse2"))) inline __m128 float_down_sse2(__m128d d)
{
    const __m128d mag = _mm_andnot_pd(_mm_set_sd(-0.0), d);
    const __m128d off = _mm_add_sd(_mm_mul_sd(mag, d_of(0x1p-23)), d_of(0x1p-149));
    return _mm_cvtsd_ss(_mm_setzero_ps(), _mm_sub_sd(d, off));
}

// lx + (y - ly) * slope, as the plain form's a1 .. b2.
__attribute__((target("sse2"))) inline __m128d along(double x0, double y0, double slope, __m128d y)
{
    return _mm_add_sd(d_of(x0), _mm_mul_sd(_mm_sub_sd(y, d_of(y0)), d_of(slope)));
}

}  // namespace

__attribute__((target("sse2"))) bool index_span_sse2(const EarIndex* ix, const Span* s, int r, float* xlo, float* xhi)
{
    const __m128d ey = d_of(s->ey);
    // std::max(loy, below) and std::min(hiy, above) in float, as maxss and
    // minss take them (see min_d).
    const __m128 blo = _mm_max_ss(_mm_load_ss(&ix->below[r]), _mm_load_ss(&s->loy));
    const __m128 bhi = _mm_min_ss(_mm_load_ss(&ix->above[r]), _mm_load_ss(&s->hiy));
    const __m128d y1 = max_d(_mm_sub_sd(_mm_cvtss_sd(_mm_setzero_pd(), blo), ey), d_of(s->ly));
    const __m128d y2 = min_d(_mm_add_sd(_mm_cvtss_sd(_mm_setzero_pd(), bhi), ey), d_of(s->hy));
    if (!le(y1, y2)) {
        return false;
    }
    __m128d lo = d_of(s->flat_lo);
    __m128d hi = d_of(s->flat_hi);
    if (!s->flat) {
        const __m128d my = d_of(s->my);
        const bool low1 = le(y1, my);
        const bool low2 = le(y2, my);
        const __m128d a1 = along(s->lx, s->ly, s->s_lh, y1);
        const __m128d a2 = along(s->lx, s->ly, s->s_lh, y2);
        const __m128d b1 = low1 ? along(s->lx, s->ly, s->s_lm, y1) : along(s->mx, s->my, s->s_mh, y1);
        const __m128d b2 = low2 ? along(s->lx, s->ly, s->s_lm, y2) : along(s->mx, s->my, s->s_mh, y2);
        lo = min_d(min_d(a1, a2), min_d(b1, b2));
        hi = max_d(max_d(a1, a2), max_d(b1, b2));
        if (low1 && le(my, y2)) {
            lo = min_d(lo, d_of(s->mx));
            hi = max_d(hi, d_of(s->mx));
        }
    }
    const __m128d ex = d_of(s->ex);
    lo = _mm_sub_sd(lo, ex);
    hi = _mm_add_sd(hi, ex);
    const __m128 flo = float_down_sse2(lo);
    const __m128 fhi = _mm_xor_ps(float_down_sse2(_mm_xor_pd(hi, _mm_set_sd(-0.0))), _mm_set_ss(-0.0F));
    const __m128 nlo = _mm_max_ss(flo, _mm_load_ss(xlo));  // std::max(*xlo, flo)
    const __m128 nhi = _mm_min_ss(fhi, _mm_load_ss(xhi));  // std::min(*xhi, fhi)
    _mm_store_ss(xlo, nlo);
    _mm_store_ss(xhi, nhi);
    return (_mm_movemask_ps(_mm_cmple_ss(nlo, nhi)) & 1) != 0;
}

// The three sides two and one at a time. low < 0 in the plain form exactly
// when some t_k + m_k < 0 (a NaN is passed over by std::min as by the
// compare), high > 0 when some t_k - m_k > 0.
__attribute__((target("sse2"))) bool index_may_hold_sse2(const Span* s, const Vector* p)
{
    const __m128d x = _mm_cvtss_sd(_mm_setzero_pd(), _mm_load_ss(&p->x));
    const __m128d y = _mm_cvtss_sd(_mm_setzero_pd(), _mm_load_ss(&p->y));
    const __m128d zero = _mm_setzero_pd();
    const __m128d px = _mm_unpacklo_pd(x, x);
    const __m128d py = _mm_unpacklo_pd(y, y);
    const __m128d t01 = _mm_sub_pd(_mm_mul_pd(_mm_loadu_pd(&s->dx[0]), _mm_sub_pd(py, _mm_loadu_pd(&s->cy[0]))),
                                   _mm_mul_pd(_mm_loadu_pd(&s->dy[0]), _mm_sub_pd(px, _mm_loadu_pd(&s->cx[0]))));
    const __m128d t2 = _mm_sub_sd(_mm_mul_sd(d_of(s->dx[2]), _mm_sub_sd(y, d_of(s->cy[2]))),
                                  _mm_mul_sd(d_of(s->dy[2]), _mm_sub_sd(x, d_of(s->cx[2]))));
    const __m128d m01 = _mm_loadu_pd(&s->margin[0]);
    const __m128d m2 = d_of(s->margin[2]);
    const int below = _mm_movemask_pd(_mm_cmplt_pd(_mm_add_pd(t01, m01), zero)) |
                      (_mm_movemask_pd(_mm_cmplt_sd(_mm_add_sd(t2, m2), zero)) & 1);
    const int above = _mm_movemask_pd(_mm_cmpgt_pd(_mm_sub_pd(t01, m01), zero)) |
                      (_mm_movemask_pd(_mm_cmpgt_sd(_mm_sub_sd(t2, m2), zero)) & 1);
    return !(below != 0 && above != 0);
}
#endif

#ifdef TRIFILL_SPAN_SSE2
bool index_span_x87(const EarIndex* ix, const Span* s, int r, float* xlo, float* xhi)
#else
bool index_span(const EarIndex* ix, const Span* s, int r, float* xlo, float* xhi)
#endif
{
    const double y1 = std::max(static_cast<double>(std::max(s->loy, ix->below[r])) - s->ey, s->ly);
    const double y2 = std::min(static_cast<double>(std::min(s->hiy, ix->above[r])) + s->ey, s->hy);
    if (!(y1 <= y2)) {
        return false;
    }
    double lo = s->flat_lo;
    double hi = s->flat_hi;
    if (!s->flat) {
        // The cross-sections at y1 and y2: on the side from the lowest
        // corner to the highest, and on the two sides through the middle.
        const double a1 = s->lx + (y1 - s->ly) * s->s_lh;
        const double a2 = s->lx + (y2 - s->ly) * s->s_lh;
        const double b1 = y1 <= s->my ? s->lx + (y1 - s->ly) * s->s_lm : s->mx + (y1 - s->my) * s->s_mh;
        const double b2 = y2 <= s->my ? s->lx + (y2 - s->ly) * s->s_lm : s->mx + (y2 - s->my) * s->s_mh;
        lo = std::min(std::min(a1, a2), std::min(b1, b2));
        hi = std::max(std::max(a1, a2), std::max(b1, b2));
        if (y1 <= s->my && s->my <= y2) {
            lo = std::min(lo, s->mx);
            hi = std::max(hi, s->mx);
        }
    }
    lo -= s->ex;
    hi += s->ex;
    const float flo = float_down(lo);
    const float fhi = -float_down(-hi);
    *xlo = std::max(*xlo, flo);
    *xhi = std::min(*xhi, fhi);
    return *xlo <= *xhi;
}

#ifdef TRIFILL_SPAN_SSE2
bool index_may_hold_x87(const Span* s, const Vector* p)
#else
bool index_may_hold(const Span* s, const Vector* p)
#endif
{
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (int k = 0; k < 3; k++) {
        const double t = s->dx[k] * (p->y - s->cy[k]) - s->dy[k] * (p->x - s->cx[k]);
        low = std::min(low, t + s->margin[k]);
        high = std::max(high, t - s->margin[k]);
    }
    return !(low < 0.0 && high > 0.0);
}
