/*
 * Packs whole polylines end to end into a batch and turns a reading failure into batch state, so
 * that what was read before it can still be cut.
 */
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
    char head[PolylineInfo::head_room];
    PolylineInfo info;
    info.head = head;
    try {
        // Strictly more than max_vertices must be free, as the reader stores one vertex past the
        // limit before failing.
        while (b->count < Batch::polyline_room && Batch::vertex_room - used > max_vertices) {
            if (!next_polyline(r->in, &r->string)) {
                b->last = true;
                return;
            }
            read_polyline(r->in, &r->string, b->v + used, &b->size[b->count], r->dimension_code, &info);
            r->counts.polylines++;
            b->at[b->count] = info.offset;
            const int flags = polyline_flags(info.head, info.head_len);
            b->mesh[b->count] = static_cast<uint8_t>((flags & (polyline_mesh | polyline_polyface)) != 0);
            // Keeps each start the sum of the sizes before it, as cut_batch steps through v.
            used += b->size[b->count];
            b->count++;
        }
    } catch (const RunError& e) {
        if (info.vertices > 0) {
            r->counts.limit = true;  // the polyline that failed was too long
            r->counts.limit_at = info;
            r->counts.limit_at.head = nullptr;  // the header was read into this call's room
        }
        // Loops that test only last end here too; count leaves out the failed polyline.
        b->last = true;
        b->failed = true;
        b->message = e.message;
    }
}
