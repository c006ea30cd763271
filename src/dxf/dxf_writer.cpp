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

// A group code line, then the coordinate's value line.
static void put_coord(Output* out, const char* code, float value)
{
    char text[max_coord_text + 2];
    std::size_t n = format_coord(text, value);
    text[n++] = '\r';
    text[n++] = '\n';
    put(out, code);
    output_put(out, text, n);
}

void write_face(Output* fp_out, const Vector* v1, const Vector* v2, const Vector* v3)
{
    put(fp_out, "0\r\n3DFACE\r\n8\r\n2\r\n");
    const Vector* corner[4] = {v1, v2, v3, v3};
    static const char* const code[4][3] = {
        {"10\r\n", "20\r\n", "30\r\n"},
        {"11\r\n", "21\r\n", "31\r\n"},
        {"12\r\n", "22\r\n", "32\r\n"},
        {"13\r\n", "23\r\n", "33\r\n"},
    };
    for (int i = 0; i < 4; i++) {
        put_coord(fp_out, code[i][0], corner[i]->x);
        put_coord(fp_out, code[i][1], corner[i]->y);
        put_coord(fp_out, code[i][2], corner[i]->z);
    }
}

void write_trailer(Output* fp_out)
{
    put(fp_out, "0\r\nENDSEC\r\n0\r\nEOF\r\n");
}
