// The board display's drawing seam: every picture of the board (objects,
// grid, routing box, overlays) is drawn through one BoardCanvas. The
// program installs a canvas over the toolbox's drawing layer on the board
// window's pane or on an offscreen port; the native tests install a
// recording canvas that writes one text line per call.
//
// Coordinates are window pixels (h across, v down). Shapes take the
// toolbox's verbs (frame, paint); the pen mode is the toolbox's (0 copy,
// 2 and 258 xor).
#pragma once
#include <cstdint>

#include "toolbox/core/drawingstate.h"
#include "toolbox/core/picture.h"

struct CanvasPoint {
    int32_t h, v;
};
struct CanvasRect {
    int32_t left, top, right, bottom;
};

// Pen modes: the toolbox's kPenModeCopy and kPenModeXor, and the xor the
// overlays store straight into the drawing state.
enum : int32_t {
    kPenModeXorRaw = 258,
    kPatternRows = 8,
};

class BoardCanvas {
  public:
    virtual ~BoardCanvas() = default;
    virtual void PenSize(int32_t width, int32_t height) = 0;
    virtual void Colour(uint32_t word) = 0;
    virtual void Mode(int32_t penMode) = 0;
    // A standard pattern (1 solid, 2 grey) or eight rows of bits.
    virtual void Pattern(int32_t standard) = 0;
    virtual void PatternRows(const uint8_t rows[kPatternRows]) = 0;
    virtual void Line(int32_t h1, int32_t v1, int32_t h2, int32_t v2) = 0;
    virtual void Polyline(const CanvasPoint* points, int32_t count) = 0;
    virtual void Rect(const CanvasRect& rect, int32_t verb) = 0;
    virtual void Oval(const CanvasRect& rect, int32_t verb) = 0;
    // Angles in degrees, clockwise from 12 o'clock.
    virtual void Arc(const CanvasRect& rect, int32_t start, int32_t sweep, int32_t verb) = 0;
    virtual void Polygon(const CanvasPoint* points, int32_t count, int32_t verb) = 0;
    virtual void Pixel(int32_t h, int32_t v) = 0;
    // Moves the content by (dh, dv) pixels; the uncovered strip is left to
    // the next paint. False when the canvas cannot scroll (then the whole
    // content is repainted).
    virtual bool Scroll(int32_t dh, int32_t dv) = 0;
    // Limits the drawing to the rectangle (an update's area); null: the
    // whole content again. Canvases that draw everything ignore it.
    virtual void ClipTo(const CanvasRect* rect) { (void)rect; }
};

// The installed canvas (null: the board is not drawn).
void BoardCanvasInstall(BoardCanvas* canvas);
BoardCanvas* Canvas();

// The content size of the board's drawing surface in pixels.
void BoardContentSet(int32_t width, int32_t height);
int32_t BoardContentWidth();
int32_t BoardContentHeight();
