/*
 * Finds ENTITIES by scanning tokens, then reads lines in pairs and passes the name after each code
 * 0 to count_kind, until ENDSEC. Counts go straight into the caller's Census, so an early end or a
 * RunError keeps what was tallied.
 */
#include "dxf/census.h"

#include <cstring>
#include <string_view>

#include "dxf/keywords.h"
#include "dxf/tokens.h"
#include "io/run_error.h"

// The text of a line without the blanks around it.
static std::string_view trimmed(const char* s, const char* e)
{
    while (s < e && (*s == ' ' || *s == '\t')) {
        s++;
    }
    while (e > s && (e[-1] == ' ' || e[-1] == '\t')) {
        e--;
    }
    return {s, static_cast<std::size_t>(e - s)};
}

static void count_kind(Census* k, std::string_view name)
{
    if (name == kw_polyline) {
        k->polylines++;
        return;
    }
    if (name == kw_vertex || name == kw_seqend) {
        return;  // parts of a polyline
    }
    for (int i = 0; i < outline_kind_count; i++) {
        if (name == outline_kinds[i]) {
            k->kind[i]++;
            return;
        }
    }
    k->others++;
}

void count_entities(Census* k, Input* in)
{
    try {
        Token t{};
        do {
            if (!read_candidate(in, &t)) {
                return;
            }
        } while (!is(&t, kw_entities));
        // Drops the rest of the ENTITIES line, so the next line read is a code line and the pairs
        // start in step.
        skip_line(in);
        const char* s = nullptr;
        const char* e = nullptr;
        while (read_line(in, &s, &e)) {
            // Decided before the second read, which overwrites s and e; a padded "  0" trims to
            // "0" and matches.
            const bool entity = trimmed(s, e) == "0";
            if (!read_line(in, &s, &e)) {
                return;
            }
            if (!entity) {
                continue;
            }
            const std::string_view name = trimmed(s, e);
            if (name == kw_endsec) {
                return;
            }
            count_kind(k, name);
        }
    } catch (const RunError&) {
        // a line too long to hold: the count so far stands
    }
}
