// The integer implementation of the extended arithmetic beside the x87 one,
// function by function, on the same operands in one run: the cost of the
// portable path. Operands are random floats of magnitudes 2^-20 to 2^20, as
// coordinates and their differences are in drawings.
//
//   ext_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "geometry/extended_portable.h"
#include "geometry/extended_x87.h"

namespace {

constexpr size_t count = 4096;

const std::vector<float>& operands()
{
    static const std::vector<float> v = [] {
        std::mt19937_64 rng(7);
        std::vector<float> out(count + 8);
        for (float& f : out) {
            const auto exp = static_cast<uint32_t>(107 + rng() % 41);  // 2^-20 .. 2^20
            f = std::bit_cast<float>(static_cast<uint32_t>((rng() & 1U) << 31 | exp << 23 | (rng() & 0x7FFFFFU)));
        }
        return out;
    }();
    return v;
}

// One benchmark per function and implementation, over all the operands.
#define EXT_BENCH(NAME, NS, EXPR)                                 \
    void NAME##_##NS(benchmark::State& state)                     \
    {                                                             \
        const float* o = operands().data();                       \
        for (auto _ : state) {                                    \
            for (size_t i = 0; i < count; i++) {                  \
                const float* p = o + i;                           \
                benchmark::DoNotOptimize(NS::EXPR);               \
            }                                                     \
        }                                                         \
        state.SetItemsProcessed(state.iterations() * count);      \
    }                                                             \
    BENCHMARK(NAME##_##NS)

#define EXT_BOTH(NAME, EXPR)        \
    EXT_BENCH(NAME, x87_ext, EXPR); \
    EXT_BENCH(NAME, portable_ext, EXPR)

EXT_BOTH(diff_prod, diff_prod(p[0], p[1], p[2], p[3]));
EXT_BOTH(sum3_prod, sum3_prod(p[0], p[1], p[2], p[3], p[4], p[5]));
EXT_BOTH(sum_squares, sum_squares(p[0], p[1], p[2]));
EXT_BOTH(div_prod, div_prod(p[0], p[1], p[2]));
EXT_BOTH(recip, recip(p[0]));

// The extended part of one inside-test edge: cross product, its length and
// reciprocal, and the angle's scalar product, lengths and cosine (the square
// roots and the arc cosine, the same for both, left out).
#define EDGE(NS)                                                                          \
    void edge_##NS(benchmark::State& state)                                               \
    {                                                                                     \
        const float* o = operands().data();                                               \
        for (auto _ : state) {                                                            \
            for (size_t i = 0; i < count; i++) {                                          \
                const float* p = o + i;                                                   \
                const float cx = NS::diff_prod(p[1], p[5], p[2], p[4]);                   \
                const float cy = NS::diff_prod(p[2], p[3], p[0], p[5]);                   \
                const float cz = NS::diff_prod(p[0], p[4], p[1], p[3]);                   \
                benchmark::DoNotOptimize(NS::recip(static_cast<float>(NS::sum_squares(cx, cy, cz)))); \
                const float dot = NS::sum3_prod(p[0], p[3], p[1], p[4], p[2], p[5]);      \
                const auto m1 = static_cast<float>(NS::sum_squares(p[0], p[1], p[2]));    \
                const auto m2 = static_cast<float>(NS::sum_squares(p[3], p[4], p[5]));    \
                benchmark::DoNotOptimize(NS::div_prod(dot, m1, m2));                      \
            }                                                                             \
        }                                                                                 \
        state.SetItemsProcessed(state.iterations() * count);                              \
    }                                                                                     \
    BENCHMARK(edge_##NS)

EDGE(x87_ext);
EDGE(portable_ext);

}  // namespace

BENCHMARK_MAIN();
