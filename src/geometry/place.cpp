/*
 * Builds, combines and applies affine maps held as three rows of four numbers, the fourth column
 * being the translation. For a block insertion, the extrusion gives a frame and the rotation a
 * sine and cosine; from these come three scaled world axes and a translation, which are packed as
 * columns and checked before being handed out. Such a map can then be chained with a parent's or a
 * plane's map by compose and used on points through apply.
 */
#include "geometry/place.h"

#include <cmath>

#include "geometry/degrees.h"

namespace {

bool finite(V3 a)
{
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}

// The transform of the linear part with columns x, y, z and translation t.
void of_columns(Affine* out, V3 x, V3 y, V3 z, V3 t)
{
    *out = {{{x.x, y.x, z.x, t.x}, {x.y, y.y, z.y, t.y}, {x.z, y.z, z.z, t.z}}};
}

bool finite(const Affine& a)
{
    for (const auto& row : a.r) {
        for (double v : row) {
            if (!std::isfinite(v)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

void identity(Affine* out)
{
    *out = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
}

void compose(Affine* out, const Affine& outer, const Affine& inner)
{
    const Affine& a = outer;
    const Affine& b = inner;
    // The product is built in a local because out may be the same object as outer or inner, whose
    // entries are still being read.
    Affine c{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            c.r[i][j] = a.r[i][0] * b.r[0][j] + a.r[i][1] * b.r[1][j] + a.r[i][2] * b.r[2][j];
        }
        // The unwritten fourth row is 0 0 0 1, so outer's translation enters the last column only.
        c.r[i][3] += a.r[i][3];
    }
    *out = c;
}

V3 apply(const Affine& a, V3 p)
{
    return {a.r[0][0] * p.x + a.r[0][1] * p.y + a.r[0][2] * p.z + a.r[0][3],
            a.r[1][0] * p.x + a.r[1][1] * p.y + a.r[1][2] * p.z + a.r[1][3],
            a.r[2][0] * p.x + a.r[2][1] * p.y + a.r[2][2] * p.z + a.r[2][3]};
}

double det(const Affine& a)
{
    const auto& m = a.r;
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

void of_frame(Affine* out, const Frame& f, double height)
{
    of_columns(out, f.ax, f.ay, f.az, to_world(f, {0, 0, height}));
}

void insert_grid(int* cols, int* rows, const Insert& ins)
{
    *cols = ins.cols < 1 || ins.col_gap == 0 ? 1 : ins.cols;
    *rows = ins.rows < 1 || ins.row_gap == 0 ? 1 : ins.rows;
}

bool insert_transform(Affine* out, const Insert& ins, int col, int row)
{
    // Set first, so that each false return below leaves the identity; the real result stays in m
    // until it has passed the check.
    identity(out);
    Frame f{};
    if (!frame_of(&f, ins.extrusion)) {
        return false;
    }
    double s = 0;
    double c = 0;
    sincos_deg(&s, &c, ins.rotation);
    // The columns of F Rz S: F applied to Rz's columns, each scaled.
    const V3 x = to_world(f, {c * ins.scale.x, s * ins.scale.x, 0});
    const V3 y = to_world(f, {-s * ins.scale.y, c * ins.scale.y, 0});
    const V3 z = to_world(f, {0, 0, ins.scale.z});
    // Where the base point goes: the insertion point moved by the copy's
    // turned offset, in the INSERT's OCS, then to the world.
    const double dx = col * ins.col_gap;
    const double dy = row * ins.row_gap;
    const V3 at = to_world(f, {ins.at.x + (c * dx - s * dy), ins.at.y + (s * dx + c * dy), ins.at.z});
    const V3 b = ins.base;
    // Solves M base + t = at. With scale 2, no rotation, base x 1 and at x 10, t is 10 - 2 = 8,
    // and the base lands on 2 + 8 = 10.
    const V3 t{at.x - (x.x * b.x + y.x * b.y + z.x * b.z),
               at.y - (x.y * b.x + y.y * b.y + z.y * b.z),
               at.z - (x.z * b.x + y.z * b.y + z.z * b.z)};
    Affine m{};
    of_columns(&m, x, y, z, t);
    // Checking the result also catches overflow in the products. An infinite spacing fails even
    // for copy 0, since 0 times infinity is NaN.
    if (!finite(m) || !finite(ins.base)) {
        return false;
    }
    *out = m;
    return true;
}
