// The program against damaged, hostile or huge input and outputs it cannot
// write. Whatever happens, it ends by itself with either the complete output
// and status 0, or one message line and status 1, and the input is left as
// it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "program_folder.h"

namespace fs = std::filesystem;

namespace {

class Fault : public ProgramFolder {
protected:
    void TearDown() override
    {
        std::error_code ec;
        fs::permissions(dir / "ro", fs::perms::owner_all, ec);
        ProgramFolder::TearDown();
    }

    void expect_run(const std::string& what, const std::string& input, int status, const std::string& out,
                    const std::string& output_name = "out") const
    {
        write("in.dxf", input);
        const Outcome r = run("in " + output_name);
        EXPECT_EQ(r.status, status) << what;
        EXPECT_EQ(r.out, out) << what;
    }
};

const std::string head = "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
const std::string tail = "0\r\nENDSEC\r\n0\r\nEOF\r\n";

// A triangle with X 1 3 5 and Z 2 4 6, and what the program makes of it.
const std::string triangle =
    "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\n0\n66\n1\n"
    "0\nVERTEX\n8\n0\n10\n1\n20\n0\n30\n2\n"
    "0\nVERTEX\n8\n0\n10\n3\n20\n0\n30\n4\n"
    "0\nVERTEX\n8\n0\n10\n5\n20\n0\n30\n6\n"
    "0\nSEQEND\n0\nENDSEC\n0\nEOF\n";
const std::string triangle_face =
    "0\r\n3DFACE\r\n8\r\n2\r\n"
    "10\r\n1.000000\r\n20\r\n2.000000\r\n30\r\n0.000000\r\n"
    "11\r\n3.000000\r\n21\r\n4.000000\r\n31\r\n0.000000\r\n"
    "12\r\n5.000000\r\n22\r\n6.000000\r\n32\r\n0.000000\r\n"
    "13\r\n5.000000\r\n23\r\n6.000000\r\n33\r\n0.000000\r\n";

// Status 0 with nothing on standard output, or status 1 with one line of
// printable text.
::testing::AssertionResult ends_cleanly(const Outcome& r)
{
    if (r.status == 0 && r.out.empty()) {
        return ::testing::AssertionSuccess();
    }
    if (r.status != 1) {
        return ::testing::AssertionFailure() << "status " << r.status << ", output '" << r.out << "'";
    }
    const size_t end = r.out.find("\r\n");
    if (end == 0 || end == std::string::npos || end + 2 != r.out.size()) {
        return ::testing::AssertionFailure() << "not one message line: '" << r.out << "'";
    }
    for (size_t i = 0; i < end; i++) {
        if (static_cast<unsigned char>(r.out[i]) < 32) {
            return ::testing::AssertionFailure() << "control character in '" << r.out << "'";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(Fault, ReadOnlyOutputFolder)
{
    // The superuser may write into any folder whatever its permissions; no
    // one can create a file among the kernel's process entries.
    if (fs::is_directory("/proc/self")) {
        expect_run("/proc", triangle, 1, "Cannot open output file '/proc/out.dxf'\r\n", "/proc/out");
    }
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not stop the superuser";
    }
    fs::create_directories(dir / "ro");
    fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    expect_run("read-only", triangle, 1, "Cannot open output file 'ro/out.dxf'\r\n", "ro/out");
    EXPECT_FALSE(fs::exists(dir / "ro/out.dxf"));
}

TEST_F(Fault, SameFileThroughAHardLink)
{
    write("plan.dxf", triangle);
    fs::create_directories(dir / "sub");
    fs::create_hard_link(dir / "plan.dxf", dir / "sub/hard.dxf");
    for (const char* args : {"plan sub/hard", "sub/hard plan", "plan sub/../sub/hard.dxf"}) {
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.out.find("are the same file"), std::string::npos) << args;
        EXPECT_EQ(read("plan.dxf"), triangle) << args;
    }
}

// What a cut-off input leaves: no output before its ENTITIES, after it the
// opening records and the face if cut, with the closing records once the
// ENDSEC came.
::testing::AssertionResult truncated_output(const std::string& cut, bool exists, const std::string& out)
{
    const bool started = cut.find("ENTITIES") != std::string::npos;
    if (exists != started) {
        return ::testing::AssertionFailure() << (exists ? "an output before ENTITIES" : "no output");
    }
    const bool complete = cut.find("ENDSEC") != std::string::npos;
    const std::string with_face = head + triangle_face;
    if (started && !(complete ? out == with_face + tail : out == head || out == with_face)) {
        return ::testing::AssertionFailure() << "output: " << out;
    }
    return ::testing::AssertionSuccess();
}

// A download cut off anywhere, also in the middle of a keyword or number.
// Only a text that holds the section's ENDSEC makes a complete output; any
// other ends in a message. Cut before its ENTITIES token, it leaves no
// output at all; after it, the opening records and the faces cut so far,
// never the closing records.
TEST_F(Fault, EveryTruncationEndsCleanly)
{
    for (size_t n = 0; n <= triangle.size(); n++) {
        const std::string cut = triangle.substr(0, n);
        write("cut.dxf", cut);
        fs::remove(dir / "out.dxf");
        const Outcome r = run("cut out");
        EXPECT_TRUE(ends_cleanly(r)) << n << " bytes";
        EXPECT_EQ(read("cut.dxf"), cut) << n << " bytes";
        const bool complete = cut.find("ENDSEC") != std::string::npos;
        EXPECT_EQ(r.status, complete ? 0 : 1) << n << " bytes";
        EXPECT_TRUE(truncated_output(cut, fs::exists(dir / "out.dxf"), read("out.dxf"))) << n << " bytes";
    }
}

TEST_F(Fault, NulBytes)
{
    using namespace std::string_literals;
    const struct {
        std::string input;
        int status;
        const char* out;
    } cases[] = {
        {"0\nSECTION\n2\nENTI\0TIES\n0\nENDSEC\n"s, 1, "Unexpected end of input: no ENTITIES section\r\n"},
        {std::string(triangle).insert(58, 1, '\0'), 1,
         "Line 16: expected a number, found '1?'\r\n"},
        {"\0\0"s + triangle, 0, ""},
        {std::string(1000, '\0'), 1, "'in.dxf' is not a DXF drawing: it has no ENTITIES section\r\n"},
    };
    for (const auto& c : cases) {
        expect_run(c.out, c.input, c.status, c.out);
    }
}

TEST_F(Fault, RandomBytes)
{
    std::mt19937 rng(20240611);
    const std::string starts[] = {"", "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n0\nVERTEX\n"};
    for (const std::string& start : starts) {
        for (int k = 0; k < 4; k++) {
            std::string text = start;
            for (int i = 0; i < 65536; i++) {
                text += static_cast<char>(rng());
            }
            write("noise.dxf", text);
            const Outcome r = run("noise out");
            EXPECT_TRUE(ends_cleanly(r)) << k;
            EXPECT_EQ(read("noise.dxf"), text) << k;
        }
    }
}

std::string repeat(const std::string& s, size_t times)
{
    std::string r;
    r.reserve(s.size() * times);
    for (size_t i = 0; i < times; i++) {
        r += s;
    }
    return r;
}

// Inputs of about 10 MB of one kind each. How long they take is measured by
// tools/stress.sh; here only the outcome counts.
TEST_F(Fault, LargeInputs)
{
    const size_t mb10 = 10 << 20;
    const std::string entities = "0\nSECTION\n2\nENTITIES\n";
    const std::string tiny = "0\nPOLYLINE\n0\nVERTEX\n10\n0\n30\n0\n0\nVERTEX\n10\n1\n30\n0\n0\nVERTEX\n10\n0\n30\n1\n0\nSEQEND\n";
    const size_t tinies = mb10 / tiny.size();
    const struct {
        std::string name;
        std::string input;
        int status;
        std::string out;
    } cases[] = {
        {"blanks", std::string(mb10, ' '), 1, "'in.dxf' is not a DXF drawing: it has no ENTITIES section\r\n"},
        {"one token", entities + std::string(mb10, 'A'), 1,
         "Unexpected end of input: the ENTITIES section has no ENDSEC\r\n"},
        {"one line in a vertex", entities + "0\nPOLYLINE\n0\nVERTEX\n10\n" + std::string(mb10, '7') + "\n30\n0\n", 1,
         "Line 10 is too long\r\n"},
        {"empty polylines", entities + repeat("POLYLINE SEQEND ", mb10 / 16) + "ENDSEC\n", 0, ""},
        {"tiny polylines", entities + repeat(tiny, tinies) + "0\nENDSEC\n", 0, ""},
    };
    for (const auto& c : cases) {
        expect_run(c.name, c.input, c.status, c.out);
    }
    // The last case: every tiny polyline is one face of 28 lines.
    const std::string face =
        "0\r\n3DFACE\r\n8\r\n2\r\n"
        "10\r\n0.000000\r\n20\r\n0.000000\r\n30\r\n0.000000\r\n"
        "11\r\n1.000000\r\n21\r\n0.000000\r\n31\r\n0.000000\r\n"
        "12\r\n0.000000\r\n22\r\n1.000000\r\n32\r\n0.000000\r\n"
        "13\r\n0.000000\r\n23\r\n1.000000\r\n33\r\n0.000000\r\n";
    EXPECT_EQ(read("out.dxf"), head + repeat(face, tinies) + tail);
}

}  // namespace
