// The first stage of the reader: the input as lines and as whitespace-
// separated tokens, and the search for the tokens that may be keywords.
// Every read carries on where the last one stopped.
#pragma once

#include <cstddef>
#include <cstring>

#include "io/input.h"

// The last token read: at most 79 characters are kept; len counts them all,
// so a longer token never equals a keyword.
struct Token {
    char text[80];
    std::size_t len;
};

// Whether the token is the keyword; the length test comes first and settles
// nearly every token.
template <std::size_t N>
bool is(const Token* t, const char (&keyword)[N])
{
    return t->len == N - 1 && std::memcmp(t->text, keyword, N - 1) == 0;
}

// Reads the next token; false at the end of the input. A token holds no line
// end, so the line of the byte after it, input_line(in), is its own.
bool read_token(Input* in, Token* t);

// Reads the next token that may be a keyword (see dxf/keywords.h), passing
// over whole runs of tokens that cannot be. False at the end of the input.
bool read_candidate(Input* in, Token* t);

// At least one unread byte is buffered; false at the end of the input.
bool have_byte(Input* in);

// One line: [*s, *e) holds its text without the line end, valid until the
// next read. False at the end of the input. Throws RunError on a line
// longer than the block.
bool read_line(Input* in, const char** s, const char** e);

// Passes over the rest of a line.
void skip_line(Input* in);
