// A digest of the whole number model: lengths, scalar and vector products,
// angles and inside tests over random polygons and points drawn so that many
// points lie on edges and vertices, where the last bit decides. Two builds
// (x87 and portable arithmetic, or two platforms) agree on every bit exactly
// when their digests agree.
//
//   model_digest [--dump] [--expect HEX] [ROUNDS]
//
// Prints "digest HEX over N results"; --dump prints every result as well,
// one a line, to find where two builds part; --expect exits 1 unless the
// digest is HEX. The random numbers come from std::mt19937_64, whose output
// the language fixes, and are turned into floats by bit operations only, so
// every platform tests the same operands.
#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "geometry/triangulate.h"
#include "geometry/vector.h"

namespace {

using Rng = std::mt19937_64;

struct Digest {
    uint64_t hash = 14695981039346656037ULL;  // FNV-1a over 32-bit words
    uint64_t count = 0;
    bool dump = false;

    void add(const char* what, uint32_t word)
    {
        hash = (hash ^ word) * 1099511628211ULL;
        hash ^= hash >> 29;  // keeps the high bits flowing into the low ones
        count++;
        if (dump) {
            std::printf("%" PRIu64 " %s %08" PRIX32 "\n", count, what, word);
        }
    }

    void add(const char* what, float f)
    {
        add(what, std::bit_cast<uint32_t>(f));
    }

    void add(const char* what, const Vector& v)
    {
        add(what, v.x);
        add(what, v.y);
        add(what, v.z);
    }
};

uint64_t draw(Rng& rng, uint64_t n)
{
    return rng() % n;
}

// A coordinate: a small integer on a grid of a random power-of-two step
// (sums, differences and midpoints of such values are exact, so points land
// exactly on edges), or a float with random bits in a random range.
float coordinate(Rng& rng, int step_exp)
{
    if (draw(rng, 4) != 0) {
        const auto k = static_cast<int>(draw(rng, 33)) - 16;
        return std::bit_cast<float>(std::bit_cast<uint32_t>(static_cast<float>(k)) +
                                    (k != 0 ? static_cast<uint32_t>(step_exp) << 23 : 0U));
    }
    const uint32_t exp = 127 + static_cast<uint32_t>(step_exp) + static_cast<uint32_t>(draw(rng, 8));
    return std::bit_cast<float>(((static_cast<uint32_t>(rng()) & 1U) << 31) | (exp << 23) |
                                (static_cast<uint32_t>(rng()) & 0x7FFFFFU));
}

Vector point(Rng& rng, int step_exp, bool planar)
{
    return {coordinate(rng, step_exp), coordinate(rng, step_exp), planar ? 0.0F : coordinate(rng, step_exp)};
}

}  // namespace

int main(int argc, char** argv)
{
    Digest d;
    uint64_t rounds = 20000;
    const char* expect = nullptr;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--dump") == 0) {
            d.dump = true;
        } else if (std::strcmp(argv[i], "--expect") == 0 && i + 1 < argc) {
            expect = argv[++i];
        } else {
            rounds = std::strtoull(argv[i], nullptr, 10);
        }
    }

    Rng rng(20240601);
    Vector poly[12];
    for (uint64_t r = 0; r < rounds; r++) {
        // Steps from 2^-40 to 2^40, with exponents of the random floats up
        // to 7 above: wide enough for subnormal products and far from the
        // float range's end.
        const int step_exp = static_cast<int>(draw(rng, 81)) - 40;
        const bool planar = draw(rng, 4) != 0;
        const auto n = static_cast<int16_t>(3 + draw(rng, 10));
        for (int16_t i = 0; i < n; i++) {
            poly[i] = point(rng, step_exp, planar);
        }
        // The operations themselves, on edge vectors of the polygon.
        Vector e1;
        Vector e2;
        Vector c;
        vect_sub(&e1, &poly[1], &poly[0]);
        vect_sub(&e2, &poly[2], &poly[0]);
        cross_prod(&c, &e1, &e2);
        d.add("cross", c);
        d.add("dot", dot_prod(&e1, &e2));
        d.add("mag", vect_mag(&c));
        d.add("angle", vect_angle(&e1, &e2));
        d.add("angle-self", vect_angle(&e1, &e1));

        // Inside tests: at a vertex, on an edge's midpoint, at the centroid
        // of three vertices, at a random point, and at points off the plane.
        Vector pts[5];
        const auto k = static_cast<int16_t>(draw(rng, static_cast<uint64_t>(n)));
        const Vector& a = poly[k];
        const Vector& b = poly[(k + 1) % n];
        pts[0] = a;
        vect_add(&pts[1], &a, &b);
        vect_scale(&pts[1], 0.5F);
        vect_add(&pts[2], &poly[0], &poly[1]);
        vect_add(&pts[2], &pts[2], &poly[2]);
        vect_scale(&pts[2], 1.0F / 3.0F);
        pts[3] = point(rng, step_exp, planar);
        vect_sub(&pts[4], &b, &a);
        vect_scale(&pts[4], std::bit_cast<float>(0x3E800000U + static_cast<uint32_t>(draw(rng, 1U << 24))));
        vect_add(&pts[4], &pts[4], &a);  // on the edge, from a quarter of the way on
        for (const Vector& p : pts) {
            d.add("inside", static_cast<uint32_t>(poly_inside(poly, n, &p)));
        }
        // The same polygon as a triangle fan from vertex 0, as the ear
        // removal tests its candidate triangles.
        for (int16_t i = 1; i + 1 < n; i++) {
            const Vector tri[3] = {poly[0], poly[i], poly[i + 1]};
            d.add("triangle", static_cast<uint32_t>(poly_inside(tri, 3, &pts[static_cast<size_t>(i) % 5])));
        }
    }
    std::printf("digest %016" PRIX64 " over %" PRIu64 " results\n", d.hash, d.count);
    if (expect != nullptr) {
        char got[17];
        std::snprintf(got, sizeof got, "%016" PRIX64, d.hash);
        if (std::strcmp(got, expect) != 0) {
            std::printf("expected digest %s\n", expect);
            return 1;
        }
    }
    return 0;
}
