// The move tool of the Route view: dragging a corner of routed copper. The
// tool splits the picked segment into a drag handle (the one Latched corner),
// moves the dragged corner with the pointer, keeps each position only when it
// passes the rule check (or one of its variants with a neighbouring segment
// left unrouted), and installs the moved path through the router on a click.
// Unrouted gaps, pieces that cannot move inside the maze extent and every
// piece under "&Shove Route" go to the manual route tool instead.
//
// Guarantees: while dragging, one outer journal level holds the positions
// the clicks accepted and exactly one corner carries the Latched flag;
// pointer moves are tried in levels that are always rejected; after
// moveFinish the journal depth is 0, the hook is gone and no corner is
// Latched; a refused install repaints the copper as it was and leaves the
// design unchanged; a handle that would pass the corner limit is refused
// with a beep.
#pragma once
#include <cstdint>

#include "db/err.h"
#include "db/records.h"

enum : ErrCode {
    kErrMoveNoMapObj = 53401,    // MoveInit: the map is in use but the connection has no map object
    kErrMoveConn = 53402,        // MoveInit: the connection in hand is not a valid index
    kErrFindPathLow = 53444,     // findPath: the dragged corner below 1
    kErrFindPathHigh = 53445,    // findPath: the dragged corner above count - 2
    kErrFindPathShort = 53461,   // findPath: the connection has no inner corner to drag
    kErrFindPathConn = 53467,    // findPath: the connection index is not valid
    kErrMoveHandleShort = 53488, // moveInsertHandle: 2 corners or fewer after the copy
    kErrMoveDepth = 53490,       // moveFinish: a journal level is still open
};

enum : int32_t {
    kMoveShoveRetries = 2, // "&Shove Route" retries a refused install as a manual one this often
    kMoveNoCorner = -1,    // the shown corner: none
};

// Starts the move on the connection in hand at crn1Index, or hands the piece
// to the manual route tool. 1 when a tool is running afterwards.
int32_t MoveInit();
// The tool's ToolEventHook.
int32_t moveTrack(int32_t command);
// Splits corner crn1Index into a drag handle, turning the connection end for
// end first when forced, or when allowed and the segment before the corner
// is off-angle. 1 done; 0 refused (a beep) when the copy would pass the
// corner limit.
int32_t moveInsertHandle(bool forceReversal, bool allowReversal);
// Re-finds the drag handle in the connection: crn1Index becomes the last
// corner at the Latched corner's position and layer (the vias normalised
// first when it has more than 3 corners), clamped to 1..count - 2 (0..count
// - 2 without a Latched corner); crn2Index the next.
void validateCrnIndexes(Conn* c);
// Tries the dragged corner at (x, y); 1 when accepted (committed into the
// open outer level), 0 when not.
int32_t findPath(int32_t x, int32_t y);
// 1 when the dragged corner is a free end (no via, its segment unrouted),
// after turning the connection round when only the segment before it is
// unrouted.
int32_t moveCornerFree();
// Installs the moved path and ends the move; clear: also lets go of the
// connection in hand.
void moveFinish(int32_t clear);
