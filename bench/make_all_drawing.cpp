// Writes a drawing of small closed outlines for the full-precision mode's
// benchmark: LWPOLYLINE and 2D POLYLINE entities in turn, 4 to 8 vertices
// each round a centre, every third edge an arc (bulge 0.1 to 0.4), with
// the handles, owners and subclass markers of an R2000 file. With plain
// set, the same vertices as R12 POLYLINEs with straight edges in the XY
// plane, the drawing the default mode fills with the switch xy. The same
// arguments always give the same bytes.
//
//   make_all_drawing outlines out.dxf [plain]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <random>

#include "drawing.h"

namespace {

struct Gen {
    std::mt19937_64 rng{20261224};
    long handle = 0x100;  // the next entity's handle
};

void head(std::FILE* f, Gen* g, const char* kind, bool plain)
{
    group(f, 0, kind);
    if (plain) {
        group(f, 8, "PLOTS");
        return;
    }
    std::fprintf(f, "  5\r\n%lX\r\n", g->handle++);
    group(f, 330, "1F");
    group(f, 100, "AcDbEntity");
    group(f, 8, "PLOTS");
}

void outline(std::FILE* f, Gen* g, long k, bool plain)
{
    const int n = 4 + static_cast<int>(g->rng() % 5);
    const double cx = unit(&g->rng) * 100000.0;
    const double cy = unit(&g->rng) * 100000.0;
    const double r = 1.0 + unit(&g->rng) * 49.0;
    double x[8];
    double y[8];
    double b[8];
    for (int i = 0; i < n; i++) {
        const double a = (i + 0.2 + 0.6 * unit(&g->rng)) * 2.0 * std::numbers::pi / n;
        x[i] = cx + r * std::cos(a);
        y[i] = cy + r * std::sin(a);
        b[i] = i % 3 == 0 ? 0.1 + 0.3 * unit(&g->rng) : 0.0;
    }
    if (plain) {
        head(f, g, "POLYLINE", true);
        group(f, 66, "     1");
        group(f, 70, "     1");
        for (int i = 0; i < n; i++) {
            head(f, g, "VERTEX", true);
            coord(f, 10, x[i]);
            coord(f, 20, y[i]);
            coord(f, 30, 0.0);
        }
        head(f, g, "SEQEND", true);
        return;
    }
    if (k % 2 == 0) {
        head(f, g, "LWPOLYLINE", false);
        group(f, 100, "AcDbPolyline");
        std::fprintf(f, " 90\r\n%d\r\n", n);
        group(f, 70, "     1");
        for (int i = 0; i < n; i++) {
            coord(f, 10, x[i]);
            coord(f, 20, y[i]);
            if (b[i] != 0) {
                coord(f, 42, b[i]);
            }
        }
        return;
    }
    head(f, g, "POLYLINE", false);
    group(f, 100, "AcDb2dPolyline");
    closed_polyline(f);
    for (int i = 0; i < n; i++) {
        head(f, g, "VERTEX", false);
        group(f, 100, "AcDbVertex");
        group(f, 100, "AcDb2dVertex");
        coord(f, 10, x[i]);
        coord(f, 20, y[i]);
        coord(f, 30, 0.0);
        if (b[i] != 0) {
            coord(f, 42, b[i]);
        }
    }
    head(f, g, "SEQEND", false);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "plain") != 0)) {
        std::fputs("usage: make_all_drawing outlines out.dxf [plain]\n", stderr);
        return 2;
    }
    const long count = std::atol(argv[1]);
    const bool plain = argc == 4;
    std::FILE* f = open_drawing(argv[2]);
    if (f == nullptr) {
        return 1;
    }
    header_section(f, plain ? "AC1009" : "AC1015");
    group(f, 0, "SECTION");
    group(f, 2, "ENTITIES");
    Gen g;
    for (long i = 0; i < count; i++) {
        outline(f, &g, i, plain);
    }
    return close_drawing(f, argv[2]);
}
