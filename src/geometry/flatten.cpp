#include "geometry/flatten.h"

#include <cmath>

namespace {

// Step 1 of the bisection: the bulge of each half of an arc of bulge b.
// With b = tan(t), t a quarter of the included angle, each half has
// tan(t/2) = tan(t) / (1 + sec(t)) = b / (1 + sqrt(1 + b*b)). Beyond
// |b| = 1 the same value is computed divided through by |b|, so that b*b
// cannot overflow: a near-full circle of bulge 1e200 halves to just under
// 1 instead of to 0. Worked number: b = 1 (a half circle) gives
// 1 / (1 + sqrt(2)) = 0.41421356237309503, tan(22.5 degrees).
double half_bulge(double b)
{
    if (std::fabs(b) <= 1) {
        return b / (1 + std::sqrt(1 + b * b));
    }
    const double r = 1 / std::fabs(b);
    return std::copysign(1 / (r + std::sqrt(r * r + 1)), b);
}

// Step 2: the chord of each half of an arc of chord c and bulge b. The
// half chord c/2 is the half arc's chord times cos(t), and
// cos(t) = 1 / sqrt(1 + b*b); again divided through by |b| beyond 1.
double half_chord(double c, double b)
{
    const double a = std::fabs(b);
    if (a <= 1) {
        return c * std::sqrt(1 + b * b) / 2;
    }
    const double r = 1 / a;
    return c * a * std::sqrt(r * r + 1) / 2;
}

// The bulge of a quarter circle, tan(22.5 degrees) = sqrt(2) - 1, with a
// few units in the last place to spare so that the rounded half of a half
// circle (bulge 1) counts as a quarter circle.
constexpr double quarter_bulge = 0.41421356237309515;

// The deepest bisection: 2^16 pieces. The tolerance's floor keeps every
// arc below 2^13 pieces; this bound is for values the floor cannot reach.
constexpr int max_depth = 16;

// The midpoint of the arc from a to b of bulge b. The sagitta |bulge| c / 2
// lies along the chord's normal (dy, -dx) / c, to the right of a -> b for a
// counterclockwise arc: so the offset is (bulge / 2) (dy, -dx), no root.
// Worked number: a = (-1, 0), b = (1, 0), bulge 1 gives (0, -1).
P2 arc_mid(P2 a, P2 b, double bulge)
{
    const double h = bulge / 2;
    return {(a.x + b.x) / 2 + h * (b.y - a.y), (a.y + b.y) / 2 - h * (b.x - a.x)};
}

// Appends a and the inner points of the arc a -> b cut into 2^(depth -
// level) pieces; bulges[i] is the bulge of one piece at level i.
void emit(std::vector<P2>* out, P2 a, P2 b, const double* bulges, int level, int depth)
{
    if (level == depth) {
        out->push_back(a);
        return;
    }
    const P2 m = arc_mid(a, b, bulges[level]);
    emit(out, a, m, bulges, level + 1, depth);
    emit(out, m, b, bulges, level + 1, depth);
}

}  // namespace

void flatten_bulge(std::vector<P2>* out, P2 a, P2 b, double bulge, double tol)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double c = std::sqrt(dx * dx + dy * dy);
    if (bulge == 0 || !std::isfinite(bulge) || !(c > 0) || !std::isfinite(c)) {
        out->push_back(a);
        return;
    }
    // The tolerance's floor: the arc's size times 2^-24. NaN fails the
    // comparison and takes the floor too.
    const double sag = std::fabs(bulge) * c / 2;
    const double floor = (sag > c ? sag : c) * flatten_rel_floor;
    const double t = tol > floor ? tol : floor;

    // Bisect until one piece spans at most 90 degrees and its sagitta is
    // within the tolerance. The pieces of one level are equal, so one
    // piece's chord and bulge stand for all.
    double bulges[max_depth + 1];
    bulges[0] = bulge;
    double chord = c;
    int depth = 0;
    while (depth < max_depth &&
           (std::fabs(bulges[depth]) > quarter_bulge || std::fabs(bulges[depth]) * chord / 2 > t)) {
        chord = half_chord(chord, bulges[depth]);
        bulges[depth + 1] = half_bulge(bulges[depth]);
        ++depth;
    }
    out->reserve(out->size() + (std::size_t{1} << depth));
    emit(out, a, b, bulges, 0, depth);
}
