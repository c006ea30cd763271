// Every one of the 2^32 bit patterns: each finite float's number text
// against the exact big-integer expansion rounded by hand. Too long for the
// test run (minutes on a few cores); tools/format_exhaustive.sh runs it.
//
//   format_exhaustive [threads]
//
// Prints every mismatch (at most 20 per thread) and a summary; exit status
// 0 only when all agree.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "bits.h"
#include "dxf/format.h"
#include "format_reference.h"

namespace {

// The floats of bit patterns from .. from + count - 1, each formatted and
// compared with the reference; counts them into *n and the mismatches into
// *bad, and prints mismatches while *shown is below 20.
void check_slice(uint64_t* n, uint64_t* bad, int* shown, uint64_t from, uint64_t count)
{
    char got[max_coord_text];
    char want[200];
    for (uint64_t i = from; i < from + count; i++) {
        const auto b = static_cast<uint32_t>(i);
        if (((b >> 23) & 0xFF) == 0xFF) {
            continue;  // infinities and NaNs are never written
        }
        const float f = from_bits(b);
        const std::size_t gl = format_coord(got, f);
        const std::size_t wl = format_reference::coord_text(f, want);
        (*n)++;
        if (gl != wl || std::memcmp(got, want, gl) != 0) {
            (*bad)++;
            if ((*shown)++ < 20) {
                std::printf("%08x %a: got %.*s, want %.*s\n", b, static_cast<double>(f), static_cast<int>(gl), got,
                            static_cast<int>(wl), want);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 4U;
    format_reference::powers();  // built once, before the threads share it
    std::atomic<uint64_t> checked{0};
    std::atomic<uint64_t> wrong{0};
    constexpr uint64_t total = uint64_t{1} << 32;
    constexpr uint64_t slice = uint64_t{1} << 24;
    std::atomic<uint64_t> next{0};
    auto work = [&] {
        int shown = 0;
        for (;;) {
            const uint64_t from = next.fetch_add(slice);
            if (from >= total) {
                return;
            }
            uint64_t n = 0;
            uint64_t bad = 0;
            check_slice(&n, &bad, &shown, from, slice);
            checked += n;
            wrong += bad;
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; t++) {
        pool.emplace_back(work);
    }
    for (auto& t : pool) {
        t.join();
    }
    std::printf("%llu finite floats checked, %llu mismatches\n", static_cast<unsigned long long>(checked.load()),
                static_cast<unsigned long long>(wrong.load()));
    return wrong == 0 ? 0 : 1;
}
