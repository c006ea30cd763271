// Ear removal on fuzzed polygons.
//
// The input's first byte chooses how the rest becomes vertices (z is 0, as
// the reader stores it):
//   even: two signed bytes per vertex, small integers, so collinear runs,
//         repeated vertices and points exactly on edges are common;
//   odd:  two floats' bits per vertex, any finite value;
//   3 (mod 4): a convex polygon, points of an ellipse in angular order
//         whose centre and radii are two floats' bits each (any finite
//         value), then three bytes per vertex: its share of the turn, and
//         a byte whose low bit puts noise for 0 (4.9e-14, 1e-40, ...) on a
//         coordinate near the centre's, as CAD programs write cos(pi/2).
// Every step of remove_triangle is checked against its contract: 0 leaves
// polygon, count and corners untouched; 1 hands out three cyclically
// consecutive vertices and removes exactly the middle one (or, at three
// vertices, hands out all three and sets the count to 0). A polygon of n
// vertices gives at most n - 2 triangles.
//
// The fast engine cuts the same polygon beside the reference and must agree
// with it on every result, corner, count and buffer record.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "geometry/ear_engine.h"
#include "geometry/triangulate.h"

namespace {

constexpr int max_n = 2000;
constexpr int16_t most = 1999;  // vertices the reader keeps at most

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "ear_fuzz: %s\n", what);
        std::abort();
    }
}

// Bit for bit, so that -0 and 0 differ and a NaN equals itself.
bool same(const Vector& a, const Vector& b)
{
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

float finite_or(float x, float other)
{
    return std::isfinite(x) ? x : other;
}

int16_t make_convex(const uint8_t* data, size_t size, Vector* poly)
{
    static const float noise[8] = {4.9e-14F, -1e-14F, 9.8e-14F, 1e-38F, 1e-40F, -1e-40F, 1e-45F, 0.0F};
    constexpr size_t head = 17;
    if (size < head) {
        return 0;
    }
    float f[4];
    std::memcpy(f, data + 1, sizeof f);
    const double cx = finite_or(f[0], 0.0F);
    const double cy = finite_or(f[1], 0.0F);
    const double rx = std::fabs(finite_or(f[2], 1.0F));
    const double ry = std::fabs(finite_or(f[3], 1.0F));
    const size_t count = std::min<size_t>((size - head) / 3, most);
    double total = 0;
    for (size_t k = 0; k < count; k++) {
        total += 1.0 + data[head + 3 * k] + 256.0 * data[head + 3 * k + 1];
    }
    double turn = 0;
    for (size_t k = 0; k < count; k++) {
        const uint8_t* d = data + head + 3 * k;
        const double t = 6.283185307179586 * turn / total;
        turn += 1.0 + d[0] + 256.0 * d[1];
        auto x = static_cast<float>(cx + rx * std::cos(t));
        auto y = static_cast<float>(cy + ry * std::sin(t));
        if ((d[2] & 1) != 0) {
            const float z = noise[(d[2] >> 1) & 7];
            if (std::fabs(x - cx) <= 1e-3 * rx) {
                x = static_cast<float>(cx) + z;
            } else if (std::fabs(y - cy) <= 1e-3 * ry) {
                y = static_cast<float>(cy) + z;
            }
        }
        vect_init(&poly[k], x, y, 0.0F);
    }
    return static_cast<int16_t>(count);
}

int16_t make_polygon(const uint8_t* data, size_t size, Vector* poly)
{
    if (size == 0) {
        return 0;
    }
    if (data[0] % 4 == 3) {
        return make_convex(data, size, poly);
    }
    int16_t n = 0;
    if (data[0] % 2 == 0) {
        for (size_t i = 1; i + 2 <= size && n < most; i += 2) {
            vect_init(&poly[n++], static_cast<int8_t>(data[i]), static_cast<int8_t>(data[i + 1]), 0.0F);
        }
    } else {
        for (size_t i = 1; i + 8 <= size && n < most; i += 8) {
            float c[2];
            std::memcpy(c, data + i, sizeof c);
            for (float& x : c) {
                x = std::isfinite(x) ? x : 0.0F;
            }
            vect_init(&poly[n++], c[0], c[1], 0.0F);
        }
    }
    return n;
}

// A step that cut nothing changed nothing.
void check_no_cut(const Vector* poly, const Vector* before, int16_t n, int16_t m, const Vector* v,
                  const Vector& mark)
{
    check(n == m, "a failed step changed the count");
    for (int k = 0; k < 3; k++) {
        check(same(v[k], mark), "a failed step wrote a corner");
    }
    for (int16_t j = 0; j < m; j++) {
        check(same(poly[j], before[j]), "a failed step changed the polygon");
    }
}

// A cut from m >= 4 vertices: for some tip b the corners are before[b-1],
// before[b], before[b+1] (cyclically), and the polygon is the old one
// without record b.
void check_cut(const Vector* poly, const Vector* before, int16_t n, int16_t m, const Vector* v)
{
    check(n == m - 1, "a cut did not remove one vertex");
    for (int16_t b = 0; b < m; b++) {
        const auto a = static_cast<int16_t>((b + m - 1) % m);
        const auto c = static_cast<int16_t>((b + 1) % m);
        if (!same(v[0], before[a]) || !same(v[1], before[b]) || !same(v[2], before[c])) {
            continue;
        }
        bool rest = true;
        for (int16_t j = 0; j < n && rest; j++) {
            rest = same(poly[j], before[j < b ? j : j + 1]);
        }
        if (rest) {
            return;
        }
    }
    check(false, "a cut that is not one vertex's ear removed in place");
}

// The engine's step must match the reference's in everything it hands out;
// the buffer, where it is up to date (look).
void check_engine(int16_t got_fast, int16_t got, int16_t nf, int16_t n, const Vector* f, const Vector* v,
                  const Vector* fast, const Vector* poly, int16_t m, bool look)
{
    check(got_fast == got && nf == n, "the engine's result or count differs");
    for (int k = 0; k < 3; k++) {
        check(same(f[k], v[k]), "the engine's corner differs");
    }
    for (int16_t j = 0; j < m && look; j++) {
        check(same(fast[j], poly[j]), "the engine's buffer differs");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Vector poly[max_n];
    static Vector before[max_n];
    int16_t n = make_polygon(data, size, poly);
    const int16_t start = n;
    static Vector fast[max_n];
    static EarEngine engine;
    std::memcpy(fast, poly, sizeof(Vector) * static_cast<size_t>(n));
    int16_t nf = n;
    ear_start(&engine, fast, nf);
    const Vector mark{-7.0F, -7.0F, -7.0F};
    for (int cuts = 1;; cuts++) {
        const int16_t m = n;
        std::memcpy(before, poly, sizeof(Vector) * static_cast<size_t>(m));
        Vector v[3] = {mark, mark, mark};
        const int16_t got = remove_triangle(poly, &n, &v[0], &v[1], &v[2]);
        Vector f[3] = {mark, mark, mark};
        const int16_t got_fast = ear_step(&engine, fast, &nf, &f[0], &f[1], &f[2]);
        // The buffer is brought up to date after every other cut, so that
        // the engine also closes it up over several cuts at once; the last
        // step leaves it up to date by itself.
        const bool last = got == 0 || n == 0;
        if (cuts % 2 == 0 && !last) {
            ear_sync(&engine, fast);
        }
        check_engine(got_fast, got, nf, n, f, v, fast, poly, m, cuts % 2 == 0 || last);
        check(got == 0 || got == 1, "a result other than 0 or 1");
        if (got == 0) {
            check_no_cut(poly, before, n, m, v, mark);
            break;
        }
        check(m >= 3 && cuts <= start - 2, "more triangles than n - 2");
        if (m > 3) {
            check_cut(poly, before, n, m, v);
            continue;
        }
        check(n == 0, "the last triangle did not empty the polygon");
        for (int k = 0; k < 3; k++) {
            check(same(v[k], before[k]), "the last triangle is not the three vertices");
        }
    }
    return 0;
}
