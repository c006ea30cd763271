#include "dxf/all_writer.h"

#include <charconv>
#include <cstring>

namespace {

constexpr std::size_t max_line = 4 + max_real_text + 2;  // code, CR LF, value, CR LF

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

// The code lines of corner k's X, Y and Z.
constexpr char codes[4][3][5] = {{"10\r\n", "20\r\n", "30\r\n"},
                                 {"11\r\n", "21\r\n", "31\r\n"},
                                 {"12\r\n", "22\r\n", "32\r\n"},
                                 {"13\r\n", "23\r\n", "33\r\n"}};

}  // namespace

std::size_t real_text(char* out, double v)
{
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
