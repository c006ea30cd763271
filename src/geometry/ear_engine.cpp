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
// point's row or column that reach its side with fewer vertices
// (ear_engine_count.cpp). Each skips only what the full pass skips.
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
//   state[k] == asleep and k's bit in sleep: poly_inside at k's centroid is
//   0, and k's kept sum is brought up to date with every cut so far.
//
// Asleep. A candidate whose kept literal sum says outside is judged again
// on every visit, because a cut may change any of its terms; on a fan's
// base or a straight wall, cut after cut changes none. Cutting B out of
// (A, B, C) changes the entries of edges A-B and B-C, and A-C comes in: if
// all three have t = 0 at the centroid (the rounded vectors' cross
// product, their vectors finite), all three terms are exact zeros, no entry
// changes, and the sum and its answer stay as they were. Such a candidate
// sleeps: off the short list, its kept sum counted as up to date through
// each such cut. Any other cut wakes it (back on the short list, to be
// judged and caught up on its next visit). A cut whose corners are not on
// one line (in double) wakes every sleeper at once: its three lines meet
// only at its corners, so nearly no centroid is on all of them; waking is
// always safe, staying asleep needs the three zeros. Measured on a fan of
// 1999 vertices: 838,000 of 1,180,000 visits to such sums found nothing
// changed.
#include "geometry/ear_engine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "geometry/ear_engine_parts.h"
#include "geometry/low_bit.h"
#include "geometry/rounded.h"
#include "geometry/shared.h"
#include "geometry/terms.h"
#include "geometry/triangulate.h"
#include "geometry/vector.h"
#include "geometry/winding.h"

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
    e->sleep[k >> 6] = state == asleep ? (e->sleep[k >> 6] | bit) : (e->sleep[k >> 6] & ~bit);
    e->dozing = static_cast<uint8_t>(e->dozing | static_cast<uint8_t>(state == asleep));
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

// A candidate's kept sum brought up to date and added, on every visit that
// needs the literal sum; the pool that holds the sums, and why they may be
// kept, are in ear_engine_kept.cpp ("Kept sums").
//
// Partial sums. Beside each term the pool keeps the partial sum through
// it, as the last visit left it. A cut changes the entries of two edges
// only; the sum up to the first changed entry is the same sequence of
// additions as before, so it stands, and from there the terms are added
// again. Past the last changed entry the terms are those of the last
// visit: where a new partial sum equals the stored one at the same entry,
// every later addition repeats an old one and the stored total is the
// total. Float addition keeps a difference of whole units in the last
// place while the sum stays in one binade, and loses it half the time
// where the sum crosses into a larger one; sums of angles of both signs
// cross binades again and again, so the pass often meets the old sums
// long before the end: on an integer zigzag of 1999 vertices the visits
// add a fifth of the entries from the first change on, on doubled walls
// under half. Worked number: 3.0 and 3.0000002 (3 + 2^-22) are
// one unit apart; adding 0.25 gives 3.25 and 3.2500002, apart by 2^-22
// still; adding 1.5 instead gives 4.5 twice, for 4.5 + 2^-22 lies halfway
// between 4.5 and the next float up, 4.5 + 2^-21, and rounds to the even 4.5.
//

// Sets edge r's term to t (0: a zero entry, or none); false when a's
// entries would need more room than the pool has left (the pool is then
// emptied). A new entry takes over a zero at its place where there is one:
// that zero's edge sorts after r and every entry before it before r, so
// the order stands, and an edge without an entry has the term 0 the zero
// had.
static bool set_entry(EarEngine* e, int16_t a, int16_t r, float t)
{
    const int16_t i = place_of(e, a, r);
    int32_t at = e->kept_at[a];
    const int16_t len = e->kept_len[a];
    if (i < len && e->pool_edge[at + i] == r) {
        if (t == 0.0F) {
            drop_entry(e, a, r);
        } else if (t != e->pool_term[at + i]) {
            e->kept_zeros[a] = static_cast<int16_t>(e->kept_zeros[a] - (e->pool_term[at + i] == 0.0F ? 1 : 0));
            changed(e, a, r, e->pool_term[at + i], t);
            e->pool_term[at + i] = t;
        }
        return true;
    }
    if (t == 0.0F) {
        return true;
    }
    if (i < len && e->pool_term[at + i] == 0.0F) {
        e->pool_edge[at + i] = r;
        e->pool_term[at + i] = t;
        e->kept_zeros[a]--;
        changed(e, a, r, 0.0F, t);
        return true;
    }
    if (len == e->kept_room[a]) {
        // Moved to the pool's end with more room.
        bool emptied = false;
        const int16_t room = room_for(len + 1);
        const int32_t to = take(e, room, &emptied);
        if (emptied) {
            return false;
        }
        at = e->kept_at[a];  // compacted meanwhile, maybe
        std::memcpy(&e->pool_edge[to], &e->pool_edge[at], static_cast<size_t>(len) * sizeof(int16_t));
        std::memcpy(&e->pool_term[to], &e->pool_term[at], static_cast<size_t>(len) * sizeof(float));
        std::memcpy(&e->pool_sum[to], &e->pool_sum[at], static_cast<size_t>(len) * sizeof(float));
        e->kept_at[a] = to;
        e->kept_room[a] = room;
        at = to;
    }
    const auto tail = static_cast<size_t>(len - i);
    std::memmove(&e->pool_edge[at + i + 1], &e->pool_edge[at + i], tail * sizeof(int16_t));
    std::memmove(&e->pool_term[at + i + 1], &e->pool_term[at + i], tail * sizeof(float));
    std::memmove(&e->pool_sum[at + i + 1], &e->pool_sum[at + i], tail * sizeof(float));
    e->pool_edge[at + i] = r;
    e->pool_term[at + i] = t;
    e->kept_len[a] = static_cast<int16_t>(len + 1);
    changed(e, a, r, 0.0F, t);
    return true;
}

// Brings candidate a's kept sum up to date for its centroid v: cut q took
// the edges from cut_a and cut_b out and put the edge from cut_a to cut_c
// in. False when it could not (the pool was emptied meanwhile, or the new
// edge is not clean). A centroid covered at the fill stays covered: the
// plain vertices' lattice is that of ear_start, and cuts only take odd
// vertices away. So every vector from a vertex still there to it lies on
// the lattice, and every edge between two of them is clean (winding.h):
// the check is left out there.
static bool catch_up(EarEngine* e, int16_t a, const Vector* v)
{
    const bool clean = e->kept_covered[a] != 0;
    for (int16_t q = e->kept_synced[a]; q < e->cuts; q++) {
        const int16_t k = e->cut_a[q];
        const Vector* c = &e->vertex[e->cut_c[q]];
        drop_entry(e, a, e->cut_b[q]);
        if (!(clean || wind_clean(&e->vertex[k], c, v)) || !set_entry(e, a, k, plane_term(&e->vertex[k], c, v, &e->memo))) {
            e->kept_at[a] = -1;
            return false;
        }
    }
    e->kept_synced[a] = e->cuts;
    return true;
}

// poly_inside's outcome from the z of its sum: with every edge clean (v
// covered, or each edge checked), x and y of every term and of the sum are
// +-0, so the sum's length is |z|, as vect_mag finds it.
static int outcome(float z)
{
    Vector sum;
    vect_init(&sum, 0.0F, 0.0F, z);
    return vect_mag(&sum) > inside_threshold ? 1 : 0;
}

// Sums left untaken. Taking a sum again after a cut costs an addition per
// entry from the first changed one until the sums meet; but the answer
// needs only the side of the threshold the total falls on, and the total
// moves from the last one taken by little more than the terms' changes:
// by their exact sum, within sum_gap (rounded.h) for the entries past the
// first change, at most base - p then (base the count then, p the entries
// now before the first change: those are the same then and now, but for
// zeros taken out since) and len - p now. Where that whole interval falls
// on one side of the threshold, it is the answer, and the sum stays
// untaken, its changed range (kept_lo .. kept_hi) growing, until an answer
// is undecided; the next time it is taken, it starts from the first entry
// changed since the last. top must bound every partial sum taken since
// the fill (the fill's pass measures it, and each later pass raises it by
// what the new sums may differ from the old: moved + the gap), and the new
// partial sums lie within moved + the gap of the old ones.
// Worked number: an old total of -3.1375, changes of -0.0012 and a gap of
// 5.7e-4 put the total within 5.7e-4 of -3.1387: |total| under 3.1393,
// outside. Measured at 1999 vertices, three quarters to nine tenths of the
// sums needed are decided this way on the grid of rectangles, the plain
// collinear outline and the walls; on a fan's base and an integer zigzag
// hardly any (the sums there lie within a few units in the last place of
// the threshold), and those are taken as before.
//
// The verdict of candidate a's sum where the bound decides it, else -1;
// reach is then the bound on how far a new partial sum lies from the old
// one, else -1.
static int bounded(EarEngine* e, int16_t a, double* reach)
{
    *reach = -1.0;
    if (std::isnan(e->kept_top[a])) {
        // Not measured since the sum was taken in full: the largest size of
        // its partial sums, now that a bound is asked for.
        const int32_t at = e->kept_at[a];
        float top = 0.0F;
        for (int32_t k = at; k < at + e->kept_len[a]; k++) {
            top = std::max(top, std::fabs(e->pool_sum[k]));
        }
        e->kept_top[a] = top;
    }
    const double moved = e->kept_moved[a];
    const double top = e->kept_top[a];
    // Every entry counted first; where that does not decide, only those
    // past the first change (a binary search for it).
    double gap = sum_gap(e->kept_base[a], e->kept_len[a], top, moved);
    if (gap < 0.0) {
        return -1;  // also where the sum lay too near the threshold (top is then infinite)
    }
    *reach = moved + gap;
    const double z = std::fabs(static_cast<double>(e->kept_total[a]) + e->kept_shift[a]);
    if (z + gap >= inside_threshold && z - gap <= inside_threshold) {
        const int16_t p = place_of(e, a, e->kept_lo[a]);
        gap = sum_gap(e->kept_base[a] - p, e->kept_len[a] - p, top, moved);
    }
    if (z - gap > inside_threshold) {
        return 1;
    }
    if (z + gap < inside_threshold) {
        return 0;
    }
    return -1;
}

// Notes the sum of candidate a as taken: total z, the partial sums from
// entry from on taken again, reach as bounded left it. A total within 2^-13
// of the threshold is likely to stay there (a sum on a fan's base lies a
// few units in the last place from it), where no bound would decide it:
// such a sum keeps no bound (top infinite). Otherwise, after the fill's
// pass (from 0), or where the gap had no bound, the bound on the partial
// sums is their largest size, measured when first needed (top NaN till
// then: many a sum filled is never taken again); after a later pass it
// grows by what the new sums may differ from the old: reach.
static void taken(EarEngine* e, int16_t a, float z, int16_t from, double reach)
{
    e->kept_lo[a] = std::numeric_limits<int16_t>::max();
    e->kept_hi[a] = -1;
    const double margin = std::fabs(std::fabs(static_cast<double>(z)) - inside_threshold);
    if (margin < 0x1p-13) {
        // The rest is set afresh where a later total lies farther out.
        e->kept_top[a] = std::numeric_limits<float>::infinity();
        return;
    }
    if (from == 0 || reach < 0.0 || !(e->kept_top[a] < 64.0F)) {
        e->kept_top[a] = std::numeric_limits<float>::quiet_NaN();  // measured when first needed
    } else {
        e->kept_top[a] = static_cast<float>(static_cast<double>(e->kept_top[a]) + reach + 1e-6);
    }
    e->kept_total[a] = z;
    e->kept_base[a] = e->kept_len[a];
    e->kept_shift[a] = 0.0;
    e->kept_moved[a] = 0.0;
}

// poly_inside(poly, n, v) for the centroid v of candidate a, from its kept
// sum, filled or brought up to date first. The answer is kept for the rest
// of this step, in which the polygon does not change. Only poly_inside
// reads the buffer, so only it brings it up to date: a fill reads the
// vertices by number from the ring, in index order, and a sum that catches
// up works from the vertices by number too.
static int kept_inside(EarEngine* e, Vector* poly, int16_t n, int16_t a, const Vector* v, bool covered)
{
    if (e->lit_step[a] == e->steps) {
        return e->lit[a];
    }
    if (e->kept_at[a] < 0) {
        adopt(e, n, a, v);
    }
    if ((e->kept_at[a] < 0 || !catch_up(e, a, v)) && !fill(e, n, a, v, covered)) {
        ear_sync(e, poly);
        return poly_inside(poly, n, v);
    }
    const int32_t at = e->kept_at[a];
    const int16_t len = e->kept_len[a];
    if (e->kept_lo[a] <= e->kept_hi[a]) {
        double reach = -1.0;
        const int verdict = bounded(e, a, &reach);  // none where top is infinite (see taken)
        if (verdict >= 0) {
            e->lit[a] = static_cast<uint8_t>(verdict);
            e->lit_step[a] = e->steps;
            return e->lit[a];
        }
        // The sum up to the first changed entry stands; from there on it is
        // taken again until it meets the old partial sums past the last one.
        const int16_t from = place_of(e, a, e->kept_lo[a]);
        const int16_t settled = e->kept_hi[a] >= e->size ? len : place_of(e, a, static_cast<int16_t>(e->kept_hi[a] + 1));
        float s = from > 0 ? e->pool_sum[at + from - 1] : 0.0F;
        sum_in_turn_kept(&s, &e->pool_term[at + from], &e->pool_sum[at + from], len - from, settled - from);
        taken(e, a, len > 0 ? e->pool_sum[at + len - 1] : 0.0F, from, reach);
    }
    const float z = len > 0 ? e->pool_sum[at + len - 1] : 0.0F;
    e->lit[a] = static_cast<uint8_t>(outcome(z));
    e->lit_step[a] = e->steps;
    return e->lit[a];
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
    const bool nan = w == undecided && !kept && !usable && nan_edge(e, poly, n, a, &center);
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
            // Asleep where the sum is kept (and so up to date); else judged
            // again on the next visit.
            set_state(e, a, e->kept_at[a] >= 0 ? asleep : unknown);
            return false;
        }
    }
    return true;
}

// Whether edge p-q's term at a sleeper's centroid v is an exact zero (see
// "Asleep"): the rounded vectors' cross product exactly 0, so that t, its
// rounding, is 0 too, by det_zero's exact products (winding.h); a cross
// product that is not 0 but rounds to t = 0 (below the subnormals) counts
// as not 0, which only wakes the sleeper. The vectors
// are finite: every vertex ends an edge that was clean at v when the sum
// was filled or caught up (or v was covered), and cuts keep vertices.
static bool zero_term(const Vector* p, const Vector* q, const Vector* v)
{
    const float ax = rounded(v->x - p->x);
    const float ay = rounded(v->y - p->y);
    const float bx = rounded(v->x - q->x);
    const float by = rounded(v->y - q->y);
    return det_zero(ax, ay, bx, by);
}

// The sleepers after the cut of B out of (A, B, C), the cut just counted:
// those whose sums it leaves as they were stay asleep, counted as caught up
// through it; the others go back on the short list.
static void wake(EarEngine* e, int16_t a, int16_t b, int16_t c)
{
    if (e->dozing == 0) {
        return;
    }
    const int words = (e->size + 63) / 64;
    const Vector* pa = &e->vertex[a];
    const Vector* pb = &e->vertex[b];
    const Vector* pc = &e->vertex[c];
    const double turn = (static_cast<double>(pb->x) - pa->x) * (static_cast<double>(pc->y) - pa->y) -
                        (static_cast<double>(pb->y) - pa->y) * (static_cast<double>(pc->x) - pa->x);
    if (turn != 0.0) {
        for (int w = 0; w < words; w++) {
            e->todo[w] |= e->sleep[w];
            e->sleep[w] = 0;
        }
        e->dozing = 0;
        return;
    }
    for (int w = 0; w < words; w++) {
        for (uint64_t m = e->sleep[w]; m != 0; m &= m - 1) {
            const auto k = static_cast<int16_t>(w * 64 + low_bit(m));
            const Vector* v = &e->center[k];
            if (e->kept_synced[k] == e->cuts - 1 && zero_term(pa, pb, v) && zero_term(pb, pc, v) && zero_term(pa, pc, v)) {
                e->kept_synced[k] = e->cuts;
            } else {
                const uint64_t bit = uint64_t{1} << (k & 63);
                e->sleep[w] &= ~bit;
                e->todo[w] |= bit;
            }
        }
    }
}

// Removes the tip at index ib (vertex number b) as remove_triangle does
// (take_tip), and forgets what the cut may have changed. Out of line: it runs
// once a step, the search's loop once a candidate, and inlined into the
// step it would take the room the compiler's inliner leaves there for the
// literal test (kept_inside), on every visit of a centroid on the boundary.
[[gnu::noinline]] static void cut(EarEngine* e, int16_t n, int16_t a, int16_t ib, const Vector* tri)
{
    const int16_t b = e->next[a];
    const int16_t c = e->next[b];
    take_tip(e, n, a, ib);
    e->px[b] = std::numeric_limits<float>::quiet_NaN();
    e->py[b] = e->px[b];
    e->qx[b] = e->px[b];
    e->qy[b] = e->px[b];
    e->qx[a] = e->vertex[c].x;
    e->qy[a] = e->vertex[c].y;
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
    wake(e, a, b, c);
    index_cut(&e->index, a, b, c);
    uncover(e, tri);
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
    if (e->fan != 0 && fan_step(e, poly, polysize, v1, v2, v3)) {
        return 1;
    }
    if (e->n != n) {
        return remove_triangle(poly, polysize, v1, v2, v3);  // the fan gave up on too few vertices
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
