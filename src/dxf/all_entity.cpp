#include "dxf/all_entity.h"

bool common_group(Entity* e, const Group& g)
{
    switch (g.code) {
    case 8:
        e->layer.assign(group_name(g));
        return true;
    case 62: {
        // A colour number 0 (by block) to 256 (by layer); anything else
        // leaves the entity's colour unset.
        const long c = group_int(g);
        e->colour = c >= 0 && c <= 256 ? static_cast<int>(c) : -1;
        return true;
    }
    default:
        return false;
    }
}

void skip_entity(Groups* gs)
{
    Group g;
    while (group_next(gs, &g)) {
        if (g.code == 0) {
            group_hold(gs);
            return;
        }
    }
}

EntityReader reader_of(std::string_view name)
{
    for (const EntityKind& k : entity_kinds) {
        if (k.name == name) {
            return k.read;
        }
    }
    return nullptr;
}
