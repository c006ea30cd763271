#include "driver/convert.h"

#include "dxf/dxf_reader.h"
#include "dxf/dxf_writer.h"
#include "geometry/ear_engine.h"

void convert(Input* fp_in, Output* fp_out, int16_t dimension_code)
{
    // One polygon buffer serves every polyline: the reader stops at 1999
    // vertices, so 2000 records never overflow.
    static Vector v[max_vertices + 1];
    static EarEngine engine;
    static_assert(max_vertices < ear_capacity, "the engine holds every polygon the reader accepts");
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
        // The engine cuts exactly the triangles remove_triangle would, in
        // the same order. Each cut shortens the polygon, so the loop ends;
        // what cannot be cut is dropped.
        ear_start(&engine, v, polysize);
        while (ear_step(&engine, v, &polysize, &v1, &v2, &v3) == 1) {
            write_face(fp_out, &v1, &v2, &v3);
        }
    }
    write_trailer(fp_out);
}
