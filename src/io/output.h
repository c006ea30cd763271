// The output stream: a file written through fixed buffers, or a string in
// memory; bytes only, whatever they mean. Every failed write ends the run: a full disk must not pass as a
// finished drawing.
//
// The faces are put into one buffer slot at a time. Without a writing
// thread a full slot is written at once; with one, it is handed to that
// thread and the next free slot is filled meanwhile. Either way the bytes
// reach the file in the order they were put, and a write that fails is
// reported before any failure of the reading that came after it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "io/slot_queue.h"

struct Output {
    // Large writes: the kernel copies each with less overhead per byte.
    static constexpr std::size_t buf_size = 1 << 19;
    static constexpr int slots = 3;
    static_assert(slots <= SlotQueue::room, "a queue holds every slot");

    std::FILE* f = nullptr;         // null when writing to memory
    std::string* mem = nullptr;     // the memory target, when f is null
    const char* name = "";          // for messages
    char* buf = nullptr;            // the slot being filled
    std::size_t len = 0;            // bytes waiting in buf

    // The writing thread, when started: full slots go to it through full
    // and come back through free; it sets failed when a write fails and
    // writes nothing after that.
    bool threaded = false;
    std::thread writer;
    SlotQueue full;
    SlotQueue free;
    int cur = 0;
    std::size_t filled[slots] = {};
    std::atomic<bool> failed{false};

    char bufs[slots][buf_size];
};

void output_open_file(Output* out, std::FILE* f, const char* name);
void output_open_memory(Output* out, std::string* mem);

// Starts the writing thread; false when the system has no thread to give,
// and the stream writes each slot itself.
bool output_start_writer(Output* out);

// Hands the buffered bytes on; throws RunError when the file has refused
// these or earlier bytes.
void output_flush(Output* out);

// Waits until every byte handed on is written; throws RunError when a
// write failed. The bytes still in the buffer stay there.
void output_wait(Output* out);

// Flushes, stops the writing thread and closes; throws RunError when a
// write or the close fails. The stream is closed in any case.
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
