// format_coord against an exact reference built from the C library's full
// decimal expansion.
//
// A float has at most 149 binary, hence 149 decimal, fraction digits, so
// "%.160f" prints its exact value. The reference rounds that text by hand to
// six decimals: exact, so a 7th digit of 5 or more means at or past the
// half, which goes away from zero. An integer part of more than sixteen
// digits is rounded to sixteen significant digits the same way and padded
// with zeros. A value that rounds to zero keeps its minus sign; zero itself
// has none. Each 4 bytes of the input are one float's bits.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dxf/format.h"

namespace {

// Adds one unit at digits[last], carrying to the left; may grow the text.
void round_up(std::string* digits, size_t last)
{
    size_t i = last + 1;
    while (i > 0) {
        i--;
        if ((*digits)[i] == '9') {
            (*digits)[i] = '0';
        } else {
            (*digits)[i]++;
            return;
        }
    }
    digits->insert(digits->begin(), '1');
}

std::string reference(float f)
{
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.160f", static_cast<double>(std::fabs(f)));
    const std::string exact = buf;
    const size_t point = exact.find('.');
    std::string whole = exact.substr(0, point);
    std::string frac = exact.substr(point + 1);
    // Six decimals: the integer digits and six fraction digits as one number.
    std::string units = whole + frac.substr(0, 6);
    if (frac[6] >= '5') {
        round_up(&units, units.size() - 1);
    }
    whole = units.substr(0, units.size() - 6);
    frac = units.substr(units.size() - 6);
    if (whole.size() > 16) {
        // Only integers get here (floats of 2^24 and more have no fraction).
        const bool up = whole[16] >= '5';
        const size_t n = whole.size();
        whole.resize(16);
        if (up) {
            round_up(&whole, 15);
        }
        whole.resize(n + (whole.size() - 16), '0');
    }
    const std::string sign = std::signbit(f) && f != 0.0F ? "-" : "";
    return sign + whole + "." + frac;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (size_t i = 0; i + 4 <= size; i += 4) {
        uint32_t b = 0;
        std::memcpy(&b, data + i, 4);
        const auto f = std::bit_cast<float>(b);
        if (!std::isfinite(f)) {
            continue;  // no reader ever produces one
        }
        char out[max_coord_text + 1];
        const size_t n = format_coord(out, f);
        if (n > max_coord_text) {
            std::fprintf(stderr, "format_fuzz: %zu characters for bits %08X\n", n, b);
            std::abort();
        }
        const std::string got(out, n);
        const std::string want = reference(f);
        if (got != want) {
            std::fprintf(stderr, "format_fuzz: bits %08X gave %s, want %s\n", b, got.c_str(), want.c_str());
            std::abort();
        }
    }
    return 0;
}
