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

std::string say(const char* format, int a, int b = 0)
{
    char s[80];
    std::snprintf(s, sizeof s, format, a, b);
    return s;
}

bool has(const uint64_t* bits, int16_t k)
{
    return ((bits[k >> 6] >> (k & 63)) & 1U) != 0;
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
            if (has(ix.row[r], j) != row || has(ix.col[r], j) != col) {
                return say("edge from %d wrong in row or column %d", j, r);
            }
            in_row += static_cast<int>(row);
            in_col += static_cast<int>(col);
        }
        if (ix.in_row[r] != in_row || ix.in_col[r] != in_col) {
            return say("counts of row or column %d wrong", r);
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
            if (index_row(&ix, p.y) * index_side + index_col(&ix, p.x) != c) {
                return say("vertex %d in the wrong cell", j);
            }
        }
        for (int16_t k = ix.whead[c]; k >= 0; k = ix.wnext[k]) {
            if (index_row(&ix, e.wy[k]) * index_side + index_col(&ix, e.wx[k]) != c || std::isnan(e.wx[k])) {
                return say("centroid %d in the wrong cell, or not watched", k);
            }
        }
    }
    for (int r = 0; r < index_side; r++) {
        if (ix.watched_in_row[r] != watched[static_cast<size_t>(r)]) {
            return say("row %d counts %d watched centroids", r, ix.watched_in_row[r]);
        }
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
