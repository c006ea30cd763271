// Step 3 of the region filler: where the loops meet.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/fill.h"
#include "geometry/fill_ring.h"

// Whether any two edges of the rings through *starts meet, other than
// neighbours at their shared node. If so, cuts every edge at every point
// where another edge crosses or touches it, drops edges present an even
// number of times, relinks the pieces at each point into rings that touch
// at most at nodes and never cross, and puts those in *starts; crossing
// points are added to out->corners and counted in out->stats. The even-odd
// region stays the same: it depends on the set of edges alone.
bool meetings(Ring* g, std::vector<uint32_t>* starts, Fill* out, FillWork* work);
