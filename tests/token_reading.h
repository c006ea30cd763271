// The reference reading of a DXF text, for tests only: the whole input as
// whitespace-separated tokens, and inside a VERTEX numbers read in code and
// value pairs, each number the longest prefix of the number grammar. It is
// the slow, literal truth that the line-based reader in src/dxf must match
// on every input that holds what that reading relies on: an ENTITIES token,
// a SEQEND after every POLYLINE, an ENDSEC outside a polyline, vertices
// whose lines up to their second coordinate are all numbers, and tokens of
// at most 79 characters.
//
// Where the input breaks one of these, the literal reading has no defined
// outcome (it would read past the end, or spin on a letter); the reference
// then stops and sets `broken`, so a test can tell a bad generator from a
// disagreement.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "geometry/vector.h"

struct TokenReading {
    std::string text;  // up to the first Ctrl-Z
    std::size_t pos = 0;
    std::string token;  // the last token read
    bool broken = false;
    std::string why;  // what was broken
};

inline void token_reading_open(TokenReading* r, const std::string& data)
{
    r->text = data.substr(0, data.find('\x1a'));
    r->pos = 0;
    r->token.clear();
    r->broken = false;
}

inline bool token_reading_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool token_reading_digit(char c)
{
    return c >= '0' && c <= '9';
}

inline void token_reading_break(TokenReading* r, const char* why)
{
    if (!r->broken) {
        r->broken = true;
        r->why = why;
    }
}

// Skips whitespace, then takes the longest run of other characters.
inline void ref_read_token(TokenReading* r)
{
    const std::string& t = r->text;
    while (r->pos < t.size() && token_reading_space(t[r->pos])) {
        r->pos++;
    }
    if (r->pos == t.size()) {
        token_reading_break(r, "input ended");
        r->token.clear();
        return;
    }
    const std::size_t start = r->pos;
    while (r->pos < t.size() && !token_reading_space(t[r->pos])) {
        r->pos++;
    }
    r->token = t.substr(start, r->pos - start);
    if (r->token.size() > 79) {
        token_reading_break(r, "token longer than 79 characters");
    }
}

// Skips whitespace, then takes the longest prefix of: optional sign, digits
// with at most one point, and (only after a digit) an exponent of e or E,
// optional sign and digits. Text to double to float; zero loses its sign.
inline float ref_read_number(TokenReading* r)
{
    const std::string& t = r->text;
    while (r->pos < t.size() && token_reading_space(t[r->pos])) {
        r->pos++;
    }
    std::size_t q = r->pos;
    if (q < t.size() && (t[q] == '+' || t[q] == '-')) {
        q++;
    }
    int digits = 0;
    bool point = false;
    for (; q < t.size(); q++) {
        if (token_reading_digit(t[q])) {
            digits++;
        } else if (t[q] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) {
        token_reading_break(r, "no number where a vertex needs one");
        return 0.0F;
    }
    if (q < t.size() && (t[q] == 'e' || t[q] == 'E')) {
        std::size_t e = q + 1;
        if (e < t.size() && (t[e] == '+' || t[e] == '-')) {
            e++;
        }
        const std::size_t exp_start = e;
        while (e < t.size() && token_reading_digit(t[e])) {
            e++;
        }
        if (e > exp_start) {
            q = e;
        }
    }
    const std::string number = t.substr(r->pos, q - r->pos);
    r->pos = q;
    // strtod in the C locale, which a test program keeps.
    const auto f = static_cast<float>(std::strtod(number.c_str(), nullptr));
    return f == 0.0F ? 0.0F : f;
}

inline void ref_find_entities(TokenReading* r)
{
    do {
        ref_read_token(r);
    } while (!r->broken && r->token != "ENTITIES");
}

inline bool ref_next_polyline(TokenReading* r)
{
    for (;;) {
        ref_read_token(r);
        if (r->broken) {
            return false;
        }
        if (r->token == "POLYLINE") {
            return true;
        }
        if (r->token == "ENDSEC") {
            return false;
        }
    }
}

// Reads one polyline's vertices into *poly. At the 2000th vertex it stops
// and sets *limit, as the program ends its run there.
inline void ref_read_polyline(TokenReading* r, std::vector<Vector>* poly, int16_t dimension_code,
                              bool* limit)
{
    poly->clear();
    *limit = false;
    for (;;) {
        ref_read_token(r);
        if (r->broken || r->token == "SEQEND") {
            return;
        }
        if (r->token != "VERTEX") {
            continue;
        }
        float code = 0.0F;
        float value = 0.0F;
        do {
            code = ref_read_number(r);
            value = ref_read_number(r);
        } while (!r->broken && code != 10.0F);
        Vector p{};
        p.x = value;
        do {
            code = ref_read_number(r);
            value = ref_read_number(r);
        } while (!r->broken && code != static_cast<float>(dimension_code));
        p.y = value;
        p.z = 0.0F;
        if (r->broken) {
            return;
        }
        poly->push_back(p);
        if (poly->size() >= 2000) {
            *limit = true;
            return;
        }
    }
}
