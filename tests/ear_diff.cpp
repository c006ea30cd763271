// Long differential run of the engine against remove_triangle.
//
//   ear_diff SEED COUNT [MAX_N]
//
// Cuts COUNT generated polygons (every family, mostly small, up to MAX_N
// vertices, default 400) both ways and stops at the first difference,
// printing the polygon in hexadecimal floats. Exit status 0 when all agree.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "diff.h"
#include "shapes.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::printf("usage: ear_diff SEED COUNT [MAX_N]\n");
        return 2;
    }
    const uint64_t seed = std::strtoull(argv[1], nullptr, 10);
    const uint64_t count = std::strtoull(argv[2], nullptr, 10);
    const int max_n = argc > 3 ? std::atoi(argv[3]) : 400;
    if (max_n < 3 || max_n > 1999) {
        std::printf("MAX_N must be 3 to 1999\n");
        return 2;
    }
    long cuts_total = 0;
    for (uint64_t i = 0; i < count; i++) {
        const shapes::Poly p = diff::make_case(seed, i, max_n, -1);
        int cuts = 0;
        const std::string d = diff::compare(p, &cuts);
        if (!d.empty()) {
            std::printf("seed %llu case %llu (%zu vertices): %s\n%s\n", static_cast<unsigned long long>(seed),
                        static_cast<unsigned long long>(i), p.size(), d.c_str(), diff::show(p).c_str());
            return 1;
        }
        cuts_total += cuts;
    }
    std::printf("seed %llu: %llu polygons, %ld triangles, all identical\n", static_cast<unsigned long long>(seed),
                static_cast<unsigned long long>(count), cuts_total);
    return 0;
}
