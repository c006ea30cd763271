// Generated polygons for comparing the ear-clipping engine with
// remove_triangle, shared by the tests and the benchmark. Deterministic on
// every platform: own random numbers, own integer-to-float steps.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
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
    int_comb,
    fan,
    walls,
    int_bowtie,
    int_zigzag,
    family_count
};

inline const char* family_name(int f)
{
    static const char* const names[family_count] = {"convex", "star",          "comb",      "spiral",
                                                    "crescent", "zigzag",      "random_simple", "self_crossing",
                                                    "collinear", "repeated",   "grid",      "grid_rect",
                                                    "int_comb",  "fan",        "walls",     "int_bowtie",
                                                    "int_zigzag"};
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
    case int_comb: {
        // Integer teeth of width 1, 4 or 5 and height h, the gaps between
        // them as wide, with a vertex at every unit along the spine.
        const int w = r->below(3) == 0 ? 1 : 4 + r->below(2);
        const int h = 1 + r->below(6);
        const auto room = [&] { return static_cast<int>(p.size()) < n - 2; };
        for (int x = 0; room(); x += 2 * w) {
            put(&p, x, 0);
            if (room()) put(&p, x, h);
            if (room()) put(&p, x + w, h);
            for (int k = 0; k < w && room(); k++) put(&p, x + w + k, 0);
        }
        const double end = p.back().x;
        put(&p, end, -1);
        put(&p, 0, -1);
        break;
    }
    case fan: {
        // Vertices at every unit of one straight side, seen from an apex
        // low above it or tall.
        const int m = n - 2 > 1 ? n - 2 : 1;
        const double h = r->below(2) == 0 ? 1 + r->below(3) : 1000.0;
        for (int k = 0; k <= m; k++) put(&p, k, 0);
        put(&p, std::floor(m / 3.0), h);
        break;
    }
    case walls: {
        // A rectilinear wall outline on the integer grid, a vertex at every
        // unit, each vertex doubled or tripled.
        const int times = 2 + r->below(2);
        const int side = (n / times) / 4 > 1 ? (n / times) / 4 : 1;
        std::vector<std::pair<int, int>> ring;
        for (int k = 0; k < side; k++) ring.emplace_back(k, 0);
        for (int k = 0; k < side; k++) ring.emplace_back(side, k);
        for (int k = 0; k < side; k++) ring.emplace_back(side - k, side);
        for (int k = 0; k < side; k++) ring.emplace_back(0, side - k);
        for (size_t k = 0; k < ring.size() && static_cast<int>(p.size()) < n; k++) {
            for (int t = 0; t < times && static_cast<int>(p.size()) < n; t++) put(&p, ring[k].first, ring[k].second);
        }
        while (static_cast<int>(p.size()) < n) put(&p, 0, 0);
        break;
    }
    case int_bowtie: {
        // Two triangles meeting at an integer point: the diagonals through
        // (m, m) and the sides at x = 0 and x = 2m, a vertex at every unit.
        const int m = n / 6 > 1 ? n / 6 : 1;
        for (int k = 0; k < 2 * m; k++) put(&p, k, k);
        for (int k = 0; k < m && static_cast<int>(p.size()) < n; k++) put(&p, 2 * m, 2 * m - 2 * k);
        for (int k = 0; k < 2 * m && static_cast<int>(p.size()) < n; k++) put(&p, 2 * m - k, k);
        while (static_cast<int>(p.size()) < n) put(&p, 0, 2 * m - 2 * (static_cast<int>(p.size()) % m));
        break;
    }
    case int_zigzag: {
        const int top = n - 2;
        const int h = 1 + r->below(4);
        for (int k = 0; k < top; k++) put(&p, k, k % 2 == 0 ? 0 : h);
        put(&p, top, -1);
        put(&p, 0, -1);
        break;
    }
    default:
        break;
    }
    if (static_cast<int>(p.size()) > n) p.resize(static_cast<size_t>(n));
    return p;
}

// CAD noise in place of a zero: vertex n/3 (one) or every vertex (all)
// gets x = value, the first keeping its y, every vertex its x position
// squeezed into [-value, value].
inline void noisy(Poly* p, double value, bool all)
{
    if (p->empty()) return;
    if (!all) {
        (*p)[p->size() / 3].x = static_cast<float>(value);
        return;
    }
    double lo = (*p)[0].x;
    double hi = lo;
    for (const auto& v : *p) {
        lo = std::min(lo, static_cast<double>(v.x));
        hi = std::max(hi, static_cast<double>(v.x));
    }
    const double mid = (lo + hi) / 2;
    const double half = hi > lo ? (hi - lo) / 2 : 1.0;
    for (auto& v : *p) v.x = static_cast<float>(value * ((v.x - mid) / half));
}

// The polygon moved by (dx, dy), as a drawing far from its origin holds it.
inline void offset(Poly* p, double dx, double dy)
{
    for (auto& v : *p) {
        v.x = static_cast<float>(v.x + dx);
        v.y = static_cast<float>(v.y + dy);
    }
}

// The coordinate variants of the benchmark: noise on one vertex or all of
// them, and positions far from the origin.
enum Variant { plain, tiny1, sub1, huge1, tiny_all, sub_all, huge_all, far, survey, variant_count };

inline const char* variant_name(int v)
{
    static const char* const names[variant_count] = {"",         "+tiny1",   "+sub1", "+huge1", "+tiny_all",
                                                     "+sub_all", "+huge_all", "+far",  "+survey"};
    return names[v];
}

inline void vary(Poly* p, int v)
{
    switch (v) {
    case tiny1: noisy(p, 4.9e-14, false); break;
    case sub1: noisy(p, 1e-40, false); break;
    case huge1: noisy(p, 1.2e18, false); break;
    case tiny_all: noisy(p, 4.9e-14, true); break;
    case sub_all: noisy(p, 1e-40, true); break;
    case huge_all: noisy(p, 1.2e18, true); break;
    case far: offset(p, 1e12, 1e12); break;
    case survey: offset(p, 5e5, 5e6); break;
    default: break;
    }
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
