// The cubic B-spline through a SPLINE's fit points, for splines that give
// fit points and no control points.
//
// Method: global interpolation with end derivatives (Piegl and Tiller, The
// NURBS Book, 9.2.2): parameters by chord length, natural knots, and the
// first derivatives at the ends along the end tangents, scaled to the
// polyline's length. Where the entity gives no end tangents they are
// estimated by the five-point rule (Akima's), as ezdxf's fit_points_to_cad_cv
// does: its curves are the closest known match to what CAD programs draw.
//
// Number model: as for arcs (flatten.h), only +, -, *, / and sqrt, so the
// same bits on every platform. The linear system is banded (three columns
// either side of the diagonal) and solved by elimination in band order.
#pragma once

#include <vector>

#include "geometry/space.h"
#include "geometry/spline.h"

// The curve through fit[0..] as a cubic B-spline (degree 3 whatever the
// entity says; fit points always give a cubic). Repeated consecutive fit
// points count once. start and end are the tangent directions at the ends
// (any length), or null to estimate them; both or neither. False, with out
// unchanged, for fewer than 2 distinct points (3 without tangents), a
// non-finite value, a zero tangent, or a system that cannot be solved.
bool fit_spline(Bspline* out, const std::vector<V3>& fit, const V3* start, const V3* end);
