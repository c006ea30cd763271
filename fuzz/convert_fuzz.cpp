// The whole conversion on arbitrary bytes, in memory, with both choices of
// the second coordinate. Whatever comes in, the run must end with either the
// complete output or one failure message, and must never claim more than it
// did:
//   * the output is the opening records, then whole faces, then the closing
//     records exactly when the run succeeded;
//   * the run fails exactly when reading the polylines alone fails, with the
//     same message;
//   * every face's corners are vertices of one polyline, polylines give their
//     faces in input order, and a polyline of n vertices gives at most n - 2;
//   * reading ahead and writing behind on threads gives the same bytes and
//     the same failure as one thread;
//   * the diagnostics are a few lines, counts that agree with the faces.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "driver/conversion.h"
#include "dxf/dxf_reader.h"
#include "dxf/format.h"
#include "io/run_error.h"

namespace {

size_t faces_in(const std::string& text)
{
    size_t n = 0;
    for (size_t at = text.find("3DFACE"); at != std::string::npos; at = text.find("3DFACE", at + 1)) {
        n++;
    }
    return n;
}

const std::string head = "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
const std::string tail = "0\r\nENDSEC\r\n0\r\nEOF\r\n";

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "convert_fuzz: %s\n", what);
        std::abort();
    }
}

// A vertex as the writer prints it: the x and y value texts.
struct Printed {
    std::string x, y;
    bool operator==(const Printed&) const = default;
};

Printed print(const Vector& v)
{
    char t[max_coord_text];
    Printed p;
    p.x.assign(t, format_coord(t, v.x));
    p.y.assign(t, format_coord(t, v.y));
    return p;
}

struct Reading {
    std::vector<std::vector<Printed>> polys;
    std::string error;
};

// The polylines as the reader alone sees them.
Reading read_polylines(const uint8_t* data, size_t size, int16_t dimension_code, Input* in)
{
    static Vector v[max_vertices + 1];
    Reading r;
    input_open_memory(in, reinterpret_cast<const char*>(data), size);
    Token t{};
    try {
        check_text(in);
        find_entities(in, &t);
        while (next_polyline(in, &t)) {
            int16_t n = -1;
            read_polyline(in, &t, v, &n, dimension_code);
            check(n >= 0 && n <= max_vertices, "vertex count out of range");
            std::vector<Printed> p;
            for (int16_t i = 0; i < n; i++) {
                check(v[i].z == 0.0F, "a vertex with z other than 0");
                p.push_back(print(v[i]));
            }
            r.polys.push_back(std::move(p));
        }
    } catch (const RunError& e) {
        check(!e.message.empty(), "an empty failure message");
        for (const char c : e.message) {
            check(static_cast<unsigned char>(c) >= 32, "a control character in a message");
        }
        r.error = e.message;
    }
    return r;
}

// Takes the line at *pos, which must end in CR LF.
std::string line(const std::string& s, size_t* pos)
{
    const size_t end = s.find("\r\n", *pos);
    check(end != std::string::npos, "a line without CR LF");
    std::string l = s.substr(*pos, end - *pos);
    *pos = end + 2;
    return l;
}

bool is_coord(const std::string& t)
{
    size_t i = t[0] == '-' ? 1 : 0;
    const size_t point = t.find('.');
    if (point == std::string::npos || point == i || t.size() != point + 7) {
        return false;
    }
    for (size_t k = i; k < t.size(); k++) {
        if (k != point && (t[k] < '0' || t[k] > '9')) {
            return false;
        }
    }
    return t == "0.000000" || t[i] != '0' || point == i + 1;
}

// One face from text at *pos: its 28 lines, group codes in order, values
// in fixed-point form, z 0, the fourth corner a copy of the third. Gives
// the first three corners.
void read_face(const std::string& text, size_t* pos, Printed corner[3])
{
    static const char* const codes[4][3] = {
        {"10", "20", "30"}, {"11", "21", "31"}, {"12", "22", "32"}, {"13", "23", "33"}};
    check(line(text, pos) == "0" && line(text, pos) == "3DFACE" && line(text, pos) == "8" &&
              line(text, pos) == "2",
          "a face that does not start as one");
    Printed all[4];
    for (int k = 0; k < 4; k++) {
        std::string value[3];
        for (int c = 0; c < 3; c++) {
            check(line(text, pos) == codes[k][c], "a wrong group code");
            value[c] = line(text, pos);
            check(is_coord(value[c]), "a value that is no fixed-point number");
        }
        check(value[2] == "0.000000", "a z other than 0");
        all[k] = {value[0], value[1]};
    }
    check(all[3] == all[2], "the fourth corner is not the third");
    for (int k = 0; k < 3; k++) {
        corner[k] = all[k];
    }
}

bool holds(const std::vector<Printed>& vs, const Printed& p)
{
    return std::ranges::any_of(vs, [&](const Printed& v) { return v == p; });
}

// Every face in text[pos, end) belongs to a polyline of want, in order, at
// most n - 2 to a polyline of n vertices. Each face goes to the earliest
// polyline from the current one on that holds its three corners and has a
// face left: taking the earliest never misses an assignment that exists.
void check_faces(const std::string& text, size_t pos, size_t end, const Reading& want)
{
    size_t poly = 0;
    size_t used = 0;  // faces given to want.polys[poly]
    auto fits = [&](const Printed corner[3]) {
        const auto& vs = want.polys[poly];
        return vs.size() >= 3 && used < vs.size() - 2 && holds(vs, corner[0]) && holds(vs, corner[1]) &&
               holds(vs, corner[2]);
    };
    while (pos < end) {
        Printed corner[3];
        read_face(text, &pos, corner);
        while (poly < want.polys.size() && !fits(corner)) {
            poly++;
            used = 0;
        }
        check(poly < want.polys.size(), "a face that belongs to no polyline");
        used++;
    }
    check(pos == end, "text after the last face");
}

// The conversion's output text and its failure message, if any.
void convert_all(const uint8_t* data, size_t size, int16_t dimension_code, bool ahead, Conversion* c,
                 std::string* text, std::string* error, bool* started)
{
    conversion_open_memory(c, reinterpret_cast<const char*>(data), size);
    *started = false;
    try {
        conversion_start(c, dimension_code);
        *started = true;
        conversion_open_output_memory(c, text);
        conversion_run(c, ahead);
        if (ahead) {
            check(c->writer_thread, "no writing thread");
        }
    } catch (const RunError& e) {
        *error = e.message;
    }
    conversion_close(c);
    Report r;
    conversion_report(&r, c);
    std::vector<std::string> lines;
    report_lines(&lines, r);
    check(lines.size() <= 8, "more than a few lines of diagnostics");
    check(r.faces == static_cast<long>(faces_in(*text)), "the count of faces is not the faces written");
}

void run(const uint8_t* data, size_t size, int16_t dimension_code, Input* in, Conversion* c)
{
    const Reading want = read_polylines(data, size, dimension_code, in);

    std::string text;
    std::string error;
    bool started = false;
    convert_all(data, size, dimension_code, false, c, &text, &error, &started);
    check(error == want.error, "the run and the reader disagree on failing");
    if (dimension_code == 30) {
        std::string ahead_text;
        std::string ahead_error;
        bool ahead_started = false;
        convert_all(data, size, dimension_code, true, c, &ahead_text, &ahead_error, &ahead_started);
        check(ahead_text == text && ahead_error == error, "threads change the run");
    }

    // A failed start writes nothing: the output is opened only after it.
    if (!started) {
        check(text.empty(), "output written before the ENTITIES section was found");
        return;
    }
    check(text.compare(0, head.size(), head) == 0, "no opening records");
    size_t end = text.size();
    if (error.empty()) {
        check(text.size() >= head.size() + tail.size() &&
                  text.compare(text.size() - tail.size(), tail.size(), tail) == 0,
              "a finished run without the closing records");
        end -= tail.size();
    }
    check_faces(text, head.size(), end, want);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static auto* in = new Input;
    static auto* c = new Conversion;
    run(data, size, 30, in, c);
    run(data, size, 20, in, c);
    return 0;
}
