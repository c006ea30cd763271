// The input stream: a file read in large blocks, or bytes in memory, with
// the line number of the next unread byte.
#pragma once

#include <cstddef>
#include <cstdio>

// Lines end in LF, CR LF or a lone CR. A Ctrl-Z byte ends the input.
struct Input {
    std::FILE* f = nullptr;   // null when reading from memory
    const char* name = "";    // for messages
    const char* p = nullptr;  // next unread byte
    const char* end = nullptr;
    bool eof = false;      // nothing more after end
    bool last_cr = false;  // the last byte taken was a CR: a LF now is its pair
    long line = 1;
    static constexpr std::size_t block_size = 1 << 18;
    char block[block_size];
};

void input_open_file(Input* in, std::FILE* f, const char* name);
void input_open_memory(Input* in, const char* data, std::size_t size);

// At least one unread byte is buffered, unless the input has ended.
bool input_fill(Input* in);

// Buffers more bytes after the unread ones, which move to the block's start
// (pointers into the buffer are void afterwards). False when nothing more
// can come: the input has ended, or the block is full.
bool input_more(Input* in);

// Takes one byte, keeping the line count.
inline void input_take(Input* in)
{
    const char c = *in->p++;
    if (c == '\n') {
        if (!in->last_cr) {
            in->line++;
        }
        in->last_cr = false;
    } else if (c == '\r') {
        in->line++;
        in->last_cr = true;
    } else {
        in->last_cr = false;
    }
}
