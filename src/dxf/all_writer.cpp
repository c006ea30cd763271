#include "dxf/all_writer.h"

#include <charconv>
#include <cstring>

namespace {

// The longest shortest text of a double: sign, 17 digits, point, "e-308".
constexpr std::size_t max_real = 24;
constexpr std::size_t max_line = 4 + max_real + 2;  // code, CR LF, value, CR LF

// Writes "code\r\ntext\r\n" at out; returns the length.
std::size_t put_line(char* out, const char* code, const char* text, std::size_t n)
{
    const std::size_t c = std::strlen(code);
    std::memcpy(out, code, c);
    out[c] = '\r';
    out[c + 1] = '\n';
    std::memcpy(out + c + 2, text, n);
    out[c + 2 + n] = '\r';
    out[c + 3 + n] = '\n';
    return c + 4 + n;
}

std::size_t put_real(char* out, const char* code, double v)
{
    char t[max_real];
    return put_line(out, code, t, real_text(t, v));
}

constexpr const char* codes[4][3] = {{"10", "20", "30"}, {"11", "21", "31"}, {"12", "22", "32"}, {"13", "23", "33"}};

}  // namespace

std::size_t real_text(char* out, double v)
{
    // Adding +0 turns -0 into +0 and changes no other value.
    const auto r = std::to_chars(out, out + max_real, v + 0.0);
    return static_cast<std::size_t>(r.ptr - out);
}

void write_face_all(Output* out, const FaceLook& look, const V3* c, unsigned hidden)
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
    for (int k = 0; k < 4; k++) {
        n += put_real(p + n, codes[k][0], c[k].x);
        n += put_real(p + n, codes[k][1], c[k].y);
        n += put_real(p + n, codes[k][2], c[k].z);
    }
    if (hidden != 0) {
        char t[4];
        const auto r = std::to_chars(t, t + sizeof t, hidden & 15U);
        n += put_line(p + n, "70", t, static_cast<std::size_t>(r.ptr - t));
    }
    output_commit(out, n);
}
