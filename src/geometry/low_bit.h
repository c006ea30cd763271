// The number of the lowest set bit of a 64-bit word, as std::countr_zero
// gives it. On 32-bit targets the compiler makes a 64-bit count a library
// call (a few dozen instructions where the engine walks its bit sets); two
// 32-bit counts inline cost a compare more. Worked number: m = 2^40 has a
// low half of 0, so the count is 32 + countr_zero(2^8) = 40.
#pragma once

#include <bit>
#include <cstdint>

inline int low_bit(uint64_t m)
{
#if UINTPTR_MAX == 0xffffffffU
    const auto lo = static_cast<uint32_t>(m);
    return lo != 0 ? std::countr_zero(lo) : 32 + std::countr_zero(static_cast<uint32_t>(m >> 32));
#else
    return std::countr_zero(m);
#endif
}

// The bits set in m. std::popcount is a call into the compiler's runtime
// where the target has no popcount instruction (x86-64's baseline has
// none); this is the same count in a dozen inline operations: sums of bit
// pairs, then of nibbles, then of the eight bytes at once by the multiply.
// Worked number: m = 0b1011 gives pairs 01 10 (1 and 2), nibble 3, total 3.
inline int bits_set(uint64_t m)
{
    m -= (m >> 1) & 0x5555555555555555U;
    m = (m & 0x3333333333333333U) + ((m >> 2) & 0x3333333333333333U);
    m = (m + (m >> 4)) & 0x0F0F0F0F0F0F0F0FU;
    return static_cast<int>((m * 0x0101010101010101U) >> 56);
}
