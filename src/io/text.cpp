/*
 * Makes a stretch of input printable inside single quotes.
 */
#include <string>

#include "io/run_error.h"

std::string quote_text(const char* s, const char* e)
{
    constexpr long shown = 60;
    std::string t;
    if (e - s > shown) {
        t.assign(s, static_cast<std::size_t>(shown));
        t += "...";
    } else {
        t.assign(s, e);
    }
    for (char& c : t) {
        // Without the cast, bytes from 128 up would be masked where char is signed.
        if (static_cast<unsigned char>(c) < 32) {
            c = '?';
        }
    }
    return "'" + t + "'";
}
