// trifill: fills the polylines of a DXF drawing with triangular faces.
//
//   trifill [option...] infile[.dxf] outfile[.dxf] [xy]
//   trifill --all [--tolerance D] [option...] infile[.dxf] outfile[.dxf]
//
// Every failure prints one message on standard output (on standard error
// when the output is standard output) and ends with status 1; success
// prints nothing there and ends with status 0. Notes on what the run found
// (no face written and why, polylines cut only partly, and the like) go to
// standard error, a few lines at most; a bad option ends with status 2.
// With --all every message, and a few lines of counts, go to standard
// error.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "driver/conversion.h"
#include "driver/convert_all.h"
#include "driver/names.h"
#include "driver/notes.h"
#include "driver/options.h"
#include "driver/report.h"
#include "io/run_error.h"
#include "io/target.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <sys/stat.h>
#endif

// Messages end in CR LF on every platform.
static void say(std::FILE* to, const std::string& message)
{
    const std::string line = message + "\r\n";
    std::fwrite(line.data(), 1, line.size(), to);
}

[[noreturn]] static void fail(std::FILE* to, const std::string& message)
{
    say(to, message);
    std::fflush(to);
    std::exit(1);
}

[[noreturn]] static void pr_error()
{
    fail(stdout, "Usage: infile[.dxf] outfile[.dxf] [xy]\r\n");
}

// Whether standard input is the file of that name (trifill - plan < plan.dxf).
static bool stdin_is(const std::string& name)
{
#ifdef _WIN32
    (void)name;
    return false;
#else
    struct stat a {};
    struct stat b {};
    return ::fstat(0, &a) == 0 && S_ISREG(a.st_mode) && ::stat(name.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
#endif
}

// Whether input and output lead to one existing file, through any spelling
// or link, or as standard input.
static bool same_file(const std::string& in, const std::string& out)
{
    if (out == "-") {
        return false;  // the shell has emptied a file it names before we ran
    }
    if (in == "-") {
        return stdin_is(out);
    }
    std::error_code ec;
    return std::filesystem::equivalent(in, out, ec) && !ec;
}

// A note on a third word that is no switch, or any with --all, whose world
// coordinates are written as they are, so no switch chooses them.
static void third_word_note(const Options& o, const Notes* notes)
{
    if (o.names.size() <= 2) {
        return;
    }
    if (o.all) {
        note(notes, "the third word '" + o.names[2] + "' changes nothing with --all: faces keep their world coordinates");
    } else if (near_switch(o.names[2])) {
        note(notes, "third word '" + o.names[2] + "' is not the switch xy: reading X and Z");
    }
}

// Where failures are told: standard output as ever, but standard error when
// the drawing goes to standard output, which must not have messages mixed
// into it, and for every message of --all.
static std::FILE* messages_to(const Options& o, const std::string& outfile)
{
    return outfile == "-" || o.all ? stderr : stdout;
}

// Checks the input and reads it up to its ENTITIES section: in the default
// mode, or in the full-precision mode when all is given.
static void start(Conversion* c, AllPass* all, int16_t dimension_code)
{
    if (all != nullptr) {
        all_begin(all, &c->in);
    } else {
        conversion_start(c, dimension_code);
    }
}

// Writes the faces and the closing records. Reading, cutting and writing
// each take a thread where there are threads to be had; the output is the
// same without them.
static void run(Conversion* c, AllPass* all, const AllOptions& opt, AllStats* stats)
{
    if (all != nullptr) {
        output_start_writer(&c->out);
        all_run(all, &c->writer, opt, stats, true);
    } else {
        conversion_run(c, true);
    }
}

// The diagnostics of the run, as notes on standard error: never on
// standard output, which holds the messages of failures (or the drawing),
// and never changing the status.
static void tell(const Notes* notes, Conversion* c)
{
    if (notes->quiet) {
        return;  // nor the second look at the input that the report may take
    }
    Report r;
    conversion_report(&r, c);
    print_report(notes, r);
}

// The help or the version on standard output; the status to end with.
static int print_info(const Options& o)
{
    std::string text;
    if (o.help) {
        help_text(&text);
    } else {
        text = "trifill " TRIFILL_VERSION "\n";
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// A name with the default extension; "-" is standard input or output,
// never a file -.dxf.
static void complete_name(std::string* name)
{
    if (*name != "-") {
        add_ext(name, "dxf", 0);
    }
}

int main(int argc, char** argv)
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    Options o;
    read_options(&o, argc, argv);
    if (!o.error.empty()) {
        std::fprintf(stderr, "trifill: %s\n", o.error.c_str());
        return 2;
    }
    if (o.help || o.version) {
        return print_info(o);
    }
    if (o.names.size() < 2) {
        pr_error();
    }
    std::string infile = o.names[0];
    std::string outfile = o.names[1];
    complete_name(&infile);
    complete_name(&outfile);
    const int16_t dimension_code = dimension_of(&o);
    const Notes notes{o.quiet, stderr};
    third_word_note(o, &notes);
    std::FILE* messages = messages_to(o, outfile);

    // Default-initialised: the blocks and buffers need no zeros.
    const auto c = std::make_unique_for_overwrite<Conversion>();
    if (!conversion_open_input(c.get(), infile)) {
        fail(messages, "Cannot open input file '" + infile + "'");
    }
    // Replacing the output would lose the input: refuse before that.
    if (same_file(infile, outfile)) {
        fail(messages, "Input file '" + infile + "' and output file '" + outfile + "' are the same file");
    }
    // The output is opened only once the input is known to be a text
    // drawing with an ENTITIES section: a failed start leaves an existing
    // output as it was.
    const auto all = o.all ? std::make_unique<AllPass>() : nullptr;
    AllStats stats;
    const AllOptions opt{o.tolerance};
    // The message leaves the handler before the process ends, so that no
    // exception is alive at exit.
    std::string early;
    try {
        start(c.get(), all.get(), dimension_code);
    } catch (const RunError& e) {
        early = e.message;
    }
    if (!early.empty()) {
        fail(messages, early);
    }
    Target target;
    std::FILE* out = target_open(&target, outfile);
    if (out == nullptr) {
        fail(messages, "Cannot open output file '" + outfile + "'");
    }
    // However the run ends from here, its output replaces the old file: a
    // failure keeps the faces written before it.
    std::string failure;
    try {
        conversion_open_output(c.get(), out, outfile);
        run(c.get(), all.get(), opt, &stats);
    } catch (const RunError& e) {
        failure = e.message;
    }
    try {
        conversion_close(c.get());
    } catch (const RunError& e) {
        if (failure.empty()) {
            failure = e.message;  // the first failure is the one reported
        }
    }
    if (!target_commit(&target) && failure.empty()) {
        failure = "Cannot write output file '" + outfile + "'";
    }
    // What the run found, also where it failed later on (the vertex limit).
    if (!all) {
        tell(&notes, c.get());
    }
    if (!failure.empty()) {
        fail(messages, failure);
    }
    if (all) {
        print_all_stats(&notes, stats, opt);
    }
    return 0;
}
