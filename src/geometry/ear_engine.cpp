// Ear clipping that remembers: remove_triangle's cuts, without its repeats.
//
// remove_triangle judges candidate i (corners i, i+1, i+2) by two pure
// tests -- the centroid inside the whole polygon, no other vertex inside the
// triangle -- and cuts the lowest candidate that passes, searching from 0 on
// every call. This engine runs the same search in the same order, but
// answers a candidate from memory where the answer cannot have changed, and
// answers the inside tests by winding number (winding.cpp) where that is
// proven to give poly_inside's result; everywhere else it calls poly_inside.
//
// What a cut changes. Cutting tip B of the ear (A, B, C) removes B and
// replaces the edges A-B, B-C with A-C. For a candidate whose corners stay:
//   * blocked by vertex j: j is still inside the same triangle, so it stays
//     blocked while j remains in the polygon;
//   * centroid outside by winding number: the new chain of rounded vectors
//     is the old chain minus the triangle chain (u_A, u_B, u_C), so its
//     winding number drops by the triangle's. If the centroid is outside the
//     triangle and off its boundary (wind_triangle gives 0), the number stays
//     0 and no vertex or edge of the new chain passes through the centroid:
//     still outside, still decided. Otherwise the answer is forgotten.
//   * centroid outside by wind_boundary (on a vertex or an edge, S = 0): if
//     wind_triangle gives 0, u_A, u_B, u_C are not zero and no two of them
//     are opposite, so the exact angles of A-B, B-C add up to that of A-C
//     (the triangle winds 0 times); the zero vectors, bridges and opposite
//     pairs are those of before: S stays 0, still outside.
//   * an answer that needed poly_inside of the whole polygon (a centroid on
//     the boundary) depends on the order and rounding of every term, so it
//     is found again on every visit; but each term belongs to one edge, and
//     only the edge from A changed, so a few such centroids keep their terms
//     and only the sum is redone. Such a centroid lies on a straight edge or
//     vertex far more often than not, where the exact angle sum is exactly
//     pi and the float sum lands within a few units in the last place of
//     the threshold: no error bound can decide it, only every term's bits.
//     The terms come from one pass over the polygon (terms.cpp), with an
//     arc cosine memo, and the sums of a few such candidates are added in
//     one pass (four independent chains of additions cost about one).
// The candidates keyed by A and by the vertex before A get new corners and
// are forgotten; the one keyed by B is gone.
//
// Both tests must pass and both are pure, so the engine may run them in
// either order: a centroid that needs the literal sum gets the cheap vertex
// test first, and once a triangle is found clear it stays clear.
//
// Invariant kept between calls, for every vertex k still in the polygon:
//   state[k] == outside: poly_inside(poly, n, centroid of k's candidate) is 0;
//   state[k] == blocked and blocker[k] not gone: blocker[k] is inside k's
//   candidate triangle.
//   clear[k] == 1: no vertex but its corners is inside k's candidate
//   triangle. Cuts only take vertices away and leave the triangle as it is
//   until k is forgotten, so this holds from the test on.
#include "geometry/ear_engine.h"

#include <bit>
#include <cfloat>
#include <cstring>
#include <limits>

#include "geometry/shared.h"
#include "geometry/terms.h"
#include "geometry/triangulate.h"
#include "geometry/winding.h"

enum : uint8_t { unknown = 0, outside = 1, blocked = 2 };

void ear_start(EarEngine* e, const Vector* poly, int16_t polysize)
{
    e->n = -1;
#if FLT_EVAL_METHOD != 0
    // Float expressions evaluated wider than float (the x87 registers of
    // 32-bit x86): the shortcuts' float locals are not reliably rounded
    // there, so remove_triangle cuts every polygon.
    return;
#endif
    if (polysize < 0 || polysize >= ear_capacity) {
        return;
    }
    for (int16_t i = 0; i < polysize; i++) {
        if (!wind_usable(&poly[i])) {
            return;  // outside the proven range: remove_triangle cuts it all
        }
    }
    for (int16_t i = 0; i < polysize; i++) {
        e->next[i] = static_cast<int16_t>(i + 1 == polysize ? 0 : i + 1);
        e->prev[i] = static_cast<int16_t>(i == 0 ? polysize - 1 : i - 1);
        e->number[i] = i;
        e->gone[i] = 0;
        e->state[i] = unknown;
        e->clear[i] = 0;
        e->slot[i] = -1;
        e->lit_step[i] = 0;
        e->center[i] = Vector{0.0F, 0.0F, 0.0F};
        e->wx[i] = std::numeric_limits<float>::quiet_NaN();
        e->wy[i] = e->wx[i];
        e->px[i] = poly[i].x;
        e->py[i] = poly[i].y;
        e->vertex[i] = poly[i];
    }
    for (int16_t& o : e->owner) {
        o = -1;
    }
    e->clock = 0;
    e->cuts = 0;
    e->steps = 0;
    e->head = 0;
    e->size = polysize;
    e->n = polysize;
}

// A slot holding candidate a's terms for its centroid v, filled now if it
// had none; -1 when every slot serves this step already (taking one would
// only cost a refill later).
static int16_t ready_slot(EarEngine* e, const Vector* poly, int16_t n, int16_t a, const Vector* v)
{
    int16_t s = e->slot[a];
    if (s >= 0) {
        return s;
    }
    for (int16_t m = 0; m < ear_slots && s < 0; m++) {
        const auto q = static_cast<int16_t>((e->clock + m) % ear_slots);
        if (e->owner[q] < 0 || e->used[q] != e->steps) {
            s = q;
        }
    }
    if (s < 0) {
        return -1;
    }
    e->clock = static_cast<int16_t>((s + 1) % ear_slots);
    if (e->owner[s] >= 0) {
        e->slot[e->owner[s]] = -1;
    }
    e->owner[s] = a;
    e->slot[a] = s;
    edge_terms(poly, n, v, e->number, e->term[s], &e->memo);
    e->synced[s] = e->cuts;
    return s;
}

// Brings slot s up to date for centroid v: each cut since it was last used
// changed one edge, the one from cut_a; later cuts overwrite earlier ones.
static void catch_up(EarEngine* e, int16_t s, const Vector* v)
{
    for (int16_t q = e->synced[s]; q < e->cuts; q++) {
        const int16_t k = e->cut_a[q];
        e->term[s][k] = edge_term(&e->vertex[k], &e->vertex[e->cut_c[q]], v);
    }
    e->synced[s] = e->cuts;
    e->used[s] = e->steps;
}

// poly_inside's outcome from the z of its sum: with z = 0 and v usable, x
// and y of every term and of the sum are +-0 (winding.cpp, 1.), so the
// sum's length is |z|, as vect_mag finds it.
static int outcome(float z)
{
    Vector sum;
    vect_init(&sum, 0.0F, 0.0F, z);
    return vect_mag(&sum) > inside_threshold ? 1 : 0;
}

// a + b rounded to float, as vect_add stores it. Where float expressions
// are evaluated wider (FLT_EVAL_METHOD != 0: the x87 registers of 32-bit
// x86), GCC before 13 keeps a float local unrounded between additions, so
// the sum goes through memory there.
static inline float add_rounded(float a, float b)
{
#if FLT_EVAL_METHOD == 0
    return a + b;
#else
    volatile float r = a + b;
    return r;
#endif
}

// Companions summed along with the candidate asked for: the sums are chains
// of dependent additions, and four independent chains cost about what one
// does.
static constexpr int group = 4;
// How far ahead in the search companions are looked for.
static constexpr int16_t reach = 64;

// poly_inside(poly, n, v) for the centroid v of candidate a, the i-th of
// this step's search, from the terms kept for it. Each sum adds the terms in
// edge order from edge 0, as poly_inside adds them. Candidates a little
// further on whose answer also needs a kept sum (a slot, a clear triangle,
// no answer yet) are summed in the same pass, and their answers kept for
// the rest of this step, in which the polygon does not change.
static int kept_inside(EarEngine* e, const Vector* poly, int16_t n, int16_t a, int16_t i, const Vector* v)
{
    if (e->lit_step[a] == e->steps) {
        return e->lit[a];
    }
    const int16_t s = ready_slot(e, poly, n, a, v);
    if (s < 0) {
        return poly_inside(poly, n, v);
    }
    catch_up(e, s, v);
    int16_t keys[group] = {a, a, a, a};
    const float* t[group] = {e->term[s], e->term[s], e->term[s], e->term[s]};
    int g = 1;
    int16_t k = e->next[a];
    for (auto m = static_cast<int16_t>(i + 1); m < n && m <= i + reach && g < group; m++, k = e->next[k]) {
        const int16_t q = e->slot[k];
        if (q >= 0 && e->state[k] == unknown && e->clear[k] == 1 && e->lit_step[k] != e->steps) {
            catch_up(e, q, &e->center[k]);
            keys[g] = k;
            t[g] = e->term[q];
            g++;
        }
    }
    float z[group] = {0.0F, 0.0F, 0.0F, 0.0F};
    if (g == 1) {
        for (int16_t j = 0; j < n; j++) {
            z[0] = add_rounded(z[0], t[0][e->number[j]]);
        }
    } else {
        for (int16_t j = 0; j < n; j++) {
            const int16_t r = e->number[j];
            z[0] = add_rounded(z[0], t[0][r]);
            z[1] = add_rounded(z[1], t[1][r]);
            z[2] = add_rounded(z[2], t[2][r]);
            z[3] = add_rounded(z[3], t[3][r]);
        }
    }
    for (int m = 0; m < g; m++) {
        e->lit[keys[m]] = static_cast<uint8_t>(outcome(z[m]));
        e->lit_step[keys[m]] = e->steps;
    }
    return e->lit[a];
}

// Sets candidate k's state, keeping the watched centroids in step.
static void set_state(EarEngine* e, int16_t k, uint8_t state)
{
    e->state[k] = state;
    const bool watch = state == outside;
    e->wx[k] = watch ? e->center[k].x : std::numeric_limits<float>::quiet_NaN();
    e->wy[k] = watch ? e->center[k].y : std::numeric_limits<float>::quiet_NaN();
}

// Forgets what is known of candidate k.
static void forget(EarEngine* e, int16_t k)
{
    set_state(e, k, unknown);
    e->clear[k] = 0;
    if (e->slot[k] >= 0) {
        e->owner[e->slot[k]] = -1;
        e->slot[k] = -1;
    }
}

// Blocks of this many vertices or centroids are tested against a box
// together, without branches, into a mask; only the points in the box are
// then looked at one by one.
static constexpr int16_t block = 32;

static uint32_t in_box_mask(const Box& box, const float* x, const float* y, int16_t k0, int16_t k1)
{
    int any = 0;
    for (int16_t k = k0; k < k1; k++) {
        any |= in_box(box, x[k], y[k]);
    }
    if (any == 0) {
        return 0;  // the common case, in a loop the compiler vectorises
    }
    uint32_t m = 0;
    for (int16_t k = k0; k < k1; k++) {
        m |= static_cast<uint32_t>(in_box(box, x[k], y[k])) << (k - k0);
    }
    return m;
}

// The index of a vertex other than corners i, ib, ic that lies inside the
// triangle, or -1. Any one will do: the candidate fails either way.
static int16_t blocker_in(const EarEngine* e, const Vector* poly, int16_t n, int16_t i, int16_t ib, int16_t ic,
                          const Vector* tri)
{
    const Box box = box_of(tri);
    for (int16_t j0 = 0; j0 < n; j0 = static_cast<int16_t>(j0 + block)) {
        const int16_t j1 = n - j0 < block ? n : static_cast<int16_t>(j0 + block);
        for (uint32_t m = in_box_mask(box, e->px, e->py, j0, j1); m != 0; m &= m - 1) {
            const auto j = static_cast<int16_t>(j0 + std::countr_zero(m));
            if (j == i || j == ib || j == ic) {
                continue;
            }
            int w = wind_in_triangle(tri, &poly[j]);
            if (w == undecided) {
                w = poly_inside(tri, 3, &poly[j]);
            }
            if (w == 1) {
                return j;
            }
        }
    }
    return -1;
}

// Judges the candidate keyed by a, at indices i, ib, ic, exactly as
// remove_triangle does, and remembers why it fails. The two tests are pure
// and both must pass, so their order is free: where the centroid needs the
// literal sum, the cheap vertex test goes first, and a blocked candidate
// stays answered while its blocker remains.
static bool passes(EarEngine* e, const Vector* poly, int16_t n, int16_t a, int16_t i, int16_t ib, int16_t ic,
                   Vector* tri)
{
    vect_copy(&tri[0], &poly[i]);
    vect_copy(&tri[1], &poly[ib]);
    vect_copy(&tri[2], &poly[ic]);
    Vector center;
    centroid(&center, tri);
    e->center[a] = center;

    const bool usable = wind_usable(&center);
    int w = usable ? wind_inside(poly, n, &center) : undecided;
    // Centroids whose terms are kept were left undecided by it already, and
    // mostly stay so: their sum is cheaper than a second pass.
    if (w == undecided && usable && e->slot[a] < 0) {
        w = wind_boundary(poly, n, &center);
    }
    if (w == 0) {
        set_state(e, a, outside);  // holds until a cut covers the centroid
        return false;
    }
    if (e->clear[a] == 0) {
        const int16_t j = blocker_in(e, poly, n, i, ib, ic, tri);
        if (j >= 0) {
            set_state(e, a, blocked);
            e->blocker[a] = e->number[j];
            return false;
        }
        e->clear[a] = 1;
    }
    if (w == undecided) {
        const int r = usable ? kept_inside(e, poly, n, a, i, &center) : poly_inside(poly, n, &center);
        if (r == 0) {
            set_state(e, a, unknown);
            return false;
        }
    }
    return true;
}

// Removes the tip at index ib (vertex number b) as remove_triangle does, and
// forgets what the cut may have changed.
static void cut(EarEngine* e, Vector* poly, int16_t n, int16_t a, int16_t ib, const Vector* tri)
{
    const int16_t b = e->next[a];
    const int16_t c = e->next[b];
    std::memmove(&poly[ib], &poly[ib + 1], sizeof(Vector) * static_cast<size_t>(n - 1 - ib));
    std::memmove(&e->number[ib], &e->number[ib + 1], sizeof(int16_t) * static_cast<size_t>(n - 1 - ib));
    std::memmove(&e->px[ib], &e->px[ib + 1], sizeof(float) * static_cast<size_t>(n - 1 - ib));
    std::memmove(&e->py[ib], &e->py[ib + 1], sizeof(float) * static_cast<size_t>(n - 1 - ib));
    e->gone[b] = 1;
    e->next[a] = c;
    e->prev[c] = a;
    if (e->head == b) {
        e->head = c;
    }
    forget(e, a);
    forget(e, e->prev[a]);
    forget(e, b);
    // Kept terms: only the edge from A changed, to A-C; slots catch up when
    // they are next used.
    e->cut_a[e->cuts] = a;
    e->cut_c[e->cuts] = c;
    e->cuts++;
    // Only watched centroids (state outside) can be in the box; gone
    // vertices were forgotten.
    const Box box = box_of(tri);
    for (int16_t k0 = 0; k0 < e->size; k0 = static_cast<int16_t>(k0 + block)) {
        const int16_t k1 = e->size - k0 < block ? e->size : static_cast<int16_t>(k0 + block);
        for (uint32_t m = in_box_mask(box, e->wx, e->wy, k0, k1); m != 0; m &= m - 1) {
            const auto k = static_cast<int16_t>(k0 + std::countr_zero(m));
            if (wind_in_triangle(tri, &e->center[k]) != 0) {
                set_state(e, k, unknown);
            }
        }
    }
    e->n = static_cast<int16_t>(n - 1);
}

int16_t ear_step(EarEngine* e, Vector* poly, int16_t* polysize, Vector* v1, Vector* v2, Vector* v3)
{
    const int16_t n = *polysize;
    if (n != e->n) {
        e->n = -1;
        return remove_triangle(poly, polysize, v1, v2, v3);
    }
    if (n <= 3) {
        // Nothing to search: the last triangle goes untested, or nothing.
        const int16_t r = remove_triangle(poly, polysize, v1, v2, v3);
        e->n = *polysize;
        return r;
    }
    e->steps++;
    Vector tri[3];
    int16_t a = e->head;
    for (int16_t i = 0; i < n; i++, a = e->next[a]) {
        const uint8_t s = e->state[a];
        if (s == outside || (s == blocked && e->gone[e->blocker[a]] == 0)) {
            continue;
        }
        const auto ib = static_cast<int16_t>(i + 1 == n ? 0 : i + 1);
        const auto ic = static_cast<int16_t>(ib + 1 == n ? 0 : ib + 1);
        if (passes(e, poly, n, a, i, ib, ic, tri)) {
            vect_copy(v1, &tri[0]);
            vect_copy(v2, &tri[1]);
            vect_copy(v3, &tri[2]);
            *polysize = static_cast<int16_t>(n - 1);
            cut(e, poly, n, a, ib, tri);
            return 1;
        }
    }
    return 0;
}
