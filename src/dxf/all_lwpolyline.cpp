// LWPOLYLINE: a 2D polyline held in one entity. Each vertex is a group 10
// and a group 20, followed by its optional widths (40, 41) and bulge (42):
// a 42 belongs to the vertex read last. Widths and thickness draw nothing
// that is filled, so they are passed over.
#include "dxf/all_entity.h"

void read_lwpolyline(Entity* e, Groups* gs)
{
    Outline* o = &e->outline;
    o->kind = OutlineKind::lwpolyline;
    o->pts.clear();
    o->bulges.clear();
    o->pts3.clear();
    o->elevation = 0;
    o->extrusion = {0, 0, 1};
    o->closed_flag = false;
    e->what = EntityWhat::outline;
    Group g;
    while (group_next(gs, &g)) {
        switch (g.code) {
        case 0:
            group_hold(gs);
            return;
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
        case 38:
            o->elevation = group_real(g);
            break;
        case 70:
            o->closed_flag = (group_int(g) & 1) != 0;
            break;
        case 210:
            o->extrusion.x = group_real(g);
            break;
        case 220:
            o->extrusion.y = group_real(g);
            break;
        case 230:
            o->extrusion.z = group_real(g);
            break;
        default:
            common_group(e, g);
            break;
        }
    }
}
