// Times the region filler on outline families and sizes, checking each cut
// (n - 2 faces of positive area adding up to the outline's area).
//
//     fill_bench [--dump DIR] [family|all] [n ...]
//
// Prints: family, n, faces, milliseconds per cut (best of several rounds),
// and "ok" or what failed. With --dump, writes each outline to
// DIR/family_n.txt (one "x y" line per point) for bench/fill_earcut.py.
// The family "small" cuts 50,000 outlines of 8 and of 32 points with one
// working record, as a converter does: milliseconds for all of them.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/fill.h"
#include "geometry/orient.h"

namespace {

std::vector<P2> outline(const std::string& family, int n)
{
    std::vector<P2> p;
    uint64_t s = 12345;
    const auto unit = [&s] {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(s >> 11) * 0x1p-53;
    };
    if (family == "comb") {
        const int teeth = std::max(1, (n - 2) / 4);
        p.push_back({0, 0});
        for (int k = 0; k < teeth; ++k) {
            p.push_back({2.0 * k, 10});
            p.push_back({2.0 * k + 1, 10});
            p.push_back({2.0 * k + 1, 1});
            p.push_back({2.0 * k + 2, 1});
        }
        p.back() = {2.0 * teeth, 0};
        return p;
    }
    if (family == "spiral") {
        const double turns = std::max(1.0, n / 400.0);
        std::vector<P2> in;
        const int half = n / 2;  // points on each arm, outer and inner
        for (int k = 0; k < half; ++k) {
            const double a = 2 * std::numbers::pi * turns * k / half;
            p.push_back({(1 + a) * std::cos(a), (1 + a) * std::sin(a)});
            in.push_back({(0.5 + a) * std::cos(a), (0.5 + a) * std::sin(a)});
        }
        p.insert(p.end(), in.rbegin(), in.rend());
        return p;
    }
    for (int k = 0; k < n; ++k) {
        const double a = 2 * std::numbers::pi * k / n;
        double r = 10;
        if (family == "star") {
            r = k % 2 != 0 ? 10 : 3;
        } else if (family == "random_simple") {
            r = 5 + 5 * unit();  // star-shaped: random radii at even angles
        } else if (family == "wavy") {
            r = 1000 + 0.5 * std::sin(0.37 * k);  // a long outline of short edges
        }
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

double seconds(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

const char* verdict(const Fill& f, const std::vector<P2>& p)
{
    if (f.tris.size() / 3 != p.size() - 2) {
        return "WRONG COUNT";
    }
    double want = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const P2 a{p[i].x - p[0].x, p[i].y - p[0].y};
        const P2 b{p[(i + 1) % p.size()].x - p[0].x, p[(i + 1) % p.size()].y - p[0].y};
        want += a.x * b.y - a.y * b.x;
    }
    double sum = 0;
    for (size_t k = 0; k < f.tris.size(); k += 3) {
        const P2 a = f.corners[f.tris[k]];
        const P2 b = f.corners[f.tris[k + 1]];
        const P2 c = f.corners[f.tris[k + 2]];
        if (orient(a, b, c) <= 0) {
            return "FACE NOT POSITIVE";
        }
        sum += (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    }
    return std::fabs(sum - std::fabs(want)) <= 1e-9 * std::fabs(want) ? "ok" : "WRONG AREA";
}

// Writes outline p of family fam and size n to dir, one "x y" line per
// point; false when the file cannot be written.
bool dump_outline(const char* dir, const char* fam, int n, const std::vector<P2>& p)
{
    const std::string path = std::string(dir) + "/" + fam + "_" + std::to_string(n) + ".txt";
    FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    for (const P2& q : p) {
        std::fprintf(out, "%.17g %.17g\n", q.x, q.y);
    }
    std::fclose(out);
    return true;
}

// Cuts p calls times per round into *f, in at least 2 rounds and at most
// 5, until the rounds took half a second; the best round's seconds.
double best_of_rounds(Fill* f, FillWork* w, const std::vector<P2>& p, int calls)
{
    double best = 1e300;
    double total = 0;
    for (int round = 0; round < 5 && (round < 2 || total < 0.5); ++round) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int c = 0; c < calls; ++c) {
            fill_loop(f, w, p.data(), p.size());
        }
        const double t = seconds(t0);
        best = std::min(best, t);
        total += t;
    }
    return best;
}

// Family fam at each size, cut and timed: one line each.
void time_family(Fill* f, FillWork* w, const char* fam, const std::vector<int>& sizes)
{
    const bool small = std::strcmp(fam, "small") == 0;
    for (const int n : small ? std::vector<int>{8, 32} : sizes) {
        const std::vector<P2> p = outline(small ? "random_simple" : fam, n);
        const double best = best_of_rounds(f, w, p, small ? 50000 : 1);
        std::printf("%-14s %8d %8zu %12.4f %s\n", fam, n, f->tris.size() / 3, best * 1e3, verdict(*f, p));
        std::fflush(stdout);
    }
}

// Family fam at each size written to dir; false when a file cannot be.
bool dump_family(const char* dir, const char* fam, const std::vector<int>& sizes)
{
    return std::ranges::all_of(sizes, [&](int n) { return dump_outline(dir, fam, n, outline(fam, n)); });
}

}  // namespace

int main(int argc, char** argv)
{
    int i = 1;
    const char* dump = nullptr;
    if (i + 1 < argc && std::strcmp(argv[i], "--dump") == 0) {
        dump = argv[i + 1];
        i += 2;
    }
    const std::string what = i < argc ? argv[i++] : "all";
    std::vector<int> sizes;
    for (; i < argc; ++i) {
        sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) {
        sizes = {100, 1000, 10000, 100000};
    }
    const char* families[] = {"convex", "star", "spiral", "random_simple", "comb", "wavy", "small"};
    if (dump == nullptr) {
        std::printf("%-14s %8s %8s %12s %s\n", "family", "n", "faces", "fill_ms", "check");
    }
    Fill f;
    FillWork w;
    for (const char* fam : families) {
        if (what != "all" && what != fam) {
            continue;
        }
        // The family "small" is timed only, never written.
        if (dump == nullptr) {
            time_family(&f, &w, fam, sizes);
        } else if (std::strcmp(fam, "small") != 0 && !dump_family(dump, fam, sizes)) {
            return 1;
        }
    }
    return 0;
}
