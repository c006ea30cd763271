#include "dxf/tokens.h"

#include <cstdint>
#include <string>

#include "dxf/keywords.h"
#include "io/run_error.h"
#include "io/scan.h"

// Appends [s, q) to the token, keeping its first 79 bytes. A short piece
// goes in one fixed move of 16 bytes (the block's slack allows the read,
// the token's size the write); the bytes after it are overwritten or void.
static void token_add(Token* t, const char* s, const char* q)
{
    const auto n = static_cast<std::size_t>(q - s);
    if (t->len + input_slack <= sizeof t->text && n <= input_slack) {
        std::memcpy(t->text + t->len, s, input_slack);
    } else if (t->len < sizeof t->text - 1) {
        const std::size_t room = sizeof t->text - 1 - t->len;
        std::memcpy(t->text + t->len, s, n < room ? n : room);
    }
    t->len += n;
}

// Reads the next token; false at the end of the input. A token holds no line
// end, so the line of the byte after it, input_line(in), is its own.
bool read_token(Input* in, Token* t)
{
    in->cr_pending = false;
    const char* q = in->p;
    for (;;) {
        while ((cls(q) & byte_space) != 0) {
            q++;
        }
        if (q != in->end) {
            break;
        }
        in->p = q;
        if (!input_more(in)) {
            return false;
        }
        q = in->p;
    }
    // The common token, at most seven bytes with its whitespace in the same
    // word: taken with one word test and one fixed copy.
    const uint64_t m = has_less(load_word(q), 33);
    if (m != 0) {
        const char* z = q + first_flagged(m);
        if ((cls(z) & byte_space) != 0) {
            std::memcpy(t->text, q, input_slack);
            t->len = static_cast<std::size_t>(z - q);
            t->text[t->len] = '\0';
            in->p = z;
            return true;
        }
    }
    t->len = 0;
    const char* s = q;
    for (;;) {
        q = find_token_end(q);
        if (q != in->end) {
            if (*q == '\0') {
                q++;  // a NUL of the text is part of a token
                continue;
            }
            break;
        }
        // The buffer ends inside the token: keep what is read of it.
        token_add(t, s, q);
        in->p = q;
        const bool more = input_more(in);
        // The refill moved the block: go on from the new position, also when
        // nothing came, so the piece kept is not added twice.
        s = q = in->p;
        if (!more) {
            break;
        }
    }
    token_add(t, s, q);
    in->p = q;
    t->text[t->len < sizeof t->text ? t->len : sizeof t->text - 1] = '\0';
    return true;
}

// Reads the next token that may be a keyword, passing over whole runs of
// tokens that cannot be: those whose first byte begins no keyword. False
// at the end of the input. The next unread byte is always where a token may
// start: right after a token, a line end or the start of the input.
bool read_candidate(Input* in, Token* t)
{
    in->cr_pending = false;
    bool after_space = true;
    for (;;) {
        const char* q = find_keyword_start(in->p, in->end, after_space);
        if (q != in->end) {
            in->p = q;
            return read_token(in, t);
        }
        // Nothing in the block: all of it is passed over, and whether a
        // token may start after it is all that is kept.
        if (q != in->p) {
            after_space = space_before(q);
        }
        in->p = q;
        if (!input_more(in)) {
            return false;
        }
    }
}

// At least one unread byte is buffered; false at the end of the input.
bool have_byte(Input* in)
{
    while (in->p == in->end) {
        if (!input_more(in)) {
            return false;
        }
    }
    return true;
}

// One line: [*s, *e) holds its text without the line end, valid until the
// next read. False at the end of the input.
bool read_line(Input* in, const char** s, const char** e)
{
    if (!have_byte(in)) {
        return false;
    }
    if (in->cr_pending) {
        in->cr_pending = false;
        if (*in->p == '\n') {
            in->p++;  // the LF of a CR LF whose CR ended the last line
            if (!have_byte(in)) {
                return false;
            }
        }
    }
    const char* start = in->p;
    const char* q = start;
    for (;;) {
        q = find_line_end(q);
        if (q != in->end) {
            if (*q == '\0') {
                q++;
                continue;
            }
            break;
        }
        if (in->eof) {
            break;
        }
        // The buffer ends inside the line: move the line to the block's
        // start and read on.
        const auto done = static_cast<std::size_t>(q - start);
        in->p = start;
        if (!input_more(in)) {
            if (!in->eof) {
                throw RunError{"Line " + std::to_string(input_line(in)) + " is too long"};
            }
        }
        start = in->p;
        q = start + done;
    }
    *s = start;
    *e = q;
    if (q != in->end) {
        in->cr_pending = *q == '\r';
        q++;  // the line end; a CR's LF is taken by the next read
    }
    in->p = q;
    return true;
}

// Passes over the rest of a line. Right after a token that ends its line,
// as "VERTEX" does, that is only the line end, taken at once.
void skip_line(Input* in)
{
    const char* q = in->p;
    if (!in->cr_pending && (*q == '\n' || (*q == '\r' && q + 1 != in->end))) {
        in->p = q + (*q == '\r' && q[1] == '\n' ? 2 : 1);
        return;
    }
    const char* s = nullptr;
    const char* e = nullptr;
    read_line(in, &s, &e);
}

