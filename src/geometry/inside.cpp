// Inside test by the sum of angle-weighted edge normals.
//
// For every edge, the unit normal of the plane through the point and the edge
// is weighted by the angle the edge subtends at the point. For a point in the
// polygon's plane all these normals are +-n, so |sum| is |winding angle|:
// about 2 pi inside, about 0 outside. An edge on a line through the point
// (the point on it, or at one of its ends) has a zero cross product and adds
// nothing.
#include "geometry/extended.h"
#include "geometry/shared.h"
#include "geometry/triangulate.h"


int poly_inside(const Vector* poly, int16_t polysize, const Vector* v)
{
    Vector sum;
    Vector v1;
    Vector v2;
    Vector cross;
    vect_init(&sum, 0.0F, 0.0F, 0.0F);
    for (int16_t i = 0; i < polysize; i++) {
        vect_sub(&v1, v, &poly[i]);
        vect_sub(&v2, v, &poly[(i + 1) % polysize]);
        cross_prod(&cross, &v1, &v2);
        const float magcross = vect_mag(&cross);
        if (magcross > 0.0) {
            // Multiplied by the rounded reciprocal, never divided: the two
            // differ in the last bit.
            vect_scale(&cross, ext::recip(magcross));
        }
        vect_scale(&cross, vect_angle(&v1, &v2));
        vect_add(&sum, &sum, &cross);
    }
    return vect_mag(&sum) > inside_threshold ? 1 : 0;
}
