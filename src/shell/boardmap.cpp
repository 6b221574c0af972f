// The board display's mapping and far-point clipping. The clip box is the
// window's content (BoardContentWidth x BoardContentHeight) grown by
// kClipMarginPixels on every side, in board units; segments are clipped
// with the Liang-Barsky parameters in double precision from 64-bit ends,
// polygons edge by edge (Sutherland-Hodgman), boxes by clamping.
#include "shell/boardmap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "router/viewzoom.h"

namespace {

// Both corners belong to the box: a point lying exactly on an edge counts as inside in every test
// below.
struct ClipBox {
    int64_t minX, minY, maxX, maxY;
};

// Depends on the mapping and content size alone, never on the object drawn. At scale 10, origin 0
// and a content 800 wide the margin is 40,960 units, so x runs from -40,960 to 48,960.
ClipBox ClipBoxOf(const BoardMap& m) {
    int64_t w = BoardContentWidth(), h = BoardContentHeight();
    int64_t margin = int64_t(kClipMarginPixels) * m.scale;
    return ClipBox{m.originX - margin, m.originY - margin, m.originX + w * m.scale + margin,
                   m.originY + h * m.scale + margin};
}

// Saturates instead of wrapping: 40,000 becomes 32,767, where a plain 16-bit cut would land on the
// opposite side of the window.
int32_t Pixel16(int64_t p) {
    return int32_t(std::clamp<int64_t>(p, INT16_MIN, INT16_MAX));
}

// Cuts the segment to the part between fractions t0 and t1 of its length; false, with the ends
// untouched, when none of it meets the box. With minX -100, a segment from x -300 to 100 has p =
// -400 and q = -200, so t0 becomes 0.5 and the new start is x = -100.
bool ClipSegment(const ClipBox& b, int64_t* x1, int64_t* y1, int64_t* x2, int64_t* y2) {
    double ax = double(*x1), ay = double(*y1);
    double dx = double(*x2) - ax, dy = double(*y2) - ay;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - double(b.minX), double(b.maxX) - ax, ay - double(b.minY),
                         double(b.maxY) - ay};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side, so there is no crossing to divide for: it lies
        // wholly on one side, and the sign of q tells which.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double r = q[i] / p[i];
        if (p[i] < 0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
    }
    // An end that was not cut keeps its exact integers; only a cut end is computed and rounded.
    int64_t nx1 = t0 > 0 ? std::llround(ax + t0 * dx) : *x1;
    int64_t ny1 = t0 > 0 ? std::llround(ay + t0 * dy) : *y1;
    int64_t nx2 = t1 < 1 ? std::llround(ax + t1 * dx) : *x2;
    int64_t ny2 = t1 < 1 ? std::llround(ay + t1 * dy) : *y2;
    *x1 = nx1;
    *y1 = ny1;
    *x2 = nx2;
    *y2 = ny2;
    return true;
}

// One edge of the polygon clip: keeps the side where inside() holds.
template <typename Inside, typename Cross>
std::vector<int64_t> ClipEdge(const std::vector<int64_t>& in, Inside inside, Cross cross) {
    std::vector<int64_t> out;
    size_t n = in.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        // The point before the first is the last, so the closing edge is clipped too. With no
        // points the loop does not run and the modulo never sees zero.
        int64_t px = in[2 * ((i + n - 1) % n)], py = in[2 * ((i + n - 1) % n) + 1];
        int64_t cx = in[2 * i], cy = in[2 * i + 1];
        bool pin = inside(px, py), cin = inside(cx, cy);
        // An edge coming in adds its crossing and then its end, an edge going out only its
        // crossing. A square with one corner cut off thus comes out with five points.
        if (cin) {
            if (!pin) cross(px, py, cx, cy, out);
            out.push_back(cx);
            out.push_back(cy);
        } else if (pin) {
            cross(px, py, cx, cy, out);
        }
    }
    return out;
}

// Called only when the two ends lie on opposite sides of the edge, so cx and px differ and the
// division holds. Edge 100 between (50, 0) and (150, 40) gives t = 0.5 and the point (100, 20).
void CrossX(int64_t edge, int64_t px, int64_t py, int64_t cx, int64_t cy,
            std::vector<int64_t>& out) {
    double t = double(edge - px) / double(cx - px);
    out.push_back(edge);
    out.push_back(std::llround(double(py) + t * double(cy - py)));
}
void CrossY(int64_t edge, int64_t px, int64_t py, int64_t cx, int64_t cy,
            std::vector<int64_t>& out) {
    double t = double(edge - py) / double(cy - py);
    out.push_back(std::llround(double(px) + t * double(cx - px)));
    out.push_back(edge);
}

bool AnyFar(const int64_t* xy, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (PointFar(xy[2 * i], xy[2 * i + 1])) return true;
    return false;
}

// Edges beyond the clip box move onto its border, which is still kClipMarginPixels outside the
// content, so a moved edge of a rectangle does not come into view.
void ClampBox(int64_t* x1, int64_t* y1, int64_t* x2, int64_t* y2) {
    ClipBox b = ClipBoxOf(BoardMapping());
    *x1 = std::clamp(*x1, b.minX, b.maxX);
    *x2 = std::clamp(*x2, b.minX, b.maxX);
    *y1 = std::clamp(*y1, b.minY, b.maxY);
    *y2 = std::clamp(*y2, b.minY, b.maxY);
}

CanvasRect RectOf(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    CanvasPoint a = MapPoint(std::min(x1, x2), std::min(y1, y2));
    CanvasPoint b = MapPoint(std::max(x1, x2), std::max(y1, y2));
    return CanvasRect{a.h, a.v, b.h, b.v};
}

// Takes the corners in either order. It has to run before ClampBox, which would flatten a box
// lying wholly outside into a sliver on the border.
bool BoxOutside(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    ClipBox b = ClipBoxOf(BoardMapping());
    return std::max(x1, x2) < b.minX || std::min(x1, x2) > b.maxX || std::max(y1, y2) < b.minY ||
           std::min(y1, y2) > b.maxY;
}

} // namespace

// The scale is raised to at least 1 because the functions below divide by it.
BoardMap BoardMapping() {
    const ViewMapping& m = ViewZoomLast();
    return BoardMap{m.scale < 1 ? 1 : m.scale, m.originX, m.originY};
}

// At scale 10 and origin 100, x = 125 gives pixel 2. Both 95 and 105 give pixel 0, since the
// division drops the fraction on either side of the origin.
CanvasPoint MapPoint(int64_t x, int64_t y) {
    BoardMap m = BoardMapping();
    return CanvasPoint{Pixel16((x - m.originX) / m.scale), Pixel16((y - m.originY) / m.scale)};
}

int32_t MapLength(int64_t length) {
    int64_t p = length / BoardMapping().scale;
    return int32_t(std::clamp<int64_t>(p, INT16_MIN, INT16_MAX));
}

int32_t PenPixels(int64_t width) {
    int32_t p = MapLength(width);
    return p < 1 ? 1 : p;
}

// Gives the unit where the pixel's division starts, not the one first mapped: at scale 10 and
// origin 100, x = 125 maps to pixel 2, which comes back as 120. The product is 64-bit and is
// clamped before it is narrowed.
int32_t PixelToBoardX(int32_t h) {
    BoardMap m = BoardMapping();
    return int32_t(std::clamp<int64_t>(h * m.scale + m.originX, INT32_MIN, INT32_MAX));
}
int32_t PixelToBoardY(int32_t v) {
    BoardMap m = BoardMapping();
    return int32_t(std::clamp<int64_t>(v * m.scale + m.originY, INT32_MIN, INT32_MAX));
}

// For a content 800 wide, h is far below -16,000 or above 16,800. Points within these limits fit
// 16 bits at such a size, so they can be mapped without clipping.
bool PointFar(int64_t x, int64_t y) {
    BoardMap m = BoardMapping();
    int64_t h = (x - m.originX) / m.scale, v = (y - m.originY) / m.scale;
    return h < -kFarPixels || v < -kFarPixels || h > BoardContentWidth() + kFarPixels ||
           v > BoardContentHeight() + kFarPixels;
}

void BoardLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    BoardCanvas* c = Canvas();
    if (!c) return;
    // Two far ends do not rule the line out, as its middle may still cross the window; only
    // ClipSegment can reject it.
    if (PointFar(x1, y1) || PointFar(x2, y2)) {
        if (!ClipSegment(ClipBoxOf(BoardMapping()), &x1, &y1, &x2, &y2)) return;
    }
    CanvasPoint a = MapPoint(x1, y1), b = MapPoint(x2, y2);
    c->Line(a.h, a.v, b.h, b.v);
}

void BoardPolyline(const int64_t* xy, int32_t count) {
    BoardCanvas* c = Canvas();
    if (!c || count < 1) return;
    // Clipping can break a polyline into separate pieces, so one far point sends each segment
    // through BoardLine by itself.
    if (AnyFar(xy, count)) {
        for (int32_t i = 1; i < count; ++i)
            BoardLine(xy[2 * i - 2], xy[2 * i - 1], xy[2 * i], xy[2 * i + 1]);
        return;
    }
    std::vector<CanvasPoint> points(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        points[size_t(i)] = MapPoint(xy[2 * i], xy[2 * i + 1]);
    c->Polyline(points.data(), count);
}

void BoardPolygon(const int64_t* xy, int32_t count, int32_t verb) {
    BoardCanvas* c = Canvas();
    if (!c || count < 1) return;
    std::vector<int64_t> poly(xy, xy + 2 * count);
    if (AnyFar(xy, count)) {
        ClipBox b = ClipBoxOf(BoardMapping());
        // Each pass works on the result of the one before, so after the fourth the points satisfy
        // all four sides.
        poly = ClipEdge(poly, [&](int64_t x, int64_t) { return x >= b.minX; },
                        [&](int64_t px, int64_t py, int64_t cx, int64_t cy, std::vector<int64_t>& o) {
                            CrossX(b.minX, px, py, cx, cy, o);
                        });
        poly = ClipEdge(poly, [&](int64_t x, int64_t) { return x <= b.maxX; },
                        [&](int64_t px, int64_t py, int64_t cx, int64_t cy, std::vector<int64_t>& o) {
                            CrossX(b.maxX, px, py, cx, cy, o);
                        });
        poly = ClipEdge(poly, [&](int64_t, int64_t y) { return y >= b.minY; },
                        [&](int64_t px, int64_t py, int64_t cx, int64_t cy, std::vector<int64_t>& o) {
                            CrossY(b.minY, px, py, cx, cy, o);
                        });
        poly = ClipEdge(poly, [&](int64_t, int64_t y) { return y <= b.maxY; },
                        [&](int64_t px, int64_t py, int64_t cx, int64_t cy, std::vector<int64_t>& o) {
                            CrossY(b.maxY, px, py, cx, cy, o);
                        });
        // Six numbers are three points; with fewer left, or none, there is no area to draw.
        if (poly.size() < 6) return;
    }
    size_t n = poly.size() / 2;
    std::vector<CanvasPoint> points(n);
    for (size_t i = 0; i < n; ++i)
        points[i] = MapPoint(poly[2 * i], poly[2 * i + 1]);
    c->Polygon(points.data(), int32_t(n), verb);
}

void BoardRect(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t verb) {
    BoardCanvas* c = Canvas();
    if (!c || BoxOutside(x1, y1, x2, y2)) return;
    // These two opposite corners carry all four edge coordinates, so the other two need no test.
    if (PointFar(x1, y1) || PointFar(x2, y2)) ClampBox(&x1, &y1, &x2, &y2);
    c->Rect(RectOf(x1, y1, x2, y2), verb);
}

void BoardOval(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t verb) {
    BoardCanvas* c = Canvas();
    if (!c || BoxOutside(x1, y1, x2, y2)) return;
    if (PointFar(x1, y1) || PointFar(x2, y2)) ClampBox(&x1, &y1, &x2, &y2);
    c->Oval(RectOf(x1, y1, x2, y2), verb);
}

// Only the box is mapped; start and sweep reach the canvas as given.
void BoardArc(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t start, int32_t sweep,
              int32_t verb) {
    BoardCanvas* c = Canvas();
    if (!c || BoxOutside(x1, y1, x2, y2)) return;
    if (PointFar(x1, y1) || PointFar(x2, y2)) ClampBox(&x1, &y1, &x2, &y2);
    c->Arc(RectOf(x1, y1, x2, y2), start, sweep, verb);
}
