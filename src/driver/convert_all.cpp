#include "driver/convert_all.h"

#include <cstdio>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "dxf/dxf_reader.h"
#include "io/run_error.h"

namespace {

// An entity holding more points than this gives its memory back once
// written, so that a slot keeps no more than its bound.
constexpr std::size_t kept_points = AllSlot::slot_points;

// The points an entity brings into a slot: an INSERT those of its block's
// copies, so that a slot of many INSERTs stays bounded too.
std::size_t points_of(const Entity& e, const Blocks& b)
{
    std::size_t n = e.outline.pts.size() + e.outline.pts3.size() + e.mesh.verts.size();
    if (e.what == EntityWhat::insert) {
        const Block* k = find_block(b, e.insert.block);
        const double copies = static_cast<double>(e.insert.at.cols) * static_cast<double>(e.insert.at.rows);
        const double p = k == nullptr ? 0 : copies * k->points;
        n += p < static_cast<double>(AllSlot::slot_points) ? static_cast<std::size_t>(p) : AllSlot::slot_points;
    }
    return n;
}

// Reads entities into s until it is full, the section ends or reading
// fails; a failure is kept in s, after the entities read before it.
void read_slot(AllSlot* s, AllReader* r)
{
    s->count = 0;
    s->last = false;
    s->failed = false;
    s->message.clear();
    std::size_t points = 0;
    try {
        while (s->count < AllSlot::slot_entities && points < AllSlot::slot_points) {
            if (s->count == s->items.size()) {
                s->items.emplace_back();
            }
            Entity* e = &s->items[s->count];
            if (!all_next(r, e)) {
                s->last = true;
                return;
            }
            points += points_of(*e, r->blocks);
            s->count++;
        }
    } catch (const RunError& e) {
        s->last = true;
        s->failed = true;
        s->message = e.message;
    } catch (const std::bad_alloc&) {
        s->last = true;
        s->failed = true;
        s->message = "Out of memory";
    }
}

// Writes the faces of s that are there and empties its regions.
void write_part(AllSlot* s, FaceWriter* w, std::vector<CornerText>* texts)
{
    write_regions(w, s->regions, texts);
    regions_clear(&s->regions);
}

// Hands slot s, holding part of an INSERT's faces, to the writing stage
// and waits for it to come back emptied: through the queues where the
// writer has a thread (w null), or written here. False once the run stops.
bool flush_part(AllPass* p, int s, FaceWriter* w)
{
    if (w != nullptr) {
        write_part(&p->slot[s], w, &p->texts);
        return true;
    }
    p->slot[s].more = true;
    queue_push(&p->cut, s);
    int back = 0;
    const bool ok = queue_pop(&p->back, &back);
    p->slot[s].more = false;
    return ok;
}

// Cuts the entities of slot s into its regions; false when the run stopped
// while an INSERT's faces were being written.
bool cut_slot(AllPass* p, int s, FaceWriter* w, const AllOptions& opt, AllStats* st)
{
    AllSlot* slot = &p->slot[s];
    PlaceWork* place = &p->place;
    regions_clear(&slot->regions);
    for (std::size_t i = 0; i < slot->count; i++) {
        Entity* e = &slot->items[i];
        if (e->what == EntityWhat::insert) {
            insert_begin(place, *e, st);
            while (!insert_more(&slot->regions, place, opt, st, opt.flush_faces)) {
                if (!flush_part(p, s, w)) {
                    return false;
                }
            }
        } else {
            place_entity(&slot->regions, place, *e, opt, st);
        }
        if (points_of(*e, *place->blocks) > kept_points) {
            *e = Entity{};
        }
    }
    return true;
}

// Writes the faces of s; throws after them when the reading failed, once
// what was written before reached the file, so that a write that failed
// earlier is the failure reported.
void write_slot(AllSlot* s, FaceWriter* w, std::vector<CornerText>* texts)
{
    write_regions(w, s->regions, texts);
    if (s->regions.corners.size() > 4 * kept_points) {
        s->regions = Regions{};
    }
    if (s->failed) {
        output_wait(w->out);
        throw RunError{s->message};
    }
}

void read_ahead(AllPass* p)
{
    int s = 0;
    while (queue_pop(&p->free, &s)) {
        read_slot(&p->slot[s], &p->reader);
        const bool last = p->slot[s].last;
        queue_push(&p->read, s);
        if (last) {
            return;
        }
    }
}

void cut_ahead(AllPass* p, const AllOptions* opt, AllStats* st)
{
    int s = 0;
    while (queue_pop(&p->read, &s)) {
        if (!cut_slot(p, s, nullptr, *opt, st)) {
            return;
        }
        const bool last = p->slot[s].last;
        queue_push(&p->cut, s);
        if (last) {
            return;
        }
    }
}

void reset(AllPass* p)
{
    queue_reset(&p->free);
    queue_reset(&p->read);
    queue_reset(&p->cut);
    queue_reset(&p->back);
    for (int s = 0; s < all_slots; s++) {
        queue_push(&p->free, s);
    }
}

void close_all(AllPass* p)
{
    queue_close(&p->free);
    queue_close(&p->read);
    queue_close(&p->cut);
    queue_close(&p->back);
}

// The writing stage, on the calling thread; however it ends, the other
// stages are stopped and joined.
void write_ahead(AllPass* p, FaceWriter* w, std::thread* reader, std::thread* cutter)
{
    struct Stop {
        AllPass* p;
        std::thread* reader;
        std::thread* cutter;
        ~Stop()
        {
            close_all(p);
            reader->join();
            cutter->join();
        }
    } stop{p, reader, cutter};
    int s = 0;
    for (;;) {
        queue_pop(&p->cut, &s);
        AllSlot* slot = &p->slot[s];
        if (slot->more) {
            write_part(slot, w, &p->texts);
            queue_push(&p->back, s);
            continue;
        }
        write_slot(slot, w, &p->texts);
        if (slot->last) {
            return;
        }
        queue_push(&p->free, s);
    }
}

}  // namespace

void all_begin(AllPass* p, Input* in)
{
    check_text(in);
    all_start(&p->reader, in);
    p->place.blocks = &p->reader.blocks;
}

void all_run(AllPass* p, FaceWriter* w, const AllOptions& opt, AllStats* st, bool ahead)
{
    reset(p);
    std::thread cutter;
    std::thread reader;
    if (ahead) {
        // The cutter first: until the reader runs it takes nothing, so the
        // run can still go on in turn when no second thread can be had.
        try {
            cutter = std::thread(cut_ahead, p, &opt, st);
            reader = std::thread(read_ahead, p);
        } catch (const std::system_error&) {
            ahead = false;
            if (cutter.joinable()) {
                close_all(p);
                cutter.join();
                reset(p);
            }
        }
    }
    if (ahead) {
        write_ahead(p, w, &reader, &cutter);
    } else {
        AllSlot* s = &p->slot[0];
        do {
            read_slot(s, &p->reader);
            cut_slot(p, 0, w, opt, st);
            write_slot(s, w, &p->texts);
        } while (!s->last);
    }
    write_trailer(w);
    st->passed = p->reader.passed;
}

namespace {

// "1 outline", "2 outlines".
std::string count_of(long n, const char* one, const char* many)
{
    std::string s = std::to_string(n);
    s += ' ';
    s += n == 1 ? one : many;
    return s;
}

// "1 LWPOLYLINE, 2 2D POLYLINE": the kinds of counts, all of them or only
// those above zero.
std::string by_kind(const long* counts, bool all)
{
    static const char* const kinds[all_outline_kinds] = {"LWPOLYLINE", "2D POLYLINE", "3D POLYLINE", "CIRCLE",
                                                     "ARC",        "ELLIPSE",     "SPLINE",      "HATCH boundary"};
    std::string s;
    for (int k = 0; k < all_outline_kinds; k++) {
        if ((all && k < 3) || counts[k] > 0) {
            s.append(s.empty() ? "" : ", ").append(std::to_string(counts[k])).append(" ").append(kinds[k]);
        }
    }
    return s;
}

// A count kept in a double: exact up to 10^15, beyond that to three
// digits ("about 8.1e+17").
std::string amount_of(double n)
{
    if (n < 1e15) {
        return std::to_string(static_cast<long long>(n));
    }
    char b[32];
    std::snprintf(b, sizeof b, "about %.2g", n);
    return b;
}

long sum_of(const long* counts)
{
    long n = 0;
    for (int k = 0; k < all_outline_kinds; k++) {
        n += counts[k];
    }
    return n;
}

void line_of(std::string* s, const std::string& what, long first)
{
    s->append("trifill: ").append(what).append("; the first at line ").append(std::to_string(first)).append("\n");
}

}  // namespace

void print_all_stats(const Notes* n, const AllStats& st, const AllOptions& opt)
{
    std::string s = "trifill: filled ";
    s.append(count_of(sum_of(st.filled), "outline", "outlines"));
    s.append(" (").append(by_kind(st.filled, true)).append(") with ");
    s.append(count_of(st.outline_faces, "face", "faces")).append("\n");
    const long open = sum_of(st.open);
    if (open > 0) {
        line_of(&s, count_of(open, "open outline", "open outlines") + " not filled (" + by_kind(st.open, false) + ")",
                st.first_open);
    }
    if (st.empty > 0) {
        line_of(&s, count_of(st.empty, "closed outline has", "closed outlines have") + " no area and no face",
                st.first_empty);
    }
    if (st.crossing > 0) {
        line_of(&s,
                count_of(st.crossing, "outline crosses or touches", "outlines cross or touch") +
                    " itself: filled where an even-odd fill paints",
                st.first_crossing);
    }
    if (st.rounded > 0) {
        line_of(&s,
                count_of(st.rounded, "outline was", "outlines were") +
                    " cut after the points where edges cross were rounded: faces may overlap, or miss or "
                    "paint over parts of the fill",
                st.first_rounded);
    }
    if (st.not_plane > 0) {
        line_of(&s,
                count_of(st.not_plane, "3D outline is", "3D outlines are") +
                    " not plane within the tolerance: faces span its vertices, cut as its projection on its "
                    "best-fit plane",
                st.first_not_plane);
    }
    if (st.out_of_range > 0) {
        line_of(&s,
                count_of(st.out_of_range, "outline", "outlines") +
                    " left out: points beyond the range of numbers in world coordinates",
                st.first_out_of_range);
    }
    if (st.meshes[0] + st.meshes[1] > 0) {
        s.append("trifill: wrote ")
            .append(count_of(st.meshes[0], "polyface mesh", "polyface meshes"))
            .append(" and ")
            .append(count_of(st.meshes[1], "polygon mesh", "polygon meshes"))
            .append(" as ")
            .append(count_of(st.mesh_faces, "face", "faces"));
        if (st.bad_mesh_faces > 0) {
            s.append("; ").append(count_of(st.bad_mesh_faces, "face record names", "face records name")).append(
                " no face of three or four vertices");
        }
        s.append("\n");
    }
    if (st.drawn_faces > 0) {
        s.append("trifill: wrote ").append(count_of(st.drawn_faces, "face", "faces")).append(
            " of the drawing (3DFACE, SOLID, TRACE) as they are\n");
    }
    if (st.inserts > 0) {
        s.append("trifill: placed ").append(count_of(st.inserts, "block insert", "block inserts")).append(
            ", their outlines counted above\n");
    }
    if (st.missing_block > 0) {
        line_of(&s, count_of(st.missing_block, "INSERT names", "INSERTs name") + " a block the drawing lacks",
                st.first_missing_block);
    }
    if (st.bad_insert > 0) {
        line_of(&s,
                count_of(st.bad_insert, "INSERT", "INSERTs") +
                    " left out: a zero extrusion or a value beyond the range of numbers",
                st.first_bad_insert);
    }
    if (st.bound_inserts > 0) {
        line_of(&s,
                count_of(st.bound_inserts, "INSERT", "INSERTs") + " left out in whole or in part, " +
                    amount_of(st.bound_copies) + " block copies not placed: a run places at most " +
                    std::to_string(opt.max_copies) + " block copies and " + std::to_string(opt.max_faces) +
                    " faces of them",
                st.first_bound_insert);
    }
    if (!st.passed.empty()) {
        s.append("trifill: passed over");
        for (std::size_t i = 0; i < st.passed.size(); i++) {
            s.append(i > 0 ? ", " : " ").append(std::to_string(st.passed[i].count)).append(" ").append(st.passed[i].name);
        }
        s.append("\n");
    }
    if (!n->quiet) {
        std::fputs(s.c_str(), n->to);  // each line as note() puts it
    }
}
