// Differential test: the integer implementation of the extended arithmetic
// against the x87 itself, bit for bit, on random operands drawn to reach the
// hard cases: every exponent, subnormals, zeros of both signs, infinities,
// massive cancellation, and sums and quotients that land on or next to a
// rounding boundary of float, double or the 64-bit significand (the double
// rounding cases). The 64-bit intermediates are compared as well.
//
//   ext_diff [TUPLES [SEED]]   TUPLES operand tuples per function
//
// Prints one line per function and the first mismatches with their operands
// in hexadecimal floating point; exits 1 on any mismatch. NaN results match
// any NaN: their sign and payload are the platform's. To show that the
// operands reach the cases where the precision matters, each line also
// counts the results that the same expression evaluated in double (products
// exact, sums and quotients rounded to 53 bits) would get wrong.
//
// The double forms with their checks (extended_fast.h) are compared with the
// x87 on the same operands, and on lengths drawn next to a float midpoint;
// their lines count, in place of double's misses, how often the check sent
// the expression on to the extended arithmetic.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "geometry/extended_fast.h"
#include "geometry/extended_portable.h"
#include "geometry/extended_x87.h"

namespace {

using Rng = std::mt19937_64;
using D = double;

uint64_t draw(Rng& rng, uint64_t n)  // uniform in [0, n), n small
{
    return rng() % n;
}

float make(bool neg, int exp_field, uint32_t mant)
{
    return std::bit_cast<float>((neg ? 0x80000000U : 0U) | (static_cast<uint32_t>(exp_field) << 23) |
                                (mant & 0x7FFFFFU));
}

// A mantissa with a few set bits: products and sums of such numbers fall
// exactly on halfway points, or a few units beyond the 64th bit of one.
uint32_t sparse_mant(Rng& rng)
{
    uint32_t m = 0;
    const uint64_t k = draw(rng, 4);
    for (uint64_t i = 0; i < k; i++) {
        m |= 1U << draw(rng, 23);
    }
    if (draw(rng, 4) == 0) {
        m |= 0x7FFFFFU >> draw(rng, 23);  // a run of ones at the bottom
    }
    return m;
}

// One operand near the biased exponent `center`, or anywhere.
float operand(Rng& rng, int center)
{
    const bool neg = draw(rng, 2) != 0;
    switch (draw(rng, 16)) {
    case 0:  // any finite bit pattern
        return make(neg, static_cast<int>(draw(rng, 255)), static_cast<uint32_t>(rng()));
    case 1:  // subnormal
        return make(neg, 0, draw(rng, 2) != 0 ? static_cast<uint32_t>(rng()) : 1U << draw(rng, 23));
    case 2: {  // a special value
        const float specials[] = {0.0F, 1.0F, 2.0F, 3.0F, 0x1p-149F, 0x1p-126F, 0x1.fffffep127F,
                                  0x1.fffffep-127F, INFINITY};
        const float f = specials[draw(rng, std::size(specials))];
        return neg ? -f : f;
    }
    default: {
        int e = center + static_cast<int>(draw(rng, 81)) - 40;
        e = e < 0 ? 0 : (e > 254 ? 254 : e);
        const uint32_t m = draw(rng, 3) != 0 ? sparse_mant(rng) : static_cast<uint32_t>(rng());
        return make(neg, e, m);
    }
    }
}

float nudge(Rng& rng, float f)  // f moved by a few units in the last place
{
    const auto b = std::bit_cast<uint32_t>(f);
    const auto d = static_cast<uint32_t>(draw(rng, 5));
    const auto n = draw(rng, 2) != 0 ? b + d : b - d;
    const auto g = std::bit_cast<float>(n);
    return std::isnan(g) ? f : g;
}

bool same(float a, float b)
{
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) || (std::isnan(a) && std::isnan(b));
}

bool same(double a, double b)
{
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b) || (std::isnan(a) && std::isnan(b));
}

bool same(long double a, long double b)
{
    return (a == b && std::signbit(a) == std::signbit(b)) || (std::isnan(a) && std::isnan(b));
}

struct Tally {
    const char* name;
    const char* other = "portable";
    uint64_t runs = 0;
    uint64_t bad = 0;
    uint64_t in_double = 0;

    template <typename T, typename... A>
    void check(T want, T got, T dbl, A... args)
    {
        runs++;
        in_double += same(want, dbl) ? 0 : 1;
        if (same(want, got)) {
            return;
        }
        if (bad++ < 10) {
            std::printf("  %s(", name);
            const char* sep = "";
            ((std::printf("%s%a", sep, static_cast<double>(args)), sep = ", "), ...);
            std::printf("): x87 %La, %s %La\n", static_cast<long double>(want), other,
                        static_cast<long double>(got));
        }
    }
};

// The unrounded extended intermediate of the portable code, as the x87
// holds it: exact, a 64-bit significand fits long double.
long double as_x87(portable_ext::detail::Num n)
{
    const long double v = std::ldexp(static_cast<long double>(n.sig), n.exp);
    return n.neg ? -v : v;
}

// The checked double forms (extended_fast.h), each against the x87 and
// against the plain double that the check guards. Where floats are
// evaluated wider than float there are none, and nothing is compared.
struct DoubleForms {
    Tally diff{"double_diff", "double"};
    Tally sum{"double_sum", "double"};
    Tally quot{"double_quot", "double"};
    Tally length{"double_length", "double"};

    void check([[maybe_unused]] Rng& rng, [[maybe_unused]] float a, [[maybe_unused]] float b,
               [[maybe_unused]] float c, [[maybe_unused]] float d, [[maybe_unused]] float n)
    {
#if FLT_EVAL_METHOD == 0
        diff.check(x87_ext::diff_prod(a, b, c, d), double_ext::diff_prod(a, b, c, d),
                   static_cast<float>(D(a) * b - D(c) * d), a, b, c, d);
        sum.check(x87_ext::sum3_prod(a, b, c, d, 0, 0), double_ext::sum_prod(a, b, c, d),
                  static_cast<float>((D(a) * b + D(c) * d) + 0.0), a, b, c, d);
        quot.check(x87_ext::div_prod(n, a, b), double_ext::div_prod(n, a, b), static_cast<float>(D(n) / (D(a) * b)),
                   n, a, b);
        length.check(static_cast<float>(std::sqrt(x87_ext::sum_squares(a, c, 0))), double_ext::length(a, c),
                     static_cast<float>(std::sqrt(D(a) * a + D(c) * c)), a, c);
        // Lengths next to the midpoint m = g + u/2 above a float g (u its
        // last place): y * y close to m^2 - g^2 = g u + u^2 / 4, and the 80
        // floats y around that, for one tuple in eight. About one length
        // in ten million lands where double rounding and the midpoint meet.
        if (draw(rng, 8) == 0 && std::fabs(a) >= 0x1p-60F && std::fabs(a) <= 0x1p60F) {
            const float g = std::fabs(a);
            const D u = D(std::nextafter(g, INFINITY)) - g;
            const auto y0 = std::bit_cast<uint32_t>(static_cast<float>(std::sqrt(D(g) * u + u * u / 4)));
            for (uint32_t y_bits = y0 - 40; y_bits <= y0 + 40; y_bits++) {
                const auto y = std::bit_cast<float>(y_bits);
                length.check(static_cast<float>(std::sqrt(x87_ext::sum_squares(g, y, 0))), double_ext::length(g, y),
                             static_cast<float>(std::sqrt(D(g) * g + D(y) * y)), g, y);
            }
        }
#endif
    }
};

}  // namespace

int main(int argc, char** argv)
{
    const uint64_t tuples = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 2000000;
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    Rng rng(seed);

    Tally diff{"diff_prod"};
    Tally sum3{"sum3_prod"};
    Tally squares{"sum_squares"};
    Tally zero{"prod_is_zero"};
    Tally quot{"div_prod"};
    Tally rec{"recip"};
    // The 64-bit intermediates themselves, before the final rounding hides
    // most of their last bits: the sum and the quotient of each tuple.
    Tally sums64{"ext_sum"};
    Tally quots64{"ext_quotient"};
    DoubleForms double_forms;

    for (uint64_t i = 0; i < tuples; i++) {
        const int center = static_cast<int>(draw(rng, 255));
        const float a = operand(rng, center);
        const float b = operand(rng, center);
        float c = operand(rng, center);
        float d = operand(rng, center);
        float e = operand(rng, center);
        float f = operand(rng, center);
        switch (draw(rng, 4)) {
        case 0:  // c*d close to a*b: cancellation down to a few bits
            c = nudge(rng, a);
            d = nudge(rng, b);
            break;
        case 1:  // the same product in another factoring
            c = b;
            d = a;
            e = nudge(rng, -a);
            f = b;
            break;
        default:
            break;
        }
        diff.check(x87_ext::diff_prod(a, b, c, d), portable_ext::diff_prod(a, b, c, d),
                   static_cast<float>(D(a) * b - D(c) * d), a, b, c, d);
        sum3.check(x87_ext::sum3_prod(a, b, c, d, e, f), portable_ext::sum3_prod(a, b, c, d, e, f),
                   static_cast<float>((D(a) * b + D(c) * d) + D(e) * f), a, b, c, d, e, f);
        squares.check(x87_ext::sum_squares(a, c, e), portable_ext::sum_squares(a, c, e),
                      (D(a) * a + D(c) * c) + D(e) * e, a, c, e);
        zero.check(x87_ext::prod_is_zero(a, b) ? 1.0F : 0.0F, portable_ext::prod_is_zero(a, b) ? 1.0F : 0.0F,
                   D(a) * b == 0.0 ? 1.0F : 0.0F, a, b);
        // A quotient of comparable numbers, and one near 1: the cosine.
        const float n = draw(rng, 2) != 0 ? nudge(rng, a * b) : a;
        quot.check(x87_ext::div_prod(n, a, b), portable_ext::div_prod(n, a, b),
                   static_cast<float>(D(n) / (D(a) * b)), n, a, b);
        rec.check(x87_ext::recip(c), portable_ext::recip(c), static_cast<float>(1.0 / D(c)), c);

        double_forms.check(rng, a, b, c, d, n);

        using X = long double;
        using namespace portable_ext::detail;
        if (finite(a) && finite(b) && finite(c) && finite(d) && finite(e) && finite(f) && finite(n)) {
            const Num s1 = add(mul(a, b), negate(mul(c, d)));
            sums64.check(X(a) * b - X(c) * d, as_x87(s1), X(D(a) * b - D(c) * d), a, b, c, d);
            const X x1 = X(a) * b - X(c) * d;
            sums64.check(x1 + X(e) * f, as_x87(add(s1, mul(e, f))), X(D(x1) + D(e) * f), a, b, c, d, e, f);
            if (!x87_ext::prod_is_zero(a, b)) {
                quots64.check(X(n) / (X(a) * b), as_x87(div(from_float(n), mul(a, b))), X(D(n) / (D(a) * b)),
                              n, a, b);
            }
        }
    }

    uint64_t bad = 0;
    for (const Tally* t : {&diff, &sum3, &squares, &zero, &quot, &rec, &sums64, &quots64, &double_forms.diff,
                           &double_forms.sum, &double_forms.quot, &double_forms.length}) {
        if (t->runs == 0) {
            continue;  // the double forms where floats are evaluated wider
        }
        std::printf("%-13s %10llu compared, %llu differ (double would differ in %llu)\n", t->name,
                    static_cast<unsigned long long>(t->runs), static_cast<unsigned long long>(t->bad),
                    static_cast<unsigned long long>(t->in_double));
        bad += t->bad;
    }
    return bad == 0 ? 0 : 1;
}
