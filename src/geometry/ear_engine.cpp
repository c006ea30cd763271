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
//     only the edges from A and B changed, so every such centroid keeps its
//     non-zero terms (a pool shared by all, see "Kept sums" below) and only
//     the sum is redone. Such a centroid lies on a straight edge or vertex
//     far more often than not, where the exact angle sum is exactly pi and
//     the float sum lands within a few units in the last place of the
//     threshold: no error bound can decide it, only every term's bits.
//     The terms come from one pass over the polygon (terms.cpp), with an
//     arc cosine memo; the edges along the lines through the centroid add
//     exact zeros and are not kept.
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
// row, only at the columns the triangle can meet there), the crossing count
// only at the edges of its point's row. Each skips only what the full pass skips.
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
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "geometry/block_mask.h"
#include "geometry/low_bit.h"
#include "geometry/rounded.h"
#include "geometry/shared.h"
#include "geometry/terms.h"
#include "geometry/triangulate.h"
#include "geometry/winding.h"

enum : uint8_t { unknown = 0, outside = 1, blocked = 2 };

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

// Kept sums. A centroid on the boundary whose answer needs the literal sum
// keeps its terms, but only the non-zero ones: poly_inside's sum starts at
// +0, adding +-0 to +0 gives +0 and to any other value gives that value, so
// the zeros leave the sum's bits alone (its length |z| included). Seen from
// a point on a straight stretch or a vertex, the edges along the lines
// through it are exactly such zeros (t = 0): a fan's base, a wall's side, a
// comb's spine. The engine's vertex order is poly_inside's order of edges
// (numbers rise from index 0, winding up from remove_triangle's shifts), so
// the entries sorted by number are added in that order. For the same
// reason an entry whose edge is cut away, or whose term becomes 0, may stay
// as a zero (the partial sums beside it unchanged), to be taken over by the
// next edge that comes in at its place, or squeezed out later.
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
// Cost. A visit applies the cuts since the last one -- each turns the
// entry of the tip's edge into a zero and sets that of the edge from A:
// one plane_term, two binary searches, and a shift of the entries only where
// the new entry finds no zero to take over -- then adds the entries from
// the first changed one until the sums meet: per visit (cuts since the
// last) * (one term + len) + len additions at worst, where len is the count
// of entries, at most n (past 32 entries zeros stay at most half of them),
// and no addition where no entry changed.
// Memory: the pool, ear_pool entries of ten bytes (5 MB), handed out front
// to back. Where it runs out it is compacted (the sums still kept moved to
// its front, a pass over the pool) if that frees a quarter of it, else
// emptied: every kept sum dropped and refilled on its next visit (one pass
// of edge_terms, n terms). So the worst case -- every candidate on the
// boundary and every term non-zero -- costs edge_terms once per ear_pool /
// n kept candidates, never more memory.

// Spare sums. A candidate forgotten by a cut (its corners changed, or it
// was the ear) leaves its kept sum in one of ear_spares slots, by its
// centroid, the oldest spare giving way. A kept sum depends on the centroid
// and the polygon alone: its entries are the terms at that point of the
// edges there, by number, and catch_up brings them to the polygon as it is
// now, cut by cut, as it does for a candidate's own sum. So a candidate
// whose new centroid has the same x and y bits as a spare takes the spare
// over and catches up, instead of a fill. (Only x and y: the terms are the
// same for either sign of a zero z, see terms.h.) Collinear runs give such
// repeats all the time: on doubled walls of 1999 vertices about a quarter
// of the centroids that need a literal sum were met, at the same point,
// within the last 60 cuts. Worked number: on a side along y = 0 the
// candidates (0, 0) (1, 0) (2, 0) and, with a doubled vertex, (0, 0) (0, 0)
// (3, 0) both sum their corners to (3, 0) and scale it by 0.33333334 to
// the same (1, 0) (3 * 0.33333334 = 1.00000002, rounded to float 1): the
// terms at that point are the same, edge by edge. A spare is taken over only where
// at most n / 4 cuts have passed since it was last brought up to date: each
// costs one term and two binary searches, about what four edges of a fill
// cost, so catching up costs at most about as much as the fill it saves.
// Memory: 32 slots of the kept sums' fields and a centroid each (under a
// kilobyte); their entries are in the pool, and go with it when it is
// emptied.

// Empties the pool: every candidate and spare drops its kept sum.
static void empty_pool(EarEngine* e)
{
    for (int16_t k = 0; k < e->size; k++) {
        e->kept_at[k] = -1;
    }
    for (int k = ear_capacity; k < ear_slots; k++) {
        e->kept_at[k] = -1;
    }
    e->pool_used = 0;
}

// Moves every kept sum, with its room, to the front of the pool in the
// order the sums lie, over the room of the sums dropped since (candidates
// forgotten, sums moved to more room).
static void compact_pool(EarEngine* e)
{
    int16_t order[ear_slots];
    int16_t kept = 0;
    for (int16_t k = 0; k < e->size; k++) {
        if (e->kept_at[k] >= 0) {
            order[kept++] = k;
        }
    }
    for (auto k = static_cast<int16_t>(ear_capacity); k < ear_slots; k++) {
        if (e->kept_at[k] >= 0) {
            order[kept++] = k;
        }
    }
    std::sort(order, order + kept, [e](int16_t p, int16_t q) { return e->kept_at[p] < e->kept_at[q]; });
    int32_t to = 0;
    for (int16_t i = 0; i < kept; i++) {
        const int16_t k = order[i];
        const int32_t at = e->kept_at[k];
        const auto len = static_cast<size_t>(e->kept_len[k]);
        std::memmove(&e->pool_edge[to], &e->pool_edge[at], len * sizeof(int16_t));
        std::memmove(&e->pool_term[to], &e->pool_term[at], len * sizeof(float));
        std::memmove(&e->pool_sum[to], &e->pool_sum[at], len * sizeof(float));
        e->kept_at[k] = to;
        to += e->kept_room[k];
    }
    e->pool_used = to;
}

// room entries at the pool's end, or -1 when even an empty pool is too
// small. Where the pool is full it is compacted if that frees a quarter of
// it, else emptied: at most one compaction per ear_pool / 4 entries taken.
static int32_t take(EarEngine* e, int32_t room, bool* emptied)
{
    if (e->pool_used + room > ear_pool) {
        compact_pool(e);
        if (e->pool_used + room > ear_pool - ear_pool / 4) {
            empty_pool(e);
            *emptied = true;
            if (room > ear_pool) {
                return -1;
            }
        }
    }
    const int32_t at = e->pool_used;
    e->pool_used += room;
    return at;
}

static int16_t room_for(int len)
{
    return static_cast<int16_t>(std::min(len + len / 4 + 4, static_cast<int>(ear_capacity)));
}

// Fills candidate a's kept sum for its centroid v from the polygon as it
// is; false when the pool cannot hold it, or when v is not covered and some
// edge is not clean (winding.h) there.
static bool fill(EarEngine* e, const Vector* poly, int16_t n, int16_t a, const Vector* v, bool covered)
{
    for (int16_t j = 0; j < n && !covered; j++) {
        if (!wind_clean(&poly[j], &poly[j + 1 < n ? j + 1 : 0], v)) {
            return false;
        }
    }
    edge_terms(poly, n, v, nullptr, e->scratch, &e->memo);
    int len = 0;
    for (int16_t j = 0; j < n; j++) {
        len += static_cast<int>(e->scratch[j] != 0.0F);
    }
    bool emptied = false;
    const int32_t at = take(e, room_for(len), &emptied);
    if (at < 0) {
        return false;
    }
    int32_t k = at;
    for (int16_t j = 0; j < n; j++) {
        if (e->scratch[j] != 0.0F) {
            e->pool_edge[k] = e->number[j];
            e->pool_term[k] = e->scratch[j];
            k++;
        }
    }
    e->kept_at[a] = at;
    e->kept_len[a] = static_cast<int16_t>(len);
    e->kept_room[a] = room_for(len);
    e->kept_synced[a] = e->cuts;
    e->kept_zeros[a] = 0;
    e->kept_covered[a] = static_cast<uint8_t>(covered);
    e->kept_lo[a] = 0;  // every partial sum still to be taken
    e->kept_hi[a] = e->size;
    return true;
}

// Notes that the entry of edge r of candidate a changed.
static void changed(EarEngine* e, int16_t a, int16_t r)
{
    e->kept_lo[a] = std::min(e->kept_lo[a], r);
    e->kept_hi[a] = std::max(e->kept_hi[a], r);
}

// The place of edge r among candidate a's entries: where it is or would go.
// A binary search whose halving is a conditional move, not a branch: the
// entries a visit looks for land anywhere, and a mispredicted branch per
// halving cost more than the halving. It keeps b[0] < r for every entry
// before b (none at first) and narrows the count m to 1; the place is then
// b, or the one after it where b[0] < r too. Worked number: entries 3 5 8,
// r = 6: m = 3, b[1] = 5 < 6 moves b to 5 and m to 2; b[1] = 8 keeps it,
// m = 1; 5 < 6 gives place 2, before the 8.
static int16_t place_of(const EarEngine* e, int16_t a, int16_t r)
{
    const int16_t* first = &e->pool_edge[e->kept_at[a]];
    int32_t m = e->kept_len[a];
    if (m == 0) {
        return 0;
    }
    const int16_t* b = first;
    while (m > 1) {
        const int32_t half = m / 2;
        b = b[half] < r ? b + half : b;
        m -= half;
    }
    return static_cast<int16_t>(b - first + (b[0] < r ? 1 : 0));
}

// Takes candidate a's zero entries out. A zero added nothing to any
// partial sum, so those of the other entries stand.
static void squeeze(EarEngine* e, int16_t a)
{
    const int32_t at = e->kept_at[a];
    int32_t to = at;
    for (int32_t k = at; k < at + e->kept_len[a]; k++) {
        if (e->pool_term[k] != 0.0F) {
            e->pool_edge[to] = e->pool_edge[k];
            e->pool_term[to] = e->pool_term[k];
            e->pool_sum[to] = e->pool_sum[k];
            to++;
        }
    }
    e->kept_len[a] = static_cast<int16_t>(to - at);
    e->kept_zeros[a] = 0;
}

// Edge r's entry becomes a zero, in its place: no shift of the entries
// after it, and the next edge to come in there takes it over. Once zeros
// are half the entries they are squeezed out (a pass over the entries per
// len / 2 zeros made).
static void drop_entry(EarEngine* e, int16_t a, int16_t r)
{
    const int16_t i = place_of(e, a, r);
    const int32_t at = e->kept_at[a];
    const int16_t len = e->kept_len[a];
    if (i < len && e->pool_edge[at + i] == r && e->pool_term[at + i] != 0.0F) {
        e->pool_term[at + i] = 0.0F;
        e->kept_zeros[a]++;
        changed(e, a, r);
        if (len >= 32 && 2 * e->kept_zeros[a] > len) {
            squeeze(e, a);
        }
    }
}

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
            e->pool_term[at + i] = t;
            changed(e, a, r);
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
        changed(e, a, r);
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
    changed(e, a, r);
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

// Moves the kept sum of slot from to slot to (to's own is dropped).
static void move_kept(EarEngine* e, int16_t from, int16_t to)
{
    e->kept_at[to] = e->kept_at[from];
    e->kept_len[to] = e->kept_len[from];
    e->kept_room[to] = e->kept_room[from];
    e->kept_synced[to] = e->kept_synced[from];
    e->kept_lo[to] = e->kept_lo[from];
    e->kept_hi[to] = e->kept_hi[from];
    e->kept_zeros[to] = e->kept_zeros[from];
    e->kept_covered[to] = e->kept_covered[from];
    e->kept_at[from] = -1;
}

// Candidate k's kept sum, if any, to the spare slots, for its centroid.
static void park(EarEngine* e, int16_t k)
{
    if (e->kept_at[k] < 0) {
        return;
    }
    const int16_t s = e->spare_next;
    e->spare_next = static_cast<int16_t>(s + 1 == ear_spares ? 0 : s + 1);
    move_kept(e, k, static_cast<int16_t>(ear_capacity + s));
    e->spare_at[s] = e->center[k];
}

// Candidate a takes over a spare sum at its centroid v, if there is one
// young enough (see "Spare sums").
static void adopt(EarEngine* e, int16_t n, int16_t a, const Vector* v)
{
    for (int16_t s = 0; s < ear_spares; s++) {
        const auto slot = static_cast<int16_t>(ear_capacity + s);
        const Vector* c = &e->spare_at[s];
        if (e->kept_at[slot] >= 0 && std::bit_cast<uint32_t>(c->x) == std::bit_cast<uint32_t>(v->x) &&
            std::bit_cast<uint32_t>(c->y) == std::bit_cast<uint32_t>(v->y)) {
            if (4 * (e->cuts - e->kept_synced[slot]) <= n) {
                move_kept(e, slot, a);
            }
            return;
        }
    }
}

// poly_inside(poly, n, v) for the centroid v of candidate a, from its kept
// sum, filled or brought up to date first. The answer is kept for the rest
// of this step, in which the polygon does not change. Only the fill and
// poly_inside read the buffer, in index order, so only they bring it up to
// date: a sum that catches up works from the vertices by number.
static int kept_inside(EarEngine* e, Vector* poly, int16_t n, int16_t a, const Vector* v, bool covered)
{
    if (e->lit_step[a] == e->steps) {
        return e->lit[a];
    }
    if (e->kept_at[a] < 0) {
        adopt(e, n, a, v);
    }
    if (e->kept_at[a] < 0 || !catch_up(e, a, v)) {
        ear_sync(e, poly);
        if (!fill(e, poly, n, a, v, covered)) {
            return poly_inside(poly, n, v);
        }
    }
    const int32_t at = e->kept_at[a];
    const int16_t len = e->kept_len[a];
    if (e->kept_lo[a] <= e->kept_hi[a]) {
        // The sum up to the first changed entry stands; from there on it is
        // taken again until it meets the old partial sums past the last one.
        const int16_t from = place_of(e, a, e->kept_lo[a]);
        const int16_t settled = e->kept_hi[a] >= e->size ? len : place_of(e, a, static_cast<int16_t>(e->kept_hi[a] + 1));
        float s = from > 0 ? e->pool_sum[at + from - 1] : 0.0F;
        sum_in_turn_kept(&s, &e->pool_term[at + from], &e->pool_sum[at + from], len - from, settled - from);
        e->kept_lo[a] = std::numeric_limits<int16_t>::max();
        e->kept_hi[a] = -1;
    }
    const float z = len > 0 ? e->pool_sum[at + len - 1] : 0.0F;
    e->lit[a] = static_cast<uint8_t>(outcome(z));
    e->lit_step[a] = e->steps;
    return e->lit[a];
}

// Sets candidate k's state, keeping the watched centroids in step.
static void set_state(EarEngine* e, int16_t k, uint8_t state)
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

// The same for the vertex test of p against tri, where one of the four is
// odd: the three vectors from the corners on the plain vertices' lattice.
static bool covered_in(const EarEngine* e, const Vector* tri, const Vector* p)
{
    for (int k = 0; k < 3; k++) {
        if (!component_fits(p->x, tri[k].x, e->lx) || !component_fits(p->y, tri[k].y, e->ly)) {
            return false;
        }
    }
    return true;
}

// Blocks of this many vertices or centroids are tested against a box
// together, without branches, into a mask; only the points in the box are
// then looked at one by one.
static constexpr int16_t block = 32;

static uint32_t in_box_mask(const Box& box, const float* x, const float* y, int16_t k0, int16_t k1)
{
    return box_mask(box, x, y, k0, k1);
}

// The live vertices numbered j0 .. j1-1 whose test the box cannot answer:
// all of them when a corner is odd, else the odd ones. j0 is a multiple of
// block, so the block's live bits lie in one word.
static uint32_t odd_mask(const EarEngine* e, bool odd_corner, int16_t j0, int16_t j1)
{
    const auto live = static_cast<uint32_t>(e->live[j0 >> 6] >> (j0 & 63));
    if (odd_corner) {
        return live;
    }
    uint32_t m = 0;
    for (int16_t j = j0; j < j1; j++) {
        m |= static_cast<uint32_t>(e->is_odd[j]) << (j - j0);
    }
    return m & live;
}

// Cells of the index a box covers, as columns c0..c1 and rows r0..r1. Past
// one cell per cell_cost points, walking the cells of watched centroids
// costs more than the plain pass over every point in blocks, which finds
// the same points.
struct Cells {
    int c0, c1, r0, r1;
};
static constexpr int cell_cost = 1;
// Past this many columns in a box, a row's span costs less than its cells.
static constexpr int span_columns = 4;

static Cells cells_of(const EarIndex* ix, const Box& box)
{
    return {index_col(ix, box.lox), index_col(ix, box.hix), index_row(ix, box.loy), index_row(ix, box.hiy)};
}

// The bits of columns c0 .. c1 of a row's occupancy (0 <= c0 <= c1 < 64).
static uint64_t columns(int c0, int c1)
{
    return (~uint64_t{0} >> (index_side - 1 - c1)) & (~uint64_t{0} << c0);
}

static bool few(const Cells& c, int points)
{
    return (c.c1 - c.c0 + 1) * (c.r1 - c.r0 + 1) <= points / cell_cost;
}

// Whether vertex p (number j) lies inside the triangle, exactly as
// poly_inside(tri, 3, p) says. Where p's vectors from the corners lie on
// the lattice (all four plain, or covered_in), the winding proof holds and
// p is inside only if it is in the triangle's box, odd or not.
static bool vertex_inside(const EarEngine* e, const Vector* tri, const Box& box, bool odd_corner, int16_t j,
                          const Vector* p)
{
    const bool odd = odd_corner || e->is_odd[j] != 0;
    const bool fits = !odd || covered_in(e, tri, p);
    if (fits && in_box(box, p->x, p->y) == 0) {
        return false;
    }
    int w = fits ? wind_in_triangle(tri, p) : undecided;
    if (w == undecided) {
        w = odd && wind_nan_edge(tri, 3, p) ? 0 : poly_inside(tri, 3, p);
    }
    return w == 1;
}

// The triangle's Span, worked out when first needed.
struct LazySpan {
    Span s;
    bool set;
};

static const Span* span_of(LazySpan* l, const Vector* tri, const Box& box)
{
    if (!l->set) {
        index_span_of(&l->s, tri, box);
        l->set = true;
    }
    return &l->s;
}

// blocker_in over the vertices of one cell, passing over those beyond near
// (the triangle's box, or within it the x range of the cell's row that can
// hold a vertex inside) and those the span's sides certainly leave out.
static int16_t blocker_at(const EarEngine* e, int cell, const int16_t* corner, bool odd_corner, const Box& box,
                          const Box& near, LazySpan* span, const Vector* tri, int* seen)
{
    for (int16_t j = e->index.vhead[cell]; j >= 0; j = e->index.vnext[j]) {
        (*seen)++;
        const Vector* p = &e->vertex[j];
        const bool corner_or_away = j == corner[0] || j == corner[1] || j == corner[2] || in_box(near, p->x, p->y) == 0 ||
                                    !index_may_hold(span_of(span, tri, box), p);
        if (!corner_or_away && vertex_inside(e, tri, box, odd_corner, j, p)) {
            return j;
        }
    }
    return -1;
}

// The odd vertex still there, other than the plain corners, that lies
// inside the triangle, or -1: each tested whether in the box or not.
static int16_t odd_blocker(const EarEngine* e, const int16_t* corner, const Box& box, const Vector* tri)
{
    for (int16_t k = 0; k < e->odds; k++) {
        const int16_t j = e->odd[k];
        const bool other = j != corner[0] && j != corner[1] && j != corner[2];
        if (e->gone[j] == 0 && other && vertex_inside(e, tri, box, false, j, &e->vertex[j])) {
            return j;
        }
    }
    return -1;
}

// The number of a vertex other than corners a, b, c that lies inside the
// triangle, or -1. Any one will do: the candidate fails either way. On the
// lattice only vertices in the triangle's box can be inside, and the index
// lists every one of them in the box's cells (ear_engine_index.cpp). Off
// it the box rejects nothing: a product may underflow to 0 and poly_inside
// find a point beyond the box inside. Worked number: seen from
// (-2.66e-23, 3.50e-38), just above the box of the triangle
// (-5.17e-9, 1.63e-38) (0, 0) (-1.34e8, -2.00e8), the edge of the first two
// corners has t = 5.17e-9 * 3.50e-38 - 1.87e-38 * -2.66e-23 = 1.8e-46, below
// half of 2^-149: rounded to 0, it adds nothing where its angle is nearly
// pi, and the other two edges add up to more than the threshold: inside.
// So where a corner is odd, every vertex is tested, in blocks, whether in
// the box or not. Where the corners are plain, a plain vertex's vectors from
// them lie on the lattice and the box rejects it as before: the cells give
// the plain vertices, and the odd ones, few, are tested one by one.
// blocker_in's walk over the cells of the box cl of a triangle with plain
// corners; stops early, with -1, once *seen passes a quarter of the
// vertices. A box of many columns walks, row by row, only the columns the
// triangle can meet there: a fan's long thin triangles cross a few. Only
// the cells that list a vertex are walked: a row whose box columns hold
// none is passed over before its span is worked out.
static int16_t walk_cells(const EarEngine* e, const Cells& cl, const int16_t* corner, const Box& box, const Vector* tri,
                          int* seen)
{
    const bool narrow = cl.c1 - cl.c0 >= span_columns;
    LazySpan span;  // its Span is written before it is read
    span.set = false;
    if (narrow) {
        span_of(&span, tri, box);
    }
    const uint64_t in_cols = columns(cl.c0, cl.c1);
    for (int r = cl.r0; r <= cl.r1; r++) {
        uint64_t m = e->index.vrow[r] & in_cols;
        if (m == 0) {
            continue;
        }
        if (4 * *seen > e->size) {
            return -1;
        }
        Box near = box;
        if (narrow) {
            if (!index_span(&e->index, &span.s, r, &near.lox, &near.hix)) {
                continue;
            }
            m &= columns(index_col(&e->index, near.lox), index_col(&e->index, near.hix));
        }
        for (; m != 0; m &= m - 1) {
            const int cell = r * index_side + low_bit(m);
            const int16_t j = blocker_at(e, cell, corner, false, box, near, &span, tri, seen);
            if (j >= 0) {
                return j;
            }
        }
    }
    return -1;
}

static int16_t blocker_in(const EarEngine* e, int16_t a, int16_t b, int16_t c, const Vector* tri)
{
    const Box box = box_of(tri);
    const int16_t corner[3] = {a, b, c};
    const bool odd_corner = (e->is_odd[corner[0]] | e->is_odd[corner[1]] | e->is_odd[corner[2]]) != 0;
    // The walk costs a word per row of the box and a visit per cell that
    // lists a vertex, however many cells the box covers. Where the cells
    // hold most vertices (a polygon squeezed into a few of them), the
    // search starts over in blocks; it finds the same vertices.
    int seen = e->odds;
    const bool cells = !odd_corner;
    if (cells) {
        const int16_t j = walk_cells(e, cells_of(&e->index, box), corner, box, tri, &seen);
        if (j >= 0) {
            return j;
        }
    }
    if (cells && 4 * seen <= e->size) {
        return odd_blocker(e, corner, box, tri);
    }
    for (int16_t j0 = 0; j0 < e->size; j0 = static_cast<int16_t>(j0 + block)) {
        const int16_t j1 = e->size - j0 < block ? e->size : static_cast<int16_t>(j0 + block);
        uint32_t m = in_box_mask(box, e->px, e->py, j0, j1);
        if (e->odds > 0) {
            m |= odd_mask(e, odd_corner, j0, j1);
        }
        for (; m != 0; m &= m - 1) {
            const auto j = static_cast<int16_t>(j0 + std::countr_zero(m));
            if (j != corner[0] && j != corner[1] && j != corner[2] && vertex_inside(e, tri, box, odd_corner, j, &e->vertex[j])) {
                return j;
            }
        }
    }
    return -1;
}

// wind_inside(poly, n, v) over every edge, by number, in blocks flagged
// without branches as wind_inside_xy does: for a point whose row and column
// both hold most edges (a polygon squeezed into a few cells).
static int dense_inside(const EarEngine* e, const Vector* v)
{
    const float x = v->x;
    const float y = v->y;
    int w = 0;
    for (int16_t k0 = 0; k0 < e->size; k0 = static_cast<int16_t>(k0 + block)) {
        const int16_t k1 = e->size - k0 < block ? e->size : static_cast<int16_t>(k0 + block);
        // Gone edges are NaN: no flag.
        for (uint32_t m = row_mask(e->py, e->qy, y, k0, k1); m != 0; m &= m - 1) {
            const auto k = static_cast<int16_t>(k0 + std::countr_zero(m));
            if (!wind_edge(e->px[k], e->py[k], e->qx[k], e->qy[k], x, y, &w)) {
                return undecided;
            }
        }
    }
    return w != 0 ? 1 : 0;
}

// wind_inside(poly, n, v) from the edges in v's row of the index, or in its
// column with x and y swapped, whichever holds fewer: every edge that can
// add to the count or make it undecided is there (ear_engine_index.cpp, 4.
// and 5.).
static int row_inside(const EarEngine* e, const Vector* v)
{
    const EarIndex* ix = &e->index;
    const int r = index_row(ix, v->y);
    const int c = index_col(ix, v->x);
    const bool swap = ix->in_col[c] < ix->in_row[r];
    if (4 * std::min(ix->in_col[c], ix->in_row[r]) > e->size) {
        return dense_inside(e, v);
    }
    const uint32_t words = swap ? ix->col_words[c] : ix->row_words[r];
    const auto* const edges = swap ? ix->col_bits : ix->row_bits;
    const auto* const begun = swap ? ix->begun_row : ix->begun_col;
    const int at = swap ? c : r;
    const int upto = (swap ? r : c) / index_group;
    const float x = swap ? v->y : v->x;
    const float y = swap ? v->x : v->y;
    // Each edge's two ends by the number of its first vertex, x and y
    // swapped where the column counts.
    const float* ax = swap ? e->py : e->px;
    const float* ay = swap ? e->px : e->py;
    const float* bx = swap ? e->qy : e->qx;
    const float* by = swap ? e->qx : e->qy;
    int w = 0;
    for (uint32_t left = words; left != 0; left &= left - 1) {
        const int k = std::countr_zero(left);
        for (uint64_t m = edges[k][at] & begun[k][upto]; m != 0; m &= m - 1) {
            const int a = k * 64 + low_bit(m);
            if (!wind_edge(ax[a], ay[a], bx[a], by[a], x, y, &w)) {
                return undecided;
            }
        }
    }
    return w != 0 ? 1 : 0;
}

// wind_boundary(poly, n, v) from the edges in v's row of the index, or in
// its column with x and y swapped, whichever holds fewer; the full pass
// where both hold most edges (a polygon squeezed into a few cells).
// wind_boundary counts, pair by pair, the non-zero vectors next to each other once the
// vectors on v are dropped: an edge a -> b, or bridged, the vertex before a
// run of vertices on v and the one after it. A pair adds something only
// when bridged or when some end lies on v's line (y = v.y) or the two lie
// on both sides of it; then every edge it is made of has y in its range and
// is in the row. So each vertex a off v whose edge is in the row, paired
// with the first vertex off v after it, gives every pair that counts, each
// once, and sums of integers do not depend on the order. Swapping x and y
// mirrors every rounded vector: the exact angles turn into their negatives
// and the zero vectors, bridges and opposite pairs stay, so 2 W* - m (the
// sum S in units of pi) only changes its sign, and the answer, which looks
// at its magnitude alone, stays. Worked number: the square (0, 0), (2, 0),
// (2, 2), (0, 2) seen from v = (1, 0): row 0 holds the bottom and the two
// sides. The bottom's vectors (1, 0) and (-1, 0) are opposite: m = 1, and
// the turn by +pi from below the ray counts w = 1; the right side, (-1, 0)
// to (-1, -2), and the left, (1, -2) to (1, 0), stay below the ray and add
// nothing. 2 w - m = 1: S = pi, undecided, as the pass over all four edges
// finds (the top, wholly above y = 0, adds nothing there either).
static int row_boundary(EarEngine* e, Vector* poly, int16_t n, const Vector* v)
{
    const EarIndex* ix = &e->index;
    const int r = index_row(ix, v->y);
    const int c = index_col(ix, v->x);
    const bool swap = ix->in_col[c] < ix->in_row[r];
    if (4 * std::min(ix->in_col[c], ix->in_row[r]) > e->size) {
        ear_sync(e, poly);
        return wind_boundary(poly, n, v);
    }
    const uint32_t words = swap ? ix->col_words[c] : ix->row_words[r];
    const auto* const edges = swap ? ix->col_bits : ix->row_bits;
    const int at = swap ? c : r;
    const float x = swap ? v->y : v->x;
    const float y = swap ? v->x : v->y;
    const auto on_v = [&](int16_t k) { return e->vertex[k].x == v->x && e->vertex[k].y == v->y; };
    int w = 0;
    int m = 0;
    for (uint32_t left = words; left != 0; left &= left - 1) {
        const int k = std::countr_zero(left);
        for (uint64_t bits = edges[k][at]; bits != 0; bits &= bits - 1) {
            const auto a = static_cast<int16_t>(k * 64 + low_bit(bits));
            if (on_v(a)) {
                continue;  // its pair starts at the vertex before
            }
            int16_t b = e->next[a];
            bool bridged = false;
            while (on_v(b)) {
                b = e->next[b];
                bridged = true;
            }
            const Vector* pa = &e->vertex[a];
            const Vector* pb = &e->vertex[b];
            const bool ok = swap ? wind_pair(pa->y, pa->x, pb->y, pb->x, bridged, x, y, &w, &m)
                                 : wind_pair(pa->x, pa->y, pb->x, pb->y, bridged, x, y, &w, &m);
            if (!ok) {
                return undecided;
            }
        }
    }
    return wind_turns(w, m);
}

// wind_nan_edge(poly, n, v), trying first the edge that turned the last
// such centroid's sum NaN: off the lattice the same few edges (a cross
// product too small for its reciprocal) do so for centroid after centroid,
// and any one of them makes poly_inside 0. That edge's check alone is
// wind_nan_edge on its two ends, which takes it both ways round.
static bool nan_edge(EarEngine* e, Vector* poly, int16_t n, const Vector* v)
{
    const int16_t h = e->nan_hint;
    if (h >= 0 && e->gone[h] == 0) {
        const Vector ends[2] = {e->vertex[h], e->vertex[e->next[h]]};
        if (wind_nan_edge(ends, 2, v)) {
            return true;
        }
    }
    ear_sync(e, poly);
    const int16_t k = wind_nan_at(poly, n, v);
    if (k >= 0) {
        e->nan_hint = e->number[k];
    }
    return k >= 0;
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

static void uncover(EarEngine* e, const Vector* tri);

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

// Forgets the watched centroids (state outside) that the cut triangle
// covers; only those in its box can be covered, and gone vertices were
// forgotten. The index lists every one in the box's cells, and counts them
// by row: with none in the box's rows (a convex polygon's fan watches none)
// there is nothing to do, and within a row only the cells its bits mark as
// listing one are walked.
// uncover over the cells of the box; false when they hold so many centroids
// that the pass in blocks would have cost less (it then does the rest).
static bool uncover_cells(EarEngine* e, const Vector* tri, const Box& box, const Cells& cl)
{
    const EarIndex* ix = &e->index;
    int seen = 0;
    // The box's columns as bits, c0 .. c1 of a row's watched cells.
    const uint64_t span = (~uint64_t{0} >> (63 - (cl.c1 - cl.c0))) << cl.c0;
    for (int r = cl.r0; r <= cl.r1 && 4 * seen <= e->size; r++) {
        for (uint64_t cols = ix->watched_cols[r] & span; cols != 0; cols &= cols - 1) {
            const int col = low_bit(cols);
            for (int16_t k = ix->whead[r * index_side + col]; k >= 0;) {
                seen++;
                const int16_t after = ix->wnext[k];  // set_state takes k off the list
                if (in_box(box, e->wx[k], e->wy[k]) != 0 && wind_in_triangle(tri, &e->center[k]) != 0) {
                    set_state(e, k, unknown);
                }
                k = after;
            }
        }
    }
    return 4 * seen <= e->size;
}

static void uncover(EarEngine* e, const Vector* tri)
{
    const Box box = box_of(tri);
    const Cells cl = cells_of(&e->index, box);
    int watched = 0;
    for (int r = cl.r0; r <= cl.r1; r++) {
        watched += e->index.watched_in_row[r];
    }
    // As in blocker_in, crowded cells give way to the pass in blocks.
    if (watched == 0 || (few(cl, e->size) && uncover_cells(e, tri, box, cl))) {
        return;
    }
    for (int16_t k0 = 0; k0 < e->size; k0 = static_cast<int16_t>(k0 + block)) {
        const int16_t k1 = e->size - k0 < block ? e->size : static_cast<int16_t>(k0 + block);
        for (uint32_t m = in_box_mask(box, e->wx, e->wy, k0, k1); m != 0; m &= m - 1) {
            const auto k = static_cast<int16_t>(k0 + std::countr_zero(m));
            if (wind_in_triangle(tri, &e->center[k]) != 0) {
                set_state(e, k, unknown);
            }
        }
    }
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
