#include "geometry/curves.h"

#include <cmath>

#include "geometry/flatten.h"

namespace {

// The deepest bisection of a quarter: 2^16 chords. The tolerance's floor
// keeps a quarter below 2^12 chords (the sagitta of a piece spanning d of
// the parameter is at most a (1 - cos(d / 2)), near a d^2 / 8, which is
// a 2^-24 at d = 6.9e-4: 2276 pieces a quarter); this bound is for values
// the floor cannot reach.
constexpr int max_depth = 16;

bool finite(P2 p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The ellipse about the origin: its two half axes.
struct Axes {
    P2 major;
    P2 minor;
};

// The ellipse's point (about the origin) of the parameter vector u.
P2 at(const Axes& e, P2 u)
{
    return {e.major.x * u.x + e.minor.x * u.y, e.major.y * u.x + e.minor.y * u.y};
}

// The unit vector halfway round from u to v (less than half a turn apart).
// Worked number: (1, 0) and (0, 1) give (1, 1) / sqrt(2), both
// 0.7071067811865475.
P2 halfway(P2 u, P2 v)
{
    const double x = u.x + v.x;
    const double y = u.y + v.y;
    const double len = std::sqrt(x * x + y * y);
    return {x / len, y / len};
}

// The distance of m from the line through p and q (p != q).
double off_line(P2 p, P2 q, P2 m)
{
    const double dx = q.x - p.x;
    const double dy = q.y - p.y;
    return std::fabs(dx * (m.y - p.y) - dy * (m.x - p.x)) / std::sqrt(dx * dx + dy * dy);
}

struct Job {
    const Axes* e;
    P2 centre;
    double tol;
    std::vector<P2>* out;
};

// Appends the arc's start and its inner points: the arc runs from the
// parameter vector u (point p about the origin) to v (point q).
void emit(const Job& j, P2 u, P2 p, P2 v, P2 q, int depth)
{
    const P2 w = halfway(u, v);
    const P2 m = at(*j.e, w);
    if (depth < max_depth && off_line(p, q, m) > j.tol) {
        emit(j, u, p, w, m, depth + 1);
        emit(j, w, m, v, q, depth + 1);
        return;
    }
    j.out->push_back({j.centre.x + p.x, j.centre.y + p.y});
}

}  // namespace

bool flatten_ellipse(std::vector<P2>* out, P2 centre, P2 major, double ratio, double tol)
{
    const double a = std::sqrt(major.x * major.x + major.y * major.y);
    if (!finite(centre) || !finite(major) || !(a > 0) || !std::isfinite(a) ||
        !(ratio > 0) || !std::isfinite(ratio)) {
        return false;
    }
    const Axes e{major, {-ratio * major.y, ratio * major.x}};
    const double floor = (ratio > 1 ? ratio * a : a) * flatten_rel_floor;
    const Job j{&e, centre, tol > floor ? tol : floor, out};
    // The four quarter points of the parameter circle are exact, and so
    // are the ellipse's points there: the axes' ends.
    const P2 u[5] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        emit(j, u[i], at(e, u[i]), u[i + 1], at(e, u[i + 1]), 0);
    }
    return true;
}

bool flatten_circle(std::vector<P2>* out, P2 centre, double radius, double tol)
{
    if (!(radius > 0) || !std::isfinite(radius)) {
        return false;
    }
    return flatten_ellipse(out, centre, {radius, 0}, 1, tol);
}

bool plane_of(Frame* f, double* height, const V3* pts, std::size_t n)
{
    *f = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    *height = 0;
    if (n < 3) {
        return false;
    }
    // Twice the vector area, as a fan of triangles from the first point:
    // the differences keep it exact in more bits where the loop lies far
    // from the origin.
    const V3 o = pts[0];
    V3 s{0, 0, 0};
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const V3 a{pts[i].x - o.x, pts[i].y - o.y, pts[i].z - o.z};
        const V3 b{pts[i + 1].x - o.x, pts[i + 1].y - o.y, pts[i + 1].z - o.z};
        s.x += a.y * b.z - a.z * b.y;
        s.y += a.z * b.x - a.x * b.z;
        s.z += a.x * b.y - a.y * b.x;
    }
    if (!frame_of(f, s)) {
        return false;
    }
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += to_frame(*f, pts[i]).z;
    }
    *height = sum / static_cast<double>(n);
    return true;
}
