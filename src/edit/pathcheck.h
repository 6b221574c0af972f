// The path checks and track geometry the hand-routing tools share: the
// routed length of a path, the length check of a follow-up change, the
// follow-up of a move on the net's other connections that run along the
// same copper, the clean-up of a path's ends, the join of a path's open
// end to the nearest connection of its net, and the test whether two pins
// are already joined through the connections held in the journal.
//
// Guarantees: a follow-up that fails the length check, or that would pass
// the corner limit, is left alone; the join's trial variants live in
// journal levels that are rejected, so the journal is as it was.
#pragma once
#include <cstdint>

#include "db/err.h"
#include "db/records.h"

enum : ErrCode {
    kErrPathStartX = 61481,     // the stored path does not meet the moved one's first corner (x)
    kErrPathStartY = 61482,     // ... (y)
    kErrPathCounts = 61494,     // the corner counts' difference disagrees with the run's
    kErrPathShift = 61456,      // a shifted corner index beyond the copy
    kErrRingPool = 61471,       // the owner of the ring test's working pool
    kErrRingNoLevel = 61473,    // the ring test without an open journal level
    kErrRingEmptyGroup = 61477, // a pin appended to an empty group
    kErrRingMerge = 61490,      // the group count would fall below 1
    kErrRingGroups = 61491,     // more than one group per journal item
};

enum : int32_t {
    kFinalCheckSlack = 1, // database units a follow-up's length change may differ by
};

// The sum of the lengths of the routed segments.
int32_t pathLength(const Conn* path);
// 1 when the new path's routed length minus that of the item's stored
// connection differs from the expected change by at most 1 unit; else the
// two paths go to the trace and 0.
int32_t finalCheck(int32_t item, const Conn* newPath, int32_t expected);
// Clears the first corner's via; removes the last but one corner when the
// last two agree in position, width and layer.
void pathTrimEnds(Conn* path);
// After a move of the connection in hand was installed (its journal image
// is the moved path): the net's other journal connections that shared the
// old run from a moved pin take the moved corners.
void pathCheck(const Conn* moved);
// The Manhattan distance from the point to the connection's from pin; the
// connection is reversed when its to pin is nearer and that distance
// answered; INT32_MAX when an end is a free node.
int32_t trackDistance(Conn* conn, int32_t x, int32_t y);
// Ends the path at the from pin of `nearest` (oriented so): the path is
// cut after crn2Index and its last corner is that pin's corner.
void trackJoin(Conn* path, const Conn* nearest);
// Joins the path's open end to the nearest journal connection of its net
// (not the connection in hand, not one joining the same two pins); 1 when
// joined, 0 when there is none.
int32_t trackJoinNearest(Conn* path);
// 1 when the two pins are joined through the journal's connections (items
// in the removed state skipped); needs an open level.
int32_t ringCheck(int32_t compA, int32_t pinA, int32_t compB, int32_t pinB);
