#include "dxf/all_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t max_line = 4 + max_real_text + 2;  // code, CR LF, value, CR LF

// Writes "code\r\ntext\r\n" at out; returns the length.
std::size_t put_line(char* out, const char* code, const char* text, std::size_t n)
{
    const std::size_t c = std::strlen(code);
    std::copy_n(code, c, out);
    out[c] = '\r';
    out[c + 1] = '\n';
    std::memcpy(out + c + 2, text, n);
    out[c + 2 + n] = '\r';
    out[c + 3 + n] = '\n';
    return c + 4 + n;
}

// The code lines of corner k's X, Y and Z.
constexpr char codes[4][3][5] = {{"10\r\n", "20\r\n", "30\r\n"},
                                 {"11\r\n", "21\r\n", "31\r\n"},
                                 {"12\r\n", "22\r\n", "32\r\n"},
                                 {"13\r\n", "23\r\n", "33\r\n"}};

}  // namespace

// The shortcut for the common coordinate: a value of magnitude in [1e-3,
// 2^31) that some decimal m / 10^6 reads back to, as drawings written with
// six decimals give. That decimal is then the one shortest: the doubles
// there lie less than 10^-6 apart (an ulp is at most 2^-22), so no other
// decimal of six places reads back to the value, and one of fewer digits
// would have six places or fewer. m / 1e6 is one correctly rounded
// division of exact operands (m < 2^53), so it equals the value exactly
// when the decimal reads back to it. Gives the text to_chars gives, fixed
// form, or 0 where to_chars would choose the exponent form (shorter, as
// for 100000: "1e+05"), left to it.
std::size_t six_places(char* out, double v)
{
    const double a = std::fabs(v);
    if (!(a >= 1e-3 && a < 2147483648.0)) {
        return 0;
    }
    const double m = std::round(a * 1e6);
    if (m / 1e6 != a) {
        return 0;
    }
    auto im = static_cast<uint64_t>(m);
    const uint64_t whole = im / 1000000;
    uint64_t frac = im % 1000000;
    int places = 6;
    while (places > 0 && frac % 10 == 0) {
        frac /= 10;
        places--;
    }
    // The digits of the whole part, then of the fraction, in order.
    char w[12];
    int nw = 0;
    for (uint64_t x = whole; x != 0; x /= 10) {
        w[nw++] = static_cast<char>('0' + x % 10);
    }
    // Significant digits: from the first nonzero one to the last.
    int sig = 0;
    if (whole != 0) {
        int zeros = 0;  // trailing zeros of the whole part
        while (zeros < nw && w[zeros] == '0') {
            zeros++;
        }
        sig = places > 0 ? nw + places : nw - zeros;
    } else {
        sig = 0;
        for (uint64_t x = frac; x != 0; x /= 10) {
            sig++;
        }
    }
    const int fixed = (nw == 0 ? 1 : nw) + (places > 0 ? 1 + places : 0);
    const int scientific = sig + (sig > 1 ? 1 : 0) + 4;  // d.ddde+XX: the exponent is -3 to 9
    if (fixed > scientific) {
        return 0;
    }
    std::size_t n = 0;
    if (v < 0) {
        out[n++] = '-';
    }
    if (nw == 0) {
        out[n++] = '0';
    }
    for (int i = nw - 1; i >= 0; i--) {
        out[n++] = w[i];
    }
    if (places > 0) {
        out[n++] = '.';
        for (int i = places - 1; i >= 0; i--) {
            out[n + static_cast<std::size_t>(i)] = static_cast<char>('0' + frac % 10);
            frac /= 10;
        }
        n += static_cast<std::size_t>(places);
    }
    return n;
}

std::size_t real_text(char* out, double v)
{
    const std::size_t n = six_places(out, v);
    if (n != 0) {
        return n;
    }
    // Adding +0 turns -0 into +0 and changes no other value.
    const auto r = std::to_chars(out, out + max_real_text, v + 0.0);
    return static_cast<std::size_t>(r.ptr - out);
}

void corner_text(CornerText* out, const V3& c)
{
    out->n[0] = static_cast<uint8_t>(real_text(out->t[0], c.x));
    out->n[1] = static_cast<uint8_t>(real_text(out->t[1], c.y));
    out->n[2] = static_cast<uint8_t>(real_text(out->t[2], c.z));
}

void write_face_all(Output* out, const FaceLook& look, const CornerText* const* c, unsigned hidden)
{
    static constexpr char start[] = "0\r\n3DFACE\r\n8\r\n";
    output_put(out, start, sizeof start - 1);
    output_put(out, look.layer.data(), look.layer.size());
    output_put(out, "\r\n", 2);
    char* p = output_room(out, 2 * max_line + 12 * max_line);
    std::size_t n = 0;
    if (look.colour >= 0) {
        char t[8];
        const auto r = std::to_chars(t, t + sizeof t, look.colour);
        n += put_line(p + n, "62", t, static_cast<std::size_t>(r.ptr - t));
    }
    // Each line in fixed moves: the code line's four bytes, the whole room
    // of the text (the buffer has it), then the line end after the text.
    for (int k = 0; k < 4; k++) {
        for (int a = 0; a < 3; a++) {
            std::memcpy(p + n, codes[k][a], 4);
            std::memcpy(p + n + 4, c[k]->t[a], max_real_text);
            n += 4 + c[k]->n[a];
            p[n] = '\r';
            p[n + 1] = '\n';
            n += 2;
        }
    }
    if (hidden != 0) {
        char t[4];
        const auto r = std::to_chars(t, t + sizeof t, hidden & 15U);
        n += put_line(p + n, "70", t, static_cast<std::size_t>(r.ptr - t));
    }
    output_commit(out, n);
}
