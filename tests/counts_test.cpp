// The pieces the diagnostics are made of, each alone: the flags read back
// from the end of a polyline's header, the areas that tell a complete cut
// from a partial or overlapping one, and the line of a byte offset.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "driver/counts.h"
#include "dxf/dxf_reader.h"
#include "io/input.h"

namespace {

// The header as read_polyline keeps it: from the byte after "POLYLINE" to
// the start of its first VERTEX token, or its last 64 bytes.
int flags_of(const std::string& header)
{
    const std::string kept = header.size() > 64 ? header.substr(header.size() - 64) : header;
    return polyline_flags(kept.data(), kept.size());
}

TEST(PolylineFlags, ReadBackFromTheHeadersEnd)
{
    const struct {
        const char* what;
        std::string header;
        int flags;
    } cases[] = {
        {"flags last, LF", "\n8\n0\n66\n1\n70\n1\n0\n", 1},
        {"flags last, CR LF and blanks", "\r\n  8\r\nWALLS\r\n 66\r\n     1\r\n 70\r\n    64\r\n  0\r\n", 64},
        {"a polyface mesh's counts after its flags", "\n8\n0\n66\n1\n70\n64\n71\n8\n72\n6\n  0\n", 64},
        {"a polygon mesh: seven groups after its flags",
         "\n70\n16\n71\n3\n72\n4\n73\n0\n74\n0\n75\n0\n40\n0\n41\n0\n0\n", 16},
        {"a long header kept in part", "\n5\n2B0\n330\n1F\n100\nAcDbEntity\n8\n0\n100\nAcDbPolyFaceMesh\n66\n     1\n"
                                       "10\n0.0\n20\n0.0\n30\n0.0\n70\n    64\n71\n    14\n72\n     7\n  0\n", 64},
        {"no flags", "\n8\n0\n66\n1\n0\n", 0},
        {"flags too far back", "\n70\n64\n10\n0\n20\n0\n30\n0\n40\n0\n41\n0\n210\n0\n220\n0\n230\n1\n0\n", 0},
        {"a 70 that is a value, not a code", "\n8\n70\n0\n", 0},
        {"no code 0 before the keyword", "\n70\n64\n", 0},
        {"flags that are no number", "\n70\nx\n0\n", 0},
        {"nothing kept", "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(flags_of(c.header), c.flags) << c.what;
    }
}

Vector at(float x, float y)
{
    return Vector{x, y, 0.0F};
}

// Survey coordinates: large, with a small outline far from the origin.
TEST(Areas, OutlineAndFacesAgreeFarFromTheOrigin)
{
    const float x0 = 5000000.5F;
    const float y0 = 6000000.0F;
    const Vector sq[] = {at(x0, y0), at(x0 + 2, y0), at(x0 + 2, y0 + 2), at(x0, y0 + 2)};
    EXPECT_EQ(outline_area(sq, 4), 4.0);
    EXPECT_EQ(face_area(&sq[0], &sq[1], &sq[2]) + face_area(&sq[0], &sq[2], &sq[3]), 4.0);
    const Vector cw[] = {sq[3], sq[2], sq[1], sq[0]};
    EXPECT_EQ(outline_area(cw, 4), -4.0);
}

TEST(CountCut, SortsEachPolyline)
{
    const Vector sq[] = {at(0, 0), at(2, 0), at(2, 2), at(0, 2)};
    const Vector line[] = {at(0, 0), at(1, 0), at(3, 0), at(2, 0)};
    const Vector bowtie[] = {at(0, 0), at(2, 2), at(2, 0), at(0, 2)};
    CutCounts k;
    count_cut(&k, sq, 4, 0, 2, outline_area(sq, 4), 4.0, 100);  // complete
    count_cut(&k, sq, 4, 3, 1, outline_area(sq, 4), 2.0, 200);  // one face of two
    count_cut(&k, line, 4, 4, 0, outline_area(line, 4), 0.0, 300);
    count_cut(&k, bowtie, 4, 0, 2, outline_area(bowtie, 4), 2.0, 400);
    count_cut(&k, sq, 2, 2, 0, 0.0, 0.0, 500);
    // A repeated closing vertex left over, the area all covered: nothing lost.
    count_cut(&k, sq, 4, 2, 2, outline_area(sq, 4), 4.0, 600);
    // Three vertices on one line give their face untested: one of no area.
    count_cut(&k, line, 3, 0, 1, 0.0, 0.0, 700);
    EXPECT_EQ(k.faces, 8);
    EXPECT_EQ(k.solid, 7);
    EXPECT_EQ(k.partial.count, 1);
    EXPECT_EQ(k.partial.at[0], 200U);
    EXPECT_EQ(k.dropped, 3);
    EXPECT_EQ(k.flat.count, 2);
    EXPECT_EQ(k.flat.at[0], 300U);
    EXPECT_EQ(k.flat.at[1], 700U);
    EXPECT_EQ(k.overlap.count, 1);
    EXPECT_EQ(k.overlap.at[0], 400U);
    EXPECT_EQ(k.few, 1);
}

TEST(Cases, KeepsTheFirstFew)
{
    Cases c;
    for (std::size_t i = 1; i <= 5; i++) {
        cases_add(&c, i * 10);
    }
    EXPECT_EQ(c.count, 5);
    EXPECT_EQ(c.at[0], 10U);
    EXPECT_EQ(c.at[Cases::shown - 1], 10U * Cases::shown);
}

// Offsets in increasing order, across refills of a few bytes, with every
// kind of line end.
TEST(InputLineOf, CountsAcrossRefills)
{
    const std::string text = "a\nb\r\nc\rd\n\ne";
    //                        0 1 2 3 4 5 6 7 8 9 10 11
    const struct {
        std::size_t offset;
        long line;
    } want[] = {{0, 1}, {1, 1}, {2, 2}, {5, 3}, {7, 4}, {9, 5}, {10, 6}, {11, 6}, {40, 6}};
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, Input::block_size}) {
        auto in = std::make_unique<Input>();
        input_open_memory(in.get(), text.data(), text.size());
        in->chunk = chunk;
        for (const auto& w : want) {
            EXPECT_EQ(input_line_of(in.get(), w.offset), w.line) << "offset " << w.offset << ", chunk " << chunk;
        }
    }
}

}  // namespace
