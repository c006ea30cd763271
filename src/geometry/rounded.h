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

// Adds terms[0], terms[1], ... terms[len-1] to *z in turn, each sum rounded
// to float as vect_add stores it.
inline void sum_in_turn(float* z, const float* terms, int32_t len)
{
    float s = *z;
    for (int32_t k = 0; k < len; k++) {
        s = rounded(s + terms[k]);
    }
    *z = s;
}

// sum_in_turn, keeping every partial sum: sums[k] becomes the sum after
// terms[k], each rounded exactly as sum_in_turn rounds it. From k = settled
// on, sums[k] must already hold the partial sum of an earlier pass whose
// terms from k + 1 on are these: where the new partial sum at such a k
// equals the old one, every later one does too, and the pass may stop there.
// *z is then the last sum, sums[len - 1].
inline void sum_in_turn_kept(float* z, const float* terms, float* sums, int32_t len, int32_t settled)
{
    float s = *z;
    int32_t k = 0;
    for (; k < len && k < settled; k++) {
        s = rounded(s + terms[k]);
        sums[k] = s;
    }
    // Past settled the sums are compared at every eighth entry only: a
    // meeting is found up to seven additions late, where the sums written
    // meanwhile are the old ones again.
    for (; k < len; k += 8) {
        const int32_t m = len - k < 8 ? len - k : 8;
        if (m == 8) {
            for (int32_t j = 0; j < 7; j++) {
                s = rounded(s + terms[k + j]);
                sums[k + j] = s;
            }
        } else {
            for (int32_t j = 0; j + 1 < m; j++) {
                s = rounded(s + terms[k + j]);
                sums[k + j] = s;
            }
        }
        const int32_t at = k + m - 1;
        s = rounded(s + terms[at]);
        if (sums[at] == s) {
            s = sums[len - 1];
            break;
        }
        sums[at] = s;
    }
    *z = s;
}
