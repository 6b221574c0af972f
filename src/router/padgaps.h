// Narrow pad gaps marked in the maze before a search (padgaps.cpp).
#pragma once
#include <cstdint>

// Marks, on every routable maze layer, the cells between two pads of nets
// other than net (0: every pad) that a track of halfWidth with its pad
// clearance cannot pass, with the temporary mark.
void MarkNarrowPadGaps(int32_t net, int32_t halfWidth);
