#include "geometry/spline.h"

#include <cmath>
#include <cstddef>

#include "geometry/flatten.h"

namespace {

constexpr int max_degree = 24;
constexpr int min_depth = 2;   // 4 chords a span at least
constexpr int max_depth = 16;  // 2^16 chords a span at most

// A weighted point: (w x, w y, w z, w).
struct H {
    double x;
    double y;
    double z;
    double w;
};

H mix(H a, H b, double t)
{
    const double s = 1 - t;
    return {s * a.x + t * b.x, s * a.y + t * b.y, s * a.z + t * b.z, s * a.w + t * b.w};
}

V3 project(H a)
{
    return {a.x / a.w, a.y / a.w, a.z / a.w};
}

// The spline in its standard form: weighted control points pw[0..count-1]
// and knots u[0..count+p], running over u[p] .. u[count].
struct Standard {
    std::vector<H> pw;
    std::vector<double> u;
    int p;
};

bool finite(V3 a)
{
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}

// Step 1: checks s and brings it into the standard form.
bool standard_form(Standard* st, const Bspline& s)
{
    const int p = s.degree;
    const std::size_t n = s.ctrl.size();
    if (p < 1 || p > max_degree || n < static_cast<std::size_t>(p) + 1 ||
        (!s.weights.empty() && s.weights.size() != n)) {
        return false;
    }
    const auto np = static_cast<std::size_t>(p);
    const bool wrap = s.knots.size() != n + np + 1;
    if (wrap && !(s.periodic && s.knots.size() == n + 1)) {
        return false;
    }
    st->p = p;
    st->pw.clear();
    st->u.clear();
    for (std::size_t i = 0; i < n + (wrap ? np : 0); ++i) {
        const V3 c = s.ctrl[i % n];
        const double w = s.weights.empty() ? 1 : s.weights[i % n];
        if (!finite(c) || !(w > 0) || !std::isfinite(w)) {
            return false;
        }
        st->pw.push_back({w * c.x, w * c.y, w * c.z, w});
    }
    st->u = s.knots;
    if (wrap) {
        // The periodic knots k[0..n] go on with the same steps, k[i + n] =
        // k[i] + (k[n] - k[0]), as far as the p wrapped points need.
        const double period = s.knots[n] - s.knots[0];
        for (std::size_t j = 1; j <= 2 * np; ++j) {
            const std::size_t turns = 1 + j / n;  // whole periods on from k[j % n]
            st->u.push_back(s.knots[j % n] + period * static_cast<double>(turns));
        }
    }
    const std::size_t count = st->pw.size();
    bool span = false;
    for (std::size_t i = 0; i < st->u.size(); ++i) {
        if (!std::isfinite(st->u[i]) || (i > 0 && st->u[i] < st->u[i - 1])) {
            return false;
        }
        span = span || (i > np && i <= count && st->u[i] > st->u[i - 1]);
    }
    return span;
}

// Step 2: the blossom of the span u[k] .. u[k+1] at the p arguments a,
// by de Boor's recursion: level r mixes neighbours at the parameter a[r-1].
// With all a equal to t it is the curve's point at t; with p - j of them
// u[k] and j of them u[k+1] it is the span's j-th Bezier control point.
H blossom(const Standard& st, std::size_t k, const double* a)
{
    const auto p = static_cast<std::size_t>(st.p);
    H d[max_degree + 1] = {};
    for (std::size_t i = 0; i <= p; ++i) {
        d[i] = st.pw[k - p + i];
    }
    for (std::size_t r = 1; r <= p; ++r) {
        for (std::size_t i = p; i >= r; --i) {
            const std::size_t g = k - p + i;  // the knot index of d[i]
            const double lo = st.u[g];
            const double t = (a[r - 1] - lo) / (st.u[g + p + 1 - r] - lo);
            d[i] = mix(d[i - 1], d[i], t);
        }
    }
    return d[p];
}

struct Job {
    int p;
    double tol;
    std::vector<V3>* out;
};

// The distance of q from the segment from a to b.
double off_segment(V3 a, V3 b, V3 q)
{
    const V3 e{b.x - a.x, b.y - a.y, b.z - a.z};
    const V3 d{q.x - a.x, q.y - a.y, q.z - a.z};
    const double ee = e.x * e.x + e.y * e.y + e.z * e.z;
    double t = ee > 0 ? (d.x * e.x + d.y * e.y + d.z * e.z) / ee : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const V3 f{d.x - t * e.x, d.y - t * e.y, d.z - t * e.z};
    return std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
}

// Whether every control point of the piece b[0..p] lies within tol of the
// chord from its first to its last point.
bool flat(const Job& j, const H* b)
{
    const V3 first = project(b[0]);
    const V3 last = project(b[j.p]);
    for (int i = 1; i < j.p; ++i) {
        if (!(off_segment(first, last, project(b[i])) <= j.tol)) {
            return false;
        }
    }
    return true;
}

// Step 3: appends the piece's first point and its inner points, halving it
// by de Casteljau's construction until it is flat.
void emit(const Job& j, const H* b, int depth)
{
    if (depth >= max_depth || (depth >= min_depth && flat(j, b))) {
        j.out->push_back(project(b[0]));
        return;
    }
    const auto p = static_cast<std::size_t>(j.p);
    H t[max_degree + 1] = {};
    H left[max_degree + 1] = {};
    H right[max_degree + 1] = {};
    for (std::size_t i = 0; i <= p; ++i) {
        t[i] = b[i];
    }
    left[0] = t[0];
    right[p] = t[p];
    for (std::size_t r = 1; r <= p; ++r) {
        for (std::size_t i = 0; i + r <= p; ++i) {
            t[i] = mix(t[i], t[i + 1], 0.5);
        }
        left[r] = t[0];
        right[p - r] = t[p - r];
    }
    emit(j, left, depth + 1);
    emit(j, right, depth + 1);
}

}  // namespace

bool flatten_spline(std::vector<V3>* out, const Bspline& s, double tol)
{
    Standard st;
    if (!standard_form(&st, s)) {
        return false;
    }
    // The tolerance's floor: the control points' box times 2^-24.
    V3 lo = project(st.pw[0]);
    V3 hi = lo;
    for (const H& h : st.pw) {
        const V3 c = project(h);
        lo = {std::fmin(lo.x, c.x), std::fmin(lo.y, c.y), std::fmin(lo.z, c.z)};
        hi = {std::fmax(hi.x, c.x), std::fmax(hi.y, c.y), std::fmax(hi.z, c.z)};
    }
    const double size = std::fmax(hi.x - lo.x, std::fmax(hi.y - lo.y, hi.z - lo.z));
    const double floor = size * flatten_rel_floor;
    const Job j{st.p, tol > floor ? tol : floor, out};

    const auto p = static_cast<std::size_t>(st.p);
    const std::size_t count = st.pw.size();
    H b[max_degree + 1] = {};
    double a[max_degree] = {};
    for (std::size_t k = p; k < count; ++k) {
        if (!(st.u[k] < st.u[k + 1])) {
            continue;  // an empty span
        }
        for (std::size_t i = 0; i <= p; ++i) {
            for (std::size_t r = 0; r < p; ++r) {
                a[r] = r < p - i ? st.u[k] : st.u[k + 1];
            }
            b[i] = blossom(st, k, a);
        }
        emit(j, b, 0);
    }
    out->push_back(project(b[p]));
    return true;
}
