// Shoving a found path into place: the path's vias and jumpers get room,
// every routed segment is rebuilt by the stitching routines (which push
// other routes aside) and, when nothing failed, the path is mapped and put
// into the open journal level. A failed shove leaves the path as a saved
// candidate of the nearest-approach record and the blocked areas marked
// with the design-rule mark in the maze, so the next attempt avoids them.
//
// The shove state is one global record: the failure flag the stitching
// routines set too, the jump permission, and the two scratch records
// (an unchanged copy of the path and a work copy) that the gathering
// treats as the goal's copper while a shove runs. Everything else lives on
// the scratch stack and is returned on every path.
#pragma once
#include <cstdint>

#include "db/err.h"
#include "db/records.h"

enum : uint16_t {
    kMzNoJump = 0x0020,      // MzFlags: no jumpers
    kMzLoopPrevent = 0x8000, // MzFlags: the router's own repeat guard
};

// The shove state.
struct ShoveState {
    int32_t shoveFailed = 0;  // 1 once any step failed
    int32_t jumpsAllowed = 0; // 1 unless No Jump is set
    int32_t word1 = 0;        // cleared at the start of every shove
    int32_t word2 = 0;
    Conn* original = nullptr; // unchanged copy of the path being rebuilt (null: none)
    Conn* work = nullptr;     // its copy without corner widths
    Conn* cleared = nullptr;  // the cleared path under construction (null: none)
    // 1 while the via clearing may rip up what blocks a via that no push
    // clears: the blocking connections become hops and are re-routed with
    // the installation.
    int32_t viaHops = 0;
    // 1 while an installation is tried again with viaHops (installpath):
    // the shove then keeps no nearest candidate.
    int32_t viaRipRetry = 0;
    // 1 when the last shove's via clearing failed.
    int32_t viaFailed = 0;
};
extern ShoveState g_shove;

// Shoves the path into place; 1 when it was shoved, mapped and put into
// the journal level. The path is replaced by the result either way.
int32_t mzShovePath(Conn* path);
// Rebuilds the routed segments of the path; 1 success, 0 failure.
int32_t ClearSeg(Conn* path);
// Re-checks the boxes of the cleared path's segments, tracing each one that
// meets other copper; 1 clean. It changes nothing.
int32_t doubleCheck(const Conn* path);
// Moves half-grid corners where a gap meets routed copper onto the grid.
void snipPathEnds(Conn* path);
// Swaps x and y of every corner.
void ConnTranspose(Conn* record);
// True when a cell of this code keeps it under a design-rule mark: seed
// moves, rule and temporary marks, blocked cells and the border.
bool RuleMarkKeeps(int32_t code);
// Marks the maze cells of the segment's box with the design-rule mark.
void markSegmentBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t layer);

// The cleared path's editing, shared by ClearSeg and the stitching bodies:
// appends corner i + 1 of the source as the end of segment i, the
// segment taking corner i's layer and width (a gap when unrouted).
void ShoveAppendSeg(Conn* out, const Conn* source, int32_t i, bool unrouted);

// True when after holds a via at a point outside the maze extent where
// before had none and that via comes nearer another net's segment or via
// than the layer's via clearance, measured on the design's records (the
// map holds nothing beyond its extent). The shove fails such a path.
bool ViaMovedOntoOtherCopper(const Conn* before, const Conn* after);
