// Board units to window pixels for the board display: h = (x - origin x) /
// scale, v = (y - origin y) / scale, toward zero, from the zoom's last
// mapping. Guarantees: no pixel coordinate wraps. A line, polygon or box
// with a point more than 16,000 pixels outside the window is first clipped,
// in board units and 64-bit arithmetic, to the window's content grown by
// 4,096 pixels: a box that depends on the view alone, so an object draws
// the same pixels in every paint and an XOR figure drawn twice cancels.
#pragma once
#include <cstdint>

#include "shell/boardcanvas.h"

enum : int32_t {
    kFarPixels = 16000,        // beyond this a point is clipped first
    kClipMarginPixels = 4096,  // the clip box: the content grown by this
};

struct BoardMap {
    int64_t scale, originX, originY;
};
BoardMap BoardMapping();

// A point in pixels (the caller has clipped what may lie far).
CanvasPoint MapPoint(int64_t x, int64_t y);
// A length in board units as pixels (toward zero).
int32_t MapLength(int64_t length);
// A pen width in board units as pixels, 1 when under one pixel.
int32_t PenPixels(int64_t width);
// Pixel back to board units.
int32_t PixelToBoardX(int32_t h);
int32_t PixelToBoardY(int32_t v);
// True when the board point lies more than kFarPixels outside the window.
bool PointFar(int64_t x, int64_t y);

// Drawing in board units on the installed canvas, clipped as above.
void BoardLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
// A polyline of count points (x, y pairs).
void BoardPolyline(const int64_t* xy, int32_t count);
void BoardPolygon(const int64_t* xy, int32_t count, int32_t verb);
// A box (minimum and maximum corners) as a rectangle or an oval.
void BoardRect(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t verb);
void BoardOval(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t verb);
// An arc of the circle in the box, in degrees clockwise from 12 o'clock.
void BoardArc(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t start, int32_t sweep,
              int32_t verb);
