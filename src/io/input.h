// The input stream: a file, or bytes in memory, read through one fixed
// block, with the line number of any byte still in the block. It knows
// lines and bytes only, nothing of what the text means.
#pragma once

#include <cstddef>
#include <cstdio>

// Lines end in LF, CR LF or a lone CR. A Ctrl-Z byte ends the input.
//
// The buffered bytes are [p, end) and *end is always a NUL, so a scanner can
// run over a class of bytes without testing for the end: it stops at the
// NUL and then asks whether that NUL is the end or a byte of the text. The
// block has input_slack bytes more behind its end, so a scan or copy may
// read a word of up to that many bytes at any position up to end.
//
// Lines are counted lazily: line is the line of byte `counted`, and
// counting runs forward from there only when a refill is about to discard
// bytes or a message needs a line, so every byte is counted once, in long
// runs. A position whose line may be wanted later is marked; its line is
// taken when the count passes it.
struct InputMark {
    const char* at = nullptr;
    long line = 0;
    bool pending = false;  // at is in the block and not yet counted
};

constexpr std::size_t input_slack = 16;

struct Input {
    std::FILE* f = nullptr;        // null when reading from memory
    const char* mem = nullptr;     // the rest of the memory source
    std::size_t mem_left = 0;
    const char* name = "";         // for messages
    const char* p = nullptr;       // next unread byte
    const char* end = nullptr;
    bool eof = false;              // nothing more after end
    bool cr_pending = false;       // a line just read ended in CR: a LF now is its pair
    const char* counted = nullptr; // bytes before it are counted in line
    bool counted_after_cr = false; // the byte before counted was a CR
    long line = 1;
    std::size_t before = 0;        // bytes of the input before the block's start
    static constexpr int mark_slots = 2;
    InputMark marks[mark_slots];
    std::size_t chunk = block_size;  // most bytes one refill reads (tests lower it)
    static constexpr std::size_t block_size = 1 << 18;
    char block[block_size + 1 + input_slack];
};

// The input takes f over: input_close closes it.
void input_open_file(Input* in, std::FILE* f, const char* name);

// The bytes are copied into the block as they are read, as from a file.
void input_open_memory(Input* in, const char* data, std::size_t size);

// Closes the file, if any; the input reads nothing more.
void input_close(Input* in);

// Moves the unread bytes to the block's start and reads more after them
// (pointers into the block are void afterwards). False when nothing more
// came: the input has ended, or the block is full.
bool input_more(Input* in);

// How many bytes of the input come before the next unread one.
inline std::size_t input_offset(const Input* in)
{
    return in->before + static_cast<std::size_t>(in->p - in->block);
}

// The line of byte q, which lies in [counted, end].
long input_line_at(Input* in, const char* q);

// The line of the next unread byte.
inline long input_line(Input* in)
{
    return input_line_at(in, in->p);
}

// Remembers the next unread byte; input_mark_line gives its line later.
inline void input_mark(Input* in, int slot)
{
    in->marks[slot].at = in->p;
    in->marks[slot].pending = true;
}

long input_mark_line(Input* in, int slot);

// The line of the byte that offset bytes of the input come before, reading
// on as far as needed (what is passed over is gone): offsets asked for must
// not decrease. Past the end, the last line.
long input_line_of(Input* in, std::size_t offset);
