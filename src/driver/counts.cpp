#include "driver/counts.h"

#include <cmath>

void cases_add(Cases* c, std::size_t at)
{
    if (c->count < Cases::shown) {
        c->at[c->count] = at;
    }
    c->count++;
}

// Differences of floats are exact in double for coordinates within a factor
// of 2^29 of one another, and their products carry 53 bits: the areas below
// are exact to about 1e-16 of their terms.
double outline_area(const Vector* v, int16_t n)
{
    double twice = 0.0;
    const double x0 = v[0].x;
    const double y0 = v[0].y;
    for (int16_t i = 1; i + 1 < n; i++) {
        twice += (v[i].x - x0) * (v[i + 1].y - y0) - (v[i + 1].x - x0) * (v[i].y - y0);
    }
    return twice / 2.0;
}

double face_area(const Vector* a, const Vector* b, const Vector* c)
{
    const double ux = static_cast<double>(b->x) - a->x;
    const double uy = static_cast<double>(b->y) - a->y;
    const double wx = static_cast<double>(c->x) - a->x;
    const double wy = static_cast<double>(c->y) - a->y;
    return std::fabs(ux * wy - uy * wx) / 2.0;
}

// Whether every vertex lies on the line through v[0] and the vertex
// farthest from it, to within rounding.
static bool on_one_line(const Vector* v, int16_t n)
{
    int16_t far = 0;
    double far_d = 0.0;
    for (int16_t i = 1; i < n; i++) {
        const double dx = static_cast<double>(v[i].x) - v[0].x;
        const double dy = static_cast<double>(v[i].y) - v[0].y;
        if (dx * dx + dy * dy > far_d) {
            far_d = dx * dx + dy * dy;
            far = i;
        }
    }
    if (far == 0) {
        return true;  // all on one point
    }
    const double ux = static_cast<double>(v[far].x) - v[0].x;
    const double uy = static_cast<double>(v[far].y) - v[0].y;
    for (int16_t i = 1; i < n; i++) {
        const double wx = static_cast<double>(v[i].x) - v[0].x;
        const double wy = static_cast<double>(v[i].y) - v[0].y;
        // |u x w| = |u| |w| sin: relative to |u|^2 >= |u| |w|.
        if (std::fabs(ux * wy - uy * wx) > 1e-12 * far_d) {
            return false;
        }
    }
    return true;
}

// Faces and outline of one polyline agree when their areas differ by no
// more than this part of the larger: far above the rounding of the sums,
// far below any face that is missing or lies twice.
constexpr double area_slack = 1e-7;

void count_cut(CutCounts* k, const Vector* v, int16_t n, int16_t left, long faces, double area,
               double faces_area, std::size_t at)
{
    k->faces += faces;
    if (n < 3) {
        k->few++;
        return;
    }
    // Only a polyline with no face or no area can be flat: the test that
    // looks at every vertex runs for those alone.
    if ((faces == 0 || faces_area == 0.0) && on_one_line(v, n)) {
        cases_add(&k->flat, at);
        return;
    }
    k->solid += faces;
    const double outline = std::fabs(area);
    const double slack = area_slack * (outline > faces_area ? outline : faces_area);
    if (faces_area > outline + slack) {
        cases_add(&k->overlap, at);
    } else if (left > 0 && faces_area < outline - slack) {
        cases_add(&k->partial, at);
        k->dropped += left;
    }
}
