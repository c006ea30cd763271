// Drawings of a few hundred bytes whose blocks would place copies without
// end, or nest deeper than a call stack holds: each run under a time limit,
// each ending with status 0, a whole output and a note of what was left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "program_folder.h"

namespace {

class AllBound : public ProgramFolder {
protected:
    // The run, killed after a minute (status 124): without the bound these
    // take hours.
    [[nodiscard]] Outcome run_limited(const std::string& args) const { return run_with("timeout 60 ", args); }

    [[nodiscard]] Outcome run_with(const std::string& launcher, const std::string& args) const
    {
        const std::string cmd = "cd '" + dir.string() + "' && " + launcher + "'" TRIFILL_BIN "' " + args +
                                " > stdout.txt 2> stderr.txt";
        const int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read("stdout.txt"), read("stderr.txt")};
    }
};

const std::string face = "0\n3DFACE\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n0\n22\n1\n32\n0\n";
const std::string entities = "0\nSECTION\n2\nENTITIES\n";
const std::string tail = "0\nENDSEC\n0\nEOF\n";
const std::string closing = "0\r\nENDSEC\r\n0\r\nEOF\r\n";

std::string array_of(const std::string& block, int n)
{
    return "0\nINSERT\n2\n" + block + "\n70\n" + std::to_string(n) + "\n71\n" + std::to_string(n) +
           "\n44\n1\n45\n1\n";
}

// Blocks A0 to A(depth-1), each an n by n array of the next; the last holds
// what.
std::string nest(int depth, int n, const std::string& what)
{
    std::string s = "0\nSECTION\n2\nBLOCKS\n";
    for (int i = 0; i < depth; i++) {
        s += "0\nBLOCK\n2\nA" + std::to_string(i) + "\n";
        s += i + 1 < depth ? array_of("A" + std::to_string(i + 1), n) : what;
        s += "0\nENDBLK\n";
    }
    return s + "0\nENDSEC\n";
}

// Ten arrays of 30000 by 30000 nested ten deep: 10^89 copies, each of a
// block that holds only a text, so that the bound of copies is the one met.
TEST_F(AllBound, NestedArraysStopAtTheBoundOfCopies)
{
    const std::string text = nest(10, 30000, "0\nTEXT\n1\nx\n") + entities + array_of("A0", 30000) + tail;
    const long line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(text.find("0\nINSERT\n2\nA0")), '\n');
    write("nest.dxf", text);
    const Outcome r = run_limited("--all nest.dxf out.dxf");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "trifill: filled 0 outlines (0 LWPOLYLINE, 0 2D POLYLINE, 0 3D POLYLINE) with 0 faces\n"
              "trifill: placed 10000000 block inserts, their outlines counted above\n"
              "trifill: 1 INSERT left out in whole or in part, about 3.5e+89 block copies not placed: a run "
              "places at most 10000000 block copies and 10000000 faces of them; the first at line " +
                  std::to_string(line) +
                  "\n"
                  "trifill: passed over 1 TEXT\n");
    EXPECT_EQ(read("out.dxf"), "0\r\nSECTION\r\n2\r\nENTITIES\r\n" + closing);
}

// Fifty thousand blocks, each inserting the next, the last a face: deeper
// than the call stack holds one frame a level, and under the bound.
TEST_F(AllBound, DeepNestingComesOutWhole)
{
    write("deep.dxf", nest(50000, 1, face) + entities + array_of("A0", 1) + tail);
    const Outcome r = run_limited("--all deep.dxf out.dxf");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "trifill: filled 0 outlines (0 LWPOLYLINE, 0 2D POLYLINE, 0 3D POLYLINE) with 0 faces\n"
              "trifill: wrote 1 face of the drawing (3DFACE, SOLID, TRACE) as they are\n"
              "trifill: placed 50000 block inserts, their outlines counted above\n");
    const std::string out = read("out.dxf");
    EXPECT_EQ(out.substr(out.size() - closing.size()), closing);
}

// A cycle through three blocks is found before any output, however long.
TEST_F(AllBound, CycleThroughBlocksFailsBeforeOutput)
{
    const std::string blocks = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nA\n" + array_of("B", 2) +
                               "0\nENDBLK\n0\nBLOCK\n2\nB\n" + array_of("C", 2) + "0\nENDBLK\n0\nBLOCK\n2\nC\n" +
                               face + array_of("a", 2) + "0\nENDBLK\n0\nENDSEC\n";
    write("cycle.dxf", blocks + entities + array_of("A", 1) + tail);
    write("keep.dxf", "keep me");
    const Outcome r = run_limited("--all cycle.dxf keep.dxf");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Block 'A' inserts itself (line 5): it would have no end\r\n");
    EXPECT_EQ(read("keep.dxf"), "keep me");
}

}  // namespace
