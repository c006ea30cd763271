// The engine built with two term slots against remove_triangle. Polygons
// with centroids on their own boundary need a slot per such candidate; with
// two, a step that meets three of them takes slots over from candidates of
// earlier steps, and one that meets more falls back to the literal test, so
// every path of the kept sums (fill, catch-up, takeover, fallback, sums
// shared between candidates) runs on every such polygon.
#include <gtest/gtest.h>

#include <string>

#include "diff.h"
#include "shapes.h"

namespace {

static_assert(ear_slots == 2, "this test is built with two slots");

TEST(FewSlots, SameCutsAsReference)
{
    const int families[] = {shapes::collinear, shapes::repeated, shapes::grid,
                            shapes::grid_rect, shapes::comb,     shapes::zigzag};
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
        {shapes::grid, 200},      {shapes::repeated, 500},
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
