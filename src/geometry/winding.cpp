// Winding number by exact sign tests, and why it decides poly_inside.
//
// Setting. Let u_k = v - poly[k] as vect_sub rounds it. Edge k of poly_inside
// works on u_k and u_(k+1), and edge k+1 recomputes u_(k+1) the same way, so
// the rounded vectors form one closed chain. With z = 0 throughout, edge k's
// cross product is (+-0, +-0, t_k), t_k = det(u_k, u_(k+1)) rounded to float;
// magcross = |t_k|; the normalised cross is (0, 0, s_k (1 + e)) with s_k the
// sign of t_k; scaled by the computed angle a_k it adds s_k a_k (1 + e), once
// more rounded, to sum.z. poly_inside thus tests |T| >= 3.1415927, where T is
// the float sum of these terms in edge order (vect_mag of (+-0, +-0, T) is
// |T| exactly). An edge with t_k = 0 adds exactly 0.
//
// Claim. Let z = 0 at v and every vertex, n <= 1999, and let the rounded
// vectors lie on a lattice: every u_k.x is 0 or a multiple of 2^lx, every
// u_k.y is 0 or a multiple of 2^ly, every component at most 2^62 in
// magnitude, with lx, ly >= -126 and lx + ly >= -126 (lattice_holds). Then
// poly_inside gives 1 exactly when W, the winding number of the chain
// u_0 .. u_(n-1) around the origin, is not 0 -- unless some u_k is zero (v
// on a vertex) or some edge has u_k, u_(k+1) opposite (v on that edge).
// Those two cases are reported as undecided.
//
// Where the lattice comes from. A float c != 0 is a multiple of
// 2^last_place(c), its last place or more. If v and the vertices have x coordinates that are
// multiples of 2^lx, so is every exact difference, and so is its rounding:
// a difference that is not a float has more than 24 bits from its top down
// to 2^lx, and rounds to a multiple of a last place above 2^lx. So the
// lattice of the coordinates (their smallest last place, per axis) is one of
// the vectors, and coordinates of magnitude at most 2^61 give components of
// at most 2^62. A vertex whose coordinate lies off the lattice (noise such
// as 1e-40, or beyond 2^61) is checked by its own vectors instead: fl(v.x -
// p.x) may well be on the lattice (10 - 1e-40 rounds to 10), and where it is
// not, only that test goes to poly_inside. Worked number: a vertex at x =
// 4.9e-14 is a multiple of 2^-68; with y coordinates multiples of 2^-20,
// lx + ly >= -88: covered.
//
// 1. Range. Every product of two components is at most 2^124; a product
//    of an x and a y component is a multiple of 2^(lx + ly) >= 2^-126.
//    * det = u.x u'.y - u.y u'.x is a multiple of 2^(lx + ly): 0 or at
//      least 2^-126, at most 2^125, in float's normal range. So t_k is 0
//      exactly when det is, with the same sign; 1/|t_k| lies in [2^-125,
//      2^126], finite and normal: the normalised z errs by 2u at most.
//    * a length is at least 2^lx or 2^ly >= 2^-126 (one non-zero
//      component), its square at most 2^125: sqrt and the roundings stay
//      normal, relative error u = 2^-24 (plus 2^-52 for extended, double).
//    * where det != 0 the two vectors are not both on one axis, so some
//      non-zero component of one and a non-zero component of the other
//      lie on different axes, or both vectors have both components: either
//      way m m' >= 2^(lx + ly) >= 2^-126. The dot product's rounding errs
//      by u relative, or by 2^-150 absolute below 2^-126: at most 2u m m'.
//      (Where det = 0 the term is exactly 0, whatever its angle.)
//    With lx = ly = -63 (coordinates 0 or from 2^-40 to 2^61) this is the
//    common case; noise on one axis only lowers that axis' exponent.
// 2. Exact angles. Let p_k in (-pi, pi) be the signed angle from u_k to
//    u_(k+1). With no exception, sum p_k = 2 pi W. Where det = 0 the vectors
//    point the same way, p_k = 0, and the term is exactly 0 as well.
// 3. One term. The cosine passes through the dot product (2u, by 1.), two
//    lengths and the quotient (u each), plus extended and double roundings
//    below 2^-52: |c' - c| <= d = 5.001 u = 2.981e-7. acos is steepest at
//    +-1, so |acos c' - acos c| <= acos(1 - d) <= sqrt(2d)(1 + d) =
//    7.722e-4; the same holds where c' is clamped. The clamp's 3.1415927
//    exceeds pi by 8.7e-8, the float acos errs by 1.2e-7 (half an ulp below
//    4), the normalised z is within 2^-23 of 1 (3.8e-7 on an angle <= pi)
//    and the scaling rounds once more (1.2e-7): |term_k - p_k| < 7.73e-4.
// 4. The sum. Each |term| <= 3.1416, so every partial sum of at most 1999
//    terms stays below 6281 < 2^13, where an addition errs by at most 2^-12:
//    1998 additions give at most 0.4878.
//    |T - 2 pi W| <= 1999 * 7.73e-4 + 0.4878 = 2.0331. For W = 0, |T| < 2.04
//    < 3.1415925: outside. For W != 0, |T| > 6.2831 - 2.0331 = 4.25 >
//    3.1415927: inside.
// 5. The signs. u.y has the sign of v.y - poly[k].y (float subtraction is 0
//    only for equal operands and never flips a sign, subnormals included),
//    so the crossing tests compare coordinates directly; det's sign comes
//    from comparing its two products in double, each exact (48 significant
//    bits; any two finite floats' product lies in double's normal range),
//    for every finite u. W is then counted exactly, edge by edge.
#include "geometry/winding.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "geometry/extended.h"
#include "geometry/rounded.h"

int last_place(float c)
{
    if (c == 0.0F) {
        return no_place;
    }
    const auto b = std::bit_cast<uint32_t>(c);
    const int e = static_cast<int>((b >> 23) & 0xFFU);
    const uint32_t m = (b & 0x7FFFFFU) | (e == 0 ? 0U : 0x800000U);
    // The last place (subnormals: the grid of 2^-149), raised by the zeros
    // below the lowest set bit: 14.5 is a multiple of 2^-1, not only of its
    // last place 2^-20.
    return (e == 0 ? -149 : e - 150) + std::countr_zero(m);
}

bool lattice_holds(int lx, int ly)
{
    return lx >= -126 && ly >= -126 && lx + ly >= -126;
}

bool in_reach(float c)
{
    return c >= -0x1p61F && c <= 0x1p61F;  // NaN fails
}

bool component_fits(float a, float b, int l)
{
    const float u = rounded(a - b);
    return u == 0.0F || (last_place(u) >= l && u >= -0x1p62F && u <= 0x1p62F);
}

bool wind_usable(const Vector* p)
{
    const auto usable = [](float c) { return c == 0.0F || (in_reach(c) && last_place(c) >= -63); };
    return p->z == 0.0F && usable(p->x) && usable(p->y);
}

bool wind_covers(const Vector* poly, int16_t n, const Vector* v)
{
    int lx = no_place;
    int ly = no_place;
    for (int16_t k = 0; k < n; k++) {
        const float ux = rounded(v->x - poly[k].x);
        const float uy = rounded(v->y - poly[k].y);
        if (poly[k].z != 0.0F || !(ux >= -0x1p62F && ux <= 0x1p62F && uy >= -0x1p62F && uy <= 0x1p62F)) {
            return false;
        }
        lx = std::min(lx, last_place(ux));
        ly = std::min(ly, last_place(uy));
    }
    return v->z == 0.0F && lattice_holds(lx, ly);
}

// Sign of a - b, exact.
static int side(float a, float b)
{
    return static_cast<int>(a > b) - static_cast<int>(a < b);
}

// Sign of det(v - a, v - b) for the rounded vectors poly_inside uses (the
// differences rounded to float, as vect_sub rounds them).
static int orient(float x, float y, const Vector* a, const Vector* b)
{
    const float uax = rounded(x - a->x);
    const float uay = rounded(y - a->y);
    const float ubx = rounded(x - b->x);
    const float uby = rounded(y - b->y);
    return det_sign(uax, uay, ubx, uby);
}

// Adds the crossing of edge a-b, which crosses the line u.y = 0 (upward
// when up), to *w; false when it passes through the origin.
static bool cross_ray(float x, float y, const Vector* a, const Vector* b, bool up, int* w)
{
    if (x > a->x && x > b->x) {
        *w += up ? 1 : -1;
        return true;
    }
    if (x < a->x && x < b->x) {
        return true;
    }
    // The sign of det from its two products (orient spelt out: through
    // orient's sign this hot path took 3.8% more instructions on a random
    // polygon of 1999 vertices): a crossing upward counts +1 where det > 0,
    // one downward -1 where det < 0, so with det != 0 the count moves by
    // (det > 0) - (downward). Two equal products put the origin on the edge
    // (as a NaN product does in orient, which calls neither greater).
    const double l = static_cast<double>(rounded(x - a->x)) * rounded(y - b->y);
    const double r = static_cast<double>(rounded(y - a->y)) * rounded(x - b->x);
    const bool above = l > r;
    if (!above && !(l < r)) {
        return false;
    }
    *w += static_cast<int>(above) - static_cast<int>(!up);
    return true;
}

// The winding number of the chain u_k around the origin, counted as
// crossings of the ray from the origin along +x. With p_k = (u_k.y > 0),
// edge a-b crosses the line u.y = 0 upward when !p_a && p_b (u_a.y <= 0 <
// u_b.y) and downward when p_a && !p_b, each crossing counted once, at its
// upper end open. It crosses the ray when det(u_a, u_b) has the sign of the
// direction (+ upward), and passes through the origin when det = 0.
// Where both u.x > 0 that sign needs no products: upward, u_a.x u_b.y > 0
// and u_a.y u_b.x <= 0, so det > 0; downward likewise det < 0. Where both
// u.x < 0 the edge crosses on the far side, det != 0 the other way round.
// The edge from the last vertex to the first is taken first; the order of
// an integer sum does not matter.
int wind_inside(const Vector* poly, int16_t n, const Vector* v)
{
    const float x = v->x;
    const float y = v->y;
    int w = 0;
    const Vector* a = &poly[n - 1];
    bool pa = y > a->y;
    for (int16_t i = 0; i < n; i++) {
        const Vector* b = &poly[i];
        const bool pb = y > b->y;
        if (b->y == y) {
            // On a vertex (poly_inside adds the angle there), or on an edge
            // along the line: the two x on different sides of v.
            if (b->x == x || (a->y == y && side(x, a->x) != side(x, b->x))) {
                return undecided;
            }
        }
        if (pa != pb && !cross_ray(x, y, a, b, pb, &w)) {
            return undecided;  // on the edge
        }
        a = b;
        pa = pb;
    }
    return w != 0 ? 1 : 0;
}

// wind_inside on the same vertices held as arrays of x and y, for long
// polygons: only edges that cross the line u.y = 0 or end on it add to the
// count or can put v on the boundary (an edge with both ends strictly on one
// side does nothing in wind_inside), so blocks of 32 edges are first
// flagged without branches, in a loop the compiler vectorises, and only the
// flagged ones run wind_inside's steps. The count is a sum and undecided
// comes from any one edge, so the order of the edges does not matter.
// Whether edge k, from vertex j, can matter to the crossing count at height y.
static inline int edge_flag(const float* py, int j, int k, float y)
{
    return static_cast<int>(static_cast<int>(y > py[j]) != static_cast<int>(y > py[k])) |
           static_cast<int>(py[k] == y);
}

// The flags of edges k0 .. k1-1 (k0 >= 1), as bits from k0; in the common
// case of none, a loop the compiler vectorises.
static uint32_t edge_mask(const float* py, int k0, int k1, float y)
{
    int any = 0;
    for (int k = k0; k < k1; k++) {
        any |= edge_flag(py, k - 1, k, y);
    }
    if (any == 0) {
        return 0;
    }
    uint32_t m = 0;
    for (int k = k0; k < k1; k++) {
        m |= static_cast<uint32_t>(edge_flag(py, k - 1, k, y)) << (k - k0);
    }
    return m;
}

// wind_inside's steps for edge k (from vertex j); false: undecided.
static bool add_edge(const float* px, const float* py, int j, int k, float x, float y, int* w)
{
    const Vector a{px[j], py[j], 0.0F};
    const Vector b{px[k], py[k], 0.0F};
    const bool pa = y > a.y;
    const bool pb = y > b.y;
    if (pa == pb) {
        // No crossing: only b on the line can put v on the boundary, as
        // wind_inside's first test finds.
        return b.y != y || !(b.x == x || (a.y == y && side(x, a.x) != side(x, b.x)));
    }
    // Across the line. b on it has b.y == y and a off it: v on b leaves
    // both x tests of cross_ray open, and u_b = 0 makes det 0 there, so
    // cross_ray answers for it, as wind_inside's first test does.
    return cross_ray(x, y, &a, &b, pb, w);
}

#if FLT_EVAL_METHOD == 0
bool wind_edge(float ax, float ay, float bx, float by, float x, float y, int* w)
#else
bool wind_edge_full(float ax, float ay, float bx, float by, float x, float y, int* w)
#endif
{
    const float px[2] = {ax, bx};
    const float py[2] = {ay, by};
    return add_edge(px, py, 0, 1, x, y, w);
}

int wind_inside_xy(const float* px, const float* py, int16_t n, const Vector* v)
{
    const float x = v->x;
    const float y = v->y;
    int w = 0;
    if (n > 0 && edge_flag(py, n - 1, 0, y) != 0 && !add_edge(px, py, n - 1, 0, x, y, &w)) {
        return undecided;
    }
    for (int k0 = 1; k0 < n; k0 += 32) {
        const int k1 = n - k0 < 32 ? n : k0 + 32;
        for (uint32_t m = edge_mask(py, k0, k1, y); m != 0; m &= m - 1) {
            const int k = k0 + std::countr_zero(m);
            if (!add_edge(px, py, k - 1, k, x, y, &w)) {
                return undecided;
            }
        }
    }
    return w != 0 ? 1 : 0;
}

// On the boundary. With v on a vertex or an edge, the edges through v add
// exactly 0 (t = 0), and the others add up to about S, the sum of their
// exact angles p_k. Those that have t = 0 without passing through v (u_k and
// u_(k+1) the same way) have p_k = 0 too, so with z_k the zero vectors (v on
// that vertex) and o_k the edges whose two vectors are opposite (v on it):
//   * drop the zero vectors from the chain. Where one or more are dropped,
//     the vectors before and after them are joined by a bridge, which adds
//     0 to the float sum (both its edges touch a zero vector). If the two
//     are not on one line through the origin the bridge's angle is
//     arbitrary: undecided. Same way, it is an angle 0; opposite, it is
//     counted with the o_k.
//   * give each of the m opposite pairs (edges and bridges) the angle +pi,
//     a turn counter-clockwise. The chain is closed, so its angles add up
//     to 2 pi W*, W* an integer, and S = 2 pi W* - m pi.
// The error bound of 3. and 4. covers every term with t != 0 and costs
// nothing for the exact zeros: |T - S| <= 2.0331. So 2 W* = m gives |T| <
// 2.04: outside; |2 W* - m| >= 2 gives |T| >= 2 pi - 2.0331 > 3.1415927:
// inside; only |2 W* - m| = 1 (S = +-pi) needs the terms' bits.
// W* is the crossing count of wind_inside with one more rule for a turn by
// +pi from u_a: it passes the ray along +x upward exactly when it starts
// below it (u_a.y < 0) or on it (u_a.y = 0 < u_a.x; the ray's own points
// count as below, as in the crossing count, where p_k is u_k.y > 0). A
// point on the polygon's every line (all vectors on one line through the
// origin, or zero) thus gets S = 0: m is even and W* = m / 2.
// Adds the pair u_a, u_b (an edge, or a bridge when bridged) to the count
// *w of ray crossings and the count *m of opposite pairs; false for a
// bridge at an arbitrary angle.
static bool add_pair(float x, float y, const Vector* a, const Vector* b, bool bridged, int* w, int* m)
{
    const int d = orient(x, y, a, b);
    const bool pa = y > a->y;
    const bool pb = y > b->y;
    if (d != 0) {
        if (pa != pb) {
            *w += pb ? static_cast<int>(d > 0) : -static_cast<int>(d < 0);
        }
        return !bridged;
    }
    if (side(x, a->x) != side(x, b->x) || side(y, a->y) != side(y, b->y)) {
        (*m)++;
        *w += static_cast<int>(!pa && (pb || x > a->x));
    }
    return true;
}

int wind_boundary(const Vector* poly, int16_t n, const Vector* v)
{
    const float x = v->x;
    const float y = v->y;
    int16_t s = 0;
    while (s < n && poly[s].x == x && poly[s].y == y) {
        s++;
    }
    if (s == n) {
        return 0;  // every vector zero: every term is exactly 0
    }
    int w = 0;
    int m = 0;
    const Vector* a = &poly[s];
    int sa = side(y, a->y);
    bool bridged = false;
    for (int k = s + 1; k <= s + n; k++) {
        const Vector* b = &poly[k < n ? k : k - n];
        if (b->x == x && b->y == y) {
            bridged = true;
            continue;
        }
        // Both strictly on one side of the line u.y = 0: no crossing, and
        // not opposite. Only a bridge needs its angle checked.
        const int sb = side(y, b->y);
        if (bridged || sa != sb || sa == 0) {
            if (!add_pair(x, y, a, b, bridged, &w, &m)) {
                return undecided;
            }
        }
        bridged = false;
        a = b;
        sa = sb;
    }
    return wind_turns(w, m);
}

bool wind_pair(float ax, float ay, float bx, float by, bool bridged, float x, float y, int* w, int* m)
{
    const Vector a{ax, ay, 0.0F};
    const Vector b{bx, by, 0.0F};
    const int sa = side(y, ay);
    return !(bridged || sa != side(y, by) || sa == 0) || add_pair(x, y, &a, &b, bridged, w, m);
}

int wind_turns(int w, int m)
{
    const int h = 2 * w - m;
    if (h == 0) {
        return 0;
    }
    return h == 1 || h == -1 ? undecided : 1;
}

// A point beyond the box on one side has all its rounded vectors strictly on
// one side of an axis (signs are exact, 5. above): W = 0 and no exception.
// Below the box, say: v.y < every corner's y, so every u.y = v.y - y_k is
// negative, no edge crosses the ray and none passes through the origin.
static float lo3(float a, float b, float c)
{
    const float m = a < b ? a : b;
    return m < c ? m : c;
}

static float hi3(float a, float b, float c)
{
    const float m = a > b ? a : b;
    return m > c ? m : c;
}

Box box_of(const Vector* tri)
{
    return {lo3(tri[0].x, tri[1].x, tri[2].x), hi3(tri[0].x, tri[1].x, tri[2].x), lo3(tri[0].y, tri[1].y, tri[2].y),
            hi3(tri[0].y, tri[1].y, tri[2].y)};
}

// For non-zero a, b with det(a, b) = 0: b = k a for some k, and the origin
// lies between them exactly when k < 0, that is when some coordinate
// changes its sign (a k > 0 keeps every sign, zeros included).
static bool opposite(float ax, float ay, float bx, float by)
{
    return side(ax, 0.0F) != side(bx, 0.0F) || side(ay, 0.0F) != side(by, 0.0F);
}

// wind_inside(tri, 3, v) in three sign tests. For the rounded vectors u_0,
// u_1, u_2, the sign of det(u_k, u_k+1) tells on which side of the directed
// edge u_k -> u_k+1 the origin lies. Off the boundary, the chain winds
// around the origin (W = +-1) exactly when it is strictly on the same side
// of all three edges; a flat chain has dets of both signs or zero and W = 0.
// On the boundary -- some u_k zero, or some det zero with the two vectors
// opposite -- wind_inside is undecided, and so is this.
int wind_in_triangle(const Vector* tri, const Vector* v)
{
    const float x = v->x;
    const float y = v->y;
    const float ax = rounded(x - tri[0].x);
    const float ay = rounded(y - tri[0].y);
    const float bx = rounded(x - tri[1].x);
    const float by = rounded(y - tri[1].y);
    const float cx = rounded(x - tri[2].x);
    const float cy = rounded(y - tri[2].y);
    if ((ax == 0.0F && ay == 0.0F) || (bx == 0.0F && by == 0.0F) || (cx == 0.0F && cy == 0.0F)) {
        return undecided;
    }
    const int d0 = det_sign(ax, ay, bx, by);
    const int d1 = det_sign(bx, by, cx, cy);
    const int d2 = det_sign(cx, cy, ax, ay);
    if (d0 != 0 && d0 == d1 && d1 == d2) {
        return 1;
    }
    if ((d0 == 0 && opposite(ax, ay, bx, by)) || (d1 == 0 && opposite(bx, by, cx, cy)) ||
        (d2 == 0 && opposite(cx, cy, ax, ay))) {
        return undecided;
    }
    return 0;
}

int wind_triangle(const Vector* tri, const Vector* v)
{
    if (beyond(box_of(tri), v)) {
        return 0;
    }
    return wind_in_triangle(tri, v);
}

// Where an edge's normal cannot be scaled. With z = 0 at v and at both ends
// of an edge, and finite rounded vectors, cross_prod gives (+-0, +-0, t)
// exactly (a finite number times 0 is 0). If 0 < |t| and 1/|t| rounds to
// infinity (|t| below about 2^-128, as on subnormal coordinates: 1e-40 *
// 1e-3), vect_scale makes the x component 0 * inf = NaN; if t itself is
// infinite the reciprocal is 0 and z becomes 0 * inf = NaN. Either way sum
// picks up a NaN that no later addition removes, whatever the other edges
// add, vect_mag of it is NaN, and NaN > 3.1415926535 is false: poly_inside
// gives 0. So the first such edge answers.
bool wind_nan_edge(const Vector* poly, int16_t n, const Vector* v)
{
    return wind_nan_at(poly, n, v) >= 0;
}

int16_t wind_nan_at(const Vector* poly, int16_t n, const Vector* v)
{
    if (v->z != 0.0F) {
        return -1;
    }
    for (int16_t k = 0; k < n; k++) {
        const Vector* a = &poly[k];
        const Vector* b = &poly[k + 1 < n ? k + 1 : 0];
        const float ax = rounded(v->x - a->x);
        const float ay = rounded(v->y - a->y);
        const float bx = rounded(v->x - b->x);
        const float by = rounded(v->y - b->y);
        if (a->z != 0.0F || b->z != 0.0F || !std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) ||
            !std::isfinite(by)) {
            continue;
        }
        const float t = rounded(ext::diff_prod(ax, by, ay, bx));
        if (std::isinf(t) || (t != 0.0F && std::isinf(rounded(ext::recip(std::fabs(t)))))) {
            return k;
        }
    }
    return -1;
}

// Whether edge a-b adds (+-0, +-0, term) at v, its term finite: z = 0 at v,
// a and b, both rounded vectors within 2^126, and t = 0 or both t and 1/|t|
// finite. Then cross_prod gives (+-0, +-0, t), the reciprocal is finite, and
// so is the angle: each length is at most 2^126.5, below float's largest,
// and a dot product that overflows only clamps the cosine. Past that a
// length can be infinite, its cosine inf/inf or 0/NaN and the angle NaN,
// and even an edge with t = 0 adds NaN: v = (0, 0) on the edge from (0, 0)
// to (3.4e38, 3.4e38) gives lengths 0 and inf, and 0 * inf is no zero for
// vect_angle. x and y stay +-0 through both scalings.
bool wind_clean(const Vector* a, const Vector* b, const Vector* v)
{
    const float ax = rounded(v->x - a->x);
    const float ay = rounded(v->y - a->y);
    const float bx = rounded(v->x - b->x);
    const float by = rounded(v->y - b->y);
    const auto near = [](float c) { return c >= -0x1p126F && c <= 0x1p126F; };  // NaN fails
    if (v->z != 0.0F || a->z != 0.0F || b->z != 0.0F || !near(ax) || !near(ay) || !near(bx) || !near(by)) {
        return false;
    }
    const float t = rounded(ext::diff_prod(ax, by, ay, bx));
    return t == 0.0F || (std::isfinite(t) && std::isfinite(rounded(ext::recip(std::fabs(t)))));
}
