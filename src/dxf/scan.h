// Byte scans over the input block: a class table and words of eight bytes.
// Every scan relies on the block's sentinel NUL after its last byte and on
// its slack, which lets a word be read at any position up to the end.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Byte classes for the scanners. Whitespace separates tokens; a NUL may be
// the sentinel at the end of the buffered bytes, so it stops every scan.
enum : unsigned char { byte_ordinary = 0, byte_space = 1, byte_line_end = 2, byte_nul = 4 };

inline constexpr auto byte_classes = [] {
    struct Table {
        unsigned char c[256];
    } t{};
    for (const unsigned char b : {' ', '\t', '\v', '\f'}) {
        t.c[b] = byte_space;
    }
    t.c[static_cast<unsigned char>('\n')] = byte_space | byte_line_end;
    t.c[static_cast<unsigned char>('\r')] = byte_space | byte_line_end;
    t.c[0] = byte_nul;
    return t;
}();

inline unsigned char cls(const char* q)
{
    return byte_classes.c[static_cast<unsigned char>(*q)];
}

// Words of eight bytes, to scan a line or a token eight bytes at a step.
// In has_less the lowest flagged byte is exactly the first byte below n: a
// byte's borrow only flags bytes above it. The scans use only that one.
inline uint64_t load_word(const char* q)
{
    uint64_t w = 0;
    std::memcpy(&w, q, sizeof w);
    return w;
}

inline constexpr uint64_t ones = 0x0101010101010101;
inline constexpr uint64_t highs = 0x8080808080808080;

inline uint64_t has_less(uint64_t w, unsigned char n)
{
    return (w - ones * n) & ~w & highs;
}

inline uint64_t has_zero(uint64_t w)
{
    return has_less(w, 1);
}

// The index of the first flagged byte of a nonzero mask, in memory order.
inline std::size_t first_flagged(uint64_t mask)
{
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
    } else {
        return static_cast<std::size_t>(std::countl_zero(mask)) / 8;
    }
}

// The first byte from q on that is a CR, a LF or a NUL; the sentinel NUL
// at the end stops it.
inline const char* find_line_end(const char* q)
{
    for (;;) {
        const uint64_t w = load_word(q);
        const uint64_t m = has_zero(w) | has_zero(w ^ (ones * '\n')) | has_zero(w ^ (ones * '\r'));
        if (m != 0) {
            return q + first_flagged(m);
        }
        q += sizeof w;
    }
}

// The first byte from q on that is whitespace or a NUL. Every such byte is
// below 33 (space is 32), so the word scan looks for those and the class
// table settles the rare control byte that is part of a token.
inline const char* find_token_end(const char* q)
{
    for (;;) {
        const uint64_t m = has_less(load_word(q), 33);
        if (m == 0) {
            q += sizeof(uint64_t);
            continue;
        }
        q += first_flagged(m);
        if (cls(q) != byte_ordinary) {
            return q;
        }
        q++;
    }
}
