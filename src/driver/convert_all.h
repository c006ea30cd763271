// The full-precision pass over one drawing: every closed outline of the
// ENTITIES section filled with faces in world coordinates, every mesh
// written as its own faces.
#pragma once

#include <string>
#include <vector>

#include "driver/all_place.h"
#include "driver/notes.h"
#include "dxf/all_entity.h"
#include "dxf/all_reader.h"
#include "dxf/dxf_writer.h"
#include "io/input.h"
#include "io/slot_queue.h"

// Entities read and not yet written, with the faces cut from them: a slot
// of work that goes from the reading to the cutting to the writing and
// back. It holds at most slot_entities entities, or fewer when they hold
// slot_points points between them, so that its memory stays bounded.
struct AllSlot {
    static constexpr std::size_t slot_entities = 256;
    static constexpr std::size_t slot_points = 1 << 15;
    std::vector<Entity> items;
    std::size_t count = 0;
    bool last = false;    // nothing follows: the section ended, or reading failed
    bool failed = false;  // reading failed after the entities held
    bool more = false;    // the faces are part of an INSERT's: more of the slot follow
    std::string message;
    Regions regions;
};

// Three stages: reading, cutting and writing, each on its own thread where
// threads can be had, with slots going round through three queues; a slot
// whose INSERT places more faces than it holds goes to the writer and
// comes back to the cutter through a fourth, as often as it needs.
constexpr int all_slots = 4;
static_assert(all_slots <= SlotQueue::room, "a queue holds every slot");

// The pass's working records, allocated once for the run.
struct AllPass {
    AllReader reader;
    PlaceWork place;
    std::vector<CornerText> texts;
    AllSlot slot[all_slots];
    SlotQueue free;
    SlotQueue read;
    SlotQueue cut;
    SlotQueue back;
};

// Checks that the input is a text drawing and reads it up to its ENTITIES
// section, before any output is opened. Throws RunError.
void all_begin(AllPass* p, Input* in);

// Writes the faces of the section and the closing records through w, whose
// opening records are written. Throws RunError on any failure, after the
// faces of the entities before it; the caller closes the streams. With
// ahead set, reading and cutting take threads of their own where they can
// be had, and the bytes and the failure are the same. Every thread started
// is joined before it returns or throws.
void all_run(AllPass* p, FaceWriter* w, const AllOptions& opt, AllStats* st, bool ahead);

// The counts of a pass run with opt as notes: a few lines.
void print_all_stats(const Notes* n, const AllStats& st, const AllOptions& opt);
