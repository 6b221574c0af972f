// The split tool ("&Segment|S") and the layer swap of the Route view: a
// routed segment of the connection in hand follows the pointer sideways,
// joined back to the unmoved rest by a perpendicular or 45-degree jog,
// and while the tool runs a layer command moves the picked segment to
// another layer with vias at both ends.
//
// Guarantees: every tentative shape lives in a journal level inside the
// tool's own level and is kept only when it passes the rule check (and
// lies inside the maze extent); a refused move leaves the last accepted
// shape; an install commits everything (journal depth 0 afterwards) and
// enables Undo, a refused install changes nothing and the tool goes on;
// an abort rejects every level, so the design is as it was.
#pragma once
#include <cstdint>

#include "db/err.h"

enum : ErrCode {
    kErrSplitNoMapObj = 56110, // the map is in use but the connection has no map-object index
    kErrSplitNoConn = 56120,   // no connection in hand
    kErrSplitDepth = 56190,    // the journal is not at depth 0 after an install
};

enum : int32_t {
    kSplitCornersAdded = 4, // a move adds at most two doubled ends and two copies
};

// Starts the tool on the connection in hand at crn1Index: on an unrouted
// gap the manual route tool takes over. 1 when a tool runs.
int32_t SplitInit();
// The tool's hook; 1 when it took the command.
int32_t splitTrack(int32_t command);
// The segment moved so that it runs through the pointer (x, y): with
// diagonal, the jog runs at 45 degrees (allowed only while the current
// sweep's diagonal mode is 1 or 2), with straightEnds perpendicular. 1 when
// the shape was accepted into the tool's level.
int32_t splitMove(int32_t x, int32_t y, bool straightEnds, bool diagonal);
// splitMove at the pointer with the diagonal join, else with straight ends.
int32_t splitPreview();
// Installs the tool's change and ends the tool; a refusal beeps and the
// tool goes on. 1 when installed.
int32_t splitInstall();
// Rejects every level and ends the tool with the connection as stored.
void splitCancel();
// Moves the segment at crn1Index to the layer with vias at both ends; 1
// when the change was committed into the tool's level.
int32_t swapSeg(int32_t layer);
// swapSeg on the first fitting of: the layer of the segment before, of the
// segment after the next corner, the active layer, the previous layer
// (never the present layer or 0). 1 on the first success.
int32_t splitAltLayer();
