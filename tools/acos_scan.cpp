// Scans every float x in (-1, 1) and hashes float(acos(double(x))), the
// angle the vector arithmetic takes from the platform's library, so that two
// platforms can be compared: a hash per block of 65536 values, and on request
// the values of one block.
//
//   acos_scan [FIRST LAST]   hashes of blocks FIRST..LAST-1 of both signs
//   acos_scan dump S BLOCK   "x-bits angle-bits" for each value of a block,
//                            S = P (positive) or N (negative)
//   acos_scan hard K         "x-bits angle-bits" for every x whose double
//                            arc cosine lies within K units in its last place
//                            of a point halfway between two floats: the
//                            cases that a slightly different library or an
//                            unrounded x87 result can round the other way
// Block b of sign P holds the floats with bits b*65536 .. b*65536+65535;
// blocks 0..16255 cover [0, 1) (1.0 is bits 3F800000 = 16256 * 65536).
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef ACOS_SCAN_OWN
#include "geometry/acos.h"
#endif

namespace {

constexpr uint32_t block_size = 65536;
constexpr uint32_t block_count = 0x3F800000U / block_size;  // 16256

float angle(float x)
{
#ifdef ACOS_SCAN_OWN
    return acos_rounded(x);
#else
    return static_cast<float>(std::acos(static_cast<double>(x)));
#endif
}

uint32_t bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

float from_bits(uint32_t b)
{
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

uint64_t block_hash(uint32_t sign, uint32_t block)
{
    uint64_t h = 14695981039346656037ULL;  // FNV-1a, one 32-bit word a step
    for (uint32_t i = 0; i < block_size; i++) {
        h = (h ^ bits(angle(from_bits(sign | (block * block_size + i))))) * 1099511628211ULL;
    }
    return h;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "dump") == 0) {
        const uint32_t sign = argv[2][0] == 'N' ? 0x80000000U : 0;
        const auto block = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10));
        for (uint32_t i = 0; i < block_size; i++) {
            const uint32_t x = sign | (block * block_size + i);
            std::printf("%08" PRIX32 " %08" PRIX32 "\n", x, bits(angle(from_bits(x))));
        }
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "hard") == 0) {
        const auto k = static_cast<int64_t>(std::strtoul(argv[2], nullptr, 10));
        for (uint32_t sign : {0U, 0x80000000U}) {
            for (uint32_t m = 0; m < 0x3F800000U; m++) {
                const uint32_t x = sign | m;
                const double d = std::acos(static_cast<double>(from_bits(x)));
                uint64_t db;
                std::memcpy(&db, &d, sizeof db);
                // The 29 bits below a float's last place; a half is 2^28.
                const auto low = static_cast<int64_t>(db & 0x1FFFFFFFU);
                if (low - (int64_t{1} << 28) <= k && (int64_t{1} << 28) - low <= k) {
                    std::printf("%08" PRIX32 " %08" PRIX32 "\n", x, bits(static_cast<float>(d)));
                }
            }
        }
        return 0;
    }
    uint32_t first = 0;
    uint32_t last = block_count;
    if (argc == 3) {
        first = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
        last = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
    }
    for (uint32_t b = first; b < last && b < block_count; b++) {
        std::printf("P %5" PRIu32 " %016" PRIX64 "\n", b, block_hash(0, b));
        std::printf("N %5" PRIu32 " %016" PRIX64 "\n", b, block_hash(0x80000000U, b));
        std::fflush(stdout);
    }
    return 0;
}
