// Exact shortcut for poly_inside: the winding number of the point's rounded
// vectors, found by sign tests alone. Where it answers, it answers what
// poly_inside answers, bit for bit; where it cannot be sure it says so and
// the caller runs poly_inside itself.
#pragma once

#include <cfloat>
#include <cstdint>

#include "geometry/rounded.h"
#include "geometry/vector.h"

// Result of a winding test that could not decide: run poly_inside.
inline constexpr int undecided = -1;

// The exponent of c's lowest set bit: c is a multiple of 2^last_place(c),
// and of no higher power of two; no_place for 0, which lies on every
// lattice.
inline constexpr int no_place = 1000;
int last_place(float c);

// Whether rounded vectors with x components on the lattice of 2^lx and y
// components on that of 2^ly (each 0 or such a multiple, at most 2^62) are
// covered by the winding proof: lx, ly >= -126 and lx + ly >= -126.
bool lattice_holds(int lx, int ly);

// |c| <= 2^61, so that two such coordinates differ by at most 2^62.
bool in_reach(float c);

// Whether a - b, rounded to float, is 0 or a multiple of 2^l of magnitude
// at most 2^62.
bool component_fits(float a, float b, int l);

// Whether p lies in the plane z = 0 with x and y each a multiple of 2^-63
// (every float from 2^-40 up is) within 2^61: a point set made of these
// alone is covered on the lattice of 2^-63.
bool wind_usable(const Vector* p);

// Whether the winding proof covers poly_inside(poly, n, v): z = 0 throughout
// and the rounded vectors v - poly[k] on a lattice that lattice_holds. The
// claim itself, checked vector by vector; the engine checks a cheaper
// sufficient condition.
bool wind_covers(const Vector* poly, int16_t n, const Vector* v);

// poly_inside(poly, n, v) for n from 1 to 1999, when wind_covers(poly, n,
// v): 1 or 0, exactly as poly_inside gives it, or undecided when v lies on a
// vertex or on an edge (as the test rounds it).
int wind_inside(const Vector* poly, int16_t n, const Vector* v);

// wind_inside with vertex k at (px[k], py[k]), z = 0: the same answer,
// faster on long polygons.
int wind_inside_xy(const float* px, const float* py, int16_t n, const Vector* v);

// wind_inside's step for one edge a -> b at v = (x, y): adds its crossing
// to *w; false where v lies on b or on the edge (undecided). An edge with
// both ends strictly above or below y adds nothing and returns true.
#if FLT_EVAL_METHOD == 0
bool wind_edge(float ax, float ay, float bx, float by, float x, float y, int* w);
#else
// Where float expressions are evaluated wider (the x87), the build does not
// inline across files: here the cases that need no product (most edges of a
// row: wholly to one side of v, or across the ray on its left) inline, and
// wind_edge_full, the whole step, for the rest.
bool wind_edge_full(float ax, float ay, float bx, float by, float x, float y, int* w);

inline bool wind_edge(float ax, float ay, float bx, float by, float x, float y, int* w)
{
    if (by == y) {
        return wind_edge_full(ax, ay, bx, by, x, y, w);  // v on b or on a level edge through y
    }
    const bool up = y > by;
    if ((y > ay) == up) {
        return true;  // both ends above y, or both below
    }
    if (x > ax && x > bx) {
        *w += up ? 1 : -1;  // crosses the ray's line left of v
        return true;
    }
    if (x < ax && x < bx) {
        return true;  // crosses right of v
    }
    return wind_edge_full(ax, ay, bx, by, x, y, w);
}
#endif

// wind_edge with no branch on the data, the same count and the same false:
// for rows where the side of v an edge crosses on is a coin toss.
// Across the ray's line (y > ay and y > by differ) wind_edge counts without
// products where v lies beyond both ends, and otherwise by the sign of
// l - r, det's two products l = (x - ax)(y - by) and r = (y - ay)(x - bx)
// of the rounded differences, exact in double; where v lies beyond both
// ends the products' signs are fixed, and agree with those counts. Say b
// is below (y > by, so y - by > 0 and y - ay <= 0): with v right of both,
// x - a and x - b are positive, so l > 0 >= r, and the count moves by
// (l > r) - 0 = +1, as wind_edge's; left of both, l < 0 <= r, and it moves
// by 0. With b not below, the signs turn over: right of both, l <= 0 < r
// gives 0 - 1 = -1; left of both, l >= 0 > r gives 1 - 1 = 0. Worked
// number: a = (0, 2), b = (2, -2), v = (5, 0): l = (5 - 0)(0 + 2) = 10,
// r = (0 - 2)(5 - 2) = -6, +1. Off the line, wind_edge only asks whether v
// is on b or on a level edge, as here.
inline bool wind_edge_flat(float ax, float ay, float bx, float by, float x, float y, int* w)
{
    const bool pa = y > ay;
    const bool pb = y > by;
    const double l = static_cast<double>(rounded(x - ax)) * rounded(y - by);
    const double r = static_cast<double>(rounded(y - ay)) * rounded(x - bx);
    const bool above = l > r;
    const bool tie = !above && !(l < r);  // the origin on the edge, or a NaN product
    const int across = static_cast<int>(pa != pb);
    const int sa = static_cast<int>(x > ax) - static_cast<int>(x < ax);
    const int sb = static_cast<int>(x > bx) - static_cast<int>(x < bx);
    const bool level_on = by == y && (bx == x || (ay == y && sa != sb));
    *w += across * (static_cast<int>(above) - static_cast<int>(!pb));
    return across != 0 ? !tie : !level_on;
}

// wind_inside over n edges given by their ends, edge k from (px[k], py[k])
// to (qx[k], qy[k]), in any order; an edge with NaN ends (cut away) adds
// nothing. The answer wind_inside gives on a polygon of those edges, with
// no branch on the data (winding_ends.cpp): for points whose row holds most
// edges.
int wind_inside_ends(const float* px, const float* py, const float* qx, const float* qy, int16_t n, const Vector* v);

// poly_inside(poly, n, v) for a point on a vertex or an edge, under the
// same conditions as wind_inside: 1 or 0 where the angle sum of the edges
// that do not pass through v is a multiple of pi other than +-pi, else
// undecided (v on a straight edge, or on a vertex whose neighbours do not
// lie on one line through it).
int wind_boundary(const Vector* poly, int16_t n, const Vector* v);

// wind_boundary's step for the pair u_a, u_b of non-zero vectors at v = (x,
// y), an edge a -> b or, bridged, the vertices before and after a run of
// vertices on v: adds to the crossing count *w and the count *m of opposite
// pairs; false where a bridge leaves the answer undecided. A pair not
// bridged with a and b strictly on one side of y adds nothing.
bool wind_pair(float ax, float ay, float bx, float by, bool bridged, float x, float y, int* w, int* m);

// wind_boundary's answer from the counts of all its pairs, in any order.
int wind_turns(int w, int m);

// True when poly_inside(poly, n, v) is 0 because some edge's normal turns
// NaN: an edge with z = 0 at v and at both ends, finite rounded vectors and
// a cross product t that is infinite or too small for 1/|t| to be finite.
// False leaves the question open.
bool wind_nan_edge(const Vector* poly, int16_t n, const Vector* v);
// The same, giving the index of the first such edge's first vertex, or -1.
// An edge's own check is the same either way round: reversed, t only
// changes its sign.
int16_t wind_nan_at(const Vector* poly, int16_t n, const Vector* v);

// Whether edge a-b adds to poly_inside's sum at v a vector (+-0, +-0, z)
// with z finite, as edge_term gives it: z = 0 throughout, rounded vectors
// within 2^126 (beyond, a length may be infinite and the angle NaN), and a
// cross product of 0 or with a finite reciprocal. Where every
// edge is clean, the sum's length is |z|, the float sum of the terms, for
// any finite coordinates. Every edge is clean where wind_covers holds.
bool wind_clean(const Vector* a, const Vector* b, const Vector* v);

// A triangle's bounding box. A point strictly beyond it on one side has all
// its rounded vectors strictly on one side of an axis (signs are exact):
// winding number 0 and no vertex or edge through it, so poly_inside gives 0.
struct Box {
    float lox, hix, loy, hiy;
};
Box box_of(const Vector* tri);
// Without short cuts: four compares and no branch to mispredict.
inline bool beyond(const Box& b, const Vector* v)
{
    return static_cast<bool>(static_cast<int>(v->x < b.lox) | static_cast<int>(v->x > b.hix) |
                             static_cast<int>(v->y < b.loy) | static_cast<int>(v->y > b.hiy));
}

// !beyond for a point (x, y), as an integer; 0 for NaN.
inline int in_box(const Box& b, float x, float y)
{
    return static_cast<int>(x >= b.lox) & static_cast<int>(x <= b.hix) & static_cast<int>(y >= b.loy) &
           static_cast<int>(y <= b.hiy);
}

// Sign of det(a, b) = ax by - ay bx, exact: a product of two floats has at
// most 48 significant bits and an exponent double holds, so both products
// are exact in double and comparing them gives the sign of the difference.
inline int det_sign(float ax, float ay, float bx, float by)
{
    const double l = static_cast<double>(ax) * by;
    const double r = static_cast<double>(ay) * bx;
    return static_cast<int>(l > r) - static_cast<int>(l < r);
}

// det(a, b) == 0 by the same exact products: one compare, for the loops that
// ask only that (a flat cut's sleepers; det_sign there took 2% more on a fan).
inline bool det_zero(float ax, float ay, float bx, float by)
{
    return static_cast<double>(ax) * by == static_cast<double>(ay) * bx;
}

// wind_inside(tri, 3, v), by three sign tests instead of a crossing count.
int wind_in_triangle(const Vector* tri, const Vector* v);

// The same for a triangle, with its bounding box as a first, cheap reject.
int wind_triangle(const Vector* tri, const Vector* v);
