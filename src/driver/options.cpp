/*
 * Turns the command line into an Options record by way of one table, which feeds both the parser
 * and the help listing, so a new row reaches both. Words are taken from left to right: each is
 * kept as a name, in order, or looked up and handed to its row's setter. The first error ends the
 * parsing and leaves its message in the record. The axis switch is no option: it is read
 * afterwards from the third name.
 */
#include "driver/options.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <span>

namespace {

// A flag's setter gets a null value, as take() refuses an attached one, and must return true: the
// message for a refusal is built from the row's value name, null for flags.
bool set_help(Options* o, const char* /*value*/)
{
    o->help = true;
    return true;
}

bool set_version(Options* o, const char* /*value*/)
{
    o->version = true;
    return true;
}

bool set_quiet(Options* o, const char* /*value*/)
{
    o->quiet = true;
    return true;
}

bool set_all(Options* o, const char* /*value*/)
{
    o->all = true;
    return true;
}

// A distance: a finite number above zero, read independently of the locale.
bool set_tolerance(Options* o, const char* value)
{
    const char* e = value + std::strlen(value);
    double d = 0;
    const auto r = std::from_chars(value, e, d);
    // The whole word must be used up, so "0.5mm" is refused; from_chars also reads "inf" and
    // "nan", which the last two tests keep out.
    if (r.ec != std::errc{} || r.ptr != e || !std::isfinite(d) || !(d > 0)) {
        return false;
    }
    o->tolerance = d;
    return true;
}

// Every option, in the order --help lists them.
constexpr OptionSpec table[] = {
    {"help", 'h', nullptr, "show this help and exit", set_help},
    {"version", 0, nullptr, "show the version and exit", set_version},
    {"quiet", 0, nullptr, "say nothing on standard error about what the run found", set_quiet},
    {"all", 0, nullptr, "fill LWPOLYLINEs and POLYLINEs in double precision", set_all},
    {"tolerance", 0, "D", "with --all: how far arcs' chords may stray", set_tolerance},
};

// Only the full name matches: "--tol" is unknown.
const OptionSpec* find_long(std::span<const OptionSpec> specs, const std::string& name)
{
    for (const OptionSpec& s : specs) {
        if (name == s.name) {
            return &s;
        }
    }
    return nullptr;
}

const OptionSpec* find_letter(std::span<const OptionSpec> specs, char c)
{
    for (const OptionSpec& s : specs) {
        if (s.letter != 0 && s.letter == c) {
            return &s;
        }
    }
    return nullptr;
}

std::string unknown(const std::string& word)
{
    const std::string e = "unknown option '" + word + "'";
    // One dash is taken off here and near_switch drops the other, so "--xy" is compared as "xy".
    if (near_switch(word.substr(1))) {  // --xy, --Xy
        return e + ": the switch is the third word xy, without dashes";
    }
    return e + " (trifill --help lists the options)";
}

// Takes option s, given as word, whose value may follow it as the next
// word; *i is the index of word and moves past a value taken from argv.
bool take(Options* o, const OptionSpec* s, const std::string& word, const char* attached, int* i, int argc,
          const char* const* argv)
{
    const char* value = attached;
    if (s->value == nullptr && attached != nullptr) {
        o->error = "option '" + word + "' takes no value";
        return false;
    }
    // An attached value may be empty but is not null, so "--tolerance=" goes to the setter and is
    // refused there instead of taking the next word.
    if (s->value != nullptr && value == nullptr) {
        if (*i + 1 >= argc) {
            o->error = "option '" + word + "' needs a value";
            return false;
        }
        value = argv[++*i];
    }
    if (!s->set(o, value)) {
        // Only options with a value can refuse it.
        o->error = "option '" + word + "': '" + value + "' is not a usable " + s->value;
        return false;
    }
    return true;
}

}  // namespace

void read_options(Options* o, int argc, const char* const* argv)
{
    // The check below waits for the last word, so --all may also follow --tolerance.
    read_options_from(o, table, argc, argv);
    // A tolerance means something only to the chords of --all.
    if (o->error.empty() && !o->help && !o->version && o->tolerance > 0 && !o->all) {
        o->error = "option '--tolerance' is one of --all";
    }
}

void read_options_from(Options* o, std::span<const OptionSpec> specs, int argc, const char* const* argv)
{
    bool options_end = false;
    for (int i = 1; i < argc; i++) {
        const std::string word = argv[i];
        // A lone "-" is a name, and so is "-yx", which would otherwise end as an unknown option.
        // After "--" every word is one, even a second "--".
        if (options_end || word.size() < 2 || word[0] != '-' || near_switch(word)) {
            o->names.push_back(word);
            continue;
        }
        if (word == "--") {
            options_end = true;
            continue;
        }
        const OptionSpec* s = nullptr;
        const char* attached = nullptr;
        std::string shown = word;
        if (word[1] == '-') {
            const std::size_t eq = word.find('=');
            // For "--tolerance=0.1" eq is 11, so shown is "--tolerance" and attached points at
            // "0.1" within argv.
            shown = word.substr(0, eq);
            s = find_long(specs, shown.substr(2));
            if (eq != std::string::npos) {
                attached = argv[i] + eq + 1;
            }
        } else if (word.size() == 2) {
            // Letters can't be grouped: "-hh" finds no option.
            s = find_letter(specs, word[1]);
        }
        if (s == nullptr) {
            o->error = unknown(shown);
            return;
        }
        if (!take(o, s, shown, attached, &i, argc, argv)) {
            return;
        }
        // Words after --help or --version are not looked at, so an error there goes unreported.
        if (o->help || o->version) {
            return;
        }
    }
}

void help_text(std::string* text)
{
    *text +=
        "Usage: trifill [option...] infile[.dxf] outfile[.dxf] [xy]\n"
        "Fills every POLYLINE of a DXF drawing's ENTITIES section with triangles\n"
        "and writes them to a new drawing as 3DFACE entities on layer 2.\n"
        "\n"
        "A name without a dot gets .dxf; '-' reads standard input or writes\n"
        "standard output. The output replaces an existing file only at the end.\n"
        "\n"
        "Each outline is taken as a closed polygon with straight edges, read in\n"
        "single precision, cut by the ear search and written with six decimals:\n"
        "  (no switch)  each vertex (X, Y, Z) becomes (X, Z, 0): outlines drawn\n"
        "               in the XZ plane give faces in the XY plane\n"
        "  xy or XY     each vertex becomes (X, Y, 0): outlines drawn in XY\n"
        "\n"
        "--all: every closed outline, arcs too, on its layer, in world coordinates.\n"
        "\n"
        "Options (before, between or after the names; -- ends them):\n";
    for (const OptionSpec& s : table) {
        std::string left = s.letter != 0 ? std::string("  -") + s.letter + ", --" : std::string("      --");
        left += s.name;
        if (s.value != nullptr) {
            left += ' ';
            left += s.value;
        }
        // The help starts at column 20, or one space after a longer left part: "      --tolerance
        // D" has 19 characters and gets one space.
        left.resize(left.size() < 20 ? 20 : left.size() + 1, ' ');
        *text += left;
        *text += s.help;
        *text += '\n';
    }
    *text +=
        "\n"
        "Exit status: 0 done; 1 failed, with one message on standard output\n"
        "(standard error when the output is standard output); 2 bad option.\n";
}

bool near_switch(const std::string& word)
{
    if (word == "xy" || word == "XY") {
        return false;
    }
    const std::string w = !word.empty() && word[0] == '-' ? word.substr(1) : word;
    if (w.size() != 2) {
        return false;
    }
    // tolower is undefined for negative values, which a plain char may hold.
    const int a = std::tolower(static_cast<unsigned char>(w[0]));
    const int b = std::tolower(static_cast<unsigned char>(w[1]));
    const auto axis = [](int c) { return c == 'x' || c == 'y' || c == 'z'; };
    return axis(a) && axis(b) && a != b;
}

int16_t dimension_of(const Options* o)
{
    // The position counts among the names, options left out; any other third word gives 30, "Xy"
    // too.
    if (o->names.size() > 2 && (o->names[2] == "xy" || o->names[2] == "XY")) {
        return 20;
    }
    return 30;
}
