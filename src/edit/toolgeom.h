// The pure geometry of the hand-routing tools: the bend snap of a manual
// segment, the width a new segment takes, the shape class of a corner, the
// drag-handle index after a reversal, the end snap and the maze-box test of a
// dragged corner, and the sideways move of a segment in its normalised frame.
// Nothing here reads or writes the database, the journal or the window: every
// input is a parameter, so each answer depends on its arguments alone.
#pragma once
#include <cstdint>

#include "db/err.h"
#include "db/records.h"

enum : ErrCode {
    kErrMoveBoxCorner = 53469, // moveInBox: corner index outside 0..count - 1
};

// A box, bounds inclusive.
struct GeomBox {
    int32_t minX, minY, maxX, maxY;
};
inline bool GeomBoxHolds(const GeomBox& b, int32_t x, int32_t y) {
    return x >= b.minX && x <= b.maxX && y >= b.minY && y <= b.maxY;
}

// Snaps the pointer (*x, *y) to a level, vertical or (with the diagonal
// option) 45-degree segment from the fixed corner (x0, y0). With the
// diagonal option: level when 2 min(dx, dy) < dx, else diagonal at exactly
// min(dx, dy) in each axis towards the pointer when 2 min(dx, dy) >= dy, else
// vertical. Without it: level when dy < dx, else vertical. Gridless routing
// never snaps.
void snapBend(int32_t x0, int32_t y0, int32_t* x, int32_t* y, bool diagonal, bool gridless);

// What the width of a new manual segment is chosen from.
struct SegWidthInput {
    int32_t corner;       // the fixed corner k
    int32_t cornerPick;   // the corner-pick word of the connection in hand
    int32_t goalWidth;    // the goal width, in width units
    int32_t cornerWidth;  // the fixed corner's present width
    bool layerChanges;    // the new segment's layer differs from the one ending at k
    int32_t netLayerWidth; // the net's width attribute for the new layer, database units; 0 none
    int32_t netWidth;     // the net's width
    int32_t widthUnit;    // database units per width step (at least 1)
};
// The width the fixed corner and the new corner take: the goal width at
// corner 0 with corner-pick 0, or past corner 0 when the corner's width
// differs from it; past corner 0 without a layer change the corner's width
// stays; otherwise the net's width attribute for the layer (in width units)
// when it has one, else the net's width.
int32_t segWidth(const SegWidthInput& in);

// 1 when the segment from (x1, y1) to (x2, y2) is level, vertical or at
// exactly 45 degrees (a zero-length one counts as such).
bool segOnAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// The shape class of corner k (0..count - 1): 0 when both of its segments
// are level, vertical, at 45 degrees, absent or unrouted; 1 when only the
// one before it is at another angle; 2 when only the one after it; 3 both.
int32_t cornerClass(const Conn* c, int32_t k);

// The drag corner's index once the connection of `count` corners is turned
// end for end: count - k when the class is not 1, k lies in 2..count - 2 and
// the corner before k carries a via with its segment routed; else
// count - k - 1. The connection is the one before the reversal.
int32_t moveReversedIndex(const Conn* c, int32_t k, int32_t cls);

// One axis of the end snap: the pointer p, the mouse-down coordinate down,
// the end corner's coordinate. d = end - p; within the snap distance on
// either side, the pointer takes the end's value only once it lies past the
// mouse-down point, away from the end, by more than |d| / 2.
int32_t moveEndSnapAxis(int32_t p, int32_t down, int32_t end, int32_t snap);

// The end snap of the dragged corner v: when v is 1 and the first corner
// lies off the snap grid in x or y, or v is the last but one and the last
// corner does, each axis of (*x, *y) is snapped as above.
void moveEndSnap(const Conn* c, int32_t v, int32_t snap, int32_t downX, int32_t downY, int32_t* x,
                 int32_t* y);

// Whether corner k may be dragged inside the maze extent: walking from k
// towards each end over the corners at k's position, the first corner
// elsewhere must lie inside the box or be joined to the walk by an unrouted
// segment. A walk that reaches the end passes. k outside 0..count - 1 is
// the internal error 53469.
bool moveInBox(const Conn* c, int32_t k, const GeomBox& extent);

// The sideways move of a segment, in the frame where it runs level from S
// at height s.y towards greater x to E; a is the far end of the segment
// before S, b the far end of the segment after E (either may coincide with
// its corner).
struct SplitFrame {
    int32_t ax, ay, sx, sy, ex, ey, bx, by;
};
// The new corners: S moved, the jog's top (x, y) and the jog's foot.
struct SplitResult {
    int32_t sx, sy, jogX, jogY, footX, footY;
};
// Moves the part of S-E up to the pointer (px, py) to the pointer's height,
// joined back to the rest by a perpendicular jog, or a 45-degree one with
// diagonal. probe is the length of the probe lines (the split snap
// distance). 1 with *out filled, 0 when a needed meeting does not exist.
int32_t splitGeometry(const SplitFrame& f, int32_t px, int32_t py, int32_t probe, bool diagonal,
                      SplitResult* out);

// The normalisation of a segment for splitGeometry: x and y exchanged when
// it is not level, then x mirrored about the board's x extent (minX + maxX
// - x) when it runs towards smaller x.
struct SplitTransform {
    bool swap;
    bool mirror;
    int32_t mirrorSum; // minX + maxX of the board
};
SplitTransform splitNormalise(int32_t sx, int32_t sy, int32_t ex, int32_t ey, int32_t boardMinX,
                              int32_t boardMaxX);
void splitToFrame(const SplitTransform& t, int32_t* x, int32_t* y);
void splitFromFrame(const SplitTransform& t, int32_t* x, int32_t* y);
