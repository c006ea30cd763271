// What the program says on standard error about a run, one drawing per
// kind of case: the text, and that standard output, the status and the
// output file are what they are without it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "program_folder.h"

namespace {

class Diagnostics : public ProgramFolder {};

const std::string head = "0\nSECTION\n2\nENTITIES\n";
const std::string tail = "0\nENDSEC\n0\nEOF\n";
const std::string out_head = "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
const std::string out_tail = "0\r\nENDSEC\r\n0\r\nEOF\r\n";

struct P {
    int x;
    int y;  // the drawing's Y, or its Z where z_plane is set
};

// A POLYLINE with the given flags whose vertices lie in the XZ plane
// (z_plane) or in the XY plane: 8 lines, 10 per vertex, 2 for its SEQEND.
// After the 4 lines of head, the first POLYLINE is on line 6, one after a
// square on line 56.
std::string polyline(const std::vector<P>& pts, bool z_plane, int flags = 1)
{
    std::string s = "0\nPOLYLINE\n8\n0\n66\n1\n70\n" + std::to_string(flags) + "\n";
    for (const P& p : pts) {
        const std::string y = z_plane ? "0" : std::to_string(p.y);
        const std::string z = z_plane ? std::to_string(p.y) : "0";
        s.append("0\nVERTEX\n8\n0\n10\n").append(std::to_string(p.x)).append("\n20\n").append(y);
        s.append("\n30\n").append(z).append("\n");
    }
    return s + "0\nSEQEND\n";
}

std::string lwpolyline(const std::vector<P>& pts)
{
    std::string s = "0\nLWPOLYLINE\n8\n0\n90\n" + std::to_string(pts.size()) + "\n70\n1\n";
    for (const P& p : pts) {
        s += "10\n" + std::to_string(p.x) + "\n20\n" + std::to_string(p.y) + "\n";
    }
    return s;
}

// A polyface mesh: the four corners of a unit square, then two face
// records (flag 128, no position of their own) that index them.
std::string polyface()
{
    std::string s = "0\nPOLYLINE\n8\n0\n66\n1\n70\n64\n71\n4\n72\n2\n";
    const int c[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    for (const auto& p : c) {
        s += "0\nVERTEX\n8\n0\n10\n" + std::to_string(p[0]) + "\n20\n0\n30\n" + std::to_string(p[1]) + "\n70\n192\n";
    }
    s += "0\nVERTEX\n8\n0\n10\n0\n20\n0\n30\n0\n70\n128\n71\n1\n72\n2\n73\n3\n";
    s += "0\nVERTEX\n8\n0\n10\n0\n20\n0\n30\n0\n70\n128\n71\n1\n72\n3\n73\n4\n";
    return s + "0\nSEQEND\n";
}

// n convex vertices on the parabola z = x^2.
std::vector<P> parabola(int n)
{
    std::vector<P> v;
    v.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; i++) {
        v.push_back({i, i * i});
    }
    return v;
}

const std::vector<P> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const std::vector<P> bowtie = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};  // area 50, crossing itself
// Crosses itself; the ear search cuts one face and finds no second.
const std::vector<P> stuck = {{4, 5}, {1, 4}, {2, 5}, {4, 4}, {3, 2}, {3, 5}};

std::size_t faces_in(const std::string& out)
{
    std::size_t n = 0;
    for (std::size_t at = out.find("3DFACE"); at != std::string::npos; at = out.find("3DFACE", at + 1)) {
        n++;
    }
    return n;
}

// The output file of a run: its opening records, faces faces, and its
// closing records exactly when the run succeeded.
::testing::AssertionResult output_holds(const std::string& out, std::size_t faces, bool closed)
{
    if (out.substr(0, out_head.size()) != out_head) {
        return ::testing::AssertionFailure() << "no opening records";
    }
    if (faces_in(out) != faces) {
        return ::testing::AssertionFailure() << faces_in(out) << " faces, not " << faces;
    }
    const bool ends = out.size() >= out_tail.size() && out.substr(out.size() - out_tail.size()) == out_tail;
    if (ends != closed) {
        return ::testing::AssertionFailure() << (ends ? "closing records after a failure" : "no closing records");
    }
    return ::testing::AssertionSuccess();
}

TEST_F(Diagnostics, EachCaseOnStandardError)
{
    const std::string limit = polyline(parabola(2003), true);
    const struct {
        const char* what;
        std::string input;
        const char* sw;
        std::string err;     // standard error
        int status;
        std::size_t faces;  // in the output, as without the diagnostics
    } cases[] = {
        {"a clean drawing says nothing", head + polyline(square, true) + tail, "", "", 0, 2},
        {"flat in XY, read in XZ", head + polyline(square, false) + polyline(square, false) + tail, "",
         "trifill: no face written: all 2 polylines are flat in the XZ plane; with xy they give faces\n", 0, 0},
        {"the same with xy", head + polyline(square, false) + polyline(square, false) + tail, "xy", "", 0, 4},
        {"flat in XZ, read with xy", head + polyline(square, true) + tail, "xy",
         "trifill: no face written: the polyline is flat in the XY plane; without xy it gives faces\n", 0, 0},
        // Four on one line: three would give their face untested.
        {"flat both ways", head + polyline({{0, 0}, {3, 0}, {5, 0}, {9, 0}}, false) + tail, "",
         "trifill: no face written: the polyline is flat in the XZ plane; with xy it gives none either\n", 0, 0},
        {"LWPOLYLINE only", head + lwpolyline(square) + lwpolyline(square) + "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n1\n" + tail,
         "",
         "trifill: no face written: the ENTITIES section holds no POLYLINE\n"
         "trifill: passed over, as only POLYLINE entities are filled: 2 LWPOLYLINE, 1 CIRCLE\n",
         0, 0},
        {"fewer than three vertices", head + polyline({{0, 0}, {1, 1}}, true) + tail, "",
         "trifill: no face written: the polyline has fewer than three vertices\n", 0, 0},
        {"a bowtie", head + polyline(square, true) + polyline(bowtie, true) + tail, "",
         "trifill: 1 polyline gives faces that overlap or leave the outline, as where an outline crosses itself "
         "(line 56)\n",
         0, 4},
        {"cut only partly", head + polyline(stuck, true) + polyline(square, true) + polyline(stuck, true) + tail, "",
         "trifill: 2 polylines cut only partly, 10 vertices dropped (lines 6, 126)\n", 0, 4},
        {"a flat polyline among others", head + polyline(square, true) + polyline(square, false) + tail, "",
         "trifill: 1 polyline is flat in the XZ plane: nothing to fill (line 56)\n", 0, 2},
        // Three vertices give their face untested: one of no area.
        {"a flat triangle", head + polyline({{0, 0}, {4, 1}, {2, 3}}, false) + tail, "",
         "trifill: no area filled: the polyline is flat in the XZ plane; with xy it gives faces\n", 0, 1},
        {"a polyface mesh", head + polyface() + tail, "",
         "trifill: 1 mesh polyline (flag 16 or 64) was cut as outlines, not as meshes (line 6)\n", 0, 2},
        {"the vertex limit", head + polyline(square, true) + limit + tail, "",
         "trifill: the POLYLINE at line 56 has 2003 vertices; at most 1999 are read\n", 1, 2},
        {"the vertex limit, no SEQEND", head + limit.substr(0, limit.size() - 9), "",
         "trifill: the POLYLINE at line 6 has at least 2003 vertices; at most 1999 are read (no SEQEND follows)\n", 1,
         0},
    };
    const std::string too_many = "Too many vertices. Break up into smaller sections & try again.\r\n";
    for (const auto& c : cases) {
        write("in.dxf", c.input);
        const Outcome r = run(std::string("in out ") + c.sw);
        EXPECT_EQ(r.err, c.err) << c.what;
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.out, c.status == 0 ? "" : too_many) << c.what;
        EXPECT_TRUE(output_holds(read("out.dxf"), c.faces, c.status == 0)) << c.what;
    }
}

// --quiet silences them, and standard input, which cannot be read again,
// gives them without lines; the output is the same each way.
TEST_F(Diagnostics, QuietAndStandardInput)
{
    write("in.dxf", head + polyline(square, true) + polyline(bowtie, true) + tail);
    const Outcome plain = run("in out");
    const std::string out = read("out.dxf");
    EXPECT_EQ(plain.err,
              "trifill: 1 polyline gives faces that overlap or leave the outline, as where an outline crosses itself "
              "(line 56)\n");
    const struct {
        const char* args;
        const char* err;
    } cases[] = {
        {"--quiet in out", ""},
        {"in out --quiet", ""},
        {"- out < in.dxf",
         "trifill: 1 polyline gives faces that overlap or leave the outline, as where an outline crosses itself\n"},
    };
    for (const auto& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.err, c.err) << c.args;
        EXPECT_TRUE(r.status == 0 && r.out.empty() && read("out.dxf") == out) << c.args;
    }
}

}  // namespace
