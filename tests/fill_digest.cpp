// The region filler's whole output hashed over generated regions: simple
// loops, holes and islands, and loops that cross themselves and each other.
// The faces depend on the input bits alone, so every platform must give the
// digest that x86-64 gives.
//
//     fill_digest [--expect HEX] [--simple-only] ROUNDS
//
// With --simple-only, only regions whose loops are simple and apart count:
// where expressions are evaluated wider than double (the x87), a crossing
// point, the one value the filler computes rather than decides, may round
// differently, while every decision stays the same.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "geometry/fill.h"

namespace {

struct Rng {
    uint64_t s;
    uint64_t next()
    {
        uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Integers and their quotients by powers of two: exact on every
    // platform, unlike sin and cos from the platform's library.
    double coord() { return static_cast<double>(next() % 20001) / 1024.0; }
};

struct Hash {
    uint64_t h = 0xCBF29CE484222325ULL;
    void add(uint64_t v)
    {
        for (int k = 0; k < 8; ++k) {
            h = (h ^ ((v >> (8 * k)) & 0xFFU)) * 0x100000001B3ULL;
        }
    }
    void add(double d)
    {
        uint64_t v = 0;
        std::memcpy(&v, &d, sizeof v);
        add(v);
    }
};

// A star-shaped loop about (cx, cy), of size about scale: points on a
// square's boundary at even steps, each pushed out or in by a random
// amount. Every coordinate is an integer over 2^20, formed in integers:
// the same double everywhere, whatever the platform's evaluation.
void star(std::vector<P2>* p, Rng* r, int n, int cx, int cy, int scale)
{
    for (int k = 0; k < n; ++k) {
        const int side = 4 * k / n;
        const int64_t t = 2 * static_cast<int64_t>(4 * k % n) - n;  // -n .. n
        const int64_t rad = scale * (512 + static_cast<int64_t>(r->next() % 512));  // 2^10 units
        const int64_t x = side == 0 ? n : side == 1 ? -t : side == 2 ? -n : t;
        const int64_t y = side == 0 ? t : side == 1 ? n : side == 2 ? -t : -n;
        // rad * x / n in units of 2^-20 of the plane, rounded by integer division.
        const int64_t px = cx * (int64_t{1} << 20) + rad * x * 1024 / n;
        const int64_t py = cy * (int64_t{1} << 20) + rad * y * 1024 / n;
        p->push_back({static_cast<double>(px) * 0x1p-20, static_cast<double>(py) * 0x1p-20});
    }
}

// Region k: simple, with holes and an island, or tangled, by k % 4.
void make_region(std::vector<P2>* pts, std::vector<uint32_t>* ends, Rng* r, int k)
{
    pts->clear();
    ends->clear();
    switch (k % 4) {
    case 0:  // simple
        star(pts, r, 4 + static_cast<int>(r->next() % 200), 10, 10, 8);
        ends->push_back(static_cast<uint32_t>(pts->size()));
        break;
    case 1:  // an outer loop with holes and an island
        star(pts, r, 40, 10, 10, 9);
        ends->push_back(static_cast<uint32_t>(pts->size()));
        star(pts, r, 12, 6, 10, 2);
        ends->push_back(static_cast<uint32_t>(pts->size()));
        star(pts, r, 12, 14, 10, 2);
        ends->push_back(static_cast<uint32_t>(pts->size()));
        star(pts, r, 6, 14, 10, 1);
        ends->push_back(static_cast<uint32_t>(pts->size()));
        break;
    default:  // tangled: points in random order, one loop or two
        for (int j = 0, n = 4 + static_cast<int>(r->next() % 12); j < n; ++j) {
            pts->push_back({r->coord(), r->coord()});
        }
        ends->push_back(static_cast<uint32_t>(pts->size()));
        if (k % 4 == 3) {
            for (int j = 0; j < 5; ++j) {
                pts->push_back({r->coord(), r->coord()});
            }
            ends->push_back(static_cast<uint32_t>(pts->size()));
        }
        break;
    }
}

// The filler's whole output into h: corners, faces, and the record.
void add_fill(Hash* h, const Fill& out)
{
    h->add(static_cast<uint64_t>(out.corners.size()));
    for (const P2& c : out.corners) {
        h->add(c.x);
        h->add(c.y);
    }
    for (const uint32_t t : out.tris) {
        h->add(static_cast<uint64_t>(t));
    }
    const FillStats& s = out.stats;
    h->add(static_cast<uint64_t>(s.removed + 131 * s.crossings + 8191 * s.holes + (s.simple ? 1 : 0) + (s.exact ? 2 : 0)));
}

}  // namespace

int main(int argc, char** argv)
{
    int i = 1;
    const char* expect = nullptr;
    if (i + 1 < argc && std::strcmp(argv[i], "--expect") == 0) {
        expect = argv[i + 1];
        i += 2;
    }
    bool simple_only = false;
    if (i < argc && std::strcmp(argv[i], "--simple-only") == 0) {
        simple_only = true;
        ++i;
    }
    const int rounds = i < argc ? std::atoi(argv[i]) : 2000;
    Rng r{42};
    Hash h;
    Fill out;
    FillWork work;
    std::vector<P2> pts;
    std::vector<uint32_t> ends;
    for (int k = 0; k < rounds; ++k) {
        make_region(&pts, &ends, &r, k);
        if (!fill_region(&out, &work, {pts.data(), pts.size(), ends.data(), ends.size()})) {
            std::fprintf(stderr, "round %d refused\n", k);
            return 1;
        }
        if (simple_only && !out.stats.simple) {
            continue;
        }
        add_fill(&h, out);
    }
    char got[17];
    std::snprintf(got, sizeof got, "%016llX", static_cast<unsigned long long>(h.h));
    std::printf("%s\n", got);
    if (expect != nullptr && std::strcmp(expect, got) != 0) {
        std::fprintf(stderr, "digest %s, expected %s\n", got, expect);
        return 1;
    }
    return 0;
}
