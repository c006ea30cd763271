// trifill: fills the polylines of a DXF drawing with triangular faces.
//
//   trifill infile[.dxf] outfile[.dxf] [xy]
//   trifill --all [--tolerance D] infile[.dxf] outfile[.dxf]
//
// Every failure prints one message on standard output and ends with status
// 1; success prints nothing and ends with status 0.
//
// With --all every closed outline is filled in world coordinates at full
// precision; its messages and a few lines of counts go to standard error.
// The words --all, --tolerance D and --tolerance=D may stand anywhere;
// every other word keeps its place among the names.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "driver/convert.h"
#include "driver/convert_all.h"
#include "driver/names.h"
#include "dxf/dxf_reader.h"
#include "dxf/run_error.h"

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

// A message of the full-precision mode, on standard error.
[[noreturn]] static void fail_all(const std::string& message, int status)
{
    std::fprintf(stderr, "trifill: %s\n", message.c_str());
    std::exit(status);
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

int main(int argc, char** argv)
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    static Input fp_in;
    static Output fp_out;

    // The options of the full-precision mode come out; the other words
    // keep their order.
    bool all = false;
    const char* tolerance = nullptr;
    std::vector<char*> words{argv[0]};
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--all") == 0) {
            all = true;
        } else if (std::strcmp(argv[i], "--tolerance") == 0) {
            if (i + 1 == argc) {
                fail_all("--tolerance needs a value: a distance in drawing units", 2);
            }
            tolerance = argv[++i];
        } else if (std::strncmp(argv[i], "--tolerance=", 12) == 0) {
            tolerance = argv[i] + 12;
        } else {
            words.push_back(argv[i]);
        }
    }
    AllOptions opt;
    if (tolerance != nullptr) {
        if (!all) {
            fail_all("--tolerance is an option of --all", 2);
        }
        const char* e = tolerance + std::strlen(tolerance);
        const auto r = std::from_chars(tolerance, e, opt.tolerance);
        if (r.ec != std::errc{} || r.ptr != e || !std::isfinite(opt.tolerance) || !(opt.tolerance > 0)) {
            fail_all(std::string("--tolerance '") + tolerance + "' is not a positive distance", 2);
        }
    }
    argc = static_cast<int>(words.size());
    argv = words.data();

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
        if (all) {
            std::fputs("trifill: the switch xy changes nothing with --all: faces keep their world coordinates\n",
                       stderr);
        }
    }

    // A failure of the full-precision mode is said on standard error.
    const auto stop = [all](const std::string& message) {
        if (all) {
            fail_all(message, 1);
        }
        fail(message);
    };
    std::error_code ec;
    std::FILE* in = std::filesystem::is_directory(infile, ec) ? nullptr : std::fopen(infile.c_str(), "rb");
    if (in == nullptr) {
        stop("Cannot open input file '" + infile + "'");
    }
    // Opening the output empties it: refuse before that when it is the input.
    if (same_file(infile, outfile)) {
        stop("Input file '" + infile + "' and output file '" + outfile + "' are the same file");
    }
    std::FILE* out = std::fopen(outfile.c_str(), "wb");
    if (out == nullptr) {
        stop("Cannot open output file '" + outfile + "'");
    }
    input_open_file(&fp_in, in, infile.c_str());
    output_open_file(&fp_out, out, outfile.c_str());
    // Reading, cutting and writing each take a thread where there are
    // threads to be had; the output is the same without them.
    output_start_writer(&fp_out);

    AllStats stats;
    try {
        if (all) {
            convert_all(&fp_in, &fp_out, opt, &stats);
        } else {
            convert(&fp_in, &fp_out, dimension_code, true);
        }
    } catch (const RunError& e) {
        // The output keeps what was written before the failure.
        std::fclose(in);
        try {
            output_close(&fp_out);
        } catch (const RunError&) {
            // the first failure is the one reported
        }
        stop(e.message);
    }
    std::fclose(in);
    try {
        output_close(&fp_out);
    } catch (const RunError& e) {
        stop(e.message);
    }
    if (all) {
        print_all_stats(stderr, stats);
    }
    return 0;
}
