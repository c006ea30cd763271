// The ear engine's pool of kept sums: poly_inside's terms at a centroid on
// the boundary, kept across cuts so that a visit redoes only the sum. This
// file fills a sum, finds it room in the pool and turns the entries of
// edges cut away into zeros; bringing a sum up to date and adding it runs on
// every visit and lives beside the step (ear_engine.cpp, kept_inside), so
// that it inlines there whole.
//
// Such an answer depends on the order and rounding of every term, so it is
// found again on every visit; but each term belongs to one edge, and a cut
// of tip B of the ear (A, B, C) changes only the edges from A and B, so
// every such centroid keeps its non-zero terms (a pool shared by all, see
// "Kept sums" below) and only the sum is redone. Such a centroid lies on a
// straight edge or vertex far more often than not, where the exact angle
// sum is exactly pi and only the terms' own rounding puts the float sum on
// one side of the threshold: no bound on the terms' error decides it, only
// every term's bits (once a sum is known, a bound on how far a cut's changes
// can move it often does: ear_engine.cpp, "Sums left untaken"). The terms
// come from three branch-free passes over the polygon read by number
// (terms.cpp, ring_terms), with an arc cosine memo; the edges along the
// lines through the centroid add exact zeros and are not kept.
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "geometry/ear_engine.h"
#include "geometry/ear_engine_parts.h"
#include "geometry/low_bit.h"
#include "geometry/terms.h"
#include "geometry/vector.h"
#include "geometry/winding.h"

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
// Cost. A visit (kept_inside) applies the cuts since the last one -- each
// turns the entry of the tip's edge into a zero and sets that of the edge
// from A: one plane_term, two binary searches, and a shift of the entries
// only where the new entry finds no zero to take over -- then adds the
// entries from the first changed one until the sums meet: per visit (cuts
// since the last) * (one term + len) + len additions at worst, where len is
// the count of entries, at most n (past 32 entries zeros stay at most half
// of them), and no addition where no entry changed or where the bound on
// the changes decides the answer (a few operations; the first such bound
// after a full pass measures the partial sums once, len more).
// Memory: the pool, ear_pool entries of ten bytes (5 MB), handed out front
// to back. Where it runs out it is compacted (the sums still kept moved to
// its front, a pass over the pool) if that frees a quarter of it, else
// emptied: every kept sum dropped and refilled on its next visit (one
// ring_terms, n terms). So the worst case -- every candidate on the
// boundary and every term non-zero -- costs ring_terms once per ear_pool /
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

// The pair memo (terms.h). A look-up costs about a fifth of what forming
// a term costs, a term not found is formed as before and kept, and each
// look-up brings a line of the memo's 786 kB into the cache at the cost
// of the kept sums' lines: measured, the memo pays where about half of a
// fill's edges are found in it, and not on a thin polygon, whose terms are
// mostly the cheap right angles (a comb squeezed onto a line, 18% to 23%
// slower with it). A fill that finds fewer than half (pair_worth tenths)
// leaves the next 15 fills without it, and each further such fill doubles
// the wait, up to 255 fills; a fill that finds half or more starts the
// waits again from 15, as does each polygon. So a polygon whose pairs do not
// recur pays the look-ups on a few fills: measured, asking again after 15
// fills each time made the plain collinear outline of 1999 vertices 5% to
// 13% slower, after 63 1% to 5%. Worked number: cutting an integer comb of
// 1999 vertices, 897 of the 998 fills look up 635,658 edges and find 91%
// of them; the plain collinear outline of 1999 asks the memo in 6 of its
// 613 fills (17% found), and the fan of 1999, whose few non-zero terms
// change from fill to fill, in 15 of its 2,975. The memo's outcome
// changes no term, only how it is found.
constexpr int pair_worth = 5;
constexpr int pair_doublings = 4;  // waits of 15, 31, 63, 127, 255 fills

// The pair memo for the next fill, or null where that fill goes without.
static PairMemo* pairs_for(EarEngine* e)
{
    if (e->pairs_rest > 0) {
        e->pairs_rest--;
        return nullptr;
    }
    return e->thin == 0 ? &e->pairs : nullptr;
}

// After a fill that asked the memo, which had then been asked `asked`
// times and found `found`: the wait before the next fill that asks it.
static void judge_pairs(EarEngine* e, int64_t asked, int64_t found)
{
    if (10 * (e->pairs.found - found) < pair_worth * (e->pairs.asked - asked)) {
        e->pairs_rest = static_cast<int16_t>((16 << e->pairs_misses) - 1);
        e->pairs_misses = static_cast<int8_t>(std::min(e->pairs_misses + 1, pair_doublings));
    } else {
        e->pairs_misses = 0;
    }
}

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
int32_t take(EarEngine* e, int32_t room, bool* emptied)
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

// The live vertices' numbers in index order, and the first again. The
// vertices still in the polygon keep their numbers' order, so the ring is
// sorted: a cut since it was formed takes its tip out at the tip's place,
// found by bisection, with the rest moved down (at most 4 kB); after many
// cuts it is formed again from the bits of live. Read
// from it, a fill's loads of the vertices wait on nothing; a walk over next
// is a chain of loads, one per vertex, which held up the fills of a thin
// polygon, with little else to do per vertex.
static const int16_t* ring_of(EarEngine* e, int16_t n)
{
    constexpr int16_t few_cuts = 16;
    if (e->ring_cuts >= 0 && e->cuts - e->ring_cuts <= few_cuts) {
        int16_t len = static_cast<int16_t>(n + e->cuts - e->ring_cuts);
        for (int16_t q = e->ring_cuts; q < e->cuts; q++) {
            int16_t* at = std::lower_bound(e->ring, e->ring + len, e->cut_b[q]);
            std::memmove(at, at + 1, sizeof(int16_t) * static_cast<size_t>(e->ring + len - at - 1));
            len--;
        }
    } else {
        int16_t j = 0;
        for (int w = 0; w < (e->size + 63) / 64; w++) {
            for (uint64_t m = e->live[w]; m != 0; m &= m - 1) {
                e->ring[j++] = static_cast<int16_t>(w * 64 + low_bit(m));
            }
        }
    }
    e->ring[n] = e->ring[0];
    e->ring_cuts = e->cuts;
    return e->ring;
}

// Fills candidate a's kept sum for its centroid v from the polygon as it
// is; false when the pool cannot hold it, or when v is not covered and some
// edge is not clean (winding.h) there. It reads the vertices by number, in
// index order, so the buffer may be stale: a fill costs no shift of it.
bool fill(EarEngine* e, int16_t n, int16_t a, const Vector* v, bool covered)
{
    const int16_t* ring = ring_of(e, n);
    for (int16_t j = 0; j < n && !covered; j++) {
        if (!wind_clean(&e->vertex[ring[j]], &e->vertex[ring[j + 1]], v)) {
            return false;
        }
    }
    if (e->thin != 0 && e->shaped == 0) {
        thin_shape(&e->shape, e->vertex, e->size);  // cuts keep the vertices' records
        e->shaped = 1;
    }
    PairMemo* pairs = pairs_for(e);
    const int64_t asked = e->pairs.asked;
    const int64_t found = e->pairs.found;
    const ThinShape* thin = e->thin != 0 ? &e->shape : nullptr;
    const int16_t len = ring_terms(e->vertex, ring, n, v, e->scratch_edge, e->scratch, &e->memo, pairs, thin);
    if (pairs != nullptr) {
        judge_pairs(e, asked, found);
    }
    bool emptied = false;
    const int32_t at = take(e, room_for(len), &emptied);
    if (at < 0) {
        return false;
    }
    std::memcpy(&e->pool_edge[at], e->scratch_edge, sizeof(int16_t) * static_cast<size_t>(len));
    std::memcpy(&e->pool_term[at], e->scratch, sizeof(float) * static_cast<size_t>(len));
    e->kept_at[a] = at;
    e->kept_len[a] = len;
    e->kept_room[a] = room_for(len);
    e->kept_synced[a] = e->cuts;
    e->kept_zeros[a] = 0;
    e->kept_covered[a] = static_cast<uint8_t>(covered);
    e->kept_lo[a] = 0;  // every partial sum still to be taken
    e->kept_hi[a] = e->size;
    e->kept_total[a] = std::numeric_limits<float>::quiet_NaN();  // no total yet, nor a bound
    e->kept_top[a] = std::numeric_limits<float>::infinity();
    e->kept_shift[a] = 0.0;
    e->kept_moved[a] = 0.0;
    return true;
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
void drop_entry(EarEngine* e, int16_t a, int16_t r)
{
    const int16_t i = place_of(e, a, r);
    const int32_t at = e->kept_at[a];
    const int16_t len = e->kept_len[a];
    if (i < len && e->pool_edge[at + i] == r && e->pool_term[at + i] != 0.0F) {
        changed(e, a, r, e->pool_term[at + i], 0.0F);
        e->pool_term[at + i] = 0.0F;
        e->kept_zeros[a]++;
        if (len >= 32 && 2 * e->kept_zeros[a] > len) {
            squeeze(e, a);
        }
    }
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
    e->kept_total[to] = e->kept_total[from];
    e->kept_base[to] = e->kept_base[from];
    e->kept_top[to] = e->kept_top[from];
    e->kept_shift[to] = e->kept_shift[from];
    e->kept_moved[to] = e->kept_moved[from];
    e->kept_at[from] = -1;
}

// Candidate k's kept sum, if any, to the spare slots, for its centroid.
void park(EarEngine* e, int16_t k)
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
void adopt(EarEngine* e, int16_t n, int16_t a, const Vector* v)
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
