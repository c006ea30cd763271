// The line-based reader against the literal token reading (token_reading.h)
// on thousands of random drawings that hold what the token reading relies
// on. Both must give the same polygons, bit for bit, stop at the same byte
// after the section's ENDSEC, and hit the vertex limit at the same vertex.
//
// The drawings mix what writers produce and what the token reading must
// survive: numeric layers, handles of digits, leading blanks and tabs,
// LF / CR LF / lone CR, group codes written 10.0 or 1e1, a Z before the X,
// extra groups between and after the coordinates, letters after the
// coordinates, keywords as words of texts (a POLYLINE that opens a polyline,
// a SEQEND that closes one, a VERTEX that ends a text line and takes the
// text's own point as a vertex), a missing SEQEND that joins two polylines,
// an ENTITIES inside a comment, junk and a Ctrl-Z after the section.
//
// A group 0 always ends an entity, so a vertex never has a group 0 before
// its coordinates: a drawing with one would be no DXF, and the two readings
// then part on purpose.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bits.h"
#include "dxf/dxf_reader.h"
#include "io/run_error.h"
#include "token_reading.h"

namespace {

struct Reading {
    std::vector<std::vector<Vector>> polys;
    bool limit = false;       // stopped at the 2000th vertex
    std::size_t end = 0;      // offset after the ENDSEC token
    std::string token;        // the last token read
    std::string error;        // a failure other than the vertex limit
};

Reading reference_reading(const std::string& text, int16_t dimension_code, std::string* broken)
{
    TokenReading r;
    token_reading_open(&r, text);
    Reading out;
    ref_find_entities(&r);
    while (ref_next_polyline(&r)) {
        std::vector<Vector> poly;
        ref_read_polyline(&r, &poly, dimension_code, &out.limit);
        out.polys.push_back(poly);
        if (out.limit || r.broken) {
            break;
        }
    }
    if (r.broken) {
        *broken = r.why;
    }
    out.end = r.pos;
    out.token = r.token;
    return out;
}

Reading program_reading(const std::string& text, int16_t dimension_code, std::size_t chunk)
{
    static Vector v[max_vertices + 1];
    auto in = std::make_unique<Input>();
    input_open_memory(in.get(), text.data(), text.size());
    in->chunk = chunk;
    Token t{};
    Reading out;
    int16_t n = 0;
    try {
        check_text(in.get());
        find_entities(in.get(), &t);
        while (next_polyline(in.get(), &t)) {
            n = -1;
            read_polyline(in.get(), &t, v, &n, dimension_code);
            out.polys.emplace_back(v, v + n);
        }
    } catch (const RunError& e) {
        if (e.message == too_many_vertices) {
            out.limit = true;
            out.polys.emplace_back(v, v + n);
        } else {
            out.error = e.message;
        }
    }
    out.end = input_offset(in.get());
    out.token = t.text;
    return out;
}

// Writes one random drawing, keeping track of where the token reading will
// be, so that every keyword it writes is one the token reading can take.
class Drawing {
public:
    explicit Drawing(uint64_t seed) : rng_(seed), eol_mode_(pick(4)) {}

    std::string write()
    {
        preamble();
        const int items = pick(10);
        for (int i = 0; i < items; i++) {
            const int k = pick(10);
            if (k < 5) {
                polyline();
            } else if (k < 8) {
                text_entity();
            } else {
                other_entity();
            }
        }
        if (open_) {
            seqend();
        }
        if (chance(0.1)) {
            code(0);
            line("TEXT");
            code(1);
            text_line({"see", "ENDSEC", "here"});
        } else {
            code(0);
            word_line("ENDSEC");
        }
        postamble();
        return out_;
    }

private:
    std::mt19937_64 rng_;
    int eol_mode_;  // LF, CR LF, lone CR, or a mix
    std::string out_;
    bool started_ = false;  // the first ENTITIES token has been written
    bool open_ = false;     // the token reading is inside a polyline
    bool ended_ = false;    // the section's ENDSEC has been written

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

    const char* eol()
    {
        static const char* const ends[] = {"\n", "\r\n", "\r"};
        return ends[eol_mode_ < 3 ? eol_mode_ : pick(3)];
    }

    void line(const std::string& s) { out_ += s + eol(); }

    // Whether the token reading can take this word where it is now.
    [[nodiscard]] bool word_ok(const std::string& w) const
    {
        if (!started_ || ended_) {
            return true;
        }
        return !(open_ && (w == "VERTEX" || w == "ENDSEC"));
    }

    // Moves the tracked position of the token reading over one word.
    void feed(const std::string& w)
    {
        if (!word_ok(w)) {
            ADD_FAILURE() << "drawing writer put " << w << " where it breaks the reading";
        }
        if (!started_) {
            started_ = w == "ENTITIES";
        } else if (open_) {
            open_ = w != "SEQEND";
        } else if (!ended_) {
            open_ = w == "POLYLINE";
            ended_ = w == "ENDSEC";
        }
    }

    // A line read as tokens.
    void word_line(const std::string& s)
    {
        std::istringstream words(s);
        std::string w;
        while (words >> w) {
            feed(w);
        }
        line(s);
    }

    // A text value from candidate words; a word that cannot stand where the
    // reading is becomes "x".
    void text_line(const std::vector<std::string>& words)
    {
        std::string s;
        static const std::string x = "x";
        for (const std::string& candidate : words) {
            const std::string& w = word_ok(candidate) ? candidate : x;
            feed(w);
            if (!s.empty()) {
                s += ' ';
            }
            s += w;
        }
        line(s);
    }

    std::string blanks()
    {
        static const char* const b[] = {"", "", " ", "  ", "\t"};
        return b[pick(5)];
    }

    // A group code as writers (and odd writers) put it.
    std::string code_text(int c)
    {
        std::string n = std::to_string(c);
        switch (pick(12)) {
        case 0:
            return n + ".0";
        case 1:
            return c % 10 == 0 && c > 0 ? std::to_string(c / 10) + "e1" : n;
        case 2:
            return "+" + n;
        case 3:
            return "0" + n;
        case 4:
            return std::to_string(c * 10) + "E-1";
        case 5:
            return n + ".";
        default:
            return n;
        }
    }

    void code(int c) { word_line(blanks() + code_text(c)); }

    // A number within single-precision range, in one of many spellings.
    std::string number_text()
    {
        static const char* const odd[] = {
            ".5", "5.", "-0.0", "-0", "+2.5", "1.5E-02", "1e-50", "-1e-400", "3.4028235e38", "1.17549435e-38",
            "1e-42", "16777217", "0.1000000000000000055511151231257827021181583404541015625",
            "0.30000000000000004", "2.5e+05", "-.75", "00012.50", "65536.0078125"};
        char buf[64];
        switch (pick(6)) {
        case 0:
            return std::to_string(pick(500) - 250);
        case 1:
            std::snprintf(buf, sizeof buf, "%.*f", pick(11), real(-1e4, 1e4));
            return buf;
        case 2:
            std::snprintf(buf, sizeof buf, "%.17g", real(-1e6, 1e6));
            return buf;
        case 3:
            std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(static_cast<float>(real(-100, 100))));
            return buf;
        case 4:
            return odd[pick(sizeof odd / sizeof odd[0])];
        default:
            std::snprintf(buf, sizeof buf, "%.6f", real(-500, 500));
            return buf;
        }
    }

    // A numeric group inside a vertex, before its coordinates are complete.
    void number_pair(int c, const std::string& value)
    {
        line(blanks() + code_text(c));
        line((chance(0.2) ? blanks() : "") + value + (chance(0.1) ? " " : ""));
    }

    void number_pair(int c) { number_pair(c, number_text()); }

    // The groups of a vertex from its first line after "VERTEX": numbers
    // until both 20 and 30 have come after the 10, so either switch works;
    // then whatever writers add, letters included.
    void vertex_groups()
    {
        static const int before[] = {8, 62, 5, 70, 40, 41, 42, 71, 72, 91};
        for (int k = pick(4); k > 0; k--) {
            const int c = before[pick(10)];
            number_pair(c, c == 8 || c == 5 || c == 62 || c >= 70 ? std::to_string(pick(300)) : number_text());
        }
        if (chance(0.15)) {
            number_pair(chance(0.5) ? 20 : 30);  // a coordinate before the X
        }
        number_pair(10);
        const bool z_first = chance(0.3);
        for (int i = 0; i < 2; i++) {
            if (chance(0.2)) {
                static const int extra[] = {40, 41, 42, 10, 8, 70};
                number_pair(extra[pick(6)]);
            }
            number_pair((i == 0) != z_first ? 20 : 30);
        }
        static const char* const tail[] = {"70\n32", "40\n0.5", "42\n0.41421356", "100\nAcDbVertex",
                                           "8\nSite Plan", "5\n2F", "30\n1.25", "1001\nACAD"};
        for (int k = pick(3); k > 0; k--) {
            const std::string t = tail[pick(8)];
            const std::size_t nl = t.find('\n');
            code(std::stoi(t.substr(0, nl)));
            word_line(t.substr(nl + 1));
        }
    }

    void vertex()
    {
        code(0);
        if (open_) {
            line(blanks() + "VERTEX" + (chance(0.1) ? "  " : ""));
            vertex_groups();
        } else {
            // Not inside a polyline: only tokens, and VERTEX is no keyword.
            word_line("VERTEX");
            vertex_groups();
        }
    }

    // A text whose value ends in VERTEX: inside a polyline its own point is
    // read as a vertex.
    void vertex_text()
    {
        code(0);
        word_line("TEXT");
        code(1);
        line("corner VERTEX");
        vertex_groups();
        code(7);
        word_line("STANDARD");
    }

    int vertex_count()
    {
        const int k = pick(1000);
        if (k < 3) {
            return 1995 + pick(10);  // about the vertex limit
        }
        if (k < 50) {
            return pick(3);
        }
        if (k < 100) {
            return 20 + pick(60);
        }
        return 3 + pick(10);
    }

    void polyline()
    {
        code(0);
        word_line("POLYLINE");
        static const char* const own[] = {"8\n0", "8\nWALLS", "8\nSite Plan", "5\n2E", "100\nAcDbEntity",
                                          "100\nAcDb2dPolyline", "66\n1", "10\n0.0", "20\n0.0", "30\n0.0",
                                          "70\n1", "40\n0.5", "41\n0.5", "330\n1F"};
        for (int k = pick(7); k > 0; k--) {
            const std::string t = own[pick(14)];
            const std::size_t nl = t.find('\n');
            code(std::stoi(t.substr(0, nl)));
            word_line(t.substr(nl + 1));
        }
        const int count = vertex_count();
        for (int n = count; n > 0; n--) {
            // Texts among the vertices stay rare: a SEQEND in one ends the
            // polyline, and the long ones must reach the vertex limit.
            if (open_ && count < 100 && chance(0.02)) {
                vertex_text();
            } else if (count < 100 && chance(0.01)) {
                text_entity();
            } else {
                vertex();
            }
        }
        if (chance(0.85)) {
            seqend();
        }
    }

    void seqend()
    {
        code(0);
        word_line("SEQEND");
        if (chance(0.5)) {
            code(8);
            word_line(chance(0.5) ? "0" : "Site Plan");
        }
    }

    void text_entity()
    {
        static const char* const words[] = {"see", "POLYLINE", "SEQEND", "VERTEX", "polyline", "POLYLINEs",
                                            "LWPOLYLINE", "Vertex", "ENTITIES", "2F", "-1.5", "10"};
        code(0);
        word_line("TEXT");
        code(8);
        word_line(chance(0.5) ? "Notes" : "0");
        code(10);
        word_line(number_text());
        code(20);
        word_line(number_text());
        code(1);
        std::vector<std::string> value;
        for (int k = 1 + pick(4); k > 0; k--) {
            value.emplace_back(chance(0.05) ? std::string(79, 'W') : words[pick(12)]);
        }
        text_line(value);
    }

    void other_entity()
    {
        static const char* const entities[] = {
            "0\nLINE\n8\nRoad Edge\n10\n1.5\n20\n2\n11\n3\n21\n4",
            "0\nCIRCLE\n5\n3A\n100\nAcDbCircle\n10\n0\n20\n0\n40\n2.5",
            "0\nLWPOLYLINE\n100\nAcDbPolyline\n90\n3\n70\n1\n10\n0\n20\n0\n10\n5\n20\n0\n10\n5\n20\n5",
            "0\nINSERT\n2\nTREE\n10\n4\n20\n4",
            "999\nwritten by hand"};
        std::istringstream lines(entities[pick(5)]);
        std::string s;
        while (std::getline(lines, s)) {
            word_line(blanks() + s);
        }
    }

    void preamble()
    {
        if (chance(0.8)) {
            word_line("0");
            word_line("SECTION");
            word_line("2");
            word_line("HEADER");
            word_line("9");
            word_line("$ACADVER");
            word_line("1");
            word_line(chance(0.5) ? "AC1009" : "AC1032");
            word_line("0");
            word_line("ENDSEC");
            // A block's polyline before the entities, letters in its vertices.
            for (const char* s : {"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "TREE", "0", "POLYLINE", "8",
                                  "Site Plan", "0", "VERTEX", "8", "Site Plan", "5", "2F", "10", "abc", "0",
                                  "SEQEND", "0", "ENDBLK", "0", "ENDSEC"}) {
                word_line(s);
            }
        }
        if (chance(0.1)) {
            word_line("999");
            word_line("the ENTITIES follow");
        }
        code(0);
        word_line("SECTION");
        code(2);
        word_line("ENTITIES");
    }

    void postamble()
    {
        for (const char* s : {"0", "SECTION", "2", "OBJECTS", "0", "POLYLINE", "0", "VERTEX", "8", "WALLS",
                              "10", "x", "0", "ENDSEC", "0", "EOF"}) {
            if (chance(0.7)) {
                line(s);
            }
        }
        if (chance(0.2)) {
            out_ += "\x1a";
            out_ += "10\nnot read";
        }
    }
};

bool same(const Vector& a, const Vector& b)
{
    return bits(a.x) == bits(b.x) && bits(a.y) == bits(b.y) && bits(a.z) == bits(b.z);
}

std::string show(const Vector& p)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "(%a, %a, %a)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return buf;
}

// The same polygons bit for bit, the same limit, the same place to stop.
testing::AssertionResult agree(const Reading& got, const Reading& want, const std::string& broken)
{
    if (!broken.empty()) {
        return testing::AssertionFailure() << "the drawing breaks the token reading: " << broken;
    }
    if (!got.error.empty()) {
        return testing::AssertionFailure() << "the reader failed: " << got.error;
    }
    if (got.limit != want.limit || got.polys.size() != want.polys.size()) {
        return testing::AssertionFailure() << got.polys.size() << " polylines (limit " << got.limit << ") instead of "
                                           << want.polys.size() << " (limit " << want.limit << ")";
    }
    for (std::size_t i = 0; i < want.polys.size(); i++) {
        if (got.polys[i].size() != want.polys[i].size()) {
            return testing::AssertionFailure() << "polyline " << i << ": " << got.polys[i].size()
                                               << " vertices instead of " << want.polys[i].size();
        }
        for (std::size_t k = 0; k < want.polys[i].size(); k++) {
            if (!same(got.polys[i][k], want.polys[i][k])) {
                return testing::AssertionFailure() << "polyline " << i << ", vertex " << k << ": "
                                                   << show(got.polys[i][k]) << " instead of "
                                                   << show(want.polys[i][k]);
            }
        }
    }
    // At the limit the run ends where it stands; otherwise both stop right
    // after the section's ENDSEC.
    if (!want.limit && (got.end != want.end || got.token != want.token || want.token != "ENDSEC")) {
        return testing::AssertionFailure() << "stopped at byte " << got.end << " on " << got.token << " instead of "
                                           << want.end << " on " << want.token;
    }
    return testing::AssertionSuccess();
}

void count(const Reading& r, long* vertices, int* limits)
{
    for (const auto& p : r.polys) {
        *vertices += static_cast<long>(p.size());
    }
    *limits += r.limit ? 1 : 0;
}

// The program's reading of one drawing against the token reading, with the
// whole block and, for every fourth drawing, also in small refills, which
// split every token, line and scan step somewhere.
testing::AssertionResult agrees_in_refills(const std::string& text, int16_t dim, uint64_t seed, Reading* want)
{
    std::string broken;
    *want = reference_reading(text, dim, &broken);
    testing::AssertionResult r = agree(program_reading(text, dim, Input::block_size), *want, broken);
    if (r && seed % 4 == 0) {
        r = agree(program_reading(text, dim, 1 + seed % 13), *want, broken);
        if (!r) {
            r << " (in refills of " << 1 + seed % 13 << " bytes)";
        }
    }
    return r;
}

TEST(ReaderEquivalence, RandomDrawings)
{
    long vertices = 0;
    int limits = 0;
    for (uint64_t seed = 1; seed <= 3000; seed++) {
        const std::string text = Drawing(seed).write();
        for (const int16_t dim : {int16_t{30}, int16_t{20}}) {
            Reading want;
            ASSERT_TRUE(agrees_in_refills(text, dim, seed, &want)) << "seed " << seed << ", code " << dim;
            count(want, &vertices, &limits);
        }
    }
    // The drawings reach the cases they are written for.
    EXPECT_GT(vertices, 100000);
    EXPECT_GT(limits, 0);
}

}  // namespace
