/*
 * Turns raw outlines into closed loops: a repeated closing vertex is dropped, a tolerance is
 * derived from the points' extent, and arcs become chords. The loops below join the last vertex to
 * the first themselves, so they expect the count close_outline leaves; a repeated end vertex would
 * add an edge of no length. No state is kept between calls.
 */
#include "geometry/loop.h"

#include <algorithm>
#include <cmath>

#include "geometry/flatten.h"

bool close_outline(std::size_t* n, const P2* pts, bool flag)
{
    // Exact comparison, and at most one vertex is dropped; the count test comes first so that an
    // empty outline is never read.
    if (*n >= 2 && pts[*n - 1].x == pts[0].x && pts[*n - 1].y == pts[0].y) {
        --*n;
        return true;
    }
    return flag;
}

bool close_outline(std::size_t* n, const V3* pts, bool flag)
{
    const V3& a = pts[0];
    if (*n >= 2 && pts[*n - 1].x == a.x && pts[*n - 1].y == a.y && pts[*n - 1].z == a.z) {
        --*n;
        return true;
    }
    return flag;
}

namespace {

constexpr double tolerance_share = 1.0 / 1000;

// The spread of one coordinate over the points, squared.
template <class Point, class Get>
double spread2(const Point* pts, std::size_t n, Get get)
{
    double lo = get(pts[0]);
    double hi = lo;
    for (std::size_t i = 1; i < n; i++) {
        lo = std::min(lo, get(pts[i]));
        hi = std::max(hi, get(pts[i]));
    }
    return (hi - lo) * (hi - lo);
}

}  // namespace

// Worked number: points spanning 300 by 400 have a diagonal of 500, giving 0.5.
double default_tolerance(const P2* pts, std::size_t n)
{
    if (n == 0) {
        return 0;
    }
    const double d2 = spread2(pts, n, [](const P2& p) { return p.x; }) + spread2(pts, n, [](const P2& p) { return p.y; });
    return std::sqrt(d2) * tolerance_share;
}

double default_tolerance(const V3* pts, std::size_t n)
{
    if (n == 0) {
        return 0;
    }
    const double d2 = spread2(pts, n, [](const V3& p) { return p.x; }) + spread2(pts, n, [](const V3& p) { return p.y; }) +
                      spread2(pts, n, [](const V3& p) { return p.z; });
    return std::sqrt(d2) * tolerance_share;
}

void bulge_loop(std::vector<P2>* out, const P2* pts, const double* bulges, std::size_t n, double tol)
{
    // Cleared before pts is read, so pts must not point into *out.
    out->clear();
    for (std::size_t i = 0; i < n; i++) {
        const P2 b = pts[i + 1 < n ? i + 1 : 0];
        if (bulges[i] == 0) {
            out->push_back(pts[i]);
        } else {
            // Appends pts[i] but not b, which the next pass adds, so no vertex appears twice.
            flatten_bulge(out, pts[i], b, bulges[i], tol);
        }
    }
}

V3 newell_normal(const V3* p, std::size_t n)
{
    V3 s{0, 0, 0};
    for (std::size_t i = 0; i < n; i++) {
        const V3& c = p[i];
        const V3& d = p[i + 1 < n ? i + 1 : 0];
        // Both points taken relative to p[0].
        const double cx = c.x - p[0].x;
        const double cy = c.y - p[0].y;
        const double cz = c.z - p[0].z;
        const double dx = d.x - p[0].x;
        const double dy = d.y - p[0].y;
        const double dz = d.z - p[0].z;
        s.x += (cy - dy) * (cz + dz);
        s.y += (cz - dz) * (cx + dx);
        // Worked number: the counterclockwise unit square from the origin gets 2 from its top
        // edge, (1 - 0) * (1 + 1), and 0 from the others.
        s.z += (cx - dx) * (cy + dy);
    }
    return s;
}
