#include "driver/conversion.h"

#include <filesystem>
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
    input_open_file(&c->in, f, c->in_name.c_str());
    c->in_open = true;
    return true;
}

void conversion_open_memory(Conversion* c, const char* data, std::size_t size)
{
    c->in_name.clear();
    input_open_memory(&c->in, data, size);
    c->in_open = true;
}

void conversion_start(Conversion* c, int16_t dimension_code)
{
    c->pipe.read = ReadState{&c->in, dimension_code, Token{}};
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
