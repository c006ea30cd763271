// The engine against remove_triangle, triangle by triangle, bit for bit.
#include <gtest/gtest.h>


#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "diff.h"
#include "geometry/ear_engine.h"
#include "geometry/triangulate.h"
#include "geometry/winding.h"
#include "shapes.h"

namespace {

using shapes::Poly;

Poly poly_of(std::initializer_list<std::pair<float, float>> pts)
{
    Poly p;
    for (const auto& [x, y] : pts) {
        p.push_back({x, y, 0.0F});
    }
    return p;
}

// p, then 16 vertices out along the diagonal below its first and back.
Poly with_spike(Poly p)
{
    for (int k = 1; k <= 16; k++) {
        p.push_back({-2.0F * static_cast<float>(k), -2.0F * static_cast<float>(k), 0.0F});
    }
    return p;
}

// Small polygons whose cuts turn on points exactly on edges and vertices,
// flat corners, repeated vertices and wrapped candidates.
TEST(EarEngine, HandPickedPolygons)
{
    const std::pair<const char*, Poly> cases[] = {
        {"unit square", poly_of({{0, 0}, {1, 0}, {1, 1}, {0, 1}})},
        {"L from before its reflex corner", poly_of({{2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}, {2, 0}})},
        {"square with a notch", poly_of({{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}})},
        {"closing vertex repeated", poly_of({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}})},
        {"four on one line", poly_of({{0, 0}, {1, 0}, {2, 0}, {3, 0}})},
        {"pentagon reaching both wrapped candidates", poly_of({{5, 1}, {2, 2}, {0, 0}, {1, 0}, {0, 2}})},
        {"pentagon that cannot be cut", poly_of({{2, 0}, {1, 4}, {0, 2}, {3, 3}, {2, 4}})},
        {"centroid on the tip", poly_of({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}})},
        // A vertex so near a corner's flat angle that the clamped angle
        // counts it inside the candidate.
        {"flat corner", poly_of({{0, 0}, {100, 0}, {50, 0.01F}, {50, 0.01F}, {0, 5}})},
        // Candidate 0 is blocked by the tip that the first cut removes.
        {"blocker cut away", poly_of({{0, 0}, {6, 0}, {5, 1}, {6, 2}, {6, 6}, {0, 6}})},
        // Vertex 4, on the hypotenuse of candidate 0 and not inside by the
        // literal test, lies in the same cell as vertex 3 and is tested
        // just before it; it shares one coordinate with vertex 3, which
        // lies inside and blocks candidate 0. The spike back to the start
        // makes the polygon long enough for the cells to be walked.
        {"blocker after a vertex of the same x on an edge",
         with_spike(poly_of({{0, 0}, {100, 0}, {0, 100}, {25, 74}, {25, 75}}))},
        {"blocker after a vertex of the same y on an edge",
         with_spike(poly_of({{0, 0}, {100, 0}, {0, 100}, {24, 75}, {25, 75}}))},
        // Vertex 4, (1, 0), lies on the bottom side of candidate 0's box,
        // between the two corners there: on the triangle's edge, where the
        // literal test counts it inside. Vertex 5, (-0.5, 0), lies on that
        // side too, but beyond those corners, and is not inside. With the
        // spike, vertices enough for the cells to be walked.
        {"vertices on a side of the box, on the edge and past it",
         with_spike(poly_of({{0, 0}, {2, 0}, {-1, 1}, {-1, 3}, {1, 0}, {-0.5F, 0}, {-3, 2}}))},
        // Candidates whose centroid lies on the boundary of a later cut.
        {"grid comb", poly_of({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}})},
        // Vertex 0 lies just above the box of candidate 3, but off the
        // lattice the product of its tiny x and y differences rounds to 0
        // and the inside test finds it inside: candidate 3 is blocked.
        {"subnormal blocker beyond the box",
         poly_of({{-0x1.01999ap-75F, 0x1.7d3332p-125F},
                  {0x1.99999ap-4F, 0},
                  {0, 0},
                  {-0x1.636362p-28F, 0x1.636362p-126F},
                  {0, 0},
                  {-0x1p+27F, -0x1.7d9998p+27F},
                  {-0x1.9a9998p+26F, 0x1.f66p-136F}})},
        // Centroid (0, 0) of the three zeros: the edge from the last zero
        // to the vertex near the largest float has a cross product of 0 but
        // an infinite length, so its angle and term are NaN and the
        // literal test says not inside; a kept sum must not take it as 0.
        {"length overflowing on an edge of no cross product",
         poly_of({{0, 0x1p-119F}, {-0x1.afafaep+48F, 0}, {0, 0}, {0, 0}, {0, 0}, {0x1.fefefep+127F, 0x1.fefefep+127F}})},
    };
    for (const auto& [what, p] : cases) {
        int cuts = 0;
        EXPECT_EQ(diff::compare(p, &cuts), "") << what;
    }
}

// Polygons too small for the engine's set-up, handed whole to
// remove_triangle, and those just above, each after a larger one cut by the
// same engine; the families drawn with as few vertices as they come in.
TEST(EarEngine, SmallestPolygons)
{
    shapes::Rng r{5};
    for (int n = 0; n <= 9; n++) {
        for (int family = 0; family < shapes::family_count; family++) {
            int cuts = 0;
            const Poly big = shapes::make(family, 40, &r);
            ASSERT_EQ(diff::compare(big, &cuts), "") << shapes::family_name(family) << " 40";
            const Poly p = shapes::make(family, n, &r);
            ASSERT_LE(p.size(), static_cast<size_t>(n));
            ASSERT_EQ(diff::compare(p, &cuts), "") << shapes::family_name(family) << " " << n;
        }
    }
}

// wind_inside(p, v) from wind_edge, edge by edge, on the points mirrored:
// with mirror 1 every x negated (the ray toward higher x), 2 x and y
// swapped (the column), 3 both.
int edge_by_edge(const Poly& p, const Vector& v, int mirror)
{
    const auto at = [mirror](const Vector& q) {
        const float x = (mirror & 1) != 0 ? -q.x : q.x;
        return (mirror & 2) != 0 ? Vector{q.y, x, 0.0F} : Vector{x, q.y, 0.0F};
    };
    const Vector m = at(v);
    const size_t n = p.size();
    int edges = 0;
    for (size_t k = 0; k < n; k++) {
        const Vector a = at(p[k == 0 ? n - 1 : k - 1]);
        const Vector b = at(p[k]);
        if (!wind_edge(a.x, a.y, b.x, b.y, m.x, m.y, &edges)) {
            return undecided;
        }
    }
    return edges != 0 ? 1 : 0;
}

// wind_inside(p, v) from the edges' ends, with edges cut away (NaN ends)
// among them, as the engine's records hold them after cuts.
int by_ends(const Poly& p, const Vector& v)
{
    std::vector<float> ends[4];
    for (size_t k = 0; k < p.size(); k++) {
        const size_t j = (k + 1) % p.size();
        if (k % 3 == 1) {
            for (auto& e : ends) {
                e.push_back(std::numeric_limits<float>::quiet_NaN());
            }
        }
        ends[0].push_back(p[k].x);
        ends[1].push_back(p[k].y);
        ends[2].push_back(p[j].x);
        ends[3].push_back(p[j].y);
    }
    return wind_inside_ends(ends[0].data(), ends[1].data(), ends[2].data(), ends[3].data(),
                           static_cast<int16_t>(ends[0].size()), &v);
}

// Where the winding test answers, poly_inside answers the same; it stays
// silent on vertices and edges. Points on a fine grid hit both often.
TEST(EarEngine, WindingAgreesWithInsideTest)
{
    shapes::Rng r{7};
    int decided = 0;
    int checked = 0;
    for (int round = 0; round < 400; round++) {
        const int family = round % shapes::family_count;
        const Poly p = shapes::make(family, 3 + r.below(30), &r);
        for (int k = 0; k < 40; k++) {
            Vector v = p[static_cast<size_t>(r.below(static_cast<int>(p.size())))];
            if (k % 2 == 0) {
                const Vector& w = p[static_cast<size_t>(r.below(static_cast<int>(p.size())))];
                vect_add(&v, &v, &w);
                vect_scale(&v, 0.5F);
            }
            if (!wind_usable(&v)) {
                continue;
            }
            const auto n = static_cast<int16_t>(p.size());
            const int w = wind_inside(p.data(), n, &v);
            std::vector<float> px;
            std::vector<float> py;
            for (const Vector& q : p) {
                px.push_back(q.x);
                py.push_back(q.y);
            }
            ASSERT_EQ(wind_inside_xy(px.data(), py.data(), n, &v), w) << diff::show(p) << " at " << diff::hex(v);
            ASSERT_EQ(by_ends(p, v), w) << "by ends " << diff::show(p) << " at " << diff::hex(v);
            // Edge by edge, as the engine counts a row's edges, and the
            // same on the points mirrored as its other rays take them.
            for (int mirror = 0; mirror < 4; mirror++) {
                ASSERT_EQ(edge_by_edge(p, v, mirror), w)
                    << "mirror " << mirror << " " << diff::show(p) << " at " << diff::hex(v);
            }
            checked++;
            if (w != undecided) {
                decided++;
                ASSERT_EQ(w, poly_inside(p.data(), n, &v)) << shapes::family_name(family) << " " << diff::show(p)
                                                           << " at " << diff::hex(v);
            }
        }
    }
    // Both kinds of point occur: the test is not vacuous.
    EXPECT_GT(decided, checked / 4);
    EXPECT_LT(decided, checked);
}

// Vertex k, the midpoint of the edge from it, and the centroid of the
// candidate at k, rounded as remove_triangle rounds it.
void boundary_points(const Poly& p, size_t k, Vector* pts)
{
    const size_t m = p.size();
    pts[0] = p[k];
    vect_add(&pts[1], &p[k], &p[(k + 1) % m]);
    vect_scale(&pts[1], 0.5F);
    vect_init(&pts[2], 0.0F, 0.0F, 0.0F);
    for (size_t q = 0; q < 3; q++) {
        vect_add(&pts[2], &pts[2], &p[(k + q) % m]);
    }
    vect_scale(&pts[2], 0.33333334F);
}

// What the points off the plain range show.
struct OffRange {
    int covered_odd;  // covered, with a vertex outside 2^-40 .. 2^61
    int nan_edges;
};

// Checks one point v of p (of the family, with a vertex outside the usable
// range when odd), counting what it shows.
void check_off_range(OffRange* t, const Poly& p, int family, bool odd, const Vector& v)
{
    const auto n = static_cast<int16_t>(p.size());
    const int want = poly_inside(p.data(), n, &v);
    if (wind_nan_edge(p.data(), n, &v)) {
        t->nan_edges++;
        ASSERT_EQ(want, 0) << diff::show(p) << " at " << diff::hex(v);
    }
    if (!wind_covers(p.data(), n, &v)) {
        return;
    }
    t->covered_odd += static_cast<int>(odd);
    int w = wind_inside(p.data(), n, &v);
    if (w == undecided) {
        w = wind_boundary(p.data(), n, &v);
    }
    if (w != undecided) {
        ASSERT_EQ(w, want) << shapes::family_name(family) << " " << diff::show(p) << " at " << diff::hex(v);
    }
}

// The same off the plain range: noise in place of zeros (4.9e-14, 1e-40,
// 1.2e18), polygons squeezed onto noise on one axis, far from the origin.
// Wherever wind_covers says the lattice holds, the crossing count and the
// boundary test answer what poly_inside answers; where an edge's normal
// turns NaN, poly_inside says 0.
TEST(EarEngine, WindingAgreesOffThePlainRange)
{
    shapes::Rng r{17};
    OffRange t{0, 0};
    for (int round = 0; round < 3000 && !HasFatalFailure(); round++) {
        const int family = round % shapes::family_count;
        Poly p = shapes::make(family, 3 + r.below(30), &r);
        shapes::vary(&p, 1 + round / shapes::family_count % (shapes::variant_count - 1));
        bool odd = false;
        for (const Vector& v : p) {
            odd = odd || !wind_usable(&v);
        }
        for (int k = 0; k < 12; k++) {
            Vector pts[3];
            boundary_points(p, static_cast<size_t>(r.below(static_cast<int>(p.size()))), pts);
            for (const Vector& v : pts) {
                ASSERT_NO_FATAL_FAILURE(check_off_range(&t, p, family, odd, v));
            }
        }
    }
    EXPECT_GT(t.covered_odd, 5000);
    EXPECT_GT(t.nan_edges, 500);
}

// A small integer polygon for the boundary test: on one line (y = 2x),
// between two vertical lines, or on a small grid (flat, folded back on
// itself, with repeated vertices).
Poly boundary_poly(int round, shapes::Rng* r)
{
    const int n = 3 + r->below(10);
    const int g = 1 + r->below(3);
    Poly p;
    for (int k = 0; k < n; k++) {
        const auto t = static_cast<float>(k);
        if (round % 4 == 0) {
            p.push_back({t, 2 * t, 0.0F});
        } else if (round % 4 == 1) {
            p.push_back({static_cast<float>(k % 2), t, 0.0F});
        } else {
            p.push_back({static_cast<float>(r->below(g + 1)), static_cast<float>(r->below(g + 1)), 0.0F});
        }
    }
    if (round % 4 < 2) {
        shapes::relist(&p, r);
    }
    return p;
}

// Checks the boundary test against poly_inside at p's boundary points that
// the crossing count leaves undecided, counting its answers.
void check_boundary(const Poly& p, int* decided, int* left)
{
    const auto m = static_cast<int16_t>(p.size());
    for (size_t k = 0; k < p.size(); k++) {
        Vector pts[3];
        boundary_points(p, k, pts);
        for (const Vector& v : pts) {
            if (!wind_usable(&v) || wind_inside(p.data(), m, &v) != undecided) {
                continue;
            }
            const int w = wind_boundary(p.data(), m, &v);
            if (w == undecided) {
                (*left)++;
                continue;
            }
            decided[w]++;
            ASSERT_EQ(w, poly_inside(p.data(), m, &v)) << diff::show(p) << " at " << diff::hex(v);
        }
    }
}

// On vertices and edges the boundary test answers what poly_inside answers,
// where it answers: most of these points are on the boundary, many with an
// angle sum of 0 or 2 pi, some with +-pi.
TEST(EarEngine, BoundaryTestAgreesWithInsideTest)
{
    shapes::Rng r{11};
    int decided[2] = {0, 0};
    int left = 0;
    for (int round = 0; round < 3000 && !HasFatalFailure(); round++) {
        check_boundary(boundary_poly(round, &r), decided, &left);
    }
    // Answers of both kinds, and points left to the terms' bits.
    EXPECT_GT(decided[0], 1000);
    EXPECT_GT(decided[1], 100);
    EXPECT_GT(left, 100);
}

// The three-sign triangle test gives the crossing count's answer, undecided
// included, on small grids where corners coincide, triangles are flat and
// points sit on corners, edges and their extensions; and off the grid.
// A triangle of a small grid (scaled off the integers now and then) and a
// point on it: a grid point, a point near one, or a corner's midpoint with
// another grid point.
void grid_case(int round, shapes::Rng* r, Vector* tri, Vector* v)
{
    const int g = 1 + r->below(4);
    const float f = round % 3 == 0 ? 0.37F : 1.0F;
    const auto at = [&] { return f * static_cast<float>(r->below(g + 1)); };
    for (int k = 0; k < 3; k++) {
        tri[k] = {at(), at(), 0.0F};
    }
    *v = {at(), at(), 0.0F};
    if (round % 4 == 0) {
        v->x = v->x + static_cast<float>(r->range(-1, 1));
        v->y = v->y + static_cast<float>(r->range(-1, 1));
    } else if (round % 4 == 1) {
        vect_add(v, v, &tri[r->below(3)]);
        vect_scale(v, 0.5F);
    }
}

TEST(EarEngine, TriangleTestAgreesWithCrossingCount)
{
    shapes::Rng r{5};
    int counts[3] = {0, 0, 0};  // undecided, outside, inside
    for (int round = 0; round < 200000; round++) {
        Vector tri[3];
        Vector v;
        grid_case(round, &r, tri, &v);
        const int want = wind_inside(tri, 3, &v);
        ASSERT_EQ(wind_in_triangle(tri, &v), want) << diff::hex(tri[0]) << diff::hex(tri[1]) << diff::hex(tri[2])
                                                  << " at " << diff::hex(v);
        ASSERT_EQ(wind_triangle(tri, &v), want);
        counts[want + 1]++;
    }
    EXPECT_GT(counts[0], 1000);
    EXPECT_GT(counts[1], 1000);
    EXPECT_GT(counts[2], 1000);
}

// "" when, after `before` steps, a count lowered by two behind the engine's
// back gives the reference's triangles and buffer; else the first difference.
std::string foreign_count(int family, int before)
{
    shapes::Rng r{3};
    Poly p = shapes::make(family, 12, &r);
    Poly q = p;
    static EarEngine e;
    auto np = static_cast<int16_t>(p.size());
    auto nq = np;
    ear_start(&e, q.data(), nq);
    Vector a[3];
    Vector b[3];
    for (int k = 0; k < before; k++) {
        remove_triangle(p.data(), &np, &a[0], &a[1], &a[2]);
        ear_step(&e, q.data(), &nq, &b[0], &b[1], &b[2]);
    }
    np = static_cast<int16_t>(np - 2);  // the caller drops two vertices
    nq = np;
    for (int16_t ra = 1; ra == 1;) {
        ra = remove_triangle(p.data(), &np, &a[0], &a[1], &a[2]);
        const int16_t rb = ear_step(&e, q.data(), &nq, &b[0], &b[1], &b[2]);
        const bool same = ra == rb && np == nq && (ra == 0 || (diff::same(a[0], b[0]) && diff::same(a[1], b[1]) &&
                                                                diff::same(a[2], b[2])));
        if (!same) {
            return "a triangle, result or count differs";
        }
    }
    for (size_t k = 0; k < p.size(); k++) {
        if (!diff::same(p[k], q[k])) {
            return "buffer record " + std::to_string(k) + " differs";
        }
    }
    return "";
}

// The count changed behind the engine's back, after one to four cuts that
// left the buffer to be brought up to date: it hands over to the reference
// rather than trusting its memory, on the buffer as remove_triangle left it.
TEST(EarEngine, ForeignCountGoesToReference)
{
    for (const int family : {shapes::star, shapes::convex, shapes::zigzag}) {
        for (int before = 1; before <= 4; before++) {
            EXPECT_EQ(foreign_count(family, before), "") << shapes::family_name(family) << " after " << before;
        }
    }
}

// A few larger polygons: long runs of candidates, many centroids on the
// boundary at once (more than the engine keeps terms for), up to the largest
// polygon the reader passes.
TEST(EarEngine, LargerPolygons)
{
    const std::pair<int, int> cases[] = {
        {shapes::convex, 1999}, {shapes::collinear, 700},   {shapes::comb, 450},   {shapes::grid_rect, 450},
        {shapes::star, 600},    {shapes::random_simple, 500}, {shapes::grid, 150}, {shapes::repeated, 200},
    };
    for (const auto& [family, n] : cases) {
        shapes::Rng r{static_cast<uint64_t>(family * 7919 + n)};
        Poly p = shapes::make(family, n, &r);
        shapes::relist(&p, &r);
        int cuts = 0;
        EXPECT_EQ(diff::compare(p, &cuts), "") << shapes::family_name(family) << " " << n;
        EXPECT_GT(cuts, 0) << shapes::family_name(family) << " " << n;
    }
}

// Polygons whose centroids lie on vertices and edges all the time, with an
// angle sum of exactly 0 there: a zigzag between two vertical lines and a
// run of vertices on one sloped line, in several lengths and listings.
TEST(EarEngine, ZigzagAndOneLine)
{
    for (const int n : {5, 6, 40, 41, 300}) {
        for (int shape = 0; shape < 2; shape++) {
            shapes::Rng r{static_cast<uint64_t>(n * 2 + shape)};
            Poly p;
            for (int k = 0; k < n; k++) {
                const auto t = static_cast<float>(k);
                p.push_back(shape == 0 ? Vector{static_cast<float>(k % 2), t, 0.0F} : Vector{t, 2 * t, 0.0F});
            }
            for (int listing = 0; listing < 3; listing++) {
                int cuts = 0;
                EXPECT_EQ(diff::compare(p, &cuts), "") << shape << " " << n << " " << listing;
                shapes::relist(&p, &r);
            }
        }
    }
}

// How the engine takes p: as a fan to the end, as a fan that hands the
// rest to the whole search, or by the search from the start.
enum Path { search, fan, fan_then_search };

Path path_of(const Poly& p)
{
    static EarEngine e;
    static Vector buf[ear_capacity];
    std::copy(p.begin(), p.end(), buf);
    auto n = static_cast<int16_t>(p.size());
    ear_start(&e, buf, n);
    if (e.fan == 0) {
        return search;
    }
    Vector t[3];
    while (ear_step(&e, buf, &n, &t[0], &t[1], &t[2]) == 1) {
    }
    return e.fan != 0 ? fan : fan_then_search;
}

// n points on the ellipse of radii rx, ry round (cx, cy), from angle t0
// over the angle span, counter-clockwise; reversed when cw.
Poly ellipse(int n, double rx, double ry, double cx, double cy, double t0, double span, bool cw)
{
    Poly p;
    for (int k = 0; k < n; k++) {
        const double t = t0 + span * k / n;
        p.push_back({static_cast<float>(cx + rx * std::cos(t)), static_cast<float>(cy + ry * std::sin(t)), 0.0F});
    }
    if (cw) {
        std::reverse(p.begin(), p.end());
    }
    return p;
}

constexpr double two_pi = 6.283185307179586;

// Strictly convex polygons go round the fan, with a proof at every cut that
// it is the cut the search makes; where a proof fails, the search takes the
// polygon as it stands. Every case is also cut by remove_triangle, to the
// same bits.
TEST(EarEngine, ConvexFans)
{
    struct Case {
        const char* what;
        Poly p;
        Path path;
    };
    // A circle of radius 800 with the noise for 0 that 800 cos(pi/2) and
    // 800 sin(pi) give, set here rather than left to the platform's cosine:
    // odd vertices, whose tests with each other only the literal test
    // takes; and the same circle begun at a noisy vertex.
    Poly noisy = ellipse(400, 800, 800, 0, 0, 0, two_pi, false);
    noisy[0] = {800, 0, 0};
    noisy[100] = {4.9e-14F, 800, 0};
    noisy[200] = {-800, 9.8e-14F, 0};
    noisy[300] = {-1.47e-13F, -800, 0};
    Poly from_noise = noisy;
    std::rotate(from_noise.begin(), from_noise.begin() + 100, from_noise.end());
    Poly parabola;  // integer points on y = x^2, a lattice the tests see exactly
    for (int x = -400; x <= 400; x++) {
        parabola.push_back({static_cast<float>(x), static_cast<float>(x * x), 0.0F});
    }
    const Case cases[] = {
        {"regular pentagon", ellipse(5, 1, 1, 0, 0, 0.1, two_pi, false), fan},
        {"regular 1999-gon", ellipse(1999, 1000, 1000, 0, 0, 0, two_pi, false), fan},
        {"regular 1999-gon, clockwise", ellipse(1999, 1000, 1000, 0, 0, 0, two_pi, true), fan},
        {"integer parabola", parabola, fan},
        {"ellipse of axes 1 to 10^-4", ellipse(1999, 1e4, 1, 0, 0, 0.3, two_pi, false), fan_then_search},
        {"circle far from the origin", ellipse(64, 1, 1, 3e4, -2e4, 0, two_pi, false), fan},
        {"circle too far for its vertices to turn", ellipse(300, 1, 1, 3e4, -2e4, 0, two_pi, false), search},
        {"circle with noise for zeros", noisy, fan},
        {"the same from a noisy vertex", from_noise, search},
        {"round twice", ellipse(499, 10, 10, 0, 0, 0, 2 * two_pi, false), search},
        {"square with a vertex on a side", poly_of({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}, {-1, 1}}), search},
        {"one corner turned in", poly_of({{0, 0}, {4, 0}, {4, 4}, {3, 3.5F}, {0, 4}, {-1, 2}}), search},
    };
    for (const Case& c : cases) {
        int cuts = 0;
        EXPECT_EQ(diff::compare(c.p, &cuts), "") << c.what;
        EXPECT_EQ(path_of(c.p), c.path) << c.what;
    }
}

// Many generated polygons of one family, mostly small, in every direction
// and at scales inside and outside the range the winding test covers.
class Family : public ::testing::TestWithParam<int> {};

TEST_P(Family, SameCutsAsReference)
{
    const int family = GetParam();
    const uint64_t count = diff::share_of(25000);
    long cuts_total = 0;
    for (uint64_t i = 0; i < count; i++) {
        const Poly p = diff::make_case(static_cast<uint64_t>(family) + 1, i, 120, family);
        int cuts = 0;
        const std::string d = diff::compare(p, &cuts);
        ASSERT_EQ(d, "") << shapes::family_name(family) << " case " << i << ": " << diff::show(p);
        cuts_total += cuts;
    }
    EXPECT_GT(cuts_total, static_cast<long>(count));
}

INSTANTIATE_TEST_SUITE_P(All, Family, ::testing::Range(0, static_cast<int>(shapes::family_count)),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(shapes::family_name(info.param));
                         });

}  // namespace
