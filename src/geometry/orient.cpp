// The exact orientation test.
//
// Number model. Coordinates are IEEE doubles. The fast path is ordinary
// double arithmetic; the build forbids contracting a*b+c into one fused
// operation, so each operation is rounded once to double on x86-64, aarch64
// and Windows alike. Where expressions are evaluated wider than double (the
// x87 of 32-bit x86), an intermediate may be held to 64 bits or rounded
// twice, first to 64 bits and then to 53; either way its relative error is
// below u = 2^-53 (1 + 2^-11), and the bound below is proved for that u. The
// exact path uses integers only, so no evaluation method can change it.
//
// Step 1: the filter. With dl = (ax-cx)(by-cy) and dr = (ay-cy)(bx-cx), each
// computed with three roundings, the computed det = dl - dr differs from
// the true determinant by at most (3u + 16u^2)(|dl| + |dr|) (the bound of
// the classical adaptive predicates, with u for their epsilon). We accept
// the computed sign when |det| > 2^-51 (|dl| + |dr|): 2^-51 = 4 * 2^-53
// leaves a margin of about u (|dl| + |dr|) for the rounding of the bound's
// own sum and product, and the bound is a power of two, so multiplying by
// it is exact. The bound is relative, so it holds only without underflow:
// below |dl| + |dr| = 2^-960 (and for any infinity or NaN on the way,
// which overflow gives), the exact path decides. The filter costs two
// multiplications and two additions more than the plain evaluation.
//
// Step 1b: a zero factor. A difference of doubles is 0 exactly when its
// operands are equal, and a computed difference has the true one's sign.
// So when a factor of dl is 0, det is exactly -(ay-cy)(bx-cx), whose sign
// is the product of two exact signs; the same with dr. Points on one
// horizontal or vertical line, frequent in drawings, are decided so.
//
// Step 2: the exact sign. Expanding the determinant, the cx*cy products
// cancel and it is the sum of six products of input coordinates:
//     det = ax by - ay bx + bx cy - by cx + cx ay - cy ax.
// Each double is m 2^e with an integer m < 2^53 and -1074 <= e <= 971, so
// each product is an integer of at most 106 bits times 2^(e1+e2), with
// -2148 <= e1+e2 <= 1942. The six are added into one fixed-point integer
// whose unit is 2^-2148 (only the digits the six terms reach are used):
// 32-bit digits held in 64-bit signed words, so that
// six signed additions to a word cannot overflow it (|sum| < 6 * 2^32); one
// carry pass then leaves every digit but the top in [0, 2^32), and the top
// word's sign, or else whether any digit is non-zero, is the sign of det.
// 2148 + 1942 + 106 + 3 bits of carry fit in 132 digits.
//
// Worked number: a = (0.5, 0.5 + 2^-53), b = (12, 12), c = (24, 24). In
// doubles ax - cx = -23.5 (exact) and ay - cy rounds to -23.5 as well (the
// 2^-53 is lost), so dl = dr = 282 and det = 0, inside the bound
// 2^-51 * 564: the filter declines. Exactly, det = (-23.5)(-12) -
// (-23.5 + 2^-53)(-12) = 12 * 2^-53 = 3 * 2^-51 > 0: a lies just left of
// the line from b to c, and orient says +1 where the plain evaluation says 0.
#include "geometry/orient.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

// A finite double as m * 2^e with 0 <= m < 2^53, and its sign.
struct Parts {
    uint64_t m;
    int e;
    bool neg;
};

Parts parts(double d)
{
    const auto bits = std::bit_cast<uint64_t>(d);
    const auto field = static_cast<int>((bits >> 52) & 0x7FFU);
    const uint64_t frac = bits & ((uint64_t{1} << 52) - 1);
    if (field == 0) {
        return {frac, -1074, (bits >> 63) != 0};  // zero and subnormals
    }
    return {frac | (uint64_t{1} << 52), field - 1075, (bits >> 63) != 0};
}

constexpr int low_exp = -2148;  // the accumulator's unit is 2^low_exp
constexpr int digits = 134;

// The 106-bit product p.m * q.m in four 32-bit words, low first.
void product(uint32_t* w, uint64_t pm, uint64_t qm)
{
    const uint64_t pl = pm & 0xFFFFFFFFU;
    const uint64_t ph = pm >> 32;
    const uint64_t ql = qm & 0xFFFFFFFFU;
    const uint64_t qh = qm >> 32;
    const uint64_t ll = pl * ql;
    const uint64_t mid = ph * ql + pl * qh;  // < 2^54
    const uint64_t hh = ph * qh;             // < 2^42
    const uint64_t lo = ll + (mid << 32);
    const uint64_t carry = lo < ll ? 1 : 0;
    const uint64_t hi = hh + (mid >> 32) + carry;
    w[0] = static_cast<uint32_t>(lo);
    w[1] = static_cast<uint32_t>(lo >> 32);
    w[2] = static_cast<uint32_t>(hi);
    w[3] = static_cast<uint32_t>(hi >> 32);
}

// det = ax by - ay bx + bx cy - by cx + cx ay - cy ax: six terms, each a
// pair of coordinates (indices into a, b, c's x and y in order) and a
// sign, minus for the odd ones.
constexpr int pick[6][2] = {{0, 3}, {1, 2}, {2, 5}, {3, 4}, {4, 1}, {5, 0}};

// The digits the terms reach: pos[t], the place of term t's lowest bit
// (-1 for a zero term), and the lowest digit *kmin and highest *kmax any
// term reaches (kmin = digits when every term is zero).
void term_digits(int* pos, int* kmin, int* kmax, const Parts* v)
{
    *kmin = digits;
    *kmax = 0;
    for (int t = 0; t < 6; ++t) {
        const Parts& p = v[pick[t][0]];
        const Parts& q = v[pick[t][1]];
        pos[t] = -1;
        if (p.m != 0 && q.m != 0) {
            pos[t] = p.e + q.e - low_exp;  // >= 0
            *kmin = std::min(*kmin, pos[t] / 32);
            *kmax = std::max(*kmax, pos[t] / 32 + 4);
        }
    }
}

// Adds term t, at place pos, into the digits from acc[pos / 32] on: its
// product shifted by pos % 32 spans five digits.
void add_term(int64_t* acc, const Parts* v, int t, int pos)
{
    const Parts& p = v[pick[t][0]];
    const Parts& q = v[pick[t][1]];
    const bool minus = (t % 2 == 1) != (p.neg != q.neg);
    uint32_t w[4];
    product(w, p.m, q.m);
    const int k = pos / 32;
    const int s = pos % 32;
    for (int j = 0; j < 5; ++j) {
        const uint64_t cur = j < 4 ? w[j] : 0;
        const uint64_t prev = j > 0 ? w[j - 1] : 0;
        uint64_t digit = cur << s;
        if (s != 0) {
            digit |= prev >> (32 - s);
        }
        const auto d = static_cast<int64_t>(digit & 0xFFFFFFFFU);
        acc[k + j] += minus ? -d : d;
    }
}

// The sign of the sum held in acc[kmin..kmax + 1], after one carry pass
// that leaves every digit below the top in [0, 2^32): the top digit's
// sign, or else whether any digit is non-zero.
int sign_of(int64_t* acc, int kmin, int kmax)
{
    for (int k = kmin; k <= kmax; ++k) {
        const int64_t carry = acc[k] >> 32;  // floor division by 2^32
        acc[k] -= carry * (int64_t{1} << 32);
        acc[k + 1] += carry;
    }
    if (acc[kmax + 1] != 0) {
        return acc[kmax + 1] < 0 ? -1 : 1;
    }
    for (int k = kmax; k >= kmin; --k) {
        if (acc[k] != 0) {
            return 1;
        }
    }
    return 0;
}

}  // namespace

int orient_exact(P2 a, P2 b, P2 c)
{
    const Parts v[6] = {parts(a.x), parts(a.y), parts(b.x), parts(b.y), parts(c.x), parts(c.y)};
    int pos[6];
    int kmin = 0;
    int kmax = 0;
    term_digits(pos, &kmin, &kmax, v);
    if (kmin == digits) {
        return 0;  // every term has a zero factor
    }
    // Only the digits the terms reach, and one above for the carry.
    int64_t acc[digits];
    for (int k = kmin; k <= kmax + 1; ++k) {
        acc[k] = 0;
    }
    for (int t = 0; t < 6; ++t) {
        if (pos[t] >= 0) {
            add_term(acc, v, t, pos[t]);
        }
    }
    return sign_of(acc, kmin, kmax);
}

double orient_fast(P2 a, P2 b, P2 c)
{
    return (a.x - c.x) * (b.y - c.y) - (a.y - c.y) * (b.x - c.x);
}

