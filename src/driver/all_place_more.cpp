// Curves, blocks and faces already drawn, in the full-precision mode.
//
// A closed curve is flattened into a loop with the chord tolerance of
// outlines (a thousandth of the diagonal of its box unless one is given)
// and placed as an outline of its own kind: a CIRCLE or a full ELLIPSE in
// the plane of its extrusion, a SPLINE in the world, cut in its best-fit
// plane as a 3D polyline is. ARCs, partial ELLIPSEs and SPLINEs whose ends
// do not meet enclose nothing and are counted as open.
//
// An INSERT places its block's faces: the block's own entities are cut
// once, in the block's coordinates, at the first INSERT that needs them,
// and every copy of every INSERT takes that cut through its transform (an
// affine map takes the faces of a region to faces of the region's image,
// so the cut need not be made again). A transform that mirrors (negative
// determinant) turns every face over; each triangle's second and third
// corners swap, so that the faces keep the orientation of the unmirrored
// ones. Blocks inside a block compose their transforms, to any depth: the
// blocks were checked when read, so the nesting ends, and the nesting is
// walked with a stack of its own, so that no depth can overflow the call
// stack. The copies of a run and their faces are bounded (AllOptions):
// once a copy would pass the bound, it and every INSERT after it are left
// out and counted, so that no drawing of a few bytes makes a run without
// end. An entity on layer 0
// in a block takes the layer of the INSERT that places it, and one of
// colour 0 (by block) its colour, as CAD programs show them.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "driver/all_place.h"
#include "geometry/curves.h"
#include "geometry/spline_fit.h"

namespace {

constexpr double full_turn = 6.283185307179586;

// The item of an InsertLevel whose copy is not yet placed.
constexpr std::size_t no_copy = SIZE_MAX;

void first_line(long* count, long* first, long line)
{
    if ((*count)++ == 0) {
        *first = line;
    }
}

void add_first(long* to_first, long to_count, long from_first)
{
    if (to_count == 0 || *to_first == 0) {
        *to_first = from_first;
    }
}

double diagonal_tolerance(double dx, double dy, double dz)
{
    return std::sqrt(dx * dx + dy * dy + dz * dz) / 1000;
}

// The outline record of a curve, on its layer, ready for its points.
Outline* start_flat(PlaceWork* w, const Entity& e, OutlineKind kind)
{
    Entity* f = &w->flat;
    f->what = EntityWhat::outline;
    f->layer = e.layer;
    f->colour = e.colour;
    f->line = e.line;
    Outline* o = &f->outline;
    o->kind = kind;
    o->pts.clear();
    o->bulges.clear();
    o->pts3.clear();
    o->elevation = 0;
    o->extrusion = {0, 0, 1};
    o->closed_flag = true;
    return o;
}

void place_2d(Regions* out, PlaceWork* w, const Entity& e, OutlineKind kind, double height, V3 ext,
              const AllOptions& opt, AllStats* st)
{
    Outline* o = start_flat(w, e, kind);
    o->pts = w->curve;
    o->bulges.assign(o->pts.size(), 0);
    o->elevation = height;
    o->extrusion = ext;
    place_entity(out, w, w->flat, opt, st);
}

void circle(Regions* out, PlaceWork* w, const Entity& e, const AllOptions& opt, AllStats* st)
{
    const Curve& c = e.curve;
    const double r = c.radius;
    const double tol = opt.tolerance > 0 ? opt.tolerance : diagonal_tolerance(2 * r, 2 * r, 0);
    w->curve.clear();
    if (!flatten_circle(&w->curve, {c.centre.x, c.centre.y}, r, tol)) {
        first_line(&st->empty, &st->first_empty, e.line);
        return;
    }
    place_2d(out, w, e, OutlineKind::circle, c.centre.z, e.extrusion, opt, st);
}

bool full_ellipse(const Curve& c)
{
    double span = c.end - c.start;
    if (span <= 0) {
        span += full_turn;
    }
    return std::fabs(span - full_turn) <= 1e-9;
}

void ellipse(Regions* out, PlaceWork* w, const Entity& e, const AllOptions& opt, AllStats* st)
{
    const Curve& c = e.curve;
    if (!full_ellipse(c)) {
        first_line(&st->open[static_cast<int>(OutlineKind::ellipse)], &st->first_open, e.line);
        return;
    }
    Frame f{};
    frame_of(&f, e.extrusion);
    const V3 centre = to_frame(f, c.centre);
    const V3 major = to_frame(f, c.major);
    // The box of the ellipse lies within centre +- (|major| + |minor|) in
    // each coordinate.
    const double ex = std::fabs(major.x) + std::fabs(c.ratio * major.y);
    const double ey = std::fabs(major.y) + std::fabs(c.ratio * major.x);
    const double tol = opt.tolerance > 0 ? opt.tolerance : diagonal_tolerance(2 * ex, 2 * ey, 0);
    w->curve.clear();
    if (!flatten_ellipse(&w->curve, {centre.x, centre.y}, {major.x, major.y}, c.ratio, tol)) {
        first_line(&st->empty, &st->first_empty, e.line);
        return;
    }
    place_2d(out, w, e, OutlineKind::ellipse, centre.z, e.extrusion, opt, st);
}

double box_tolerance(const std::vector<V3>& p)
{
    if (p.empty()) {
        return 0;
    }
    V3 lo = p[0];
    V3 hi = p[0];
    for (const V3& q : p) {
        lo = {std::fmin(lo.x, q.x), std::fmin(lo.y, q.y), std::fmin(lo.z, q.z)};
        hi = {std::fmax(hi.x, q.x), std::fmax(hi.y, q.y), std::fmax(hi.z, q.z)};
    }
    return diagonal_tolerance(hi.x - lo.x, hi.y - lo.y, hi.z - lo.z);
}

void spline(Regions* out, PlaceWork* w, const Entity& e, const AllOptions& opt, AllStats* st)
{
    const Curve& c = e.curve;
    const int open_kind = static_cast<int>(OutlineKind::spline);
    Bspline fitted{3, {}, {}, {}, false};
    const Bspline* s = &c.spline;
    if (c.spline.ctrl.empty()) {
        const bool tangents = c.have_start_tangent && c.have_end_tangent;
        if (!fit_spline(&fitted, c.fit, tangents ? &c.start_tangent : nullptr, tangents ? &c.end_tangent : nullptr)) {
            first_line(&st->empty, &st->first_empty, e.line);
            return;
        }
        s = &fitted;
    } else if ((c.flags & 2) != 0 && c.spline.knots.size() == c.spline.ctrl.size() + 1) {
        fitted = c.spline;
        fitted.periodic = true;
        s = &fitted;
    }
    const double tol = opt.tolerance > 0 ? opt.tolerance : box_tolerance(s->ctrl);
    Outline* o = start_flat(w, e, OutlineKind::spline);
    if (!flatten_spline(&o->pts3, *s, tol)) {
        first_line(&st->empty, &st->first_empty, e.line);
        return;
    }
    // Closed by its flags (closed or periodic), or by ends that meet
    // within the tolerance; a closed flag on a curve whose ends do not
    // meet closes it with a chord, as the flag asks.
    const V3 a = o->pts3.front();
    const V3 b = o->pts3.back();
    const double gap = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    if ((c.flags & 3) == 0 && !(gap <= tol)) {
        first_line(&st->open[open_kind], &st->first_open, e.line);
        return;
    }
    if (gap <= tol && o->pts3.size() > 1) {
        o->pts3.pop_back();  // the end on the start: one point
    }
    place_entity(out, w, w->flat, opt, st);
}

// The exponent of the least power of two at or above the largest stretch
// of t: its linear part's Frobenius norm bounds the stretch, and frexp is
// exact, so the choice is the same everywhere. 0 without a given
// tolerance: the default one follows each outline's size.
int stretch_of(const Affine& t, const AllOptions& opt)
{
    if (!(opt.tolerance > 0)) {
        return 0;
    }
    double f = 0;
    for (const auto& row : t.r) {
        f += row[0] * row[0] + row[1] * row[1] + row[2] * row[2];
    }
    f = std::sqrt(f);
    if (!(f > 0) || !std::isfinite(f)) {
        return 0;
    }
    int e = 0;
    const double m = std::frexp(f, &e);  // f = m 2^e, m in [0.5, 1)
    return m == 0.5 ? e - 1 : e;
}

const BlockCut* cut_of(PlaceWork* w, uint32_t k, const AllOptions& opt, const Affine& t)
{
    if (w->cuts.size() < w->blocks->list.size()) {
        w->cuts.resize(w->blocks->list.size());
    }
    const int stretch = stretch_of(t, opt);
    std::vector<BlockCut>* cuts = &w->cuts[k];
    for (const BlockCut& c : *cuts) {
        if (c.stretch == stretch) {
            return &c;
        }
    }
    cuts->emplace_back();
    BlockCut* c = &cuts->back();
    c->stretch = stretch;
    AllOptions o = opt;
    o.tolerance = std::ldexp(opt.tolerance, -stretch);
    for (const Entity& e : w->blocks->list[k].items) {
        if (e.what != EntityWhat::insert) {
            place_entity(&c->own, w, e, o, &c->counts);
        }
    }
    return c;
}

bool finite(const V3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

void place_own(Regions* out, const BlockCut& c, const Affine& t, std::string_view layer, int colour,
               AllStats* st, long line)
{
    const bool mirror = det(t) < 0;
    const Regions& r = c.own;
    for (const Region& g : r.list) {
        const std::size_t corner_at = out->corners.size();
        bool ok = true;
        for (std::size_t i = 0; i < g.corner_n; i++) {
            const V3 p = apply(t, r.corners[g.corner_at + i]);
            ok = ok && finite(p);
            out->corners.push_back(p);
        }
        if (!ok) {
            out->corners.resize(corner_at);
            first_line(&st->out_of_range, &st->first_out_of_range, line);
            continue;
        }
        const std::string_view own = std::string_view(r.layers).substr(g.layer_at, g.layer_len);
        const std::string_view to = own == "0" ? layer : own;
        out->list.push_back({out->layers.size(), to.size(), g.colour == 0 ? colour : g.colour, corner_at,
                             g.corner_n, out->hidden.size(), g.face_n});
        out->layers += to;
        for (std::size_t f = g.face_at; f < g.face_at + g.face_n; f++) {
            const uint32_t* q = &r.faces[4 * f];
            if (mirror && q[2] == q[3] && r.hidden[f] == 0) {
                out->faces.insert(out->faces.end(), {q[0], q[2], q[1], q[1]});
            } else {
                out->faces.insert(out->faces.end(), {q[0], q[1], q[2], q[3]});
            }
            out->hidden.push_back(r.hidden[f]);
        }
    }
}

// Starts the placing of the INSERT e inside a copy placed by outer (the
// identity in the drawing), where layer 0 and colour 0 take layer and
// colour; nothing but a count for a block the drawing lacks.
void push_insert(PlaceWork* w, const Entity& e, const Affine& outer, std::string_view layer, int colour,
                 AllStats* st)
{
    const int32_t k = block_index(*w->blocks, e.insert.block);
    if (k < 0) {
        first_line(&st->missing_block, &st->first_missing_block, e.line);
        return;
    }
    int cols = 1;
    int rows = 1;
    insert_grid(&cols, &rows, e.insert.at);
    InsertLevel l{};
    l.e = &e;
    l.block = static_cast<uint32_t>(k);
    l.outer = outer;
    l.layer = e.layer == "0" ? layer : std::string_view(e.layer);
    l.colour = e.colour == 0 ? colour : e.colour;
    l.cols = cols;
    l.copies = static_cast<int64_t>(cols) * rows;
    l.next = 0;
    l.item = no_copy;
    w->levels.push_back(l);
}

// Places the next copy of the innermost INSERT being placed, its block's
// own faces, and makes its entities the next to go through; the INSERT is
// done after its last copy or where a copy has no transform. False, with
// nothing placed, where the copy would pass the bound of the work.
bool next_copy(Regions* out, PlaceWork* w, const AllOptions& opt, AllStats* st)
{
    InsertLevel* l = &w->levels.back();
    if (l->next == l->copies) {
        w->levels.pop_back();
        return true;
    }
    Insert ins = l->e->insert.at;
    ins.base = w->blocks->list[l->block].base;
    Affine a{};
    if (!insert_transform(&a, ins, static_cast<int>(l->next % l->cols), static_cast<int>(l->next / l->cols))) {
        first_line(&st->bad_insert, &st->first_bad_insert, l->e->line);
        w->levels.pop_back();
        return true;
    }
    compose(&l->copy, l->outer, a);
    const BlockCut* c = cut_of(w, l->block, opt, l->copy);
    const auto faces = static_cast<long>(c->own.hidden.size());
    if (w->block_copies >= opt.max_copies || faces > opt.max_faces - w->block_faces) {
        return false;
    }
    w->block_copies++;
    w->block_faces += faces;
    st->inserts++;
    place_own(out, *c, l->copy, l->layer, l->colour, st, l->e->line);
    stats_add(st, c->counts, 1);
    l->next++;
    l->item = 0;
    return true;
}

// Goes on to the next INSERT among the entities of the current copy, or
// ends the copy after the last.
void next_item(PlaceWork* w, AllStats* st)
{
    InsertLevel* l = &w->levels.back();
    const std::vector<Entity>& items = w->blocks->list[l->block].items;
    while (l->item < items.size() && items[l->item].what != EntityWhat::insert) {
        l->item++;
    }
    if (l->item == items.size()) {
        l->item = no_copy;
        return;
    }
    const Entity& e = items[l->item++];
    const Affine outer = l->copy;  // l goes stale once a level is pushed
    push_insert(w, e, outer, l->layer, l->colour, st);
}

// The copies the INSERT e of the drawing places, those of the blocks inside
// its block included: 0 for a block the drawing lacks.
double copies_of(const Blocks& b, const Entity& e)
{
    const Block* k = find_block(b, e.insert.block);
    if (k == nullptr) {
        return 0;
    }
    int cols = 1;
    int rows = 1;
    insert_grid(&cols, &rows, e.insert.at);
    return static_cast<double>(cols) * static_cast<double>(rows) * (1 + k->copies);
}

}  // namespace

void place_curve(Regions* out, PlaceWork* w, const Entity& e, const AllOptions& opt, AllStats* st)
{
    switch (e.curve.kind) {
    case CurveKind::circle:
        circle(out, w, e, opt, st);
        break;
    case CurveKind::arc:
        first_line(&st->open[static_cast<int>(OutlineKind::arc)], &st->first_open, e.line);
        break;
    case CurveKind::ellipse:
        ellipse(out, w, e, opt, st);
        break;
    case CurveKind::spline:
        spline(out, w, e, opt, st);
        break;
    }
}

void insert_begin(PlaceWork* w, const Entity& e, AllStats* st)
{
    w->insert = &e;
    w->insert_copies = w->block_copies;
    w->levels.clear();
    if (w->blocks == nullptr) {
        first_line(&st->missing_block, &st->first_missing_block, e.line);
        w->insert = nullptr;
        return;
    }
    if (!w->bound) {
        Affine id{};
        identity(&id);
        push_insert(w, e, id, e.layer, e.colour, st);
    }
}

bool insert_more(Regions* out, PlaceWork* w, const AllOptions& opt, AllStats* st, std::size_t faces)
{
    if (w->insert == nullptr) {
        return true;
    }
    const Entity& e = *w->insert;
    const bool was_bound = w->bound;
    while (!w->levels.empty() && !w->bound) {
        if (!out->hidden.empty() && out->hidden.size() >= faces) {
            return false;  // never with out empty, so that every call places something
        }
        if (w->levels.back().item == no_copy) {
            w->bound = !next_copy(out, w, opt, st);
        } else {
            next_item(w, st);
        }
    }
    w->levels.clear();
    w->insert = nullptr;
    if (!w->bound) {
        return true;
    }
    if (was_bound && find_block(*w->blocks, e.insert.block) == nullptr) {
        first_line(&st->missing_block, &st->first_missing_block, e.line);
        return true;
    }
    first_line(&st->bound_inserts, &st->first_bound_insert, e.line);
    st->bound_copies += copies_of(*w->blocks, e) - static_cast<double>(w->block_copies - w->insert_copies);
    return true;
}

void place_insert(Regions* out, PlaceWork* w, const Entity& e, const AllOptions& opt, AllStats* st)
{
    insert_begin(w, e, st);
    insert_more(out, w, opt, st, SIZE_MAX);
}

void place_face(Regions* out, const Entity& e, AllStats* st)
{
    for (const V3& c : e.face.c) {
        if (!finite(c)) {
            first_line(&st->out_of_range, &st->first_out_of_range, e.line);
            return;
        }
    }
    const std::vector<V3> c(e.face.c, e.face.c + 4);
    add_region(out, e, c);
    add_face(out, 0, 1, 2, 3, e.face.hidden);
    st->drawn_faces++;
}

void stats_add(AllStats* to, const AllStats& from, long times)
{
    long open = 0;
    long from_open = 0;
    for (int k = 0; k < all_outline_kinds; k++) {
        open += to->open[k];
        from_open += from.open[k];
    }
    if (from_open > 0) {
        add_first(&to->first_open, open, from.first_open);
    }
    for (int k = 0; k < all_outline_kinds; k++) {
        to->filled[k] += times * from.filled[k];
        to->open[k] += times * from.open[k];
    }
    to->outline_faces += times * from.outline_faces;
    const auto add = [times](long* count, long* first, long from_count, long from_first) {
        if (from_count > 0) {
            add_first(first, *count, from_first);
            *count += times * from_count;
        }
    };
    add(&to->empty, &to->first_empty, from.empty, from.first_empty);
    add(&to->crossing, &to->first_crossing, from.crossing, from.first_crossing);
    add(&to->rounded, &to->first_rounded, from.rounded, from.first_rounded);
    add(&to->not_plane, &to->first_not_plane, from.not_plane, from.first_not_plane);
    add(&to->out_of_range, &to->first_out_of_range, from.out_of_range, from.first_out_of_range);
    add(&to->missing_block, &to->first_missing_block, from.missing_block, from.first_missing_block);
    add(&to->bad_insert, &to->first_bad_insert, from.bad_insert, from.first_bad_insert);
    add(&to->bound_inserts, &to->first_bound_insert, from.bound_inserts, from.first_bound_insert);
    to->bound_copies += static_cast<double>(times) * from.bound_copies;
    for (int k = 0; k < 2; k++) {
        to->meshes[k] += times * from.meshes[k];
    }
    to->mesh_faces += times * from.mesh_faces;
    to->bad_mesh_faces += times * from.bad_mesh_faces;
    to->drawn_faces += times * from.drawn_faces;
    to->inserts += times * from.inserts;
}
