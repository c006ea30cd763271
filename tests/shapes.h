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

// Where a polygon of a family lies and how large it is: drawn first, in this
// order, for every family, whether the family uses them or not.
struct Frame {
    double cx;
    double cy;
    double rad;
    double phase;
};

inline Poly make(int family, int n, Rng* r);

// Each family's vertices, appended to p. They may number more than n; make
// cuts them back.

inline void draw_convex(Poly* p, int n, const Frame& f)
{
    for (int k = 0; k < n; k++) {
        const double t = f.phase + two_pi * k / n;
        put(p, f.cx + f.rad * std::cos(t), f.cy + f.rad * std::sin(t));
    }
}

inline void draw_star(Poly* p, int n, const Frame& f, Rng* r)
{
    const double inner = f.rad * r->range(0.2, 0.9);
    for (int k = 0; k < n; k++) {
        const double t = f.phase + two_pi * k / n;
        const double q = k % 2 == 0 ? f.rad : inner;
        put(p, f.cx + q * std::cos(t), f.cy + q * std::sin(t));
    }
}

// Teeth pointing up from a spine; the last two vertices close it below.
inline void draw_comb(Poly* p, int n, const Frame& f)
{
    const int teeth = n > 5 ? (n - 2) / 4 : 1;
    const double w = f.rad / teeth;
    const double dx[4] = {0.0, 0.25, 0.5, 0.75};
    const double dy[4] = {0.0, 1.0, 1.0, 0.0};
    for (int k = 0; static_cast<int>(p->size()) < n - 2; k++) {
        const int tooth = k / 4;  // four vertices a tooth
        put(p, f.cx + (tooth + dx[k % 4]) * w, f.cy + dy[k % 4] * f.rad);
    }
    put(p, f.cx + f.rad + w, f.cy - w);
    put(p, f.cx, f.cy - w);
}

// A band winding out about two and a half turns, out along one side and
// back along the other.
inline void draw_spiral(Poly* p, int n, const Frame& f, Rng* r)
{
    const int out = n / 2;
    const int back = n - out;
    const double turns = r->range(1.5, 3.0) * two_pi;
    const double width = f.rad * 0.08;
    for (int k = 0; k < out; k++) {
        const double t = turns * k / (out - 1 > 0 ? out - 1 : 1);
        const double q = f.rad * (0.2 + t / turns);
        put(p, f.cx + q * std::cos(t + f.phase), f.cy + q * std::sin(t + f.phase));
    }
    for (int k = back - 1; k >= 0; k--) {
        const double t = turns * k / (back - 1 > 0 ? back - 1 : 1);
        const double q = f.rad * (0.2 + t / turns) + width;
        put(p, f.cx + q * std::cos(t + f.phase), f.cy + q * std::sin(t + f.phase));
    }
}

// Inner arc first, then the outer arc back: a curved band.
inline void draw_crescent(Poly* p, int n, const Frame& f, Rng* r)
{
    const int inner = (n - 1) / 2;
    const int outer = n - inner;
    const double sweep = r->range(0.5, 0.95) * two_pi;
    const double w = f.rad * r->range(0.2, 0.6);
    for (int k = 0; k < inner; k++) {
        const double t = f.phase + sweep * k / (inner - 1 > 0 ? inner - 1 : 1);
        put(p, f.cx + f.rad * std::cos(t), f.cy + f.rad * std::sin(t));
    }
    for (int k = outer - 1; k >= 0; k--) {
        const double t = f.phase + sweep * k / (outer - 1 > 0 ? outer - 1 : 1);
        put(p, f.cx + (f.rad + w) * std::cos(t), f.cy + (f.rad + w) * std::sin(t));
    }
}

inline void draw_zigzag(Poly* p, int n, const Frame& f, Rng* r)
{
    const int top = n - 2;
    for (int k = 0; k < top; k++) {
        put(p, f.cx + k, f.cy + (k % 2 == 0 ? 0.0 : f.rad) + r->range(0, 1));
    }
    put(p, f.cx + top, f.cy - 1);
    put(p, f.cx - 1, f.cy - 1);
}

// Star-shaped about its centre: sorted angles, random radii.
inline void draw_random_simple(Poly* p, int n, const Frame& f, Rng* r)
{
    std::vector<double> t(static_cast<size_t>(n));
    double acc = 0;
    for (auto& a : t) {
        acc += r->range(0.1, 1.0);
        a = acc;
    }
    for (int k = 0; k < n; k++) {
        const double q = f.rad * r->range(0.1, 1.0);
        const double u = f.phase + two_pi * t[static_cast<size_t>(k)] / (acc + 0.1);
        put(p, f.cx + q * std::cos(u), f.cy + q * std::sin(u));
    }
}

inline void draw_self_crossing(Poly* p, int n, const Frame& f, Rng* r)
{
    for (int k = 0; k < n; k++) {
        put(p, f.cx + r->range(-f.rad, f.rad), f.cy + r->range(-f.rad, f.rad));
    }
}

// An axis-parallel rectangle with integer vertices along its sides:
// centroids and vertices fall on edges exactly.
inline void draw_collinear(Poly* p, int n, const Frame& f)
{
    const int side = n / 4 > 0 ? n / 4 : 1;
    const double x0 = std::floor(f.cx);
    const double y0 = std::floor(f.cy);
    for (int k = 0; k < side; k++) {
        put(p, x0 + k, y0);
    }
    for (int k = 0; k < side; k++) {
        put(p, x0 + side, y0 + k);
    }
    for (int k = 0; k < side; k++) {
        put(p, x0 + side - k, y0 + side);
    }
    const int left = n - 3 * side;  // the remaining vertices, up the left side
    for (int k = 0; k < left; k++) {
        put(p, x0, y0 + side - static_cast<double>(side) * k / left);
    }
}

// A polygon whose vertices repeat: runs of equal vertices, and vertices met
// again later.
inline void draw_repeated(Poly* p, int n, Rng* r)
{
    Poly base = make(r->below(2) == 0 ? convex : random_simple, n > 3 ? n / 2 + 1 : 3, r);
    while (static_cast<int>(p->size()) < n) {
        const auto k = static_cast<size_t>(r->below(static_cast<int>(base.size())));
        p->push_back(base[k]);
        if (r->below(3) == 0 && static_cast<int>(p->size()) < n) {
            p->push_back(base[k]);
        }
        if (r->below(2) == 0 && static_cast<int>(p->size()) < n) {
            p->push_back(base[(k + 1) % base.size()]);
        }
    }
}

// Random integer points on a small grid: many points on edges and on
// vertices, exactly.
inline void draw_grid(Poly* p, int n, Rng* r)
{
    const int g = 2 + r->below(6);
    for (int k = 0; k < n; k++) {
        put(p, r->below(g + 1), r->below(g + 1));
    }
}

// A rectilinear staircase on the integer grid, up one side and back.
inline void draw_grid_rect(Poly* p, int n, Rng* r)
{
    const int half = n / 2;
    int x = 0;
    int y = 0;
    for (int k = 0; k < half; k++) {
        put(p, x, y);
        if (k % 2 == 0) {
            x += 1 + r->below(2);
        } else {
            y += 1 + r->below(2);
        }
    }
    for (int k = 0; half > 0 && static_cast<int>(p->size()) < n; k++) {
        const Vector& q = (*p)[static_cast<size_t>(half - 1 - k % half)];
        put(p, q.x + 1 + (k % 3 == 0 ? 1.0F : 0.0F), q.y - 1);
    }
}

// Integer teeth of width 1, 4 or 5 and height h, the gaps between them as
// wide, with a vertex at every unit along the spine.
inline void draw_int_comb(Poly* p, int n, Rng* r)
{
    const int w = r->below(3) == 0 ? 1 : 4 + r->below(2);
    const int h = 1 + r->below(6);
    const auto room = [&] { return static_cast<int>(p->size()) < n - 2; };
    for (int x = 0; room(); x += 2 * w) {
        put(p, x, 0);
        if (room()) {
            put(p, x, h);
        }
        if (room()) {
            put(p, x + w, h);
        }
        for (int k = 0; k < w && room(); k++) {
            put(p, x + w + k, 0);
        }
    }
    const double end = p->empty() ? 0.0 : p->back().x;  // n <= 2: no tooth
    put(p, end, -1);
    put(p, 0, -1);
}

// Vertices at every unit of one straight side, seen from an apex low above
// it or tall.
inline void draw_fan(Poly* p, int n, Rng* r)
{
    const int m = n - 2 > 1 ? n - 2 : 1;
    const double h = r->below(2) == 0 ? 1 + r->below(3) : 1000.0;
    for (int k = 0; k <= m; k++) {
        put(p, k, 0);
    }
    put(p, std::floor(m / 3.0), h);
}

// A rectilinear wall outline on the integer grid, a vertex at every unit,
// each vertex doubled or tripled.
inline void draw_walls(Poly* p, int n, Rng* r)
{
    const int times = 2 + r->below(2);
    const int side = (n / times) / 4 > 1 ? (n / times) / 4 : 1;
    std::vector<std::pair<int, int>> ring;
    ring.reserve(4 * static_cast<size_t>(side));
    for (int k = 0; k < side; k++) {
        ring.emplace_back(k, 0);
    }
    for (int k = 0; k < side; k++) {
        ring.emplace_back(side, k);
    }
    for (int k = 0; k < side; k++) {
        ring.emplace_back(side - k, side);
    }
    for (int k = 0; k < side; k++) {
        ring.emplace_back(0, side - k);
    }
    for (size_t k = 0; k < ring.size() && static_cast<int>(p->size()) < n; k++) {
        for (int t = 0; t < times && static_cast<int>(p->size()) < n; t++) {
            put(p, ring[k].first, ring[k].second);
        }
    }
    while (static_cast<int>(p->size()) < n) {
        put(p, 0, 0);
    }
}

// Two triangles meeting at an integer point: the diagonals through (m, m)
// and the sides at x = 0 and x = 2m, a vertex at every unit.
inline void draw_int_bowtie(Poly* p, int n)
{
    const int m = n / 6 > 1 ? n / 6 : 1;
    for (int k = 0; k < 2 * m; k++) {
        put(p, k, k);
    }
    for (int k = 0; k < m && static_cast<int>(p->size()) < n; k++) {
        put(p, 2 * m, 2 * m - 2 * k);
    }
    for (int k = 0; k < 2 * m && static_cast<int>(p->size()) < n; k++) {
        put(p, 2 * m - k, k);
    }
    while (static_cast<int>(p->size()) < n) {
        put(p, 0, 2 * m - 2 * (static_cast<int>(p->size()) % m));
    }
}

inline void draw_int_zigzag(Poly* p, int n, Rng* r)
{
    const int top = n - 2;
    const int h = 1 + r->below(4);
    for (int k = 0; k < top; k++) {
        put(p, k, k % 2 == 0 ? 0 : h);
    }
    put(p, top, -1);
    put(p, 0, -1);
}

// n vertices of the family, counter-clockwise where the family has a side.
inline Poly make(int family, int n, Rng* r)
{
    Poly p;
    const double cx = r->range(-50, 50);
    const double cy = r->range(-50, 50);
    const double rad = r->range(1, 100);
    const double phase = r->range(0, two_pi);
    const Frame f{cx, cy, rad, phase};
    switch (family) {
    case convex: draw_convex(&p, n, f); break;
    case star: draw_star(&p, n, f, r); break;
    case comb: draw_comb(&p, n, f); break;
    case spiral: draw_spiral(&p, n, f, r); break;
    case crescent: draw_crescent(&p, n, f, r); break;
    case zigzag: draw_zigzag(&p, n, f, r); break;
    case random_simple: draw_random_simple(&p, n, f, r); break;
    case self_crossing: draw_self_crossing(&p, n, f, r); break;
    case collinear: draw_collinear(&p, n, f); break;
    case repeated: draw_repeated(&p, n, r); break;
    case grid: draw_grid(&p, n, r); break;
    case grid_rect: draw_grid_rect(&p, n, r); break;
    case int_comb: draw_int_comb(&p, n, r); break;
    case fan: draw_fan(&p, n, r); break;
    case walls: draw_walls(&p, n, r); break;
    case int_bowtie: draw_int_bowtie(&p, n); break;
    case int_zigzag: draw_int_zigzag(&p, n, r); break;
    default: break;
    }
    if (static_cast<int>(p.size()) > n) {
        p.resize(static_cast<size_t>(n));
    }
    return p;
}

// CAD noise in place of a zero: vertex n/3 (one) or every vertex (all)
// gets x = value, the first keeping its y, every vertex its x position
// squeezed into [-value, value].
inline void noisy(Poly* p, double value, bool all)
{
    if (p->empty()) {
        return;
    }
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
    for (auto& v : *p) {
        v.x = static_cast<float>(value * ((v.x - mid) / half));
    }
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
    if (p->empty()) {
        return;
    }
    if (r->below(2) == 0) {
        std::vector<Vector> q(p->rbegin(), p->rend());
        *p = q;
    }
    const auto s = static_cast<size_t>(r->below(static_cast<int>(p->size())));
    std::vector<Vector> q;
    for (size_t k = 0; k < p->size(); k++) {
        q.push_back((*p)[(s + k) % p->size()]);
    }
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
