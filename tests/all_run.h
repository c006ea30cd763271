// The --all pass over a drawing in memory, as the program runs it, keeping
// the output's bytes, the failure message and the counts.
#pragma once

#include <memory>
#include <string>

#include "driver/convert_all.h"
#include "io/run_error.h"

struct AllRun {
    std::string bytes;
    std::string error;  // empty when the run ended well
    AllStats st;
};

// ahead: on threads, the reading ahead of the cutting; else all in turn.
inline AllRun all_run_text(const std::string& text, const AllOptions& opt, bool ahead)
{
    auto in = std::make_unique<Input>();
    input_open_memory(in.get(), text.data(), text.size());
    auto out = std::make_unique<Output>();
    AllRun r;
    output_open_memory(out.get(), &r.bytes);
    auto w = std::make_unique<FaceWriter>();
    writer_open(w.get(), out.get());
    auto p = std::make_unique<AllPass>();
    try {
        all_begin(p.get(), in.get());
        write_header(w.get());
        all_run(p.get(), w.get(), opt, &r.st, ahead);
    } catch (const RunError& e) {
        r.error = e.message;
    }
    output_close(out.get());
    return r;
}

// The 3DFACE entities in an output's bytes.
inline long faces_in(const std::string& bytes)
{
    long n = 0;
    for (std::size_t at = bytes.find("3DFACE"); at != std::string::npos; at = bytes.find("3DFACE", at + 1)) {
        n++;
    }
    return n;
}
