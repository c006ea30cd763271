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
// Claim. If v and every vertex have x and y each 0 or of magnitude 2^-40 to
// 2^60, z = 0, and n <= 1999, then poly_inside gives 1 exactly when W, the
// winding number of the chain u_0 .. u_(n-1) around the origin, is not 0 --
// unless some u_k is zero (v on a vertex) or some edge has u_k, u_(k+1)
// opposite (v on that edge). Those two cases are reported as undecided.
//
// 1. Range. Every such coordinate is a multiple of q = 2^-63 (a float of
//    magnitude >= 2^-40 has its last bit at 2^-63 or above), a rounded
//    difference of multiples of q is one too, and |u| components <= 2^61.
//    So every product of two components, every det, dot and squared length is
//    0 or lies in [2^-126, 2^123]: inside float's normal range. Hence t_k is 0
//    exactly when det is, with the same sign, 1/|t_k| is finite, and every
//    float rounding errs by at most u = 2^-24 relative.
// 2. Exact angles. Let p_k in (-pi, pi) be the signed angle from u_k to
//    u_(k+1). With no exception, sum p_k = 2 pi W. Where det = 0 the vectors
//    point the same way, p_k = 0, and the term is exactly 0 as well.
// 3. One term. The cosine passes through four float roundings (dot product,
//    two lengths, quotient), each <= u, plus extended and double roundings
//    below 2^-52: |c' - c| <= d = 4.001 u = 2.385e-7. acos is steepest at +-1,
//    so |acos c' - acos c| <= acos(1 - d) <= sqrt(2d)(1 + d) = 6.907e-4; the
//    same holds where c' is clamped. The clamp's 3.1415927 exceeds pi by
//    8.7e-8, the float acos errs by 1.2e-7 (half an ulp below 4), the
//    normalised z is within 2^-23 of 1 (3.8e-7 on an angle <= pi) and the
//    scaling rounds once more (1.2e-7): |term_k - p_k| < 6.92e-4.
// 4. The sum. Each |term| <= 3.1416, so every partial sum of at most 1999
//    terms stays below 6281 < 2^13, where an addition errs by at most 2^-12:
//    1998 additions give at most 0.4878.
//    |T - 2 pi W| <= 1999 * 6.92e-4 + 0.4878 = 1.8711. For W = 0, |T| < 1.88
//    < 3.1415925: outside. For W != 0, |T| > 6.2831 - 1.8711 = 4.41 >
//    3.1415927: inside.
// 5. The signs. u.y has the sign of v.y - poly[k].y (float subtraction is 0
//    only for equal operands and never flips a sign), so the crossing tests
//    compare coordinates directly; det's sign comes from comparing its two
//    products in double, each exact (48 significant bits, far inside double's
//    range by 1.). W is then counted exactly, edge by edge.
#include "geometry/winding.h"

static bool usable(float c)
{
    const float a = c < 0.0F ? -c : c;
    return c == 0.0F || (a >= 0x1p-40F && a <= 0x1p60F);  // NaN fails both
}

bool wind_usable(const Vector* p)
{
    return p->z == 0.0F && usable(p->x) && usable(p->y);
}

// Sign of a - b, exact.
static int side(float a, float b)
{
    return static_cast<int>(a > b) - static_cast<int>(a < b);
}

// Sign of det(v - a, v - b) for the rounded vectors poly_inside uses.
static int orient(const Vector* v, const Vector* a, const Vector* b)
{
    Vector ua;
    Vector ub;
    vect_sub(&ua, v, a);
    vect_sub(&ub, v, b);
    const double l = static_cast<double>(ua.x) * ub.y;
    const double r = static_cast<double>(ua.y) * ub.x;
    return static_cast<int>(l > r) - static_cast<int>(l < r);
}

// Adds edge a-b's crossing of the ray from the origin along +x to *w, given
// the signs sa, sb of its rounded vectors' y (each crossing counted once, at
// its upper end open). False when the origin lies on the edge.
static bool cross_ray(const Vector* v, const Vector* a, const Vector* b, int sa, int sb, int* w)
{
    if (sa <= 0 && sb > 0) {  // upward
        const int d = orient(v, a, b);
        *w += d > 0 ? 1 : 0;
        return d != 0;
    }
    if (sa > 0 && sb <= 0) {  // downward
        const int d = orient(v, a, b);
        *w -= d < 0 ? 1 : 0;
        return d != 0;
    }
    // Both on y = 0: on the edge when the two x have opposite signs.
    return !(sa == 0 && sb == 0 && side(v->x, a->x) != side(v->x, b->x));
}

// The winding number of the chain u_k around the origin. The edge from the
// last vertex to the first is taken first; the order of an integer sum does
// not matter.
int wind_inside(const Vector* poly, int16_t n, const Vector* v)
{
    int w = 0;
    const Vector* a = &poly[n - 1];
    int sa = side(v->y, a->y);
    for (int16_t i = 0; i < n; i++) {
        const Vector* b = &poly[i];
        const int sb = side(v->y, b->y);
        if (sb == 0 && v->x == b->x) {
            return undecided;  // on a vertex: poly_inside adds the angle there
        }
        if (!cross_ray(v, a, b, sa, sb, &w)) {
            return undecided;  // on an edge
        }
        a = b;
        sa = sb;
    }
    return w != 0 ? 1 : 0;
}

// A point beyond the box on one side has all its rounded vectors strictly on
// one side of an axis (signs are exact, 5. above): W = 0 and no exception.
int wind_triangle(const Vector* tri, const Vector* v)
{
    const float x = v->x;
    const float y = v->y;
    if ((x < tri[0].x && x < tri[1].x && x < tri[2].x) || (x > tri[0].x && x > tri[1].x && x > tri[2].x) ||
        (y < tri[0].y && y < tri[1].y && y < tri[2].y) || (y > tri[0].y && y > tri[1].y && y > tri[2].y)) {
        return 0;
    }
    return wind_inside(tri, 3, v);
}
