#include "geometry/vector.h"

#include <cmath>

#include "geometry/acos.h"
#include "geometry/extended.h"
#include "geometry/shared.h"

void vect_init(Vector* v, float x, float y, float z)
{
    v->x = x;
    v->y = y;
    v->z = z;
}

void vect_copy(Vector* v1, const Vector* v2)
{
    *v1 = *v2;
}

// One float operation each: the result is the correctly rounded float of the
// exact sum, difference or product, whatever precision evaluates it. On a
// 32-bit x87 build the operation runs in the 80-bit registers and the store
// into the record rounds it; rounding first to 64 bits changes nothing, as
// 64 >= 2 * 24 + 2 (a product of floats is even exact there). GCC before 13
// does not round a float assigned to a local variable in C++ on the x87, so
// the geometry keeps no float arithmetic result in a local: each goes
// straight into a record, and every other float is a conversion, which it
// does round.
void vect_add(Vector* v1, const Vector* v2, const Vector* v3)
{
    v1->x = v2->x + v3->x;
    v1->y = v2->y + v3->y;
    v1->z = v2->z + v3->z;
}

void vect_sub(Vector* v1, const Vector* v2, const Vector* v3)
{
    v1->x = v2->x - v3->x;
    v1->y = v2->y - v3->y;
    v1->z = v2->z - v3->z;
}

void vect_scale(Vector* v, float k)
{
    v->x = k * v->x;
    v->y = k * v->y;
    v->z = k * v->z;
}

// Zero only for the zero vector: the squares are formed in extended, where
// even the smallest subnormal float squared (about 2e-90) survives the
// rounding to double.
float vect_mag(const Vector* v)
{
    if (v->x == 0.0 && v->y == 0.0 && v->z == 0.0) {
        return 0.0F;
    }
    const auto mag = static_cast<float>(std::sqrt(ext::sum_squares(v->x, v->y, v->z)));
    return mag;
}

float dot_prod(const Vector* v1, const Vector* v2)
{
    return ext::sum3_prod(v1->x, v2->x, v1->y, v2->y, v1->z, v2->z);
}

void cross_prod(Vector* v1, const Vector* v2, const Vector* v3)
{
    v1->x = ext::diff_prod(v2->y, v3->z, v2->z, v3->y);
    v1->y = ext::diff_prod(v2->z, v3->x, v2->x, v3->z);
    v1->z = ext::diff_prod(v2->x, v3->y, v2->y, v3->x);
}

// The lengths are rounded to float before their product is formed, so the
// cosine of parallel vectors can land a little inside or outside [-1, 1]:
// (1, 2, 3) with (2, 4, 6) gives 0.99999994 and an angle of 0.00034526698,
// (1, 1, 0) with (3, 3, 0) gives 1.0000001 and is clamped to 0.
float vect_angle(const Vector* v1, const Vector* v2)
{
    const float mag1 = vect_mag(v1);
    const float mag2 = vect_mag(v2);
    if (ext::prod_is_zero(mag1, mag2)) {
        return 0.0F;
    }
    const float cos_theta = ext::div_prod(dot_prod(v1, v2), mag1, mag2);
    if (cos_theta <= -1.0) {
        return angle_pi;
    }
    if (cos_theta >= 1.0) {
        return 0.0F;
    }
    return acos_rounded(cos_theta);  // float(acos(double(cos_theta)))
}
