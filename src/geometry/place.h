// Where a block's outlines go: affine transforms of 3D space, and the
// transform of an INSERT.
//
// Number model: as for arcs (flatten.h), only +, -, *, / and sqrt, each a
// correctly rounded double operation, and the rotation's sine and cosine
// by sincos_deg: the same bits on every platform.
#pragma once

#include "geometry/space.h"

// p -> M p + t: r[i] = {M[i][0], M[i][1], M[i][2], t[i]}, row i giving the
// i-th world coordinate (x, y, z).
struct Affine {
    double r[3][4];
};

// The transform that leaves every point where it is.
void identity(Affine* out);

// outer after inner: the point inner takes p to, taken on by outer. out
// may be outer or inner. A block inside a block: compose(&t, parent, child)
// for each level, the outermost INSERT first.
void compose(Affine* out, const Affine& outer, const Affine& inner);

// The image of the point p.
V3 apply(const Affine& a, V3 p);

// The determinant of the linear part. Negative: the transform mirrors, so
// a loop counterclockwise in its plane comes out clockwise in the image
// plane's own orientation; a caller that cares must reverse it. Zero: the
// transform flattens space (a scale of 0), and its images of outlines have
// no area.
double det(const Affine& a);

// The transform from the coordinates of a frame at the given height along
// its Z axis: (x, y, z) -> to_world(f, (x, y, z + height)). An outline cut
// in its own plane goes to the world through compose(&t, place, this).
void of_frame(Affine* out, const Frame& f, double height);

// An INSERT, with its block's base point.
struct Insert {
    V3 base;          // the block's base point, in the block's coordinates
    V3 at;            // the insertion point (10/20/30), in the INSERT's OCS
    V3 scale;         // 41/42/43
    double rotation;  // 50: degrees counterclockwise about the extrusion
    V3 extrusion;     // 210/220/230
    int cols;         // 70: columns of the array
    int rows;         // 71: rows
    double col_gap;   // 44: column spacing, along the rotated X axis
    double row_gap;   // 45: row spacing, along the rotated Y axis
};

// The copies an INSERT's array places: its counts, a count below 1 taken
// as 1, and a spacing of 0 taken as one column (row) only, since further
// copies would lie on the first.
void insert_grid(int* cols, int* rows, const Insert& ins);

// The transform of copy (col, row) of the array: a block point p goes to
// F (Rz S (p - base) + at + Rz (col * col_gap, row * row_gap, 0)), where S
// scales by the three scales, Rz turns by the rotation about Z and F is
// the frame of the extrusion (frame_of); the spacing turns with the
// rotation but is not scaled. False for a zero extrusion or a non-finite
// value anywhere, out then the identity.
bool insert_transform(Affine* out, const Insert& ins, int col, int row);
