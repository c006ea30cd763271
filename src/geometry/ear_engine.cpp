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
//     is found again on every visit, from terms kept across cuts
//     (ear_engine_kept.cpp).
// The candidates keyed by A and by the vertex before A get new corners and
// are forgotten; the one keyed by B is gone.
//
// Both tests must pass and both are pure, so the engine may run them in
// either order: a centroid that needs the literal sum gets the cheap vertex
// test first, and once a triangle is found clear it stays clear.
//
// Where the tests look. A grid over the polygon (ear_engine_index.cpp)
// lists the vertices and watched centroids by cell and the edges by the
// rows their y range meets: the vertex test and a cut's watched centroids
// look only at the cells of the triangle's box (the vertex test, row by
// row, only at the columns the triangle can meet there:
// ear_engine_vertex.cpp), the crossing count only at the edges of its
// point's row (ear_engine_count.cpp). Each skips only what the full pass
// skips.
// The search itself visits only the candidates on a short list (todo): it
// leaves out those outside, or blocked by a vertex still there, exactly the
// ones the plain search passes over.
//
// Invariant kept between calls, for every vertex k still in the polygon:
//   state[k] == outside: poly_inside(poly, n, centroid of k's candidate) is 0;
//   state[k] == blocked and blocker[k] not gone: blocker[k] is inside k's
//   candidate triangle.
//   clear[k] == 1: no vertex but its corners is inside k's candidate
//   triangle. Cuts only take vertices away and leave the triangle as it is
//   until k is forgotten, so this holds from the test on.
#include "geometry/ear_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "geometry/ear_engine_parts.h"
#include "geometry/low_bit.h"
#include "geometry/shared.h"
#include "geometry/triangulate.h"
#include "geometry/winding.h"

// The lattice of one axis: the smallest last_place of the coordinates whose
// last_place is at least t and that lie within 2^61.
static int smallest_place(const Vector* poly, int16_t n, bool y, int t)
{
    int l = no_place;
    for (int16_t i = 0; i < n; i++) {
        const float c = y ? poly[i].y : poly[i].x;
        const int p = last_place(c);
        if (in_reach(c) && p >= t) {
            l = std::min(l, p);
        }
    }
    return l;
}

// Splits the vertices into plain ones, whose coordinates set the lattice,
// and odd ones. Coordinates that are no multiple of 2^-126 (subnormals, as
// 1e-40) or lie beyond 2^61 are odd; where the two axes' lattices together
// fall below 2^-126, the coarser axis' lattice is kept and coordinates
// finer than what it allows the other axis become odd too.
static void find_lattice(EarEngine* e, const Vector* poly, int16_t n)
{
    int tx = -126;
    int ty = -126;
    int lx = smallest_place(poly, n, false, tx);
    int ly = smallest_place(poly, n, true, ty);
    if (!lattice_holds(lx, ly)) {
        if (lx < ly) {
            tx = std::max(tx, -126 - ly);
            lx = smallest_place(poly, n, false, tx);
        } else {
            ty = std::max(ty, -126 - lx);
            ly = smallest_place(poly, n, true, ty);
        }
    }
    e->lx = static_cast<int16_t>(std::min(lx, 127));
    e->ly = static_cast<int16_t>(std::min(ly, 127));
    e->odds = 0;
    for (int16_t i = 0; i < n; i++) {
        const auto plain = [](float c, int t) { return c == 0.0F || (in_reach(c) && last_place(c) >= t); };
        const bool odd = !plain(poly[i].x, tx) || !plain(poly[i].y, ty);
        e->is_odd[i] = static_cast<uint8_t>(odd);
        if (odd) {
            e->odd[e->odds++] = i;
        }
    }
}

void ear_start(EarEngine* e, const Vector* poly, int16_t polysize)
{
    e->n = -1;
    if (polysize < 0 || polysize >= ear_capacity) {
        return;
    }
    for (int16_t i = 0; i < polysize; i++) {
        if (poly[i].z != 0.0F || !std::isfinite(poly[i].x) || !std::isfinite(poly[i].y)) {
            return;  // outside the plane z = 0: remove_triangle cuts it all
        }
    }
    find_lattice(e, poly, polysize);
    for (int16_t i = 0; i < polysize; i++) {
        e->next[i] = static_cast<int16_t>(i + 1 == polysize ? 0 : i + 1);
        e->prev[i] = static_cast<int16_t>(i == 0 ? polysize - 1 : i - 1);
        e->number[i] = i;
        e->gone[i] = 0;
        e->state[i] = unknown;
        e->clear[i] = 0;
        e->kept_at[i] = -1;
        e->lit_step[i] = 0;
        e->center[i] = Vector{0.0F, 0.0F, 0.0F};
        e->wx[i] = std::numeric_limits<float>::quiet_NaN();
        e->wy[i] = e->wx[i];
        e->px[i] = poly[i].x;
        e->py[i] = poly[i].y;
        e->vertex[i] = poly[i];
        e->qx[i] = poly[i + 1 == polysize ? 0 : i + 1].x;
        e->qy[i] = poly[i + 1 == polysize ? 0 : i + 1].y;
    }
    index_start(&e->index, e->vertex, e->next, polysize);
    std::memset(e->todo, 0, sizeof e->todo);
    for (int16_t k = 0; k < polysize; k++) {
        e->todo[k >> 6] |= uint64_t{1} << (k & 63);
        e->by_blocker[k] = -1;
    }
    std::memcpy(e->live, e->todo, sizeof e->live);
    for (int k = ear_capacity; k < ear_slots; k++) {
        e->kept_at[k] = -1;
    }
    e->spare_next = 0;
    for (int w = 0; w < ear_words; w++) {
        e->live_in[w] = static_cast<uint8_t>(std::clamp(polysize - 64 * w, 0, 64));
    }
    e->pool_used = 0;
    e->nan_hint = -1;
    e->cuts = 0;
    e->steps = 0;
    e->head = 0;
    e->size = polysize;
    e->synced = polysize;
    e->dirty = polysize;
    e->n = polysize;
}

// The records from index dirty on still hold the polygon of count synced,
// with the tips cut since among them: the live ones close up, in runs moved
// down whole (after a single cut, one run: remove_triangle's own shift),
// then the records the cuts left behind the count get the vertex
// remove_triangle's shift left in each. A call moves each record at most
// once and follows at least one cut, so it never costs more than the shifts
// it stands for; a polygon whose tests never read the buffer (a convex
// fan's) pays one pass, at its end.
void ear_sync(EarEngine* e, Vector* poly)
{
    if (e->n < 0 || e->synced == e->n) {
        return;
    }
    int16_t to = e->dirty;
    int16_t j = e->dirty;
    if (e->synced - e->n == 1) {
        // The one tip is at dirty.
        const auto rest = static_cast<size_t>(e->synced - 1 - e->dirty);
        std::memmove(&poly[to], &poly[to + 1], sizeof(Vector) * rest);
        std::memmove(&e->number[to], &e->number[to + 1], sizeof(int16_t) * rest);
        j = e->synced;
    }
    while (j < e->synced) {
        if (e->gone[e->number[j]] != 0) {
            j++;
            continue;
        }
        int16_t k = j;
        while (k < e->synced && e->gone[e->number[k]] == 0) {
            k++;
        }
        std::memmove(&poly[to], &poly[j], sizeof(Vector) * static_cast<size_t>(k - j));
        std::memmove(&e->number[to], &e->number[j], sizeof(int16_t) * static_cast<size_t>(k - j));
        to = static_cast<int16_t>(to + k - j);
        j = k;
    }
    for (int16_t i = e->n; i < e->synced; i++) {
        poly[i] = e->vertex[e->tail[i]];
    }
    e->synced = e->n;
    e->dirty = e->n;
}

// Sets candidate k's state, keeping the watched centroids in step.
void set_state(EarEngine* e, int16_t k, uint8_t state)
{
    if (e->state[k] == blocked) {
        // Off its blocker's list.
        const int16_t p = e->prev_blocked[k];
        const int16_t q = e->next_blocked[k];
        if (p >= 0) {
            e->next_blocked[p] = q;
        } else {
            e->by_blocker[e->blocker[k]] = q;
        }
        if (q >= 0) {
            e->prev_blocked[q] = p;
        }
    }
    e->state[k] = state;
    const uint64_t bit = uint64_t{1} << (k & 63);
    e->todo[k >> 6] = state == unknown ? (e->todo[k >> 6] | bit) : (e->todo[k >> 6] & ~bit);
    const bool watch = state == outside;
    e->wx[k] = watch ? e->center[k].x : std::numeric_limits<float>::quiet_NaN();
    e->wy[k] = watch ? e->center[k].y : std::numeric_limits<float>::quiet_NaN();
    if (watch) {
        index_watch(&e->index, k, e->wx[k], e->wy[k]);
    } else {
        index_unwatch(&e->index, k);
    }
}

// Forgets what is known of candidate k.
static void forget(EarEngine* e, int16_t k)
{
    set_state(e, k, unknown);
    e->clear[k] = 0;
    park(e, k);
}

// Whether the winding proof covers the centroid test at v: v within 2^61,
// the lattice with v's coordinates added still holding, and every odd vertex
// left seen from v on that lattice.
static bool covered(const EarEngine* e, const Vector* v)
{
    if (v->z != 0.0F || !in_reach(v->x) || !in_reach(v->y)) {
        return false;
    }
    const int lx = std::min(static_cast<int>(e->lx), last_place(v->x));
    const int ly = std::min(static_cast<int>(e->ly), last_place(v->y));
    if (!lattice_holds(lx, ly)) {
        return false;
    }
    for (int16_t k = 0; k < e->odds; k++) {
        const Vector* p = &e->vertex[e->odd[k]];
        if (e->gone[e->odd[k]] == 0 && !(component_fits(v->x, p->x, lx) && component_fits(v->y, p->y, ly))) {
            return false;
        }
    }
    return true;
}

// Judges the candidate keyed by a exactly as remove_triangle does, and
// remembers why it fails. The two tests are pure and both must pass, so
// their order is free: where the centroid needs the literal sum, the cheap
// vertex test goes first, and a blocked candidate stays answered while its
// blocker remains. The corners come from vertex[], the records the buffer
// holds at their indices; the tests that read the whole polygon in index
// order bring the buffer up to date first.
static bool passes(EarEngine* e, Vector* poly, int16_t n, int16_t a, Vector* tri)
{
    const int16_t b = e->next[a];
    const int16_t c = e->next[b];
    vect_copy(&tri[0], &e->vertex[a]);
    vect_copy(&tri[1], &e->vertex[b]);
    vect_copy(&tri[2], &e->vertex[c]);
    // A candidate with a kept sum has had the same corners since the fill
    // (a cut that changes them forgets it): its centroid is the one stored.
    Vector center = e->center[a];
    if (e->kept_at[a] < 0) {
        centroid(&center, tri);
        e->center[a] = center;
    }

    // A centroid with a kept sum was on the boundary, or not covered, when
    // the sum was filled, and every edge is clean there (each new one is
    // checked as it comes): its sum, a few additions, answers it without a
    // pass over the polygon.
    const bool kept = e->kept_at[a] >= 0;
    const bool usable = !kept && covered(e, &center);
    int w = usable ? row_inside(e, &center) : undecided;
    if (w == undecided && usable) {
        w = row_boundary(e, poly, n, &center);
    }
    if (w == 0) {
        set_state(e, a, outside);  // holds until a cut covers the centroid
        return false;
    }
    // A centroid off the lattice whose sum turns NaN fails at once: off
    // the lattice the vertex test has no box to skip vertices by.
    const bool nan = w == undecided && !kept && !usable && nan_edge(e, poly, n, &center);
    if (nan) {
        set_state(e, a, unknown);
        return false;
    }
    if (e->clear[a] == 0) {
        const int16_t j = blocker_in(e, a, b, c, tri);
        if (j >= 0) {
            set_state(e, a, blocked);
            e->blocker[a] = j;
            e->prev_blocked[a] = -1;
            e->next_blocked[a] = e->by_blocker[j];
            if (e->by_blocker[j] >= 0) {
                e->prev_blocked[e->by_blocker[j]] = a;
            }
            e->by_blocker[j] = a;
            return false;
        }
        e->clear[a] = 1;
    }
    if (w == undecided) {
        if (kept_inside(e, poly, n, a, &center, usable) == 0) {
            // Mostly unknown already (a kept sum that says outside again,
            // visit after visit): then nothing is to be set.
            if (e->state[a] != unknown) {
                set_state(e, a, unknown);
            }
            return false;
        }
    }
    return true;
}

// Removes the tip at index ib (vertex number b) as remove_triangle does, and
// forgets what the cut may have changed. The buffer's shift waits for
// ear_sync: remove_triangle moves records ib + 1 .. n-1 down one and leaves
// record n-1, the vertex before the head, as it was.
static void cut(EarEngine* e, int16_t n, int16_t a, int16_t ib, const Vector* tri)
{
    const int16_t b = e->next[a];
    const int16_t c = e->next[b];
    e->tail[n - 1] = e->prev[e->head];
    e->dirty = std::min(e->dirty, ib);
    e->gone[b] = 1;
    e->px[b] = std::numeric_limits<float>::quiet_NaN();
    e->py[b] = e->px[b];
    e->qx[b] = e->px[b];
    e->qy[b] = e->px[b];
    e->qx[a] = e->vertex[c].x;
    e->qy[a] = e->vertex[c].y;
    e->next[a] = c;
    e->prev[c] = a;
    if (e->head == b) {
        e->head = c;
    }
    forget(e, a);
    forget(e, e->prev[a]);
    forget(e, b);
    // b is gone: off the short list, and every candidate it blocked on it.
    e->todo[b >> 6] &= ~(uint64_t{1} << (b & 63));
    e->live[b >> 6] &= ~(uint64_t{1} << (b & 63));
    e->live_in[b >> 6]--;
    for (int16_t k = e->by_blocker[b]; k >= 0; k = e->next_blocked[k]) {
        e->todo[k >> 6] |= uint64_t{1} << (k & 63);
    }
    // Kept sums: the edges from A and B went, A-C came; each kept sum
    // catches up when it is next used.
    e->cut_a[e->cuts] = a;
    e->cut_b[e->cuts] = b;
    e->cut_c[e->cuts] = c;
    e->cuts++;
    index_cut(&e->index, a, b, c);
    uncover(e, tri);
    e->n = static_cast<int16_t>(n - 1);
}

// The bits set in m. std::popcount is a call into the compiler's runtime
// where the target has no popcount instruction (x86-64's baseline has
// none); this is the same count in a dozen inline operations: sums of bit
// pairs, then of nibbles, then of the eight bytes at once by the multiply.
// Worked number: m = 0b1011 gives pairs 01 10 (1 and 2), nibble 3, total 3.
static int bits_set(uint64_t m)
{
    m -= (m >> 1) & 0x5555555555555555U;
    m = (m & 0x3333333333333333U) + ((m >> 2) & 0x3333333333333333U);
    m = (m + (m >> 4)) & 0x0F0F0F0F0F0F0F0FU;
    return static_cast<int>((m * 0x0101010101010101U) >> 56);
}

int16_t ear_step(EarEngine* e, Vector* poly, int16_t* polysize, Vector* v1, Vector* v2, Vector* v3)
{
    const int16_t n = *polysize;
    if (n != e->n) {
        ear_sync(e, poly);
        e->n = -1;
        return remove_triangle(poly, polysize, v1, v2, v3);
    }
    if (n <= 3) {
        // Nothing to search: the last triangle goes untested, or nothing.
        ear_sync(e, poly);
        const int16_t r = remove_triangle(poly, polysize, v1, v2, v3);
        e->n = *polysize;
        e->synced = e->n;
        e->dirty = e->n;
        return r;
    }
    e->steps++;
    Vector tri[3];
    // The candidates in index order are those of the vertices in number
    // order (cuts only take vertices out of the buffer, never reorder it),
    // and the index of vertex a is the count of live vertices below it. So
    // the search visits the short list's candidates by rising number: the
    // ones left out are outside or blocked by a vertex still there, which
    // the plain search skips as well. passes changes no bit but a's. Only
    // the cut needs the index, of its tip.
    int16_t below = 0;  // live vertices in the words before w
    for (int w = 0; w < (e->size + 63) / 64; w++) {
        for (uint64_t m = e->todo[w]; m != 0; m &= m - 1) {
            const int bit = low_bit(m);
            const auto a = static_cast<int16_t>(w * 64 + bit);
            const uint8_t s = e->state[a];
            if (s == outside || (s == blocked && e->gone[e->blocker[a]] == 0)) {
                continue;
            }
            if (passes(e, poly, n, a, tri)) {
                const uint64_t lower = (uint64_t{1} << bit) - 1;
                const auto i = static_cast<int16_t>(below + bits_set(e->live[w] & lower));
                const auto ib = static_cast<int16_t>(i + 1 == n ? 0 : i + 1);
                vect_copy(v1, &tri[0]);
                vect_copy(v2, &tri[1]);
                vect_copy(v3, &tri[2]);
                *polysize = static_cast<int16_t>(n - 1);
                cut(e, n, a, ib, tri);
                return 1;
            }
        }
        below = static_cast<int16_t>(below + e->live_in[w]);
    }
    ear_sync(e, poly);  // the polygon stays as it is: the caller may read it now
    return 0;
}
