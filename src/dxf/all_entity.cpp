/*
 * Supplies the group loop that the entity readers share. entity_group hands over one group at a
 * time and stops at the next code 0, while common_group and point_group return false for a code
 * they don't take, so the caller can try its own.
 */
#include "dxf/all_entity.h"

void start_entity(Entity* e, long line)
{
    // The outline, mesh, curve and other records keep their old contents here, so each kind's
    // reader must reset its own.
    e->what = EntityWhat::none;
    e->layer.assign("0");  // assign keeps the buffer of the last layer
    e->colour = -1;
    e->line = line;
    e->extrusion = {0, 0, 1};
    e->elevation = 0;
}

bool entity_group(Groups* gs, Group* g)
{
    if (!group_next(gs, g)) {
        return false;
    }
    if (g->code == 0) {
        // Held, so that read_polyline's next group_next still sees the VERTEX or SEQEND that ended
        // the header.
        group_hold(gs);
        return false;
    }
    return true;
}

bool common_group(EntityCommon* c, const Group& g)
{
    switch (g.code) {
    case 8:
        c->layer.assign(group_name(g));
        return true;
    case 62: {
        // A colour number 0 (by block) to 256 (by layer); anything else
        // leaves the entity's colour unset.
        const long n = group_int(g);
        c->colour = n >= 0 && n <= 256 ? static_cast<int>(n) : -1;
        return true;
    }
    case 38:
        c->elevation = group_real(g);
        return true;
    default:
        // 210, 220 and 230 set x, y and z separately; one left out keeps its default from (0, 0,
        // 1).
        return point_group(&c->extrusion, g, 210);
    }
}

bool point_group(V3* p, const Group& g, int x)
{
    double* at = nullptr;
    if (g.code == x) {
        at = &p->x;
    } else if (g.code == x + 10) {
        at = &p->y;
    } else if (g.code == x + 20) {
        at = &p->z;
    } else {
        return false;
    }
    *at = group_real(g);
    return true;
}

void skip_entity(Groups* gs)
{
    Group g;
    while (entity_group(gs, &g)) {
        // passed over
    }
}

EntityReader reader_of(std::string_view name)
{
    for (const EntityKind& k : entity_kinds) {
        // Exact, case-sensitive match: "TRACE" gives read_solid, "trace" gives null.
        if (k.name == name) {
            return k.read;
        }
    }
    return nullptr;
}
