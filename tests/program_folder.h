// A fresh folder per test in which the built program runs, as a user would
// run it.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A command that runs the program for the test, such as a memory checker;
// empty to run it directly.
#ifndef TRIFILL_LAUNCHER
#define TRIFILL_LAUNCHER ""
#endif

struct Outcome {
    int status;
    std::string out;  // standard output
    std::string err;  // standard error
};

class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() / ("trifill-" + std::string(info->test_suite_name()) + "-" +
                                                        std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    [[nodiscard]] Outcome run(const std::string& args) const
    {
        const std::string cmd =
            "cd '" + dir.string() + "' && " TRIFILL_LAUNCHER " '" TRIFILL_BIN "' " + args + " > stdout.txt 2> stderr.txt";
        const int raw = std::system(cmd.c_str());
        Outcome r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read("stdout.txt"), read("stderr.txt")};
        std::filesystem::remove(dir / "stdout.txt");
        std::filesystem::remove(dir / "stderr.txt");
        return r;
    }
    [[nodiscard]] std::string read(const std::string& name) const
    {
        std::ifstream f(dir / name, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    [[nodiscard]] bool exists(const std::string& name) const { return std::filesystem::exists(dir / name); }

    std::filesystem::path dir;
};
