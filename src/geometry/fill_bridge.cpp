// Joining the holes of a region into their outer rings by bridges.
//
// Step 5 of the filler (fill.cpp). The holes of an outer loop are taken in
// order of their leftmost node h; each is joined to the outer ring (which by
// then holds the holes before it) by a bridge from h to a node m that h
// sees: the edge met first by the ray from h to the left gives a candidate,
// refined as in the classical ear clippers, all by orient. The bridge is
// then checked exactly (it leaves m and h into the region, and no edge meets
// it except at m and h); should the candidate fail (only where nodes touch),
// every node is tried. Joining doubles m and h and keeps one ring. O(n) per
// hole.
#include "geometry/fill_bridge.h"

#include <algorithm>
#include <limits>

#include "geometry/orient.h"

namespace {

constexpr uint32_t none = std::numeric_limits<uint32_t>::max();

// Whether an edge of the ring through start meets segment m-h anywhere
// but at m and h. An edge whose box lies apart from the segment's box
// cannot meet it: four compares spare it two orients or more.
bool ring_meets(const Ring& g, uint32_t start, P2 pm, P2 ph, const FillBox& box)
{
    uint32_t p = start;
    do {
        const uint32_t q = g.n[p].next;
        const FillNode& s = g.n[p];
        const FillNode& t = g.n[q];
        const bool apart = std::max(s.x, t.x) < box.x0 || std::min(s.x, t.x) > box.x1 ||
                           std::max(s.y, t.y) < box.y0 || std::min(s.y, t.y) > box.y1;
        if (!apart && meets_inside(pm, ph, at(g, p), at(g, q))) {
            return true;
        }
        p = q;
    } while (p != start);
    return false;
}

// Whether segment h-m is a bridge: it leaves m and h into their corners and
// no edge of the rings through start and h meets it except at m and h.
bool clear(const Ring& g, uint32_t m, uint32_t h, uint32_t start)
{
    const P2 pm = at(g, m);
    const P2 ph = at(g, h);
    if (!in_corner(at(g, g.n[m].prev), pm, at(g, g.n[m].next), ph, 1) ||
        !in_corner(at(g, g.n[h].prev), ph, at(g, g.n[h].next), pm, 1)) {
        return false;
    }
    const FillBox box{std::min(pm.x, ph.x), std::max(pm.x, ph.x), std::min(pm.y, ph.y), std::max(pm.y, ph.y)};
    return !ring_meets(g, start, pm, ph, box) && !ring_meets(g, h, pm, ph, box);
}

// Whether the downward edge f (from its node, above, to the next) lies
// right of the downward edge e along the lines where both run. The ring
// is simple but for touching nodes, so the two do not cross and one end
// of one, within the other's height, tells: a point is right of a
// downward edge when orient says it is to the edge's left.
bool right_of(const Ring& g, uint32_t f, uint32_t e)
{
    const P2 es = at(g, e);
    const P2 et = at(g, g.n[e].next);
    const P2 fs = at(g, f);
    const P2 ft = at(g, g.n[f].next);
    for (const P2 q : {fs, ft}) {
        if (q.y <= es.y && q.y >= et.y) {
            const int o = orient(es, et, q);
            if (o != 0) {
                return o > 0;
            }
        }
    }
    for (const P2 q : {es, et}) {
        if (q.y <= fs.y && q.y >= ft.y) {
            const int o = orient(fs, ft, q);
            if (o != 0) {
                return o < 0;
            }
        }
    }
    return false;
}

// The edge that the ray from h to the left meets first, on the ring
// through outer: into *edge by its upper node (none if the ray meets no
// edge), or, where h lies on an edge, that edge's left end into *on (else
// none). Only downward edges count: the ring around a hole runs counter-
// clockwise, so the ray leaves the region across a downward edge.
void ray_edge(uint32_t* edge, uint32_t* on, const Ring& g, P2 ph, uint32_t outer)
{
    *edge = none;
    *on = none;
    uint32_t p = outer;
    do {
        const uint32_t q = g.n[p].next;
        const P2 s = at(g, p);
        const P2 t = at(g, q);
        // Downward edges that the ray y = h.y meets at or left of h.
        if (ph.y <= s.y && ph.y >= t.y && t.y != s.y) {
            const int o = orient(s, t, ph);
            if (o == 0) {
                *on = s.x < t.x ? p : q;  // h lies on the edge
                return;
            }
            if (o > 0 && (*edge == none || right_of(g, p, *edge))) {
                *edge = p;
            }
        }
        p = q;
    } while (p != outer);
}

// Whether q lies in the triangle between h, the point where the ray from
// h meets edge es-et, and m, the edge's left end, on side sigma of the ray
// (the ray itself included, h's own x excluded).
bool in_bridge_triangle(P2 q, P2 ph, P2 pm, P2 es, P2 et, int sigma)
{
    const int side = q.y > ph.y ? 1 : q.y < ph.y ? -1 : 0;
    return q.x < ph.x && q.x >= pm.x && side != -sigma && orient(ph, pm, q) * sigma >= 0 &&
           orient(es, et, q) >= 0;
}

// The classical candidate for hole h's bridge on the ring through outer:
// the edge met first by the ray from h to the left, and within the
// triangle between h, that meeting point and the edge's left end m, the
// node seen at the smallest angle from the ray. Decided by orient alone,
// so the same on every platform; the caller checks the bridge.
uint32_t guess(const Ring& g, uint32_t h, uint32_t outer)
{
    const P2 ph = at(g, h);
    uint32_t e = none;  // the edge met first, by its upper node
    uint32_t on = none;
    ray_edge(&e, &on, g, ph, outer);
    if (on != none || e == none) {
        return on;
    }
    const P2 es = at(g, e);
    const P2 et = at(g, g.n[e].next);
    const uint32_t m = es.x < et.x ? e : g.n[e].next;
    const P2 pm = at(g, m);
    // sigma: the side of the ray where m lies; the triangle is there.
    const int sigma = pm.y > ph.y ? 1 : pm.y < ph.y ? -1 : 0;
    if (sigma == 0) {
        return m;
    }
    uint32_t best = m;
    for (uint32_t p = g.n[m].next; p != m; p = g.n[p].next) {
        const P2 q = at(g, p);
        if (in_bridge_triangle(q, ph, pm, es, et, sigma)) {
            // A smaller angle at h: sigma * orient(h, best, q) > 0.
            const int turn = orient(ph, at(g, best), q) * sigma;
            if (turn > 0 || (turn == 0 && q.x > at(g, best).x)) {
                best = p;
            }
        }
    }
    return best;
}

// Joins hole h (a clockwise ring) into the ring through outer by a bridge
// from h itself. Returns false when none is found.
bool bridge_from(Ring* g, uint32_t outer, uint32_t h)
{
    const P2 ph = at(*g, h);
    // A node of the outer ring at h's place: join there without a bridge,
    // where h's corner lies inside that node's corner.
    uint32_t p = outer;
    do {
        if (g->n[p].x == ph.x && g->n[p].y == ph.y && joins_at(*g, p, h)) {
            splice(g, p, h);
            return true;
        }
        p = g->n[p].next;
    } while (p != outer);
    uint32_t m = guess(*g, h, outer);
    if (m != none && !clear(*g, m, h, outer)) {
        // Another copy of the same place may be the right one.
        const P2 pm = at(*g, m);
        uint32_t k = g->n[m].next;
        while (k != m && !(g->n[k].x == pm.x && g->n[k].y == pm.y && clear(*g, k, h, outer))) {
            k = g->n[k].next;
        }
        m = k != m ? k : none;
    }
    if (m == none) {
        p = outer;
        do {
            if (clear(*g, p, h, outer)) {
                m = p;
                break;
            }
            p = g->n[p].next;
        } while (p != outer);
    }
    if (m == none) {
        return false;
    }
    split(g, m, h);
    return true;
}

// Step 5: joins hole h (a clockwise ring) into the ring through outer.
// Where the hole passes its leftmost place more than once (two holes that
// met there became one), only one pass's corner may open towards a bridge
// (in the ring (1,1) (4,1) (2,5) (1,1) (1,5) (2,6), the pass from (1,5)
// to (4,1) faces away from the left): each pass is tried. Returns false
// when no bridge exists (the hole is not inside).
bool bridge(Ring* g, uint32_t outer, uint32_t h)
{
    const FillNode at_h = g->n[h];
    uint32_t p = h;
    do {
        if (g->n[p].x == at_h.x && g->n[p].y == at_h.y && bridge_from(g, outer, p)) {
            return true;
        }
        p = g->n[p].next;
    } while (p != h);
    return false;
}

}  // namespace

void bridge_holes(Ring* g, std::vector<uint32_t>* starts, FillStats* stats, std::vector<uint32_t>* holes,
                  const std::vector<uint32_t>& depth)
{
    std::vector<uint32_t>& st = *starts;
    const size_t nr = st.size();
    holes->clear();
    for (size_t i = 0; i < nr; ++i) {
        if (depth[i] % 2 == 1) {
            st[i] = leftmost(*g, st[i]);
            holes->push_back(static_cast<uint32_t>(i));
        }
    }
    std::sort(holes->begin(), holes->end(), [&](uint32_t i, uint32_t j) {
        const P2 a = at(*g, st[i]);
        const P2 b = at(*g, st[j]);
        return a.x < b.x || (a.x == b.x && (a.y < b.y || (a.y == b.y && i < j)));
    });
    for (const uint32_t i : *holes) {
        const uint32_t parent = depth[nr + i];
        stats->holes += 1;
        if (parent == none || !bridge(g, st[parent], st[i])) {
            stats->exact = false;
        }
    }
}
