#include "driver/conversion.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>
#include <system_error>

#include "dxf/dxf_reader.h"
#include "io/run_error.h"

static_assert(max_vertices < ear_capacity, "the engine holds every polygon the reader accepts");

Conversion::~Conversion()
{
    try {
        conversion_close(this);
    } catch (const RunError&) {
        // a run left by an exception has reported that one
    }
}

bool conversion_open_input(Conversion* c, const std::string& name)
{
    std::FILE* f = stdin;  // for the name "-"
    if (name != "-") {
        std::error_code ec;
        if (std::filesystem::is_directory(name, ec)) {
            return false;
        }
        f = std::fopen(name.c_str(), "rb");
    }
    if (f == nullptr) {
        return false;
    }
    c->in_name = name;
    c->mem = nullptr;
    input_open_file(&c->in, f, c->in_name.c_str());
    c->in_open = true;
    return true;
}

void conversion_open_memory(Conversion* c, const char* data, std::size_t size)
{
    c->in_name.clear();
    c->mem = data;
    c->mem_size = size;
    input_open_memory(&c->in, data, size);
    c->in_open = true;
}

void conversion_start(Conversion* c, int16_t dimension_code)
{
    c->pipe.read = ReadState{&c->in, dimension_code, Token{}, ReadCounts{}};
    c->pipe.cut = CutCounts{};
    c->finished = false;
    check_text(&c->in);
    find_entities(&c->in, &c->pipe.read.string);
}

void conversion_open_output(Conversion* c, std::FILE* f, const std::string& name)
{
    c->out_name = name;
    output_open_file(&c->out, f, c->out_name.c_str());
    c->out_open = true;
    writer_open(&c->writer, &c->out);
    write_header(&c->writer);
}

void conversion_open_output_memory(Conversion* c, std::string* text)
{
    c->out_name.clear();
    output_open_memory(&c->out, text);
    c->out_open = true;
    writer_open(&c->writer, &c->out);
    write_header(&c->writer);
}

void conversion_run(Conversion* c, bool ahead)
{
    // The output's writing thread where there is one to be had; the bytes
    // are the same without it.
    c->writer_thread = ahead && output_start_writer(&c->out);
    pipeline_run(&c->pipe, &c->writer, ahead);
    c->finished = true;
}

void conversion_close(Conversion* c)
{
    if (c->in_open) {
        input_close(&c->in);
        c->in_open = false;
    }
    if (c->out_open) {
        c->out_open = false;
        output_close(&c->out);
    }
}

// The input read again from its start, or null when it cannot be.
static std::unique_ptr<Input> reopen(const Conversion* c)
{
    auto in = std::make_unique_for_overwrite<Input>();
    if (c->mem != nullptr) {
        input_open_memory(in.get(), c->mem, c->mem_size);
        return in;
    }
    // Only a regular file: standard input is gone, and a named pipe would
    // wait for a writer.
    std::error_code ec;
    if (c->in_name.empty() || c->in_name == "-" || !std::filesystem::is_regular_file(c->in_name, ec)) {
        return nullptr;
    }
    std::FILE* f = std::fopen(c->in_name.c_str(), "rb");
    if (f == nullptr) {
        return nullptr;
    }
    input_open_file(in.get(), f, c->in_name.c_str());
    return in;
}

// The lines of the cases' offsets, all found in one pass over the input.
static void find_lines(Conversion* c, Lines* const* to, const Cases* const* from, int n)
{
    std::vector<std::pair<std::size_t, long*>> want;
    for (int i = 0; i < n; i++) {
        to[i]->count = from[i]->count;
        for (long k = 0; k < from[i]->count && k < Cases::shown; k++) {
            want.emplace_back(from[i]->at[k], &to[i]->line[k]);
        }
    }
    if (want.empty()) {
        return;
    }
    const std::unique_ptr<Input> in = reopen(c);
    if (in == nullptr) {
        return;  // the lines stay unknown: 0
    }
    std::sort(want.begin(), want.end());
    try {
        for (const auto& [at, line] : want) {
            *line = input_line_of(in.get(), at);
        }
    } catch (const RunError&) {
        // the input cannot be read again: lines not found stay 0
    }
    input_close(in.get());
}

// Faces with area that the polylines give with the other group for the
// second coordinate, counted until the first; -1 when the input cannot be
// read again.
static long faces_in_other_plane(Conversion* c)
{
    const std::unique_ptr<Input> in = reopen(c);
    if (in == nullptr) {
        return -1;
    }
    auto p = std::make_unique_for_overwrite<Pipeline>();
    p->read = ReadState{in.get(), static_cast<int16_t>(c->pipe.read.dimension_code == 30 ? 20 : 30), Token{},
                        ReadCounts{}};
    p->cut = CutCounts{};
    try {
        check_text(in.get());
        find_entities(in.get(), &p->read.string);
        Batch* b = &p->batch[0];
        do {
            read_batch(b, &p->read);
            cut_batch(&p->engine, b, &p->cut, [](const Vector&, const Vector&, const Vector&) {});
        } while (!b->last && p->cut.solid == 0);
    } catch (const RunError&) {
        // what was cut before counts
    }
    input_close(in.get());
    return p->cut.solid;
}

void conversion_report(Report* r, Conversion* c)
{
    const ReadCounts& rd = c->pipe.read.counts;
    const CutCounts& cut = c->pipe.cut;
    *r = Report{};
    r->dimension_code = c->pipe.read.dimension_code;
    r->finished = c->finished;
    r->polylines = rd.polylines;
    r->faces = cut.faces;
    r->few = cut.few;
    r->dropped = cut.dropped;
    Lines* const to[] = {&r->flat, &r->partial, &r->overlap, &r->meshes};
    const Cases* const from[] = {&cut.flat, &cut.partial, &cut.overlap, &cut.meshes};
    find_lines(c, to, from, 4);
    r->limit = rd.limit;
    r->limit_line = rd.limit_at.line;
    r->limit_vertices = rd.limit_at.vertices;
    r->limit_ended = rd.limit_at.ended;
    const bool all_flat = r->polylines > 0 && r->flat.count > 0 && r->flat.count + r->few == r->polylines;
    if (r->finished && (r->faces == 0 || all_flat)) {
        const std::unique_ptr<Input> in = reopen(c);
        if (in != nullptr) {
            r->looked = true;
            count_entities(&r->census, in.get());
            input_close(in.get());
            if (r->flat.count > 0) {
                r->other_faces = faces_in_other_plane(c);
            }
        }
    }
}
