// CIRCLE, ARC, ELLIPSE and SPLINE: curves as their groups give them, kept
// unflattened until the chord tolerance is known.
//
//   CIRCLE   10/20/30 centre in object coordinates, 40 radius, 210/220/230
//            extrusion.
//   ARC      as CIRCLE, with angles 50/51; never closed.
//   ELLIPSE  10/20/30 centre and 11/21/31 major axis (from the centre) in
//            the world, 40 ratio of the minor axis to the major, 41/42 the
//            parameter range, 210/220/230 extrusion.
//   SPLINE   70 flags (1 closed, 2 periodic), 71 degree, 40 knots, 41
//            weights, 10/20/30 control points, 11/21/31 fit points, 12/22/32
//            and 13/23/33 end tangents; its normal (210/220/230) is not
//            used, the curve being in the world.
// The extrusion is among the groups of every entity.
#include "dxf/all_entity.h"

namespace {

void start_curve(Entity* e, CurveKind kind)
{
    Curve* c = &e->curve;
    c->kind = kind;
    c->centre = {0, 0, 0};
    c->radius = 0;
    c->major = {1, 0, 0};
    c->ratio = 1;
    c->start = 0;
    c->end = 0;
    c->flags = 0;
    c->spline.degree = 3;
    c->spline.ctrl.clear();
    c->spline.knots.clear();
    c->spline.weights.clear();
    c->spline.periodic = false;
    c->fit.clear();
    c->have_start_tangent = false;
    c->have_end_tangent = false;
    e->what = EntityWhat::curve;
}

void read_round(Entity* e, Groups* gs, CurveKind kind)
{
    start_curve(e, kind);
    Curve* c = &e->curve;
    Group g;
    while (entity_group(gs, &g)) {
        if (common_group(e, g) || point_group(&c->centre, g, 10)) {
            continue;
        }
        if (g.code == 40) {
            c->radius = group_real(g);
        }
    }
}

}  // namespace

void read_circle(Entity* e, Groups* gs)
{
    read_round(e, gs, CurveKind::circle);
}

void read_arc(Entity* e, Groups* gs)
{
    read_round(e, gs, CurveKind::arc);
}

void read_ellipse(Entity* e, Groups* gs)
{
    start_curve(e, CurveKind::ellipse);
    Curve* c = &e->curve;
    c->end = 6.283185307179586;  // a full turn unless the entity says less
    Group g;
    while (entity_group(gs, &g)) {
        if (common_group(e, g) || point_group(&c->centre, g, 10) || point_group(&c->major, g, 11)) {
            continue;
        }
        switch (g.code) {
        case 40:
            c->ratio = group_real(g);
            break;
        case 41:
            c->start = group_real(g);
            break;
        case 42:
            c->end = group_real(g);
            break;
        default:
            break;
        }
    }
}

void read_spline(Entity* e, Groups* gs)
{
    start_curve(e, CurveKind::spline);
    Curve* c = &e->curve;
    Bspline* s = &c->spline;
    Group g;
    while (entity_group(gs, &g)) {
        if (common_group(e, g)) {
            continue;
        }
        switch (g.code) {
        case 70:
            c->flags = group_int(g);
            break;
        case 71:
        {
            const long d = group_int(g);  // the flattener refuses degrees out of its range
            s->degree = d < 0 || d > 99 ? 0 : static_cast<int>(d);
            break;
        }
        case 40:
            s->knots.push_back(group_real(g));
            break;
        case 41:
            s->weights.push_back(group_real(g));
            break;
        case 10:
            s->ctrl.push_back({group_real(g), 0, 0});
            break;
        case 20:
        case 30:
            if (!s->ctrl.empty()) {
                point_group(&s->ctrl.back(), g, 10);
            }
            break;
        case 11:
            c->fit.push_back({group_real(g), 0, 0});
            break;
        case 21:
        case 31:
            if (!c->fit.empty()) {
                point_group(&c->fit.back(), g, 11);
            }
            break;
        default:
            if (point_group(&c->start_tangent, g, 12)) {
                c->have_start_tangent = true;
            } else if (point_group(&c->end_tangent, g, 13)) {
                c->have_end_tangent = true;
            }
            break;
        }
    }
}
