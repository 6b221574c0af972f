// The places where an installation failed: the boxes the rule check and the
// shove mark in the maze while an installation runs (a violation's reach, a
// segment the shove could not clear). The marks lie where the installed
// copper stood after the shove had moved it, which may be off the path the
// search found: a via shoved two pitches aside, or a segment pushed over a
// pad, leaves the search's own cells unmarked, and the next search finds the
// same path again. When the repeat guard would give the connection up in the
// run's last sweep, the path's cells that come near the noted places are
// marked instead (the whole path when it comes near none), so that the
// search after goes another way. In an earlier sweep the connection is
// given up as before: a later sweep tries it again on a board that has
// moved on, and a detour forced early costs the others more than it gains.
#pragma once
#include <cstdint>

#include "db/records.h"

enum : int32_t {
    kFailPlacesMax = 64,        // places noted per installation
    kFailPlaceReachPitches = 2, // a path cell this many track pitches from a place is marked
    kFailPlaceMarkCells = 1,    // cells marked on every side of such a path cell
};

// An installation begins: the places of the one before are forgotten.
void FailPlacesClear();
// Notes a place: a box in database units on a database layer (a layer off
// the maze counts for the vias of a path only).
void FailPlaceNote(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t layer);
// The places noted since the last clearing.
int32_t FailPlaceCount();
// Marks with the design-rule mark the cells of path (a found path, corners
// in database units) within kFailPlaceReachPitches pitches of a noted place
// on the place's layer, and the cells of the path's vias within that reach
// of a place on any layer, each with the cells around it; the cells marked
// (0 when the path comes near none of the places).
int32_t FailPlacesMarkPath(const Conn* path);
// Marks every cell of the path, its vias' points on both their layers, with
// the design-rule mark (the cells around them are left): a repeated path
// near none of the places failed where no mark was made on it (a shove
// that failed on the lead into a pad, whose cells the seeding opens again,
// or a fault beyond the reach); the cells marked.
int32_t FailPathMarkWhole(const Conn* path);
