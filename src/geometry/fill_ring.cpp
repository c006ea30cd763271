#include "geometry/fill_ring.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/orient.h"

uint32_t add_node(Ring* g, P2 q, uint32_t id)
{
    const auto k = static_cast<uint32_t>(g->n.size());
    g->n.push_back({q.x, q.y, id, k, k, 0});
    return k;
}

uint32_t make_ring(Ring* g, const P2* pts, size_t begin, size_t end, FillStats* stats)
{
    for (size_t i = begin; i < end; ++i) {
        if (!std::isfinite(pts[i].x) || !std::isfinite(pts[i].y)) {
            ++stats->nonfinite;
            return fill_none;
        }
    }
    // Repeats of the last kept point, and the closing repeat of the first.
    size_t last = end;
    while (last > begin + 1 && same(pts[last - 1], pts[begin])) {
        --last;
        ++stats->removed;
    }
    uint32_t first = fill_none;
    uint32_t prev = fill_none;
    size_t count = 0;
    for (size_t i = begin; i < last; ++i) {
        if (prev != fill_none && same(pts[i], at(*g, prev))) {
            ++stats->removed;
            continue;
        }
        const uint32_t k = add_node(g, pts[i], static_cast<uint32_t>(i));
        if (prev == fill_none) {
            first = k;
        } else {
            g->n[prev].next = k;
            g->n[k].prev = prev;
        }
        prev = k;
        ++count;
    }
    if (count < 3) {
        stats->removed += count;
        return fill_none;
    }
    g->n[prev].next = first;
    g->n[first].prev = prev;
    return first;
}

void unlink(Ring* g, uint32_t p)
{
    FillNode& q = g->n[p];
    g->n[q.prev].next = q.next;
    g->n[q.next].prev = q.prev;
}

uint32_t clean(Ring* g, uint32_t start, size_t* removed)
{
    uint32_t p = start;
    uint32_t end = start;
    bool again = false;
    do {
        again = false;
        const uint32_t a = g->n[p].prev;
        const uint32_t c = g->n[p].next;
        if (a == c) {
            *removed += 2;
            return fill_none;
        }
        if (same(at(*g, p), at(*g, c)) || orient(at(*g, a), at(*g, p), at(*g, c)) == 0) {
            unlink(g, p);
            ++*removed;
            p = a;
            end = a;
            again = true;
        } else {
            p = c;
        }
    } while (again || p != end);
    return p;
}

// A ring that passes its lowest place more than once (rings meet
// themselves at nodes after step 3) may pair there an edge of one lobe
// with an edge of another, and that corner can turn either way: in the
// figure eight (2,5) (4,2) (5,4) (5,6) (4,2) (2,6), both lobes counter-
// clockwise, the second pass turns (5,6) (4,2) (2,6) clockwise. Every edge
// at the lowest place leaves it upwards or to the right, within half a
// turn, so orient orders them by angle; the one turned furthest clockwise
// (here to (5,4)) leaves the place on a counter-clockwise ring and arrives
// there on a clockwise one.
int orient_sign(const Ring& g, uint32_t r)
{
    uint32_t low = r;
    bool twice = false;
    for (uint32_t p = g.n[r].next; p != r; p = g.n[p].next) {
        if (g.n[p].y < g.n[low].y || (g.n[p].y == g.n[low].y && g.n[p].x < g.n[low].x)) {
            low = p;
            twice = false;
        } else if (g.n[p].y == g.n[low].y && g.n[p].x == g.n[low].x) {
            twice = true;
        }
    }
    const P2 pl = at(g, low);
    if (!twice) {
        return orient(at(g, g.n[low].prev), pl, at(g, g.n[low].next));
    }
    P2 first = at(g, g.n[low].next);
    int sign = 1;
    uint32_t p = low;
    do {
        if (g.n[p].x == pl.x && g.n[p].y == pl.y) {
            for (const auto& [q, s] : {std::pair{g.n[p].next, 1}, std::pair{g.n[p].prev, -1}}) {
                if (orient(pl, first, at(g, q)) < 0) {
                    first = at(g, q);
                    sign = s;
                }
            }
        }
        p = g.n[p].next;
    } while (p != low);
    return sign;
}

void reverse(Ring* g, uint32_t r)
{
    uint32_t p = r;
    do {
        FillNode& q = g->n[p];
        std::swap(q.prev, q.next);
        p = q.prev;  // the old next
    } while (p != r);
}

uint32_t leftmost(const Ring& g, uint32_t r)
{
    uint32_t best = r;
    for (uint32_t p = g.n[r].next; p != r; p = g.n[p].next) {
        if (g.n[p].x < g.n[best].x || (g.n[p].x == g.n[best].x && g.n[p].y < g.n[best].y)) {
            best = p;
        }
    }
    return best;
}

FillBox box_of(const Ring& g, uint32_t r)
{
    FillBox b{g.n[r].x, g.n[r].x, g.n[r].y, g.n[r].y};
    for (uint32_t p = g.n[r].next; p != r; p = g.n[p].next) {
        b.x0 = std::min(b.x0, g.n[p].x);
        b.x1 = std::max(b.x1, g.n[p].x);
        b.y0 = std::min(b.y0, g.n[p].y);
        b.y1 = std::max(b.y1, g.n[p].y);
    }
    return b;
}

namespace {

// The sign of a - b, exactly: rounding keeps a difference's sign.
int sign_of(double a, double b)
{
    return a > b ? 1 : a < b ? -1 : 0;
}

}  // namespace

bool same_way(P2 v, P2 x, P2 y)
{
    return orient(v, x, y) == 0 && sign_of(x.x, v.x) == sign_of(y.x, v.x) && sign_of(x.y, v.y) == sign_of(y.y, v.y);
}

bool in_sector(P2 v, P2 from, P2 to, P2 x)
{
    const int turn = orient(v, from, to);
    if (turn > 0) {  // less than a half turn
        return orient(v, from, x) > 0 && orient(v, x, to) > 0;
    }
    if (turn < 0) {  // more than a half turn: outside the closed rest
        return !(orient(v, to, x) >= 0 && orient(v, x, from) >= 0);
    }
    // On one line: a half turn when the rays are opposite, else nothing.
    return !same_way(v, from, to) && orient(v, from, x) > 0;
}

bool in_corner(P2 prev, P2 v, P2 next, P2 x, int sign)
{
    return sign > 0 ? in_sector(v, next, prev, x) : in_sector(v, prev, next, x);
}

namespace {

// p strictly between a and b, all three on one line.
bool between(P2 a, P2 b, P2 p)
{
    if (a.x != b.x) {
        return (a.x < p.x && p.x < b.x) || (b.x < p.x && p.x < a.x);
    }
    return (a.y < p.y && p.y < b.y) || (b.y < p.y && p.y < a.y);
}

}  // namespace

bool meets_inside(P2 m, P2 h, P2 p, P2 q)
{
    const int o1 = orient(m, h, p);
    const int o2 = orient(m, h, q);
    if ((o1 > 0 && o2 > 0) || (o1 < 0 && o2 < 0)) {
        return false;
    }
    if (o1 == 0 && o2 == 0) {
        // On one line: any overlap longer than a point.
        if ((same(p, m) && same(q, h)) || (same(p, h) && same(q, m))) {
            return true;
        }
        return between(m, h, p) || between(m, h, q) || between(p, q, m) || between(p, q, h);
    }
    if (o1 == 0) {
        return between(m, h, p);
    }
    if (o2 == 0) {
        return between(m, h, q);
    }
    // p and q strictly on either side of the line m-h: a crossing unless the
    // line p-q passes m or h, or misses the segment.
    const int o3 = orient(p, q, m);
    const int o4 = orient(p, q, h);
    return (o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0);
}

bool joins_at(const Ring& g, uint32_t p, uint32_t h)
{
    const P2 v = at(g, p);
    const P2 pp = at(g, g.n[p].prev);
    const P2 pn = at(g, g.n[p].next);
    const P2 hp = at(g, g.n[h].prev);
    const P2 hn = at(g, g.n[h].next);
    return in_corner(pp, v, pn, hp, 1) && in_corner(pp, v, pn, hn, 1) && in_sector(v, pn, hn, hp);
}

void splice(Ring* g, uint32_t p, uint32_t h)
{
    const uint32_t pn = g->n[p].next;
    const uint32_t hn = g->n[h].next;
    g->n[p].next = hn;
    g->n[hn].prev = p;
    g->n[h].next = pn;
    g->n[pn].prev = h;
}

void split(Ring* g, uint32_t m, uint32_t h)
{
    const uint32_t m2 = add_node(g, at(*g, m), g->n[m].id);
    const uint32_t h2 = add_node(g, at(*g, h), g->n[h].id);
    const uint32_t mn = g->n[m].next;
    const uint32_t hp = g->n[h].prev;
    // m -> h ... hp -> h2 -> m2 -> mn
    g->n[m].next = h;
    g->n[h].prev = m;
    g->n[m2].next = mn;
    g->n[mn].prev = m2;
    g->n[h2].next = m2;
    g->n[m2].prev = h2;
    g->n[hp].next = h2;
    g->n[h2].prev = hp;
}

namespace {

// The bits of a 16-bit value spread to the even bits of 32.
uint32_t spread(uint32_t v)
{
    v = (v | (v << 8)) & 0x00FF00FFU;
    v = (v | (v << 4)) & 0x0F0F0F0FU;
    v = (v | (v << 2)) & 0x33333333U;
    v = (v | (v << 1)) & 0x55555555U;
    return v;
}

// The cell of the k-th of m coordinates in order: 0 to 65535, rising with k.
uint32_t cell(size_t k, size_t m)
{
    return static_cast<uint32_t>((uint64_t{k} << 16) / m);
}

}  // namespace

bool settled(const Ring& g, const ZIndex& zi, uint32_t p)
{
    if ((zi.marks[p] & 1) != 0) {
        return false;
    }
    const P2 v = at(g, p);
    const P2 a = at(g, g.n[p].prev);
    const P2 c = at(g, g.n[p].next);
    const int o = orient(a, v, c);
    return o > 0 || (o == 0 && !same_way(v, a, c));
}

void index_z(ZIndex* zi, Ring* g, uint32_t r)
{
    // The nodes by place, so that those sharing one are neighbours.
    std::vector<FillPlace>& by = zi->places;
    std::vector<FillNode>& n = g->n;
    by.clear();
    uint32_t p = r;
    do {
        by.push_back({n[p].x, n[p].y, p});
        p = n[p].next;
    } while (p != r);
    std::sort(by.begin(), by.end(),
              [](const FillPlace& i, const FillPlace& j) { return i.x < j.x || (i.x == j.x && i.y < j.y); });
    if (zi->marks.size() < n.size()) {
        zi->marks.resize(n.size());
        zi->last.resize(n.size());
    }
    const size_t m = by.size();
    size_t first = 0;  // the first of the nodes of the same x
    for (size_t k = 0; k < m; ++k) {
        const FillPlace& q = by[k];
        const auto here = [&](size_t j) { return by[j].x == q.x && by[j].y == q.y; };
        zi->marks[q.p] = (k > 0 && here(k - 1)) || (k + 1 < m && here(k + 1)) ? 1 : 0;
        zi->last[q.p] = fill_none;
        first = k > 0 && by[k - 1].x == q.x ? first : k;
        n[q.p].z = spread(cell(first, m));
    }
    std::sort(by.begin(), by.end(), [](const FillPlace& i, const FillPlace& j) { return i.y < j.y; });
    for (size_t k = 0; k < m; ++k) {
        first = k > 0 && by[k - 1].y == by[k].y ? first : k;
        n[by[k].p].z |= spread(cell(first, m)) << 1;
    }
    zi->keys.clear();
    p = r;
    do {
        if (zi->every || !settled(*g, *zi, p)) {
            zi->keys.push_back((uint64_t{n[p].z} << 32) | p);
            zi->marks[p] |= 2;
        }
        p = n[p].next;
    } while (p != r);
    std::sort(zi->keys.begin(), zi->keys.end());
    zi->skip.resize(zi->keys.size() + 1);
    for (size_t k = 0; k < zi->skip.size(); ++k) {
        zi->skip[k] = static_cast<uint32_t>(k);
    }
}

uint32_t zlive(ZIndex* zi, uint32_t k)
{
    // Path halving: each step also shortens the way for later searches.
    std::vector<uint32_t>& s = zi->skip;
    while (s[k] != k) {
        s[k] = s[s[k]];
        k = s[k];
    }
    return k;
}

uint32_t zfind(ZIndex* zi, uint32_t z)
{
    const auto it = std::lower_bound(zi->keys.begin(), zi->keys.end(), uint64_t{z} << 32);
    return zlive(zi, static_cast<uint32_t>(it - zi->keys.begin()));
}

void zsettle(ZIndex* zi, const Ring& g, uint32_t p)
{
    if ((zi->marks[p] & 2) != 0 && !zi->every && settled(g, *zi, p)) {
        zdrop(zi, g, p);
    }
}

void zdrop(ZIndex* zi, const Ring& g, uint32_t p)
{
    if ((zi->marks[p] & 2) == 0) {
        return;
    }
    zi->marks[p] &= 1;
    const uint64_t key = (uint64_t{g.n[p].z} << 32) | p;
    const auto it = std::lower_bound(zi->keys.begin(), zi->keys.end(), key);
    if (it != zi->keys.end() && *it == key) {
        const auto k = static_cast<uint32_t>(it - zi->keys.begin());
        zi->skip[k] = k + 1;
    }
}

namespace {

// The bits of one axis in a key, at and below bit b.
uint32_t axis_below(int b)
{
    const uint32_t axis = b % 2 == 0 ? 0x55555555U : 0xAAAAAAAAU;
    const uint32_t below = b == 31 ? 0xFFFFFFFFU : (2U << b) - 1;
    return axis & below;
}

}  // namespace

bool zinside(uint32_t z, uint32_t lo, uint32_t hi)
{
    const uint32_t x = z & 0x55555555U;
    const uint32_t y = z & 0xAAAAAAAAU;
    return x >= (lo & 0x55555555U) && x <= (hi & 0x55555555U) && y >= (lo & 0xAAAAAAAAU) &&
           y <= (hi & 0xAAAAAAAAU);
}

uint32_t zjump(uint32_t z, uint32_t lo, uint32_t hi)
{
    // From the top bit down, z, lo and hi agree until the box splits in
    // two along one axis at bit b: the half below (lo to hi with bit b
    // cleared and that axis's lower bits set) or the half above (hi's side,
    // lo with bit b set and that axis's lower bits cleared). Which half z
    // lies in says where to go on; the smallest key of the upper half is
    // remembered as the answer should z leave the lower half.
    uint32_t best = hi;
    for (int b = 31; b >= 0; --b) {
        const uint32_t m = 1U << b;
        const uint32_t ax = axis_below(b);
        const bool zb = (z & m) != 0;
        const bool lb = (lo & m) != 0;
        const bool hb = (hi & m) != 0;
        if (!zb && !lb && hb) {
            best = (lo & ~ax) | m;          // the upper half's least key
            hi = (hi & ~ax) | (ax & ~m);    // go on in the lower half
        } else if (!zb && lb && hb) {
            return lo;  // the whole box lies above z
        } else if (zb && !lb && !hb) {
            return best;  // the whole box lies below z
        } else if (zb && !lb && hb) {
            lo = (lo & ~ax) | m;  // go on in the upper half
        }
    }
    return best;
}

namespace {


// Whether q lies inside ring r by an exact crossing count of the ray to +x.
// q must not lie on the ring.
bool inside(const Ring& g, uint32_t r, P2 q)
{
    bool in = false;
    uint32_t p = r;
    do {
        const P2 s = at(g, p);
        const P2 t = at(g, g.n[p].next);
        if ((s.y > q.y) != (t.y > q.y)) {
            const int o = orient(s, t, q);
            if ((t.y > s.y) ? o > 0 : o < 0) {
                in = !in;
            }
        }
        p = g.n[p].next;
    } while (p != r);
    return in;
}

// A node of ring r that is not at any node of ring s, or fill_none.
uint32_t apart(const Ring& g, uint32_t r, const FillBox& bs, uint32_t s)
{
    uint32_t p = r;
    do {
        const P2 q = at(g, p);
        if (q.x < bs.x0 || q.x > bs.x1 || q.y < bs.y0 || q.y > bs.y1) {
            return p;
        }
        bool shared = false;
        uint32_t k = s;
        do {
            if (g.n[k].x == q.x && g.n[k].y == q.y) {
                shared = true;
                break;
            }
            k = g.n[k].next;
        } while (k != s);
        if (!shared) {
            return p;
        }
        p = g.n[p].next;
    } while (p != r);
    return fill_none;
}

// Whether ring r lies inside ring s; the rings do not cross.
bool within(const Ring& g, uint32_t r, const FillBox& br, uint32_t s, const FillBox& bs)
{
    if (br.x0 < bs.x0 || br.x1 > bs.x1 || br.y0 < bs.y0 || br.y1 > bs.y1) {
        return false;
    }
    const uint32_t p = apart(g, r, bs, s);
    if (p != fill_none) {
        return inside(g, s, at(g, p));
    }
    // Every node of r is a node of s: r's edges are not s's (step 3 leaves
    // no edge twice), so one of them runs inside s or outside it whole, and
    // whether it leaves s's node into s's corner there decides.
    P2 a = at(g, r);
    P2 b = at(g, g.n[r].next);
    uint32_t k = s;
    while (g.n[k].x != a.x || g.n[k].y != a.y) {
        k = g.n[k].next;
    }
    return in_corner(at(g, g.n[k].prev), a, at(g, g.n[k].next), b, orient_sign(g, s));
}

}  // namespace

void nest(const Ring& g, const std::vector<uint32_t>& starts, std::vector<uint32_t>* depth,
          std::vector<FillBox>* boxes)
{
    const size_t nr = starts.size();
    depth->assign(nr * 2, 0);
    boxes->clear();
    for (const uint32_t r : starts) {
        boxes->push_back(box_of(g, r));
    }
    std::vector<uint32_t>& d = *depth;
    const std::vector<FillBox>& b = *boxes;
    for (size_t i = 0; i < nr; ++i) {
        d[nr + i] = fill_none;
    }
    if (nr < 2) {
        return;
    }
    for (size_t i = 0; i < nr; ++i) {
        for (size_t j = 0; j < nr; ++j) {
            if (i != j && within(g, starts[i], b[i], starts[j], b[j])) {
                ++d[i];
            }
        }
    }
    for (size_t i = 0; i < nr; ++i) {
        if (d[i] == 0) {
            continue;
        }
        for (size_t j = 0; j < nr; ++j) {
            if (d[j] + 1 == d[i] && within(g, starts[i], b[i], starts[j], b[j])) {
                d[nr + i] = static_cast<uint32_t>(j);
                break;
            }
        }
    }
}

void turn_rings(Ring* g, const std::vector<uint32_t>& starts, const std::vector<uint32_t>& depth)
{
    for (size_t i = 0; i < starts.size(); ++i) {
        const int want = depth[i] % 2 == 0 ? 1 : -1;
        if (orient_sign(*g, starts[i]) != want) {
            reverse(g, starts[i]);
        }
    }
}
