#include "driver/convert.h"

#include "dxf/dxf_reader.h"
#include "dxf/dxf_writer.h"
#include "geometry/triangulate.h"

void convert(Input* fp_in, Output* fp_out, int16_t dimension_code)
{
    // One polygon buffer serves every polyline: the reader stops at 1999
    // vertices, so 2000 records never overflow.
    static Vector v[max_vertices + 1];
    int16_t polysize = 0;
    Token string{};
    Vector v1;
    Vector v2;
    Vector v3;

    write_header(fp_out);
    check_text(fp_in);
    find_entities(fp_in, &string);
    while (next_polyline(fp_in, &string)) {
        read_polyline(fp_in, &string, v, &polysize, dimension_code);
        // Each cut shortens the polygon, so the loop ends; what cannot be
        // cut is dropped.
        while (remove_triangle(v, &polysize, &v1, &v2, &v3) == 1) {
            write_face(fp_out, &v1, &v2, &v3);
        }
    }
    write_trailer(fp_out);
}
