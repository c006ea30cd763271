// The words the polyline reader looks for among the tokens of a drawing,
// in one place: the byte scan that passes over the other tokens is built
// from their first bytes, so a word added here is found without touching
// the scan.
#pragma once

#include <cstddef>

#include "io/scan.h"

inline constexpr char kw_section[] = "SECTION";
inline constexpr char kw_entities[] = "ENTITIES";
inline constexpr char kw_polyline[] = "POLYLINE";
inline constexpr char kw_vertex[] = "VERTEX";
inline constexpr char kw_seqend[] = "SEQEND";
inline constexpr char kw_endsec[] = "ENDSEC";

inline constexpr const char* keywords[] = {kw_section, kw_entities, kw_polyline, kw_vertex, kw_seqend, kw_endsec};

// The keywords' first bytes, each once: S, E, P, V.
inline constexpr ByteSet keyword_initials = [] {
    ByteSet s{};
    for (const char* k : keywords) {
        const auto b = static_cast<unsigned char>(k[0]);
        bool seen = false;
        for (int i = 0; i < s.n; i++) {
            seen = seen || s.b[i] == b;
        }
        if (!seen) {
            s.b[s.n++] = b;
        }
    }
    return s;
}();

constexpr bool is_initial(char c)
{
    for (int i = 0; i < keyword_initials.n; i++) {
        if (keyword_initials.b[i] == static_cast<unsigned char>(c)) {
            return true;
        }
    }
    return false;
}

// The entity boundary that the vertex loop takes without the token search
// starts with a code line 0 and a digit: no keyword may begin with one.
static_assert(!is_initial('0'), "a code line 0 never starts a keyword");

// The first byte in [q, end) that may start a keyword (see find_start).
inline const char* find_keyword_start(const char* q, const char* end, bool after_space)
{
    return find_start<keyword_initials>(q, end, after_space);
}
