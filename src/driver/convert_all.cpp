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
#include "driver/convert_all.h"

#include <cmath>
#include <string>

#include "dxf/dxf_reader.h"
#include "geometry/loop.h"

namespace {

using Pass = AllPass;

// The texts of every point of pts into p->texts.
void make_texts(Pass* p, const std::vector<V3>& pts)
{
    p->texts.resize(pts.size());
    for (std::size_t i = 0; i < pts.size(); i++) {
        corner_text(&p->texts[i], pts[i]);
    }
}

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

// Writes the faces of p->fill with corners p->world; false, with nothing
// written, when a corner is not finite.
bool write_fill(Pass* p, Output* out, AllStats* st)
{
    for (const V3& c : p->world) {
        if (!finite(c)) {
            first_line(&st->out_of_range, &st->first_out_of_range, p->e.line);
            return false;
        }
    }
    make_texts(p, p->world);
    const FaceLook look{p->e.layer, p->e.colour};
    const std::vector<uint32_t>& t = p->fill.tris;
    const CornerText* tx = p->texts.data();
    for (std::size_t k = 0; k + 2 < t.size(); k += 3) {
        const CornerText* c[4] = {&tx[t[k]], &tx[t[k + 1]], &tx[t[k + 2]], &tx[t[k + 2]]};
        write_face_all(out, look, c, 0);
    }
    st->outline_faces += static_cast<long>(t.size() / 3);
    return true;
}

// Cuts p->loop and counts the outcome; false when it has no face.
bool cut(Pass* p, AllStats* st)
{
    fill_loop(&p->fill, &p->work, p->loop.data(), p->loop.size());
    if (p->fill.tris.empty()) {
        first_line(&st->empty, &st->first_empty, p->e.line);
        return false;
    }
    if (!p->fill.stats.simple) {
        first_line(&st->crossing, &st->first_crossing, p->e.line);
    }
    return true;
}

void outline_2d(Pass* p, Output* out, const AllOptions& opt, AllStats* st)
{
    const Outline& o = p->e.outline;
    const auto kind = static_cast<int>(o.kind);
    std::size_t n = o.pts.size();
    if (n == 0 || !close_outline(&n, o.pts.data(), o.closed_flag)) {
        first_line(&st->open[kind], &st->first_open, p->e.line);
        return;
    }
    const double tol = opt.tolerance > 0 ? opt.tolerance : default_tolerance(o.pts.data(), n);
    bulge_loop(&p->loop, o.pts.data(), o.bulges.data(), n, tol);
    if (!cut(p, st)) {
        return;
    }
    Frame f{};
    frame_of(&f, o.extrusion);  // a zero extrusion: the world's frame
    p->world.clear();
    for (const P2& c : p->fill.corners) {
        p->world.push_back(to_world(f, {c.x, c.y, o.elevation}));
    }
    if (write_fill(p, out, st)) {
        st->filled[kind]++;
    }
}

void outline_3d(Pass* p, Output* out, const AllOptions& opt, AllStats* st)
{
    const Outline& o = p->e.outline;
    const auto kind = static_cast<int>(o.kind);
    const V3* v = o.pts3.data();
    std::size_t n = o.pts3.size();
    if (n == 0 || !close_outline(&n, v, o.closed_flag)) {
        first_line(&st->open[kind], &st->first_open, p->e.line);
        return;
    }
    Frame f{};
    if (!frame_of(&f, newell_normal(v, n))) {
        first_line(&st->empty, &st->first_empty, p->e.line);  // on a line: no area
        return;
    }
    // Coordinates in the plane's frame, about the first vertex.
    const V3 o0 = v[0];
    p->loop.clear();
    double depth = 0;
    double lo = 0;
    double hi = 0;
    for (std::size_t i = 0; i < n; i++) {
        const V3 q = to_frame(f, {v[i].x - o0.x, v[i].y - o0.y, v[i].z - o0.z});
        p->loop.push_back({q.x, q.y});
        depth += q.z;
        lo = i == 0 || q.z < lo ? q.z : lo;
        hi = i == 0 || q.z > hi ? q.z : hi;
    }
    depth /= static_cast<double>(n);
    const double tol = opt.tolerance > 0 ? opt.tolerance : default_tolerance(v, n);
    if (hi - lo > 2 * tol) {
        first_line(&st->not_plane, &st->first_not_plane, p->e.line);
    }
    if (!cut(p, st)) {
        return;
    }
    p->world.clear();
    for (std::size_t i = 0; i < p->fill.corners.size(); i++) {
        if (i < n) {
            p->world.push_back(v[i]);
            continue;
        }
        const P2& c = p->fill.corners[i];
        const V3 w = to_world(f, {c.x, c.y, depth});
        p->world.push_back({w.x + o0.x, w.y + o0.y, w.z + o0.z});
    }
    if (write_fill(p, out, st)) {
        st->filled[kind]++;
    }
}

void mesh(Pass* p, Output* out, AllStats* st)
{
    const Mesh& m = p->e.mesh;
    const FaceLook look{p->e.layer, p->e.colour};
    make_texts(p, m.verts);
    for (const MeshFace& mf : m.faces) {
        const CornerText* c[4];
        for (int k = 0; k < 4; k++) {
            c[k] = &p->texts[mf.v[k < mf.n ? k : mf.n - 1]];
        }
        // A triangle's third edge runs from the repeated corner back to the
        // first: the face's fourth edge, and its empty third one with it.
        unsigned hidden = mf.hidden;
        if (mf.n == 3 && (hidden & 4U) != 0) {
            hidden |= 8U;
        }
        write_face_all(out, look, c, hidden);
    }
    st->meshes[static_cast<int>(m.kind)]++;
    st->mesh_faces += static_cast<long>(m.faces.size());
    st->bad_mesh_faces += m.bad_faces;
}

}  // namespace

void all_begin(AllPass* p, Input* in)
{
    check_text(in);
    all_start(&p->reader, in);
}

void all_run(AllPass* p, FaceWriter* w, const AllOptions& opt, AllStats* st)
{
    Output* out = w->out;
    while (all_next(&p->reader, &p->e)) {
        switch (p->e.what) {
        case EntityWhat::outline:
            if (p->e.outline.kind == OutlineKind::polyline3d) {
                outline_3d(p, out, opt, st);
            } else {
                outline_2d(p, out, opt, st);
            }
            break;
        case EntityWhat::mesh:
            mesh(p, out, st);
            break;
        case EntityWhat::none:
            break;
        }
    }
    write_trailer(w);
    st->passed = p->reader.passed;
}

namespace {

// "1 outline", "2 outlines".
std::string count_of(long n, const char* one, const char* many)
{
    std::string s = std::to_string(n);
    s += ' ';
    s += n == 1 ? one : many;
    return s;
}

void line_of(std::string* s, const std::string& what, long first)
{
    s->append("trifill: ").append(what).append("; the first at line ").append(std::to_string(first)).append("\n");
}

}  // namespace

void print_all_stats(const Notes* n, const AllStats& st)
{
    static const char* const kinds[] = {"LWPOLYLINE", "2D POLYLINE", "3D POLYLINE"};
    std::string s = "trifill: filled ";
    s.append(count_of(st.filled[0] + st.filled[1] + st.filled[2], "outline", "outlines")).append(" (");
    for (int k = 0; k < 3; k++) {
        s.append(k > 0 ? ", " : "").append(std::to_string(st.filled[k])).append(" ").append(kinds[k]);
    }
    s.append(") with ").append(count_of(st.outline_faces, "face", "faces")).append("\n");
    const long open = st.open[0] + st.open[1] + st.open[2];
    if (open > 0) {
        std::string what = count_of(open, "open outline", "open outlines");
        what.append(" not filled (");
        bool more = false;
        for (int k = 0; k < 3; k++) {
            if (st.open[k] > 0) {
                what.append(more ? ", " : "").append(std::to_string(st.open[k])).append(" ").append(kinds[k]);
                more = true;
            }
        }
        line_of(&s, what.append(")"), st.first_open);
    }
    if (st.empty > 0) {
        line_of(&s, count_of(st.empty, "closed outline has", "closed outlines have") + " no area and no face",
                st.first_empty);
    }
    if (st.crossing > 0) {
        line_of(&s,
                count_of(st.crossing, "outline crosses or touches", "outlines cross or touch") +
                    " itself: filled where an even-odd fill paints",
                st.first_crossing);
    }
    if (st.not_plane > 0) {
        line_of(&s,
                count_of(st.not_plane, "3D outline is", "3D outlines are") +
                    " not plane within the tolerance: faces span its vertices, cut as its projection on its "
                    "best-fit plane",
                st.first_not_plane);
    }
    if (st.out_of_range > 0) {
        line_of(&s,
                count_of(st.out_of_range, "outline", "outlines") +
                    " left out: points beyond the range of numbers in world coordinates",
                st.first_out_of_range);
    }
    if (st.meshes[0] + st.meshes[1] > 0) {
        s.append("trifill: wrote ")
            .append(count_of(st.meshes[0], "polyface mesh", "polyface meshes"))
            .append(" and ")
            .append(count_of(st.meshes[1], "polygon mesh", "polygon meshes"))
            .append(" as ")
            .append(count_of(st.mesh_faces, "face", "faces"));
        if (st.bad_mesh_faces > 0) {
            s.append("; ").append(count_of(st.bad_mesh_faces, "face record names", "face records name")).append(
                " no face of three or four vertices");
        }
        s.append("\n");
    }
    if (!st.passed.empty()) {
        s.append("trifill: passed over");
        for (std::size_t i = 0; i < st.passed.size(); i++) {
            s.append(i > 0 ? ", " : " ").append(std::to_string(st.passed[i].count)).append(" ").append(st.passed[i].name);
        }
        s.append("\n");
    }
    if (!n->quiet) {
        std::fputs(s.c_str(), n->to);  // each line as note() puts it
    }
}
