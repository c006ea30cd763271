// Cuts one polygon with remove_triangle and with the engine and reports the
// first difference: a triangle, a result, the final count or the buffer.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "geometry/ear_engine.h"
#include "geometry/triangulate.h"
#include "shapes.h"

namespace diff {

// n, or n divided by TRIFILL_DIFF_SHARE, which the slow builds (under an
// emulator, under sanitizers) set; the long runs are tests/long_diff.sh's.
inline uint64_t share_of(uint64_t n)
{
    const char* share = std::getenv("TRIFILL_DIFF_SHARE");
    const long d = share != nullptr ? std::strtol(share, nullptr, 10) : 1;
    return n / static_cast<uint64_t>(d > 1 ? d : 1);
}

inline std::string hex(const Vector& v)
{
    char s[80];
    std::snprintf(s, sizeof s, "(%a, %a, %a)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return s;
}

// Bit for bit, so that -0 and 0 differ, and a NaN is the same as itself.
inline bool same(const Vector& a, const Vector& b)
{
    const auto word = [](float f) { return std::bit_cast<uint32_t>(f); };
    return word(a.x) == word(b.x) && word(a.y) == word(b.y) && word(a.z) == word(b.z);
}

// "" when both cut p identically, else what differed first. *cuts is the
// number of triangles cut.
inline std::string compare(const shapes::Poly& p, int* cuts)
{
    static Vector ref[ear_capacity];
    static Vector fast[ear_capacity];
    static EarEngine engine;
    const auto n = static_cast<int16_t>(p.size());
    std::copy(p.begin(), p.end(), ref);  // no memcpy: an empty polygon has no data()
    std::copy(p.begin(), p.end(), fast);
    int16_t nr = n;
    int16_t nf = n;
    ear_start(&engine, fast, nf);
    *cuts = 0;
    for (;;) {
        Vector r[3] = {};
        Vector f[3] = {};
        const int16_t gr = remove_triangle(ref, &nr, &r[0], &r[1], &r[2]);
        const int16_t gf = ear_step(&engine, fast, &nf, &f[0], &f[1], &f[2]);
        const std::string at = "cut " + std::to_string(*cuts) + ": ";
        if (gr != gf) {
            return at + "result " + std::to_string(gr) + " vs " + std::to_string(gf);
        }
        if (nr != nf) {
            return at + "count " + std::to_string(nr) + " vs " + std::to_string(nf);
        }
        if (gr == 0) {
            break;
        }
        for (int k = 0; k < 3; k++) {
            if (!same(r[k], f[k])) {
                return at + "corner " + std::to_string(k) + " " + hex(r[k]) + " vs " + hex(f[k]);
            }
        }
        ++*cuts;
    }
    for (int16_t k = 0; k < n; k++) {
        if (!same(ref[k], fast[k])) {
            return "buffer record " + std::to_string(k) + " " + hex(ref[k]) + " vs " + hex(fast[k]);
        }
    }
    return "";
}

inline std::string show(const shapes::Poly& p)
{
    std::string s;
    for (const auto& v : p) {
        s += hex(v) + " ";
    }
    return s;
}

// Case number i of a run: of the given family (or any, for -1), a size up
// to max_n (mostly small), a random direction and start, sometimes a scale
// far from 1 or z != 0.
inline shapes::Poly make_case(uint64_t seed, uint64_t i, int max_n, int family)
{
    shapes::Rng r{seed * 0x2545F4914F6CDD1DULL + i};
    if (family < 0) {
        family = r.below(shapes::family_count);
    }
    int n = 3 + r.below(22);
    if (r.below(40) == 0) {
        n = 3 + r.below(max_n - 2);
    }
    shapes::Poly p = shapes::make(family, n, &r);
    shapes::relist(&p, &r);
    const int pick = r.below(40);
    if (pick < 10) {
        // In range and near both ends of it, and beyond either end.
        static const int exps[10] = {-149, -128, -100, -60, -44, -20, 24, 52, 60, 90};
        shapes::scale(&p, exps[r.below(10)], r.below(2) == 0 ? 1.0 : 1.37);
    } else if (pick == 10) {
        p[static_cast<size_t>(r.below(static_cast<int>(p.size())))].z = 1.0F;
    } else if (pick < 20) {
        // Noise in place of a zero, and drawings far from their origin.
        shapes::vary(&p, 1 + r.below(shapes::variant_count - 1));
    }
    return p;
}

}  // namespace diff
