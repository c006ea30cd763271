// trifill: fills the polylines of a DXF drawing with triangular faces.
//
//   trifill infile[.dxf] outfile[.dxf] [xy]
//
// Every failure prints one message on standard output and ends with status
// 1; success prints nothing there and ends with status 0. What the run has
// to tell besides (no face written and why, polylines cut only partly, and
// the like) goes to standard error, a few lines at most.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "driver/conversion.h"
#include "driver/names.h"
#include "io/run_error.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

// Messages end in CR LF on every platform.
static void say(const std::string& message)
{
    const std::string line = message + "\r\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
}

[[noreturn]] static void fail(const std::string& message)
{
    say(message);
    std::fflush(stdout);
    std::exit(1);
}

[[noreturn]] static void pr_error()
{
    fail("Usage: infile[.dxf] outfile[.dxf] [xy]\r\n");
}

// Whether both names lead to one existing file, through any spelling or link.
static bool same_file(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

// The diagnostics of the run, on standard error: never on standard output,
// which holds the messages of failures, and never changing the status.
static void tell(Conversion* c)
{
    const bool quiet = false;
    Report r;
    conversion_report(&r, c);
    print_report(r, quiet);
}

int main(int argc, char** argv)
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (argc < 3) {
        pr_error();
    }
    std::string infile = argv[1];
    std::string outfile = argv[2];
    add_ext(&infile, "dxf", 0);
    add_ext(&outfile, "dxf", 0);
    int16_t dimension_code = 30;
    if (argc > 3 && (std::strcmp(argv[3], "xy") == 0 || std::strcmp(argv[3], "XY") == 0)) {
        dimension_code = 20;
    }

    // Default-initialised: the blocks and buffers need no zeros.
    const auto c = std::make_unique_for_overwrite<Conversion>();
    if (!conversion_open_input(c.get(), infile)) {
        fail("Cannot open input file '" + infile + "'");
    }
    // Opening the output empties it: refuse before that when it is the input.
    if (same_file(infile, outfile)) {
        fail("Input file '" + infile + "' and output file '" + outfile + "' are the same file");
    }
    // The output is opened, and so emptied, only once the input is known
    // to be a text drawing with an ENTITIES section: a failed start leaves
    // an existing output as it was.
    try {
        conversion_start(c.get(), dimension_code);
    } catch (const RunError& e) {
        fail(e.message);
    }
    std::FILE* out = std::fopen(outfile.c_str(), "wb");
    if (out == nullptr) {
        fail("Cannot open output file '" + outfile + "'");
    }
    try {
        conversion_open_output(c.get(), out, outfile);
        // Reading, cutting and writing each take a thread where there are
        // threads to be had; the output is the same without them.
        conversion_run(c.get(), true);
    } catch (const RunError& e) {
        // The output keeps what was written before the failure.
        try {
            conversion_close(c.get());
        } catch (const RunError&) {
            // the first failure is the one reported
        }
        tell(c.get());
        fail(e.message);
    }
    try {
        conversion_close(c.get());
    } catch (const RunError& e) {
        fail(e.message);
    }
    tell(c.get());
    return 0;
}
