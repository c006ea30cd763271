// Outlines made into loops for the region filler, in the full-precision
// mode: the closing rule, the arcs of bulges as chords, and the plane of an
// outline drawn in 3D.
#pragma once

#include <cstddef>
#include <vector>

#include "geometry/space.h"

// Whether the outline of pts[0..*n-1] is closed: by its flag, or by a last
// vertex equal to the first, which is then dropped from *n (the edge it
// closes has no length).
bool close_outline(std::size_t* n, const P2* pts, bool flag);
bool close_outline(std::size_t* n, const V3* pts, bool flag);

// The chord tolerance used when none is given: a thousandth of the
// diagonal of the box around the points. For a circle of radius r drawn
// as two arcs that is r / 500, about 50 chords to the circle.
double default_tolerance(const P2* pts, std::size_t n);
double default_tolerance(const V3* pts, std::size_t n);

// Replaces *out with the loop of a closed 2D outline: each vertex, then the
// points of the arc from it to the next (bulges[i] is that arc's bulge, 0
// for a straight edge), no chord farther than tol from its arc.
void bulge_loop(std::vector<P2>* out, const P2* pts, const double* bulges, std::size_t n, double tol);

// Newell's normal of the closed loop p[0..n-1]: for a plane loop, twice its
// area times the unit normal on the side from which it runs counter-
// clockwise; for a loop that is not plane, the normal of the plane onto
// which its projection has the largest area. Taken about p[0], so that far
// coordinates (a survey's millions) cost no digits in the products.
V3 newell_normal(const V3* p, std::size_t n);
