// A float result rounded to float, whatever precision evaluated it.
//
// Where float expressions are evaluated wider than float (FLT_EVAL_METHOD
// != 0: the x87 registers of 32-bit x86), GCC before 13 keeps a float
// local, a float argument of an inlined function and even a cast in the
// register, unrounded: 1.0F + 0x1p-30F would stay above 1. The shortcuts
// beside the vector arithmetic (winding.cpp, terms.cpp, the engine's kept
// sums) must see each difference, product and sum as the float the vector
// arithmetic stores, so every such result goes through rounded(): a store
// to a volatile float, which rounds once from the wider value. One
// operation on floats rounded to 64 bits and then to 24 gives the correctly
// rounded float (64 >= 2 * 24 + 2), so this is the float of the exact
// result. Elsewhere rounded() is the value itself.
#pragma once

#include <bit>
#include <cfloat>
#include <cstdint>

#if FLT_EVAL_METHOD == 0
inline float rounded(float x)
{
    return x;
}
#else
inline float rounded(float x)
{
    volatile float r = x;
    return r;
}
#endif

// How far a float sum in turn can move when some of its terms change: the
// terms then and now aligned by place (a zero for a term on one side only),
// equal before the first change, past_old and past_new terms on each side
// from there on, every partial sum and every sum before rounding of both
// within top + moved (top bounding the old ones, moved the sum of the
// changes' sizes). The new total lies within the bound of the old total
// plus the exact sum of the changes: each addition past the first change
// rounds by at most half a unit in the last place below 2^g > top + moved
// + 0.02, so the gap between the two partial sums moves by the change at
// that place and by two such half units at most (one where a side adds a
// zero, which is exact). 1e-9 (1 + moved) more covers the changes' sum
// formed in double (under 1e-12 (moved + 8) for 8000 steps). Negative
// where no bound is given: the bound would exceed 0.01, which the slack
// in 2^g assumes, or moved or top is 64 or more (or NaN).
// Worked number: 1200 terms past the change on each side, top 3.2 and
// moved 0.8: sums below 8, half units of 2^-22, bound 2400 * 2^-22 =
// 5.7e-4.
inline double sum_gap(int32_t past_old, int32_t past_new, double top, double moved)
{
    const double reach = top + moved + 0.02;
    if (!(reach < 64.0)) {
        return -1.0;
    }
    // 2^g from reach's exponent bits one up; times 2^-25, the half unit.
    const uint64_t bits = (std::bit_cast<uint64_t>(reach) & 0x7FF0000000000000U) + 0x0010000000000000U;
    const double half_unit = std::bit_cast<double>(bits) * 0x1p-25;
    const double gap = (past_old + past_new) * half_unit + 1e-9 * (1.0 + moved);
    return gap <= 0.01 ? gap : -1.0;
}

// Adds terms[0], terms[1], ... terms[len-1] to *z in turn, each sum rounded
// to float as vect_add stores it. Every partial sum must stay within
// FLT_MAX (the kept sums' terms are angles times a unit, below 4 each).
#if FLT_EVAL_METHOD == 0 || !defined(__i386__) || !defined(__GNUC__)
inline void sum_in_turn(float* z, const float* terms, int32_t len)
{
    float s = *z;
    for (int32_t k = 0; k < len; k++) {
        s = rounded(s + terms[k]);
    }
    *z = s;
}
#else
// On the x87 a store per sum puts a round trip through memory into the
// chain of additions. Instead the loop runs with the precision control at
// 24 bits (restored after it), where each fadd rounds the exact sum once
// to a 24-bit significand and keeps the wide exponent. That is the float a
// store gives:
//   * an exact sum of magnitude 2^-126 or more lies in float's normal
//     range (overflow aside), where both round it once to 24 bits, to
//     nearest, ties to even: 1 + 0x1p-24 (halfway) is 1 both ways, where a
//     64-bit fadd keeps 1.00000006;
//   * every float is a multiple of 2^-149, so an exact sum below 2^-126 is
//     k * 2^-149 with k < 2^23: a subnormal float, exact both ways (and 24
//     bits hold it). 0x1p-126 + -0x1.000002p-126 is -0x1p-149 both ways.
//   * inf and NaN propagate alike, and no partial sum passes FLT_MAX (where
//     the store would give inf and the wide exponent would not).
// So the last sum is a float already and the final store changes nothing.
// This is the form for an x87 without SSE (or with SSE in another mode);
// sum_in_turn takes SSE where it can.
inline void sum_in_turn_x87(float* z, const float* terms, int32_t len)
{
    float s = *z;
    uint16_t control = 0;
    uint16_t single = 0;
    // Bits 8-9 of the control word are the precision control; 00 is 24 bits.
    __asm__ volatile(
        "fnstcw %[control]\n\t"
        "movzwl %[control], %%eax\n\t"
        "andl $0xfcff, %%eax\n\t"
        "movw %%ax, %[single]\n\t"
        "fldcw %[single]\n\t"
        "testl %[len], %[len]\n\t"
        "jle 2f\n"
        "1:\n\t"
        "fadds (%[at])\n\t"
        "addl $4, %[at]\n\t"
        "decl %[len]\n\t"
        "jnz 1b\n"
        "2:\n\t"
        "fldcw %[control]"
        : "+t"(s), [at] "+r"(terms), [len] "+r"(len), [control] "=m"(control), [single] "=m"(single)
        :
        : "eax", "cc", "memory");
    *z = rounded(s);
}

// The same with SSE's addss (rounded.cpp), where the processor has SSE:
// false, *z untouched, unless its mode is the default one.
bool sum_in_turn_sse(float* z, const float* terms, int32_t len);

inline void sum_in_turn(float* z, const float* terms, int32_t len)
{
    if (!(__builtin_cpu_supports("sse") && sum_in_turn_sse(z, terms, len))) {
        sum_in_turn_x87(z, terms, len);
    }
}
#define TRIFILL_SUM_IN_TURN_X87 1
#endif

// The whole part of a float t with 0 <= t < 2^24, as static_cast<int>
// gives it. The x87 has no truncating conversion before SSE3's fisttp, so
// GCC sets the rounding control to truncate around each fistp and back:
// two control word loads, each slower than the arithmetic around it. Here
// the bits say it: t = m 2^(e - 23) with the hidden bit in m, so the whole
// part is m >> (23 - e) for e >= 0 and 0 below 1. Worked number: 21.333334
// is 0x41AAAAAB, e = 4, m = 0xAAAAAB, and 0xAAAAAB >> 19 = 21.
inline int whole_part(float t)
{
#if FLT_EVAL_METHOD == 0
    return static_cast<int>(t);
#else
    const auto b = std::bit_cast<uint32_t>(t);
    const int e = static_cast<int>((b >> 23) & 0xFFU) - 127;  // -0 has the sign bit
    if (e < 0) {
        return 0;
    }
    return static_cast<int>(((b & 0x7FFFFFU) | 0x800000U) >> (23 - e));
#endif
}

// sum_in_turn, keeping every partial sum: sums[k] becomes the sum after
// terms[k], each rounded exactly as sum_in_turn rounds it. From k = settled
// on, sums[k] must already hold the partial sum of an earlier pass whose
// terms from k + 1 on are these: where the new partial sum at such a k
// equals the old one, every later one does too, and the pass may stop there.
// *z is then the last sum, sums[len - 1].
inline void sum_in_turn_kept_plain(float* z, const float* terms, float* sums, int32_t len, int32_t settled)
{
    float s = *z;
    int32_t k = 0;
    const int32_t stop = len < settled ? len : settled;
    for (; k < stop; k++) {
        s = rounded(s + terms[k]);
        sums[k] = s;
    }
    // Past settled the sums are compared at every eighth entry only: a
    // meeting is found up to seven additions late, where the sums written
    // meanwhile are the old ones again. Whole blocks of eight go without a
    // count per entry.
    for (; k + 8 <= len; k += 8) {
        for (int32_t j = 0; j < 7; j++) {
            s = rounded(s + terms[k + j]);
            sums[k + j] = s;
        }
        s = rounded(s + terms[k + 7]);
        if (sums[k + 7] == s) {
            *z = sums[len - 1];
            return;
        }
        sums[k + 7] = s;
    }
    // The rest, fewer than eight: the last of them is the total, whether it
    // meets the old sum or not.
    for (; k < len; k++) {
        s = rounded(s + terms[k]);
        sums[k] = s;
    }
    *z = s;
}

#ifdef TRIFILL_SUM_IN_TURN_X87
// The same with SSE's addss (rounded.cpp): false, nothing written, unless
// the processor's SSE mode is the default one.
bool sum_in_turn_kept_sse(float* z, const float* terms, float* sums, int32_t len, int32_t settled);
#endif

inline void sum_in_turn_kept(float* z, const float* terms, float* sums, int32_t len, int32_t settled)
{
#ifdef TRIFILL_SUM_IN_TURN_X87
    if (__builtin_cpu_supports("sse") && sum_in_turn_kept_sse(z, terms, sums, len, settled)) {
        return;
    }
#endif
    sum_in_turn_kept_plain(z, terms, sums, len, settled);
}
