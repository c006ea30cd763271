#include "dxf/dxf_writer.h"

#include <cstring>

#include "dxf/format.h"

static void put(Output* out, const char* s)
{
    output_put(out, s, std::strlen(s));
}

void write_header(Output* fp_out)
{
    put(fp_out, "0\r\nSECTION\r\n2\r\nENTITIES\r\n");
}

// A group code line of four bytes ("10" CR LF), then the coordinate's
// value line; returns the bytes written.
static std::size_t put_coord(CoordCache* texts, char* out, const char* code, float value)
{
    std::memcpy(out, code, 4);
    std::size_t n = 4 + format_coord_cached(texts, out + 4, value);
    out[n++] = '\r';
    out[n++] = '\n';
    return n;
}

// The longest face: its four opening lines and twelve coordinates.
static constexpr char face_start[] = "0\r\n3DFACE\r\n8\r\n2\r\n";
static constexpr std::size_t max_face = sizeof face_start - 1 + 12 * (4 + max_coord_text + 2);

void write_face(Output* fp_out, const Vector* v1, const Vector* v2, const Vector* v3)
{
    // The whole face goes straight into the output buffer.
    char* out = output_room(fp_out, max_face);
    std::size_t n = sizeof face_start - 1;
    std::memcpy(out, face_start, n);
    const Vector* corner[4] = {v1, v2, v3, v3};
    static const char code[4][3][5] = {
        {"10\r\n", "20\r\n", "30\r\n"},
        {"11\r\n", "21\r\n", "31\r\n"},
        {"12\r\n", "22\r\n", "32\r\n"},
        {"13\r\n", "23\r\n", "33\r\n"},
    };
    for (int i = 0; i < 4; i++) {
        n += put_coord(&fp_out->texts, out + n, code[i][0], corner[i]->x);
        n += put_coord(&fp_out->texts, out + n, code[i][1], corner[i]->y);
        n += put_coord(&fp_out->texts, out + n, code[i][2], corner[i]->z);
    }
    output_commit(fp_out, n);
}

void write_trailer(Output* fp_out)
{
    put(fp_out, "0\r\nENDSEC\r\n0\r\nEOF\r\n");
}
