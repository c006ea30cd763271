// Reading ahead on a second thread, and writing on a third, must give the
// bytes and the failure of reading, cutting and writing in turn.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "driver/convert.h"
#include "dxf/run_error.h"

namespace {

struct Result {
    std::string text;
    std::string error;
};

Result run(const std::string& drawing, bool ahead)
{
    static Input in;
    static Output out;
    Result r;
    input_open_memory(&in, drawing.data(), drawing.size());
    output_open_memory(&out, &r.text);
    if (ahead) {
        EXPECT_TRUE(output_start_writer(&out));
    }
    try {
        convert(&in, &out, 30, ahead);
    } catch (const RunError& e) {
        r.error = e.message;
    }
    output_close(&out);
    return r;
}

// n vertices; random ones, or convex ones on the parabola z = x^2, which
// every build cuts quickly however many there are.
std::string polyline(std::mt19937* rng, int n, bool convex = false)
{
    std::string s = "0\nPOLYLINE\n8\nsite\n66\n1\n";
    for (int i = 0; i < n; i++) {
        const std::string x = convex ? std::to_string(i) : std::to_string((*rng)() % 1000);
        const std::string z = convex ? std::to_string(i * i) : std::to_string((*rng)() % 1000) + "." +
                                                                    std::to_string((*rng)() % 10);
        s.append("0\nVERTEX\n8\nsite\n10\n").append(x).append("\n20\n0\n30\n").append(z).append("\n");
    }
    return s + "0\nSEQEND\n";
}

// count polylines of lo to hi vertices, with text put in after polyline
// `at` (the end of the section when at is count).
std::string drawing(int count, int lo, int hi, int at = -1, const std::string& text = "", bool convex = false)
{
    std::mt19937 rng(static_cast<unsigned>(count * 31 + lo));
    std::string s = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < count; i++) {
        if (i == at) {
            s += text;
        }
        s += polyline(&rng, lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)), convex);
    }
    if (at == count) {
        return s + text;
    }
    return s + "0\nENDSEC\n0\nEOF\n";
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
        const Result ahead = run(c.drawing, true);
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
    const Result first = run(good, true);
    EXPECT_NE(run(drawing(3000, 3, 9, 2000, "0\nPOLYLINE\n0\nVERTEX\n10\n1e99\n"), true).error.find("is too large"),
              std::string::npos);
    const Result again = run(good, true);
    EXPECT_EQ(again.error, "");
    EXPECT_TRUE(again.text == first.text);
}

}  // namespace
