/*
 * Passes buffered bytes to a file or, when f is null, a string; an open call must come first and
 * output_close last, or the final bytes stay in the buffer.
 */
#include "dxf/output.h"

#include "dxf/run_error.h"

void output_open_file(Output* out, std::FILE* f, const char* name)
{
    out->f = f;
    out->mem = nullptr;
    // Only the pointer is kept, so the text must outlive the stream's last error message.
    out->name = name;
    out->len = 0;
    coord_cache_clear(&out->texts);
    // Our own buffer is the only one, so a failing write shows at once.
    std::setvbuf(f, nullptr, _IONBF, 0);
}

void output_open_memory(Output* out, std::string* mem)
{
    out->f = nullptr;
    out->mem = mem;
    out->name = "";
    out->len = 0;
    coord_cache_clear(&out->texts);
}

static RunError write_failure(const Output* out)
{
    return RunError{std::string("Cannot write output file '") + out->name + "'"};
}

void output_flush(Output* out)
{
    const std::size_t n = out->len;
    // Emptied before the write, so a close after a throw does not write these bytes again.
    out->len = 0;
    if (n == 0) {
        return;
    }
    if (out->f == nullptr) {
        out->mem->append(out->buf, n);
    } else if (std::fwrite(out->buf, 1, n, out->f) != n) {
        throw write_failure(out);
    }
}

void output_close(Output* out)
{
    if (out->f == nullptr) {
        output_flush(out);
        return;
    }
    std::FILE* f = out->f;
    out->f = nullptr;
    bool ok = true;
    const std::size_t n = out->len;
    out->len = 0;
    // Not output_flush, whose throw would skip the fclose below.
    if (n != 0 && std::fwrite(out->buf, 1, n, f) != n) {
        ok = false;
    }
    if (std::fclose(f) != 0) {
        ok = false;
    }
    if (!ok) {
        throw write_failure(out);
    }
}
