// Copper islands at the end of a routing run: the pieces of an incomplete
// connection's copper (its routed segments between two gaps, with their
// vias) that touch neither a pad of their net nor copper of their net that
// does, however many pieces of the net they pass through, are taken out and
// stored as an unrouted gap. Complete and joined connections, pieces
// holding a free end, and what is joined to a pin (a fan-out to a via
// included) are kept as they are.
#pragma once
#include <cstdint>

struct IslandCount {
    int32_t pieces = 0; // track pieces taken out
    int32_t vias = 0;   // vias taken out: with the pieces or standing alone
};

// Takes the islands of the design's tables out (the edits go to the journal
// level open, or straight to the tables at depth 0) and answers what went.
IslandCount IslandsClear();
// The same count without editing anything.
IslandCount IslandsCount();

// What the last run's end took out (IslandsClear at the end of the run),
// for the run's figures; cleared when a run starts.
IslandCount IslandsRemovedByRun();
void IslandsRunClear();
// The end of a run: takes the islands out, logs what went when anything
// did and keeps the count for IslandsRemovedByRun.
void IslandsEndOfRun();
