// LWPOLYLINE: a 2D polyline held in one entity. Each vertex is a group 10
// and a group 20, followed by its optional widths (40, 41) and bulge (42):
// a 42 belongs to the vertex read last. Widths and thickness draw nothing
// that is filled, so they are passed over. The elevation (38) and the
// extrusion (210/220/230) are among the groups of every entity.
#include "dxf/all_entity.h"

void read_lwpolyline(Entity* e, Groups* gs)
{
    Outline* o = &e->outline;
    o->kind = OutlineKind::lwpolyline;
    o->pts.clear();
    o->bulges.clear();
    o->pts3.clear();
    o->closed_flag = false;
    e->what = EntityWhat::outline;
    Group g;
    while (entity_group(gs, &g)) {
        if (common_group(e, g)) {
            continue;
        }
        switch (g.code) {
        case 10:
            o->pts.push_back({group_real(g), 0});
            o->bulges.push_back(0);
            break;
        case 20:
            if (!o->pts.empty()) {
                o->pts.back().y = group_real(g);
            }
            break;
        case 42:
            if (!o->bulges.empty()) {
                o->bulges.back() = group_real(g);
            }
            break;
        case 70:
            o->closed_flag = (group_int(g) & 1) != 0;
            break;
        default:
            break;
        }
    }
    o->elevation = e->elevation;
    o->extrusion = e->extrusion;
}
