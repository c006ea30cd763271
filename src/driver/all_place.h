// Where the faces of the full-precision mode lie: each entity read made
// into regions of faces with their corners in world coordinates, ready to
// be written, and the counts of what was made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dxf/all_entity.h"
#include "dxf/all_reader.h"
#include "dxf/all_writer.h"
#include "dxf/dxf_writer.h"
#include "geometry/fill.h"

struct AllOptions {
    double tolerance = 0;  // chord tolerance in drawing units; 0: each outline's default
};

// What the pass did, for the diagnostics. Counts by OutlineKind and
// MeshKind; a first_... line is 0 while there is none.
struct AllStats {
    long filled[3] = {};       // closed outlines cut into faces
    long outline_faces = 0;
    long open[3] = {};         // open outlines, not filled
    long first_open = 0;
    long empty = 0;            // closed outlines with no area: no face
    long first_empty = 0;
    long crossing = 0;         // outlines that cross or touch themselves, filled even-odd
    long first_crossing = 0;
    long not_plane = 0;        // 3D outlines off their plane by more than the tolerance
    long first_not_plane = 0;
    long out_of_range = 0;     // outlines whose points overflow the doubles: no face
    long first_out_of_range = 0;
    long meshes[2] = {};
    long mesh_faces = 0;
    long bad_mesh_faces = 0;   // face records that name no face
    std::vector<KindCount> passed;
};

// The faces of one entity: its look, its corners, and four corner indices
// a face (a triangle repeats its third), counted from the region's first
// corner, with the edges each face hides.
struct Region {
    std::size_t layer_at;
    std::size_t layer_len;
    int colour;
    std::size_t corner_at;
    std::size_t corner_n;
    std::size_t face_at;
    std::size_t face_n;
};

struct Regions {
    std::vector<Region> list;
    std::string layers;
    std::vector<V3> corners;
    std::vector<uint32_t> faces;
    std::vector<uint8_t> hidden;
};

void regions_clear(Regions* r);

// Working memory of the placing, reused from entity to entity.
struct PlaceWork {
    Fill fill;
    FillWork work;
    std::vector<P2> loop;
    std::vector<V3> world;  // the fill's corners in the world
};

// Adds the faces of e to out and counts them (and what gives none) in st.
void place_entity(Regions* out, PlaceWork* w, const Entity& e, const AllOptions& opt, AllStats* st);

// Writes the faces of r; texts is working memory for the corner texts,
// made once for all the faces of a region.
void write_regions(FaceWriter* w, const Regions& r, std::vector<CornerText>* texts);
