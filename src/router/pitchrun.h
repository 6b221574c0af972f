// The run's grids. On a routing grid finer than the design's track pitch
// (GridFineness above 1) the searches see more leads, but every mark the
// router counts in cells stands for less board, and the sweeps' rips and
// shoves play out differently: such a run can leave more connections open
// than the same design on a coarser grid. A run from the start on such a
// grid that leaves connections open therefore routes the design again on
// twice the grid (and twice a set via grid), from the copper it started
// with and the sweeps as they stood, as long as the grid it ran on was
// finer than the pitch: the last run is on a grid at least the pitch. Where
// twice the grid would pass the pitch by more than a quarter of it, a run
// on the pitch itself comes before the one on twice the grid, when
// the design lets copper lie off its grid and sets no via grid: a grid a
// little finer than the pitch is then not followed only by one half as
// coarse again. The run keeps the routing that left the most connections
// complete, the finest grid's of equals. Copper routed on twice a grid lies
// on it, copper routed on the pitch off it; the header keeps the design's
// own grids. A run stopped part way keeps the best routing so far in the
// same way.
#pragma once
#include <cstdint>

enum : int32_t {
    kPitchRunsMax = 5, // runs of one start: the design's grid and four coarser ones
    // A run on the pitch comes before the one on twice the grid where that
    // passes this percentage of the pitch.
    kPitchPassPercent = 125,
};

// A run starts from the start: on a grid finer than the pitch, the image
// of the design to route again from is taken; otherwise nothing is kept.
void PitchRunStart();
// A run is resumed: the grid it was on is the one it goes on with, and
// the images of an earlier start are dropped.
void PitchRunForget();
// The run on one grid has ended. True when the design is set for the run
// on the next grid (the image put back, the grids doubled): the caller
// starts the sweeps again. False when the run is over: the most complete
// routing is in the design and the header has its own grids.
bool PitchRunNext();
// The run was stopped: the most complete routing of the grids run so far
// (this one's too) stays, with the design's own grids.
void PitchRunStop();
// True while the run routes on a grid coarser than the design's own.
bool PitchRunCoarser();
