// The ENTITIES section of a drawing for the full-precision mode, read as
// groups, one entity at a time: the kinds of the entity table are read
// whole, every other kind is passed over and counted by its name.
#pragma once

#include <string>
#include <vector>

#include "dxf/all_entity.h"
#include "dxf/groups.h"

struct KindCount {
    std::string name;
    long count;
};

struct AllReader {
    Groups gs;
    std::vector<KindCount> passed;  // entities passed over, by kind, in order of first sight
};

// Finds the ENTITIES section: a group 0 SECTION followed by a group 2
// ENTITIES. Fails when the input ends before one.
void all_start(AllReader* r, Input* in);

// Reads the next entity of a kind in the table into e; false at the end
// of the section. Fails when the input ends before it.
bool all_next(AllReader* r, Entity* e);
