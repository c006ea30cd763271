// Where no further thread can be had (a process limit, a crowded machine),
// the conversion goes on with the threads it got, down to none, and writes
// the same bytes and reports the same failure as when it runs in turn.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <cerrno>

#include "pipeline_drawings.h"

namespace {

int allowed = -1;  // threads still to be granted; -1 for any number
int refused = 0;

}  // namespace

// Takes the place of the C library's thread creation for this program: the
// C++ library's threads are made through it.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): the header's names are reserved
extern "C" int pthread_create(pthread_t* t, const pthread_attr_t* a, void* (*f)(void*), void* arg)
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (allowed == 0) {
        refused++;
        return EAGAIN;
    }
    if (allowed > 0) {
        allowed--;
    }
    return real(t, a, f, arg);
}

namespace {

Result run_granting(int threads, const std::string& drawing)
{
    allowed = threads;
    refused = 0;
    Result r = run(drawing, true);
    allowed = -1;
    return r;
}

void expect_same(const Result& r, const Result& turn, const std::string& where)
{
    EXPECT_EQ(r.error, turn.error) << where;
    EXPECT_TRUE(r.text == turn.text) << where;
}

// The threads come in this order: the output's writer, the cutter, the
// reader. Refusing the reader leaves a cutter already waiting for work.
TEST(ThreadFallback, SameBytesAndFailureWithFewerThreads)
{
    std::mt19937 rng(2);
    const struct {
        const char* what;
        std::string drawing;
    } drawings[] = {
        {"many batches", drawing(9000, 3, 9)},
        {"a bad number in a late batch", drawing(7000, 3, 9, 6500, "0\nPOLYLINE\n0\nVERTEX\n10\n1x\n")},
        {"2000 vertices in a late batch", drawing(7000, 3, 9, 5000, polyline(&rng, 2000))},
    };
    const struct {
        int threads;
        bool writer;
    } limits[] = {
        {0, false},
        {1, true},
        {2, true},
        {3, true},
    };
    for (const auto& d : drawings) {
        const Result turn = run(d.drawing, false);
        for (const auto& l : limits) {
            const std::string where = std::string(d.what) + ", " + std::to_string(l.threads) + " threads";
            const Result r = run_granting(l.threads, d.drawing);
            EXPECT_EQ(r.writer, l.writer) << where;
            EXPECT_EQ(refused > 0, l.threads < 3) << where;
            expect_same(r, turn, where);
        }
    }
}

}  // namespace
