/*
 * Builds the whole line first, so one fwrite call takes it.
 */
#include "driver/notes.h"

void note(const Notes* n, const std::string& text)
{
    if (n->quiet) {
        return;
    }
    const std::string line = "trifill: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), n->to);
}
