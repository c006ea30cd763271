#include "dxf/input.h"

#include <cstring>
#include <string>

#include "dxf/run_error.h"

static void reset(Input* in)
{
    in->p = in->block;
    in->end = in->block;
    in->block[0] = '\0';
    in->eof = false;
    in->cr_pending = false;
    in->counted = in->block;
    in->counted_after_cr = false;
    in->line = 1;
    in->before = 0;
    for (InputMark& m : in->marks) {
        m = InputMark{};
    }
    in->chunk = Input::block_size;
}

void input_open_file(Input* in, std::FILE* f, const char* name)
{
    in->f = f;
    in->mem = nullptr;
    in->mem_left = 0;
    in->name = name;
    reset(in);
}

void input_open_memory(Input* in, const char* data, std::size_t size)
{
    in->f = nullptr;
    in->mem = data;
    in->mem_left = size;
    in->name = "";
    reset(in);
}

// Counts the line ends in [counted, q).
static void count_to(Input* in, const char* q)
{
    const char* s = in->counted;
    if (s >= q) {
        return;
    }
    // A CR ends a line; a LF ends one unless it pairs with the CR before it.
    long n = (*s == '\r' || (*s == '\n' && !in->counted_after_cr)) ? 1 : 0;
    // In runs of at most 255 bytes a byte-wide count cannot overflow, and
    // the compiler counts sixteen bytes or more per step.
    const auto len = static_cast<std::size_t>(q - s);
    for (std::size_t i = 1; i < len;) {
        const std::size_t run = len - i < 255 ? len - i : 255;
        const char* r = s + i;
        const char* before = r - 1;  // i >= 1: still inside [s, q)
        unsigned char c = 0;
        for (std::size_t j = 0; j < run; j++) {
            // Bitwise, not short-circuit: the branch-free form vectorises.
            const auto cr = static_cast<unsigned>(r[j] == '\r');
            const auto lone_lf = static_cast<unsigned>(r[j] == '\n') & static_cast<unsigned>(before[j] != '\r');
            c += static_cast<unsigned char>(cr | lone_lf);
        }
        n += c;
        i += run;
    }
    in->counted_after_cr = q[-1] == '\r';
    in->counted = q;
    in->line += n;
}

// Counts up to q, taking the line of every mark on the way, in order.
static void advance(Input* in, const char* q)
{
    for (;;) {
        InputMark* next = nullptr;
        for (InputMark& m : in->marks) {
            if (m.pending && m.at <= q && (next == nullptr || m.at < next->at)) {
                next = &m;
            }
        }
        if (next == nullptr) {
            break;
        }
        count_to(in, next->at);
        next->line = in->line;
        next->pending = false;
    }
    count_to(in, q);
}

long input_line_at(Input* in, const char* q)
{
    advance(in, q);
    return in->line;
}

long input_mark_line(Input* in, InputMarkSlot slot)
{
    if (in->marks[slot].pending) {
        advance(in, in->marks[slot].at);
    }
    return in->marks[slot].line;
}

static std::size_t source_read(Input* in, char* to, std::size_t n)
{
    if (in->f != nullptr) {
        const std::size_t got = std::fread(to, 1, n, in->f);
        if (got == 0 && std::ferror(in->f) != 0) {
            throw RunError{std::string("Cannot read input file '") + in->name + "'"};
        }
        return got;
    }
    const std::size_t got = n < in->mem_left ? n : in->mem_left;
    std::memcpy(to, in->mem, got);
    in->mem += got;
    in->mem_left -= got;
    return got;
}

bool input_more(Input* in)
{
    if (in->eof) {
        return false;
    }
    const auto keep = static_cast<std::size_t>(in->end - in->p);
    if (keep == Input::block_size) {
        return false;
    }
    advance(in, in->p);  // the bytes before p are about to go
    in->before += static_cast<std::size_t>(in->p - in->block);
    std::memmove(in->block, in->p, keep);
    in->p = in->block;
    in->counted = in->block;
    const std::size_t room = Input::block_size - keep;
    const std::size_t got = source_read(in, in->block + keep, room < in->chunk ? room : in->chunk);
    in->end = in->block + keep + got;
    // A Ctrl-Z ends the text: what follows it is never read.
    const void* z = std::memchr(in->block + keep, 0x1A, got);
    if (z != nullptr) {
        in->end = static_cast<const char*>(z);
        in->eof = true;
    } else if (got == 0) {
        in->eof = true;
    }
    in->block[in->end - in->block] = '\0';
    return in->end > in->block + keep;
}
