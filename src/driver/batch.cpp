#include "driver/batch.h"

#include "dxf/dxf_writer.h"
#include "dxf/run_error.h"

void read_batch(Batch* b, ReadState* r)
{
    b->count = 0;
    b->last = false;
    b->failed = false;
    b->message.clear();
    int used = 0;
    try {
        if (!r->started) {
            check_text(r->in);
            find_entities(r->in, &r->string);
            r->started = true;
        }
        while (b->count < Batch::polyline_room && Batch::vertex_room - used > max_vertices) {
            if (!next_polyline(r->in, &r->string)) {
                b->last = true;
                return;
            }
            read_polyline(r->in, &r->string, b->v + used, &b->size[b->count], r->dimension_code);
            used += b->size[b->count];
            b->count++;
        }
    } catch (const RunError& e) {
        b->last = true;
        b->failed = true;
        b->message = e.message;
    }
}

void cut_batch(Output* out, EarEngine* e, Batch* b)
{
    Vector* v = b->v;
    Vector v1;
    Vector v2;
    Vector v3;
    for (int i = 0; i < b->count; i++) {
        // The engine cuts exactly the triangles remove_triangle would, in
        // the same order. Each cut shortens the polygon, so the loop ends;
        // what cannot be cut is dropped.
        int16_t polysize = b->size[i];
        ear_start(e, v, polysize);
        while (ear_step(e, v, &polysize, &v1, &v2, &v3) == 1) {
            write_face(out, &v1, &v2, &v3);
        }
        v += b->size[i];
    }
}
