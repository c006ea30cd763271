#include "dxf/dxf_writer.h"

#include <cstring>

#include "dxf/corner_cache.h"

static void put(Output* out, const char* s)
{
    output_put(out, s, std::strlen(s));
}

void write_header(Output* fp_out)
{
    put(fp_out, "0\r\nSECTION\r\n2\r\nENTITIES\r\n");
}

// The longest face: its four opening lines and four corners.
static constexpr char face_start[] = "0\r\n3DFACE\r\n8\r\n2\r\n";
static constexpr std::size_t max_face = sizeof face_start - 1 + 4 * max_corner_text;

void write_face(Output* fp_out, const Vector* v1, const Vector* v2, const Vector* v3)
{
    // The whole face goes straight into the output buffer.
    char* out = output_room(fp_out, max_face);
    std::size_t n = sizeof face_start - 1;
    std::memcpy(out, face_start, n);
    n += put_corner(&fp_out->corners, out + n, 0, v1);
    n += put_corner(&fp_out->corners, out + n, 1, v2);
    n += put_corner(&fp_out->corners, out + n, 2, v3);
    n += put_corner(&fp_out->corners, out + n, 3, v3);
    output_commit(fp_out, n);
}

void write_trailer(Output* fp_out)
{
    put(fp_out, "0\r\nENDSEC\r\n0\r\nEOF\r\n");
}
