// Where the faces of an outline lie.
//
// A 2D outline (LWPOLYLINE, 2D POLYLINE) is given in its object coordinate
// system: its arcs are flattened and it is cut right there, in the plane
// Z = elevation of its frame, and each corner (x, y) goes to the world as
// the point (x, y, elevation) of the frame of its extrusion. With the
// default extrusion the frame is the world's and the corners are the
// drawing's numbers, bit for bit.
//
// A 3D POLYLINE is given in world coordinates. It is cut in its best-fit
// plane: the plane through its first vertex across Newell's normal (the
// direction of the loop's vector area), into whose frame every vertex is
// projected. A face corner that is a vertex is written as that vertex, so
// the faces join the outline's own points; an outline whose vertices lie
// off that plane by more than the tolerance is still filled that way (a
// surface of flat faces spanning it, cut as its projection) and counted in
// the diagnostics. A point the filler adds where the outline crosses itself
// is put on the plane at the vertices' mean depth.
//
// Nothing that is not finite is written: an outline whose corners overflow
// on the way to the world is left out whole and counted.
#include "driver/all_place.h"

#include <cmath>

#include "geometry/loop.h"

namespace {

bool finite(const V3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

void first_line(long* count, long* first, long line)
{
    if ((*count)++ == 0) {
        *first = line;
    }
}

// Cuts w->loop and counts the outcome; false when it has no face.
bool cut(PlaceWork* w, const Entity& e, AllStats* st)
{
    fill_loop(&w->fill, &w->work, w->loop.data(), w->loop.size());
    if (w->fill.tris.empty()) {
        first_line(&st->empty, &st->first_empty, e.line);
        return false;
    }
    if (!w->fill.stats.simple) {
        first_line(&st->crossing, &st->first_crossing, e.line);
    }
    if (!w->fill.stats.exact) {
        first_line(&st->rounded, &st->first_rounded, e.line);
    }
    return true;
}

void outline_2d(Regions* out, PlaceWork* w, const Entity& e, const AllOptions& opt, AllStats* st)
{
    const Outline& o = e.outline;
    const auto kind = static_cast<int>(o.kind);
    std::size_t n = o.pts.size();
    if (n == 0 || !close_outline(&n, o.pts.data(), o.closed_flag)) {
        first_line(&st->open[kind], &st->first_open, e.line);
        return;
    }
    const double tol = opt.tolerance > 0 ? opt.tolerance : default_tolerance(o.pts.data(), n);
    bulge_loop(&w->loop, o.pts.data(), o.bulges.data(), n, tol);
    if (!cut(w, e, st)) {
        return;
    }
    Frame f{};
    frame_of(&f, o.extrusion);  // a zero extrusion: the world's frame
    w->world.clear();
    for (const P2& c : w->fill.corners) {
        w->world.push_back(to_world(f, {c.x, c.y, o.elevation}));
    }
    if (add_fill(out, w, e, st)) {
        st->filled[kind]++;
    }
}

void outline_3d(Regions* out, PlaceWork* w, const Entity& e, const AllOptions& opt, AllStats* st)
{
    const Outline& o = e.outline;
    const auto kind = static_cast<int>(o.kind);
    const V3* v = o.pts3.data();
    std::size_t n = o.pts3.size();
    if (n == 0 || !close_outline(&n, v, o.closed_flag)) {
        first_line(&st->open[kind], &st->first_open, e.line);
        return;
    }
    Frame f{};
    if (!frame_of(&f, newell_normal(v, n))) {
        first_line(&st->empty, &st->first_empty, e.line);  // on a line: no area
        return;
    }
    // Coordinates in the plane's frame, about the first vertex.
    const V3 o0 = v[0];
    w->loop.clear();
    double depth = 0;
    double lo = 0;
    double hi = 0;
    for (std::size_t i = 0; i < n; i++) {
        const V3 q = to_frame(f, {v[i].x - o0.x, v[i].y - o0.y, v[i].z - o0.z});
        w->loop.push_back({q.x, q.y});
        depth += q.z;
        lo = i == 0 || q.z < lo ? q.z : lo;
        hi = i == 0 || q.z > hi ? q.z : hi;
    }
    depth /= static_cast<double>(n);
    const double tol = opt.tolerance > 0 ? opt.tolerance : default_tolerance(v, n);
    if (hi - lo > 2 * tol) {
        first_line(&st->not_plane, &st->first_not_plane, e.line);
    }
    if (!cut(w, e, st)) {
        return;
    }
    w->world.clear();
    for (std::size_t i = 0; i < w->fill.corners.size(); i++) {
        if (i < n) {
            w->world.push_back(v[i]);
            continue;
        }
        const P2& c = w->fill.corners[i];
        const V3 q = to_world(f, {c.x, c.y, depth});
        w->world.push_back({q.x + o0.x, q.y + o0.y, q.z + o0.z});
    }
    if (add_fill(out, w, e, st)) {
        st->filled[kind]++;
    }
}

void mesh(Regions* out, const Entity& e, AllStats* st)
{
    const Mesh& m = e.mesh;
    add_region(out, e, m.verts);
    for (const MeshFace& mf : m.faces) {
        // A triangle's third edge runs from the repeated corner back to the
        // first: the face's fourth edge, and its empty third one with it.
        unsigned hidden = mf.hidden;
        if (mf.n == 3 && (hidden & 4U) != 0) {
            hidden |= 8U;
        }
        add_face(out, mf.v[0], mf.v[1], mf.v[2], mf.v[mf.n - 1], hidden);
    }
    st->meshes[static_cast<int>(m.kind)]++;
    st->mesh_faces += static_cast<long>(m.faces.size());
    st->bad_mesh_faces += m.bad_faces;
}

}  // namespace

bool add_fill(Regions* out, PlaceWork* w, const Entity& e, AllStats* st)
{
    for (const V3& c : w->world) {
        if (!finite(c)) {
            first_line(&st->out_of_range, &st->first_out_of_range, e.line);
            return false;
        }
    }
    add_region(out, e, w->world);
    const std::vector<uint32_t>& t = w->fill.tris;
    for (std::size_t k = 0; k + 2 < t.size(); k += 3) {
        add_face(out, t[k], t[k + 1], t[k + 2], t[k + 2], 0);
    }
    st->outline_faces += static_cast<long>(t.size() / 3);
    return true;
}

void add_region(Regions* out, const Entity& e, const std::vector<V3>& pts)
{
    out->list.push_back({out->layers.size(), e.layer.size(), e.colour, out->corners.size(), pts.size(),
                         out->hidden.size(), 0});
    out->layers += e.layer;
    out->corners.insert(out->corners.end(), pts.begin(), pts.end());
}

void add_face(Regions* out, uint32_t a, uint32_t b, uint32_t c, uint32_t d, unsigned hidden)
{
    out->faces.insert(out->faces.end(), {a, b, c, d});
    out->hidden.push_back(static_cast<uint8_t>(hidden));
    out->list.back().face_n++;
}

void regions_clear(Regions* r)
{
    r->list.clear();
    r->layers.clear();
    r->corners.clear();
    r->faces.clear();
    r->hidden.clear();
}

void place_entity(Regions* out, PlaceWork* w, const Entity& e, const AllOptions& opt, AllStats* st)
{
    switch (e.what) {
    case EntityWhat::outline:
        if (e.outline.kind == OutlineKind::polyline3d || e.outline.kind == OutlineKind::spline) {
            outline_3d(out, w, e, opt, st);
        } else {
            outline_2d(out, w, e, opt, st);
        }
        break;
    case EntityWhat::mesh:
        mesh(out, e, st);
        break;
    case EntityWhat::curve:
        place_curve(out, w, e, opt, st);
        break;
    case EntityWhat::insert:
        place_insert(out, w, e, opt, st);
        break;
    case EntityWhat::face:
        place_face(out, e, st);
        break;
    case EntityWhat::hatch:
        place_hatch(out, w, e, opt, st);
        break;
    case EntityWhat::none:
        break;
    }
}

void write_regions(FaceWriter* w, const Regions& r, std::vector<CornerText>* texts)
{
    for (const Region& g : r.list) {
        texts->resize(g.corner_n);
        for (std::size_t i = 0; i < g.corner_n; i++) {
            corner_text(&(*texts)[i], r.corners[g.corner_at + i]);
        }
        const FaceLook look{std::string_view(r.layers).substr(g.layer_at, g.layer_len), g.colour};
        const CornerText* t = texts->data();
        for (std::size_t k = g.face_at; k < g.face_at + g.face_n; k++) {
            const uint32_t* f = &r.faces[4 * k];
            const CornerText* c[4] = {&t[f[0]], &t[f[1]], &t[f[2]], &t[f[3]]};
            write_face_all(w->out, look, c, r.hidden[k]);
        }
    }
}
