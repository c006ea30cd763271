// Completion of file names on the command line.
#pragma once

#include <string>

// Gives fname the extension ext (without its dot) when it has no dot at all,
// or always when force is nonzero; the first dot anywhere counts, also one in
// a folder name. An empty ext adds nothing (and with force strips the
// extension).
void add_ext(std::string* fname, const char* ext, int force);
