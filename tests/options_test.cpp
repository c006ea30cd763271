// The command line read into names and options.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "driver/options.h"

namespace {

// Turns lists of command-line words into Options and checks what comes out: the names in their
// order, the flags, the tolerance and the exact text of an error. Most tables go through this
// helper, which puts a program name in front and starts from a fresh Options, so no case sees what
// another left. The array has no null pointer after its last word, so its end is known only from
// the count. The last test goes to read_options_from with a table of its own, to cover an option
// whose value handling the test controls.
Options read(const std::vector<const char*>& words)
{
    std::vector<const char*> argv{"trifill"};
    argv.insert(argv.end(), words.begin(), words.end());
    Options o;
    read_options(&o, static_cast<int>(argv.size()), argv.data());
    return o;
}

// The brackets keep word boundaries visible in one string: an empty name gives "[]", while no
// names at all give "".
std::string joined(const std::vector<std::string>& names)
{
    std::string s;
    for (const std::string& n : names) {
        s += "[" + n + "]";
    }
    return s;
}

TEST(Options, NamesAndOptionsInAnyOrder)
{
    const struct {
        std::vector<const char*> words;
        const char* names;
        bool quiet;
    } cases[] = {
        {{"plan", "out"}, "[plan][out]", false},
        {{"--quiet", "plan", "out", "xy"}, "[plan][out][xy]", true},
        {{"plan", "--quiet", "out"}, "[plan][out]", true},
        {{"plan", "out", "xy", "--quiet"}, "[plan][out][xy]", true},
        {{"-", "-"}, "[-][-]", false},                         // standard input and output
        {{"--", "--quiet", "-h"}, "[--quiet][-h]", false},     // -- ends the options
        {{"plan", "--", "--", "x"}, "[plan][--][x]", false},   // only the first -- does
        {{"plan", "out", "-xy"}, "[plan][out][-xy]", false},   // a dashed switch stays a word
        {{"plan", "out", "-Yx", "more"}, "[plan][out][-Yx][more]", false},
        {{}, "", false},
    };
    for (const auto& c : cases) {
        const Options o = read(c.words);
        EXPECT_EQ(o.error, "") << c.names;
        EXPECT_EQ(joined(o.names), c.names);
        EXPECT_EQ(o.quiet, c.quiet) << c.names;
        // This matters most for the row with -h after --, where the word must end up as a name and
        // leave help unset.
        EXPECT_FALSE(o.help || o.version) << c.names;
    }
}

TEST(Options, HelpAndVersionTakeEffectAtOnce)
{
    EXPECT_TRUE(read({"--help"}).help);
    EXPECT_TRUE(read({"plan", "out", "-h"}).help);
    EXPECT_TRUE(read({"--version", "--bogus"}).version);  // what follows is not read
    // Reading stops at the first unknown option, so the --version behind it is never reached.
    EXPECT_FALSE(read({"--bogus", "--version"}).version);
    EXPECT_FALSE(read({"--", "--help"}).help);
}

TEST(Options, UnusableWords)
{
    // Messages are compared whole, so a change of wording in the reader needs the same change
    // here. An unknown long option is quoted without its value: --bogus=3 is reported as
    // '--bogus'. The row --tolerance=0 has no --all either, yet expects the complaint about the
    // value, so a value is judged before the pairing with --all.
    const struct {
        std::vector<const char*> words;
        const char* error;
    } cases[] = {
        {{"--bogus", "plan", "out"}, "unknown option '--bogus' (trifill --help lists the options)"},
        {{"plan", "out", "--bogus=3"}, "unknown option '--bogus' (trifill --help lists the options)"},
        {{"-q", "plan", "out"}, "unknown option '-q' (trifill --help lists the options)"},
        {{"-hv"}, "unknown option '-hv' (trifill --help lists the options)"},  // no bundled letters
        {{"plan", "-plan.dxf"}, "unknown option '-plan.dxf' (trifill --help lists the options)"},
        {{"plan", "out", "-xyz"}, "unknown option '-xyz' (trifill --help lists the options)"},
        {{"--quiet=yes"}, "option '--quiet' takes no value"},
        {{"--help="}, "option '--help' takes no value"},
        {{"plan", "out", "--xy"}, "unknown option '--xy': the switch is the third word xy, without dashes"},
        {{"plan", "out", "--Yx"}, "unknown option '--Yx': the switch is the third word xy, without dashes"},
        // A tolerance is a finite distance above zero, in the C locale's notation.
        {{"--all", "--tolerance"}, "option '--tolerance' needs a value"},
        {{"--all", "--tolerance", "abc", "a", "b"}, "option '--tolerance': 'abc' is not a usable D"},
        {{"--tolerance=0", "a", "b"}, "option '--tolerance': '0' is not a usable D"},
        {{"--tolerance=-0.1"}, "option '--tolerance': '-0.1' is not a usable D"},
        {{"--tolerance=0,5"}, "option '--tolerance': '0,5' is not a usable D"},
        {{"--tolerance=inf"}, "option '--tolerance': 'inf' is not a usable D"},
        {{"--tolerance=nan"}, "option '--tolerance': 'nan' is not a usable D"},
        {{"--tolerance=1e999"}, "option '--tolerance': '1e999' is not a usable D"},
        {{"--all=yes"}, "option '--all' takes no value"},
        {{"--tolerance=1", "plan", "out"}, "option '--tolerance' is one of --all"},
    };
    for (const auto& c : cases) {
        const Options o = read(c.words);
        EXPECT_EQ(o.error, c.error);
        EXPECT_FALSE(o.help) << c.error;
    }
}

// Which third words draw the note: the ones a user plainly meant as the
// switch, or as a plane the switch does not offer.
TEST(Options, AllAndTolerance)
{
    const Options a = read({"--all", "--tolerance=0.5", "plan", "out"});
    EXPECT_TRUE(a.all);
    EXPECT_EQ(a.tolerance, 0.5);
    EXPECT_EQ(a.names.size(), 2U);
    // Here --tolerance comes before --all, so the reader can refuse a lone --tolerance only after
    // the last word, not when it meets the option.
    const Options b = read({"plan", "--tolerance", "2e-3", "out", "--all"});
    EXPECT_TRUE(b.all);
    // Exact equality holds only if the reader rounds 2e-3 to the same double as the literal 0.002.
    EXPECT_EQ(b.tolerance, 0.002);
    // The value given as a separate word must not stay among the names; if it did, index 1 would
    // hold "2e-3".
    EXPECT_EQ(b.names[1], "out");
    const Options c = read({"plan", "out"});
    EXPECT_FALSE(c.all);
    // Zero can mean that no tolerance was given because --tolerance=0 is refused as a value.
    EXPECT_EQ(c.tolerance, 0.0);  // each outline's own default
}

TEST(Options, WordsThatLookMeantAsTheSwitch)
{
    // The near words are two different letters out of x, y and z, in either case, with at most one
    // dash in front. Plain xy and XY are left out because they are the switch, but -xy is near,
    // since the dash stops it from working as one.
    const struct {
        const char* word;
        bool near;
    } cases[] = {
        {"xy", false}, {"XY", false},  // the switch itself
        {"Xy", true},  {"xY", true},   {"yx", true},  {"YX", true}, {"-xy", true}, {"-XY", true},
        {"xz", true},  {"ZX", true},   {"yz", true},  {"-zY", true},
        {"xx", false}, {"x", false},   {"xyz", false}, {"--xy", false}, {"x-y", false},
        {"", false},   {"-", false},   {"ab", false},  {"nonsense", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(near_switch(c.word), c.near) << c.word;
    }
}

TEST(Options, SecondCoordinate)
{
    // Only an exact xy or XY as third name gives 20. Xy gives 30 like no third name at all, which
    // is the kind of word near_switch picks out.
    const struct {
        std::vector<const char*> words;
        int16_t code;
    } cases[] = {
        {{"a", "b", "xy"}, 20}, {{"a", "b", "XY"}, 20},      {{"a", "b", "Xy"}, 30},
        {{"a", "b"}, 30},       {{"a", "b", "x", "xy"}, 30},  // only the third word counts
    };
    for (const auto& c : cases) {
        const Options o = read(c.words);
        EXPECT_EQ(dimension_of(&o), c.code) << c.words.size();
    }
}

TEST(Options, HelpListsEveryOptionInAScreenful)
{
    std::string text;
    help_text(&text);
    // These are substring searches, so the help may be laid out anew as long as each spelling
    // stays in one piece.
    for (const char* option : {"-h, --help", "--version", "--quiet", "--all", "--tolerance D", "xy or XY", "'-'"}) {
        EXPECT_NE(text.find(option), std::string::npos) << option;
    }
    int lines = 0;
    for (const char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    EXPECT_LE(lines, 24);
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

// An option with a value, as the table may come to hold: it keeps the
// value among the names, marked, and refuses "bad".
bool set_width(Options* o, const char* value)
{
    // Returning false is how a handler refuses a value; the reader then writes the "is not a
    // usable W" message itself. The check comes before the push, so a refused value leaves no name
    // behind.
    if (std::strcmp(value, "bad") == 0) {
        return false;
    }
    // Storing the value among the names shows its order relative to plain words: plan --width=3
    // gives [plan][width=3].
    o->names.push_back(std::string("width=") + value);
    return true;
}

TEST(Options, ValuesOfOptions)
{
    // The third field is the placeholder that error messages use for the value, here W.
    const OptionSpec specs[] = {{"width", 'w', "W", "a width", set_width}};
    // An empty value after = counts as a value, while a missing next word is an error. A next word
    // of -- is taken as the value too and then does not end the options.
    const struct {
        std::vector<const char*> words;
        const char* names;
        const char* error;
    } cases[] = {
        {{"--width", "3", "plan"}, "[width=3][plan]", ""},
        {{"plan", "--width=3"}, "[plan][width=3]", ""},
        {{"--width=", "plan"}, "[width=][plan]", ""},
        {{"-w", "-1", "plan"}, "[width=-1][plan]", ""},  // the next word, whatever it is
        {{"--width", "--", "plan"}, "[width=--][plan]", ""},
        {{"plan", "--width"}, "[plan]", "option '--width' needs a value"},
        {{"-w"}, "", "option '-w' needs a value"},
        {{"--width=bad"}, "", "option '--width': 'bad' is not a usable W"},
        {{"--wid", "3"}, "", "unknown option '--wid' (trifill --help lists the options)"},  // no abbreviations
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv{"trifill"};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        Options o;
        read_options_from(&o, specs, static_cast<int>(argv.size()), argv.data());
        // Names are checked on failure as well: those read before the error stay, as in [plan],
        // and nothing after it is added, so --wid 3 leaves no "3".
        EXPECT_EQ(joined(o.names), c.names) << c.error;
        EXPECT_EQ(o.error, c.error) << c.names;
    }
}

}  // namespace
