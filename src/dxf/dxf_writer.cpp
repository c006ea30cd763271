/*
 * Frames the faces that write_face puts out: writer_open comes first, then write_header, the
 * faces, and write_trailer last.
 */
#include "dxf/dxf_writer.h"

#include <cstring>

static void put(Output* out, const char* s)
{
    output_put(out, s, std::strlen(s));
}

void writer_open(FaceWriter* w, Output* out)
{
    w->out = out;
    corner_cache_clear(&w->corners);
}

void write_header(FaceWriter* w)
{
    put(w->out, "0\r\nSECTION\r\n2\r\nENTITIES\r\n");
}

void write_trailer(FaceWriter* w)
{
    put(w->out, "0\r\nENDSEC\r\n0\r\nEOF\r\n");
}
