// One step of ear clipping, the reference.
//
// Candidate i has the corners a = i, b = i+1, c = i+2 (mod n); b is the tip.
// It is an ear when its centroid lies inside the whole current polygon and
// no other vertex (by index) lies inside the candidate triangle. The lowest
// passing candidate is cut, and every call searches afresh from candidate 0,
// so a convex polygon with no three collinear vertices is cut into the fan
// around vertex 0.
#include "geometry/shared.h"
#include "geometry/triangulate.h"


int16_t remove_triangle(Vector* poly, int16_t* polysize, Vector* v1, Vector* v2, Vector* v3)
{
    const int16_t n = *polysize;
    if (n < 3) {
        return 0;
    }
    if (n == 3) {
        // The last triangle goes without a test, even when it is flat.
        vect_copy(v1, &poly[0]);
        vect_copy(v2, &poly[1]);
        vect_copy(v3, &poly[2]);
        *polysize = 0;
        return 1;
    }
    Vector tri[3];
    Vector center;
    for (int16_t i = 0; i < n; i++) {
        const int16_t a = i;
        const auto b = static_cast<int16_t>((i + 1) % n);
        const auto c = static_cast<int16_t>((i + 2) % n);
        vect_copy(&tri[0], &poly[a]);
        vect_copy(&tri[1], &poly[b]);
        vect_copy(&tri[2], &poly[c]);

        centroid(&center, tri);
        if (poly_inside(poly, n, &center) == 0) {
            continue;
        }

        // Skipping goes by index: a repeat of a corner elsewhere is tested.
        bool blocked = false;
        for (int16_t j = 0; j < n && !blocked; j++) {
            if (j != a && j != b && j != c && poly_inside(tri, 3, &poly[j]) == 1) {
                blocked = true;
            }
        }
        if (blocked) {
            continue;
        }

        vect_copy(v1, &tri[0]);
        vect_copy(v2, &tri[1]);
        vect_copy(v3, &tri[2]);
        *polysize = static_cast<int16_t>(n - 1);
        for (int16_t j = b; j <= n - 2; j++) {
            vect_copy(&poly[j], &poly[j + 1]);
        }
        return 1;
    }
    return 0;
}
