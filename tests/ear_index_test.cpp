// The ear engine's grid: its cell function keeps order, and after every cut
// it lists exactly the vertices, edges and watched centroids of the polygon
// as it is.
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
// next to their edges, on an integer grid and far from the origin.
void span_case(shapes::Rng* r, float off, Vector* tri, Vector* p)
{
    const auto at = [&](double x, double y) { return Vector{off + static_cast<float>(x), static_cast<float>(y), 0.0F}; };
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

// "" when p, in tri's box, lies in a column of its row's span, else what
// went wrong; adds the span's and the box's columns to *span and *cells.
std::string span_holds(const EarIndex& ix, const Vector* tri, const Vector& p, long* span, long* cells)
{
    const Box box = box_of(tri);
    const int row = index_row(&ix, p.y);
    int c0 = index_col(&ix, box.lox);
    int c1 = index_col(&ix, box.hix);
    *cells += c1 - c0 + 1;
    Span s;
    index_span_of(&s, tri, box);
    const int col = index_col(&ix, p.x);
    const std::string at = diff::hex(tri[0]) + diff::hex(tri[1]) + diff::hex(tri[2]) + " at " + diff::hex(p);
    if (!index_span(&ix, &s, row, &c0, &c1)) {
        return "no span for " + at;
    }
    *span += c1 - c0 + 1;
    return c0 <= col && col <= c1 ? "" : "column " + std::to_string(col) + " beyond the span for " + at;
}

// The spans of many triangles over a grid of 1000 by 1000 offset by off in
// x: see SpanHoldsEveryPointInside.
void check_spans(float off, shapes::Rng* r)
{
    EarIndex ix{};
    const Vector square[4] = {{off, 0, 0}, {off + 1000, 0, 0}, {off + 1000, 1000, 0}, {off, 1000, 0}};
    const int16_t next[4] = {1, 2, 3, 0};
    index_start(&ix, square, next, 4);
    int inside = 0;
    long span = 0;
    long cells = 0;
    std::string first;
    for (int k = 0; k < 300000 && first.empty(); k++) {
        Vector tri[3];
        Vector p;
        span_case(r, off, tri, &p);
        const bool in = !beyond(box_of(tri), &p) && wind_in_triangle(tri, &p) != 0;
        inside += static_cast<int>(in);
        first = in ? span_holds(ix, tri, p, &span, &cells) : "";
    }
    EXPECT_EQ(first, "") << off;
    EXPECT_GT(inside, 50000) << off;
    EXPECT_LT(2 * span, cells) << off;
}

// Every point of a triangle's box that the vertex test can find inside lies
// in a column of its row's span; and the spans of thin triangles are
// narrower than their boxes, or the walk would save nothing.
TEST(EarIndex, SpanHoldsEveryPointInside)
{
    shapes::Rng r{23};
    for (const float off : {0.0F, 5e5F, 1e7F}) {
        check_spans(off, &r);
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

// Whether edge j (still there) is in group g of the begun sets exactly
// when its lower end's row (column) lies in group g or before.
bool begun_right(const EarEngine& e, int16_t j, int g)
{
    const EarIndex& ix = e.index;
    const Vector& a = e.vertex[j];
    const Vector& b = e.vertex[e.next[j]];
    const bool row = index_row(&ix, std::min(a.y, b.y)) / index_group <= g;
    const bool col = index_col(&ix, std::min(a.x, b.x)) / index_group <= g;
    const auto bit = [j, g](const uint64_t (*begun)[index_groups]) {
        return ((begun[j >> 6][g] >> (j & 63)) & 1U) != 0;
    };
    return bit(ix.begun_row) == row && bit(ix.begun_col) == col;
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
            if (e.gone[j] == 0 && r < index_groups && !begun_right(e, j, r)) {
                return say("edge from %d wrong in group %d", j, r);
            }
            in_row += static_cast<int>(row);
            in_col += static_cast<int>(col);
        }
        if (ix.in_row[r] != in_row || ix.in_col[r] != in_col) {
            return say("counts of row or column %d wrong", r);
        }
        for (int w = 0; w < index_words; w++) {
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

// Each row's count of watched centroids (watched, found in the lists), and
// its bits of the cells that list one.
std::string check_watched_rows(const EarIndex& ix, const std::vector<int>& watched)
{
    for (int r = 0; r < index_side; r++) {
        if (ix.watched_in_row[r] != watched[static_cast<size_t>(r)]) {
            return say("row %d counts %d watched centroids", r, ix.watched_in_row[r]);
        }
        for (int c = 0; c < index_side; c++) {
            if (((ix.watched_cols[r] >> c) & 1U) != static_cast<uint64_t>(ix.whead[r * index_side + c] >= 0)) {
                return say("cell %d of row %d marked wrong for watched centroids", c, r);
            }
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
    for (int c = 0; c < index_cells; c++) {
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
    return check_edges(e);
}

// Cut by cut, on families whose cuts move far through the polygon, the
// index holds the polygon as it is; the cuts are remove_triangle's.
TEST(EarIndex, FollowsEveryCut)
{
    static EarEngine e;
    static Vector buf[ear_capacity];
    const int families[] = {shapes::convex, shapes::star, shapes::zigzag, shapes::spiral, shapes::random_simple,
                            shapes::grid_rect, shapes::repeated, shapes::self_crossing};
    for (const int family : families) {
        shapes::Rng r{static_cast<uint64_t>(family + 400)};
        const Poly p = shapes::make(family, 300, &r);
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

}  // namespace
