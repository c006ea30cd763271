#include "geometry/spline_fit.h"

#include <cmath>
#include <cstddef>

namespace {

constexpr int p = 3;           // the degree
constexpr int band = 3;        // non-zero columns either side of the diagonal
constexpr int width = 2 * band + 1;

V3 sub(V3 a, V3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

V3 scale(V3 a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}

V3 add(V3 a, V3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

double len(V3 a)
{
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

double cross_len(V3 a, V3 b)
{
    return len({a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x});
}

bool finite(V3 a)
{
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}

// The five-point tangent between the differences a and b: weighted by how
// far the differences before (a0, a) and after (b, b1) turn. Where neither
// pair turns (straight on both sides) the two count equally.
V3 five_point(V3 a0, V3 a, V3 b, V3 b1)
{
    const double v1 = cross_len(a0, a);
    const double v2 = cross_len(b, b1);
    const double s = v1 + v2;
    const double w = s > 0 ? v1 / s : 0.5;
    return add(scale(a, 1 - w), scale(b, w));
}

// The end tangents by the five-point rule, from the differences
// q[1..n-1] of the n points, continued two steps on either side by
// straight extrapolation: q[0] = 2 q[1] - q[2] and before it 2 q[0] -
// q[1]; q[n] = 2 q[n-1] - q[n-2] and after it 2 q[n] - q[n-1].
void estimate(V3* start, V3* end, const std::vector<V3>& pts)
{
    const std::size_t n = pts.size();
    std::vector<V3> q(n + 1);
    for (std::size_t k = 1; k < n; ++k) {
        q[k] = sub(pts[k], pts[k - 1]);
    }
    q[0] = sub(scale(q[1], 2), q[2]);
    q[n] = sub(scale(q[n - 1], 2), q[n - 2]);
    const V3 before = sub(scale(q[0], 2), q[1]);
    const V3 after = sub(scale(q[n], 2), q[n - 1]);
    *start = five_point(before, q[0], q[1], q[2]);
    *end = five_point(q[n - 2], q[n - 1], q[n], after);
}

// The degree-3 basis functions non-zero at t in the span u[s] .. u[s+1]
// (The NURBS Book, A2.2): out[0..3] belong to control points s-3 .. s.
void basis(double* out, const std::vector<double>& u, std::size_t s, double t)
{
    double left[p + 1] = {};
    double right[p + 1] = {};
    out[0] = 1;
    for (std::size_t j = 1; j <= p; ++j) {
        left[j] = t - u[s + 1 - j];
        right[j] = u[s + j] - t;
        double saved = 0;
        for (std::size_t r = 0; r < j; ++r) {
            const double tmp = out[r] / (right[r + 1] + left[j - r]);
            out[r] = saved + right[r + 1] * tmp;
            saved = left[j - r] * tmp;
        }
        out[j] = saved;
    }
}

// The band matrix: row r holds columns r - band .. r + band.
struct Band {
    std::vector<double> a;
    std::size_t n;

    double& at(std::size_t r, std::size_t c) { return a[r * width + (c + band - r)]; }
};

// Solves the band system for x (one right-hand side per row) by elimination
// in row order without exchanges; the rows of an interpolation with end
// derivatives need none. False for a zero or non-finite pivot.
bool solve(Band* m, std::vector<V3>* x)
{
    const std::size_t n = m->n;
    for (std::size_t k = 0; k < n; ++k) {
        const double piv = m->at(k, k);
        if (piv == 0 || !std::isfinite(piv)) {
            return false;
        }
        for (std::size_t r = k + 1; r < n && r <= k + band; ++r) {
            const double f = m->at(r, k) / piv;
            if (f == 0) {
                continue;
            }
            for (std::size_t c = k; c < n && c <= k + band; ++c) {
                m->at(r, c) -= f * m->at(k, c);
            }
            (*x)[r] = sub((*x)[r], scale((*x)[k], f));
        }
    }
    for (std::size_t k = n; k-- > 0;) {
        V3 s = (*x)[k];
        for (std::size_t c = k + 1; c < n && c <= k + band; ++c) {
            s = sub(s, scale((*x)[c], m->at(k, c)));
        }
        (*x)[k] = scale(s, 1 / m->at(k, k));
        if (!finite((*x)[k])) {
            return false;
        }
    }
    return true;
}

// The distinct points of fit (a point equal to the one before it counts
// once), their parameters by chord length from 0 to 1, and the polyline's
// length. False for a non-finite value or fewer than 2 distinct points.
bool parameters(std::vector<V3>* pts, std::vector<double>* t, double* total, const std::vector<V3>& fit)
{
    for (const V3& f : fit) {
        if (!finite(f)) {
            return false;
        }
        if (pts->empty() || len(sub(f, pts->back())) > 0) {
            pts->push_back(f);
        }
    }
    if (pts->size() < 2) {
        return false;
    }
    *total = 0;
    for (std::size_t i = 1; i < pts->size(); ++i) {
        *total += len(sub((*pts)[i], (*pts)[i - 1]));
    }
    if (!std::isfinite(*total)) {
        return false;
    }
    double run = 0;
    t->assign(pts->size(), 0.0);
    for (std::size_t i = 1; i < pts->size(); ++i) {
        run += len(sub((*pts)[i], (*pts)[i - 1]));
        (*t)[i] = run / *total;  // the last is total / total, exactly 1
    }
    return true;
}

}  // namespace

bool fit_spline(Bspline* out, const std::vector<V3>& fit, const V3* start, const V3* end)
{
    // Step 1: the distinct points and their chord-length parameters.
    std::vector<V3> pts;
    std::vector<double> t;
    double total = 0;
    const bool given = start != nullptr && end != nullptr;
    if ((start != nullptr) != (end != nullptr) || !parameters(&pts, &t, &total, fit) ||
        pts.size() < (given ? 2U : 3U)) {
        return false;
    }
    const std::size_t n = pts.size() - 1;  // the last point's index

    // Step 2: the end derivatives: the tangents at the polyline's length.
    V3 d0{};
    V3 d1{};
    if (given) {
        d0 = *start;
        d1 = *end;
    } else {
        estimate(&d0, &d1, pts);
    }
    const double l0 = len(d0);
    const double l1 = len(d1);
    if (!(l0 > 0) || !(l1 > 0) || !std::isfinite(l0) || !std::isfinite(l1)) {
        return false;
    }
    d0 = scale(d0, total / l0);
    d1 = scale(d1, total / l1);

    // Step 3: natural knots, the inner parameters between four zeros and
    // four ones, for n + 3 control points.
    const std::size_t count = n + 3;
    std::vector<double> u(count + p + 1);
    for (std::size_t i = 0; i <= p; ++i) {
        u[i] = 0;
        u[count + i] = 1;
    }
    for (std::size_t i = 1; i < n; ++i) {
        u[p + i] = t[i];
    }

    // Step 4: the rows. Row 0 is the first point, row 1 the start
    // derivative (c1 - c0) p / u[p+1], rows 2 .. n the inner points, row
    // n + 1 the end derivative (c[n+2] - c[n+1]) p / (1 - u[n+2]), row
    // n + 2 the last point.
    Band m{std::vector<double>(count * width, 0.0), count};
    std::vector<V3> x(count);
    m.at(0, 0) = 1;
    x[0] = pts[0];
    m.at(1, 0) = -1;
    m.at(1, 1) = 1;
    x[1] = scale(d0, u[p + 1] / p);
    for (std::size_t i = 1; i < n; ++i) {
        // t[i] = u[p + i]: the span from u[p + i], control points i .. i + 3.
        double nb[p + 1];
        basis(nb, u, p + i, t[i]);
        for (std::size_t j = 0; j <= p; ++j) {
            if (nb[j] != 0) {
                m.at(i + 1, i + j) = nb[j];
            }
        }
        x[i + 1] = pts[i];
    }
    m.at(n + 1, n + 1) = -1;
    m.at(n + 1, n + 2) = 1;
    x[n + 1] = scale(d1, (1 - u[n + 2]) / p);
    m.at(n + 2, n + 2) = 1;
    x[n + 2] = pts[n];
    if (!solve(&m, &x)) {
        return false;
    }
    *out = {p, std::move(x), std::move(u), {}, false};
    return true;
}
