// The entities of the full-precision mode as their readers give them:
// outlines in their own coordinates, meshes as their own faces.
//
// Each kind of entity has one reader, found by name in a table, so a new
// kind is one new reader and one line in the table. A reader is called
// right after the code 0 group that names its entity and reads up to the
// code 0 that starts the next one, which it leaves held for the next read.
// The records are reused from entity to entity: their buffers grow to the
// largest entity and stay, so memory follows the largest entity, not the
// drawing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/groups.h"
#include "geometry/space.h"

enum class OutlineKind { lwpolyline, polyline2d, polyline3d };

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

enum class EntityWhat { outline, mesh, none };

struct Entity {
    EntityWhat what = EntityWhat::none;
    std::string layer;   // group 8; "0" when the entity names none
    int colour = -1;     // group 62, -1 when the entity sets none
    long line = 0;       // the line of the code 0 that starts it
    Outline outline;
    Mesh mesh;
};

// Reads the groups of one entity, after the code 0 group that names it;
// fills e (whose line is set) or leaves e->what at none for an entity that
// holds nothing to draw.
using EntityReader = void (*)(Entity* e, Groups* gs);

struct EntityKind {
    std::string_view name;
    EntityReader read;
};

void read_lwpolyline(Entity* e, Groups* gs);
void read_polyline(Entity* e, Groups* gs);

// The kinds the full-precision mode reads; every other kind is passed over.
inline constexpr EntityKind entity_kinds[] = {
    {"LWPOLYLINE", read_lwpolyline},
    {"POLYLINE", read_polyline},
};

// Takes the groups every entity may have (layer, colour); false for any
// other group.
bool common_group(Entity* e, const Group& g);

// Passes over the rest of an entity, up to the next code 0, which it holds.
void skip_entity(Groups* gs);
