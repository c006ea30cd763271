// The read-cut-write pass over the polylines of one drawing: reading,
// cutting and writing the faces, on threads of their own or in turn.
#pragma once

#include <string>

#include "driver/batch.h"
#include "dxf/dxf_writer.h"
#include "geometry/ear_engine.h"
#include "io/slot_queue.h"

// Faces cut and not yet written, with the end of the reading when it came.
struct Faces {
    static constexpr int room = 1 << 10;
    struct Face {
        Vector v1;
        Vector v2;
        Vector v3;
    };
    Face face[room];
    int count = 0;
    bool last = false;
    bool failed = false;
    std::string message;
};

// Three stages, each on its own thread: reading, cutting, and writing the
// faces (the output may hand its bytes to a fourth). Slots of work go
// forward through a full queue and come back through a free one.
constexpr int pipeline_slots = 3;
static_assert(pipeline_slots <= SlotQueue::room, "a queue holds every slot");

struct Stage {
    SlotQueue full;
    SlotQueue free;
};

struct Pipeline {
    ReadState read;      // with the reading stage's counts
    EarEngine engine;
    CutCounts cut;       // the cutting stage's counts
    Stage batches;
    Stage faces;
    Batch batch[pipeline_slots];
    Faces face[pipeline_slots];
};

// Writes one face per triangle cut from every polyline that p->read gives,
// from where it stands, then the closing records. Throws RunError on any failure, after the faces cut before it.
//
// With ahead set, reading and cutting each take a thread of their own while
// the calling thread writes the faces; where a thread cannot be started the
// rest is done in turn. The output is the same byte for byte, and so is the
// failure reported. Every thread it starts is joined before it returns or
// throws.
void pipeline_run(Pipeline* p, FaceWriter* out, bool ahead);
