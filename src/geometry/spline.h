// Rational B-splines flattened into chords, in world coordinates.
//
// Number model: as for arcs (flatten.h), only +, -, *, / and sqrt, each a
// correctly rounded double operation, so the same bits on every platform.
//
// Method. Each span between two distinct knots is turned into its Bezier
// form (the blossom of the span's end knots, by de Boor's recursion in
// homogeneous coordinates: a weighted point is (w x, w y, w z, w)). A
// Bezier piece is halved by de Casteljau's construction until every one of
// its control points, divided by its weight, lies within the tolerance of
// the chord from its first to its last point. With positive weights the
// piece lies in the convex hull of those points, and the points within
// tol of a segment form a convex set, so the whole piece then lies within
// tol of its chord: a bound, not an estimate.
#pragma once

#include <vector>

#include "geometry/space.h"

// A B-spline as a SPLINE entity gives it: degree p >= 1, control points,
// knots, and a weight per control point (none: all 1). The standard form
// has count + p + 1 knots and runs over knots[p] .. knots[count]. The
// periodic form (a periodic spline whose knots are one more than its
// control points) runs once round: its control points continue with its
// first p, and its knots with the same steps again, on both sides.
struct Bspline {
    int degree;
    std::vector<V3> ctrl;
    std::vector<double> knots;
    std::vector<double> weights;
    bool periodic;
};

// Appends the points of the curve from its first to its last point, both
// included, no chord farther than tol from the curve. Each span is halved
// at least twice (4 chords a span), so that a closed curve of few spans
// keeps its shape. The tolerance is raised to the size of the control
// points' box times 2^-24 (a zero, negative or not-a-number one too), and
// a piece is halved at most 16 times. False, appending nothing, for a
// degree below 1 or above 24, too few control points, a knot count that
// fits neither form, knots not ascending or no span between them, a weight
// that is not a positive finite number, or a non-finite value.
bool flatten_spline(std::vector<V3>* out, const Bspline& s, double tol);
