// A condition that ends the run. It carries the one message the user sees;
// the driver prints it, closes the streams and exits with status 1.
#pragma once

#include <string>

struct RunError {
    std::string message;
};

// The text of an input line for a message: at most 60 characters, so a
// runaway line cannot flood the terminal.
std::string quote_text(const char* s, const char* e);
