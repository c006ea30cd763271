// Generated polygons for comparing the ear-clipping engine with
// remove_triangle, shared by the tests and the benchmark. Deterministic on
// every platform: own random numbers, own integer-to-float steps.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/vector.h"

namespace shapes {

// splitmix64: small, fast, the same everywhere.
struct Rng {
    uint64_t s;
    uint64_t next()
    {
        uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int below(int k) { return static_cast<int>(next() % static_cast<uint64_t>(k)); }
    double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }  // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
};

enum Family {
    convex,
    star,
    comb,
    spiral,
    crescent,
    zigzag,
    random_simple,
    self_crossing,
    collinear,
    repeated,
    grid,
    grid_rect,
    family_count
};

inline const char* family_name(int f)
{
    static const char* const names[family_count] = {"convex", "star",          "comb",      "spiral",
                                                    "crescent", "zigzag",      "random_simple", "self_crossing",
                                                    "collinear", "repeated",   "grid",      "grid_rect"};
    return names[f];
}

using Poly = std::vector<Vector>;

inline void put(Poly* p, double x, double y)
{
    p->push_back({static_cast<float>(x), static_cast<float>(y), 0.0F});
}

inline constexpr double two_pi = 6.283185307179586;

// n vertices of the family, counter-clockwise where the family has a side.
inline Poly make(int family, int n, Rng* r)
{
    Poly p;
    const double cx = r->range(-50, 50);
    const double cy = r->range(-50, 50);
    const double rad = r->range(1, 100);
    const double phase = r->range(0, two_pi);
    switch (family) {
    case convex:
        for (int k = 0; k < n; k++) {
            const double t = phase + two_pi * k / n;
            put(&p, cx + rad * std::cos(t), cy + rad * std::sin(t));
        }
        break;
    case star: {
        const double inner = rad * r->range(0.2, 0.9);
        for (int k = 0; k < n; k++) {
            const double t = phase + two_pi * k / n;
            const double q = k % 2 == 0 ? rad : inner;
            put(&p, cx + q * std::cos(t), cy + q * std::sin(t));
        }
        break;
    }
    case comb: {
        // Teeth pointing up from a spine; the last two vertices close it below.
        const int teeth = n > 5 ? (n - 2) / 4 : 1;
        const double w = rad / teeth;
        const double dx[4] = {0.0, 0.25, 0.5, 0.75};
        const double dy[4] = {0.0, 1.0, 1.0, 0.0};
        for (int k = 0; static_cast<int>(p.size()) < n - 2; k++) {
            put(&p, cx + (k / 4 + dx[k % 4]) * w, cy + dy[k % 4] * rad);
        }
        put(&p, cx + rad + w, cy - w);
        put(&p, cx, cy - w);
        break;
    }
    case spiral: {
        // A band winding out about two and a half turns, out along one side
        // and back along the other.
        const int out = n / 2;
        const int back = n - out;
        const double turns = r->range(1.5, 3.0) * two_pi;
        const double width = rad * 0.08;
        for (int k = 0; k < out; k++) {
            const double t = turns * k / (out - 1 > 0 ? out - 1 : 1);
            const double q = rad * (0.2 + t / turns);
            put(&p, cx + q * std::cos(t + phase), cy + q * std::sin(t + phase));
        }
        for (int k = back - 1; k >= 0; k--) {
            const double t = turns * k / (back - 1 > 0 ? back - 1 : 1);
            const double q = rad * (0.2 + t / turns) + width;
            put(&p, cx + q * std::cos(t + phase), cy + q * std::sin(t + phase));
        }
        break;
    }
    case crescent: {
        // Inner arc first, then the outer arc back: a curved band.
        const int inner = (n - 1) / 2;
        const int outer = n - inner;
        const double sweep = r->range(0.5, 0.95) * two_pi;
        const double w = rad * r->range(0.2, 0.6);
        for (int k = 0; k < inner; k++) {
            const double t = phase + sweep * k / (inner - 1 > 0 ? inner - 1 : 1);
            put(&p, cx + rad * std::cos(t), cy + rad * std::sin(t));
        }
        for (int k = outer - 1; k >= 0; k--) {
            const double t = phase + sweep * k / (outer - 1 > 0 ? outer - 1 : 1);
            put(&p, cx + (rad + w) * std::cos(t), cy + (rad + w) * std::sin(t));
        }
        break;
    }
    case zigzag: {
        const int top = n - 2;
        for (int k = 0; k < top; k++) {
            put(&p, cx + k, cy + (k % 2 == 0 ? 0.0 : rad) + r->range(0, 1));
        }
        put(&p, cx + top, cy - 1);
        put(&p, cx - 1, cy - 1);
        break;
    }
    case random_simple: {
        // Star-shaped about its centre: sorted angles, random radii.
        std::vector<double> t(static_cast<size_t>(n));
        double acc = 0;
        for (auto& a : t) {
            acc += r->range(0.1, 1.0);
            a = acc;
        }
        for (int k = 0; k < n; k++) {
            const double q = rad * r->range(0.1, 1.0);
            const double u = phase + two_pi * t[static_cast<size_t>(k)] / (acc + 0.1);
            put(&p, cx + q * std::cos(u), cy + q * std::sin(u));
        }
        break;
    }
    case self_crossing:
        for (int k = 0; k < n; k++) {
            put(&p, cx + r->range(-rad, rad), cy + r->range(-rad, rad));
        }
        break;
    case collinear: {
        // An axis-parallel rectangle with integer vertices along its sides:
        // centroids and vertices fall on edges exactly.
        const int side = n / 4 > 0 ? n / 4 : 1;
        const double x0 = std::floor(cx);
        const double y0 = std::floor(cy);
        for (int k = 0; k < side; k++) put(&p, x0 + k, y0);
        for (int k = 0; k < side; k++) put(&p, x0 + side, y0 + k);
        for (int k = 0; k < side; k++) put(&p, x0 + side - k, y0 + side);
        const int left = n - 3 * side;  // the remaining vertices, up the left side
        for (int k = 0; k < left; k++) put(&p, x0, y0 + side - static_cast<double>(side) * k / left);
        break;
    }
    case repeated: {
        // A polygon whose vertices repeat: runs of equal vertices, and
        // vertices met again later.
        Poly base = make(r->below(2) == 0 ? convex : random_simple, n > 3 ? n / 2 + 1 : 3, r);
        while (static_cast<int>(p.size()) < n) {
            const auto k = static_cast<size_t>(r->below(static_cast<int>(base.size())));
            p.push_back(base[k]);
            if (r->below(3) == 0 && static_cast<int>(p.size()) < n) p.push_back(base[k]);
            if (r->below(2) == 0 && static_cast<int>(p.size()) < n) p.push_back(base[(k + 1) % base.size()]);
        }
        break;
    }
    case grid: {
        // Random integer points on a small grid: many points on edges and
        // on vertices, exactly.
        const int g = 2 + r->below(6);
        for (int k = 0; k < n; k++) put(&p, r->below(g + 1), r->below(g + 1));
        break;
    }
    case grid_rect: {
        // A rectilinear staircase on the integer grid, up one side and back.
        const int half = n / 2;
        int x = 0;
        int y = 0;
        for (int k = 0; k < half; k++) {
            put(&p, x, y);
            if (k % 2 == 0) x += 1 + r->below(2);
            else y += 1 + r->below(2);
        }
        for (int k = 0; static_cast<int>(p.size()) < n; k++) {
            const Vector& q = p[static_cast<size_t>(half - 1 - k % half)];
            put(&p, q.x + 1 + (k % 3 == 0 ? 1 : 0), q.y - 1);
        }
        break;
    }
    default:
        break;
    }
    return p;
}

// Reverses the direction or starts at another vertex, at random.
inline void relist(Poly* p, Rng* r)
{
    if (p->empty()) return;
    if (r->below(2) == 0) {
        std::vector<Vector> q(p->rbegin(), p->rend());
        *p = q;
    }
    const auto s = static_cast<size_t>(r->below(static_cast<int>(p->size())));
    std::vector<Vector> q;
    for (size_t k = 0; k < p->size(); k++) q.push_back((*p)[(s + k) % p->size()]);
    *p = q;
}

// Scales every coordinate by 2^e times m (m = 1 keeps grid points exact).
inline void scale(Poly* p, int e, double m)
{
    for (auto& v : *p) {
        v.x = static_cast<float>(std::ldexp(static_cast<double>(v.x) * m, e));
        v.y = static_cast<float>(std::ldexp(static_cast<double>(v.y) * m, e));
    }
}

}  // namespace shapes
