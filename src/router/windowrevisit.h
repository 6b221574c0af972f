// The windows the run's last sweep visits after its walk. A gap the walk
// left open, because a path was routed up to a window's edge and the
// windows beyond were already passed, or because the connection was ripped
// up after its window or failed there, would wait for a later sweep, and
// there is none. Once the walk is complete the sweep visits further
// windows, each over the first gap of an open connection and of every
// other open connection whose gap it holds, and runs its passes there on
// those connections only. The further windows come in rounds: the first
// gives every open connection one window, a later one only those whose gap
// changed since their last window (the route went on toward the other end,
// or the connection was ripped up), as the same gap in the same window
// meets the same obstacles. The rounds end with one that gives no window,
// or after kRevisitsMax rounds; together they spend at most
// kRevisitEffortPercent of the wavefront steps the run spent before them,
// so the visits end and cost the run a bounded share of its time.
#pragma once
#include <cstdint>

enum : int32_t {
    kRevisitsMax = 8, // rounds of further windows
    // A gap's end lies this many track pitches (the whole grid cells one
    // spans) inside a further window's edge.
    kRevisitMarginPitches = 16,
    kRevisitEffortPercent = 40, // the further windows' wavefront steps, of the run's before them
};

// A run begins (or resumes): its wavefront steps are counted from here.
void RevisitRunStart();

// A sweep begins: its walk is not complete and no connection was given a
// window;
// `further` tells whether it visits further windows after its walk.
void RevisitReset(bool further = false);
// True when the sweep in progress is the run's last (it visits further
// windows after its walk).
bool RevisitLastSweep();
// True once the walk of the sweep in progress is complete.
bool RevisitWalkDone();
// The walk is complete: the windows to come are the further ones.
void RevisitWalkComplete();
// True when the connection may be taken up in the window in hand: in the
// walk every connection may, in a further window only those the further
// windows were given to (the others keep what the walk left them).
bool RevisitMayTake(int32_t conn);
// The grid of the run's start point (`startX`, `startY`, pitch `grid`) and
// the half sizes of a window, in database units; `fineness` is the grid
// cells one track pitch spans (GridFineness), so that the margin a window
// keeps inside its edges is the same board distance on a finer grid.
struct RevisitFrame {
    int32_t startX, startY;
    int64_t grid;
    int64_t halfWidth, halfHeight;
    int32_t fineness = 1;
};
// The centre of the next further window, on the frame's grid: false when
// no open connection is left a further window, or the steps are spent (the
// sweep ends, and the next one begins with its walk). A gap that fits in
// the window gets a window centred on it; a longer one a window that holds
// its first end and reaches toward the other, so that the further windows
// of one connection carry its route along the gap.
bool RevisitNext(const RevisitFrame& frame, int32_t* x, int32_t* y);
