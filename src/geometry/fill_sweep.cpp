// The simplicity check: a sweep over the edges from left to right.
//
// Step 1. Places. The nodes sorted by place: two at one place are a meeting
//   (a loop through one point twice, or two loops touching there).
// Step 2. Sweep. Each edge runs from its lesser end (by x, then y) to its
//   greater. Its ends are events, taken in order of place, edges leaving a
//   place before edges arriving there. The edges crossed by the sweep line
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
// Cost: sorting 2n events and O(log n) expected per event in the tree, a
// treap with priorities hashed from the edge (same tree on every platform).
#include "geometry/fill_sweep.h"

#include <algorithm>

#include "geometry/orient.h"

namespace {

bool before(P2 a, P2 b)
{
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

struct Sweep {
    const Ring& g;
    std::vector<uint32_t>& lo;  // per edge (start node): left child
    std::vector<uint32_t>& hi;  // right child
    bool met = false;

    P2 first(uint32_t e) const
    {
        const P2 a = at(g, e);
        const P2 b = at(g, g.n[e].next);
        return before(a, b) ? a : b;
    }
    P2 last(uint32_t e) const
    {
        const P2 a = at(g, e);
        const P2 b = at(g, g.n[e].next);
        return before(a, b) ? b : a;
    }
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
        if (same(la, lb)) {
            const int o = orient(la, last(a), last(b));
            if (o == 0) {
                met = true;
                return a < b;
            }
            return o > 0;
        }
        if (before(lb, la)) {
            const int o = orient(lb, last(b), la);
            if (o == 0) {
                met = true;
                return a < b;
            }
            return o < 0;
        }
        const int o = orient(la, last(a), lb);
        if (o == 0) {
            met = true;
            return a < b;
        }
        return o > 0;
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
    uint32_t highest(uint32_t t) const
    {
        if (t == fill_none) {
            return t;
        }
        while (hi[t] != fill_none) {
            t = hi[t];
        }
        return t;
    }
    uint32_t lowest(uint32_t t) const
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
    bool meet(uint32_t e, uint32_t f) const
    {
        if (e == fill_none || f == fill_none || e == f || g.n[e].next == f || g.n[f].next == e) {
            return false;
        }
        const P2 p = at(g, e);
        const P2 q = at(g, g.n[e].next);
        const P2 r = at(g, f);
        const P2 s = at(g, g.n[f].next);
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
            return !(before(last(e), first(f)) || before(last(f), first(e)));
        }
        return true;
    }
};

}  // namespace

bool any_meeting(const Ring& g, const std::vector<uint32_t>& starts, FillWork* w)
{
    std::vector<uint32_t>& nodes = w->d;
    nodes.clear();
    for (const uint32_t r : starts) {
        uint32_t p = r;
        do {
            nodes.push_back(p);
            p = g.n[p].next;
        } while (p != r);
    }
    // Step 1.
    std::sort(nodes.begin(), nodes.end(), [&](uint32_t a, uint32_t b) { return before(at(g, a), at(g, b)); });
    for (size_t i = 1; i < nodes.size(); ++i) {
        if (same(at(g, nodes[i]), at(g, nodes[i - 1]))) {
            return true;
        }
    }
    // Step 2. Events: edge * 2 + 1 where it enters, edge * 2 where it leaves.
    Sweep s{g, w->b, w->c};
    s.lo.assign(g.n.size(), fill_none);
    s.hi.assign(g.n.size(), fill_none);
    std::vector<uint64_t>& events = w->keys;
    events.clear();
    for (const uint32_t e : nodes) {
        events.push_back(uint64_t{e} * 2 + 1);
        events.push_back(uint64_t{e} * 2);
    }
    const auto place = [&](uint64_t ev) {
        const auto e = static_cast<uint32_t>(ev / 2);
        return ev % 2 == 1 ? s.first(e) : s.last(e);
    };
    std::sort(events.begin(), events.end(), [&](uint64_t a, uint64_t b) {
        const P2 pa = place(a);
        const P2 pb = place(b);
        if (!same(pa, pb)) {
            return before(pa, pb);
        }
        return a % 2 != b % 2 ? a % 2 < b % 2 : a < b;
    });
    uint32_t root = fill_none;
    for (const uint64_t ev : events) {
        const auto e = static_cast<uint32_t>(ev / 2);
        uint32_t l = fill_none;
        uint32_t r = fill_none;
        if (ev % 2 == 1) {
            s.split(root, e, &l, &r);
            if (s.met || s.meet(e, s.highest(l)) || s.meet(e, s.lowest(r))) {
                return true;
            }
            s.lo[e] = s.hi[e] = fill_none;
            root = s.merge(s.merge(l, e), r);
        } else {
            uint32_t mid = fill_none;
            uint32_t rest = fill_none;
            s.split(root, e, &l, &r);
            s.split_after(r, e, &mid, &rest);
            if (s.met || mid != e) {
                return true;  // the order broke down: edges meet
            }
            const uint32_t below_e = s.highest(l);
            const uint32_t above_e = s.lowest(rest);
            if (s.meet(e, below_e) || s.meet(e, above_e) || s.meet(below_e, above_e)) {
                return true;
            }
            root = s.merge(l, rest);
        }
    }
    return false;
}
