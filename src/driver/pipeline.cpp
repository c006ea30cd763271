#include "driver/pipeline.h"

#include <system_error>
#include <thread>

#include "dxf/dxf_writer.h"
#include "io/run_error.h"

namespace {

void stage_reset(Stage* st)
{
    queue_reset(&st->full);
    queue_reset(&st->free);
    for (int s = 0; s < pipeline_slots; s++) {
        queue_push(&st->free, s);
    }
}

void stage_close(Stage* st)
{
    queue_close(&st->full);
    queue_close(&st->free);
}

void read_ahead(Pipeline* p)
{
    int s = 0;
    while (queue_pop(&p->batches.free, &s)) {
        read_batch(&p->batch[s], &p->read);
        const bool last = p->batch[s].last;
        queue_push(&p->batches.full, s);
        if (last) {
            return;
        }
    }
}

// The pipeline was given up while this stage waited.
struct Stopped {};

Faces* take_faces(Pipeline* p, int* f)
{
    if (!queue_pop(&p->faces.free, f)) {
        throw Stopped{};
    }
    Faces* out = &p->face[*f];
    out->count = 0;
    out->last = false;
    out->failed = false;
    return out;
}

void cut_ahead(Pipeline* p)
{
    try {
        int f = 0;
        Faces* out = take_faces(p, &f);
        int s = 0;
        for (;;) {
            if (!queue_pop(&p->batches.full, &s)) {
                return;
            }
            Batch* b = &p->batch[s];
            cut_batch(&p->engine, b, &p->cut, [&](const Vector& v1, const Vector& v2, const Vector& v3) {
                if (out->count == Faces::room) {
                    queue_push(&p->faces.full, f);
                    out = take_faces(p, &f);
                }
                out->face[out->count++] = {v1, v2, v3};
            });
            if (b->last) {
                out->last = true;
                out->failed = b->failed;
                out->message = b->message;
                queue_push(&p->faces.full, f);
                return;
            }
            queue_push(&p->batches.free, s);
        }
    } catch (const Stopped&) {
    }
}

// The end of a failed reading: what was written before it must reach the
// file first, so a write that failed earlier is the failure reported.
[[noreturn]] void fail_after(FaceWriter* out, const std::string& message)
{
    output_wait(out->out);
    throw RunError{message};
}

// One thread reads, cuts and writes in turn.
void convert_in_turn(Pipeline* p, FaceWriter* out)
{
    Batch* b = &p->batch[0];
    do {
        read_batch(b, &p->read);
        cut_batch(&p->engine, b, &p->cut, [out](const Vector& v1, const Vector& v2, const Vector& v3) {
            write_face(out, &v1, &v2, &v3);
        });
    } while (!b->last);
    if (b->failed) {
        fail_after(out, b->message);
    }
}

// The writing stage, on the calling thread; however it ends, the other
// stages are stopped.
void write_ahead(Pipeline* p, FaceWriter* out, std::thread* reader, std::thread* cutter)
{
    struct Stop {
        Pipeline* p;
        std::thread* reader;
        std::thread* cutter;
        ~Stop()
        {
            stage_close(&p->batches);
            stage_close(&p->faces);
            reader->join();
            cutter->join();
        }
    } stop{p, reader, cutter};
    int f = 0;
    for (;;) {
        queue_pop(&p->faces.full, &f);
        const Faces* in = &p->face[f];
        for (int i = 0; i < in->count; i++) {
            write_face(out, &in->face[i].v1, &in->face[i].v2, &in->face[i].v3);
        }
        if (in->last) {
            if (in->failed) {
                fail_after(out, in->message);
            }
            return;
        }
        queue_push(&p->faces.free, f);
    }
}

}  // namespace

void pipeline_run(Pipeline* p, FaceWriter* out, bool ahead)
{
    stage_reset(&p->batches);
    stage_reset(&p->faces);

    std::thread cutter;
    std::thread reader;
    if (ahead) {
        // The cutter first: until the reader runs it takes nothing, so the
        // run can still go on in turn when no second thread can be had.
        try {
            cutter = std::thread(cut_ahead, p);
            reader = std::thread(read_ahead, p);
        } catch (const std::system_error&) {
            ahead = false;
            if (cutter.joinable()) {
                stage_close(&p->batches);
                stage_close(&p->faces);
                cutter.join();
            }
        }
    }
    if (ahead) {
        write_ahead(p, out, &reader, &cutter);
    } else {
        convert_in_turn(p, out);
    }
    write_trailer(out);
}
