// The full-precision pass on arbitrary bytes, in memory, in turn and with
// reading and cutting on threads of their own. Whatever comes in, the run
// must end, and:
//   * both runs give the same bytes, the same failure and the same counts;
//   * the output is a well-formed file: lines in pairs of a group code and
//     its value, each ending in CR LF; the opening records, then whole
//     3DFACE entities, then the closing records exactly when the run
//     succeeded;
//   * every coordinate is the shortest text of a finite double (it reads
//     back to a double whose shortest text it is), every colour and edge
//     flag in range;
//   * the faces written are the faces counted.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "driver/convert_all.h"
#include "dxf/all_writer.h"
#include "io/run_error.h"

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "all_fuzz: %s\n", what);
        std::abort();
    }
}

struct Result {
    std::string bytes;
    std::string error;
    std::string counts;
    bool started = false;
    long faces = 0;
};

std::string counts_of(const AllStats& st)
{
    std::string s;
    for (const long v : {st.filled[0], st.filled[1], st.filled[2], st.outline_faces, st.open[0], st.open[1], st.open[2],
                         st.first_open, st.empty, st.first_empty, st.crossing, st.first_crossing, st.not_plane,
                         st.first_not_plane, st.out_of_range, st.first_out_of_range, st.meshes[0], st.meshes[1],
                         st.mesh_faces, st.bad_mesh_faces, st.drawn_faces}) {
        s += std::to_string(v) + " ";
    }
    for (const KindCount& k : st.passed) {
        s += k.name + "=" + std::to_string(k.count) + " ";
    }
    return s;
}

void run(const uint8_t* data, size_t size, bool ahead, AllPass* p, Result* r)
{
    auto in = std::make_unique<Input>();
    input_open_memory(in.get(), reinterpret_cast<const char*>(data), size);
    auto out = std::make_unique<Output>();
    output_open_memory(out.get(), &r->bytes);
    auto w = std::make_unique<FaceWriter>();
    writer_open(w.get(), out.get());
    AllStats st;
    try {
        all_begin(p, in.get());
        r->started = true;
        write_header(w.get());
        all_run(p, w.get(), AllOptions{}, &st, ahead);
    } catch (const RunError& e) {
        check(!e.message.empty(), "an empty failure message");
        r->error = e.message;
    }
    output_close(out.get());
    r->counts = counts_of(st);
    r->faces = st.outline_faces + st.mesh_faces + st.drawn_faces;
}

// Takes the line at *pos, which must end in CR LF and hold neither CR nor LF.
std::string_view line(std::string_view s, size_t* pos)
{
    const size_t end = s.find("\r\n", *pos);
    check(end != std::string_view::npos, "a line without CR LF");
    const std::string_view l = s.substr(*pos, end - *pos);
    check(l.find_first_of("\r\n") == std::string_view::npos, "a line with a lone CR or LF");
    *pos = end + 2;
    return l;
}

bool is_int(std::string_view t, long lo, long hi)
{
    if (t.empty() || t.size() > 6) {
        return false;
    }
    long v = 0;
    size_t i = t[0] == '-' ? 1 : 0;
    if (i == t.size()) {
        return false;
    }
    for (; i < t.size(); i++) {
        if (t[i] < '0' || t[i] > '9') {
            return false;
        }
        v = v * 10 + (t[i] - '0');
    }
    v = t[0] == '-' ? -v : v;
    return v >= lo && v <= hi;
}

// A coordinate: a finite double's shortest text, which reads back to it.
void check_real(std::string_view t)
{
    check(!t.empty() && t.size() <= max_real_text, "a coordinate text of a wrong length");
    const std::string s(t);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    check(end == s.c_str() + s.size(), "a coordinate that is no number");
    check(std::isfinite(v), "a coordinate that is not finite");
    char back[max_real_text];
    const size_t n = real_text(back, v);
    check(std::string_view(back, n) == t, "a coordinate that is not its value's shortest text");
}

// The faces in text[pos, end): each "0 3DFACE", a layer, maybe a colour,
// the twelve coordinates in order, maybe the edge flags. Gives their count.
long check_faces(std::string_view text, size_t pos, size_t end)
{
    static const char* const codes[12] = {"10", "20", "30", "11", "21", "31", "12", "22", "32", "13", "23", "33"};
    long n = 0;
    while (pos < end) {
        check(line(text, &pos) == "0" && line(text, &pos) == "3DFACE", "a record that is no face");
        check(line(text, &pos) == "8", "a face without its layer");
        (void)line(text, &pos);
        size_t at = pos;
        std::string_view code = line(text, &at);
        if (code == "62") {
            check(is_int(line(text, &at), 0, 256), "a colour out of range");
            pos = at;
        }
        for (const char* c : codes) {
            check(line(text, &pos) == c, "a wrong group code in a face");
            check_real(line(text, &pos));
        }
        at = pos;
        if (at < end && line(text, &at) == "70") {
            check(is_int(line(text, &at), 0, 15), "edge flags out of range");
            pos = at;
        }
        n++;
    }
    check(pos == end, "text after the last face");
    return n;
}

const std::string_view head = "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
const std::string_view tail = "0\r\nENDSEC\r\n0\r\nEOF\r\n";

void check_output(const Result& r)
{
    if (!r.started) {
        check(r.bytes.empty(), "output written before the ENTITIES section was found");
        return;
    }
    const std::string_view text = r.bytes;
    check(text.substr(0, head.size()) == head, "no opening records");
    size_t end = text.size();
    if (r.error.empty()) {
        check(text.size() >= head.size() + tail.size() && text.substr(text.size() - tail.size()) == tail,
              "a finished run without the closing records");
        end -= tail.size();
    }
    check(check_faces(text, head.size(), end) == r.faces, "the faces written are not the faces counted");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A pass record for each run, as the program makes one for its drawing.
    Result one;
    run(data, size, false, std::make_unique<AllPass>().get(), &one);
    check_output(one);
    Result many;
    run(data, size, true, std::make_unique<AllPass>().get(), &many);
    check(many.bytes == one.bytes, "threads change the bytes");
    check(many.error == one.error, "threads change the failure");
    check(many.counts == one.counts, "threads change the counts");
    return 0;
}
