#include <gtest/gtest.h>

#include <cfloat>
#include <random>
#include <string>
#include <vector>

#include "bits.h"
#include "dxf/dxf_writer.h"
#include "dxf/format.h"

namespace {

// The face as its lines read, each number by format_coord alone.
std::string face_text(const Vector* v1, const Vector* v2, const Vector* v3)
{
    std::string s = "0\r\n3DFACE\r\n8\r\n2\r\n";
    const Vector* corner[4] = {v1, v2, v3, v3};
    char buf[max_coord_text];
    for (int i = 0; i < 4; i++) {
        const float c[3] = {corner[i]->x, corner[i]->y, corner[i]->z};
        for (int k = 0; k < 3; k++) {
            s += std::to_string(10 * (k + 1) + i) + "\r\n";
            s += std::string(buf, format_coord(buf, c[k])) + "\r\n";
        }
    }
    return s;
}

// Faces whose corners come from a pool larger than the corner table, so
// corners hit, miss and replace one another; the pool holds corners too
// long to keep (numbers of 10^16 and more), zeros of both signs and corners
// that differ in one coordinate only. Every face must read exactly as its
// lines do, whatever the table held.
TEST(WriteFace, CornersFromTheTableReadAsWritten)
{
    std::mt19937 rng(7);
    std::vector<Vector> pool;
    const float special[] = {0.0F, -0.0F, FLT_MAX, -0x1p60F, 1e16F, 9999999.0F, 0.1F, -0.0000001F};
    for (int i = 0; i < 300; i++) {
        Vector v;
        const auto any = [&] {
            return rng() % 4 == 0 ? special[rng() % std::size(special)] : from_bits(rng() % 0x7F000000U | (rng() % 2) << 31);
        };
        vect_init(&v, any(), any(), rng() % 3 == 0 ? any() : 0.0F);
        pool.push_back(v);
        // Twins that differ in one coordinate; some share a slot.
        Vector w = v;
        w.z = any();
        pool.push_back(w);
        w = v;
        w.y = any();
        pool.push_back(w);
        w = v;
        w.x = any();
        pool.push_back(w);
    }
    std::string got;
    std::string want;
    static Output out;
    static FaceWriter w;
    output_open_memory(&out, &got);
    writer_open(&w, &out);
    for (int i = 0; i < 20000; i++) {
        // Mostly fans over a few recent corners, as ear clipping gives.
        const std::size_t base = rng() % pool.size();
        const Vector* v1 = &pool[base];
        const Vector* v2 = &pool[(base + rng() % 5) % pool.size()];
        const Vector* v3 = &pool[rng() % 2 == 0 ? (base + 1 + rng() % 5) % pool.size() : rng() % pool.size()];
        write_face(&w, v1, v2, v3);
        want += face_text(v1, v2, v3);
    }
    output_flush(&out);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); k += 4096) {
        ASSERT_EQ(got.substr(k, 4096), want.substr(k, 4096)) << "at byte " << k;
    }
}

// The corners (1, 2, 0), (3, 4, 0), (5, 6, 0) give exactly these lines.
TEST(WriteFace, TheFaceLines)
{
    std::string got;
    static Output out;
    static FaceWriter w;
    output_open_memory(&out, &got);
    writer_open(&w, &out);
    Vector a;
    Vector b;
    Vector c;
    vect_init(&a, 1.0F, 2.0F, 0.0F);
    vect_init(&b, 3.0F, 4.0F, 0.0F);
    vect_init(&c, 5.0F, 6.0F, 0.0F);
    write_face(&w, &a, &b, &c);
    output_flush(&out);
    EXPECT_EQ(got,
              "0\r\n3DFACE\r\n8\r\n2\r\n"
              "10\r\n1.000000\r\n20\r\n2.000000\r\n30\r\n0.000000\r\n"
              "11\r\n3.000000\r\n21\r\n4.000000\r\n31\r\n0.000000\r\n"
              "12\r\n5.000000\r\n22\r\n6.000000\r\n32\r\n0.000000\r\n"
              "13\r\n5.000000\r\n23\r\n6.000000\r\n33\r\n0.000000\r\n");
}

}  // namespace
