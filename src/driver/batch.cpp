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
    PolylineInfo info;
    try {
        while (b->count < Batch::polyline_room && Batch::vertex_room - used > max_vertices) {
            if (!next_polyline(r->in, &r->string)) {
                b->last = true;
                return;
            }
            info.head = b->head[b->count];
            read_polyline(r->in, &r->string, b->v + used, &b->size[b->count], r->dimension_code, &info);
            r->counts.polylines++;
            b->at[b->count] = info.offset;
            b->head_len[b->count] = static_cast<uint8_t>(info.head_len);
            used += b->size[b->count];
            b->count++;
        }
    } catch (const RunError& e) {
        if (info.vertices > 0) {
            r->counts.limit = true;  // the polyline that failed was too long
            r->counts.limit_at = info;
        }
        b->last = true;
        b->failed = true;
        b->message = e.message;
    }
}
