// Writes a large R12-style drawing for the streaming benchmark: a short
// header and tables section, then an ENTITIES section of small convex
// polylines (4 to 8 vertices) drawn in the XZ plane, every line ending in
// CR LF and every group code right-aligned in three columns, as such
// writers do. The same arguments always give the same bytes.
//
//   make_drawing polylines out.dxf
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>

#include "drawing.h"

namespace {

void polyline(std::FILE* f, std::mt19937_64* rng)
{
    const int n = 4 + static_cast<int>((*rng)() % 5);
    const double cx = unit(rng) * 100000.0;
    const double cz = unit(rng) * 100000.0;
    const double r = 1.0 + unit(rng) * 49.0;
    // Angles in increasing order on a circle: a convex outline.
    double a[8];
    for (int i = 0; i < n; i++) {
        a[i] = (i + 0.2 + 0.6 * unit(rng)) * 2.0 * std::numbers::pi / n;
    }
    group(f, 0, "POLYLINE");
    group(f, 8, "WALLS");
    closed_polyline(f);
    for (int i = 0; i < n; i++) {
        group(f, 0, "VERTEX");
        group(f, 8, "WALLS");
        coord(f, 10, cx + r * std::cos(a[i]));
        coord(f, 20, 0.0);
        coord(f, 30, cz + r * std::sin(a[i]));
    }
    group(f, 0, "SEQEND");
    group(f, 8, "WALLS");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: make_drawing polylines out.dxf\n", stderr);
        return 2;
    }
    const long count = std::atol(argv[1]);
    std::FILE* f = open_drawing(argv[2]);
    if (f == nullptr) {
        return 1;
    }
    header_section(f, "AC1009");
    group(f, 0, "SECTION");
    group(f, 2, "TABLES");
    group(f, 0, "TABLE");
    group(f, 2, "LAYER");
    group(f, 70, "     1");
    group(f, 0, "LAYER");
    group(f, 2, "WALLS");
    group(f, 70, "     0");
    group(f, 62, "     7");
    group(f, 6, "CONTINUOUS");
    group(f, 0, "ENDTAB");
    group(f, 0, "ENDSEC");
    group(f, 0, "SECTION");
    group(f, 2, "ENTITIES");
    std::mt19937_64 rng(20261222);
    for (long i = 0; i < count; i++) {
        polyline(f, &rng);
    }
    return close_drawing(f, argv[2]);
}
