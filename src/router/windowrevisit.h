// The windows a sweep visits after its walk. A path routed up to a
// window's edge leaves the rest of its gap to the windows beyond that edge;
// when the walk has already passed them, the gap would wait for the next
// sweep (after the last sweep, for ever). Once the walk is complete the
// sweep visits, for each such gap, one more window over it and runs its
// passes there on such connections only; a connection is taken up at most kRevisitsMax times a
// sweep, so the visits end even where a gap is wider than a window.
#pragma once
#include <cstdint>

enum : int32_t {
    kRevisitsMax = 4,         // further windows one connection may get in a sweep
    kRevisitMarginGrids = 16, // a gap's end lies this far inside a further window's edge
};

// A sweep begins: its walk is not complete and no connection was taken up;
// `further` tells whether it visits further windows after its walk.
void RevisitReset(bool further = false);
// True once the walk of the sweep in progress is complete.
bool RevisitWalkDone();
// The walk is complete: the windows to come are the further ones.
void RevisitWalkComplete();
// True when the connection may be taken up in the window in hand: in the
// walk every connection may, in a further window only those the further
// windows were given to (the others keep what the walk left them).
bool RevisitMayTake(int32_t conn);
// The grid of the run's start point (`startX`, `startY`, pitch `grid`) and
// the half sizes of a window, in database units.
struct RevisitFrame {
    int32_t startX, startY;
    int64_t grid;
    int64_t halfWidth, halfHeight;
};
// The centre of the next further window, on the frame's grid: false when
// no connection is left with a gap routed up to a window's edge (the sweep
// ends, and the next one begins with its walk). A gap that
// fits in the window gets a window centred on it; a longer one a window
// that holds its first end and reaches toward the other, so that the
// further windows of one connection carry its route along the gap.
bool RevisitNext(const RevisitFrame& frame, int32_t* x, int32_t* y);
