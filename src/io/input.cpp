#include "io/input.h"

#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "io/run_error.h"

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

void input_close(Input* in)
{
    if (in->f != nullptr) {
        std::fclose(in->f);
        in->f = nullptr;
    }
    in->mem = nullptr;
    in->mem_left = 0;
    in->eof = true;
}

void input_open_memory(Input* in, const char* data, std::size_t size)
{
    in->f = nullptr;
    in->mem = data;
    in->mem_left = size;
    in->name = "";
    reset(in);
}

// The line ends among s[1], ..., s[len - 1]: a CR, or a LF whose byte
// before is no CR.
static long count_ends(const char* s, std::size_t len)
{
    long n = 0;
    std::size_t i = 1;
#if defined(__SSE2__)
    // NOLINTBEGIN(portability-simd-intrinsics): guarded, with the byte loop
    // below for every other machine.
    // Sixteen bytes a step, each line end adding 1 to its byte lane; after
    // at most 255 steps, before a lane can reach its limit, the lanes are
    // summed (so the saturating add never saturates).
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i one = _mm_set1_epi8(1);
    while (len - i >= 16) {
        const std::size_t steps = (len - i) / 16 < 255 ? (len - i) / 16 : 255;
        __m128i acc = _mm_setzero_si128();
        for (std::size_t k = 0; k < steps; k++, i += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i - 1));
            const __m128i lone_lf = _mm_andnot_si128(_mm_cmpeq_epi8(before, cr), _mm_cmpeq_epi8(x, lf));
            acc = _mm_adds_epu8(acc, _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(x, cr), lone_lf), one));
        }
        const __m128i sums = _mm_sad_epu8(acc, _mm_setzero_si128());
        n += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    }
    // NOLINTEND(portability-simd-intrinsics)
#endif
    // In runs of at most 255 bytes a byte-wide count cannot overflow, and
    // the compiler counts sixteen bytes or more per step.
    while (i < len) {
        const std::size_t run = len - i < 255 ? len - i : 255;
        const char* r = s + i;
        const char* before = r - 1;  // i >= 1: still inside [s, s + len)
        unsigned char c = 0;
        for (std::size_t j = 0; j < run; j++) {
            // Bitwise, not short-circuit: the branch-free form vectorises.
            const auto is_cr = static_cast<unsigned>(r[j] == '\r');
            const auto lone_lf = static_cast<unsigned>(r[j] == '\n') & static_cast<unsigned>(before[j] != '\r');
            c += static_cast<unsigned char>(is_cr | lone_lf);
        }
        n += c;
        i += run;
    }
    return n;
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
    n += count_ends(s, static_cast<std::size_t>(q - s));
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

long input_mark_line(Input* in, int slot)
{
    if (in->marks[slot].pending) {
        advance(in, in->marks[slot].at);
    }
    return in->marks[slot].line;
}

long input_line_of(Input* in, std::size_t offset)
{
    for (;;) {
        const auto held = static_cast<std::size_t>(in->end - in->block);
        if (offset >= in->before && offset - in->before <= held) {
            const char* q = in->block + (offset - in->before);
            if (q > in->p) {
                in->p = q;
            }
            return input_line_at(in, q);
        }
        in->p = in->end;
        if (!input_more(in)) {
            return input_line(in);
        }
    }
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
