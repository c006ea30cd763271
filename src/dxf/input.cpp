#include "dxf/input.h"

#include <cstring>
#include <string>

#include "dxf/run_error.h"

void input_open_file(Input* in, std::FILE* f, const char* name)
{
    in->f = f;
    in->name = name;
    in->p = in->block;
    in->end = in->block;
    in->eof = false;
    in->last_cr = false;
    in->line = 1;
}

void input_open_memory(Input* in, const char* data, std::size_t size)
{
    input_open_file(in, nullptr, "");
    in->p = data;
    in->end = data;
    const void* z = std::memchr(data, 0x1A, size);
    in->end = z != nullptr ? static_cast<const char*>(z) : data + size;
    in->eof = true;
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
    std::memmove(in->block, in->p, keep);
    in->p = in->block;
    const std::size_t got = std::fread(in->block + keep, 1, Input::block_size - keep, in->f);
    if (got == 0) {
        if (std::ferror(in->f) != 0) {
            throw RunError{std::string("Cannot read input file '") + in->name + "'"};
        }
        in->eof = true;
        in->end = in->block + keep;
        return false;
    }
    // A Ctrl-Z ends the text: what follows it is never read.
    const void* z = std::memchr(in->block + keep, 0x1A, got);
    if (z != nullptr) {
        in->end = static_cast<const char*>(z);
        in->eof = true;
        return in->end > in->block + keep;
    }
    in->end = in->block + keep + got;
    return true;
}

bool input_fill(Input* in)
{
    while (in->p == in->end) {
        if (!input_more(in)) {
            return false;
        }
    }
    return true;
}
