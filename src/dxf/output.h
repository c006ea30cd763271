// The output stream: a file written through a fixed buffer, or a string in
// memory. Every failed write ends the run: a full disk must not pass as a
// finished drawing.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "dxf/format.h"

struct Output {
    std::FILE* f = nullptr;         // null when writing to memory
    std::string* mem = nullptr;     // the memory target, when f is null
    const char* name = "";          // for messages
    std::size_t len = 0;            // bytes waiting in buf
    CoordCache texts;               // number texts written lately, for the face writer
    static constexpr std::size_t buf_size = 1 << 18;
    char buf[buf_size];
};

void output_open_file(Output* out, std::FILE* f, const char* name);
void output_open_memory(Output* out, std::string* mem);

// Hands the buffered bytes on; throws RunError when the file refuses them.
void output_flush(Output* out);

// Flushes and closes; throws RunError when either fails. The stream is
// closed in any case.
void output_close(Output* out);

inline void output_put(Output* out, const char* s, std::size_t n)
{
    if (out->len + n > Output::buf_size) {
        output_flush(out);
    }
    std::memcpy(out->buf + out->len, s, n);
    out->len += n;
}

// Room for n bytes (n <= buf_size) at the end of the buffer, to be filled
// in place and then counted with output_commit.
inline char* output_room(Output* out, std::size_t n)
{
    if (out->len + n > Output::buf_size) {
        output_flush(out);
    }
    return out->buf + out->len;
}

inline void output_commit(Output* out, std::size_t n)
{
    out->len += n;
}
