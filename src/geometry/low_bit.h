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
