// The ENTITIES section of a drawing for the full-precision mode, read as
// groups, one entity at a time: the kinds of the entity table are read
// whole, every other kind is passed over and counted by its name.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "dxf/all_entity.h"
#include "dxf/groups.h"

struct KindCount {
    std::string name;
    long count;
};

// A block of the BLOCKS section: its entities as read, in its own
// coordinates, for every INSERT that names it.
struct Block {
    std::string name;
    V3 base{0, 0, 0};
    long line = 0;             // the line of its BLOCK
    std::vector<Entity> items;
    double points = 0;         // the points one INSERT of it places, its blocks inside it expanded
    double copies = 0;         // the copies of blocks inside it one INSERT of it places, at every depth
};

// The blocks, the one part of a drawing held whole; found by name, which
// is compared without regard to ASCII case, as CAD programs do.
struct Blocks {
    std::vector<Block> list;
    std::unordered_map<std::string, uint32_t> index;  // by the name in lower case
};

// The block called name, or null.
const Block* find_block(const Blocks& b, std::string_view name);
int32_t block_index(const Blocks& b, std::string_view name);

struct AllReader {
    Groups gs;
    std::vector<KindCount> passed;  // entities passed over, by kind, in order of first sight
    Blocks blocks;
};

// Counts one entity passed over, of the kind called name.
void count_passed(AllReader* r, std::string_view name);

// Reads the BLOCKS section, after its group 2 BLOCKS, up to its ENDSEC.
// Fails, naming the block, where a block inserts itself, directly or
// through other blocks.
void read_blocks(AllReader* r);

// Finds the ENTITIES section: a group 0 SECTION followed by a group 2
// ENTITIES. Fails when the input ends before one.
void all_start(AllReader* r, Input* in);

// Reads the next entity of a kind in the table into e; false at the end
// of the section. Fails when the input ends before it.
bool all_next(AllReader* r, Entity* e);
