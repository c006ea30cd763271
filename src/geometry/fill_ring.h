// Linked rings of points and the exact local tests on them, shared by the
// steps of the region filler (fill.cpp, fill_cross.cpp, fill_walk.cpp,
// fill_bridge.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "geometry/fill.h"

inline constexpr uint32_t fill_none = std::numeric_limits<uint32_t>::max();

// The nodes of every ring; a ring is named by any one of its nodes.
struct Ring {
    std::vector<FillNode>& n;
};

inline P2 at(const Ring& g, uint32_t p)
{
    return {g.n[p].x, g.n[p].y};
}

inline bool same(P2 a, P2 b)
{
    return a.x == b.x && a.y == b.y;
}

// A new node at q for corner id, linked to nothing.
uint32_t add_node(Ring* g, P2 q, uint32_t id);

// The ring of points pts[begin..end-1], without consecutive repeats (the
// closing repeat included; each one counted in stats->removed): one of its
// nodes, or fill_none when fewer than 3 points are left or a coordinate is
// not finite (counted in stats->nonfinite).
uint32_t make_ring(Ring* g, const P2* pts, size_t begin, size_t end, FillStats* stats);

// Takes p out of its ring.
void unlink(Ring* g, uint32_t p);

// Unlinks every node equal to its successor or in line with its
// neighbours, until none is left, adding their count to *removed: a node
// of what is left, or fill_none when fewer than 3 nodes remain.
uint32_t clean(Ring* g, uint32_t start, size_t* removed);

// +1 when ring r runs counter-clockwise, -1 when clockwise: the turn at its
// lowest node (of those, the leftmost), which is a strict turn in a
// cleaned ring; where the ring passes that place more than once, the way
// its edge turned furthest clockwise there runs.
int orient_sign(const Ring& g, uint32_t r);

// Turns ring r round.
void reverse(Ring* g, uint32_t r);

// The node of ring r with the least x (of those, the least y).
uint32_t leftmost(const Ring& g, uint32_t r);

FillBox box_of(const Ring& g, uint32_t r);

// Whether the direction from v to x lies strictly inside the corner at v of
// a ring that comes from prev and goes on to next; sign is the ring's
// orientation (+1 counter-clockwise: the inside is to the left).
bool in_corner(P2 prev, P2 v, P2 next, P2 x, int sign);

// Whether the rays from v to x and from v to y are one ray.
bool same_way(P2 v, P2 x, P2 y);

// Whether the ray from v to x lies strictly inside the sector swept
// counter-clockwise from the ray v-from to the ray v-to.
bool in_sector(P2 v, P2 from, P2 to, P2 x);

// Whether segment p-q meets segment m-h anywhere but at the points m and h.
bool meets_inside(P2 m, P2 h, P2 p, P2 q);

// Whether hole node h (of a clockwise ring) can be joined at outer node p,
// at the same place, without a bridge: h's corner lies inside p's.
bool joins_at(const Ring& g, uint32_t p, uint32_t h);

// Joins the ring of h into the ring of p at their common place.
void splice(Ring* g, uint32_t p, uint32_t h);

// Joins the ring of h into the ring of m by the bridge m-h, both doubled.
void split(Ring* g, uint32_t m, uint32_t h);

// The nodes of one ring that may block an ear, in key order, as keys
// z << 32 | node, sorted, with the positions of dropped nodes skipped:
// skip[k] = k for a live position (and for the end, keys.size()), else a
// later position to look on from. marks[p] has bit 0 set where node p
// shares its place with another node of the ring, bit 1 while p is live in
// the index; every is set where every node is kept (the ring may not be
// simple). last[p] is the node found last to keep p from being an ear
// (fill_none if none yet).
struct ZIndex {
    std::vector<uint64_t>& keys;
    std::vector<uint32_t>& skip;
    std::vector<uint8_t>& marks;
    std::vector<uint32_t>& last;
    std::vector<FillPlace>& places;  // working memory of index_z
    bool every;
};

// Whether node p, alone at its place, turns left or goes straight on: such
// a node never is the one node to block an ear (fill.cpp, step 6).
bool settled(const Ring& g, const ZIndex& zi, uint32_t p);

// Drops node p from the index if it is there, every is not set, and it
// has settled since it went in.
void zsettle(ZIndex* zi, const Ring& g, uint32_t p);

// Keys the nodes of ring r that may block an ear (every node, with every
// set) and sorts them, all live; the other nodes get their keys too. A
// node's key interleaves its cells on the two axes, 16 bits each: its
// x's place among the ring's x in order, scaled to 0..65535, and the same
// for y; nodes of the same x share the x cell. So each cell rises with
// its coordinate, the keys are monotone in x and in y, and the cells hold
// about as many nodes each however the points are spread (points 1e300
// apart among points 1 apart, which a grid over the box would put in one
// cell).
void index_z(ZIndex* zi, Ring* g, uint32_t r);

// The first live position at or after position k (keys.size(): none).
uint32_t zlive(ZIndex* zi, uint32_t k);

// The first live position whose key is at least z.
uint32_t zfind(ZIndex* zi, uint32_t z);

// Marks node p dropped (it has been taken out of its ring).
void zdrop(ZIndex* zi, const Ring& g, uint32_t p);

// Whether key z's cell lies within the box of cells whose least key is lo
// and greatest hi.
bool zinside(uint32_t z, uint32_t lo, uint32_t hi);

// For a key z between lo and hi whose cell lies outside that box: the
// least key above z whose cell lies inside (hi itself at most). Lets a
// range search leap over the runs of keys that leave the box.
uint32_t zjump(uint32_t z, uint32_t lo, uint32_t hi);

// Step 4 of the filler: for rings that do not cross (they may touch at
// nodes), depth[i] = the number of rings around ring starts[i], and
// depth[n + i] = the ring directly around it (fill_none for none).
void nest(const Ring& g, const std::vector<uint32_t>& starts, std::vector<uint32_t>* depth,
          std::vector<FillBox>* boxes);

// Turns rings of even depth counter-clockwise, of odd depth clockwise: the
// region then lies to the left of every edge.
void turn_rings(Ring* g, const std::vector<uint32_t>& starts, const std::vector<uint32_t>& depth);
