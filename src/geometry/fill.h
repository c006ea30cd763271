// Cutting a planar region, given as closed loops of double-precision points,
// into triangles: the filler of the full-precision mode.
//
// The region is what an even-odd fill of all the loops paints: a point is
// inside when a ray from it crosses the loops an odd number of times. So a
// single simple loop gives its interior, a loop inside another is a hole, a
// loop inside that hole an island again, and a loop that crosses itself (a
// bowtie, a pentagram, a figure eight) gives the parts that an even-odd fill
// paints: the pentagram's centre stays open, and nothing is painted twice.
//
// Every decision about the geometry (which side of a line a point lies on)
// is exact, so the faces depend on the input bits alone and are the same on
// every platform; only the points added where edges cross are rounded, the
// same wherever doubles are evaluated as doubles (not on the x87). The
// method, its costs and its number model are explained in fill.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/space.h"

// The loops to fill: pts[0..npts-1] holds every loop's points one loop after
// the other, and ends[0..nloops-1] the index one past each loop's last
// point (ascending; the last is npts). A loop is closed implicitly, from its
// last point back to its first; either orientation. Repeated points
// (consecutive or a repeated closing point), collinear runs and zero-width
// spikes are allowed and cost no area. A loop with a non-finite coordinate
// is left out whole (and counted).
struct FillInput {
    const P2* pts;
    size_t npts;
    const uint32_t* ends;
    size_t nloops;
};

// What happened, for the caller's diagnostics.
struct FillStats {
    size_t loops;       // loops given
    size_t points;      // points given
    size_t nonfinite;   // loops left out for a non-finite coordinate
    size_t removed;     // points dropped: repeats, points inside collinear
                        // runs, tips of zero-width spikes
    size_t crossings;   // points where edges cross or touch in their middle,
                        // at which the loops were cut apart
    size_t holes;       // holes bridged into the loop around them (a hole
                        // touching that loop becomes part of its outline
                        // and is not counted)
    bool simple;        // every loop simple and no two loops meet: the
                        // faces' corners are input points alone
    bool exact;         // every face chosen by exact tests; false when the
                        // loops left after the crossings were rounded to
                        // doubles still met (or a hole found no bridge):
                        // the faces may then overlap, or miss or paint over
                        // parts of the region, by more than the rounding
};

// The faces. corners[i] for i < npts is input point i, bit for bit; the
// points after those are crossing points added where edges cross. Each face
// is three indices into corners, tris[3k], tris[3k+1], tris[3k+2], counter-
// clockwise (positive area) whatever the loops' orientation. The faces never
// overlap, none lies outside the region, and their union is the region.
// For a simple loop of n points of which none is removed: n - 2 faces.
struct Fill {
    std::vector<P2> corners;
    std::vector<uint32_t> tris;
    FillStats stats;
};

// One point of a loop while it is cut: a node of a doubly linked ring, and of
// the list of the ring's points in z-order. Links are indices into
// FillWork::nodes. Internal to the filler.
struct FillNode {
    double x;
    double y;
    uint32_t id;     // index into Fill::corners
    uint32_t prev;
    uint32_t next;
    uint32_t z;      // z-order key of the point's cell
};

// A bounding box. Internal to the filler.
struct FillBox {
    double x0;
    double x1;
    double y0;
    double y1;
};

// A point where an edge is cut: on edge (by its start node), at position t
// along it, corner id. Internal to the filler.
struct FillCut {
    P2 p;
    double t;
    uint32_t edge;
    uint32_t id;
};

// A node's place and index, for sorting the nodes by place. Internal to
// the filler.
struct FillPlace {
    double x;
    double y;
    uint32_t p;
};

// Working memory of the filler, kept by the caller between calls so that a
// call in steady state allocates nothing: its buffers grow to the largest
// region cut and are reused. Its contents between calls mean nothing; its
// fields are the filler's own. One record per thread.
struct FillWork {
    std::vector<FillNode> nodes;
    std::vector<uint32_t> a;   // index lists: ring starts, depths, holes,
    std::vector<uint32_t> b;   // cells, edges
    std::vector<uint32_t> c;
    std::vector<uint32_t> d;
    std::vector<uint32_t> e;
    std::vector<uint32_t> f;
    std::vector<FillCut> cuts;
    std::vector<uint64_t> pairs;
    std::vector<FillBox> boxes;
    std::vector<uint64_t> keys;
    std::vector<uint32_t> skip;
    std::vector<uint8_t> marks;
    std::vector<FillPlace> places;
    std::vector<uint32_t> last;
};

// Cuts the region of in into faces, replacing out's contents (its buffers
// are reused). False, with no faces, when in is malformed: ends not
// ascending, the last end not npts, or 2^32 - 1 points or more. in must not
// point into out or work.
bool fill_region(Fill* out, FillWork* work, const FillInput& in);

// The same for the single loop pts[0..n-1].
bool fill_loop(Fill* out, FillWork* work, const P2* pts, size_t n);
