// Reading, cutting and writing on threads of their own must give the bytes
// and the failure of reading, cutting and writing in turn.
#include <gtest/gtest.h>

#include "pipeline_drawings.h"

namespace {

// On every thread: this machine always has them to give. A drawing that
// fails before its ENTITIES section starts none.
Result run_ahead(const std::string& drawing)
{
    Result r = run(drawing, true);
    EXPECT_TRUE(r.writer || !r.started);
    return r;
}

TEST(Pipeline, SameBytesAndFailureAsInTurn)
{
    std::mt19937 rng(1);
    const std::string bad_number = "0\nPOLYLINE\n0\nVERTEX\n10\n1x\n";
    const struct {
        const char* what;
        std::string drawing;
        bool fails;
    } cases[] = {
        {"one triangle", drawing(1, 3, 3), false},
        {"no polylines", drawing(0, 3, 3), false},
        {"binary", "AutoCAD Binary DXF\r\n\x1a", true},
        {"thousands of small polylines, many batches", drawing(9000, 3, 9), false},
        {"empty polylines, more than a batch counts", drawing(5000, 0, 0), false},
        {"long polylines, more than a batch holds", drawing(6, 1100, 1999, -1, "", true), false},
        {"a bad number in a late batch", drawing(7000, 3, 9, 6500, bad_number), true},
        {"2000 vertices in a late batch", drawing(7000, 3, 9, 5000, polyline(&rng, 2000)), true},
        {"no ENDSEC after many batches", drawing(6000, 3, 6, 6000, ""), true},
    };
    for (const auto& c : cases) {
        const Result turn = run(c.drawing, false);
        const Result ahead = run_ahead(c.drawing);
        EXPECT_EQ(turn.error.empty(), !c.fails) << c.what << ": " << turn.error;
        EXPECT_EQ(ahead.error, turn.error) << c.what;
        EXPECT_EQ(ahead.text.size(), turn.text.size()) << c.what;
        EXPECT_TRUE(ahead.text == turn.text) << c.what;
    }
}

// Streams reused run after run, as a fuzzer or a test does.
TEST(Pipeline, RunsAgainAfterAFailure)
{
    const std::string good = drawing(3000, 3, 9);
    const Result first = run_ahead(good);
    EXPECT_NE(run_ahead(drawing(3000, 3, 9, 2000, "0\nPOLYLINE\n0\nVERTEX\n10\n1e99\n")).error.find("is too large"),
              std::string::npos);
    const Result again = run_ahead(good);
    EXPECT_EQ(again.error, "");
    EXPECT_TRUE(again.text == first.text);
}

}  // namespace
