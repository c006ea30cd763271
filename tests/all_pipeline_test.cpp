// The --all pass on threads and in turn: the same bytes, the same counts and
// the same failure, over drawings of many slots' worth of entities.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "all_run.h"

namespace {

struct Result {
    std::string bytes;
    std::string error;
    std::string counts;
    long faces = 0;  // faces counted
};

Result run(const std::string& text, bool ahead)
{
    const AllRun a = all_run_text(text, AllOptions{}, ahead);
    Result r;
    r.bytes = a.bytes;
    r.error = a.error;
    r.counts = std::to_string(a.st.filled[0]) + " " + std::to_string(a.st.filled[1]) + " " +
               std::to_string(a.st.filled[2]) + " " + std::to_string(a.st.outline_faces) + " " +
               std::to_string(a.st.open[0]) + " " + std::to_string(a.st.meshes[0]) + " " +
               std::to_string(a.st.mesh_faces);
    r.faces = a.st.outline_faces + a.st.mesh_faces;
    return r;
}

// A 2D outline of six points from (x, y), closed or open, with one arc.
void add_lwpolyline(std::string* s, const std::string& layer, bool open, double x, double y)
{
    *s += "0\nLWPOLYLINE\n8\n" + layer + "\n70\n" + (open ? "0" : "1") + "\n";
    for (int k = 0; k < 6; k++) {
        *s += "10\n" + std::to_string(x + (k < 3 ? k : 5 - k)) + "\n20\n" + std::to_string(y + (k < 3 ? 0 : 2)) +
              "\n" + (k == 2 ? "42\n0.5\n" : "");
    }
}

// A closed 2D POLYLINE of five points from (x, y), at elevation 2.
void add_polyline2d(std::string* s, const std::string& layer, double x, double y)
{
    *s += "0\nPOLYLINE\n8\n" + layer + "\n70\n1\n30\n2\n";
    for (int k = 0; k < 5; k++) {
        *s += "0\nVERTEX\n10\n" + std::to_string(x + k) + "\n20\n" + std::to_string(y + k * k % 3) + "\n";
    }
    *s += "0\nSEQEND\n";
}

// A closed 3D POLYLINE of four points from (x, y), upright.
void add_polyline3d(std::string* s, const std::string& layer, double x, double y)
{
    *s += "0\nPOLYLINE\n8\n" + layer + "\n70\n9\n";
    for (int k = 0; k < 4; k++) {
        *s += "0\nVERTEX\n10\n" + std::to_string(x + (k == 1 || k == 2 ? 1.0 : 0.0)) + "\n20\n" + std::to_string(y) +
              "\n30\n" + std::to_string(k < 2 ? 0 : 3) + "\n";
    }
    *s += "0\nSEQEND\n";
}

// A polyface mesh of one face on the unit square from (x, y), then a LINE.
void add_mesh(std::string* s, double x, double y)
{
    *s += "0\nPOLYLINE\n8\nMESH\n70\n64\n";
    for (int k = 0; k < 4; k++) {
        const int row = k / 2;
        *s += "0\nVERTEX\n10\n" + std::to_string(x + k % 2) + "\n20\n" + std::to_string(y + static_cast<double>(row)) +
              "\n30\n1\n70\n192\n";
    }
    *s += "0\nVERTEX\n70\n128\n71\n1\n72\n2\n73\n4\n74\n3\n0\nSEQEND\n0\nLINE\n10\n0\n20\n0\n";
}

// Outlines of every kind, some open, some with arcs, and a mesh now and
// then, on layers of their own; n of them.
std::string drawing(int n, std::mt19937* rng)
{
    std::string s = "0\nSECTION\n2\nENTITIES\n";
    std::uniform_real_distribution<double> u(0, 100);
    for (int i = 0; i < n; i++) {
        const std::string layer = "L" + std::to_string(i % 7);
        const double x = u(*rng);
        const double y = u(*rng);
        switch (i % 5) {
        case 0:
        case 1:
            add_lwpolyline(&s, layer, i % 10 == 1, x, y);
            break;
        case 2:
            add_polyline2d(&s, layer, x, y);
            break;
        case 3:
            add_polyline3d(&s, layer, x, y);
            break;
        default:
            add_mesh(&s, x, y);
            break;
        }
    }
    return s;
}

TEST(Pipeline, AllModeThreadsGiveTheBytesOfOneThread)
{
    std::mt19937 rng(9);
    for (const int n : {0, 1, 255, 256, 257, 3000}) {
        const std::string text = drawing(n, &rng) + "0\nENDSEC\n0\nEOF\n";
        const Result one = run(text, false);
        const Result many = run(text, true);
        EXPECT_EQ(one.error, "") << n;
        EXPECT_EQ(many.bytes, one.bytes) << n;
        EXPECT_EQ(many.counts, one.counts) << n;
        EXPECT_EQ(faces_in(one.bytes), one.faces) << n;
        EXPECT_EQ(one.faces > 0, n > 0) << n;
    }
}

TEST(Pipeline, AllModeFailureAfterTheFacesBeforeIt)
{
    std::mt19937 rng(10);
    const std::string text = drawing(2000, &rng) + "0\nLWPOLYLINE\n10\nbad\n";
    const Result one = run(text, false);
    const Result many = run(text, true);
    EXPECT_NE(one.error.find("expected a number, found 'bad'"), std::string::npos) << one.error;
    EXPECT_EQ(many.error, one.error);
    EXPECT_EQ(many.bytes, one.bytes);
    EXPECT_EQ(one.bytes.find("EOF"), std::string::npos);  // no closing records after a failure
    // The faces of the 2000 entities before the fault are all written.
    std::mt19937 again(10);
    const Result whole = run(drawing(2000, &again) + "0\nENDSEC\n0\nEOF\n", false);
    EXPECT_EQ(whole.bytes.substr(0, one.bytes.size()), one.bytes);
    EXPECT_EQ(whole.bytes.size(), one.bytes.size() + std::string("0\r\nENDSEC\r\n0\r\nEOF\r\n").size());
}

}  // namespace
