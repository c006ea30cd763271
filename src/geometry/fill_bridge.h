// Step 5 of the region filler: holes joined into their outer rings.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/fill.h"
#include "geometry/fill_ring.h"

// Step 5 for every hole (odd depth), in order of their leftmost nodes,
// which become their starts; holes is working memory. A hole with no ring
// around it, or no bridge, marks the faces inexact: it cannot happen for
// rings that nest.
void bridge_holes(Ring* g, std::vector<uint32_t>* starts, FillStats* stats, std::vector<uint32_t>* holes,
                  const std::vector<uint32_t>& depth);
