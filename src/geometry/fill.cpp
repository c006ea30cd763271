// Cutting an even-odd region of double-precision loops into triangles.
//
// Method: ear clipping on linked rings, with holes bridged into their outer
// loop and a z-order index for the ear test; every geometric decision is the
// exact orient (orient.cpp), so none can be wrong by rounding.
//
// Number model. Input points are doubles and are never changed: a face's
// corners are input points bit for bit, or crossing points. Every choice
// (which node is an ear, where a hole is bridged, which ring lies in which)
// is made by orient and by comparisons of coordinates, which are exact, so
// the faces are the same on every platform. The one computed value is a
// crossing point (step 3): the intersection of two edges rounded to
// doubles, by plain double operations (no fused multiply-add; the build
// forbids contraction). It is the same wherever double expressions are
// evaluated in double (x86-64, aarch64, Windows); where they are evaluated
// wider (the x87 of 32-bit x86) it may differ in its last bits, and the
// faces around it with it; the region cut is still right. The z-order keys
// come from the order of the coordinates alone, and the grid of step 3 is
// computed in doubles, but both serve only to find candidates faster: each
// is monotone, so no candidate is missed.
//
// Step 1. Rings. Each loop becomes a doubly linked ring of nodes; a node
//   keeps the index of its input point. Cost O(n).
// Step 2. Cleaning. A node equal to its successor, or with orient(prev,
//   node, next) = 0 (inside a collinear run, or the tip of a zero-width
//   spike), is unlinked, repeatedly, until none is left. Neither changes
//   the even-odd region: a collinear node only splits an edge, and a spike's
//   two edges cover the same segment twice, which crosses any ray an even
//   number of times. A ring left with fewer than 3 nodes has no area. O(n).
// Step 3. Meetings. A sweep (fill_sweep.cpp) tells in O(n log n) whether
//   any two edges meet, other than neighbours at their shared node, or two
//   nodes share a place. Only if so (fill_cross.cpp) are the loops cut at
//   every meeting and relinked into rings that meet at most at nodes, with
//   the same edges and so the same even-odd region; then each node's corner
//   is a corner of the region. Simple input costs the sweep alone.
// Step 4. Nesting. With several rings, each ring's depth is the number of
//   other rings around one of its nodes (an exact crossing count; a node of
//   a ring lies on no other ring once step 3 is done, or on one at a node
//   only, handled there). Even depth: an outer loop, turned
//   counter-clockwise; odd depth: a hole of the ring around it of depth one
//   less, turned clockwise. The even-odd rule paints exactly the points
//   whose innermost ring has even depth. O(rings^2 + rings * n) in the
//   worst case, with a bounding box test first.
// Step 5. Bridges (fill_bridge.cpp). Each hole is joined into the ring
//   around it by a bridge from its leftmost node to a node it sees, checked
//   exactly; the region keeps one ring per outer loop. O(n) per hole.
// Step 6. Ears. A node b with neighbours a and c is an ear when a, b, c turn
//   strictly counter-clockwise, the triangle abc lies within the corners
//   of a and of c, and no other node lies in the closed triangle (a node at
//   the same place as a, b or c blocks it only when its own corner overlaps
//   the triangle's there, or is not known: a spike). Then segment ac lies
//   inside the ring and clipping b leaves a ring of the same kind. The
//   nodes are also sorted in z-order of a 2^16 grid whose cells hold about
//   as many nodes each on either axis (a node's cell is its coordinate's
//   place in order, fill_ring.h); the keys are
//   monotone in x and y, so every node inside the triangle's box has a key
//   between those of the box's corners, and of those only the ones whose
//   cell lies in the box's cells are tested; the runs of keys between that
//   leave the box are leapt over. O(log n) per ear test and per node near
//   the box for well-spread nodes, O(n) at worst.
//   Only some nodes go into the index: a node alone at its place that
//   turns left or goes straight on is never the one node to block. Say
//   some node blocks b; take, of the blocking nodes not at the places of
//   a, b and c, one farthest from line ac, v, and the line L through it
//   parallel to ac. The part of the triangle beyond L holds no node (but
//   at b's place, where none blocks, so none sends an edge into it) and,
//   as no edge crosses ab or bc, no edge: it is inside the ring, up to
//   L. So v's corner holds the half-plane beyond L near v, and v turns
//   right, or goes straight on along L; then the run along L ends, still
//   in the triangle, at a node that turns right, or (L being ac) next to
//   a or c, at a's predecessor or c's successor, which are tested apart.
//   Nodes at a shared place (touching rings, bridges, repeats) and spikes
//   stay in the index, so do all nodes where the rings may not be simple
//   (rounded crossings). Clipping an ear only narrows the corners of its
//   neighbours, so a node that turns left or goes straight on once does
//   so for good and leaves the index then: a comb's back, whose nodes go
//   straight on once its teeth are cut, is cut in O(n log n), not O(n^2).
//   The node that last blocked b, if still in the ring, is tested before
//   any search: it often blocks b again. The faces are those of the test
//   over every node.
//
// Why it cannot fail on a simple loop: a simple polygon with n > 3 nodes has
// two ears whose diagonals meet the boundary only at their ends (the two
// ears theorem; it holds with collinear nodes too, as every triangulation by
// diagonals has two ear leaves), and the test above recognises exactly
// those, with exact signs. Clipping an ear leaves a simple polygon, so the
// scan finds an ear every round: n - 2 faces, each with positive area, and
// their areas add to the polygon's. A full round without an ear can happen
// only on input the exact steps cannot represent, crossings rounded to
// doubles (step 3) that leave a meeting after four rounds; then the ring is
// cleaned once more and, failing that, its first convex node is clipped
// anyway and the result is marked inexact. No test has reached it.
#include "geometry/fill.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/fill_bridge.h"
#include "geometry/fill_cross.h"
#include "geometry/fill_ring.h"
#include "geometry/orient.h"

namespace {

constexpr uint32_t none = std::numeric_limits<uint32_t>::max();

// Step 6 helpers --------------------------------------------------------------

// Whether node p, at the triangle's corner v, keeps the triangle from being
// inside the ring near v. The triangle's open corner there is the sector
// from the ray v-w1 counter-clockwise to v-w2; p's own corner (the inside
// near p) runs from its next node counter-clockwise to its previous one.
// In a ring that is simple but for touching nodes, the corners of the
// nodes at one place are disjoint, and a true ear's corner lies within
// its own node's: so any overlap, or p's corner unknown (a spike, both
// edges leaving the same way), means no ear.
bool blocks_at(const Ring& g, uint32_t p, P2 v, P2 w1, P2 w2)
{
    const P2 s1 = at(g, g.n[p].next);
    const P2 s2 = at(g, g.n[p].prev);
    if (same(s1, v) || same(s2, v) || same_way(v, s1, s2)) {
        return true;
    }
    return in_sector(v, w1, w2, s1) || in_sector(v, s1, s2, w1) || same_way(v, s1, w1);
}

// Whether node p keeps b from being an ear of a, b, c.
bool blocks(const Ring& g, uint32_t p, P2 a, P2 b, P2 c)
{
    const P2 q = at(g, p);
    if (same(q, a)) {
        return blocks_at(g, p, a, b, c);
    }
    if (same(q, b)) {
        return blocks_at(g, p, b, c, a);
    }
    if (same(q, c)) {
        return blocks_at(g, p, c, a, b);
    }
    return orient(a, b, q) >= 0 && orient(b, c, q) >= 0 && orient(c, a, q) >= 0;
}

// Whether the triangle of the ear between a and c lies within the corners
// of a and c themselves. Always so in a simple ring once no node lies in
// the triangle; in one that touches itself it also rejects a diagonal
// running along a zero-width part (a corner of no known side).
bool inside_ends(const Ring& g, uint32_t ia, uint32_t ic)
{
    const P2 a = at(g, ia);
    const P2 b = at(g, g.n[ia].next);
    const P2 c = at(g, ic);
    const P2 ap = at(g, g.n[ia].prev);
    const P2 cn = at(g, g.n[ic].next);
    return (in_sector(a, b, ap, c) || same_way(a, c, ap)) && (in_sector(c, cn, b, a) || same_way(c, a, cn));
}

// Whether b is an ear, testing every node of the ring (small rings).
bool is_ear(const Ring& g, uint32_t b)
{
    const uint32_t ia = g.n[b].prev;
    const uint32_t ic = g.n[b].next;
    const P2 a = at(g, ia);
    const P2 pb = at(g, b);
    const P2 c = at(g, ic);
    if (orient(a, pb, c) <= 0 || !inside_ends(g, ia, ic)) {
        return false;
    }
    const double x0 = std::min({a.x, pb.x, c.x});
    const double x1 = std::max({a.x, pb.x, c.x});
    const double y0 = std::min({a.y, pb.y, c.y});
    const double y1 = std::max({a.y, pb.y, c.y});
    for (uint32_t p = g.n[ic].next; p != ia; p = g.n[p].next) {
        const FillNode& q = g.n[p];
        // The box first: four compares reject most nodes before any orient.
        if (q.x >= x0 && q.x <= x1 && q.y >= y0 && q.y <= y1 && blocks(g, p, a, pb, c)) {
            return false;
        }
    }
    return true;
}

// The same through the z-order index: only nodes whose key lies between
// the keys of the triangle box's corners can be inside the box, and of
// those only the ones whose cell lies in the box's cells; runs of keys
// that leave the box are leapt over (zjump), so a tall or wide box costs
// about the nodes near it, not every node whose key falls in its range.
bool is_ear_z(const Ring& g, ZIndex* zi, uint32_t b)
{
    const uint32_t ia = g.n[b].prev;
    const uint32_t ic = g.n[b].next;
    const P2 a = at(g, ia);
    const P2 pb = at(g, b);
    const P2 c = at(g, ic);
    if (orient(a, pb, c) <= 0 || !inside_ends(g, ia, ic)) {
        return false;
    }
    const double x0 = std::min({a.x, pb.x, c.x});
    const double x1 = std::max({a.x, pb.x, c.x});
    const double y0 = std::min({a.y, pb.y, c.y});
    const double y1 = std::max({a.y, pb.y, c.y});
    // First the node that blocked b last time, if it is still in the ring
    // (its predecessor still leads to it): a far corner makes a large box,
    // and one test may spare a search of it. Then, as the index leaves out
    // the nodes alone at their place that turn left or go straight on, of
    // which only a's predecessor or c's successor can be the one to block
    // (step 6), those two.
    uint32_t& last = zi->last[b];
    const bool live = last != none && g.n[g.n[last].prev].next == last;
    for (const uint32_t p : {live ? last : ia, g.n[ia].prev, g.n[ic].next}) {
        const FillNode& q = g.n[p];
        if (p != ia && p != b && p != ic && q.x >= x0 && q.x <= x1 && q.y >= y0 && q.y <= y1 &&
            blocks(g, p, a, pb, c)) {
            last = p;
            return false;
        }
    }
    // The keys of the box's corners: on each axis the least and greatest
    // cell of the three, as cells rise with their coordinates.
    const uint32_t za = g.n[ia].z;
    const uint32_t zb = g.n[b].z;
    const uint32_t zc = g.n[ic].z;
    constexpr uint32_t xs = 0x55555555U;
    constexpr uint32_t ys = 0xAAAAAAAAU;
    const uint32_t lo = std::min({za & xs, zb & xs, zc & xs}) | std::min({za & ys, zb & ys, zc & ys});
    const uint32_t hi = std::max({za & xs, zb & xs, zc & xs}) | std::max({za & ys, zb & ys, zc & ys});
    const auto end = static_cast<uint32_t>(zi->keys.size());
    for (uint32_t k = zfind(zi, lo); k < end;) {
        const uint64_t e = zi->keys[k];
        const auto z = static_cast<uint32_t>(e >> 32);
        if (z > hi) {
            break;
        }
        if (!zinside(z, lo, hi)) {
            k = zfind(zi, zjump(z, lo, hi));
            continue;
        }
        const auto p = static_cast<uint32_t>(e);
        const FillNode& q = g.n[p];
        if (p != ia && p != b && p != ic && q.x >= x0 && q.x <= x1 && q.y >= y0 && q.y <= y1 &&
            blocks(g, p, a, pb, c)) {
            last = p;
            return false;
        }
        k = zlive(zi, k + 1);
    }
    return true;
}

void emit(Fill* out, const Ring& g, uint32_t a, uint32_t b, uint32_t c)
{
    out->tris.push_back(g.n[a].id);
    out->tris.push_back(g.n[b].id);
    out->tris.push_back(g.n[c].id);
}

// The nodes still to be tried as ears, in order; due[p] is the place of
// p's latest entry, so an older entry, or one of a clipped node, is passed.
struct Queue {
    std::vector<uint32_t>& q;
    std::vector<uint32_t>& due;
};

void push(Queue* w, uint32_t p)
{
    w->due[p] = static_cast<uint32_t>(w->q.size());
    w->q.push_back(p);
}

void push_ring(Queue* w, const Ring& g, uint32_t r)
{
    uint32_t p = r;
    do {
        push(w, p);
        p = g.n[p].next;
    } while (p != r);
}

// A ring being cut: where its faces go, its nodes, its index (used only
// when hashed: rings of more than 80 nodes) and the nodes to try.
struct Cutting {
    Fill* out;
    Ring* g;
    ZIndex* zi;
    Queue* w;
    bool hashed;
};

// Clips the ear b, giving its predecessor (a node still in the ring).
uint32_t clip_ear(Cutting* s, uint32_t b)
{
    Ring* g = s->g;
    const uint32_t a = g->n[b].prev;
    const uint32_t c = g->n[b].next;
    emit(s->out, *g, a, b, c);
    unlink(g, b);
    if (s->hashed) {
        zdrop(s->zi, *g, b);
        // Clipping only narrows the corners of a and c: one that turns
        // left or goes straight on now always will.
        zsettle(s->zi, *g, a);
        zsettle(s->zi, *g, c);
    }
    // Both wait for the next round, after the nodes beyond c: trying c at
    // once would fan slivers around a.
    push(s->w, a);
    push(s->w, c);
    return a;
}

// After a full round without an ear: cleans the ring through live once
// more (cleaning took nodes out, so the index is made again), giving a
// node still in it, or none when no area is left.
uint32_t clean_again(Cutting* s, uint32_t live)
{
    live = clean(s->g, live, &s->out->stats.removed);
    if (live != none && s->hashed) {
        s->zi->every = !s->out->stats.exact;
        index_z(s->zi, s->g, live);
    }
    return live;
}

// The last resort, after a round without an ear on a cleaned ring: clips
// the first convex node from live on, marking the faces inexact, and gives
// its successor; none when no node is convex (no area left).
uint32_t clip_convex(Cutting* s, uint32_t live)
{
    Ring* g = s->g;
    s->out->stats.exact = false;
    uint32_t p = live;
    while (orient(at(*g, g->n[p].prev), at(*g, p), at(*g, g->n[p].next)) <= 0) {
        p = g->n[p].next;
        if (p == live) {
            return none;
        }
    }
    const uint32_t pa = g->n[p].prev;
    const uint32_t pc = g->n[p].next;
    emit(s->out, *g, pa, p, pc);
    unlink(g, p);
    if (s->hashed) {
        zdrop(s->zi, *g, p);
    }
    return pc;
}

// Step 6: cuts the counter-clockwise ring through ear into faces. The
// first round tries every node in ring order; after that only the two
// neighbours of each clipped ear are tried again, as only their triangles
// changed, in the order they were freed. So a band whose ears are all at
// its ends (a spiral, a comb's back) is cut from the ends inwards in one
// sweep, not by a round of the whole ring per ear. A node may also become
// an ear when a node inside its triangle goes; so when the neighbours run
// out, every node is tried once more, and only a full round without an
// ear means there is none. That can happen only where rounded crossings
// left the ring not quite simple: then the ring is cleaned again, and if
// the next round fails too, a convex node is clipped anyway.
void cut(Fill* out, Ring* g, ZIndex* zi, Queue* w, uint32_t ear, size_t count)
{
    Cutting s{out, g, zi, w, count > 80};
    if (s.hashed) {
        index_z(zi, g, ear);
    }
    w->q.clear();
    push_ring(w, *g, ear);
    size_t k = 0;
    bool found = false;  // an ear since the last full round began
    bool cleaned = false;  // cleaned since the last round without an ear
    uint32_t live = ear;  // a node still in the ring
    while (g->n[live].prev != g->n[live].next) {
        if (k < w->q.size()) {
            const uint32_t b = w->q[k];
            if (w->due[b] == k++ && (s.hashed ? is_ear_z(*g, zi, b) : is_ear(*g, b))) {
                live = clip_ear(&s, b);
                found = true;
                cleaned = false;
            }
            continue;
        }
        if (found) {
            found = false;
            push_ring(w, *g, live);
            continue;
        }
        live = cleaned ? clip_convex(&s, live) : clean_again(&s, live);
        if (live == none) {
            return;
        }
        cleaned = !cleaned;
        push_ring(w, *g, live);
    }
}

// The steps in order ----------------------------------------------------------

// Whether in is well formed: fewer than 2^32 - 1 points, ends ascending,
// the last end npts.
bool well_formed(const FillInput& in)
{
    if (in.npts >= none - 1 || (in.nloops > 0 && in.ends[in.nloops - 1] != in.npts)) {
        return false;
    }
    for (size_t k = 1; k < in.nloops; ++k) {
        if (in.ends[k] < in.ends[k - 1]) {
            return false;
        }
    }
    return true;
}

// Steps 1 and 2: the cleaned ring of every loop that keeps an area, one
// node of each into *starts, in the order of the loops.
void make_rings(std::vector<uint32_t>* starts, Ring* g, const FillInput& in, FillStats* stats)
{
    g->n.clear();
    starts->clear();
    size_t begin = 0;
    for (size_t k = 0; k < in.nloops; ++k) {
        const size_t end = in.ends[k];
        const uint32_t r = make_ring(g, in.pts, begin, end, stats);
        const uint32_t c = r != none ? clean(g, r, &stats->removed) : none;
        if (c != none) {
            starts->push_back(c);
        }
        begin = end;
    }
}

size_t ring_size(const Ring& g, uint32_t r)
{
    size_t count = 0;
    uint32_t p = r;
    do {
        ++count;
        p = g.n[p].next;
    } while (p != r);
    return count;
}

}  // namespace

bool fill_region(Fill* out, FillWork* work, const FillInput& in)
{
    out->corners.clear();
    out->tris.clear();
    out->stats = FillStats{};
    out->stats.loops = in.nloops;
    out->stats.points = in.npts;
    out->stats.simple = true;
    out->stats.exact = true;
    if (!well_formed(in)) {
        return false;
    }
    out->corners.assign(in.pts, in.pts + in.npts);

    Ring g{work->nodes};
    std::vector<uint32_t>& starts = work->a;
    make_rings(&starts, &g, in, &out->stats);
    // Step 3.
    if (!starts.empty() && meetings(&g, &starts, out, work)) {
        out->stats.simple = false;
    }
    if (starts.empty()) {
        return true;
    }
    // Step 4.
    std::vector<uint32_t>& depth = work->b;
    nest(g, starts, &depth, &work->boxes);
    turn_rings(&g, starts, depth);
    // Step 5, then step 6 per outer ring.
    bridge_holes(&g, &starts, &out->stats, &work->c, depth);
    ZIndex zi{work->keys, work->skip, work->marks, work->last, work->places, false};
    Queue queue{work->d, work->e};
    queue.due.resize(g.n.size());  // bridges have added nodes
    // Rings left not quite simple by rounded crossings: every node may block.
    zi.every = !out->stats.exact;
    for (size_t i = 0; i < starts.size(); ++i) {
        if (depth[i] % 2 == 0) {
            cut(out, &g, &zi, &queue, starts[i], ring_size(g, starts[i]));
        }
    }
    return true;
}

bool fill_loop(Fill* out, FillWork* work, const P2* pts, size_t n)
{
    const auto end = static_cast<uint32_t>(n);
    const FillInput in{pts, n, &end, n < none - 1 ? size_t{1} : size_t{0}};
    if (n >= none - 1) {
        return false;
    }
    return fill_region(out, work, in);
}
