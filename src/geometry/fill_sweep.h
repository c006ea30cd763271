// Whether the rings of a region are simple and apart: the check that lets
// simple input skip the cutting at crossings.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/fill.h"
#include "geometry/fill_ring.h"

// True when two nodes of the rings through starts lie at one place, or two
// edges meet other than neighbours at their shared node. Exact; O(n log n).
bool any_meeting(const Ring& g, const std::vector<uint32_t>& starts, FillWork* work);
