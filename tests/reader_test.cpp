/*
 * Feeds drawings built in memory to the DXF reader and checks the polygons or the failure message
 * that come back. Small helpers glue groups into vertices and vertices into a polyline between
 * head and tail; read_all() runs the reader, and show() turns the polygons into one string to
 * compare. The two tables run each text at several refill sizes and want the same result from all
 * of them. Expected messages name line numbers, so a line added to a helper shifts them.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bits.h"
#include "read_all.h"

namespace {

// Polygons as text, "(x,y) (x,y); (x,y)", polylines separated by ";".
std::string show(const ReadAll& r)
{
    std::ostringstream o;
    // A polyline without vertices adds no characters, so a single empty polyline and no polyline
    // at all both give an empty string.
    for (size_t i = 0; i < r.polys.size(); i++) {
        o << (i > 0 ? "; " : "");
        for (size_t k = 0; k < r.polys[i].size(); k++) {
            const Vector& p = r.polys[i][k];
            o << (k > 0 ? " " : "") << '(' << p.x << ',' << p.y << ')';
            // The z of a stored vertex must be positive zero; comparing the bits also catches a
            // -0, which == would let through.
            EXPECT_EQ(bits(p.z), 0U);
        }
    }
    return o.str();
}

const std::string head = "0\nSECTION\n2\nENTITIES\n";
const std::string tail = "0\nENDSEC\n0\nEOF\n";

// The polyline of the manual: layer 0, vertices-follow flag, own point,
// flags; two vertices with X, Y and Z.
const std::string two_vertices =
    "0\nPOLYLINE\n8\n0\n66\n1\n10\n0.0\n20\n0.0\n30\n0.0\n70\n1\n"
    "0\nVERTEX\n8\n0\n10\n1.5\n20\n2.5\n30\n7.0\n"
    "0\nVERTEX\n8\n0\n10\n4.0\n20\n-1.0\n30\n2.0\n"
    "0\nSEQEND\n";

// Expects text with bare LF ends, since an LF that already follows a CR would become CR CR LF, two
// line ends. The number of lines stays the same, so a message names the same line as for the LF
// text.
std::string crlf(const std::string& text)
{
    std::string s;
    for (const char c : text) {
        s += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return s;
}

std::string vertex(const std::string& groups)
{
    return "0\nVERTEX\n" + groups;
}

std::string polyline(const std::string& vertices)
{
    return "0\nPOLYLINE\n8\n0\n66\n1\n70\n1\n" + vertices + "0\nSEQEND\n";
}

// What a current DXF library writes for a vertex: handle, owner, subclass
// markers and a layer name of letters and spaces before the coordinates.
std::string modern_vertex(const char* handle, const char* x, const char* y, const char* z)
{
    // The explicit std::string makes the first + join strings, as two char pointers cannot be
    // added. The values before the 10 must be passed over, even a handle of 30, which looks like
    // the code of the Z group.
    return std::string("0\nVERTEX\n5\n") + handle + "\n330\n2E\n100\nAcDbEntity\n8\nSite Plan\n" +
           "100\nAcDbVertex\n100\nAcDb2dVertex\n10\n" + x + "\n20\n" + y + "\n30\n" + z + "\n70\n0\n";
}

// Refill sizes: the whole text at once, and sizes that split every token,
// line and CR LF pair somewhere.
const std::size_t chunks[] = {Input::block_size, 1, 2, 3, 5, 8};

// dimension_code picks the group whose value becomes y. The vertex 1.5, 2.5, 7.0 is wanted as
// (1.5,7) with 30 and as (1.5,2.5) with 20.
struct ReaderCase {
    std::string what;
    std::string text;
    int16_t dimension_code;
    std::string want;  // polygons as show() writes them
};

TEST(ReadPolyline, Polygons)
{
    // In "group codes as numbers" the 1e1 is a second code 10, and X must stay 1, not become 9. A
    // missing SEQEND gives one polygon, so its vertices are wanted with a space and no semicolon
    // between them. A NUL goes in through std::string(1, '\0') because a plain literal would end
    // there, and \x1f stands apart from ENDSEC because the hex escape would take in the E.
    const ReaderCase cases[] = {
        {"manual example, default", head + two_vertices + tail, 30, "(1.5,7) (4,2)"},
        {"manual example, xy", head + two_vertices + tail, 20, "(1.5,2.5) (4,-1)"},
        {"no ENTITIES before: header skipped", "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n" + head +
             two_vertices + tail, 30, "(1.5,7) (4,2)"},
        {"no vertex", head + "0\nPOLYLINE\n0\nSEQEND\n" + tail, 30, ""},
        {"no polyline at all", head + "0\nLINE\n10\n1\n" + tail, 30, ""},
        {"group codes as numbers", head + polyline(vertex("10.0\n1\n20\n2\n1e1\n9\n30\n3\n")) + tail, 30, "(1,3)"},
        {"X 1, Y 2, Z 3 with xy", head + polyline(vertex("10\n1\n20\n2\n30\n3\n")) + tail, 20, "(1,2)"},
        {"blanks and CR LF", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nPOLYLINE\r\n  0\r\nVERTEX\r\n  8\r\n0\r\n"
             " 10\r\n 5.5\r\n 20\r\n6\r\n 30\r\n7\r\n  0\r\nSEQEND\r\n  0\r\nENDSEC\r\n", 30, "(5.5,7)"},
        {"lone CR line ends", "0\rSECTION\r2\rENTITIES\r0\rPOLYLINE\r0\rVERTEX\r10\r1\r20\r2\r30\r3\r0\rSEQEND\r0\r"
             "ENDSEC\r", 20, "(1,2)"},
        {"keyword as a word of a text starts a polyline", head + "0\nTEXT\n1\nsee POLYLINE here\n" +
             vertex("10\n1\n30\n2\n") + "0\nSEQEND\n" + tail, 30, "(1,2)"},
        {"lower-case keywords are not keywords", head + "0\npolyline\n" + two_vertices + tail, 30, "(1.5,7) (4,2)"},
        {"missing SEQEND: the next polyline joins", head + "0\nPOLYLINE\n" + vertex("10\n1\n30\n1\n") +
             polyline(vertex("10\n2\n30\n2\n")) + tail, 30, "(1,1) (2,2)"},
        {"LWPOLYLINE is another entity", head + "0\nLWPOLYLINE\n90\n2\n10\n1\n20\n1\n" + tail, 30, ""},
        {"modern writer's vertices", head + "0\nPOLYLINE\n5\n2E\n100\nAcDbEntity\n8\nSite Plan\n100\nAcDb2dPolyline\n" +
             modern_vertex("2F", "1", "2", "3") + modern_vertex("30", "4", "5", "6") + "0\nSEQEND\n5\n31\n" + tail,
         30, "(1,3) (4,6)"},
        {"modern writer's vertices, xy", head + polyline(modern_vertex("2F", "1", "2", "3")) + tail, 20, "(1,2)"},
        {"vertex without its Z keeps 0 and leaves the next vertex alone",
         head + polyline(vertex("10\n1\n20\n2\n") + vertex("10\n3\n20\n4\n30\n5\n")) + tail, 30, "(1,0) (3,5)"},
        {"vertex without coordinates", head + polyline(vertex("8\nWALLS\n")) + tail, 30, "(0,0)"},
        {"Z before X is still the vertex's Z", head + polyline(vertex("30\n9\n10\n1\n")) + tail, 30, "(1,9)"},
        {"negative zero", head + polyline(vertex("10\n-0.0\n30\n-0\n")) + tail, 30, "(0,0)"},
        {"Ctrl-Z ends the text", head + two_vertices + tail + "\x1a" + "garbage", 30, "(1.5,7) (4,2)"},
        {"the last token ends the text", head + two_vertices + "0\nENDSEC", 30, "(1.5,7) (4,2)"},
        {"long token", head + std::string(200, 'P') + "\n" + two_vertices + tail, 30, "(1.5,7) (4,2)"},
        {"long token ending in a keyword", head + std::string(200, 'P') + "POLYLINE\n" + vertex("10\n1\n30\n2\n") +
             "0\nSEQEND\n" + tail, 30, ""},
        {"NUL inside a token", head + "0\nPOLY" + std::string(1, '\0') + "LINE\n" + vertex("10\n1\n30\n2\n") +
             "0\nSEQEND\n" + tail, 30, ""},
        {"control bytes are part of a token", head + "0\nPOLYLINE\x01\n\x1f" + vertex("10\n1\n30\n2\n") +
             "0\nSEQEND\n" + tail, 30, ""},
        {"keywords after tabs, vertical tabs and form feeds", head + "0\nTEXT\n1\nA\tPOLYLINE\v" +
             vertex("10\n1\n30\n2\n") + "0\fSEQEND\n" + tail, 30, "(1,2)"},
        {"ENTITIES as the input's first bytes", "ENTITIES\n" + two_vertices + tail, 30, "(1.5,7) (4,2)"},
        {"words that begin like keywords", head + "0\nTEXT\n1\nPLINE POLYLINES SEQ ENDSECTION E P S V\n" +
             "0\nPOLYLINE\n0\nVERTEXES\n" + vertex("10\n1\n30\n2\n") + "0\nSEQENDS\n0\nSEQEND\n" + tail, 30,
         "(1,2)"},
        {"keywords after a NUL, a control byte or a byte above 127 are no keywords",
         head + "1\n" + std::string(1, '\0') + "POLYLINE\n1\n\x01POLYLINE\n1\n\xc5POLYLINE\n1\n\x1f" + "ENDSEC\n" +
             tail, 30, ""},
        {"NUL inside a passed-over value line", head + polyline(vertex("8\nA" + std::string(1, '\0') + "B\n10\n1\n30\n2\n")) +
             tail, 30, "(1,2)"},
    };
    for (const auto& c : cases) {
        for (const std::size_t chunk : chunks) {
            const ReadAll r = read_all(c.text, c.dimension_code, chunk);
            // The error is checked besides the polygons because read_all() keeps the polygons it
            // had read before a failure.
            EXPECT_EQ(r.error, "") << c.what << ", chunk " << chunk;
            EXPECT_EQ(show(r), c.want) << c.what << ", chunk " << chunk;
        }
    }
    // Zero is stored without a sign.
    const ReadAll r = read_all(head + polyline(vertex("10\n-0.0\n30\n-0\n")) + tail, 30);
    ASSERT_EQ(r.polys.size(), 1U);
    // Both zeros compare equal as floats; only the bits show that the sign of -0.0 was dropped.
    EXPECT_EQ(bits(r.polys[0][0].x), 0U);
    EXPECT_EQ(bits(r.polys[0][0].y), 0U);
}

TEST(ReadPolyline, Failures)
{
    const struct {
        std::string what;
        std::string text;
        std::string message;
    } cases[] = {
        {"empty file", "", "'' is not a DXF drawing: it has no ENTITIES section"},
        {"text that is no drawing", "Notes\nENTITY count 3\n", "'' is not a DXF drawing: it has no ENTITIES section"},
        {"ends before ENTITIES", "0\nSECTION\n2\nHEADER\n", "Unexpected end of input: no ENTITIES section"},
        {"ends before ENDSEC", head + two_vertices, "Unexpected end of input: the ENTITIES section has no ENDSEC"},
        {"Ctrl-Z before ENDSEC", head + two_vertices + "\x1a" + tail,
         "Unexpected end of input: the ENTITIES section has no ENDSEC"},
        {"ends before SEQEND", head + "0\nPOLYLINE\n" + vertex("10\n1\n30\n1\n"),
         "Unexpected end of input: the POLYLINE at line 6 has no SEQEND"},
        {"ends inside a vertex", head + "0\nPOLYLINE\n0\nVERTEX\n10\n1\n20\n",
         "Unexpected end of input in the VERTEX at line 8"},
        {"letter where X must be", head + polyline(vertex("10\n1.5x\n30\n1\n")) + tail,
         "Line 16: expected a number, found '1.5x'"},
        {"coordinate beyond float range", head + polyline(vertex("10\n1\n30\n1e39\n")) + tail,
         "Line 18: number '1e39' is too large"},
        {"group code that is no number", head + polyline(vertex("AcDbVertex\n10\n")) + tail,
         "Line 15: expected a group code, found 'AcDbVertex'"},
        {"binary file", "AutoCAD Binary DXF\r\n\x1a", "'' is a binary DXF file; save the drawing as ASCII DXF"},
        {"line numbers with CR LF", crlf(head + polyline(vertex("10\n1\n30\n1x\n")) + tail),
         "Line 18: expected a number, found '1x'"},
        {"line numbers with lone CR and blank lines", "0\r\r\nSECTION\r2\n\nENTITIES\n0\nPOLYLINE\n0\nVERTEX\r\n10\rx\n",
         "Line 12: expected a number, found 'x'"},
        {"line numbers after a long line", head + "999\n" + std::string(100000, 'x') + "\n" +
             polyline(vertex("10\n1\n30\n1x\n")) + tail, "Line 20: expected a number, found '1x'"},
        {"code line numbers", crlf(head + polyline(vertex("10\n1\nAcDbVertex\n1\n")) + tail),
         "Line 17: expected a group code, found 'AcDbVertex'"},
        {"ends inside a vertex, CR LF", crlf(head + "0\nPOLYLINE\n0\nVERTEX\n10\n1\n20\n"),
         "Unexpected end of input in the VERTEX at line 8"},
    };
    for (const auto& c : cases) {
        for (const std::size_t chunk : chunks) {
            EXPECT_EQ(read_all(c.text, 30, chunk).error, c.message) << c.what << ", chunk " << chunk;
        }
    }
}

// Line numbers after long runs of every kind of line end, blank lines and
// CR CR LF among them, whatever the refills: the number named is the one
// counted here, a line end at a time.
TEST(ReadPolyline, LineNumbersOverMixedLineEnds)
{
    std::mt19937 rng(3);
    const char* const ends[] = {"\n", "\r\n", "\r", "\r\r\n", "\n\r", "\n\n"};
    for (int i = 0; i < 40; i++) {
        std::string text = "0\nSECTION\n";
        const int lines = 1 + static_cast<int>(rng() % 3000);
        for (int k = 0; k < lines; k++) {
            // Filler of x only, so no keyword turns up before ENTITIES. It may be empty, which
            // lets a CR from one round meet an LF from the next and form one line end.
            text += std::string(rng() % 40, 'x') + ends[rng() % std::size(ends)];
        }
        // Stops right after the 10, so the count below gives the line on which 1x is put
        // afterwards.
        text += "ENTITIES\n0\nPOLYLINE\n0\nVERTEX\n10\n";
        long line = 1;
        // Counts each CR, and an LF only when no CR stands directly before it: after CR CR LF the
        // line goes from 1 to 3. The finished text has to be counted, not the rounds, because line
        // ends of neighbouring rounds can merge.
        for (std::size_t k = 0; k < text.size(); k++) {
            line += text[k] == '\r' || (text[k] == '\n' && (k == 0 || text[k - 1] != '\r')) ? 1 : 0;
        }
        text += "1x\n30\n1\n0\nSEQEND\n" + tail;
        for (const std::size_t chunk : {Input::block_size, std::size_t{1} + rng() % 5000}) {
            EXPECT_EQ(read_all(text, 30, chunk).error, "Line " + std::to_string(line) + ": expected a number, found '1x'")
                << i << ", chunk " << chunk;
        }
    }
}

TEST(ReadPolyline, LineBeyondTheBlock)
{
    const std::string text = head + polyline(vertex("10\n1\n8\n" + std::string(Input::block_size + 10, 'x') +
                                                    "\n30\n2\n")) + tail;
    EXPECT_EQ(read_all(text, 30).error, "Line 18 is too long");
    // The same length as one token passes by.
    const std::string token = head + std::string(Input::block_size + 10, 'x') + "\n" + two_vertices + tail;
    const ReadAll r = read_all(token, 30);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(show(r), "(1.5,7) (4,2)");
}

// X is the vertex's index, so a lost or shifted vertex shows in the coordinates; vertex 1998 gets
// X 1998 and Z 1998 % 7 = 3.
std::string polygon_of(int n)
{
    std::string s = head + "0\nPOLYLINE\n";
    for (int i = 0; i < n; i++) {
        s += vertex("10\n" + std::to_string(i) + "\n30\n" + std::to_string(i % 7) + "\n");
    }
    return s + "0\nSEQEND\n" + tail;
}

TEST(ReadPolyline, VertexLimit)
{
    // The longest polygon accepted has 1999 vertices; one more must fail.
    const ReadAll ok = read_all(polygon_of(1999), 30);
    EXPECT_EQ(ok.error, "");
    ASSERT_EQ(ok.polys.size(), 1U);
    EXPECT_EQ(ok.polys[0].size(), 1999U);
    EXPECT_EQ(ok.polys[0][1998].x, 1998.0F);
    // The error leaves read_polyline() before read_all() adds the polygon, so only the message is
    // left to check.
    EXPECT_EQ(read_all(polygon_of(2000), 30).error, too_many_vertices);
}

}  // namespace
