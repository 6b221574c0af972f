// The manual route tool's entry checks (see manualcheck.h).
#include "edit/manualcheck.h"

#include "edit/mapinuse.h"
#include "router/maze.h"

// Checks the goal for a connection, then corner order, then its map entry; the overload without
// arguments passes the current state.
void manualInitCheck(const MzGoal* goal, bool mapInUse) {
    if (goal == nullptr || goal->conn == 0)
        ErrReport(kErrManualNoConn, 0);
    // Equal indices fail too: 3 and 3 span no segment.
    if (goal->crn1Index >= goal->crn2Index)
        ErrReport(kErrManualCrnOrder, goal->crn1Index);
    if (mapInUse && goal->objIndex == 0)
        ErrReport(kErrManualNoMapObj, goal->conn);
}

void manualInitCheck() { manualInitCheck(Goal(), MapInUse()); }
