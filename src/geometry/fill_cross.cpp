// Where the loops of a region meet, and cutting them apart there.
//
// Step 3a. Candidate pairs. Every edge is entered in the cells of a uniform
//   grid of about as many cells as edges over the region's box, every cell
//   its segment passes (row by row, the row's span of the segment widened
//   by one cell on each side, so that the rounding of the span cannot miss
//   a cell), and edges sharing a cell are tested, exactly, by orient. Cost:
//   the cells passed plus the pairs per cell, O(n) for outlines whose edges
//   are short beside the outline, more where long edges crowd (a star's
//   spikes); a region whose coordinates are so large beside its size that
//   the span's rounding could exceed a cell enters each edge's whole box.
// Step 3b. Cuts. Each meeting is a proper crossing (a new point, the
//   intersection rounded to doubles, clamped to both edges' boxes), or a
//   node lying on the other edge (a cut at that node), or an overlap on one
//   line (cuts at the ends that lie inside the other edge), or two edges
//   sharing only an end. Each edge is cut at its points in order along it.
// Step 3c. Parity. Points at the same place become one; pieces present an
//   even number of times are dropped, one kept of an odd number: the
//   crossing count of any ray is unchanged mod 2, so is the region.
// Step 3d. Relinking (fill_walk.cpp). The pieces around each point are
//   paired in angular order and followed into simple rings.
// A rounded crossing can make a new meeting close to it; the steps are
// repeated (four rounds at most) until none is left but rings touching at
// nodes.
#include "geometry/fill_cross.h"

#include <algorithm>
#include <cmath>

#include "geometry/fill_sweep.h"
#include "geometry/fill_walk.h"
#include "geometry/orient.h"

namespace {

// How two edges p-q and r-s meet: not, only at a shared end, or otherwise.
enum class Meet { no, ends, yes };

bool on_closed(P2 a, P2 b, P2 p)
{
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Whether orient signs o1 and o2 put two points strictly on one side of a
// line.
bool one_side(int o1, int o2)
{
    return (o1 > 0 && o2 > 0) || (o1 < 0 && o2 < 0);
}

// For edges p-q and r-s on one line: whether their boxes overlap.
bool overlap_on_line(P2 p, P2 q, P2 r, P2 s)
{
    return on_closed(p, q, r) || on_closed(p, q, s) || on_closed(r, s, p) || on_closed(r, s, q);
}

// For edges p-q and r-s on one line with a shared end c: they overlap
// unless they leave c in opposite directions, which shows as a coordinate
// differing from c's in opposite senses (compared, not multiplied: a
// product of small differences could underflow to 0).
Meet meet_on_line_at_end(P2 p, P2 q, P2 r, P2 s)
{
    const P2 c = same(p, r) || same(p, s) ? p : q;
    const P2 x = same(c, p) ? q : p;
    const P2 y = same(c, r) ? s : r;
    const bool apart = (x.x < c.x && y.x > c.x) || (x.x > c.x && y.x < c.x) || (x.y < c.y && y.y > c.y) ||
                       (x.y > c.y && y.y < c.y);
    return apart ? Meet::ends : Meet::yes;
}

Meet meet(P2 p, P2 q, P2 r, P2 s)
{
    const int o1 = orient(p, q, r);
    const int o2 = orient(p, q, s);
    if (one_side(o1, o2)) {
        return Meet::no;
    }
    const int o3 = orient(r, s, p);
    const int o4 = orient(r, s, q);
    if (one_side(o3, o4)) {
        return Meet::no;
    }
    const bool line = o1 == 0 && o2 == 0;
    if (line && !overlap_on_line(p, q, r, s)) {
        return Meet::no;
    }
    if (!(same(p, r) || same(p, s) || same(q, r) || same(q, s))) {
        return Meet::yes;
    }
    // Not on one line, a shared end is their only common point.
    return line ? meet_on_line_at_end(p, q, r, s) : Meet::ends;
}

// The grid works on halved coordinates, so that the box's width and
// height are finite for any finite points; halving is monotone, and so is
// every step of col and row.
struct Grid2 {
    double x0, y0, w, h;  // of the halved box
    uint32_t nx, ny;
    bool boxes;  // enter whole boxes
};

uint32_t col(const Grid2& g, double x)
{
    const double c = (x * 0.5 - g.x0) * (g.nx / g.w);
    return c >= g.nx - 1 ? g.nx - 1 : c > 0 ? static_cast<uint32_t>(c) : 0;
}

uint32_t row(const Grid2& g, double y)
{
    const double c = (y * 0.5 - g.y0) * (g.ny / g.h);
    return c >= g.ny - 1 ? g.ny - 1 : c > 0 ? static_cast<uint32_t>(c) : 0;
}

// Calls f(cell) for every cell of the grid that segment a-b may pass.
template <class F>
void cells(const Grid2& g, P2 a, P2 b, F f)
{
    const uint32_t c0 = col(g, std::min(a.x, b.x));
    const uint32_t c1 = col(g, std::max(a.x, b.x));
    const uint32_t r0 = row(g, std::min(a.y, b.y));
    const uint32_t r1 = row(g, std::max(a.y, b.y));
    for (uint32_t r = r0; r <= r1; ++r) {
        uint32_t lo = c0;
        uint32_t hi = c1;
        if (!g.boxes && r0 != r1 && a.y != b.y) {
            // The segment's x where it enters and leaves the row.
            // In halved coordinates, as the grid.
            const double ay = a.y * 0.5;
            const double by = b.y * 0.5;
            const double ya = g.y0 + g.h * r / g.ny;
            const double yb = g.y0 + g.h * (r + 1) / g.ny;
            const double ta = std::clamp((ya - ay) / (by - ay), 0.0, 1.0);
            const double tb = std::clamp((yb - ay) / (by - ay), 0.0, 1.0);
            const double xa = 2 * (a.x * 0.5 + ta * (b.x * 0.5 - a.x * 0.5));
            const double xb = 2 * (a.x * 0.5 + tb * (b.x * 0.5 - a.x * 0.5));
            const uint32_t u = col(g, std::min(xa, xb));
            const uint32_t v = col(g, std::max(xa, xb));
            lo = std::max(c0, u > 0 ? u - 1 : 0);
            hi = std::min(c1, v + 1);
        }
        for (uint32_t c = lo; c <= hi; ++c) {
            f(r * g.nx + c);
        }
    }
}

// The grid over the box of the edges' start nodes (every node of a ring
// starts an edge): about as many cells as edges, their shape the box's.
void make_grid(Grid2* grid, const Ring& g, const std::vector<uint32_t>& edges)
{
    FillBox b{HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
    for (const uint32_t p : edges) {
        b.x0 = std::min(b.x0, g.n[p].x);
        b.x1 = std::max(b.x1, g.n[p].x);
        b.y0 = std::min(b.y0, g.n[p].y);
        b.y1 = std::max(b.y1, g.n[p].y);
    }
    *grid = Grid2{};
    grid->x0 = b.x0 * 0.5;
    grid->y0 = b.y0 * 0.5;
    grid->w = b.x1 * 0.5 - grid->x0;
    grid->h = b.y1 * 0.5 - grid->y0;
    const auto m = static_cast<double>(edges.size());
    const double side = std::sqrt(std::max(1.0, m / 2));
    const double aspect = grid->w > 0 && grid->h > 0 ? std::clamp(std::sqrt(grid->w / grid->h), 1e-6, 1e6) : 1;
    grid->nx = grid->w > 0 ? static_cast<uint32_t>(std::clamp(side * aspect, 1.0, 4096.0)) : 1;
    grid->ny = grid->h > 0 ? static_cast<uint32_t>(std::clamp(side / aspect, 1.0, 4096.0)) : 1;
    if (!(grid->w > 0)) {
        grid->w = 1;
    }
    if (!(grid->h > 0)) {
        grid->h = 1;
    }
    // The span's rounding is below 2^-40 of the largest coordinate; a cell
    // must be wider than that by far for the one-cell margin to cover it.
    const double big = 0.5 * std::max({std::fabs(b.x0), std::fabs(b.x1), std::fabs(b.y0), std::fabs(b.y1)});
    grid->boxes = std::min(grid->w / grid->nx, grid->h / grid->ny) < big * 0x1p-40;
}

// Every edge entered in the cells it may pass, by a counting sort on the
// cell: into *entry, cell c's entries ending at (*end)[c] and beginning
// where cell c - 1's end.
void enter_edges(std::vector<uint32_t>* entry, std::vector<uint32_t>* end, const Ring& g, const Grid2& grid,
                 const std::vector<uint32_t>& edges)
{
    std::vector<uint32_t>& start = *end;
    const size_t ncell = size_t{grid.nx} * grid.ny;
    start.assign(ncell + 1, 0);
    for (const uint32_t p : edges) {
        cells(grid, at(g, p), at(g, g.n[p].next), [&](uint32_t c) { ++start[c + 1]; });
    }
    for (size_t c = 0; c < ncell; ++c) {
        start[c + 1] += start[c];
    }
    entry->resize(start[ncell]);
    // start[c] now counts up as cell c's entries are placed, and ends at
    // the next cell's first entry.
    for (const uint32_t p : edges) {
        cells(grid, at(g, p), at(g, g.n[p].next), [&](uint32_t c) { (*entry)[start[c]++] = p; });
    }
}

// The meeting pairs among the edges entry[first..last-1] of one cell, as
// keys into *pairs; ends-only meetings left out unless ends_count.
void cell_pairs(std::vector<uint64_t>* pairs, const Ring& g, const uint32_t* entry, uint32_t first, uint32_t last,
                bool ends_count)
{
    for (uint32_t i = first; i < last; ++i) {
        const uint32_t e = entry[i];
        const P2 p = at(g, e);
        const P2 q = at(g, g.n[e].next);
        for (uint32_t j = i + 1; j < last; ++j) {
            const uint32_t f = entry[j];
            if (g.n[e].next == f || g.n[f].next == e) {
                continue;  // neighbours: cleaned rings make no other meeting
            }
            const P2 r = at(g, f);
            const P2 s = at(g, g.n[f].next);
            // The boxes first: four compares spare most pairs any orient.
            if (std::max(p.x, q.x) < std::min(r.x, s.x) || std::max(r.x, s.x) < std::min(p.x, q.x) ||
                std::max(p.y, q.y) < std::min(r.y, s.y) || std::max(r.y, s.y) < std::min(p.y, q.y)) {
                continue;
            }
            const Meet k = meet(p, q, r, s);
            if (k == Meet::yes || (k == Meet::ends && ends_count)) {
                pairs->push_back((uint64_t{std::min(e, f)} << 32) | std::max(e, f));
            }
        }
    }
}

// Step 3a: the meeting pairs of edges (start nodes), as keys lo << 32 | hi,
// sorted and unique, into work->pairs; ends-only meetings left out unless
// ends_count. The edges are work->d.
void find_pairs(const Ring& g, FillWork* w, bool ends_count)
{
    const std::vector<uint32_t>& edges = w->d;
    w->pairs.clear();
    Grid2 grid{};
    make_grid(&grid, g, edges);
    std::vector<uint32_t>& end = w->e;
    std::vector<uint32_t>& entry = w->f;
    enter_edges(&entry, &end, g, grid, edges);
    const size_t ncell = size_t{grid.nx} * grid.ny;
    uint32_t first = 0;
    for (size_t c = 0; c < ncell; ++c) {
        cell_pairs(&w->pairs, g, entry.data(), first, end[c], ends_count);
        first = end[c];
    }
    std::sort(w->pairs.begin(), w->pairs.end());
    w->pairs.erase(std::unique(w->pairs.begin(), w->pairs.end()), w->pairs.end());
}

// The position of p along edge a-b, for ordering the cuts of one edge.
// In halves, so that no difference overflows.
double along(P2 a, P2 b, P2 p)
{
    const double dx = b.x * 0.5 - a.x * 0.5;
    const double dy = b.y * 0.5 - a.y * 0.5;
    return std::fabs(dx) >= std::fabs(dy) ? (p.x * 0.5 - a.x * 0.5) / dx : (p.y * 0.5 - a.y * 0.5) / dy;
}

void cut_at(FillWork* w, const Ring& g, uint32_t e, P2 p, uint32_t id)
{
    const P2 a = at(g, e);
    const P2 b = at(g, g.n[e].next);
    if (same(p, a) || same(p, b)) {
        return;
    }
    w->cuts.push_back({p, along(a, b, p), e, id});
}

// Step 3b for one meeting pair.
void cuts_of(Fill* out, FillWork* w, const Ring& g, uint32_t e, uint32_t f)
{
    const P2 p = at(g, e);
    const P2 q = at(g, g.n[e].next);
    const P2 r = at(g, f);
    const P2 s = at(g, g.n[f].next);
    const int o1 = orient(p, q, r);
    const int o2 = orient(p, q, s);
    const int o3 = orient(r, s, p);
    const int o4 = orient(r, s, q);
    if (o1 != 0 && o2 != 0 && o3 != 0 && o4 != 0) {
        // A proper crossing: the point rounded, kept within both boxes. t
        // is found on the points scaled by a power of two (exact but for
        // the lowest bits of much smaller coordinates) to magnitudes below
        // 1, where the products can neither overflow nor underflow to 0.
        const double big = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(q.x), std::fabs(q.y),
                                     std::fabs(r.x), std::fabs(r.y), std::fabs(s.x), std::fabs(s.y)});
        int ex = 0;
        std::frexp(big, &ex);
        const auto sc = [ex](P2 v) { return P2{std::ldexp(v.x, -ex), std::ldexp(v.y, -ex)}; };
        const double dp = orient_fast(sc(r), sc(s), sc(p));
        const double dq = orient_fast(sc(r), sc(s), sc(q));
        double t = dp / (dp - dq);
        t = t > 0 ? (t < 1 ? t : 1.0) : 0.0;  // NaN (dp = dq = 0 by rounding) to 0
        // p + t (q - p) in halves, which cannot overflow.
        P2 x{2 * (p.x * 0.5 + t * (q.x * 0.5 - p.x * 0.5)), 2 * (p.y * 0.5 + t * (q.y * 0.5 - p.y * 0.5))};
        x.x = std::clamp(x.x, std::max(std::min(p.x, q.x), std::min(r.x, s.x)),
                         std::min(std::max(p.x, q.x), std::max(r.x, s.x)));
        x.y = std::clamp(x.y, std::max(std::min(p.y, q.y), std::min(r.y, s.y)),
                         std::min(std::max(p.y, q.y), std::max(r.y, s.y)));
        const auto id = static_cast<uint32_t>(out->corners.size());
        out->corners.push_back(x);
        ++out->stats.crossings;
        cut_at(w, g, e, x, id);
        cut_at(w, g, f, x, id);
        return;
    }
    // A node on the other edge (on one line: the ends inside the other).
    const size_t before = w->cuts.size();
    if (o1 == 0 && on_closed(p, q, r)) {
        cut_at(w, g, e, r, g.n[f].id);
    }
    if (o2 == 0 && on_closed(p, q, s)) {
        cut_at(w, g, e, s, g.n[g.n[f].next].id);
    }
    if (o3 == 0 && on_closed(r, s, p)) {
        cut_at(w, g, f, p, g.n[e].id);
    }
    if (o4 == 0 && on_closed(r, s, q)) {
        cut_at(w, g, f, q, g.n[g.n[e].next].id);
    }
    if (w->cuts.size() > before) {
        ++out->stats.crossings;
    }
}

// Step 3c, places: the vertex of every edge start (work->d) and cut
// (work->cuts) into work->b, and one new node per vertex holding its place
// and corner, from the returned index on (as many as work->c holds).
uint32_t number_places(Ring* g, FillWork* w)
{
    // Every place: the edges' start nodes, then the cuts.
    const std::vector<uint32_t>& edges = w->d;
    const size_t ne = edges.size();
    const size_t nplace = ne + w->cuts.size();
    std::vector<uint64_t>& order = w->keys;
    order.resize(nplace);
    for (size_t i = 0; i < nplace; ++i) {
        order[i] = i;
    }
    const auto place = [&](size_t i) {
        return i < ne ? at(*g, edges[i]) : w->cuts[i - ne].p;
    };
    std::sort(order.begin(), order.end(), [&](uint64_t i, uint64_t j) {
        const P2 a = place(i);
        const P2 b = place(j);
        return a.x < b.x || (a.x == b.x && (a.y < b.y || (a.y == b.y && i < j)));
    });
    // vertex[i]: the vertex of place i; vx: each vertex's first place.
    std::vector<uint32_t>& vertex = w->b;
    std::vector<uint32_t>& vx = w->c;
    vertex.resize(nplace);
    vx.clear();
    for (size_t k = 0; k < nplace; ++k) {
        if (k == 0 || !same(place(order[k]), place(order[k - 1]))) {
            vx.push_back(static_cast<uint32_t>(order[k]));
        }
        vertex[order[k]] = static_cast<uint32_t>(vx.size() - 1);
    }
    // One node per vertex, holding its place and corner; the rings are
    // made of copies of these.
    const auto base = static_cast<uint32_t>(g->n.size());
    for (const uint32_t i : vx) {
        add_node(g, place(i), i < ne ? g->n[edges[i]].id : w->cuts[i - ne].id);
    }
    return base;
}

// Step 3c, pieces: the edges cut at their cuts, as vertex pairs lo << 32 |
// hi into work->pairs, each kept once if present an odd number of times.
void make_pieces(const Ring& g, FillWork* w)
{
    const std::vector<uint32_t>& edges = w->d;
    const size_t ne = edges.size();
    const std::vector<uint32_t>& vertex = w->b;
    // The edge of each start node, to find the vertex of an edge's end.
    std::vector<uint32_t>& edge_of = w->e;
    edge_of.assign(g.n.size(), fill_none);
    for (size_t i = 0; i < ne; ++i) {
        edge_of[edges[i]] = static_cast<uint32_t>(i);
    }
    // Cuts in order along their edge, then the pieces as (lo, hi) pairs.
    std::vector<uint32_t>& byedge = w->f;
    byedge.resize(w->cuts.size());
    for (size_t i = 0; i < byedge.size(); ++i) {
        byedge[i] = static_cast<uint32_t>(i);
    }
    std::sort(byedge.begin(), byedge.end(), [&](uint32_t i, uint32_t j) {
        const FillCut& a = w->cuts[i];
        const FillCut& b = w->cuts[j];
        return edge_of[a.edge] < edge_of[b.edge] ||
               (edge_of[a.edge] == edge_of[b.edge] && (a.t < b.t || (a.t == b.t && i < j)));
    });
    std::vector<uint64_t>& pieces = w->pairs;
    pieces.clear();
    const auto piece = [&](uint32_t u, uint32_t v) {
        if (u != v) {
            pieces.push_back((uint64_t{std::min(u, v)} << 32) | std::max(u, v));
        }
    };
    size_t k = 0;
    for (size_t i = 0; i < ne; ++i) {
        uint32_t u = vertex[i];
        while (k < byedge.size() && edge_of[w->cuts[byedge[k]].edge] == i) {
            const uint32_t v = vertex[ne + byedge[k]];
            piece(u, v);
            u = v;
            ++k;
        }
        piece(u, vertex[edge_of[g.n[edges[i]].next]]);
    }
    std::sort(pieces.begin(), pieces.end());
    // Parity: keep one of each odd run of equal pieces.
    size_t kept = 0;
    for (size_t i = 0; i < pieces.size();) {
        size_t j = i;
        while (j < pieces.size() && pieces[j] == pieces[i]) {
            ++j;
        }
        if ((j - i) % 2 == 1) {
            pieces[kept++] = pieces[i];
        }
        i = j;
    }
    pieces.resize(kept);
}

// Steps 3c and 3d: the rings of the pieces.
void relink(Ring* g, std::vector<uint32_t>* starts, FillWork* w)
{
    const uint32_t base = number_places(g, w);
    const size_t nv = w->c.size();
    make_pieces(*g, w);
    walk_pieces(g, starts, w, base, nv);
}

// Step 3e at one place held by the count nodes at[]: the new successor of
// each node into next[], where the edges there alternate arriving and
// leaving around the place (else, rounding having left a crossing, none).
void pair_place(const Ring& g, const uint32_t* at_place, size_t count, std::vector<uint64_t>* rays_,
                std::vector<uint32_t>* next_)
{
    std::vector<uint64_t>& rays = *rays_;
    std::vector<uint32_t>& next = *next_;
    const P2 c = at(g, at_place[0]);
    rays.clear();
    for (size_t k = 0; k < count; ++k) {
        rays.push_back(uint64_t{at_place[k]} * 2);  // node * 2 + (1 for the arriving edge)
        rays.push_back(uint64_t{at_place[k]} * 2 + 1);
    }
    const auto end = [&](uint64_t ray) {
        const auto p = static_cast<uint32_t>(ray / 2);
        return at(g, ray % 2 == 0 ? g.n[p].next : g.n[p].prev);
    };
    std::sort(rays.begin(), rays.end(), [&](uint64_t r1, uint64_t r2) {
        const P2 a = end(r1);
        const P2 b = end(r2);
        const bool la = a.y < c.y || (a.y == c.y && a.x < c.x);
        const bool lb = b.y < c.y || (b.y == c.y && b.x < c.x);
        if (la != lb) {
            return lb;
        }
        return orient(c, a, b) > 0;
    });
    const size_t m = rays.size();
    for (size_t k = 0; k < m; ++k) {
        const uint64_t r1 = rays[k];
        const uint64_t r2 = rays[(k + 1) % m];
        if (r1 % 2 == r2 % 2 || same_way(c, end(r1), end(r2))) {
            return;
        }
    }
    for (size_t k = 0; k < m; ++k) {
        if (rays[k] % 2 == 1) {
            const uint64_t cw = rays[(k + m - 1) % m];
            next[rays[k] / 2] = g.n[cw / 2].next;
        }
    }
}

// Step 3e: with the region to the left of every edge (rings turned by
// their depth), each place held by several nodes is relinked so that every
// edge arriving there goes on by the edge next to it clockwise, which
// leaves it: the region's corner between them. Rings then meet only where
// the region itself meets at a point (a bowtie's centre), each node's
// corner is a corner of the region, and the corners at one place are
// disjoint. A hole that touched its outer ring becomes part of it.
void repair(Ring* g, std::vector<uint32_t>* starts, FillWork* w)
{
    std::vector<uint32_t>& all = w->d;
    all.clear();
    for (const uint32_t r : *starts) {
        uint32_t p = r;
        do {
            all.push_back(p);
            p = g->n[p].next;
        } while (p != r);
    }
    std::sort(all.begin(), all.end(), [&](uint32_t i, uint32_t j) {
        const FillNode& a = g->n[i];
        const FillNode& b = g->n[j];
        return a.x < b.x || (a.x == b.x && (a.y < b.y || (a.y == b.y && i < j)));
    });
    std::vector<uint32_t>& next = w->e;  // the new successor of each node
    next.assign(g->n.size(), fill_none);
    std::vector<uint64_t>& rays = w->keys;
    for (size_t i = 0; i < all.size();) {
        size_t j = i + 1;
        while (j < all.size() && same(at(*g, all[i]), at(*g, all[j]))) {
            ++j;
        }
        if (j - i > 1) {
            pair_place(*g, &all[i], j - i, &rays, &next);
        }
        i = j;
    }
    for (const uint32_t p : all) {
        if (next[p] != fill_none) {
            g->n[p].next = next[p];
            g->n[next[p]].prev = p;
        }
    }
    // The rings as they are now: one node of each.
    std::vector<uint32_t>& seen = w->f;
    seen.assign(g->n.size(), 0);
    starts->clear();
    for (const uint32_t p : all) {
        if (seen[p] != 0) {
            continue;
        }
        size_t count = 0;
        uint32_t q = p;
        do {
            seen[q] = 1;
            ++count;
            q = g->n[q].next;
        } while (q != p && count <= all.size());
        if (count >= 3) {
            starts->push_back(p);
        }
    }
}

}  // namespace

bool meetings(Ring* g, std::vector<uint32_t>* starts, Fill* out, FillWork* w)
{
    bool any = false;
    for (int round = 0; round < 4; ++round) {
        // The sweep answers for simple input in O(n log n); the grid finds
        // every meeting once there is one.
        if (round == 0 && !any_meeting(*g, *starts, w)) {
            return false;
        }
        any = true;
        std::vector<uint32_t>& edges = w->d;
        edges.clear();
        for (const uint32_t r : *starts) {
            uint32_t p = r;
            do {
                edges.push_back(p);
                p = g->n[p].next;
            } while (p != r);
        }
        find_pairs(*g, w, round == 0);
        if (w->pairs.empty()) {
            return any;
        }
        any = true;
        w->cuts.clear();
        for (const uint64_t pr : w->pairs) {
            cuts_of(out, w, *g, static_cast<uint32_t>(pr >> 32), static_cast<uint32_t>(pr));
        }
        relink(g, starts, w);
        nest(*g, *starts, &w->b, &w->boxes);
        turn_rings(g, *starts, w->b);
        repair(g, starts, w);
    }
    out->stats.exact = false;
    return any;
}
