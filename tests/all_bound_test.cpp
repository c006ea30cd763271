// The bound of a run's work through INSERTs, with bounds small enough to
// count by hand: what is placed before it, what is left out after it, and
// the counts that say so.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "all_run.h"

namespace {

const std::string face = "0\n3DFACE\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n0\n22\n1\n32\n0\n";

// CELL holds one face, PAIR two, OUTER a 2 by 2 array of CELL and a face
// of its own.
const std::string blocks = "0\nSECTION\n2\nBLOCKS\n"
                           "0\nBLOCK\n2\nCELL\n" + face + "0\nENDBLK\n"
                           "0\nBLOCK\n2\nPAIR\n" + face + face + "0\nENDBLK\n"
                           "0\nBLOCK\n2\nOUTER\n0\nINSERT\n2\nCELL\n70\n2\n71\n2\n44\n3\n45\n3\n" + face +
                           "0\nENDBLK\n0\nENDSEC\n";

// An INSERT of name, cols by rows spaced 5 apart.
std::string insert(const std::string& name, int cols, int rows)
{
    return "0\nINSERT\n2\n" + name + "\n70\n" + std::to_string(cols) + "\n71\n" + std::to_string(rows) +
           "\n44\n5\n45\n5\n";
}

// The line of the k-th INSERT (from 0) of the ENTITIES section of text.
long insert_line(const std::string& text, int k)
{
    std::size_t at = text.find("ENTITIES");
    for (int i = 0; i <= k; i++) {
        at = text.find("0\nINSERT\n", at + 1);
    }
    long line = 1;
    for (std::size_t i = 0; i < at; i++) {
        line += text[i] == '\n' ? 1 : 0;
    }
    return line;
}

AllRun run(const std::string& text, long max_copies, long max_faces)
{
    AllOptions opt;
    opt.max_copies = max_copies;
    opt.max_faces = max_faces;
    return all_run_text(text, opt, true);
}

TEST(Bound, CopiesAndFacesUpToTheBoundThenNone)
{
    const struct {
        const char* what;
        std::string entities;
        long max_copies;
        long max_faces;
        long placed;      // block copies placed
        long faces;       // faces written
        long left;        // INSERTs of the drawing left out in whole or in part
        int first;        // the first of them, counted from 0
        double not_placed;
    } cases[] = {
        {"an array exactly at the bound comes out whole", insert("CELL", 3, 4), 12, 12, 12, 12, 0, 0, 0},
        {"one copy past the bound of copies", insert("CELL", 3, 4), 11, 100, 11, 11, 1, 0, 1},
        {"a copy whose faces would pass the bound", insert("PAIR", 3, 1), 100, 5, 2, 4, 1, 0, 1},
        {"the INSERTs after the bound are left out whole, faces of the drawing are not",
         insert("CELL", 2, 1) + insert("CELL", 2, 1) + face + insert("CELL", 1, 1), 3, 100, 3, 4, 2, 1, 2},
        {"a nested array counts its copies at every depth", insert("OUTER", 1, 1), 3, 100, 3, 3, 1, 0, 2},
        {"an array of nested arrays", insert("OUTER", 2, 1), 100, 100, 10, 10, 0, 0, 0},
        {"no copy at all", insert("OUTER", 2, 1), 0, 100, 0, 0, 1, 0, 10},
        {"a block the drawing lacks is not left out by the bound",
         insert("CELL", 1, 1) + insert("NONE", 1, 1) + insert("CELL", 1, 1), 1, 100, 1, 1, 1, 2, 1},
    };
    for (const auto& c : cases) {
        const std::string text = blocks + "0\nSECTION\n2\nENTITIES\n" + c.entities + "0\nENDSEC\n0\nEOF\n";
        const AllRun r = run(text, c.max_copies, c.max_faces);
        ASSERT_EQ(r.error, "") << c.what;
        EXPECT_EQ(r.st.inserts, c.placed) << c.what;
        EXPECT_EQ(faces_in(r.bytes), c.faces) << c.what;
        EXPECT_EQ(r.st.bound_inserts, c.left) << c.what;
        EXPECT_EQ(r.st.first_bound_insert, c.left > 0 ? insert_line(text, c.first) : 0) << c.what;
        EXPECT_EQ(r.st.bound_copies, c.not_placed) << c.what;
        EXPECT_NE(r.bytes.find("ENDSEC\r\n0\r\nEOF\r\n"), std::string::npos) << c.what;  // a whole file
    }
}

// An INSERT's faces go to the writer in parts of about flush_faces; the
// parts, small or large, on threads or in turn, make the same bytes, the
// same counts and the same failure as one whole, also where the bound
// stops an INSERT midway and where reading fails after it.
TEST(Bound, FacesWrittenInPartsAreTheWhole)
{
    const std::string body = insert("OUTER", 3, 2) + face + insert("PAIR", 4, 4) + insert("CELL", 7, 1) + face;
    const struct {
        const char* what;
        std::string tail;
        long max_copies;
    } cases[] = {
        {"under the bound", "0\nENDSEC\n0\nEOF\n", 1000},
        {"the bound met inside the second INSERT", "0\nENDSEC\n0\nEOF\n", 40},
        {"reading fails after the INSERTs", "0\nLINE\n10\nx\n", 1000},
    };
    const std::string start = blocks + "0\nSECTION\n2\nENTITIES\n" + body;
    for (const auto& c : cases) {
        const std::string text = start + c.tail;
        AllOptions opt;
        opt.max_copies = c.max_copies;
        const AllRun whole = all_run_text(text, opt, false);
        ASSERT_GT(faces_in(whole.bytes), 20) << c.what;
        for (const std::size_t part : {1, 2, 5}) {
            for (const bool ahead : {false, true}) {
                opt.flush_faces = part;
                const AllRun r = all_run_text(text, opt, ahead);
                const std::string at = std::string(c.what) + ", parts of " + std::to_string(part) +
                                       (ahead ? ", on threads" : ", in turn");
                EXPECT_EQ(r.bytes, whole.bytes) << at;
                EXPECT_EQ(r.error, whole.error) << at;
                EXPECT_EQ(r.st.inserts, whole.st.inserts) << at;
                EXPECT_EQ(r.st.drawn_faces, whole.st.drawn_faces) << at;
                EXPECT_EQ(r.st.bound_copies, whole.st.bound_copies) << at;
            }
        }
    }
}

// The note names the INSERTs, the copies not placed, the bound and the line.
TEST(Bound, NoteSaysWhatWasLeftOut)
{
    const std::string text = blocks + "0\nSECTION\n2\nENTITIES\n" + insert("CELL", 30000, 30000) + "0\nENDSEC\n0\nEOF\n";
    const AllRun r = run(text, 5, 4);
    ASSERT_EQ(r.error, "");
    AllOptions opt;
    opt.max_copies = 5;
    opt.max_faces = 4;
    const auto notes = [&](bool quiet) {
        std::FILE* f = std::tmpfile();
        if (f == nullptr) {
            return std::string("(no temporary file)");
        }
        const Notes n{quiet, f};
        print_all_stats(&n, r.st, opt);
        std::rewind(f);
        std::string s(4096, '\0');
        s.resize(std::fread(s.data(), 1, s.size(), f));
        std::fclose(f);
        return s;
    };
    EXPECT_EQ(notes(true), "");  // --quiet
    EXPECT_EQ(notes(false),
              "trifill: filled 0 outlines (0 LWPOLYLINE, 0 2D POLYLINE, 0 3D POLYLINE) with 0 faces\n"
              "trifill: wrote 4 faces of the drawing (3DFACE, SOLID, TRACE) as they are\n"
              "trifill: placed 4 block inserts, their outlines counted above\n"
              "trifill: 1 INSERT left out in whole or in part, 899999996 block copies not placed: a run places at "
              "most 5 block copies and 4 faces of them; the first at line " +
                  std::to_string(insert_line(text, 0)) + "\n");
}

}  // namespace
