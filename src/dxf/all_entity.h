// The entities of the full-precision mode as their readers give them:
// outlines in their own coordinates, meshes as their own faces.
//
// Each kind of entity has one reader, found by name in a table, so a new
// kind is one new reader and one line in the table; the reader reads the
// kind's own groups and leaves those of every entity to common_group. A
// reader is called right after the code 0 group that names its entity and
// reads up to the code 0 that starts the next one, which it leaves held
// for the next read. The records are reused from entity to entity: their
// buffers grow to the largest entity and stay, so memory follows the
// largest entity, not the drawing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/groups.h"
#include "geometry/place.h"
#include "geometry/space.h"
#include "geometry/spline.h"

// The kinds of outline, as the diagnostics count them. The curves and the
// hatch boundaries reach the filler as loops of the first three kinds'
// shape (2D in an object coordinate system, or 3D in the world).
enum class OutlineKind { lwpolyline, polyline2d, polyline3d, circle, arc, ellipse, spline, hatch };
inline constexpr int all_outline_kinds = 8;

// A polyline as drawn: its vertices and whether it is closed.
struct Outline {
    OutlineKind kind = OutlineKind::lwpolyline;
    // The 2D kinds: vertices in the entity's object coordinates, with the
    // bulge of the arc from each vertex to the next (0: a straight edge).
    std::vector<P2> pts;
    std::vector<double> bulges;
    double elevation = 0;
    V3 extrusion{0, 0, 1};
    // A 3D polyline: vertices in world coordinates.
    std::vector<V3> pts3;
    bool closed_flag = false;  // flag bit 1
};

enum class MeshKind { polyface, polygon };

struct MeshFace {
    uint32_t v[4];      // vertex indices, from 0
    int n;              // 3 or 4
    unsigned hidden;    // bit k: the edge from corner k to the next is invisible
};

// A mesh: vertices in world coordinates and the faces that join them.
struct Mesh {
    MeshKind kind = MeshKind::polyface;
    std::vector<V3> verts;
    std::vector<MeshFace> faces;
    long bad_faces = 0;  // face records with fewer than three corners or an index out of range
};

enum class CurveKind { circle, arc, ellipse, spline };

// A curve as drawn: a CIRCLE or ARC (centre in the object coordinates of
// the entity's extrusion, radius), an ELLIPSE (centre and major axis in
// the world, ratio, parameter range), or a SPLINE (control points and
// knots, or fit points). Flattened where the chord tolerance is known.
struct Curve {
    CurveKind kind = CurveKind::circle;
    V3 centre{0, 0, 0};
    double radius = 0;
    V3 major{1, 0, 0};
    double ratio = 1;
    double start = 0;  // ELLIPSE parameters, radians
    double end = 0;
    long flags = 0;    // SPLINE group 70: 1 closed, 2 periodic
    Bspline spline{3, {}, {}, {}, false};
    std::vector<V3> fit;
    bool have_start_tangent = false;
    bool have_end_tangent = false;
    V3 start_tangent{0, 0, 0};
    V3 end_tangent{0, 0, 0};
};

// An INSERT: the block it names and where it puts it (base left 0 here:
// the block gives it).
struct InsertRef {
    std::string block;
    Insert at{};
};

// A face already drawn: 3DFACE, SOLID or TRACE, its corners in the world
// (SOLID and TRACE turned to the world and into a 3DFACE's corner order).
struct FaceRec {
    V3 c[4];
    unsigned hidden = 0;
};

// One edge of a HATCH's edge path, in the hatch's object coordinates.
enum class EdgeKind { line, arc, ellipse, spline };

struct HatchEdge {
    EdgeKind kind = EdgeKind::line;
    P2 a{0, 0};          // line: start; arcs: centre
    P2 b{0, 0};          // line: end; elliptic arc: major axis from the centre
    double radius = 0;   // circular arc
    double ratio = 1;    // elliptic arc: minor over major
    double start = 0;    // arcs: degrees, counterclockwise from the major axis
    double end = 360;
    bool ccw = true;     // false: the edge runs clockwise, its angles given as 360 - angle
    Bspline spline{3, {}, {}, {}, false};
    std::vector<V3> fit;
};

// A boundary path: a polyline (vertices with bulges, always closed) or a
// chain of edges.
struct HatchPath {
    bool polyline = false;
    long flags = 0;  // group 92
    std::vector<P2> pts;
    std::vector<double> bulges;
    std::vector<HatchEdge> edges;
};

// A HATCH: its boundary paths, in the object coordinates of the entity's
// extrusion at its elevation (the Z of its point 10/20/30), and its style
// (0 normal: alternate nesting levels are holes; 1 outer: the outermost
// paths and their holes; 2 ignore: the outermost alone).
struct Hatch {
    std::vector<HatchPath> paths;
    double elevation = 0;
    long style = 0;
};

enum class EntityWhat { outline, mesh, curve, insert, face, hatch, none };

// The groups every kind of entity may have, with one meaning in all of
// them, taken by one reader (common_group) so that a kind's reader reads
// its own groups alone. A kind without an extrusion or an elevation of its
// own passes over what is read here.
struct EntityCommon {
    std::string layer = "0";  // group 8; "0" when the entity names none
    int colour = -1;          // group 62, -1 when the entity sets none
    long line = 0;            // the line of the code 0 that starts it
    V3 extrusion{0, 0, 1};    // groups 210, 220, 230
    double elevation = 0;     // group 38
};

struct Entity : EntityCommon {
    EntityWhat what = EntityWhat::none;
    Outline outline;
    Mesh mesh;
    Curve curve;
    InsertRef insert;
    FaceRec face;
    Hatch hatch;
};

// Reads the groups of one entity, after the code 0 group that names it;
// fills e (whose common part start_entity has set) or leaves e->what at
// none for an entity that holds nothing to draw.
using EntityReader = void (*)(Entity* e, Groups* gs);

struct EntityKind {
    std::string_view name;
    EntityReader read;
};

void read_lwpolyline(Entity* e, Groups* gs);
void read_polyline(Entity* e, Groups* gs);
void read_circle(Entity* e, Groups* gs);
void read_arc(Entity* e, Groups* gs);
void read_ellipse(Entity* e, Groups* gs);
void read_spline(Entity* e, Groups* gs);
void read_insert(Entity* e, Groups* gs);
void read_3dface(Entity* e, Groups* gs);
void read_solid(Entity* e, Groups* gs);
void read_hatch(Entity* e, Groups* gs);

// The kinds the full-precision mode reads; every other kind is passed over.
inline constexpr EntityKind entity_kinds[] = {
    {"LWPOLYLINE", read_lwpolyline},
    {"POLYLINE", read_polyline},
    {"CIRCLE", read_circle},
    {"ARC", read_arc},
    {"ELLIPSE", read_ellipse},
    {"SPLINE", read_spline},
    {"INSERT", read_insert},
    {"3DFACE", read_3dface},
    {"SOLID", read_solid},
    {"TRACE", read_solid},
    {"HATCH", read_hatch},
};

// The reader of the kind called name, or null.
EntityReader reader_of(std::string_view name);

// Starts the record of an entity whose code 0 is at line: nothing of the
// one read before it is left in its common part.
void start_entity(Entity* e, long line);

// The next group of an entity into *g; false at the code 0 that starts the
// next entity, which it holds for the next read, and at the end of the
// input.
bool entity_group(Groups* gs, Group* g);

// Takes a group every entity may have (layer, colour, extrusion,
// elevation) into c; false, with nothing read, for any other group.
bool common_group(EntityCommon* c, const Group& g);

// Takes into p the coordinate of a point whose X has group code x (Y is
// x + 10, Z x + 20); false, with nothing read, for any other code.
bool point_group(V3* p, const Group& g, int x);

// Passes over the rest of an entity, up to the next code 0, which it holds.
void skip_entity(Groups* gs);
