// The command line: the names in order, and the options among them.
//
//   trifill [option...] infile[.dxf] outfile[.dxf] [xy]
//
// A word beginning with '-' is an option (GNU style: --name, --name=value,
// --name value, or one letter -h), wherever it stands, except:
//   - alone, which names standard input or output;
//   - every word after "--", which ends the options;
//   - a word that looks meant as the switch (-xy), which was always a third
//     word and stays one (see near_switch).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct Options {
    std::vector<std::string> names;  // the words that are no options, in order
    bool help = false;               // --help or -h: print the help, status 0
    bool version = false;            // --version: print the version, status 0
    bool quiet = false;              // --quiet: no notes on standard error
    bool all = false;                // --all: every closed outline, full precision, world coordinates
    double tolerance = 0;            // --tolerance D: chord tolerance of --all; 0: each outline's default
    std::string error;               // why the command line is unusable, or empty
};

// One option. Adding an option is one row of the table in options.cpp (and
// its field above); --help lists the rows in their order.
struct OptionSpec {
    const char* name;   // long name, without the dashes
    char letter;        // one-letter form, or 0
    const char* value;  // its value's name in the help, or nullptr for none
    const char* help;   // one line of help
    // Takes the option (and its value); false when the value is unusable.
    bool (*set)(Options* o, const char* value);
};

// Reads argv[1..argc-1] into o. Stops at the first unusable word, with
// o->error saying why, and at --help or --version, which take effect at once.
void read_options(Options* o, int argc, const char* const* argv);

// The same over another table of options (the tests give one with values).
void read_options_from(Options* o, std::span<const OptionSpec> specs, int argc, const char* const* argv);

// The text of --help, every line ending in LF.
void help_text(std::string* text);

// Whether word looks meant as the switch xy without being it: two different
// letters of x, y and z in any case ("Xy", "yx", "xz"), also behind one '-',
// and not exactly "xy" or "XY".
bool near_switch(const std::string& word);

// The group code of each vertex's second coordinate: 20 when the third name
// is exactly "xy" or "XY" (the drawing's Y), otherwise 30 (its Z).
int16_t dimension_of(const Options* o);
