// The BLOCKS section: each block a BLOCK entity (2 name, 10/20/30 base
// point), the entities it holds, and an ENDBLK. The entities are read by
// the same table as those of the ENTITIES section and kept as read; they
// are cut where an INSERT first needs them.
//
// A block that inserts itself, directly or through others, would have no
// end: the blocks are checked once read, by a depth-first walk over the
// blocks their INSERTs name, and the first block found on a cycle is named
// in the failure. The same walk adds up the points each block places with
// its inner blocks expanded, which bounds the work an INSERT of it brings,
// and the copies of inner blocks it places (in doubles: ten nested arrays
// of 30000 by 30000 place 10^89 copies).
#include <string>

#include "dxf/all_reader.h"
#include "io/run_error.h"

namespace {

std::string lower(std::string_view s)
{
    std::string t(s);
    for (char& c : t) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return t;
}

// Reads the groups of a BLOCK up to the next code 0, which it holds.
void read_block_header(Block* b, Groups* gs)
{
    Group g;
    while (entity_group(gs, &g)) {
        if (g.code == 2) {
            b->name.assign(group_name(g));
        } else {
            point_group(&b->base, g, 10);
        }
    }
}

double own_points(const Entity& e)
{
    switch (e.what) {
    case EntityWhat::outline:
        return static_cast<double>(e.outline.pts.size() + e.outline.pts3.size());
    case EntityWhat::mesh:
        return static_cast<double>(e.mesh.verts.size());
    case EntityWhat::curve:
        return static_cast<double>(64 + e.curve.spline.ctrl.size() + e.curve.fit.size());
    case EntityWhat::face:
        return 4;
    case EntityWhat::hatch: {
        double n = 0;
        for (const HatchPath& p : e.hatch.paths) {
            n += static_cast<double>(p.pts.size() + 64 * p.edges.size());
        }
        return n;
    }
    case EntityWhat::insert:
    case EntityWhat::none:
        break;
    }
    return 0;
}

// The walk: 0 not yet seen, 1 on the path being walked, 2 done.
struct Walk {
    Blocks* b;
    std::vector<uint8_t> state;
};

// Walks block i; on a cycle, fails naming the block that closes it.
// An explicit stack keeps deep nesting off the call stack.
void walk(Walk* w, uint32_t root)
{
    struct Step {
        uint32_t block;
        std::size_t item;
    };
    std::vector<Step> path{{root, 0}};
    w->state[root] = 1;
    while (!path.empty()) {
        Step& s = path.back();
        Block& b = w->b->list[s.block];
        if (s.item == b.items.size()) {
            double sum = 0;
            double inner = 0;
            for (const Entity& e : b.items) {
                if (e.what != EntityWhat::insert) {
                    sum += own_points(e);
                    continue;
                }
                const int32_t k = block_index(*w->b, e.insert.block);
                if (k >= 0) {
                    const Block& in = w->b->list[static_cast<uint32_t>(k)];
                    const double copies =
                        static_cast<double>(e.insert.at.cols) * static_cast<double>(e.insert.at.rows);
                    sum += copies * in.points;
                    int cols = 1;
                    int rows = 1;
                    insert_grid(&cols, &rows, e.insert.at);
                    inner += static_cast<double>(cols) * static_cast<double>(rows) * (1 + in.copies);
                }
            }
            b.points = sum;
            b.copies = inner;
            w->state[s.block] = 2;
            path.pop_back();
            continue;
        }
        const Entity& e = b.items[s.item++];
        if (e.what != EntityWhat::insert) {
            continue;
        }
        const int32_t k = block_index(*w->b, e.insert.block);
        if (k < 0) {
            continue;  // a block the drawing lacks: counted where it is inserted
        }
        const auto next = static_cast<uint32_t>(k);
        if (w->state[next] == 1) {
            throw RunError{"Block '" + w->b->list[next].name + "' inserts itself (line " +
                           std::to_string(w->b->list[next].line) + "): it would have no end"};
        }
        if (w->state[next] == 0) {
            w->state[next] = 1;
            path.push_back({next, 0});
        }
    }
}

}  // namespace

int32_t block_index(const Blocks& b, std::string_view name)
{
    const auto it = b.index.find(lower(name));
    return it == b.index.end() ? -1 : static_cast<int32_t>(it->second);
}

const Block* find_block(const Blocks& b, std::string_view name)
{
    const int32_t k = block_index(b, name);
    return k < 0 ? nullptr : &b.list[static_cast<uint32_t>(k)];
}

void read_blocks(AllReader* r)
{
    Blocks* bs = &r->blocks;
    Block* cur = nullptr;
    Group g;
    for (;;) {
        if (!group_next(&r->gs, &g)) {
            throw RunError{"Unexpected end of input: the BLOCKS section has no ENDSEC"};
        }
        if (g.code != 0) {
            continue;
        }
        const std::string_view name = group_name(g);
        if (name == "ENDSEC") {
            break;
        }
        if (name == "BLOCK") {
            bs->list.emplace_back();
            cur = &bs->list.back();
            cur->line = g.line;
            read_block_header(cur, &r->gs);
            continue;
        }
        if (name == "ENDBLK") {
            if (cur != nullptr) {
                // A later block of the same name replaces an earlier one.
                bs->index[lower(cur->name)] = static_cast<uint32_t>(bs->list.size() - 1);
            }
            cur = nullptr;
            skip_entity(&r->gs);
            continue;
        }
        const EntityReader read = reader_of(name);
        if (read == nullptr || cur == nullptr) {
            if (name != "SEQEND") {
                count_passed(r, name);
            }
            skip_entity(&r->gs);
            continue;
        }
        cur->items.emplace_back();
        Entity* e = &cur->items.back();
        start_entity(e, g.line);
        read(e, &r->gs);
    }
    Walk w{bs, std::vector<uint8_t>(bs->list.size(), 0)};
    for (uint32_t i = 0; i < bs->list.size(); i++) {
        if (w.state[i] == 0) {
            walk(&w, i);
        }
    }
}
