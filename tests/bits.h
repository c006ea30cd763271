// Helpers for tests that compare floats bit for bit.
#pragma once

#include <bit>
#include <cstdint>

inline uint32_t bits(float f)
{
    return std::bit_cast<uint32_t>(f);
}

inline float from_bits(uint32_t b)
{
    return std::bit_cast<float>(b);
}
