// POLYLINE: a header entity, then one VERTEX entity per vertex, then a
// SEQEND. Its flags (group 70) say what the vertices are:
//
//   64  a polyface mesh: vertex records (vertex flags 64 and 128 both set)
//       with their world points, then face records (128 alone) whose groups
//       71 to 74 index the vertex records from 1; an index 0 is unused and
//       a negative index starts an invisible edge.
//   16  a polygon mesh: M x N vertices in world coordinates, row after row
//       (M and N in groups 71 and 72), closed in M by flag 1 and in N by
//       flag 32.
//    8  a 3D polyline: vertices in world coordinates.
//  else a 2D polyline: vertices in the object coordinates of the extrusion
//       (210, 220, 230), at the elevation of the header's group 30 (or, when
//       the header has none, the first vertex's Z).
//
// An outline is closed by flag 1. Vertices flagged 16 are the frame of a
// spline fit, which is not drawn, so outlines leave them out. A missing
// SEQEND ends the polyline at the next entity.
#include <cstdlib>

#include "dxf/all_entity.h"

namespace {

constexpr long flag_closed = 1;
constexpr long flag_3d = 8;
constexpr long flag_mesh = 16;
constexpr long flag_closed_n = 32;
constexpr long flag_polyface = 64;

constexpr long vertex_frame = 16;
constexpr long vertex_mesh = 64;
constexpr long vertex_face = 128;

struct Header {
    long flags = 0;
    long m = 0;
    long n = 0;
    bool have_elevation = false;
};

struct Vertex {
    V3 p{0, 0, 0};
    double bulge = 0;
    long flags = 0;
    long index[4] = {0, 0, 0, 0};
};

void read_header(Entity* e, Groups* gs, Header* h)
{
    Group g;
    while (entity_group(gs, &g)) {
        if (common_group(e, g)) {
            continue;
        }
        switch (g.code) {
        case 30:
            e->outline.elevation = group_real(g);
            h->have_elevation = true;
            break;
        case 70:
            h->flags = group_int(g);
            break;
        case 71:
            h->m = group_int(g);
            break;
        case 72:
            h->n = group_int(g);
            break;
        default:
            break;
        }
    }
}

// A vertex's own layer and colour are passed over: the outline is its
// polyline's.
void read_vertex(Groups* gs, Vertex* v)
{
    *v = Vertex{};
    Group g;
    while (entity_group(gs, &g)) {
        if (point_group(&v->p, g, 10)) {
            continue;
        }
        switch (g.code) {
        case 42:
            v->bulge = group_real(g);
            break;
        case 70:
            v->flags = group_int(g);
            break;
        case 71:
        case 72:
        case 73:
        case 74:
            v->index[g.code - 71] = group_int(g);
            break;
        default:
            break;
        }
    }
}

// A face record's face: the indices that are not 0, from 0, when there
// are three or four and all name a vertex record.
void add_face(Mesh* m, const Vertex& v)
{
    MeshFace f{{0, 0, 0, 0}, 0, 0};
    for (const long i : v.index) {
        if (i == 0) {
            continue;
        }
        const long k = std::labs(i) - 1;
        if (k >= static_cast<long>(m->verts.size())) {
            m->bad_faces++;
            return;
        }
        f.hidden |= i < 0 ? 1U << f.n : 0U;
        f.v[f.n++] = static_cast<uint32_t>(k);
    }
    if (f.n < 3) {
        m->bad_faces++;
        return;
    }
    m->faces.push_back(f);
}

// The faces of an M x N polygon mesh, each joining (i, j), (i, j + 1),
// (i + 1, j + 1) and (i + 1, j), with the rows and columns that close it.
void grid_faces(Mesh* m, long rows, long cols, bool closed_m, bool closed_n)
{
    if (rows < 2 || cols < 2 || rows * cols > static_cast<long>(m->verts.size())) {
        m->bad_faces += rows > 0 && cols > 0 ? 1 : 0;
        return;
    }
    const long last_i = closed_m ? rows : rows - 1;
    const long last_j = closed_n ? cols : cols - 1;
    for (long i = 0; i < last_i; i++) {
        for (long j = 0; j < last_j; j++) {
            const long i1 = (i + 1) % rows;
            const long j1 = (j + 1) % cols;
            const auto at = [&](long a, long b) { return static_cast<uint32_t>(a * cols + b); };
            m->faces.push_back({{at(i, j), at(i, j1), at(i1, j1), at(i1, j)}, 4, 0});
        }
    }
}

// What the polyline's kind makes of one vertex.
void take_vertex(Entity* e, const Header& h, const Vertex& v, bool* first)
{
    Outline* o = &e->outline;
    Mesh* m = &e->mesh;
    if ((h.flags & flag_polyface) != 0) {
        if ((v.flags & (vertex_mesh | vertex_face)) == (vertex_mesh | vertex_face)) {
            m->verts.push_back(v.p);
        } else {
            add_face(m, v);
        }
    } else if ((h.flags & flag_mesh) != 0) {
        m->verts.push_back(v.p);
    } else if ((v.flags & vertex_frame) == 0) {
        if ((h.flags & flag_3d) != 0) {
            o->pts3.push_back(v.p);
        } else {
            if (*first && !h.have_elevation) {
                o->elevation = v.p.z;
            }
            o->pts.push_back({v.p.x, v.p.y});
            o->bulges.push_back(v.bulge);
        }
        *first = false;
    }
}

}  // namespace

void read_polyline(Entity* e, Groups* gs)
{
    Outline* o = &e->outline;
    Mesh* m = &e->mesh;
    o->pts.clear();
    o->bulges.clear();
    o->pts3.clear();
    o->elevation = 0;
    m->verts.clear();
    m->faces.clear();
    m->bad_faces = 0;
    Header h;
    read_header(e, gs, &h);
    o->extrusion = e->extrusion;
    const bool polyface = (h.flags & flag_polyface) != 0;
    const bool grid = !polyface && (h.flags & flag_mesh) != 0;
    const bool is3d = (h.flags & flag_3d) != 0;
    Vertex v;
    Group g;
    bool first = true;
    while (group_next(gs, &g)) {
        const std::string_view name = group_name(g);
        if (g.code != 0 || name != "VERTEX") {
            if (g.code == 0 && name == "SEQEND") {
                skip_entity(gs);
            } else {
                group_hold(gs);  // no SEQEND: the next entity starts here
            }
            break;
        }
        read_vertex(gs, &v);
        take_vertex(e, h, v, &first);
    }
    if (polyface || grid) {
        e->what = EntityWhat::mesh;
        m->kind = polyface ? MeshKind::polyface : MeshKind::polygon;
        if (grid) {
            grid_faces(m, h.m, h.n, (h.flags & flag_closed) != 0, (h.flags & flag_closed_n) != 0);
        }
        return;
    }
    e->what = EntityWhat::outline;
    o->kind = is3d ? OutlineKind::polyline3d : OutlineKind::polyline2d;
    o->closed_flag = (h.flags & flag_closed) != 0;
}
