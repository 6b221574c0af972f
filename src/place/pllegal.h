// The last step of the annealing run: every listed component whose
// copper still conflicts with another's, leaves the board outline or breaks an
// area obstacle is moved to a free spot: the nearest one of the placement
// grid (rings of grid steps around it, a few rings beyond the first free
// one for the least score), else the free spot of least score on a scan of
// the whole area, else the same on a grid four times finer. A component
// that finds no free spot anywhere takes the spot where the movable
// components it conflicts with overlap it least (never a locked or fixed
// one, never leaving the outline), and those displaced look for their own
// free spots in turn, largest first. Every spot keeps the component's position
// on its grid. Locked and fixed components never move; the net lengths
// the score caches stay current; the total never rises (what does not
// lower it is put back).
#pragma once
#include <cstdint>

enum : int32_t {
    kPlLegalRingTries = 4000, // spots of the ring search of one component
    kPlLegalExtraRings = 2,   // rings searched beyond the first free spot
    kPlLegalScanSide = 150,   // the whole-area scan's spots along either side, at most
    kPlLegalFineSteps = 4,    // the finer search steps by a quarter of the grid
    kPlLegalMovesPerComp = 4, // component placings of the displacing stage, per listed component
};

// Answers the change of the total (undivided, 0 or below).
int64_t PlLegalize(int32_t xStep, int32_t yStep);
