// sum_in_turn against the chain of vect_add calls it stands for, bit for
// bit: the roundings that a wider sum would miss, sums that cancel into the
// subnormals, signed zeros, infinities; and the arithmetic after it left as
// it was (a 32-bit x86 build changes the x87 precision for the loop).
// whole_part against the conversion it stands for.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "bits.h"
#include "geometry/rounded.h"
#include "geometry/vector.h"
#include "shapes.h"

namespace {

// z + terms[0] + terms[1] + ... as the vector arithmetic adds them, each sum
// stored into a record.
float chain(float z, const std::vector<float>& terms)
{
    Vector s{0.0F, 0.0F, z};
    for (const float t : terms) {
        const Vector u{0.0F, 0.0F, t};
        vect_add(&s, &s, &u);
    }
    return s.z;
}

using SumForm = void (*)(float*, const float*, int32_t);

// A form of a sum by its name, for the tables of forms below.
template <class F>
struct Named {
    const char* name;
    F sum;
};

// sum_in_turn, and on 32-bit x86 its x87 form too, which a processor with
// SSE never takes on its own.
using Form = Named<SumForm>;
const Form forms[] = {
    {"sum_in_turn", sum_in_turn},
#ifdef TRIFILL_SUM_IN_TURN_X87
    {"sum_in_turn_x87", sum_in_turn_x87},
#endif
};

float sum(SumForm f, float z, const std::vector<float>& terms)
{
    f(&z, terms.data(), static_cast<int32_t>(terms.size()));
    return z;
}

constexpr float inf = std::numeric_limits<float>::infinity();

struct Case {
    const char* name;
    std::vector<float> terms;
    float z;
    uint32_t want;
};

TEST(SumInTurn, RoundsEverySum)
{
    const Case cases[] = {
        // 1 + 0x1p-24 is halfway: to even, 1; summed wider, 1 + 0x1p-23.
        {"halfway down to even", {0x1p-24F, 0x1p-24F}, 1.0F, 0x3F800000},
        {"halfway up to even", {0x1.8p-23F}, 1.0F, 0x3F800002},
        // 2^24 + 1 is halfway: each 1 is lost, where 2^24 + 3 would round to 2^24 + 4.
        {"a run of halves", {0x1p24F, 1.0F, 1.0F, 1.0F}, 0.0F, 0x4B800000},
        {"cancels into a subnormal", {-0x1.000002p-126F}, 0x1p-126F, 0x80000001},
        {"back up from a subnormal", {-0x1.000002p-126F, 0x1p-125F}, 0x1p-126F, 0x00FFFFFF},
        {"smallest subnormals", {0x1p-149F, 0x1p-149F, -0x1p-148F, 0x1p-149F}, 0.0F, 0x00000001},
        {"nothing to add", {}, 2.5F, 0x40200000},
        {"minus zero alone", {}, -0.0F, 0x80000000},
        {"minus zero plus minus zero", {-0.0F}, -0.0F, 0x80000000},
        {"zero plus minus zero", {-0.0F}, 0.0F, 0x00000000},
        {"opposites cancel to plus zero", {-1.0F}, 1.0F, 0x00000000},
        {"halfway near the top of float", {0x1p103F}, 0x1.fffffcp127F, 0x7F7FFFFE},
        {"infinity stays", {inf, -3.0F}, 0.0F, 0x7F800000},
    };
    for (const Case& c : cases) {
        for (const Form& f : forms) {
            EXPECT_EQ(bits(sum(f.sum, c.z, c.terms)), c.want) << c.name << " by " << f.name;
        }
        EXPECT_EQ(bits(chain(c.z, c.terms)), c.want) << c.name << " (the vector arithmetic)";
    }
    for (const Form& f : forms) {
        EXPECT_TRUE(std::isnan(sum(f.sum, 0.0F, {inf, -inf}))) << f.name;
    }
}

// Sums of mixed signs around a scale drawn from 2^-149 to 4, many of them
// cancelling into the subnormals, as long as a polygon's.
TEST(SumInTurn, MatchesTheVectorArithmetic)
{
    shapes::Rng r{15};
    for (int round = 0; round < 3000; round++) {
        const int scale = r.below(153) - 149;
        const int len = r.below(round % 10 == 0 ? 2000 : 12);
        std::vector<float> terms;
        for (int k = 0; k < len; k++) {
            const auto m = static_cast<float>(r.range(-2.0, 2.0));
            terms.push_back(std::ldexp(m, scale - r.below(3)));
        }
        const float z = r.below(2) == 0 ? 0.0F : std::ldexp(static_cast<float>(r.range(-2.0, 2.0)), scale);
        for (const Form& f : forms) {
            ASSERT_EQ(bits(sum(f.sum, z, terms)), bits(chain(z, terms)))
                << f.name << ", round " << round << ", scale 2^" << scale;
        }
    }
}

// sum_in_turn_kept, and on 32-bit x86 its plain form too, which a processor
// with SSE never takes on its own: a fresh pass writes every partial sum of
// the vector arithmetic; after one term changes, a pass from that term on,
// stopping where it meets the old sums, leaves the same total and the same
// partial sums as a fresh pass over the new terms.
using KeptForm = void (*)(float*, const float*, float*, int32_t, int32_t);
const Named<KeptForm> kept_forms[] = {
    {"sum_in_turn_kept", sum_in_turn_kept},
#ifdef TRIFILL_SUM_IN_TURN_X87
    {"sum_in_turn_kept_plain", sum_in_turn_kept_plain},
#endif
};

std::vector<float> partials(const std::vector<float>& terms)
{
    std::vector<float> out;
    std::vector<float> prefix;
    for (const float t : terms) {
        prefix.push_back(t);
        out.push_back(chain(0.0F, prefix));
    }
    return out;
}

TEST(SumInTurnKept, PassFromAChangeIsAFreshPass)
{
    shapes::Rng r{16};
    int stopped = 0;
    for (int round = 0; round < 600; round++) {
        const int len = 1 + r.below(round % 10 == 0 ? 300 : 40);
        std::vector<float> terms;
        terms.reserve(static_cast<size_t>(len));
        for (int k = 0; k < len; k++) {
            terms.push_back(r.below(5) == 0 ? 0.0F : static_cast<float>(r.range(-3.2, 3.2)));
        }
        for (const Named<KeptForm>& f : kept_forms) {
            std::vector<float> sums(terms.size(), -7.0F);
            float z = 0.0F;
            f.sum(&z, terms.data(), sums.data(), len, len);
            const std::vector<float> want = partials(terms);
            ASSERT_EQ(bits(z), bits(want.back())) << f.name << ", round " << round;
            for (int k = 0; k < len; k++) {
                ASSERT_EQ(bits(sums[k]), bits(want[k])) << f.name << ", round " << round << ", sum " << k;
            }
            std::vector<float> changed = terms;
            const int at = r.below(len);
            changed[at] = r.below(2) == 0 ? 0.0F : changed[at] + 0x1p-20F;
            z = 0.0F;
            f.sum(&z, changed.data(), sums.data(), len, at);
            const std::vector<float> now = partials(changed);
            ASSERT_EQ(bits(z), bits(now.back())) << f.name << ", round " << round << ", changed " << at;
            for (int k = 0; k < len; k++) {
                ASSERT_EQ(bits(sums[k]), bits(now[k])) << f.name << ", round " << round << ", sum " << k;
            }
            stopped += static_cast<int>(now[at] != want[at] && at + 16 < len && now.back() == want.back());
        }
    }
    EXPECT_GT(stopped, 0);  // changes the later sums absorb, which the pass may stop at
}

// The widest arithmetic after a sum still has its 64 bits: 1 + 2^-40 in
// long double (on the x87, the precision control set back) is not 1.
TEST(SumInTurn, LeavesThePrecisionAlone)
{
    const std::vector<float> terms{1.0F, 0x1p-30F};
    for (const Form& f : forms) {
        for (const int32_t len : {0, 2}) {
            float z = 0.0F;
            f.sum(&z, terms.data(), len);
            volatile long double one = 1.0L;
            volatile long double tiny = 0x1p-40L;
            const long double s = one + tiny;
            EXPECT_NE(s, 1.0L) << f.name << ", " << len << " terms";
        }
    }
}

#ifdef TRIFILL_SUM_IN_TURN_X87
// With SSE set to flush subnormal results to zero (as some libraries leave
// it), a sum that cancels into the subnormals still keeps its last bit: the
// x87 form takes over.
TEST(SumInTurn, KeepsSubnormalsWhereSseFlushesThem)
{
    if (!__builtin_cpu_supports("sse")) {
        GTEST_SKIP() << "no SSE";
    }
    uint32_t csr = 0;
    __asm__ volatile("stmxcsr %0" : "=m"(csr));
    const uint32_t flush = csr | 0x8040U;  // FTZ and DAZ
    __asm__ volatile("ldmxcsr %0" : : "m"(flush));
    float z = 0x1p-126F;
    const float terms[] = {-0x1.000002p-126F, 0x1p-149F, -0x1p-148F};
    sum_in_turn(&z, terms, 3);
    __asm__ volatile("ldmxcsr %0" : : "m"(csr));
    EXPECT_EQ(bits(z), 0x80000002U);
}
#endif

TEST(WholePart, IsTheConversionToInt)
{
    const float edges[] = {0.0F, -0.0F, 0x1p-149F, 0x1p-126F, 0.99999994F, 1.0F, 1.0000001F, 1.5F, 2.0F,
                           21.333334F, 63.999996F, 64.0F, 0x1p23F - 0.5F, 0x1p23F, 0x1p24F - 1.0F};
    for (const float t : edges) {
        EXPECT_EQ(whole_part(t), static_cast<int>(t)) << t;
    }
    EXPECT_EQ(whole_part(21.333334F), 21);
    EXPECT_EQ(whole_part(0.99999994F), 0);
    shapes::Rng r{24};
    for (int k = 0; k < 100000; k++) {
        const float t = std::ldexp(static_cast<float>(r.unit()), r.below(26) - 1);
        ASSERT_EQ(whole_part(t), static_cast<int>(t)) << std::hexfloat << t;
    }
}

}  // namespace

// sum_gap against sums driven apart. After a change that puts the new sum
// just above 4 and leaves the old one just below, each shared term is
// picked from a few near half units to round the two sums in opposite
// directions (the old one's units are half the new one's), as far as it
// can while both stay in their binades; later changes, insertions and
// removals come at random. The new total must lie within the bound of the
// old total plus the exact sum of the changes, and the picked terms must
// take it to a quarter of the bound at least once (else the test would
// show nothing about the bound's size: a bound a quarter as large fails).
float total(const std::vector<float>& terms, float* top)
{
    float s = 0.0F;
    for (const float t : terms) {
        s = rounded(s + t);
        *top = std::max(*top, std::fabs(s));
    }
    return s;
}

namespace {

// The term, of a few near half units, that rounds the old sum so and the new
// sum sn furthest apart while so stays in [2, 4) and sn in [4, 8); t where
// none does.
float widest_pick(float so, float sn, float t)
{
    const float step = 0x1p-23F;
    const float picks[] = {step * 1.0001F, -step * 1.0001F, step * 2.9999F, -step * 2.9999F, step * 0.9999F, -step * 0.9999F};
    double far = -1.0;
    for (const float c : picks) {
        const float o = rounded(so + c);
        const float w = rounded(sn + c);
        const double d = std::fabs(static_cast<double>(w) - static_cast<double>(o));
        if (o >= 2.0F && o < 4.0F && w >= 4.0F && w < 8.0F && d > far) {
            far = d;
            t = c;
        }
    }
    return t;
}

}  // namespace

TEST(SumGap, BoundsHowFarTheTotalMoves)
{
    shapes::Rng r{29};
    double worst = 0.0;
    for (int round = 0; round < 300; round++) {
        std::vector<float> before;
        before.reserve(21);  // and the term that takes their sum just below 4
        for (int k = 0; k < 20; k++) {
            before.push_back(static_cast<float>(r.range(-0.3, 0.5)));
        }
        float s = 0.0F;
        for (const float t : before) {
            s = rounded(s + t);
        }
        before.push_back(rounded(3.9999F - s));  // the old sum just below 4
        std::vector<float> after = before;
        after.back() = rounded(after.back() + 0.0002F);  // the new one just above
        double change = static_cast<double>(after.back()) - static_cast<double>(before.back());
        double moved = std::fabs(change);
        const auto p = static_cast<int32_t>(before.size() - 1);
        float so = total(before, &s);
        float sn = total(after, &s);
        const int len = 100 + r.below(1900);
        for (int k = 0; k < len; k++) {
            auto t = static_cast<float>(r.range(-1e-5, 1e-5));
            if (round % 3 != 0) {
                t = widest_pick(so, sn, t);
            }
            so = rounded(so + t);
            sn = rounded(sn + t);
            before.push_back(t);
            after.push_back(t);
            if (r.below(50) == 0) {  // a change, an entry on one side only
                const auto u = static_cast<float>(r.range(-0.001, 0.001));
                const int kind = r.below(3);
                if (kind == 0) {
                    after.back() = rounded(t + u);
                } else if (kind == 1) {
                    after.back() = u;
                    before.back() = 0.0F;
                } else {
                    after.back() = 0.0F;
                }
                const double d = static_cast<double>(after.back()) - static_cast<double>(before.back());
                change += d;
                moved += std::fabs(d);
                so = total(before, &s);
                sn = total(after, &s);
            }
        }
        float top = 0.0F;
        const float old_total = total(before, &top);
        float ignored = 0.0F;
        const float new_total = total(after, &ignored);
        const auto past = static_cast<int32_t>(before.size()) - p;
        const double gap = sum_gap(past, past, top, moved);
        ASSERT_GE(gap, 0.0) << "round " << round;
        const double off = std::fabs(static_cast<double>(new_total) - (static_cast<double>(old_total) + change));
        ASSERT_LE(off, gap) << "round " << round;
        worst = std::max(worst, off / gap);
    }
    EXPECT_GT(worst, 0.25);  // the picked terms reach half the bound
}

// Where no bound is given: sums of 64 or more, NaN, too many terms.
TEST(SumGap, RefusesWhereItsSlackFails)
{
    EXPECT_LT(sum_gap(10, 10, 63.99, 0.0), 0.0);
    EXPECT_LT(sum_gap(10, 10, 1.0, 63.0), 0.0);
    EXPECT_LT(sum_gap(10, 10, std::numeric_limits<double>::quiet_NaN(), 0.0), 0.0);
    EXPECT_LT(sum_gap(10, 10, std::numeric_limits<double>::infinity(), 0.0), 0.0);
    EXPECT_LT(sum_gap(4000, 4000, 60.0, 0.0), 0.0);  // 8000 half units of 2^-19: 0.015
    EXPECT_GT(sum_gap(4000, 4000, 30.0, 0.0), 0.0);  // of 2^-20: 0.0076
    EXPECT_DOUBLE_EQ(sum_gap(1200, 1200, 3.2, 0.8), 2400 * 0x1p-22 + 1.8e-9);
    EXPECT_DOUBLE_EQ(sum_gap(5, 3, 0.5, 0.0), 8 * 0x1p-25 + 1e-9);  // sums below 1
}
