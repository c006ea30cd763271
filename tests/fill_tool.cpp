// Cuts regions read from standard input and prints their faces, for the
// interoperability check against shapely (tests/interop/fill_check.py).
//
// Input: per region a line "region", then per loop a line "loop" followed
// by one "x y" line per point (hexadecimal or decimal doubles), and a line
// "end". Output per region: "faces N", N lines of six coordinates in
// hexadecimal, then a line of the record: loops points nonfinite removed
// crossings holes simple exact.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/fill.h"

namespace {

// The region's loops closed at ends, cut; its faces and record printed, or
// "malformed".
void cut_and_print(Fill* out, FillWork* work, const std::vector<P2>& pts, std::vector<uint32_t>* ends)
{
    ends->push_back(static_cast<uint32_t>(pts.size()));
    if (!ends->empty() && ends->front() == 0) {
        ends->erase(ends->begin());
    }
    const FillInput in{pts.data(), pts.size(), ends->data(), ends->size()};
    if (!fill_region(out, work, in)) {
        std::printf("malformed\n");
        return;
    }
    std::printf("faces %zu\n", out->tris.size() / 3);
    for (size_t k = 0; k < out->tris.size(); k += 3) {
        for (int j = 0; j < 3; ++j) {
            const P2 c = out->corners[out->tris[k + j]];
            std::printf("%a %a%s", c.x, c.y, j < 2 ? " " : "\n");
        }
    }
    const FillStats& s = out->stats;
    std::printf("%zu %zu %zu %zu %zu %zu %d %d\n", s.loops, s.points, s.nonfinite, s.removed, s.crossings, s.holes,
                s.simple ? 1 : 0, s.exact ? 1 : 0);
}

// The point of an "x y" line.
P2 read_point(const std::string& line)
{
    std::istringstream is(line);
    std::string a;
    std::string b;
    is >> a >> b;
    return {std::strtod(a.c_str(), nullptr), std::strtod(b.c_str(), nullptr)};
}

}  // namespace

int main()
{
    Fill out;
    FillWork work;
    std::vector<P2> pts;
    std::vector<uint32_t> ends;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "region") {
            pts.clear();
            ends.clear();
        } else if (line == "loop") {
            if (!pts.empty() || !ends.empty()) {
                ends.push_back(static_cast<uint32_t>(pts.size()));
            }
        } else if (line == "end") {
            cut_and_print(&out, &work, pts, &ends);
        } else if (!line.empty()) {
            pts.push_back(read_point(line));
        }
    }
    return 0;
}
