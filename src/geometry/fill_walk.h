// Step 3d of the region filler: the pieces of cut loops relinked into rings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/fill.h"
#include "geometry/fill_ring.h"

// Walks along the pieces, paired at each vertex as neighbours in angular
// order, cut into rings; the vertices' nodes start at base. The pieces are
// work->pairs, vertex pairs lo << 32 | hi of the nv vertices; vertex v's
// place and corner are node base + v's. The rings, of new nodes, replace
// *starts; work->b, c, d, e, f and keys are working memory.
void walk_pieces(Ring* g, std::vector<uint32_t>* starts, FillWork* work, uint32_t base, size_t nv);
