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

bool corner_group(FaceRec* f, bool* have4, const Group& g)
{
    if (g.code < 10 || g.code > 33 || g.code % 10 > 3) {
        return false;
    }
    const int k = g.code % 10;
    const double v = group_real(g);
    V3* c = &f->c[k];
    if (g.code < 20) {
        c->x = v;
    } else if (g.code < 30) {
        c->y = v;
    } else {
        c->z = v;
    }
    *have4 = *have4 || k == 3;
    return true;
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
    while (group_next(gs, &g)) {
        switch (g.code) {
        case 0:
            group_hold(gs);
            return;
        case 2:
            r->block.assign(group_name(g));
            break;
        case 10:
            a->at.x = group_real(g);
            break;
        case 20:
            a->at.y = group_real(g);
            break;
        case 30:
            a->at.z = group_real(g);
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
        case 210:
            a->extrusion.x = group_real(g);
            break;
        case 220:
            a->extrusion.y = group_real(g);
            break;
        case 230:
            a->extrusion.z = group_real(g);
            break;
        default:
            common_group(e, g);
            break;
        }
    }
}

void read_3dface(Entity* e, Groups* gs)
{
    FaceRec* f = &e->face;
    *f = FaceRec{};
    e->what = EntityWhat::face;
    bool have4 = false;
    Group g;
    while (group_next(gs, &g)) {
        if (g.code == 0) {
            group_hold(gs);
            break;
        }
        if (g.code == 70) {
            f->hidden = static_cast<unsigned>(group_int(g)) & 15U;
        } else if (!corner_group(f, &have4, g)) {
            common_group(e, g);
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
    V3 ext{0, 0, 1};
    Group g;
    while (group_next(gs, &g)) {
        if (g.code == 0) {
            group_hold(gs);
            break;
        }
        if (g.code == 210) {
            ext.x = group_real(g);
        } else if (g.code == 220) {
            ext.y = group_real(g);
        } else if (g.code == 230) {
            ext.z = group_real(g);
        } else if (!corner_group(f, &have4, g)) {
            common_group(e, g);
        }
    }
    if (!have4) {
        f->c[3] = f->c[2];
    }
    Frame fr{};
    frame_of(&fr, ext);
    const V3 c2 = f->c[2];
    f->c[2] = f->c[3];
    f->c[3] = c2;
    for (V3& c : f->c) {
        c = to_world(fr, c);
    }
}
