// The simplicity check: a sweep over the edges from left to right.
//
// Step 1. Places. The nodes sorted by place: two at one place are a meeting
//   (a loop through one point twice, or two loops touching there).
// Step 2. Sweep. Each edge runs from its lesser end (by x, then y) to its
//   greater. The places of step 1 are the events, in their order: at each,
//   the node's edges that end there leave, then those that start enter. The edges crossed by the sweep line
//   are held in order from below to above, in a tree. Where no two edges
//   met so far, the held edges are disjoint but for neighbours' shared
//   ends, so the order is well defined and decided by one orient: of the
//   later edge's first end against the other edge. An orient of 0 there
//   means the end lies on the other edge: a meeting. An edge entering is
//   tested against its neighbours in the order; an edge leaving is tested
//   against its neighbours, and they against each other. The leftmost
//   meeting is always between two edges that were neighbours in the order
//   just before the sweep reached it, so one is found if any exists (the
//   classical argument of the sweep for segment intersection).
// Cost: sorting n places and O(log n) expected per event in the tree, a
// treap with priorities hashed from the edge (same tree on every platform).
#include "geometry/fill_sweep.h"

#include <algorithm>

#include "geometry/orient.h"

namespace {

bool before(P2 a, P2 b)
{
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

// Edges by slot: ends[e] holds edge e's lesser end in (x0, y0) and its
// greater in (x1, y1); nxt[e] is the slot of the edge after it in its ring.
struct Sweep {
    const std::vector<FillBox>& ends;
    const std::vector<uint32_t>& nxt;
    std::vector<uint32_t>& lo;  // per slot: left child in the tree
    std::vector<uint32_t>& hi;  // right child
    bool met = false;
    uint32_t root = fill_none;  // the edges the sweep line crosses

    [[nodiscard]] P2 first(uint32_t e) const { return {ends[e].x0, ends[e].y0}; }
    [[nodiscard]] P2 last(uint32_t e) const { return {ends[e].x1, ends[e].y1}; }
    static uint32_t priority(uint32_t e)
    {
        uint32_t h = e * 0x9E3779B1U;
        h ^= h >> 15;
        return h * 0x85EBCA77U;
    }
    // Whether edge a lies below edge b where both are held; sets met when
    // the order cannot be told because they meet.
    bool below(uint32_t a, uint32_t b)
    {
        if (a == b) {
            return false;
        }
        const P2 la = first(a);
        const P2 lb = first(b);
        int o = 0;
        bool flip = false;
        if (same(la, lb)) {
            o = orient(la, last(a), last(b));
        } else if (before(lb, la)) {
            o = orient(lb, last(b), la);
            flip = true;
        } else {
            o = orient(la, last(a), lb);
        }
        if (o == 0) {
            met = true;
            return a < b;
        }
        return flip ? o < 0 : o > 0;
    }
    // Splits tree t into the edges below e and the rest.
    void split(uint32_t t, uint32_t e, uint32_t* l, uint32_t* r)
    {
        if (t == fill_none) {
            *l = *r = fill_none;
            return;
        }
        if (below(t, e)) {
            split(hi[t], e, &hi[t], r);
            *l = t;
        } else {
            split(lo[t], e, l, &lo[t]);
            *r = t;
        }
    }
    // Splits tree t into the edges not above e and the rest.
    void split_after(uint32_t t, uint32_t e, uint32_t* l, uint32_t* r)
    {
        if (t == fill_none) {
            *l = *r = fill_none;
            return;
        }
        if (!below(e, t)) {
            split_after(hi[t], e, &hi[t], r);
            *l = t;
        } else {
            split_after(lo[t], e, l, &lo[t]);
            *r = t;
        }
    }
    uint32_t merge(uint32_t l, uint32_t r)
    {
        if (l == fill_none) {
            return r;
        }
        if (r == fill_none) {
            return l;
        }
        if (priority(l) > priority(r)) {
            hi[l] = merge(hi[l], r);
            return l;
        }
        lo[r] = merge(l, lo[r]);
        return r;
    }
    [[nodiscard]] uint32_t highest(uint32_t t) const
    {
        if (t == fill_none) {
            return t;
        }
        while (hi[t] != fill_none) {
            t = hi[t];
        }
        return t;
    }
    [[nodiscard]] uint32_t lowest(uint32_t t) const
    {
        if (t == fill_none) {
            return t;
        }
        while (lo[t] != fill_none) {
            t = lo[t];
        }
        return t;
    }
    // Whether edges e and f meet other than as neighbours at their node.
    [[nodiscard]] bool meet(uint32_t e, uint32_t f) const
    {
        if (e == fill_none || f == fill_none || e == f || nxt[e] == f || nxt[f] == e) {
            return false;
        }
        const P2 p = first(e);
        const P2 q = last(e);
        const P2 r = first(f);
        const P2 s = last(f);
        const int o1 = orient(p, q, r);
        const int o2 = orient(p, q, s);
        if ((o1 > 0 && o2 > 0) || (o1 < 0 && o2 < 0)) {
            return false;
        }
        const int o3 = orient(r, s, p);
        const int o4 = orient(r, s, q);
        if ((o3 > 0 && o4 > 0) || (o3 < 0 && o4 < 0)) {
            return false;
        }
        if (o1 == 0 && o2 == 0) {  // one line: whether the spans overlap
            return !(before(q, r) || before(s, p));
        }
        return true;
    }
    // Edge e leaves the order at its greater end: whether it meets its
    // neighbours there, or they each other, or the order broke down.
    bool leave(uint32_t e)
    {
        uint32_t l = fill_none;
        uint32_t r = fill_none;
        uint32_t mid = fill_none;
        uint32_t rest = fill_none;
        split(root, e, &l, &r);
        split_after(r, e, &mid, &rest);
        if (met || mid != e) {
            return true;  // the order broke down: edges meet
        }
        const uint32_t below_e = highest(l);
        const uint32_t above_e = lowest(rest);
        if (meet(e, below_e) || meet(e, above_e) || meet(below_e, above_e)) {
            return true;
        }
        root = merge(l, rest);
        return false;
    }
    // Edge e enters the order at its lesser end: whether it meets its
    // neighbours there, or the order broke down.
    bool enter(uint32_t e)
    {
        uint32_t l = fill_none;
        uint32_t r = fill_none;
        split(root, e, &l, &r);
        if (met || meet(e, highest(l)) || meet(e, lowest(r))) {
            return true;
        }
        root = merge(merge(l, e), r);
        return false;
    }
};

// The edges of the rings through starts by slot, in ring order, into
// *ends (lesser end first), with nxt and prv linking the slots of a ring;
// and each node's place, node and out-edge slot into *places.
void slots(std::vector<FillBox>* ends, std::vector<uint32_t>* nxt, std::vector<uint32_t>* prv,
           std::vector<FillCut>* places, const Ring& g, const std::vector<uint32_t>& starts)
{
    ends->clear();
    nxt->clear();
    prv->clear();
    places->clear();
    for (const uint32_t r : starts) {
        const auto first = static_cast<uint32_t>(ends->size());
        uint32_t p = r;
        do {
            const P2 a = at(g, p);
            const P2 b = at(g, g.n[p].next);
            const auto slot = static_cast<uint32_t>(ends->size());
            ends->push_back(before(a, b) ? FillBox{a.x, b.x, a.y, b.y} : FillBox{b.x, a.x, b.y, a.y});
            nxt->push_back(slot + 1);
            prv->push_back(slot - 1);
            places->push_back({a, 0, p, slot});
            p = g.n[p].next;
        } while (p != r);
        nxt->back() = first;
        (*prv)[first] = static_cast<uint32_t>(ends->size() - 1);
    }
}

// Whether two consecutive places of the sorted list are one.
bool shared_place(const std::vector<FillCut>& places)
{
    for (size_t i = 1; i < places.size(); ++i) {
        if (same(places[i].p, places[i - 1].p)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool any_meeting(const Ring& g, const std::vector<uint32_t>& starts, FillWork* w)
{
    std::vector<FillBox>& ends = w->boxes;
    std::vector<uint32_t>& nxt = w->d;
    std::vector<uint32_t>& prv = w->e;
    std::vector<FillCut>& places = w->cuts;
    slots(&ends, &nxt, &prv, &places, g, starts);
    // Step 1: the places in sweep order; two nodes at one are a meeting.
    std::sort(places.begin(), places.end(), [](const FillCut& a, const FillCut& b) {
        return before(a.p, b.p) || (same(a.p, b.p) && a.edge < b.edge);
    });
    if (shared_place(places)) {
        return true;
    }
    const auto m = static_cast<uint32_t>(ends.size());
    Sweep s{ends, nxt, w->b, w->c};
    s.lo.assign(m, fill_none);
    s.hi.assign(m, fill_none);
    // Step 2. Every place is one node's, with its two edges: the one that
    // ends there leaves the order first, then the one that starts enters.
    for (const FillCut& v : places) {
        const uint32_t two[2] = {prv[v.id], v.id};
        for (const uint32_t e : two) {
            if (same(s.last(e), v.p) && s.leave(e)) {
                return true;
            }
        }
        for (const uint32_t e : two) {
            if (same(s.first(e), v.p) && s.enter(e)) {
                return true;
            }
        }
    }
    return false;
}
