// When a connection counts as routed, and the counts built on it: a
// connection is complete when every segment is routed (none on the
// connection layer 0) and each end that belongs to a component lies on its
// pin. It is joined when it is complete, or when each end lies on its pin
// and the copper on either side of every gap already touches: a track
// ending at one end of the gap reaches the track leaving its other end on
// the same layer, or the pad of the pin the gap ends on (a wide track laid
// beside a narrow pin, whose own lead onto the pin's centre would come too
// near the next pin); a connection that is one gap from pin to pin is
// joined when its ends are one point, or when they are pins of one
// component whose pads overlap (stacked pads, a pad and its duplicate). The router works on complete connections: a gap is
// work left, and what an installation gains or loses on balance is counted
// in complete connections. The routed figures of a run (the route loop's
// routed count, the statistics, the driver's figures) count joined
// connections, as the copper itself joins them, so what one step adds is
// the change in joined connections it made.
#pragma once
#include <cstdint>

#include "db/records.h"

// 1 when the connection is complete.
bool ConnComplete(const Conn* record);
// True when a segment of the connection is unrouted (on layer 0).
bool ConnHasGap(const Conn* record);
// 1 when the connection is joined.
bool ConnJoined(const Conn* record);

// The half width, in database units, of the copper of the segment that the
// corner starts.
int32_t CrnRadius(const Crn& corner);

// The complete connections of the design, those left out of the
// statistics not counted.
int32_t DesignCompleteCount();
// The joined connections of the design, those left out of the statistics
// not counted.
int32_t DesignJoinedCount();

// One connection of the open journal level as it stood before the level
// and as it stands in it.
struct LevelConnChange {
    int32_t conn; // database index
    bool completeBefore;
    bool completeAfter;
    bool joinedBefore; // counted and joined before the level
    bool joinedAfter;
    bool counted;                  // not left out of the statistics
    int32_t viasBefore, viasAfter; // corners carrying a via (0 when absent)
};

// The corners of a connection that carry a via.
int32_t ConnViaCount(const Conn* record);

// Calls visit for every connection the open level holds; stops early when
// visit answers false. Nothing is visited when no level is open.
void LevelConnChanges(bool (*visit)(const LevelConnChange& change, void* context), void* context);

// The change in complete connections (counted ones) that committing the
// open level would make: gained less lost.
int32_t LevelCompletionChange();
// The same in joined connections: what the routed count adds.
int32_t LevelJoinedChange();
