// HATCH: boundary paths in the object coordinates of the extrusion
// (210/220/230) at the elevation (group 30 of the point 10/20/30 that
// precedes them). The same codes mean different things in different parts
// of the entity, so it is read in its order:
//
//   header   10/20/30 elevation point, 2 pattern, 70 solid, 71, 210-230
//   91       the number of paths; for each path:
//     92     path flags; bit 2: a polyline path
//     polyline: 72 has bulges, 73 closed, 93 vertex count, then per vertex
//            10/20 and (with bulges) 42
//     edges: 93 edge count, then per edge 72 type:
//            1 line 10/20 11/21; 2 arc 10/20 centre, 40 radius, 50/51
//            angles, 73 counterclockwise; 3 elliptic arc 10/20 centre,
//            11/21 major axis, 40 ratio, 50/51 angles, 73; 4 spline 94
//            degree, 73 rational, 74 periodic, 95 knot count, 96 control
//            point count, 40 knots, 10/20 control points, 42 weights, 97
//            fit point count, 11/21 fit points, 12/22 13/23 end tangents
//     97     source objects, each a 330
//   75 style, then pattern lines and seed points (10/20 again), passed over.
// A count is only a bound: a path ends where a group of the next part
// begins, so a damaged count cannot read one part as another.
#include "dxf/all_entity.h"

namespace {

struct Reader {
    Groups* gs;
    Group g;
    bool have = false;  // g is read and not yet taken
};

bool peek(Reader* r)
{
    if (!r->have) {
        if (!group_next(r->gs, &r->g)) {
            return false;
        }
        r->have = true;
    }
    return true;
}

void take(Reader* r)
{
    r->have = false;
}

// The next group if its code is code: its value as a real into *v.
bool real_of(Reader* r, int code, double* v)
{
    if (!peek(r) || r->g.code != code) {
        return false;
    }
    *v = group_real(r->g);
    take(r);
    return true;
}

bool int_of(Reader* r, int code, long* v)
{
    if (!peek(r) || r->g.code != code) {
        return false;
    }
    *v = group_int(r->g);
    take(r);
    return true;
}

// A point of two groups, x code then y code.
bool point_of(Reader* r, int code, P2* p)
{
    if (!real_of(r, code, &p->x)) {
        return false;
    }
    real_of(r, code + 10, &p->y);
    return true;
}

// One group of a spline edge; rational takes its 73.
void spline_group(HatchEdge* e, const Group& g, long* rational)
{
    Bspline* s = &e->spline;
    switch (g.code) {
    case 10:
        s->ctrl.push_back({group_real(g), 0, 0});
        break;
    case 20:
        if (!s->ctrl.empty()) {
            s->ctrl.back().y = group_real(g);
        }
        break;
    case 11:
        e->fit.push_back({group_real(g), 0, 0});
        break;
    case 21:
        if (!e->fit.empty()) {
            e->fit.back().y = group_real(g);
        }
        break;
    case 40:
        s->knots.push_back(group_real(g));
        break;
    case 42:
        s->weights.push_back(group_real(g));
        break;
    case 73:
        *rational = group_int(g);
        break;
    case 74:
        s->periodic = group_int(g) != 0;
        break;
    case 94: {
        const long d = group_int(g);
        s->degree = d < 0 || d > 99 ? 0 : static_cast<int>(d);
        break;
    }
    default:
        break;  // counts (95, 96, 97), tangents
    }
}

// One group of a line or arc edge.
void plain_group(HatchEdge* e, const Group& g)
{
    switch (g.code) {
    case 10:
        e->a.x = group_real(g);
        break;
    case 20:
        e->a.y = group_real(g);
        break;
    case 11:
        e->b.x = group_real(g);
        break;
    case 21:
        e->b.y = group_real(g);
        break;
    case 40:
        (e->kind == EdgeKind::arc ? e->radius : e->ratio) = group_real(g);
        break;
    case 50:
        e->start = group_real(g);
        break;
    case 51:
        e->end = group_real(g);
        break;
    case 73:
        e->ccw = group_int(g) != 0;
        break;
    default:
        break;
    }
}

// Groups of an edge, from after its 72 up to the next 72 or the end of
// the path (92, 97, 75 or 0).
void read_edge(Reader* r, HatchEdge* e)
{
    long rational = 0;
    while (peek(r)) {
        const Group& g = r->g;
        if (g.code == 72 || g.code == 92 || g.code == 97 || g.code == 75 || g.code == 0) {
            break;
        }
        take(r);
        if (e->kind == EdgeKind::spline) {
            spline_group(e, g, &rational);
        } else {
            plain_group(e, g);
        }
    }
    if (rational == 0) {
        e->spline.weights.clear();
    }
}

void read_path(Reader* r, HatchPath* p)
{
    p->polyline = (p->flags & 2) != 0;
    p->pts.clear();
    p->bulges.clear();
    p->edges.clear();
    if (p->polyline) {
        long has_bulge = 0;
        long n = 0;
        int_of(r, 72, &has_bulge);
        long closed = 0;
        int_of(r, 73, &closed);
        int_of(r, 93, &n);
        P2 q{0, 0};
        while (point_of(r, 10, &q)) {
            p->pts.push_back(q);
            double b = 0;
            real_of(r, 42, &b);
            p->bulges.push_back(b);
        }
    } else {
        long n = 0;
        int_of(r, 93, &n);
        long type = 0;
        while (int_of(r, 72, &type)) {
            p->edges.emplace_back();
            HatchEdge* e = &p->edges.back();
            e->kind = type == 2 ? EdgeKind::arc : type == 3 ? EdgeKind::ellipse : type == 4 ? EdgeKind::spline
                                                                                               : EdgeKind::line;
            read_edge(r, e);
        }
    }
    // The source objects: a 97 count and its 330 handles.
    while (peek(r) && (r->g.code == 97 || r->g.code == 330)) {
        take(r);
    }
}

}  // namespace

void read_hatch(Entity* e, Groups* gs)
{
    Hatch* h = &e->hatch;
    h->paths.clear();
    h->elevation = 0;
    h->style = 0;
    e->what = EntityWhat::hatch;
    Reader r{gs, {}, false};
    bool paths_read = false;
    while (peek(&r)) {
        const Group& g = r.g;
        if (g.code == 0) {
            group_hold(gs);  // r.g is the group read last
            return;
        }
        take(&r);
        if (common_group(e, g)) {
            continue;
        }
        if (!paths_read && g.code == 30) {
            h->elevation = group_real(g);
        } else if (!paths_read && g.code == 91) {
            paths_read = true;
            long flags = 0;
            while (int_of(&r, 92, &flags)) {
                h->paths.emplace_back();
                h->paths.back().flags = flags;
                read_path(&r, &h->paths.back());
            }
        } else if (paths_read && g.code == 75) {
            h->style = group_int(g);
        }
    }
}
