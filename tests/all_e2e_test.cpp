// The --all mode run as a user would: its output bytes, its messages and
// counts on standard error, its statuses, and the output it leaves alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "program_folder.h"

namespace {

class AllE2e : public ProgramFolder {};

const std::string head = "0\nSECTION\n2\nENTITIES\n";
const std::string tail = "0\nENDSEC\n0\nEOF\n";

// A unit square on layer WALLS, raised to Z 5, with colour 3; and an open
// line of two edges.
const std::string square = "0\nLWPOLYLINE\n8\nWALLS\n62\n3\n90\n4\n70\n1\n38\n5\n"
                           "10\n0\n20\n0\n10\n1\n20\n0\n10\n1\n20\n1\n10\n0\n20\n1\n";
const std::string open_line = "0\nLWPOLYLINE\n8\n0\n90\n3\n70\n0\n10\n0\n20\n0\n10\n1\n20\n0\n10\n1\n20\n1\n";

// The output's groups, as (code, value) pairs of its CR LF lines.
std::vector<std::pair<std::string, std::string>> groups_of(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> g;
    std::size_t at = 0;
    const auto line = [&] {
        const std::size_t e = text.find("\r\n", at);
        std::string l = text.substr(at, e - at);
        at = e + 2;
        return l;
    };
    while (at < text.size()) {
        std::string code = line();
        g.emplace_back(code, line());
    }
    return g;
}

TEST_F(AllE2e, SquareOnItsLayerAtItsElevation)
{
    write("plan.dxf", head + square + open_line + "0\nTEXT\n10\n0\n20\n0\n40\n1\n" + tail);
    const Outcome r = run("--all plan.dxf out.dxf");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "trifill: filled 1 outline (1 LWPOLYLINE, 0 2D POLYLINE, 0 3D POLYLINE) with 2 faces\n"
              "trifill: 1 open outline not filled (1 LWPOLYLINE); the first at line 33\n"
              "trifill: passed over 1 TEXT\n");
    // Two faces on WALLS in colour 3, every corner at Z 5, the third corner
    // repeated as the fourth, between the opening and closing records.
    const auto g = groups_of(read("out.dxf"));
    ASSERT_EQ(g.size(), 4 + 2 * 15U);
    EXPECT_EQ(g[0], std::make_pair(std::string("0"), std::string("SECTION")));
    EXPECT_EQ(g[1], std::make_pair(std::string("2"), std::string("ENTITIES")));
    EXPECT_EQ(g[32], std::make_pair(std::string("0"), std::string("ENDSEC")));
    EXPECT_EQ(g[33], std::make_pair(std::string("0"), std::string("EOF")));
    double area = 0;
    for (std::size_t f = 2; f < 32; f += 15) {
        EXPECT_EQ(g[f].second, "3DFACE");
        EXPECT_EQ(g[f + 1], std::make_pair(std::string("8"), std::string("WALLS")));
        EXPECT_EQ(g[f + 2], std::make_pair(std::string("62"), std::string("3")));
        double x[4];
        double y[4];
        for (int k = 0; k < 4; k++) {
            const std::size_t c = f + 3 + 3 * static_cast<std::size_t>(k);
            EXPECT_EQ(g[c].first, std::to_string(10 + k));
            EXPECT_EQ(g[c + 2], std::make_pair(std::to_string(30 + k), std::string("5")));
            x[k] = std::stod(g[c].second);
            y[k] = std::stod(g[c + 1].second);
        }
        EXPECT_EQ(x[3], x[2]);
        EXPECT_EQ(y[3], y[2]);
        area += ((x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0])) / 2;
    }
    EXPECT_EQ(area, 1.0);  // counterclockwise faces covering the unit square
}

// An outline that crosses itself is named; one whose crossings, rounded
// to doubles, still meet (a point near 1e300 makes the rest collinear at
// its scale) is cut by the last resort, and the note says its faces may
// overlap by the rounding.
TEST_F(AllE2e, CrossingsAndTheirRounding)
{
    const auto lw = [](const std::vector<std::pair<const char*, const char*>>& pts) {
        std::string s = "0\nLWPOLYLINE\n8\n0\n90\n" + std::to_string(pts.size()) + "\n70\n1\n";
        for (const auto& [x, y] : pts) {
            s += std::string("10\n") + x + "\n20\n" + y + "\n";
        }
        return s;
    };
    const std::string filled = "trifill: filled 1 outline (1 LWPOLYLINE, 0 2D POLYLINE, 0 3D POLYLINE) with ";
    const std::string crosses =
        "trifill: 1 outline crosses or touches itself: filled where an even-odd fill paints; the first at line 5\n";
    const struct {
        const char* what;
        std::string outline;
        std::string err;
    } cases[] = {
        {"a bowtie", lw({{"0", "0"}, {"2", "2"}, {"2", "0"}, {"0", "2"}}), filled + "2 faces\n" + crosses},
        {"crossings that meet again once rounded",
         lw({{"-29", "10"}, {"1e300", "-1e300"}, {"3", "9"}, {"-104", "3"}, {"9", "0.1"}, {"-29", "-29"}, {"0", "4"},
             {"0", "0"}}),
         filled + "21 faces\n" + crosses +
             "trifill: 1 outline was cut after the points where edges cross were rounded: faces may overlap, or "
             "miss or paint over parts of the fill; the first at line 5\n"},
    };
    for (const auto& c : cases) {
        write("plan.dxf", std::string(head).append(c.outline).append(tail));
        const Outcome r = run("--all plan.dxf out.dxf");
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
    }
}

TEST_F(AllE2e, QuietAndTheThirdWord)
{
    write("plan.dxf", head + square + tail);
    const Outcome q = run("--all --quiet plan.dxf quiet.dxf");
    EXPECT_EQ(q.status, 0);
    EXPECT_EQ(q.err, "");
    const Outcome xy = run("--all --quiet plan.dxf xy.dxf xy");
    EXPECT_EQ(xy.err, "");
    EXPECT_EQ(read("xy.dxf"), read("quiet.dxf"));
    const Outcome said = run("plan.dxf said.dxf xy --all");
    EXPECT_EQ(said.err.substr(0, 75),
              "trifill: the third word 'xy' changes nothing with --all: faces keep their w");
    EXPECT_EQ(read("said.dxf"), read("quiet.dxf"));
}

TEST_F(AllE2e, FailuresOnStandardError)
{
    const struct {
        const char* what;
        std::string input;
        const char* message;
    } cases[] = {
        {"a bad number names its line", head + "0\nLWPOLYLINE\n10\n1\n20\n1,5\n" + tail,
         "Line 10: expected a number, found '1,5'\r\n"},
        {"a number beyond the doubles", head + "0\nLWPOLYLINE\n10\n1e999\n" + tail,
         "Line 8: number '1e999' is too large\r\n"},
        {"a bad group code", head + "0\nLINE\n1O\nx\n" + tail, "Line 7: expected a group code, found '1O'\r\n"},
        {"no ENDSEC", head + square, "Unexpected end of input: the ENTITIES section has no ENDSEC\r\n"},
    };
    for (const auto& c : cases) {
        write("plan.dxf", c.input);
        const Outcome r = run("--all plan.dxf out.dxf");
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(r.err, c.message) << c.what;
    }
}

// A start that fails leaves an existing output as it was.
TEST_F(AllE2e, FailedStartKeepsTheOutput)
{
    const struct {
        const char* name;
        std::string input;
        const char* message;
    } cases[] = {
        {"notes.txt", "Shopping list\nENTITIES? none\n", "'notes.txt' is not a DXF drawing: it has no ENTITIES section\r\n"},
        {"plan.dxf", "AutoCAD Binary DXF\r\n\x1a", "'plan.dxf' is a binary DXF file; save the drawing as ASCII DXF\r\n"},
        {"cut.dxf", "0\nSECTION\n2\nHEADER\n", "Unexpected end of input: no ENTITIES section\r\n"},
        {"self.dxf",
         "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nLOOP\n0\nINSERT\n2\nloop\n0\nENDBLK\n0\nENDSEC\n" + head +
             "0\nINSERT\n2\nLOOP\n" + tail,
         "Block 'LOOP' inserts itself (line 5): it would have no end\r\n"},
        {"blocks.dxf", "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nCELL\n",
         "Unexpected end of input: the BLOCKS section has no ENDSEC\r\n"},
    };
    for (const auto& c : cases) {
        write(c.name, c.input);
        write("keep.dxf", "keep me");
        const Outcome r = run(std::string("--all ") + c.name + " keep");
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.err, c.message) << c.name;
        EXPECT_EQ(read("keep.dxf"), "keep me") << c.name;
    }
}

// A block's outlines where each copy of its INSERT's array puts them: on
// the INSERT's layer where they are on layer 0, on their own otherwise; a
// block no INSERT uses gives nothing.
TEST_F(AllE2e, BlocksWhereTheirInsertsPutThem)
{
    const std::string unit = "90\n4\n70\n1\n10\n0\n20\n0\n10\n1\n20\n0\n10\n1\n20\n1\n10\n0\n20\n1\n";
    const std::string blocks = "0\nSECTION\n2\nBLOCKS\n"
                               "0\nBLOCK\n8\n0\n2\nCell\n10\n1\n20\n0\n30\n0\n"
                               "0\nLWPOLYLINE\n8\n0\n" + unit + "0\nLWPOLYLINE\n8\nKEEP\n" + unit +
                               "0\nENDBLK\n0\nBLOCK\n2\nUNUSED\n0\nLWPOLYLINE\n8\nGONE\n" + unit +
                               "0\nENDBLK\n0\nENDSEC\n";
    write("plan.dxf", blocks + head + "0\nINSERT\n8\nROOM\n2\nCELL\n10\n10\n20\n0\n70\n2\n44\n5\n" + tail);
    const Outcome r = run("--all plan.dxf out.dxf");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "trifill: filled 4 outlines (4 LWPOLYLINE, 0 2D POLYLINE, 0 3D POLYLINE) with 8 faces\n"
              "trifill: placed 2 block inserts, their outlines counted above\n");
    const auto g = groups_of(read("out.dxf"));
    int room = 0;
    int keep = 0;
    double lo = 1e9;
    double hi = -1e9;
    for (const auto& group : g) {
        room += group == std::make_pair(std::string("8"), std::string("ROOM")) ? 1 : 0;
        keep += group == std::make_pair(std::string("8"), std::string("KEEP")) ? 1 : 0;
        EXPECT_NE(group.second, "GONE");
        if (group.first == "10" || group.first == "11" || group.first == "12") {
            lo = std::min(lo, std::stod(group.second));
            hi = std::max(hi, std::stod(group.second));
        }
    }
    EXPECT_EQ(room, 4);
    EXPECT_EQ(keep, 4);
    // The base point (1, 0) goes to (10, 0) and (15, 0).
    EXPECT_EQ(lo, 9);
    EXPECT_EQ(hi, 15);
}

TEST_F(AllE2e, ToleranceNeedsAll)
{
    write("plan.dxf", head + square + tail);
    const Outcome r = run("--tolerance 0.1 plan.dxf out.dxf");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "trifill: option '--tolerance' is one of --all\n");
    EXPECT_FALSE(exists("out.dxf"));
    // A finer tolerance gives more chords for the same arc.
    write("arc.dxf", head + "0\nLWPOLYLINE\n70\n1\n10\n0\n20\n0\n42\n1\n10\n2\n20\n0\n" + tail);
    const Outcome coarse = run("--all --tolerance 0.1 arc.dxf coarse.dxf");
    const Outcome fine = run("--all --tolerance=0.001 arc.dxf fine.dxf");
    ASSERT_EQ(coarse.status, 0);
    ASSERT_EQ(fine.status, 0);
    EXPECT_LT(read("coarse.dxf").size() * 4, read("fine.dxf").size());
}

}  // namespace
