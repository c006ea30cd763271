// Circles and full ellipses flattened into closed loops of chords, in the
// coordinates of their own plane.
//
// Number model: as for arcs (flatten.h), only +, -, *, / and sqrt, each a
// correctly rounded double operation, so the same bits on every platform.
// The points of a circle of parameter t are (cos t, sin t); they are made
// by bisecting the four exact quarter points (1, 0), (0, 1), (-1, 0),
// (0, -1): the unit vector halfway between u and v is (u + v) / |u + v|.
// No sine or cosine of a C library is used.
//
// The plane: a CIRCLE's centre is given in its object coordinates, so give
// its x and y, and its points lie at the height of its z. An ELLIPSE's
// centre and major axis are given in world coordinates: take the frame of
// its extrusion (frame_of) and give to_frame of both; the ellipse lies at
// the height to_frame(centre).z, and its minor axis is the major one turned
// 90 degrees counterclockwise, times the ratio, as the extrusion's
// right-hand rule has it. to_world takes the loop's points back.
#pragma once

#include <cstddef>
#include <vector>

#include "geometry/space.h"

// Appends the loop of the ellipse centre + major cos t + minor sin t,
// minor = ratio (-major.y, major.x), counterclockwise from t = 0, its first
// point not repeated at the end, such that no chord lies farther than tol
// from the ellipse. Each quarter of the parameter circle is bisected for as
// long as the point of its arc farthest from its chord (the image of the
// parameter midpoint: an affine map keeps the tangent parallel to the
// chord there) lies farther than tol; so a circle of radius 1 at tol
// 1e-3 takes 128 chords. At least 4 chords (no chord spans more than 90
// degrees of the parameter). The tolerance is raised to the semi-major
// axis times flatten_rel_floor (a zero, negative or not-a-number one too).
// False, appending nothing, for a non-finite centre or axis, a zero axis,
// or a ratio that is not a positive finite number.
bool flatten_ellipse(std::vector<P2>* out, P2 centre, P2 major, double ratio, double tol);

// The circle of the given centre and radius, as the ellipse of major axis
// (radius, 0) and ratio 1. False, appending nothing, for a radius that is
// not a positive finite number.
bool flatten_circle(std::vector<P2>* out, P2 centre, double radius, double tol);

// The plane of the points pts[0..n-1] of a loop in world coordinates: the
// frame of its normal by the arbitrary axis rule, and the height of the
// points along it (the mean of their heights). The normal is Newell's
// (the vector area of the loop), pointing to where the loop runs
// counterclockwise. False where the loop encloses no area.
bool plane_of(Frame* f, double* height, const V3* pts, std::size_t n);
