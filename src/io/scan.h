// Byte scans over the input block: a class table and words of eight bytes.
// Every scan relies on the block's sentinel NUL after its last byte and on
// its slack, which lets a word be read at any position up to the end.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Words in memory order: byte i of the text is byte i of the word, counted
// from the least significant end, on either byte order.
inline uint64_t load_word_le(const char* q)
{
    uint64_t w = load_word(q);
    if constexpr (std::endian::native == std::endian::big) {
        uint64_t r = 0;
        for (int i = 0; i < 8; i++) {
            r = (r << 8) | ((w >> (8 * i)) & 0xFF);
        }
        w = r;
    }
    return w;
}

// Exact per-byte tests, unlike has_less: no carry crosses a byte, since
// each sum stays below 0x100. The high bit of each byte is the answer.
//   below(w, n): byte < n (n <= 0x80): its low seven bits plus 0x80 - n
//     reach the high bit exactly when they are n or more.
//   zero_bytes(w): byte == 0: its low seven bits plus 0x7F reach the high
//     bit exactly when they are not all zero.
inline uint64_t below(uint64_t w, unsigned char n)
{
    constexpr uint64_t lows = ~highs;
    return ~(((w & lows) + ones * (0x80U - n)) | w) & highs;
}

inline uint64_t zero_bytes(uint64_t w)
{
    constexpr uint64_t lows = ~highs;
    return ~(((w & lows) + lows) | w) & highs;
}

// Whether the byte before q, which lies in the block, separates tokens.
inline bool space_before(const char* q)
{
    return (cls(q - 1) & byte_space) != 0;
}

// A set of at most eight byte values, fixed at compile time, so that a scan
// for them unrolls to one compare per value.
struct ByteSet {
    unsigned char b[8];
    int n;
};

// The first byte in [q, end) that is one of the bytes of S and starts a
// token: at q itself when after_space tells that a token may start there,
// elsewhere when the byte before it is whitespace. end when there is none.
// A reader that looks for a set of words passes the words' first bytes, so
// the tokens passed over cannot be any of them. Both forms below take a
// byte of S whose byte before is below 33 as a candidate, and the class
// table settles the rare control byte below 33 that is no whitespace. They
// read up to 16 bytes from any position before end, as the block's slack
// allows.
//
// Eight bytes at a step, on any machine.
template <ByteSet S>
inline const char* find_start_words(const char* q, const char* end, bool after_space)
{
    const char* const start = q;
    uint64_t carry = after_space ? 0x80 : 0;  // the flag of the byte before q
    for (; q < end; q += sizeof(uint64_t)) {
        const uint64_t w = load_word_le(q);
        const uint64_t low = below(w, 33);
        uint64_t hit = 0;
        for (int i = 0; i < S.n; i++) {
            hit |= zero_bytes(w ^ (ones * S.b[i]));
        }
        uint64_t m = hit & ((low << 8) | carry);
        carry = low >> 56;
        const auto left = static_cast<std::size_t>(end - q);
        if (left < sizeof(uint64_t)) {
            m &= (uint64_t{1} << (8 * left)) - 1;
        }
        for (; m != 0; m &= m - 1) {
            const char* r = q + std::countr_zero(m) / 8;
            if (r == start || space_before(r)) {
                return r;  // at start the carry stood for after_space
            }
        }
    }
    return end;
}

#if defined(__SSE2__)
// NOLINTBEGIN(portability-simd-intrinsics): guarded, with the word form for
// every other machine.
// Sixteen bytes at a step with the vector unit every x86-64 has: byte
// compares give the bytes of S and the bytes below 33.
template <ByteSet S>
inline const char* find_start_vector(const char* q, const char* end, bool after_space)
{
    const char* const start = q;
    unsigned carry = after_space ? 1 : 0;  // the flag of the byte before q
    // Unsigned x < 33 as a signed compare: both sides with the top bit flipped.
    const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i below33 = _mm_set1_epi8(static_cast<char>(33 ^ 0x80));
    for (; q < end; q += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        __m128i hit = _mm_setzero_si128();
        for (int i = 0; i < S.n; i++) {
            hit = _mm_or_si128(hit, _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(S.b[i]))));
        }
        const auto low = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(_mm_xor_si128(x, flip), below33)));
        unsigned m = static_cast<unsigned>(_mm_movemask_epi8(hit)) & ((low << 1) | carry);
        carry = low >> 15;
        const auto left = static_cast<std::size_t>(end - q);
        if (left < 16) {
            m &= (1U << left) - 1;
        }
        for (; m != 0; m &= m - 1) {
            const char* r = q + std::countr_zero(m);
            if (r == start || space_before(r)) {
                return r;  // at start the carry stood for after_space
            }
        }
    }
    return end;
}
// NOLINTEND(portability-simd-intrinsics)
#endif

template <ByteSet S>
inline const char* find_start(const char* q, const char* end, bool after_space)
{
#if defined(__SSE2__)
    return find_start_vector<S>(q, end, after_space);
#else
    return find_start_words<S>(q, end, after_space);
#endif
}
