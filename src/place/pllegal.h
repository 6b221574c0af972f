// The last step of the annealing run: every listed component whose box
// still overlaps another's, leaves the board outline or breaks an area
// obstacle is moved to the free spot of the placement grid nearest to it
// (rings of grid steps around it, a few rings beyond the first free one
// for the least score), or of a grid four times finer when the placement
// grid has none, when that lowers the score's total. Locked and
// fixed components never move; the net lengths the score caches stay
// current.
#pragma once
#include <cstdint>

enum : int32_t {
    kPlLegalMaxTries = 250000, // spots tried for one component
    kPlLegalExtraRings = 2,   // rings searched beyond the first free spot
    kPlLegalPasses = 2,
    kPlLegalFineSteps = 4, // the finer search steps by a quarter of the grid
};

// Answers the change of the total (undivided, 0 or below).
int64_t PlLegalize(int32_t xStep, int32_t yStep);
