#include "geometry/degrees.h"

#include <cmath>
#include <limits>

namespace {

// sin x and cos x for |x| <= pi/4 + a little, by Horner's rule over the
// Taylor series, sin x = x - x^3 (1/3! - x^2 (1/5! - ...)) and cos x =
// 1 - x^2 (1/2! - x^2 (1/4! - ...)): the first left-out terms, x^19/19!
// and x^20/20!, are below 1e-19 there. The coefficients 1/n! are
// divisions of exact integers, each rounded once.
double sin_small(double x)
{
    const double x2 = x * x;
    double q = 1.0 / 355687428096000.0;  // 17!
    q = 1.0 / 1307674368000.0 - x2 * q;  // 15!
    q = 1.0 / 6227020800.0 - x2 * q;     // 13!
    q = 1.0 / 39916800.0 - x2 * q;       // 11!
    q = 1.0 / 362880.0 - x2 * q;         // 9!
    q = 1.0 / 5040.0 - x2 * q;           // 7!
    q = 1.0 / 120.0 - x2 * q;            // 5!
    q = 1.0 / 6.0 - x2 * q;              // 3!
    return x - x * (x2 * q);
}

double cos_small(double x)
{
    const double x2 = x * x;
    double q = 1.0 / 6402373705728000.0;  // 18!
    q = 1.0 / 20922789888000.0 - x2 * q;  // 16!
    q = 1.0 / 87178291200.0 - x2 * q;     // 14!
    q = 1.0 / 479001600.0 - x2 * q;       // 12!
    q = 1.0 / 3628800.0 - x2 * q;         // 10!
    q = 1.0 / 40320.0 - x2 * q;           // 8!
    q = 1.0 / 720.0 - x2 * q;             // 6!
    q = 1.0 / 24.0 - x2 * q;              // 4!
    q = 0.5 - x2 * q;                     // 2!
    return 1 - x2 * q;
}

}  // namespace

void sincos_deg(double* s, double* c, double deg)
{
    if (!std::isfinite(deg)) {
        *s = std::numeric_limits<double>::quiet_NaN();
        *c = *s;
        return;
    }
    // Step 1: |deg| mod 360, exact; the sign comes back at the end, as
    // sin(-a) = -sin(a) and cos(-a) = cos(a).
    double r = std::fmod(std::fabs(deg), 360.0);
    // Step 2: the nearest multiple of 90, k quarter turns, and the rest.
    // r - 90 k is exact: r lies between 90 k / 2 and 2 (90 k) for k >= 1.
    const int k = static_cast<int>((r + 45) / 90);
    r -= 90.0 * k;
    // Step 3: the rest in radians (one rounding) and its sine and cosine.
    const double x = r * (3.14159265358979323846 / 180);
    const double sx = sin_small(x);
    const double cx = cos_small(x);
    // Step 4: back by the quarter turns; + 0.0 turns -0 into +0.
    double so = 0;
    double co = 0;
    switch (k % 4) {
    case 0: so = sx; co = cx; break;
    case 1: so = cx; co = -sx; break;
    case 2: so = -sx; co = -cx; break;
    default: so = -cx; co = sx; break;
    }
    *s = (deg < 0 ? -so : so) + 0.0;
    *c = co + 0.0;
}
