// The full-precision pass over one drawing: every closed outline of the
// ENTITIES section filled with faces in world coordinates, every mesh
// written as its own faces.
#pragma once

#include <cstdio>
#include <vector>

#include "dxf/all_entity.h"
#include "dxf/all_reader.h"
#include "dxf/input.h"
#include "dxf/output.h"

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

// Writes the opening records, the faces, then the closing records. Throws
// RunError on any failure; the caller closes the streams.
void convert_all(Input* in, Output* out, const AllOptions& opt, AllStats* st);

// The diagnostics of a pass, a few lines on f.
void print_all_stats(std::FILE* f, const AllStats& st);
