// INSERT, and the faces a drawing holds already: 3DFACE, SOLID, TRACE.
//
//   INSERT   2 block name, 10/20/30 insertion point in object coordinates,
//            41/42/43 scales (1 unless given), 50 rotation in degrees,
//            70/71 columns and rows (1 unless given), 44/45 their spacing,
//            210/220/230 extrusion. Its attributes follow as entities of
//            their own.
//   3DFACE   10/20/30 to 13/23/33 corners in the world, 70 invisible edges
//            (bit k: the edge from corner k to the next).
//   SOLID,   the same corners in object coordinates (210/220/230), drawn in
//   TRACE    the order 1, 2, 4, 3: a 3DFACE's third and fourth corners are
//            their fourth and third.
// A fourth corner left out repeats the third.
#include "dxf/all_entity.h"

namespace {

// Takes a corner's coordinate (codes 10 to 13 the X of corners 0 to 3, 20
// to 23 their Y, 30 to 33 their Z) and passes over any other group.
void corner_group(FaceRec* f, bool* have4, const Group& g)
{
    if (g.code < 10 || g.code > 33 || g.code % 10 > 3) {
        return;
    }
    const int k = g.code % 10;
    point_group(&f->c[k], g, 10 + k);
    *have4 = *have4 || k == 3;
}

}  // namespace

void read_insert(Entity* e, Groups* gs)
{
    InsertRef* r = &e->insert;
    r->block.clear();
    r->at = Insert{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, {0, 0, 1}, 1, 1, 0, 0};
    Insert* a = &r->at;
    e->what = EntityWhat::insert;
    Group g;
    while (entity_group(gs, &g)) {
        if (common_group(e, g) || point_group(&a->at, g, 10)) {
            continue;
        }
        switch (g.code) {
        case 2:
            r->block.assign(group_name(g));
            break;
        case 41:
            a->scale.x = group_real(g);
            break;
        case 42:
            a->scale.y = group_real(g);
            break;
        case 43:
            a->scale.z = group_real(g);
            break;
        case 50:
            a->rotation = group_real(g);
            break;
        case 70:
        case 71: {
            // Counts beyond an int are refused as no array at all.
            const long n = group_int(g);
            const int v = n < 1 || n > (1L << 30) ? 1 : static_cast<int>(n);
            (g.code == 70 ? a->cols : a->rows) = v;
            break;
        }
        case 44:
            a->col_gap = group_real(g);
            break;
        case 45:
            a->row_gap = group_real(g);
            break;
        default:
            break;
        }
    }
    a->extrusion = e->extrusion;
}

void read_3dface(Entity* e, Groups* gs)
{
    FaceRec* f = &e->face;
    *f = FaceRec{};
    e->what = EntityWhat::face;
    bool have4 = false;
    Group g;
    while (entity_group(gs, &g)) {
        if (g.code == 70) {
            f->hidden = static_cast<unsigned>(group_int(g)) & 15U;
        } else if (!common_group(e, g)) {
            corner_group(f, &have4, g);
        }
    }
    if (!have4) {
        f->c[3] = f->c[2];
    }
}

void read_solid(Entity* e, Groups* gs)
{
    FaceRec* f = &e->face;
    *f = FaceRec{};
    e->what = EntityWhat::face;
    bool have4 = false;
    Group g;
    while (entity_group(gs, &g)) {
        if (!common_group(e, g)) {
            corner_group(f, &have4, g);
        }
    }
    if (!have4) {
        f->c[3] = f->c[2];
    }
    Frame fr{};
    frame_of(&fr, e->extrusion);
    const V3 c2 = f->c[2];
    f->c[2] = f->c[3];
    f->c[3] = c2;
    for (V3& c : f->c) {
        c = to_world(fr, c);
    }
}
