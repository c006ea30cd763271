// The output written under a temporary name and put in place at the end.
#include <gtest/gtest.h>

#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "io/target.h"

namespace fs = std::filesystem;

namespace {

class TargetFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("trifill-target-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    [[nodiscard]] std::string at(const std::string& name) const { return (dir / name).string(); }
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
    // The names in the folder, so that a temporary left over shows.
    [[nodiscard]] std::set<std::string> names() const
    {
        std::set<std::string> s;
        for (const auto& e : fs::directory_iterator(dir)) {
            s.insert(e.path().filename().string());
        }
        return s;
    }
    // Opens name, writes text, and checks that the old content stays until
    // the end.
    [[nodiscard]] Target put(const std::string& name, const std::string& text, const std::string& before) const
    {
        Target t;
        std::FILE* f = target_open(&t, at(name));
        EXPECT_NE(f, nullptr) << name;
        if (f != nullptr) {
            std::fputs(text.c_str(), f);
            std::fflush(f);
            EXPECT_EQ(read(name), before) << name;
            std::fclose(f);
        }
        return t;
    }

    fs::path dir;
};

TEST_F(TargetFile, ReplacesOnlyAtCommit)
{
    write("out.dxf", "old");
    Target t = put("out.dxf", "new", "old");
    EXPECT_EQ(names().size(), 2U);  // the file and its temporary beside it
    EXPECT_TRUE(target_commit(&t));
    EXPECT_EQ(read("out.dxf"), "new");
    EXPECT_EQ(names(), std::set<std::string>{"out.dxf"});
}

TEST_F(TargetFile, AbandonLeavesTheOldFile)
{
    write("out.dxf", "old");
    Target t = put("out.dxf", "new", "old");
    target_abandon(&t);
    EXPECT_EQ(read("out.dxf"), "old");
    EXPECT_EQ(names(), std::set<std::string>{"out.dxf"});

    t = put("fresh.dxf", "new", "");  // a new name: nothing at all is left
    target_abandon(&t);
    EXPECT_EQ(names(), std::set<std::string>{"out.dxf"});
}

// Modes, links, devices and pipes as POSIX systems have them.
#ifndef _WIN32
mode_t mode_of(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST_F(TargetFile, KeepsThePermissions)
{
    // Even a read-only file's, where we may replace it (as its owner may
    // write it, or the superuser).
    for (const mode_t m : {0640, 0600, 0664, 0444}) {
        write("out.dxf", "old");
        ::chmod(at("out.dxf").c_str(), m);
        if (::access(at("out.dxf").c_str(), W_OK) == 0) {
            Target t = put("out.dxf", "new", "old");
            EXPECT_TRUE(target_commit(&t));
            EXPECT_EQ(read("out.dxf"), "new");
            EXPECT_EQ(mode_of(at("out.dxf")), m) << std::oct << m;
        }
        ::chmod(at("out.dxf").c_str(), 0600);
    }
    // A new file gets what the process's umask leaves of rw-rw-rw-.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    Target t = put("new.dxf", "new", "");
    EXPECT_TRUE(target_commit(&t));
    EXPECT_EQ(mode_of(at("new.dxf")), 0666 & ~mask);
}

// A file not ours to write is refused, as writing it in place would be.
TEST_F(TargetFile, RefusesAFileNotOursToWrite)
{
    write("out.dxf", "old");
    ::chmod(at("out.dxf").c_str(), 0444);
    if (::access(at("out.dxf").c_str(), W_OK) == 0) {
        GTEST_SKIP() << "permissions do not stop the superuser";
    }
    Target t;
    EXPECT_EQ(target_open(&t, at("out.dxf")), nullptr);
    EXPECT_EQ(read("out.dxf"), "old");
    EXPECT_EQ(names(), std::set<std::string>{"out.dxf"});
}

TEST_F(TargetFile, WritesThroughSymbolicLinks)
{
    fs::create_directories(dir / "real");
    write("real/out.dxf", "old");
    fs::create_symlink("real/out.dxf", dir / "link.dxf");
    fs::create_symlink("link.dxf", dir / "link2.dxf");       // a link to a link
    fs::create_symlink("real/later.dxf", dir / "dangling.dxf");  // to no file yet
    for (const char* link : {"link.dxf", "link2.dxf"}) {
        Target t = put(link, link, read("real/out.dxf"));
        EXPECT_TRUE(target_commit(&t));
        EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
        EXPECT_EQ(read("real/out.dxf"), link);
    }
    Target t = put("dangling.dxf", "later", "");
    EXPECT_TRUE(target_commit(&t));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.dxf"));
    EXPECT_EQ(read("real/later.dxf"), "later");
    EXPECT_EQ(names(), (std::set<std::string>{"real", "link.dxf", "link2.dxf", "dangling.dxf"}));
}

// A device: nothing is made beside it.
TEST_F(TargetFile, WritesADeviceInPlace)
{
    fs::create_symlink("/dev/null", dir / "null.dxf");
    Target t;
    std::FILE* f = target_open(&t, at("null.dxf"));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(t.temp.empty());
    std::fclose(f);
    EXPECT_TRUE(target_commit(&t));
    EXPECT_EQ(names(), std::set<std::string>{"null.dxf"});
    EXPECT_EQ(target_open(&t, "-"), stdout);  // and standard output
    EXPECT_TRUE(t.temp.empty());
}

// A pipe: the reader gets the bytes as they are written.
TEST_F(TargetFile, WritesAPipeInPlace)
{
    ASSERT_EQ(::mkfifo(at("pipe.dxf").c_str(), 0600), 0);
    std::string got;
    std::thread reader([&] { got = read("pipe.dxf"); });
    Target t;
    std::FILE* f = target_open(&t, at("pipe.dxf"));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(t.temp.empty());
    std::fputs("through the pipe", f);
    std::fclose(f);
    reader.join();
    EXPECT_TRUE(target_commit(&t));
    EXPECT_EQ(got, "through the pipe");
}

#endif

TEST_F(TargetFile, FailsWhereNothingCanBeWritten)
{
    Target t;
    EXPECT_EQ(target_open(&t, at("no/such/folder/out.dxf")), nullptr);
    fs::create_directories(dir / "folder.dxf");
    EXPECT_EQ(target_open(&t, at("folder.dxf")), nullptr);
    EXPECT_EQ(names(), std::set<std::string>{"folder.dxf"});
}

}  // namespace
