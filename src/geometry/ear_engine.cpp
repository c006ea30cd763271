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
//   * an answer that needed poly_inside of the whole polygon (a centroid on
//     the boundary) depends on the order and rounding of every term, so it
//     is found again on every visit; but each term belongs to one edge, and
//     only the edge from A changed, so a few such centroids keep their terms
//     and only the sum is redone.
// The candidates keyed by A and by the vertex before A get new corners and
// are forgotten; the one keyed by B is gone.
//
// Invariant kept between calls, for every vertex k still in the polygon:
//   state[k] == outside: poly_inside(poly, n, centroid of k's candidate) is 0;
//   state[k] == blocked and blocker[k] not gone: blocker[k] is inside k's
//   candidate triangle.
#include "geometry/ear_engine.h"

#include <cstring>

#include "geometry/extended.h"
#include "geometry/triangulate.h"
#include "geometry/winding.h"

enum : uint8_t { unknown = 0, outside = 1, blocked = 2 };

// The rounded third remove_triangle scales the corner sum with (3EAAAAAB).
static constexpr float one_third = 0.33333334F;

void ear_start(EarEngine* e, const Vector* poly, int16_t polysize)
{
    e->n = -1;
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
        e->slot[i] = -1;
        e->vertex[i] = poly[i];
    }
    for (int16_t& o : e->owner) {
        o = -1;
    }
    e->clock = 0;
    e->cuts = 0;
    e->steps = 0;
    e->head = 0;
    e->n = polysize;
}

// The same threshold as poly_inside's: this ten-decimal double.
static constexpr double inside_threshold = 3.1415926535;

// poly_inside's term for one edge, a to b, at v: the z component of the
// normalised cross product scaled by the angle, by the same operations.
static float edge_term(const Vector* a, const Vector* b, const Vector* v)
{
    Vector v1;
    Vector v2;
    Vector cross;
    vect_sub(&v1, v, a);
    vect_sub(&v2, v, b);
    cross_prod(&cross, &v1, &v2);
    const float magcross = vect_mag(&cross);
    if (magcross > 0.0) {
        vect_scale(&cross, ext::recip(magcross));
    }
    vect_scale(&cross, vect_angle(&v1, &v2));
    return cross.z;
}

// poly_inside(poly, n, v) for the centroid v of candidate a, from the terms
// kept for it, computing only those not kept. With z = 0 and v usable, x
// and y of every term and of the sum are +-0 (winding.cpp, 1.), so the sum
// is its z alone, added in edge order from 0 as poly_inside adds it, and its
// length is that z's magnitude, as vect_mag finds it.
static int kept_inside(EarEngine* e, const Vector* poly, int16_t n, int16_t a, const Vector* v)
{
    int16_t s = e->slot[a];
    if (s < 0) {
        // A slot that is free or was not used in this step; when every slot
        // serves this step, taking one would only cost a refill later.
        for (int16_t m = 0; m < ear_slots && s < 0; m++) {
            const auto q = static_cast<int16_t>((e->clock + m) % ear_slots);
            if (e->owner[q] < 0 || e->used[q] != e->steps) {
                s = q;
            }
        }
        if (s < 0) {
            return poly_inside(poly, n, v);
        }
        e->clock = static_cast<int16_t>((s + 1) % ear_slots);
        if (e->owner[s] >= 0) {
            e->slot[e->owner[s]] = -1;
        }
        e->owner[s] = a;
        e->slot[a] = s;
        for (int16_t j = 0; j < n; j++) {
            e->term[s][e->number[j]] = edge_term(&poly[j], &poly[j + 1 == n ? 0 : j + 1], v);
        }
        e->synced[s] = e->cuts;
    }
    // Each cut since the last visit changed one edge; later cuts overwrite.
    for (int16_t q = e->synced[s]; q < e->cuts; q++) {
        const int16_t k = e->cut_a[q];
        e->term[s][k] = edge_term(&e->vertex[k], &e->vertex[e->cut_c[q]], v);
    }
    e->synced[s] = e->cuts;
    e->used[s] = e->steps;
    // Added with vect_add, each sum stored into a record: a float local
    // would not be rounded after each addition where float expressions run
    // in the x87's wider registers (32-bit x86 with GCC before 13).
    const float* t = e->term[s];
    Vector sum;
    Vector term;
    vect_init(&sum, 0.0F, 0.0F, 0.0F);
    for (int16_t j = 0; j < n; j++) {
        vect_init(&term, 0.0F, 0.0F, t[e->number[j]]);
        vect_add(&sum, &sum, &term);
    }
    return vect_mag(&sum) > inside_threshold ? 1 : 0;
}

// poly_inside(poly, n, v) for the centroid v of candidate a: by winding
// number where proven, else from kept terms, else literally. *decided tells
// whether the answer holds until a cut covers v (winding number only).
static int inside(EarEngine* e, const Vector* poly, int16_t n, int16_t a, const Vector* v, bool* decided)
{
    *decided = false;
    if (!wind_usable(v)) {
        return poly_inside(poly, n, v);
    }
    const int w = wind_inside(poly, n, v);
    if (w != undecided) {
        *decided = true;
        return w;
    }
    return kept_inside(e, poly, n, a, v);
}

// Forgets what is known of candidate k.
static void forget(EarEngine* e, int16_t k)
{
    e->state[k] = unknown;
    if (e->slot[k] >= 0) {
        e->owner[e->slot[k]] = -1;
        e->slot[k] = -1;
    }
}

// Judges the candidate keyed by a, at indices i, ib, ic, exactly as
// remove_triangle does, and remembers why it fails.
static bool passes(EarEngine* e, const Vector* poly, int16_t n, int16_t a, int16_t i, int16_t ib, int16_t ic,
                   Vector* tri)
{
    vect_copy(&tri[0], &poly[i]);
    vect_copy(&tri[1], &poly[ib]);
    vect_copy(&tri[2], &poly[ic]);
    Vector center;
    vect_init(&center, 0.0F, 0.0F, 0.0F);
    vect_add(&center, &center, &tri[0]);
    vect_add(&center, &center, &tri[1]);
    vect_add(&center, &center, &tri[2]);
    vect_scale(&center, one_third);

    bool decided = false;
    e->center[a] = center;
    if (inside(e, poly, n, a, &center, &decided) == 0) {
        e->state[a] = decided ? outside : unknown;
        return false;
    }
    // Any vertex inside blocks; which one is found first does not matter.
    for (int16_t j = 0; j < n; j++) {
        if (j == i || j == ib || j == ic) {
            continue;
        }
        int w = wind_triangle(tri, &poly[j]);
        if (w == undecided) {
            w = poly_inside(tri, 3, &poly[j]);
        }
        if (w == 1) {
            e->state[a] = blocked;
            e->blocker[a] = e->number[j];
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
    int16_t k = e->head;
    for (int16_t m = 0; m < n - 1; m++, k = e->next[k]) {
        if (e->state[k] == outside && wind_triangle(tri, &e->center[k]) != 0) {
            e->state[k] = unknown;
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
