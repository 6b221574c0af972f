// The entry checks of the manual route tool: the gap it starts on must be
// a connection in hand with its corners in order and, while the map is in
// use, an object-map entry. A failed check is an internal error; nothing is
// changed before the checks pass.
#pragma once
#include <cstdint>

#include "db/err.h"
#include "router/urstate.h"

enum : ErrCode {
    kErrManualNoMapObj = 56212,  // the map is in use but the connection has no map-object index
    kErrManualNoConn = 56215,    // no connection in hand
    kErrManualCrnOrder = 56217,  // crn1Index is not below crn2Index
};

// Raises the first failing check's internal error for the goal (null counts
// as no connection in hand); returns when all pass.
void manualInitCheck(const MzGoal* goal, bool mapInUse);
// The same on the goal in hand and the router's map state.
void manualInitCheck();
