// Runs the built program in a fresh folder, as a user would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "program_folder.h"

namespace fs = std::filesystem;

namespace {

// Feeds small DXF drawings to the program and compares its exit status, its printed text and the
// files it leaves with exact expected values. Drawings are assembled from vertex and polyline_of,
// expected outputs from head, face and tail; the former end lines with \n, the latter with \r\n,
// so the two are not interchangeable. The cases looped over inside one test share its folder, so
// files left by one case are still there for the next. Tests of failures also check, where it
// matters, that an existing file kept its contents.
class E2e : public ProgramFolder {};

const std::string head = "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
const std::string tail = "0\r\nENDSEC\r\n0\r\nEOF\r\n";

std::string vertex(float x, float y, float z)
{
    // Nine significant digits identify a float exactly. The default of six would turn the 3992004
    // that polyline_of(1999) reaches into 3.992e+06.
    std::ostringstream o;
    o.precision(9);
    o << "0\nVERTEX\n8\n0\n10\n" << x << "\n20\n" << y << "\n30\n" << z << "\n";
    return o.str();
}

// A triangle with X 1 3 5, Y 2 4 6 and Z 7 8 9.
const std::string triangle = "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\n0\n66\n1\n" + vertex(1, 2, 7) +
                             vertex(3, 4, 8) + vertex(5, 6, 9) + "0\nSEQEND\n0\nENDSEC\n0\nEOF\n";

// The text expected for one triangle. The second coordinate comes from y whether it was Y or Z in
// the drawing, and the third is written as zero.
std::string face(const char* x[3], const char* y[3])
{
    std::string s = "0\r\n3DFACE\r\n8\r\n2\r\n";
    for (int i = 0; i < 4; i++) {
        // A 3DFACE has four corners, so a triangle repeats its last one: i = 3 takes k = 2, and
        // groups 13, 23 and 33 carry the same values as 12, 22 and 32.
        const int k = i < 3 ? i : 2;
        s += std::to_string(10 + i) + "\r\n" + x[k] + "\r\n" + std::to_string(20 + i) + "\r\n" + y[k] +
             "\r\n" + std::to_string(30 + i) + "\r\n0.000000\r\n";
    }
    return s;
}

const char* tx[3] = {"1.000000", "3.000000", "5.000000"};
const char* ty_xy[3] = {"2.000000", "4.000000", "6.000000"};
const char* ty_xz[3] = {"7.000000", "8.000000", "9.000000"};
const std::string usage = "Usage: infile[.dxf] outfile[.dxf] [xy]\r\n\r\n";

TEST_F(E2e, UsageWithTooFewArguments)
{
    for (const char* args : {"", "plan"}) {
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_EQ(r.out, usage) << args;
    }
    EXPECT_FALSE(exists("plan.dxf"));
}

TEST_F(E2e, ConvertsWithEitherSecondCoordinate)
{
    write("plan.dxf", triangle);
    // Z is the second coordinate unless the third argument is exactly xy or XY. Mixed case, a
    // dash, a longer word or xy in fourth place all leave it at Z, and none of them is an error.
    const struct {
        const char* args;
        const char** y;
    } cases[] = {
        {"plan out", ty_xz},          {"plan out xy", ty_xy},  {"plan out XY", ty_xy},
        {"plan out Xy", ty_xz},       {"plan out xY", ty_xz},  {"plan out -xy", ty_xz},
        {"plan out xyz", ty_xz},      {"plan out xy extra", ty_xy}, {"plan out nonsense xy", ty_xz},
    };
    for (const auto& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 0) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(read("out.dxf"), std::string(head).append(face(tx, c.y)).append(tail)) << c.args;
    }
}

TEST_F(E2e, NameCompletion)
{
    fs::create_directories(dir / "old.v2");
    const struct {
        const char* in;
        const char* out;
        const char* written;
    } cases[] = {
        {"plan.dxf", "out.dxf", "out.dxf"},
        {"plan.dwg", "out.dwg", "out.dwg"},
        {"plan.", "out.", "out."},
        {"old.v2/plan", "old.v2/out", "old.v2/out"},   // the folder's dot counts
        {"plan", "''", ".dxf"},                       // empty name
        {"a-name-much-longer-than-nineteen-characters", "and-its-output-name-just-as-long",
         "and-its-output-name-just-as-long.dxf"},
    };
    for (const auto& c : cases) {
        // Mirrors the completion rule to place the input where the program will look: a dot
        // anywhere in the path, even in a folder's name, stops .dxf from being added. So "plan" is
        // written as plan.dxf, but "old.v2/plan" as it stands.
        std::string in = c.in;
        if (in.find('.') == std::string::npos) {
            in += ".dxf";
        }
        write(in, triangle);
        const Outcome r = run(std::string(c.in) + " " + c.out);
        EXPECT_EQ(r.status, 0) << c.in;
        EXPECT_EQ(read(c.written), std::string(head).append(face(tx, ty_xz)).append(tail)) << c.in;
    }
}

TEST_F(E2e, OpenFailuresTouchNothing)
{
    write("out.dxf", "keep me");
    Outcome r = run("missing out");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Cannot open input file 'missing.dxf'\r\n");
    EXPECT_EQ(read("out.dxf"), "keep me");

    // On Linux a folder can be opened for reading and only the read fails, so this case needs more
    // than a check that the open succeeded.
    fs::create_directories(dir / "folder.dxf");
    r = run("folder out");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Cannot open input file 'folder.dxf'\r\n");

    write("plan.dxf", triangle);
    r = run("plan no/such/folder/out");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Cannot open output file 'no/such/folder/out.dxf'\r\n");
}

// The output is opened only once the input is known to be a text drawing
// with an ENTITIES section: every earlier failure leaves an existing output
// byte for byte as it was.
TEST_F(E2e, FailedStartKeepsTheOutput)
{
    // The last two inputs differ in what was seen before the end: the empty file has no sign of a
    // drawing, while the cut one has a SECTION and so gets the message about an unexpected end.
    const struct {
        const char* what;
        const char* name;
        std::string input;
        const char* message;
    } cases[] = {
        {"a binary DXF", "plan.dxf", "AutoCAD Binary DXF\r\n\x1a", "'plan.dxf' is a binary DXF file; save the drawing as ASCII DXF\r\n"},
        {"a text that is no drawing", "notes.txt", "Shopping\nENTITIES? none\n",
         "'notes.txt' is not a DXF drawing: it has no ENTITIES section\r\n"},
        {"an empty file", "empty.dxf", "", "'empty.dxf' is not a DXF drawing: it has no ENTITIES section\r\n"},
        {"a drawing cut before its ENTITIES", "cut.dxf", "0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nSECTION\n",
         "Unexpected end of input: no ENTITIES section\r\n"},
    };
    for (const auto& c : cases) {
        write(c.name, c.input);
        // Written anew for each case, so that an output damaged by one case cannot affect the
        // next.
        write("keep.dxf", "keep me");
        const Outcome r = run(std::string(c.name) + " keep");
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.out, c.message) << c.what;
        EXPECT_EQ(read("keep.dxf"), "keep me") << c.what;
    }
}

TEST_F(E2e, RefusesToOverwriteTheInput)
{
    write("plan.dxf", triangle);
    fs::create_symlink("plan.dxf", dir / "link.dxf");
    // The same file under the same name, under another spelling, and through a link as output and
    // as input: comparing the names as text would catch only the first.
    for (const char* args : {"plan plan", "plan ./plan.dxf", "plan link", "link plan.dxf"}) {
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.out.find("are the same file"), std::string::npos) << args;
        // Opening the output for writing would already have emptied the drawing, so the refusal
        // has to come before that.
        EXPECT_EQ(read("plan.dxf"), triangle) << args;
    }
}

// Vertices on the parabola z = x^2: convex, so cheap to cut.
std::string polyline_of(int n)
{
    std::string s = "0\nPOLYLINE\n";
    for (int i = 0; i < n; i++) {
        s += vertex(static_cast<float>(i), 0, static_cast<float>(i * i));
    }
    return s + "0\nSEQEND\n";
}

TEST_F(E2e, FullDiskIsAFailure)
{
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    // Writes to /dev/full fail with "no space left". The link gives it a name ending in .dxf,
    // which the completed argument "full" then reaches.
    fs::create_symlink("/dev/full", dir / "full.dxf");
    // Of a failed write and a failed reading, the first reported is the
    // one that came first in the drawing, however far reading ran ahead.
    std::string many = "0\nSECTION\n2\nENTITIES\n";
    // Each polyline yields one face of 185 bytes, about 1.5 MB in all, far more than an ordinary
    // output buffer holds, so writing fails well before the bad number at the end of the third
    // case.
    for (int i = 0; i < 8000; i++) {
        many += polyline_of(3);
    }
    const std::string bad = "0\nPOLYLINE\n0\nVERTEX\n10\nabc\n";
    // In the last case only one face, some 200 bytes with the head, precedes the bad number, so
    // the reading error is expected. Its line: 4 for the section start, 34 for the polyline, and
    // abc is the sixth line of bad, which makes 44.
    const struct {
        std::string input;
        std::string message;
    } cases[] = {
        {triangle, "Cannot write output file 'full.dxf'\r\n"},
        {many + "0\nENDSEC\n", "Cannot write output file 'full.dxf'\r\n"},
        {many + bad, "Cannot write output file 'full.dxf'\r\n"},
        {"0\nSECTION\n2\nENTITIES\n" + polyline_of(3) + bad, "Line 44: expected a number, found 'abc'\r\n"},
    };
    for (const auto& c : cases) {
        write("plan.dxf", c.input);
        const Outcome r = run("plan full");
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_EQ(r.out, c.message);
    }
}

TEST_F(E2e, VertexLimit)
{
    // The small polyline in front yields one face, which shows what is kept of the output when a
    // later polyline fails.
    const std::string body = "0\nSECTION\n2\nENTITIES\n" + polyline_of(3);
    write("ok.dxf", body + polyline_of(1999) + "0\nENDSEC\n");
    Outcome r = run("ok out");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");

    // 2000 vertices is the first size refused, 1999 the last accepted. The polyline after it must
    // leave no face, since the run stops at the one that is too large.
    write("big.dxf", body + polyline_of(2000) + polyline_of(3) + "0\nENDSEC\n");
    r = run("big out");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Too many vertices. Break up into smaller sections & try again.\r\n");
    const char* x[3] = {"0.000000", "1.000000", "2.000000"};
    const char* y[3] = {"0.000000", "1.000000", "4.000000"};
    EXPECT_EQ(read("out.dxf"), head + face(x, y));  // earlier faces, no closing records
}

TEST_F(E2e, EarlyEndAndBadNumbers)
{
    const struct {
        const char* input;
        const char* message;
    } cases[] = {
        {"0\nSECTION\n2\nHEADER\n", "Unexpected end of input: no ENTITIES section\r\n"},
        {"0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n0\nVERTEX\n10\n1\n",
         "Unexpected end of input in the VERTEX at line 8\r\n"},
        {"0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n0\nVERTEX\n10\nabc\n",
         "Line 10: expected a number, found 'abc'\r\n"},
        {"0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n0\nVERTEX\n10\n1e999\n",
         "Line 10: number '1e999' is too large\r\n"},
    };
    for (const auto& c : cases) {
        write("bad.dxf", c.input);
        const Outcome r = run("bad out");
        EXPECT_EQ(r.status, 1) << c.input;
        EXPECT_EQ(r.out, c.message) << c.input;
    }
}

TEST_F(E2e, EmptySectionIsEightLines)
{
    // The LINE entity is passed over without an error, and a section with nothing to convert still
    // gets its opening and closing records, four lines each.
    write("plan.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n0\nENDSEC\n0\nEOF\n");
    EXPECT_EQ(run("plan out").status, 0);
    EXPECT_EQ(read("out.dxf"), head + tail);
}

}  // namespace
