#include "driver/convert.h"

#include <system_error>
#include <thread>

#include "driver/batch.h"
#include "dxf/dxf_writer.h"
#include "dxf/run_error.h"
#include "dxf/slot_queue.h"

namespace {

constexpr int batch_slots = 3;
static_assert(batch_slots <= SlotQueue::room, "a queue holds every slot");

// Batches go from the reading thread to the cutting one through full and
// come back through free.
struct Pipeline {
    ReadState read;
    SlotQueue full;
    SlotQueue free;
    Batch batch[batch_slots];
};

void read_ahead(Pipeline* p)
{
    int s = 0;
    while (queue_pop(&p->free, &s)) {
        read_batch(&p->batch[s], &p->read);
        const bool last = p->batch[s].last;
        queue_push(&p->full, s);
        if (last) {
            return;
        }
    }
}

// A batch that ends in a failure: what was written before it must reach
// the file first, so a write that failed earlier is the failure reported.
[[noreturn]] void fail_after(Output* out, const Batch* b)
{
    output_wait(out);
    throw RunError{b->message};
}

// One thread reads and cuts in turn.
void convert_in_turn(Pipeline* p, Output* out, EarEngine* engine)
{
    Batch* b = &p->batch[0];
    do {
        read_batch(b, &p->read);
        cut_batch(out, engine, b);
    } while (!b->last);
    if (b->failed) {
        fail_after(out, b);
    }
}

// The cutting thread's side; it stops the reader however it ends.
void convert_ahead(Pipeline* p, Output* out, EarEngine* engine, std::thread* reader)
{
    struct Stop {
        Pipeline* p;
        std::thread* reader;
        ~Stop()
        {
            queue_close(&p->free);
            reader->join();
        }
    } stop{p, reader};
    int s = 0;
    for (;;) {
        queue_pop(&p->full, &s);
        Batch* b = &p->batch[s];
        cut_batch(out, engine, b);
        if (b->last) {
            if (b->failed) {
                fail_after(out, b);
            }
            return;
        }
        queue_push(&p->free, s);
    }
}

}  // namespace

void convert(Input* fp_in, Output* fp_out, int16_t dimension_code, bool ahead)
{
    static Pipeline p;
    static EarEngine engine;
    static_assert(max_vertices < ear_capacity, "the engine holds every polygon the reader accepts");
    p.read = ReadState{fp_in, dimension_code, false, Token{}};
    queue_reset(&p.full);
    queue_reset(&p.free);

    write_header(fp_out);
    std::thread reader;
    if (ahead) {
        for (int s = 0; s < batch_slots; s++) {
            queue_push(&p.free, s);
        }
        try {
            reader = std::thread(read_ahead, &p);
        } catch (const std::system_error&) {
            ahead = false;  // no thread to be had: read and cut in turn
        }
    }
    if (ahead) {
        convert_ahead(&p, fp_out, &engine, &reader);
    } else {
        convert_in_turn(&p, fp_out, &engine);
    }
    write_trailer(fp_out);
}
