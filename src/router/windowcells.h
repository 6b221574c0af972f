// The routing window's extent in grid cells. A sweep's BOX (width, height
// and the two overlaps) counts cells of the design's track pitch: the
// narrowest net width plus the track-to-track clearance, the grid a design
// routes on by nature. On a routing grid finer than that pitch the window
// takes as many times the cells as one pitch spans whole cells (the
// fineness), so that it covers at least the same board area at any grid
// (within the BOX limits of 500 by 1,000 cells) and a finer grid never
// narrows what one window can route: halving a grid coarser than the pitch
// keeps that grid's window. On the pitch itself, or a coarser grid, the
// window is the BOX as stored. A whole-board sweep of a sweep run routes
// the board at once: its window grows to hold the design's extent and the
// maze border around it (within the same limits), so that no connection of
// the board ends at a window edge that no later window takes up; the
// interactive strategy keeps the person's routing window. The stored BOX
// is never changed.
#pragma once
#include <cstdint>

#include "db/records.h"

struct WindowCells {
    int32_t w = 0, h = 0;                // width and height in grid cells
    int32_t overlapX = 0, overlapY = 0; // overlaps of neighbouring windows
};

// The design's track pitch in database units: the narrowest width of a
// net (connection-grid units) plus the smallest track clearance of a
// routing layer; 0 when the design has no net width or no routing layer.
int64_t DesignTrackPitch();
// The narrowest net width (in connection units; 0 when no net has one).
int64_t DesignTrackWidth();

// How many cells of the routing grid one track pitch spans, rounded up;
// 1 on the pitch or a coarser grid. Marks that stand for a board distance
// but are counted in cells take this many times the cells.
int32_t GridFineness();

// The window of sweep s for the design in hand at its routing grid.
WindowCells SweepWindowCells(const Sweep& s);

// The centre, on one axis, of a window of the given extent (database units)
// that a whole-board attempt opens for a connection spanning lo..hi, the
// window being centred at `centre` on the picked gap: the window moves as
// little as holds the whole span, keeping up to `margin` of room at either
// edge as far as the extent leaves room; a window that holds the span
// already, or a span longer than the extent, keeps the centre.
int64_t WindowCentreHolding(int64_t centre, int64_t extent, int64_t lo, int64_t hi, int64_t margin);
