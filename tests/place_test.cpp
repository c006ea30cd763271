// Affine transforms and the INSERT transform: exact cases, composition,
// mirroring, the array grid and the refused inserts. ezdxf's matrices and
// block expansion are compared by tests/interop/place_check.py.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "geometry/place.h"

namespace {

// Checks the transform that insert_transform builds for one cell of an INSERT's array, and the
// Affine operations used with it. Most tests take the neutral INSERT from plain(), change a few
// fields, build the matrix and look at where points land or at its determinant. Results are
// compared exactly where the arithmetic allows it and within a small tolerance where rounding
// enters. The last test hashes the bits of a chain of composed matrices, which catches differences
// too small for the others.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The values go in by position: base, insertion point, scale, rotation, extrusion, columns, rows,
// column gap, row gap. Together they place a block exactly where it was drawn, so a test sees only
// the effect of the fields it changes.
Insert plain()
{
    return {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, {0, 0, 1}, 1, 1, 0, 0};
}

void expect_same(const Affine& a, const Affine& b, const char* what)
{
    // Three rows of four: the last column is the translation. Equality treats 0 and -0 as the
    // same, so the sign of a zero entry does not matter here, and a NaN entry fails.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(a.r[i][j], b.r[i][j]) << what << " [" << i << "][" << j << "]";
        }
    }
}

TEST(Insert, QuarterTurnIsExact)
{
    // Base (1, 2, 0.5), at (10, 20, 3), turned 90 degrees, scales 2, 3, 4:
    // p -> (10 - 3 (y - 2), 20 + 2 (x - 1), 3 + 4 (z - 0.5)).
    Insert ins = plain();
    ins.base = {1, 2, 0.5};
    ins.at = {10, 20, 3};
    ins.scale = {2, 3, 4};
    ins.rotation = 90;
    Affine m{};
    ASSERT_TRUE(insert_transform(&m, ins, 0, 0));
    // The translation column is what remains of the formula at the origin: 10 + 3 * 2 = 16, 20 - 2
    // * 1 = 18 and 3 - 4 * 0.5 = 1. The zeros must be exact; a cosine of 90 degrees taken through
    // a rounded pi would leave about 6e-17.
    const Affine want{{{0, -3, 0, 16}, {2, 0, 0, 18}, {0, 0, 4, 1}}};
    expect_same(m, want, "quarter turn");
    const V3 p = apply(m, {1, 2, 0.5});
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
    EXPECT_EQ(p.z, 3);
    // The turn contributes a factor of 1, so only the scales remain: 2 * 3 * 4 = 24.
    EXPECT_EQ(det(m), 24);
}

TEST(Insert, ArrayStepsTurnWithTheInsertButAreNotScaled)
{
    // Turned 90 and scaled 5: column c, row r puts the base point at
    // at + Rz (2 c, 3 r) = (-3 r, 2 c).
    Insert ins = plain();
    ins.scale = {5, 5, 5};
    ins.rotation = 90;
    ins.cols = 4;
    ins.rows = 3;
    ins.col_gap = 2;
    ins.row_gap = 3;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            Affine m{};
            ASSERT_TRUE(insert_transform(&m, ins, c, r));
            // Base and insertion point are both the origin, so the image of the origin is the
            // array step alone. Column 3, row 2 gives (-6, 6); had the scale applied to the step,
            // it would be (-30, 30).
            const V3 p = apply(m, {0, 0, 0});
            EXPECT_EQ(p.x, -3.0 * r) << c << " " << r;
            EXPECT_EQ(p.y, 2.0 * c) << c << " " << r;
        }
    }
}

TEST(Insert, Grid)
{
    // Each axis is settled separately. A zero gap would put the copies on top of each other, so
    // that axis shrinks to one, while a negative gap such as -2 keeps its count.
    const struct {
        const char* what;
        int cols;
        int rows;
        double col_gap;
        double row_gap;
        int want_cols;
        int want_rows;
    } rows[] = {
        {"no array", 1, 1, 0, 0, 1, 1},
        {"3 x 2", 3, 2, 1.5, -2, 3, 2},
        {"counts 0 are 1", 0, 0, 1, 1, 1, 1},
        {"negative counts are 1", -4, 2, 1, 1, 1, 2},
        {"no column spacing: one column", 5, 2, 0, 1, 1, 2},
        {"no row spacing: one row", 5, 2, 1, 0, 5, 1},
    };
    for (const auto& r : rows) {
        Insert ins = plain();
        ins.cols = r.cols;
        ins.rows = r.rows;
        ins.col_gap = r.col_gap;
        ins.row_gap = r.row_gap;
        // No row expects 0, so a count that insert_grid fails to write shows up.
        int cols = 0;
        int nrows = 0;
        insert_grid(&cols, &nrows, ins);
        EXPECT_EQ(cols, r.want_cols) << r.what;
        EXPECT_EQ(nrows, r.want_rows) << r.what;
    }
}

TEST(Insert, MirrorsWhereAnOddNumberOfScalesIsNegative)
{
    const struct {
        V3 scale;
        double sign;
    } rows[] = {
        {{1, 1, 1}, 1}, {{-1, 1, 1}, -1}, {{1, -2, 1}, -1}, {{-1, -1, 1}, 1}, {{2, 3, -0.5}, -1}, {{0, 1, 1}, 0},
    };
    for (const auto& r : rows) {
        Insert ins = plain();
        ins.scale = r.scale;
        ins.rotation = 37;
        // The squared length is 0.98, not 1, so the determinant equals the product of the scales
        // only if the extrusion is normalised first.
        ins.extrusion = {0.3, -0.5, 0.8};
        Affine m{};
        ASSERT_TRUE(insert_transform(&m, ins, 0, 0));
        const double d = det(m);
        const double want = r.scale.x * r.scale.y * r.scale.z;
        EXPECT_NEAR(d, want, 1e-14) << r.scale.x << " " << r.scale.y << " " << r.scale.z;
        // For the scale with a zero this asks for a determinant of exactly 0, which the tolerance
        // above does not. It is met because the whole x column is zero.
        EXPECT_EQ(d > 0 ? 1 : (d < 0 ? -1 : 0), r.sign);
    }
}

TEST(Insert, Refused)
{
    const struct {
        const char* what;
        Insert ins;
    } rows[] = {
        {"zero extrusion", {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, {0, 0, 0}, 1, 1, 0, 0}},
        {"rotation not a number", {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, nan, {0, 0, 1}, 1, 1, 0, 0}},
        {"scale infinite", {{0, 0, 0}, {0, 0, 0}, {inf, 1, 1}, 0, {0, 0, 1}, 1, 1, 0, 0}},
        {"base not a number", {{nan, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, {0, 0, 1}, 1, 1, 0, 0}},
        {"insertion point infinite", {{0, 0, 0}, {0, -inf, 0}, {1, 1, 1}, 0, {0, 0, 1}, 1, 1, 0, 0}},
        {"spacing infinite", {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, {0, 0, 1}, 2, 1, inf, 0}},
    };
    for (const auto& r : rows) {
        Affine m{};
        // Column 1 makes the spacing enter the result, as the row with the infinite gap needs.
        EXPECT_FALSE(insert_transform(&m, r.ins, 1, 0)) << r.what;
        Affine id{};
        identity(&id);
        // m began as all zeros, so the identity found here was written by the refusing call.
        expect_same(m, id, r.what);
    }
}

TEST(Affine, ComposeAppliesInnerFirstAndMayAlias)
{
    Insert outer = plain();
    outer.at = {100, 50, 3};
    outer.scale = {2, 2, 2};
    outer.rotation = 15;
    outer.extrusion = {0.2, 0.1, 1};
    Insert inner = plain();
    inner.base = {0.5, 0, 0};
    inner.at = {3, 1, 0};
    inner.scale = {1, -2, 1};
    inner.rotation = 60;
    Affine a{};
    Affine b{};
    ASSERT_TRUE(insert_transform(&a, outer, 0, 0));
    ASSERT_TRUE(insert_transform(&b, inner, 0, 0));
    Affine c{};
    compose(&c, a, b);
    for (V3 p : {V3{0, 0, 0}, V3{1, 2, 3}, V3{-4, 0.5, 7}}) {
        const V3 want = apply(a, apply(b, p));
        const V3 got = apply(c, p);
        EXPECT_NEAR(got.x, want.x, 1e-12);
        EXPECT_NEAR(got.y, want.y, 1e-12);
        EXPECT_NEAR(got.z, want.z, 1e-12);
    }
    // The scales give 8 for the outer and -2 for the inner, so the product is -16 and the
    // mirroring survives composition.
    EXPECT_NEAR(det(c), det(a) * det(b), 1e-12);
    Affine left = a;
    // The output is also an operand, so compose must not overwrite entries it still has to read.
    // Loops that grow a chain with compose(&t, t, m) depend on this.
    compose(&left, left, b);
    expect_same(left, c, "out is outer");
    Affine right = b;
    compose(&right, a, right);
    expect_same(right, c, "out is inner");
}

TEST(Affine, OfFrameLiftsThePlane)
{
    Frame f{};
    ASSERT_TRUE(frame_of(&f, {-0.3, 0.5, -0.8}));
    Affine m{};
    of_frame(&m, f, 2.5);
    // The point has height 0 because the matrix already carries the elevation 2.5 in its
    // translation; to_world gets it as the z coordinate instead.
    const V3 got = apply(m, {3, -4, 0});
    const V3 want = to_world(f, {3, -4, 2.5});
    EXPECT_NEAR(got.x, want.x, 1e-15);
    EXPECT_NEAR(got.y, want.y, 1e-15);
    EXPECT_NEAR(got.z, want.z, 1e-15);
    EXPECT_NEAR(det(m), 1, 1e-15);
}

// The bits of a nested placement, hashed (FNV-1a).
TEST(Insert, SameBitsEverywhere)
{
#if FLT_EVAL_METHOD != 0
    GTEST_SKIP() << "double expressions are evaluated wider than double here";
#endif
    Insert ins = plain();
    ins.base = {1, 2, 0.5};
    ins.at = {5000000.41, 3000000.2, 12.5};
    ins.scale = {1.5, -2, 0.7};
    ins.rotation = 123.456;
    ins.extrusion = {0.3, -0.5, 0.8};
    ins.col_gap = 3.25;
    ins.row_gap = -1.5;
    std::uint64_t h = 14695981039346656037ULL;
    Affine t{};
    identity(&t);
    for (int level = 0; level < 4; ++level) {
        Affine m{};
        // The cells run from (0, 1) to (3, 4) although the INSERT counts one column and one row:
        // the indices are used as given, not checked against the grid.
        ASSERT_TRUE(insert_transform(&m, ins, level, level + 1));
        compose(&t, t, m);
        ins.rotation += 17.5;
        ins.at = {ins.at.x / 1000, ins.at.y / 1000, 1};
        for (const auto& row : t.r) {
            for (double v : row) {
                std::uint64_t bits = 0;
                std::memcpy(&bits, &v, sizeof bits);
                // Each double is mixed in as one 64-bit number rather than byte by byte, so byte
                // order does not affect the hash. Unlike the comparisons above, it tells 0 from
                // -0.
                h = (h ^ bits) * 1099511628211ULL;
            }
        }
    }
    // Merely regrouping a floating-point expression in the transform code can change this value
    // while the tests with tolerances still pass.
    EXPECT_EQ(h, 0xa383a8c96abcee38ULL) << std::hex << h;
}

}  // namespace
