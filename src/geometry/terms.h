// poly_inside's per-edge terms, one at a time and a whole polygon at once.
//
// For a point v and vertices with z = 0, edge a-b adds to poly_inside's sum
// the vector (+-0, +-0, term): its unit normal, scaled by the angle the
// edge subtends at v. These functions give that term bit for bit, so a sum
// of them in edge order is poly_inside's sum.
#pragma once

#include <cstdint>

#include "geometry/vector.h"

// Angles already found, by the bits of their single-precision cosine: the
// arc cosine is a pure function of those bits, so a hit is the very angle
// vect_angle would compute. On integer and repeated coordinates the same
// cosines recur all the time. The table must start zeroed (static storage):
// an entry holds its cosine's bits XOR those of 1.0, so zero means empty,
// and an empty entry (angle +0) is also the right one for a cosine of 1,
// whose angle is +0.
inline constexpr int memo_bits = 14;
// The most vertices ring_terms takes.
inline constexpr int ring_capacity = 2000;
struct AcosMemo {
    uint32_t key[1 << memo_bits];
    float angle[1 << memo_bits];
};

// Terms already found, by the bits of the edge's two vectors (z = 0): a
// term is a pure function of them, so a hit is the very term ring_terms
// would form. Seen from points on the boundary of an integer outline, the
// same pairs recur from one point to the next (teeth of a comb seen from
// along its spine). It must start zeroed (static storage): an empty slot
// holds the vectors (0, 0) and (0, 0), whose cross product is 0, and no
// edge with a zero cross product is looked up. asked and found count the
// edges looked up and those found, over every ring_terms that used it.
// Memory: 2^15 entries of 24 bytes, 786 kB; an integer comb's fills find
// 91% of their edges there, against 86% with half as many entries.
inline constexpr int pair_memo_bits = 15;
struct PairEntry {
    uint64_t a, b;  // the vectors' x and y bits, as they lie in memory
    float term;
};
struct PairMemo {
    PairEntry at[1 << pair_memo_bits];
    int64_t asked;
    int64_t found;
};

// The term of edge a-b at v, by the very operations poly_inside uses.
// The forms below give its bits on every edge clean at v (winding.h), the
// only edges whose terms the engine adds. Elsewhere (an infinite vector, a
// cross product whose reciprocal overflows) they may give another NaN or
// a zero where the literal steps give NaN.
float edge_term(const Vector* a, const Vector* b, const Vector* v);

// edge_term(a, b, v) where a, b and v have z = 0 (either sign), by the
// steps of edge_terms below: an edge whose cross product is zero costs four
// subtractions and two products, no length and no angle.
float plane_term(const Vector* a, const Vector* b, const Vector* v, AcosMemo* memo);

// term[number[k]] = edge_term(&poly[k], &poly[(k + 1) % n], v) for k = 0 ..
// n-1 (term[k] when number is null), n >= 1, when v and every vertex have
// z = 0 (either sign). Each vertex's
// vector and length are formed once and serve both its edges, and an edge
// whose cross product is zero gets its exact 0 without an angle (its ends'
// lengths are formed only where another edge needs them).
void edge_terms(const Vector* poly, int16_t n, const Vector* v, const int16_t* number, float* term, AcosMemo* memo);

// What ring_terms' test for edges at angle 0 knows of a polygon squeezed
// onto a line (terms.cpp, "Edges at angle 0"): a box that holds every
// vertex, and the lowest place of their coordinates' bits (every x a
// multiple of 2^low_x, every y of 2^low_y: last_place in winding.h).
// Taken once from a polygon's vertices, it stays true while vertices only
// leave.
struct ThinShape {
    float lox, hix, loy, hiy;
    int low_x, low_y;
};

// The shape of vertex[0 .. n-1], n >= 1, all finite.
void thin_shape(ThinShape* s, const Vector* vertex, int16_t n);

// The bound on how far across the line the vectors from v to the shape's
// vertices reach, times 2^33 (terms.cpp, "The sure pass"), or -1 where
// that pass does not apply at v and pass 1 takes every edge by its own
// products.
float thin_reach(const ThinShape* s, const Vector* v);

// The non-zero terms of edge_terms (NaN among them) for the polygon of the
// n vertices vertex[ring[0]], vertex[ring[1]], ... in that order, read by
// number with no buffer (ring holds n + 1 numbers, ring[n] = ring[0]: the
// last edge's end): edge[i] is the number of the first vertex of the i-th
// such edge, term[i] its term; returns their count. edge and term
// hold n entries; 1 <= n <= ring_capacity. thin, if not null, the shape of
// a polygon that held these vertices, asks for a test that leaves out the
// edges whose angle rounds to 0 without forming it: a few operations more
// per vertex, worth them on a polygon squeezed onto a line, and far fewer
// where the shape bounds the vectors across the line (terms.cpp, "Edges at
// angle 0"). pairs, if not null, is looked up for each edge whose cross
// product is not 0, and takes the terms it did not hold. The result is the
// same either way, and with or without pairs.
int16_t ring_terms(const Vector* vertex, const int16_t* ring, int16_t n, const Vector* v, int16_t* edge, float* term,
                   AcosMemo* memo, PairMemo* pairs, const ThinShape* thin);
