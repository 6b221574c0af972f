// Distances from points, segments and boxes to the pads of a placed pin on
// one layer, and to turned rectangles and oblongs. Every distance is an
// integer in database units and 0 inside or on a pad.
#pragma once
#include <cstdint>

#include "db/thru.h"

enum : int32_t {
    kErrPadDistShape = 5262040, // a pad piece of a shape that cannot be measured
};

// One pad piece as the distances see it.
struct PadPiece {
    uint8_t code;
    bool turned;
    int32_t cx, cy;                 // the shape's centre on the board
    int32_t minX, minY, maxX, maxY; // its box on the board
    // A turned piece in its own frame: centre, half sizes and angle.
    int32_t mx, my, hw, hh, angle;
};

// The pieces of a pin on one layer, placed once for many measures.
struct PadPieces {
    int32_t count;
    PadPiece piece[kThruShapes];
};

// The least distance from the point to the pin's pad pieces on the layer;
// 134,217,727 when the pin has no piece there.
int32_t PtPadDist(int32_t c, int32_t pin, int32_t layer, int32_t px, int32_t py);
// The pin's pieces on the layer, up to the first without a shape, and the
// point's distance to them: PtPadDist of the same pin and layer while the
// component stays where it is.
void PadPiecesGet(int32_t c, int32_t pin, int32_t layer, PadPieces* out);
int32_t PtPiecesDist(const PadPieces& pieces, int32_t px, int32_t py);
// The same for the segment (x1, y1)-(x2, y2).
int32_t PadSegDist(int32_t c, int32_t pin, int32_t layer, int32_t x1, int32_t y1, int32_t x2,
                   int32_t y2);
// PadSegDist where that lies below the limit, else some distance at or
// past it: pieces that lie too far off by their boxes are not measured.
int32_t PadSegDistBelow(int32_t c, int32_t pin, int32_t layer, int32_t x1, int32_t y1, int32_t x2,
                        int32_t y2, int64_t limit);
// The same for the box with corners (x1, y1) and (x2, y2): 0 when a piece
// overlaps or touches it.
int32_t PadBoxDist(int32_t c, int32_t pin, int32_t layer, int32_t x1, int32_t y1, int32_t x2,
                   int32_t y2);
// Distance from the point to the oblong centred at (cx, cy) with half width
// hw and half height hh, turned by the angle; 0 inside.
int32_t PtOblongDist(int32_t px, int32_t py, int32_t cx, int32_t cy, int32_t hw, int32_t hh,
                     int32_t angle);
// Distance from the point to the rectangle centred at (cx, cy) with half
// width hw and half height hh, turned by the angle; 0 inside.
int32_t PtRotRectDist(int32_t px, int32_t py, int32_t cx, int32_t cy, int32_t hw, int32_t hh,
                      int32_t angle);
