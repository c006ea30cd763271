// Notes: what a run found that the user may want to know, on standard
// error. They never change the output or the status, and --quiet silences
// them.
#pragma once

#include <cstdio>
#include <string>

struct Notes {
    bool quiet = false;
    std::FILE* to = stderr;
};

// Writes "trifill: " and text as one line, unless quiet.
void note(const Notes* n, const std::string& text);
