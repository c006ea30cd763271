// The program's options, standard input and output, its notes on standard
// error, and an existing output kept whole whenever a run does not end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "program_folder.h"

namespace fs = std::filesystem;

namespace {

class Cli : public ProgramFolder {};

// One run's status and both streams.
::testing::AssertionResult ended(const Outcome& r, int status, const std::string& out, const std::string& err)
{
    if (r.status == status && r.out == out && r.err == err) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "status " << r.status << ", standard output '" << r.out.substr(0, 200)
                                         << "', standard error '" << r.err << "'";
}

std::string vertex(int x, int y, int z)
{
    std::ostringstream o;
    o << "0\nVERTEX\n8\n0\n10\n" << x << "\n20\n" << y << "\n30\n" << z << "\n";
    return o.str();
}

// n polylines, each a quadrilateral in the XZ plane (two faces) whose Y
// differs, so that either switch gives faces.
std::string drawing(int n, bool end = true)
{
    std::string s = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < n; i++) {
        s += "0\nPOLYLINE\n8\n0\n66\n1\n" + vertex(i, 0, 0) + vertex(i + 1, 1, 0) + vertex(i + 1, 2, 1) +
             vertex(i, 3, 1) + "0\nSEQEND\n";
    }
    return end ? s + "0\nENDSEC\n0\nEOF\n" : s;
}

const std::string usage = "Usage: infile[.dxf] outfile[.dxf] [xy]\r\n\r\n";

TEST_F(Cli, HelpAndVersion)
{
    const struct {
        const char* args;
        const char* starts;
    } cases[] = {
        {"--help", "Usage: trifill [option...] infile[.dxf] outfile[.dxf] [xy]\n"},
        {"-h", "Usage: trifill"},
        {"plan out --help", "Usage: trifill"},
        {"--version", "trifill " TRIFILL_VERSION "\n"},
        {"plan --version out", "trifill " TRIFILL_VERSION "\n"},
    };
    for (const auto& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 0) << c.args;
        EXPECT_EQ(r.out.rfind(c.starts, 0), 0U) << c.args << ": " << r.out;
        EXPECT_EQ(r.err, "") << c.args;
    }
    EXPECT_EQ(run("--version").out, "trifill " TRIFILL_VERSION "\n");
    EXPECT_FALSE(exists("out.dxf"));
}

TEST_F(Cli, BadOptionsAreNamedAndTouchNothing)
{
    write("plan.dxf", drawing(1));
    write("out.dxf", "keep me");
    const struct {
        const char* args;
        const char* err;
    } cases[] = {
        {"--bogus plan out", "trifill: unknown option '--bogus' (trifill --help lists the options)\n"},
        {"plan out -q", "trifill: unknown option '-q' (trifill --help lists the options)\n"},
        {"plan out --quiet=yes", "trifill: option '--quiet' takes no value\n"},
        {"plan out --xy", "trifill: unknown option '--xy': the switch is the third word xy, without dashes\n"},
        {"--bogus", "trifill: unknown option '--bogus' (trifill --help lists the options)\n"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(ended(run(c.args), 2, "", c.err)) << c.args;
        EXPECT_EQ(read("out.dxf"), "keep me") << c.args;
    }
    // Fewer than two names stays the usage, also among options.
    const Outcome r = run("--quiet plan");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, usage);
}

TEST_F(Cli, OptionsStandAnywhere)
{
    write("plan.dxf", drawing(3));
    ASSERT_EQ(run("plan want xy").status, 0);
    const std::string want = read("want.dxf");
    for (const char* args : {"--quiet plan out xy", "plan --quiet out xy", "plan out --quiet xy", "plan out xy --quiet",
                             "-- plan out xy"}) {
        fs::remove(dir / "out.dxf");
        EXPECT_TRUE(ended(run(args), 0, "", "")) << args;
        EXPECT_EQ(read("out.dxf"), want) << args;
    }
    // After --, a word with a dash is a name.
    write("-odd.dxf", drawing(3));
    const Outcome r = run("-- -odd -out xy");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read("-out.dxf"), want);
}

TEST_F(Cli, ThirdWordThatLooksMeantAsTheSwitch)
{
    write("plan.dxf", drawing(2));
    ASSERT_EQ(run("plan xz").status, 0);
    ASSERT_EQ(run("plan xy xy").status, 0);
    const std::string default_mode = read("xz.dxf");
    const std::string xy_mode = read("xy.dxf");
    ASSERT_NE(default_mode, xy_mode);
    const struct {
        const char* args;
        bool xy;
        const char* err;
    } cases[] = {
        {"plan out xy", true, ""},
        {"plan out XY", true, ""},
        {"plan out Xy", false, "trifill: third word 'Xy' is not the switch xy: reading X and Z\n"},
        {"plan out yx", false, "trifill: third word 'yx' is not the switch xy: reading X and Z\n"},
        {"plan out -xy", false, "trifill: third word '-xy' is not the switch xy: reading X and Z\n"},
        {"plan out xz", false, "trifill: third word 'xz' is not the switch xy: reading X and Z\n"},
        {"plan out Xy --quiet", false, ""},
        {"plan out xyz", false, ""},
        {"plan out nonsense xy", false, ""},
        {"plan out xy Xy", true, ""},  // a fourth word is never looked at
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(ended(run(c.args), 0, "", c.err)) << c.args;
        EXPECT_EQ(read("out.dxf"), c.xy ? xy_mode : default_mode) << c.args;
    }
}

// Enough polylines for several of the output's writes.
TEST_F(Cli, StandardInputAndOutputGiveTheFileBytes)
{
    write("plan.dxf", drawing(6000));
    ASSERT_EQ(run("plan want").status, 0);
    const std::string want = read("want.dxf");
    ASSERT_GT(want.size(), 2U << 20);
    // Standard output is what the run gives as out.
    const struct {
        const char* args;
        bool to_stdout;
    } ways[] = {
        {"- out < plan.dxf", false},
        {"plan -", true},
        {"- - < plan.dxf", true},
        {"--quiet - -- - < plan.dxf", true},
    };
    for (const auto& w : ways) {
        fs::remove(dir / "out.dxf");
        const Outcome r = run(w.args);
        EXPECT_TRUE(ended(r, 0, w.to_stdout ? want : "", "")) << w.args;
        EXPECT_TRUE(w.to_stdout || read("out.dxf") == want) << w.args;
    }
    EXPECT_FALSE(exists("-.dxf"));
}

// When the drawing goes to standard output, the failure's message goes to
// standard error, byte for byte as it would be on standard output.
TEST_F(Cli, FailuresBesideADrawingOnStandardOutput)
{
    write("bad.dxf", "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n0\nVERTEX\n10\nabc\n");
    const std::string message = "Line 10: expected a number, found 'abc'\r\n";
    EXPECT_TRUE(ended(run("bad -"), 1, "0\r\nSECTION\r\n2\r\nENTITIES\r\n", message));
    EXPECT_TRUE(ended(run("missing -"), 1, "", "Cannot open input file 'missing.dxf'\r\n"));
    // With a file as output, the messages stay where they always were.
    EXPECT_TRUE(ended(run("- out < bad.dxf"), 1, message, ""));
}

TEST_F(Cli, FailedStartsLeaveTheOutputAsItWas)
{
    write("plan.dxf", drawing(1));
    fs::create_directories(dir / "folder.dxf");
    const char* starts[] = {"missing out", "folder out", "plan", "--bogus plan out", "out out", "-- -h out"};
    for (const char* args : starts) {
        write("out.dxf", "keep me");
        ::chmod((dir / "out.dxf").c_str(), 0640);
        const Outcome r = run(args);
        EXPECT_NE(r.status, 0) << args;
        EXPECT_EQ(read("out.dxf"), "keep me") << args;
        EXPECT_EQ(fs::status(dir / "out.dxf").permissions(), fs::perms(0640)) << args;
    }
    // Nothing is left beside it.
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        files += e.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(files, 2);  // plan.dxf and out.dxf

    // Standard input that is the output file is the same file too.
    EXPECT_TRUE(ended(run("- plan < plan.dxf"), 1, "Input file '-' and output file 'plan.dxf' are the same file\r\n", ""));
    EXPECT_EQ(read("plan.dxf"), drawing(1));
}

// The size of the file in the folder whose name starts with prefix, or 0.
std::uintmax_t temp_size(const fs::path& dir, const std::string& prefix)
{
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().filename().string().rfind(prefix, 0) == 0) {
            return e.file_size();
        }
    }
    return 0;
}

// A run killed while it writes: the old output is still there, whole, and
// nothing of the new one took its place. The drawing comes through a pipe
// that is never closed, so the kill lands while faces are being written.
TEST_F(Cli, KilledMidRunKeepsTheOldOutput)
{
    write("out.dxf", "keep me");
    ::chmod((dir / "out.dxf").c_str(), 0640);
    ASSERT_EQ(::mkfifo((dir / "in.dxf").c_str(), 0600), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::chdir(dir.c_str()) == 0) {
            // exec: the program takes the shell's place, and so its pid.
            ::execl("/bin/sh", "sh", "-c", "exec " TRIFILL_LAUNCHER " '" TRIFILL_BIN "' in out", nullptr);
        }
        ::_exit(127);
    }
    const int fd = ::open((dir / "in.dxf").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const std::string text = drawing(40000, false);
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // Wait until faces have reached the temporary.
    for (int i = 0; i < 600 && temp_size(dir, ".out.dxf.") == 0; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_GT(temp_size(dir, ".out.dxf."), 0U);
    ::kill(pid, SIGKILL);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    ::close(fd);
    EXPECT_TRUE(WIFSIGNALED(raw));
    EXPECT_EQ(read("out.dxf"), "keep me");
    EXPECT_EQ(fs::status(dir / "out.dxf").permissions(), fs::perms(0640));
}

}  // namespace
