#include "driver/batch.h"

#include "dxf/dxf_reader.h"
#include "io/run_error.h"

void read_batch(Batch* b, ReadState* r)
{
    b->count = 0;
    b->last = false;
    b->failed = false;
    b->message.clear();
    int used = 0;
    try {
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
