// The ear engine's grid: its cell function keeps order, and after every cut
// it lists exactly the vertices (and marks exactly the cells that hold one),
// edges and watched centroids of the polygon as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "diff.h"
#include "geometry/ear_engine.h"
#include "geometry/ear_engine_index.h"
#include "shapes.h"

namespace {

using shapes::Poly;

float float_of(uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

// x <= x' gives col(x) <= col(x'), over grids of every kind of extent.
TEST(EarIndex, CellsKeepTheOrder)
{
    const struct {
        const char* what;
        float lo, hi;
    } grids[] = {
        {"unit square", 0.0F, 1.0F},
        {"about the origin", -100.0F, 100.0F},
        {"far from the origin", 1e12F, 1.0000001e12F},
        {"subnormal extent", 0.0F, float_of(5)},
        {"extent that overflows", -3e38F, 3e38F},
        {"one point", 7.0F, 7.0F},
    };
    shapes::Rng r{21};
    for (const auto& g : grids) {
        EarIndex ix{};
        const Vector box[2] = {{g.lo, g.lo, 0.0F}, {g.hi, g.hi, 0.0F}};
        const int16_t next[2] = {1, 0};
        index_start(&ix, box, next, 2);
        std::vector<float> xs = {g.lo, g.hi, 0.0F, -0.0F, std::numeric_limits<float>::max(),
                                 -std::numeric_limits<float>::max(), std::nextafter(g.lo, -1e30F),
                                 std::nextafter(g.hi, 1e30F)};
        for (int k = 0; k < 4000; k++) {
            // Random bits, and points of the grid's own range.
            const auto bits = static_cast<uint32_t>(r.next());
            const float c = float_of(bits);
            xs.push_back(std::isfinite(c) ? c : 1.0F);
            xs.push_back(static_cast<float>(r.range(g.lo, g.hi)));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 1; k < xs.size(); k++) {
            ASSERT_LE(index_col(&ix, xs[k - 1]), index_col(&ix, xs[k])) << g.what << " at " << xs[k - 1] << ", " << xs[k];
            ASSERT_LE(index_row(&ix, xs[k - 1]), index_row(&ix, xs[k])) << g.what;
        }
        EXPECT_GE(index_col(&ix, xs.front()), 0) << g.what;
        EXPECT_LT(index_col(&ix, xs.back()), index_side) << g.what;
    }
}

// "" when every y drawn, at random in lo .. hi and next to the bounds,
// lies strictly between its row's bounds, else the first that does not.
std::string check_bounds(const EarIndex& ix, float lo, float hi, shapes::Rng* r)
{
    for (int k = 0; k < 20000; k++) {
        auto y = static_cast<float>(r->range(lo, hi));
        if (k % 4 == 0) {
            // Next to a bound, where a cell edge lies.
            const float b = ix.below[r->below(index_side)];
            y = std::isfinite(b) ? std::nextafter(b, k % 8 == 0 ? 1e38F : -1e38F) : y;
        }
        const int row = index_row(&ix, y);
        if (!(ix.below[row] < y && y < ix.above[row])) {
            return "y = " + std::to_string(y) + " outside the bounds of row " + std::to_string(row);
        }
    }
    return "";
}

// Every y lies strictly between its row's bounds, and an ordinary grid
// finds a bound at every inner row edge.
TEST(EarIndex, RowBoundsHoldTheirRows)
{
    const struct {
        const char* what;
        float lo, hi;
        int finite;  // bounds expected finite at least
    } grids[] = {
        {"unit square", 0.0F, 1.0F, 2 * (index_side - 1)},
        {"far from the origin", 1e12F, 1.0001e12F, 2 * (index_side - 1)},
        {"subnormal extent", 0.0F, float_of(5), 0},
        {"extent that overflows", -3e38F, 3e38F, 0},
        {"one point", 7.0F, 7.0F, 0},
    };
    shapes::Rng r{22};
    for (const auto& g : grids) {
        EarIndex ix{};
        const Vector box[2] = {{g.lo, g.lo, 0.0F}, {g.hi, g.hi, 0.0F}};
        const int16_t next[2] = {1, 0};
        index_start(&ix, box, next, 2);
        int finite = 0;
        for (int k = 0; k < index_side; k++) {
            finite += static_cast<int>(std::isfinite(ix.below[k])) + static_cast<int>(std::isfinite(ix.above[k]));
        }
        EXPECT_GE(finite, g.finite) << g.what;
        EXPECT_EQ(check_bounds(ix, g.lo, g.hi, &r), "") << g.what;
    }
}

// A triangle with its corners and a point near it, the kind the vertex test
// of a fan meets: long thin triangles from one far corner, points on and
// next to their edges, on a grid of the given unit and far from the origin.
// A unit of 1 keeps every vector between the points exact in float; one
// like 1/3 makes the points' vectors from far corners round.
void span_case(shapes::Rng* r, float off, double unit, Vector* tri, Vector* p)
{
    const auto at = [&](double x, double y) {
        return Vector{off + static_cast<float>(x * unit), static_cast<float>(y * unit), 0.0F};
    };
    const double x0 = r->below(1001);
    const double y0 = r->below(1001);
    const double x1 = r->below(1001);
    const double y1 = r->below(1001);
    if (r->below(2) == 0) {
        tri[0] = at(x0, y0);
        tri[1] = at(x1, y1);
        tri[2] = at(x1 + r->below(5) - 2, y1 + r->below(5) - 2);
    } else {
        tri[0] = at(x0, y0);
        tri[1] = at(x1, y1);
        tri[2] = at(r->below(1001), r->below(1001));
    }
    const int k = r->below(3);
    const Vector& a = tri[k];
    const Vector& b = tri[(k + 1) % 3];
    const double t = r->unit();
    auto on = Vector{static_cast<float>(a.x + t * (b.x - a.x)), static_cast<float>(a.y + t * (b.y - a.y)), 0.0F};
    switch (r->below(4)) {
    case 0:
        *p = at(r->below(1001), r->below(1001));
        break;
    case 1:
        *p = on;
        break;
    default:
        // A float or two beside the edge, to either side.
        on.x = std::nextafter(on.x, r->below(2) == 0 ? -1e38F : 1e38F);
        on.y = r->below(2) == 0 ? on.y : std::nextafter(on.y, r->below(2) == 0 ? -1e38F : 1e38F);
        *p = on;
        break;
    }
}

// The forms of the span and side tests a build has: on 32-bit x86 without
// SSE2 assumed, the SSE2 one that runs where the processor has it and the
// x87 one for where it has not; each must hold every point on its own.
struct SpanForm {
    const char* name;
    bool (*may_hold)(const Span*, const Vector*);
    bool (*span)(const EarIndex*, const Span*, int, float*, float*);
};

#ifdef TRIFILL_SPAN_SSE2
const SpanForm span_forms[] = {{"sse2 ", index_may_hold_sse2, index_span_sse2},
                               {"x87 ", index_may_hold_x87, index_span_x87}};
#else
const SpanForm span_forms[] = {{"", index_may_hold, index_span}};
#endif

// "" when p, in tri's box, lies in the x range of its row's span and within
// the margins of the triangle's sides, by every form, else what went wrong;
// adds the first form's span's and the box's columns to *span and *cells.
std::string span_holds(const EarIndex& ix, const Vector* tri, const Vector& p, long* span, long* cells)
{
    const Box box = box_of(tri);
    const int row = index_row(&ix, p.y);
    *cells += index_col(&ix, box.hix) - index_col(&ix, box.lox) + 1;
    Span s;
    index_span_of(&s, tri, box);
    const std::string at = diff::hex(tri[0]) + diff::hex(tri[1]) + diff::hex(tri[2]) + " at " + diff::hex(p);
    bool first = true;
    for (const SpanForm& f : span_forms) {
        float lo = box.lox;
        float hi = box.hix;
        if (!f.may_hold(&s, &p)) {
            return f.name + std::string("sides leave out ") + at;
        }
        if (!f.span(&ix, &s, row, &lo, &hi)) {
            return f.name + std::string("no span for ") + at;
        }
        if (first) {
            *span += index_col(&ix, hi) - index_col(&ix, lo) + 1;
            first = false;
        }
        if (!(lo <= p.x && p.x <= hi)) {
            return f.name + std::string("x beyond the span for ") + at;
        }
    }
    return "";
}

// The spans of many triangles over a grid of 1000 by 1000 units offset by
// off in x: see SpanHoldsEveryPointInside.
void check_spans(float off, double unit, shapes::Rng* r)
{
    EarIndex ix{};
    const auto side = static_cast<float>(1000 * unit);
    const Vector square[4] = {{off, 0, 0}, {off + side, 0, 0}, {off + side, side, 0}, {off, side, 0}};
    const int16_t next[4] = {1, 2, 3, 0};
    index_start(&ix, square, next, 4);
    int inside = 0;
    long span = 0;
    long cells = 0;
    std::string first;
    for (int k = 0; k < 300000 && first.empty(); k++) {
        Vector tri[3];
        Vector p;
        span_case(r, off, unit, tri, &p);
        const bool in = !beyond(box_of(tri), &p) && wind_in_triangle(tri, &p) != 0;
        inside += static_cast<int>(in);
        first = in ? span_holds(ix, tri, p, &span, &cells) : "";
    }
    EXPECT_EQ(first, "") << off << " unit " << unit;
    EXPECT_GT(inside, 50000) << off << " unit " << unit;
    EXPECT_LT(2 * span, cells) << off << " unit " << unit;
}

// Every point of a triangle's box that the vertex test can find inside lies
// in the x range of its row's span and within its sides' margins; and the spans of thin triangles are
// narrower than their boxes, or the walk would save nothing.
TEST(EarIndex, SpanHoldsEveryPointInside)
{
    shapes::Rng r{23};
    const struct {
        float off;
        double unit;
    } grids[] = {{0.0F, 1.0}, {5e5F, 1.0}, {1e7F, 1.0}, {0.0F, 1.0 / 3}, {5e5F, 1.0 / 3}, {0.0F, 0.0037}};
    for (const auto& g : grids) {
        check_spans(g.off, g.unit, &r);
    }
}

// Points a float or so beyond a triangle that the rounding of their vectors
// from its far corners puts inside (wind_in_triangle not 0), over a grid
// whose rows are a few millionths of the triangle high around them: their
// row's span and the margins of the sides must still hold them, which only
// the error margins do.
TEST(EarIndex, SpanHoldsPointsRoundedInside)
{
    const struct {
        Vector tri[3];
        Vector p;
        float half;  // of the grid's side, centred on p
    } cases[] = {
        {{{-0x1.90028ap-6F, 0x1.2c00d8p+6F, 0}, {0x1.3903f4p-12F, -0x1.368c0ap-8F, 0}, {0x1.8de4bap-3F, -0x1.f1705p+7F, 0}},
         {0x1.b8b8e6p-7F, 0x1.2f414ap+4F, 0},
         0x1.a84e78p-9F},
        {{{0x1.decf92p-1F, 0x1.0ab3ap+8F, 0}, {-0x1.c7587ep+0F, -0x1.dd6d1ap+8F, 0}, {-0x1.42603p-13F, 0x1.114cfp-1F, 0}},
         {-0x1.9c5f56p-3F, -0x1.676dbcp+5F, 0},
         0x1.e7abefp-8F},
        {{{-0x1.97b8eap-9F, -0x1.f480d6p-2F, 0}, {0x1.282fdep-1F, -0x1.f4b3d8p-4F, 0}, {-0x1.7a18ep-4F, 0x1.777ecp-5F, 0}},
         {0x1.b1244ap-5F, 0x1.35f524p-7F, 0},
         0x1.c22a67p-18F},
    };
    for (const auto& c : cases) {
        ASSERT_NE(wind_in_triangle(c.tri, &c.p), 0) << diff::hex(c.p);
        EarIndex ix{};
        const Vector square[2] = {{c.p.x - c.half, c.p.y - c.half, 0}, {c.p.x + c.half, c.p.y + c.half, 0}};
        const int16_t next[2] = {1, 0};
        index_start(&ix, square, next, 2);
        long span = 0;
        long cells = 0;
        EXPECT_EQ(span_holds(ix, c.tri, c.p, &span, &cells), "");
    }
}

std::string say(const char* format, int a, int b = 0)
{
    char s[80];
    std::snprintf(s, sizeof s, format, a, b);
    return s;
}

// Bit k of row or column r.
bool has(const uint64_t (*bits)[index_side], int r, int16_t k)
{
    return ((bits[k >> 6][r] >> (k & 63)) & 1U) != 0;
}

// Whether edge j (still there) is in row (column) g of the begun sets
// exactly when its lower end's row (column) is g or before, and in that of
// the ended sets exactly when its upper end's is g or after.
bool begun_right(const EarEngine& e, int16_t j, int g)
{
    const EarIndex& ix = e.index;
    const Vector& a = e.vertex[j];
    const Vector& b = e.vertex[e.next[j]];
    const bool row = index_row(&ix, std::min(a.y, b.y)) <= g;
    const bool col = index_col(&ix, std::min(a.x, b.x)) <= g;
    const bool row_end = index_row(&ix, std::max(a.y, b.y)) >= g;
    const bool col_end = index_col(&ix, std::max(a.x, b.x)) >= g;
    const auto bit = [j, g](const uint64_t (*sets)[index_side]) {
        return ((sets[j >> 6][g] >> (j & 63)) & 1U) != 0;
    };
    return bit(ix.begun_row) == row && bit(ix.begun_col) == col && bit(ix.ended_row) == row_end &&
           bit(ix.ended_col) == col_end;
}

// Each row's and column's summary word: bit w set exactly where word w of
// its edge set is not 0. The words past the polygon's vertices are left as
// an earlier polygon left them: no summary may name one.
std::string check_summaries(const EarEngine& e)
{
    const EarIndex& ix = e.index;
    const int words = (e.size + 63) / 64;
    for (int r = 0; r < index_side; r++) {
        if (words < index_words && ((ix.row_words[r] | ix.col_words[r]) >> words) != 0) {
            return say("summary of row or column %d names a word past the vertices", r);
        }
        for (int w = 0; w < words; w++) {
            const bool row = ix.row_bits[w][r] != 0;
            const bool col = ix.col_bits[w][r] != 0;
            if (((ix.row_words[r] >> w) & 1U) != static_cast<uint32_t>(row) ||
                ((ix.col_words[r] >> w) & 1U) != static_cast<uint32_t>(col)) {
                return say("summary of row or column %d wrong at word %d", r, w);
            }
        }
    }
    return "";
}

// Edge j's bits and the counts of the rows and the columns.
std::string check_edges(const EarEngine& e)
{
    const EarIndex& ix = e.index;
    for (int r = 0; r < index_side; r++) {
        int in_row = 0;
        int in_col = 0;
        for (int16_t j = 0; j < e.size; j++) {
            bool row = false;
            bool col = false;
            if (e.gone[j] == 0) {
                const Vector& a = e.vertex[j];
                const Vector& b = e.vertex[e.next[j]];
                row = index_row(&ix, std::min(a.y, b.y)) <= r && r <= index_row(&ix, std::max(a.y, b.y));
                col = index_col(&ix, std::min(a.x, b.x)) <= r && r <= index_col(&ix, std::max(a.x, b.x));
            }
            if (has(ix.row_bits, r, j) != row || has(ix.col_bits, r, j) != col) {
                return say("edge from %d wrong in row or column %d", j, r);
            }
            if (e.gone[j] == 0 && !begun_right(e, j, r)) {
                return say("edge from %d wrong in the begun or ended sets of row or column %d", j, r);
            }
            in_row += static_cast<int>(row);
            in_col += static_cast<int>(col);
        }
        if (ix.in_row[r] != in_row || ix.in_col[r] != in_col) {
            return say("counts of row or column %d wrong", r);
        }
    }
    return check_summaries(e);
}

// The cells whose lists mean something: with no scale on either axis every
// point's cell is 0, and the one-cell set-up leaves the others as they were.
int cells_used(const EarIndex& ix)
{
    return ix.sx == 0.0F && ix.sy == 0.0F ? 1 : index_cells;
}

// Each row's count of watched centroids (watched, found in the lists), and
// its bits of the cells that list one.
std::string check_watched_rows(const EarIndex& ix, const std::vector<int>& watched)
{
    for (int r = 0; r < index_side; r++) {
        if (ix.watched_in_row[r] != watched[static_cast<size_t>(r)]) {
            return say("row %d counts %d watched centroids", r, ix.watched_in_row[r]);
        }
        if (((ix.watched_rows >> r) & 1U) != static_cast<uint64_t>(watched[static_cast<size_t>(r)] > 0)) {
            return say("row %d marked wrong for watched centroids", r);
        }
        for (int c = 0; c < index_side && r * index_side + c < cells_used(ix); c++) {
            if (((ix.watched_cols[r] >> c) & 1U) != static_cast<uint64_t>(ix.whead[r * index_side + c] >= 0)) {
                return say("cell %d of row %d marked wrong for watched centroids", c, r);
            }
        }
    }
    return "";
}

// Each row's and each column's vertex bits: set exactly for the cells
// whose list is not empty.
std::string check_occupied(const EarIndex& ix)
{
    for (int c = 0; c < cells_used(ix); c++) {
        const bool occupied = ((ix.vrow[c / index_side] >> (c % index_side)) & 1U) != 0;
        if (occupied != (ix.vhead[c] >= 0)) {
            return say("cell %d marked %d in its row's vertex bits", c, static_cast<int>(occupied));
        }
        const bool in_col = ((ix.vcol[c % index_side] >> (c / index_side)) & 1U) != 0;
        if (in_col != occupied) {
            return say("cell %d marked %d in its column's vertex bits", c, static_cast<int>(in_col));
        }
    }
    return "";
}

// What the index should hold for the polygon the engine has left: "" or the
// first difference.
std::string check_index(const EarEngine& e)
{
    const EarIndex& ix = e.index;
    std::vector<int> listed(static_cast<size_t>(e.size), 0);
    std::vector<int> watched(index_side, 0);
    for (int c = 0; c < cells_used(ix); c++) {
        for (int16_t k = ix.whead[c]; k >= 0; k = ix.wnext[k]) {
            watched[static_cast<size_t>(c / index_side)]++;
        }
        for (int16_t j = ix.vhead[c]; j >= 0; j = ix.vnext[j]) {
            listed[static_cast<size_t>(j)]++;
            const Vector& p = e.vertex[j];
            if (index_row(&ix, p.y) * index_side + index_col(&ix, p.x) != c ||
                ix.row_of[j] * index_side + ix.col_of[j] != c) {
                return say("vertex %d in the wrong cell", j);
            }
        }
        for (int16_t k = ix.whead[c]; k >= 0; k = ix.wnext[k]) {
            if (index_row(&ix, e.wy[k]) * index_side + index_col(&ix, e.wx[k]) != c || std::isnan(e.wx[k])) {
                return say("centroid %d in the wrong cell, or not watched", k);
            }
        }
    }
    std::string rows = check_watched_rows(ix, watched);
    if (!rows.empty()) {
        return rows;
    }
    for (int16_t j = 0; j < e.size; j++) {
        const bool live = e.gone[j] == 0;
        if (listed[static_cast<size_t>(j)] != (live ? 1 : 0)) {
            return say("vertex %d listed %d times", j, listed[static_cast<size_t>(j)]);
        }
        if (live && !std::isnan(e.wx[j]) && ix.wcell[j] < 0) {
            return say("watched centroid %d not listed", j);
        }
    }
    return check_occupied(ix) + check_edges(e);
}

// Cut by cut, on families whose cuts move far through the polygon, the
// index holds the polygon as it is; the cuts are remove_triangle's. Each
// family is cut on the grid, then with fewer vertices than index_few on
// one cell, over what the grid left behind. (A convex polygon is cut as a
// fan, without the index.)
TEST(EarIndex, FollowsEveryCut)
{
    static EarEngine e;
    static Vector buf[ear_capacity];
    const int families[] = {shapes::crescent, shapes::star, shapes::zigzag, shapes::spiral, shapes::random_simple,
                            shapes::grid_rect, shapes::repeated, shapes::self_crossing};
    for (const int size : {300, index_few - 1}) {
        for (const int family : families) {
            shapes::Rng r{static_cast<uint64_t>(family + 400)};
            const Poly p = shapes::make(family, size, &r);
            int cuts = 0;
            ASSERT_EQ(diff::compare(p, &cuts), "") << shapes::family_name(family);
            std::memcpy(buf, p.data(), sizeof(Vector) * p.size());
            auto n = static_cast<int16_t>(p.size());
            ear_start(&e, buf, n);
            ASSERT_EQ(check_index(e), "") << shapes::family_name(family) << " at the start";
            Vector a;
            Vector b;
            Vector c;
            int step = 0;
            while (ear_step(&e, buf, &n, &a, &b, &c) == 1) {
                step++;
                ASSERT_EQ(check_index(e), "") << shapes::family_name(family) << " after cut " << step;
            }
            EXPECT_EQ(step, cuts) << shapes::family_name(family);
        }
    }
}

// What differs between two indexes of n vertices among the records the
// tests read on a grid of one cell, or "".
std::string one_cell_difference(const EarIndex& grid, const EarIndex& one, int n)
{
    const auto equal = [](const auto& a, const auto& b, size_t count) { return std::memcmp(&a, &b, count) == 0; };
    const auto k = static_cast<size_t>(n);
    const struct {
        const char* what;
        bool same;
    } records[] = {
        {"scale", grid.sx == one.sx && grid.sy == one.sy && one.sx == 0.0F && one.sy == 0.0F},
        {"lists of cell 0", grid.vhead[0] == one.vhead[0] && grid.whead[0] == one.whead[0]},
        {"vertex lists", equal(grid.vnext, one.vnext, k * 2) && equal(grid.vcell, one.vcell, k * 2)},
        {"watched cells", equal(grid.wcell, one.wcell, k * 2)},
        {"rows and columns of the vertices", equal(grid.row_of, one.row_of, k) && equal(grid.col_of, one.col_of, k)},
        {"edge sets", equal(grid.row_bits[0], one.row_bits[0], sizeof grid.row_bits[0]) &&
                          equal(grid.col_bits[0], one.col_bits[0], sizeof grid.col_bits[0])},
        {"begun sets", equal(grid.begun_row[0], one.begun_row[0], sizeof grid.begun_row[0]) &&
                           equal(grid.begun_col[0], one.begun_col[0], sizeof grid.begun_col[0])},
        {"ended sets", equal(grid.ended_row[0], one.ended_row[0], sizeof grid.ended_row[0]) &&
                           equal(grid.ended_col[0], one.ended_col[0], sizeof grid.ended_col[0])},
        {"summaries", equal(grid.row_words, one.row_words, sizeof grid.row_words) &&
                          equal(grid.col_words, one.col_words, sizeof grid.col_words)},
        {"counts", equal(grid.in_row, one.in_row, sizeof grid.in_row) && equal(grid.in_col, one.in_col, sizeof grid.in_col)},
        {"occupied cells", equal(grid.vrow, one.vrow, sizeof grid.vrow) && equal(grid.vcol, one.vcol, sizeof grid.vcol)},
        {"row bounds", equal(grid.below, one.below, sizeof grid.below) && equal(grid.above, one.above, sizeof grid.above)},
        {"watched rows", equal(grid.watched_cols, one.watched_cols, sizeof grid.watched_cols) &&
                             equal(grid.watched_in_row, one.watched_in_row, sizeof grid.watched_in_row) &&
                             grid.watched_rows == one.watched_rows},
    };
    for (const auto& r : records) {
        if (!r.same) {
            return r.what;
        }
    }
    return "";
}

// The one-cell set-up gives what the grid's gives a polygon of no extent,
// where the grid has one cell too: every record the tests read, over an
// index that held a larger polygon on the grid before, and again over one
// on one cell, whose rows past the first it keeps.
// A few vertices far out (noise such as x = 1.2e18, or -1e15 on y) do not
// squeeze the others into one row or column: the grid spans the rest, the
// far ones take the first or last cell, and the cells still keep the
// order.
TEST(EarIndex, FarVerticesDoNotCrowdTheOthers)
{
    static EarIndex ix;
    shapes::Rng r{31};
    Poly p = shapes::make(shapes::star, 1000, &r);
    p[100].x = 1.2e18F;
    p[500].y = -1e15F;
    std::vector<int16_t> next(p.size());
    for (size_t k = 0; k < p.size(); k++) {
        next[k] = static_cast<int16_t>((k + 1) % p.size());
    }
    index_start(&ix, p.data(), next.data(), static_cast<int16_t>(p.size()));
    uint64_t cols = 0;
    uint64_t rows = 0;
    for (size_t k = 0; k < p.size(); k++) {
        if (k != 100 && k != 500) {
            cols |= uint64_t{1} << ix.col_of[k];
            rows |= uint64_t{1} << ix.row_of[k];
        }
    }
    EXPECT_GE(std::popcount(cols), 48);
    EXPECT_GE(std::popcount(rows), 48);
    EXPECT_EQ(ix.col_of[100], index_side - 1);
    EXPECT_EQ(ix.row_of[500], 0);
    std::vector<float> xs;
    for (const Vector& v : p) {
        xs.push_back(v.x);
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 1; k < xs.size(); k++) {
        ASSERT_LE(index_col(&ix, xs[k - 1]), index_col(&ix, xs[k]));
    }
}

TEST(EarIndex, OneCellIsTheGridOfNoExtent)
{
    static EarIndex grid;
    static EarIndex one;
    const auto ring = [](size_t n) {
        std::vector<int16_t> next(n);
        for (size_t k = 0; k < n; k++) {
            next[k] = static_cast<int16_t>((k + 1) % n);
        }
        return next;
    };
    for (const int n : {0, 1, 5, 31, 63}) {
        shapes::Rng r{static_cast<uint64_t>(n + 9)};
        const Poly before = shapes::make(shapes::star, 200, &r);
        index_start(&one, before.data(), ring(before.size()).data(), static_cast<int16_t>(before.size()));
        for (const int m : {n, n / 2 + 1}) {
            const std::vector<Vector> same(static_cast<size_t>(m), Vector{3.5F, -2.0F, 0.0F});
            index_start(&grid, same.data(), ring(same.size()).data(), static_cast<int16_t>(m));
            index_one_cell(&one, same.data(), static_cast<int16_t>(m));
            EXPECT_EQ(one_cell_difference(grid, one, m), "") << m << " vertices after " << n;
        }
    }
}

}  // namespace
