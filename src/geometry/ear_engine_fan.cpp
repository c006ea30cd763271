// A strictly convex polygon cut as a fan, with two tests a cut instead of a
// search.
//
// On a convex polygon with no three vertices on one line, candidate 0
// passes, step after step, in exact arithmetic: the cuts make the fan
// around vertex 0. The tests, though, run on rounded vectors, and a
// centroid on a thin triangle may round off it. So each step proves, by a
// few cross products with a margin, that the reference's two tests pass on
// candidate 0; where a margin fails, the step hands the polygon as it
// stands to the full engine (ear_engine.cpp), for good.
//
// Strictly convex. Every turn p(k-1), p(k), p(k+1) has the same sign s,
// exactly (orient), and the edges' x steps change sign twice round the
// polygon: all turns one way make a polygon that winds once, convex, or
// k >= 2 times, a star whose x steps change sign 2k times (each turn is
// under pi, so it crosses at most one of the directions of x step 0). A
// subset of such a polygon's vertices, in order, is strictly convex too:
// the cuts keep it so.
//
// Rounding. A rounded vector u' = fl(p - x) differs from u = p - x by
// delta with |delta| <= 2^-24 (1 + 2^-40) |u| (one rounding to float, or
// two through extended). Every margin below asks 2^-22 of a cross product
// computed in double (its own error under 2^-50 of the same bound), four
// times what the rounding needs. With z = 0 and every vector of a test on
// the plain vertices' lattice, the winding proof (winding.cpp) turns "the
// rounded chain winds W times around the origin and passes through it
// nowhere" into poly_inside's answer.
//
// Odd vertices (noise such as the 4.9e-14 of 800 cos(pi/2) on a circle)
// put their tests off the lattice unless their vectors fit it, which each
// cut checks: an odd vertex's from the three corners, and every vertex's
// while an odd vertex is corner b or c, two cuts for each; a vertex test
// that does not fit is the literal test's, poly_inside itself (two noise
// vertices of a circle differ by noise). Vertex 0, a corner of every cut,
// must be plain, and at most fan_odds vertices odd: each costs two passes
// over the polygon.
//
// The vertex test. Let d = c - a for the candidate (a, b, c). Every other
// vertex p lies strictly beyond the line a-c, away from b. Seen from each
// corner x, the vertices c+1 .. a-1 come in angular order within an angle
// under pi, so sin of the angle between d and p - x is smallest at c+1 or
// at a-1 (sin is concave on (0, pi)). Where both ends have
//   s det(d, q - x) > 2^-22 |d|_1 |q - x|_1   (so sin > 2^-22),
// for the three corners x, every p has s det(d, u') > 0 for its three
// rounded vectors: all in one open half-plane, winding 0, through the
// origin nowhere. poly_inside(tri, 3, p) is 0 for every p: the test passes.
//
// The centroid test. Let v be the centroid (a float point), u_k = v - p_k
// exactly; rounding turns each u_k by an angle under 2^-24 (1 + 2^-39).
// The winding number is the sum of the signed angles between consecutive
// vectors, over 2 pi. Where each of those angles stays off +-pi by more than
// twice the turn, moving the vectors from exact to rounded takes no angle
// past +-pi: the rounded chain winds as the exact one does, and through the
// origin nowhere (no zero vector, no opposite pair). With v strictly inside
// the triangle a, b, c, and so inside the polygon, the exact chain winds
// once. Seen from v, edge a-b spans the angle avb, b-c the angle bvc, and
// the rest of the polygon, all beyond a-c, spans cva, each of its edges a
// part of it. pi - avb is the sum of the other two angles of the triangle
// a, v, b, each at least its sine: h / |v - a| at a, h / |v - b| at b, h
// the distance of v from the line a-b. So
//   s det(b - a, v - a) > 2^-22 |b - a|_1 min(|v - a|_1, |v - b|_1)
// keeps avb off pi by more than 2^-22; the same for b-c, and, on b's side,
// for a-c: poly_inside is 1.
//
// Worked number: the first cut of the integer parabola y = x^2 from x =
// -400 to 400 has a = (-400, 160000), b = (-399, 159201), c = (-398,
// 158404) and v = (-399, 159201.671875); on the chord's side, det(c - a,
// v - a) = -0.65625, against 2^-22 * 1598 * 798.67 = 0.304.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "geometry/ear_engine.h"
#include "geometry/ear_engine_parts.h"
#include "geometry/orient.h"
#include "geometry/shared.h"
#include "geometry/triangulate.h"
#include "geometry/vector.h"

static int sign_of(float d)
{
    return static_cast<int>(d > 0.0F) - static_cast<int>(d < 0.0F);
}

static constexpr int16_t fan_odds = 8;

bool fan_start(EarEngine* e, int16_t n)
{
    if (e->odds > fan_odds || e->is_odd[0] != 0) {
        return false;
    }
    const Vector* v = e->vertex;
    int turn = 0;
    int changes = 0;
    int first = 0;  // signs of the first and the last x step that was not 0
    int last = 0;
    for (int16_t k = 0; k < n; k++) {
        const Vector& p = v[k == 0 ? n - 1 : k - 1];
        const Vector& q = v[k];
        const Vector& r = v[k + 1 == n ? 0 : k + 1];
        const int o = orient(P2{p.x, p.y}, P2{q.x, q.y}, P2{r.x, r.y});
        if (o == 0 || (turn != 0 && o != turn)) {
            return false;
        }
        turn = o;
        const int dx = sign_of(r.x - q.x);
        if (dx != 0) {
            changes += static_cast<int>(last != 0 && dx != last);
            first = first != 0 ? first : dx;
            last = dx;
        }
    }
    // The closing change, from the last step round to the first.
    changes += static_cast<int>(first != last);
    if (changes != 2) {
        return false;
    }
    e->turn = static_cast<int8_t>(turn);
    return true;
}

namespace {
struct D2 {
    double x, y;
};
}  // namespace

// Whether the vertex tests of the cut (a, b, c) that the lattice leaves
// open pass: those of the odd vertices, or of every vertex where b or c is
// odd (a, vertex 0, is plain), that do not fit it go to poly_inside.
static bool odd_clear(const EarEngine* e, int16_t a, int16_t b, int16_t c, const Vector* tri)
{
    const auto clear = [e, tri](int16_t j) {
        const Vector* p = &e->vertex[j];
        return covered_in(e, tri, p) || poly_inside(tri, 3, p) == 0;
    };
    if (e->is_odd[b] != 0 || e->is_odd[c] != 0) {
        for (int16_t j = e->next[c]; j != a; j = e->next[j]) {
            if (!clear(j)) {
                return false;
            }
        }
        return true;
    }
    for (int16_t k = 0; k < e->odds; k++) {
        const int16_t j = e->odd[k];
        if (e->gone[j] == 0 && j != b && j != c && !clear(j)) {
            return false;
        }
    }
    return true;
}

// The cut, in the build's own floating-point unit, and on 32-bit x86 also
// in SSE2's. Its proofs are double arithmetic of their own, apart from the
// numeric model of the tests they stand for (whose vector arithmetic lives
// in vector.cpp, called from here): their margins hold for doubles rounded
// as doubles, as on x86-64, and for the x87's wider evaluation alike, and
// where one form proves a cut that another would not, the other hands the
// polygon to the full engine, which cuts the same triangle. On 32-bit x86
// the doubles go through the x87 stack; where the processor has SSE2 they
// go there instead: a convex polygon of 1000 vertices cuts in 0.76 of the
// time.
#define TRIFILL_FAN_FORM
namespace fan_own {
#include "geometry/ear_engine_fan_cut.inc"
}  // namespace fan_own
#undef TRIFILL_FAN_FORM
#if defined(__i386__) && defined(__GNUC__) && !defined(__SSE2__)
#define TRIFILL_FAN_SSE2 1
#define TRIFILL_FAN_FORM __attribute__((target("sse2,fpmath=sse")))
namespace fan_sse2 {
#include "geometry/ear_engine_fan_cut.inc"
}  // namespace fan_sse2
#undef TRIFILL_FAN_FORM
#endif

static bool fan_cut(EarEngine* e, int16_t n, Vector* tri)
{
#ifdef TRIFILL_FAN_SSE2
    if (__builtin_cpu_supports("sse2")) {
        return fan_sse2::fan_cut(e, n, tri);
    }
#endif
    return fan_own::fan_cut(e, n, tri);
}

// Out of line, to leave the search's step as the compiler lays it out
// without the fan: inlined, it cost the search about 1.5% more
// instructions.
[[gnu::noinline]] bool fan_step(EarEngine* e, Vector* poly, int16_t* polysize, Vector* v1, Vector* v2, Vector* v3)
{
    const int16_t n = *polysize;
    Vector tri[3];
    if (fan_cut(e, n, tri)) {
        vect_copy(v1, &tri[0]);
        vect_copy(v2, &tri[1]);
        vect_copy(v3, &tri[2]);
        *polysize = static_cast<int16_t>(n - 1);
        return true;
    }
    // Not proven: the whole search from here on, on the polygon as it stands.
    ear_sync(e, poly);
    ear_restart(e, poly, n);
    return false;
}
