// The engine built with a pool of 64 kept-sum entries against
// remove_triangle. Polygons with centroids on their own boundary keep a sum
// per such candidate; with 64 entries, sums outgrow their room and move,
// the pool is emptied in the middle of a step and refilled, and sums too
// long for it fall back to the literal test, so every path of the kept sums
// (fill, catch-up, insert, move, emptying, fallback) runs on every such
// polygon. It is also built with the grid of cells for every polygon,
// however few its vertices, so that the small polygons most cases draw are
// cut through the cells here, as the larger ones are everywhere.
#include <gtest/gtest.h>

#include <string>

#include "diff.h"
#include "shapes.h"

namespace {

static_assert(ear_pool == 64, "this test is built with a pool of 64 entries");
static_assert(index_few == 0, "this test is built with the grid for every polygon");

TEST(FewSlots, SmallPolygonsOnTheGrid)
{
    for (int family = 0; family < shapes::family_count; family++) {
        for (uint64_t i = 0; i < diff::share_of(400); i++) {
            const shapes::Poly p = diff::make_case(static_cast<uint64_t>(family) + 211, i, 40, family);
            int cuts = 0;
            ASSERT_EQ(diff::compare(p, &cuts), "") << shapes::family_name(family) << " case " << i << ": "
                                                   << diff::show(p);
        }
    }
}

TEST(FewSlots, SameCutsAsReference)
{
    const int families[] = {shapes::collinear, shapes::repeated, shapes::grid,      shapes::grid_rect,
                            shapes::comb,      shapes::zigzag,   shapes::int_comb, shapes::fan,
                            shapes::walls,     shapes::int_bowtie};
    for (const int family : families) {
        long cuts_total = 0;
        for (uint64_t i = 0; i < diff::share_of(6000); i++) {
            const shapes::Poly p = diff::make_case(static_cast<uint64_t>(family) + 101, i, 150, family);
            int cuts = 0;
            ASSERT_EQ(diff::compare(p, &cuts), "") << shapes::family_name(family) << " case " << i << ": "
                                                   << diff::show(p);
            cuts_total += cuts;
        }
        EXPECT_GT(cuts_total, 6000) << shapes::family_name(family);
    }
}

// Long collinear runs and grids: many boundary centroids in one step.
TEST(FewSlots, LargerPolygons)
{
    const std::pair<int, int> cases[] = {
        {shapes::collinear, 900}, {shapes::collinear, 333}, {shapes::grid_rect, 300},
        {shapes::grid, 200},      {shapes::repeated, 500},  {shapes::fan, 300},
        {shapes::walls, 400},     {shapes::int_comb, 300},
    };
    for (const auto& [family, n] : cases) {
        shapes::Rng r{static_cast<uint64_t>(family * 104729 + n)};
        shapes::Poly p = shapes::make(family, n, &r);
        shapes::relist(&p, &r);
        int cuts = 0;
        EXPECT_EQ(diff::compare(p, &cuts), "") << shapes::family_name(family) << " " << n;
        EXPECT_GT(cuts, 0) << shapes::family_name(family) << " " << n;
    }
}

}  // namespace
