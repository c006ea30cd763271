// The full-precision pass over one drawing: every closed outline of the
// ENTITIES section filled with faces in world coordinates, every mesh
// written as its own faces.
#pragma once

#include <cstdio>
#include <vector>

#include "driver/notes.h"
#include "dxf/all_entity.h"
#include "dxf/all_reader.h"
#include "dxf/all_writer.h"
#include "dxf/dxf_writer.h"
#include "geometry/fill.h"
#include "io/input.h"
#include "io/output.h"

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

// The pass's working records. Their buffers grow to the largest entity
// and are kept, so memory follows the largest entity, not the drawing.
struct AllPass {
    AllReader reader;
    Entity e;
    Fill fill;
    FillWork work;
    std::vector<P2> loop;
    std::vector<V3> world;          // the fill's corners in the world
    std::vector<CornerText> texts;  // their texts, made once for all their faces
};

// Checks that the input is a text drawing and reads it up to its ENTITIES
// section, before any output is opened. Throws RunError.
void all_begin(AllPass* p, Input* in);

// Writes the faces of the section and the closing records through w, whose
// opening records are written. Throws RunError on any failure; the faces
// before it stay written, and the caller closes the streams.
void all_run(AllPass* p, FaceWriter* w, const AllOptions& opt, AllStats* st);

// The counts of a pass as notes: a few lines.
void print_all_stats(const Notes* n, const AllStats& st);
