#include "io/output.h"

#include <system_error>

#include "io/run_error.h"

static void start(Output* out, std::FILE* f, std::string* mem, const char* name)
{
    out->f = f;
    out->mem = mem;
    out->name = name;
    out->threaded = false;
    out->cur = 0;
    out->buf = out->bufs[0];
    out->len = 0;
    out->failed = false;
}

void output_open_file(Output* out, std::FILE* f, const char* name)
{
    start(out, f, nullptr, name);
    // Our own buffer is the only one, so a failing write shows at once.
    std::setvbuf(f, nullptr, _IONBF, 0);
}

void output_open_memory(Output* out, std::string* mem)
{
    start(out, nullptr, mem, "");
}

static RunError write_failure(const Output* out)
{
    return RunError{std::string("Cannot write output file '") + out->name + "'"};
}

// Writes n bytes of slot s; false when the file refuses them.
static bool write_slot(Output* out, int s, std::size_t n)
{
    if (n == 0) {
        return true;
    }
    if (out->f == nullptr) {
        out->mem->append(out->bufs[s], n);
        return true;
    }
    return std::fwrite(out->bufs[s], 1, n, out->f) == n;
}

// Handed on in place of a slot: the stream is closing.
constexpr int no_slot = -1;

// The writing thread. After a failure it only returns the slots, so that
// nothing is written past the gap.
static void write_loop(Output* out)
{
    int s = 0;
    while (queue_pop(&out->full, &s) && s != no_slot) {
        if (!out->failed && !write_slot(out, s, out->filled[s])) {
            out->failed = true;
        }
        queue_push(&out->free, s);
    }
}

bool output_start_writer(Output* out)
{
    queue_reset(&out->full);
    queue_reset(&out->free);
    for (int s = 0; s < Output::slots; s++) {
        if (s != out->cur) {
            queue_push(&out->free, s);
        }
    }
    try {
        out->writer = std::thread(write_loop, out);
    } catch (const std::system_error&) {
        return false;
    }
    out->threaded = true;
    return true;
}

// Gives the filled slot to the writing thread and takes a free one.
static void hand_on(Output* out)
{
    out->filled[out->cur] = out->len;
    queue_push(&out->full, out->cur);
    queue_pop(&out->free, &out->cur);
    out->buf = out->bufs[out->cur];
    out->len = 0;
}

void output_flush(Output* out)
{
    if (out->threaded) {
        hand_on(out);
        if (out->failed) {
            throw write_failure(out);
        }
        return;
    }
    const std::size_t n = out->len;
    out->len = 0;
    if (!write_slot(out, out->cur, n)) {
        throw write_failure(out);
    }
}

void output_wait(Output* out)
{
    if (!out->threaded) {
        return;
    }
    // Every slot but the one being filled is back once all are written.
    int back[Output::slots];
    for (int i = 0; i < Output::slots - 1; i++) {
        queue_pop(&out->free, &back[i]);
    }
    for (int i = 0; i < Output::slots - 1; i++) {
        queue_push(&out->free, back[i]);
    }
    if (out->failed) {
        throw write_failure(out);
    }
}

void output_close(Output* out)
{
    bool ok = true;
    if (out->threaded) {
        out->filled[out->cur] = out->len;
        queue_push(&out->full, out->cur);
        queue_push(&out->full, no_slot);
        out->writer.join();
        out->threaded = false;
        ok = !out->failed;
    } else {
        ok = write_slot(out, out->cur, out->len);
    }
    out->len = 0;
    if (out->f != nullptr) {
        std::FILE* f = out->f;
        out->f = nullptr;
        if (std::fclose(f) != 0) {
            ok = false;
        }
    }
    if (!ok) {
        throw write_failure(out);
    }
}
