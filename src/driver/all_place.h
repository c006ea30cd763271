// Where the faces of the full-precision mode lie: each entity read made
// into regions of faces with their corners in world coordinates, ready to
// be written, and the counts of what was made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/all_entity.h"
#include "dxf/all_reader.h"
#include "dxf/all_writer.h"
#include "dxf/dxf_writer.h"
#include "geometry/fill.h"

// The bound of one run's work through INSERTs. An array or a nest of
// arrays multiplies a few bytes of drawing into any number of copies, so
// a run places at most max_copies block copies and max_faces faces of
// them; the rest is left out and counted. Ten million copies is ten times
// the entities of the largest drawings met in practice; ten million faces
// are about 1.2 GB of output. The faces of one INSERT are written in parts
// of about flush_faces, so that memory stays a few megabytes however many
// it places.
inline constexpr long default_max_copies = 10000000;
inline constexpr long default_max_faces = 10000000;
inline constexpr std::size_t default_flush_faces = 1 << 16;

struct AllOptions {
    double tolerance = 0;  // chord tolerance in drawing units; 0: each outline's default
    long max_copies = default_max_copies;
    long max_faces = default_max_faces;
    std::size_t flush_faces = default_flush_faces;
};

// What the pass did, for the diagnostics. Counts by OutlineKind and
// MeshKind; a first_... line is 0 while there is none.
struct AllStats {
    long filled[all_outline_kinds] = {};  // closed outlines cut into faces
    long outline_faces = 0;
    long open[all_outline_kinds] = {};    // open outlines, not filled
    long first_open = 0;
    long empty = 0;            // closed outlines with no area: no face
    long first_empty = 0;
    long crossing = 0;         // outlines that cross or touch themselves, filled even-odd
    long first_crossing = 0;
    long rounded = 0;          // outlines cut after their crossing points were rounded: faces may be off
    long first_rounded = 0;
    long not_plane = 0;        // 3D outlines off their plane by more than the tolerance
    long first_not_plane = 0;
    long out_of_range = 0;     // outlines whose points overflow the doubles: no face
    long first_out_of_range = 0;
    long meshes[2] = {};
    long mesh_faces = 0;
    long bad_mesh_faces = 0;   // face records that name no face
    long drawn_faces = 0;      // 3DFACE, SOLID and TRACE written as they are
    long inserts = 0;          // INSERTs placed, each copy of an array counted
    long missing_block = 0;    // INSERTs of a block the drawing lacks
    long first_missing_block = 0;
    long bad_insert = 0;       // INSERTs with no transform (a zero extrusion, a value beyond the range)
    long first_bad_insert = 0;
    long bound_inserts = 0;    // INSERTs of the drawing left out in whole or in part at the bound of the work
    long first_bound_insert = 0;
    double bound_copies = 0;   // the block copies they would have placed beyond it
    std::vector<KindCount> passed;
};

// Adds the counts of from, times over, to *to (not the kinds passed over);
// a first line of from counts where to has none.
void stats_add(AllStats* to, const AllStats& from, long times);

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

// The faces of a block's own entities, cut once in the block's
// coordinates and placed by each INSERT of it with its transform: an
// affine map takes a cut to the cut of the image. A chord tolerance given
// in drawing units is divided for the cut by the power of two 2^stretch
// at or above the transform's largest stretch, so that its image keeps
// the tolerance; each block has a cut for each stretch its INSERTs need.
struct BlockCut {
    int stretch = 0;
    Regions own;
    AllStats counts;
};

// One INSERT whose copies are being placed: the block's entities of the
// current copy are gone through in turn, each INSERT among them placed
// whole before the next entity, as a walk over the nesting that keeps no
// frame on the call stack however deep the blocks nest.
struct InsertLevel {
    const Entity* e;         // the INSERT
    uint32_t block;
    Affine outer;            // the transform of the block that holds it
    std::string_view layer;  // what its layer 0 and colour 0 become
    int colour;
    int64_t cols;
    int64_t copies;          // cols times rows, up to 2^60
    int64_t next;            // the copy to place once this one is done
    Affine copy;             // the transform of the copy being placed
    std::size_t item;        // the block's next entity in that copy
};

// Working memory of the placing, reused from entity to entity.
struct PlaceWork {
    Fill fill;
    FillWork work;
    std::vector<P2> loop;
    std::vector<V3> world;  // the fill's corners in the world
    Entity flat;            // a curve made into an outline
    std::vector<P2> curve;  // its points in its plane
    std::vector<P2> hatch;  // a hatch's loops, one after the other
    std::vector<uint32_t> ends;
    std::vector<P2> path;
    const Blocks* blocks = nullptr;  // the drawing's blocks, read before the entities
    std::vector<std::vector<BlockCut>> cuts;  // by block, made as INSERTs first need them
    std::vector<InsertLevel> levels;          // the INSERTs being placed, outermost first
    long block_copies = 0;                    // block copies placed in the run
    long block_faces = 0;                     // faces they placed
    bool bound = false;                       // the bound of the work was reached: no more copies
    const Entity* insert = nullptr;           // the INSERT of the drawing being placed
    long insert_copies = 0;                   // block_copies when it began
};

// Starts the region of e in out, with its corners pts, and adds one face
// to it (four corner indices from the region's first, a triangle repeating
// its third; bit k of hidden hides the edge from corner k).
void add_region(Regions* out, const Entity& e, const std::vector<V3>& pts);
void add_face(Regions* out, uint32_t a, uint32_t b, uint32_t c, uint32_t d, unsigned hidden);

// The kinds place_entity hands on: curves (flattened into outlines and
// placed as those), INSERTs (their blocks' faces where they put them) and
// faces drawn as they are.
void place_curve(Regions* out, PlaceWork* w, const Entity& e, const AllOptions& opt, AllStats* st);
void place_insert(Regions* out, PlaceWork* w, const Entity& e, const AllOptions& opt, AllStats* st);

// place_insert in parts, so that the faces of an INSERT that places
// millions of them can be written as they come: insert_begin starts it,
// insert_more places copies into out until the INSERT is done (true) or out
// holds at least faces faces (false: write out, empty it and call again).
// e stays in place until insert_more returns true.
void insert_begin(PlaceWork* w, const Entity& e, AllStats* st);
bool insert_more(Regions* out, PlaceWork* w, const AllOptions& opt, AllStats* st, std::size_t faces);
void place_face(Regions* out, const Entity& e, AllStats* st);
void place_hatch(Regions* out, PlaceWork* w, const Entity& e, const AllOptions& opt, AllStats* st);

// Adds the faces of w->fill with corners w->world as the region of e, and
// counts them; false, with nothing added, when a corner is not finite.
bool add_fill(Regions* out, PlaceWork* w, const Entity& e, AllStats* st);

// Adds the faces of e to out and counts them (and what gives none) in st.
void place_entity(Regions* out, PlaceWork* w, const Entity& e, const AllOptions& opt, AllStats* st);

// Writes the faces of r; texts is working memory for the corner texts,
// made once for all the faces of a region.
void write_regions(FaceWriter* w, const Regions& r, std::vector<CornerText>* texts);
