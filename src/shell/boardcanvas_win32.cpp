// The board canvas on the toolbox's drawing layer. Coordinates arrive as
// pixels already clipped by the board mapping; they are narrowed to the
// layer's 16-bit shapes here.
#include "shell/boardcanvas_win32.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "db/altjournal.h"
#include "db/shellsvc.h"
#include "router/urstate.h"
#include "shell/boardpaint.h"
#include "shell/palettepane_win32.h"
#include "shell/shellhost.h"
#include "shell/shellids.h"
#include "toolbox/core/nativewindow_win32.h"
#include "toolbox/core/panehost.h"
#include "toolbox/core/portrecord.h"
#include "toolbox/core/panetree.h"
#include "toolbox/core/region.h"
#include "toolbox/core/regionbands.h"
#include "toolbox/core/drawingstate.h"
#include "toolbox/core/windowevent.h"
#include "toolbox/core/windowlist.h"
#include "toolbox/core/windowobject.h"
#include "toolbox/ui/drawclip.h"
#include "toolbox/ui/drawprocs.h"
#include "toolbox/ui/drawsetters.h"
#include "toolbox/ui/drawstate.h"
#include "toolbox/ui/gdicontext.h"

namespace {

// Clamps before narrowing, so a coordinate beyond the 16-bit range sticks to the nearest end
// instead of wrapping to the other side: 40000 becomes 32767, where a bare cast would give -25536.
int16_t N16(int32_t v) {
    return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

// The member order changes here: CanvasRect runs left, top, right, bottom, while Rect16 is filled
// top, left, bottom, right.
Rect16 R16(const CanvasRect& r) {
    return Rect16{N16(r.top), N16(r.left), N16(r.bottom), N16(r.right)};
}

// Owns the window's canvas. BoardCanvasInstall keeps only a raw pointer to it, so the canvas has
// to be uninstalled or replaced there whenever this one is destroyed.
std::unique_ptr<DrawingLayerCanvas> s_windowCanvas;

} // namespace

// Pen settings and shapes go to the current port, which other drawing may have changed since the
// last call, so the drawing methods call this first. A window's port is made current by a
// different call than an offscreen one; with no port, or with the right one already current,
// nothing happens.
void DrawingLayerCanvas::Ensure() {
    if (!port_ || CurrentPort() == port_) return;
    if (window_)
        MakeWindowCurrentPort(port_);
    else
        SetCurrentPort(port_);
}

void DrawingLayerCanvas::PenSize(int32_t width, int32_t height) {
    Ensure();
    SetPenSize(width, height);
}

void DrawingLayerCanvas::Colour(uint32_t word) {
    Ensure();
    SetForegroundColour(word);
}

void DrawingLayerCanvas::Mode(int32_t penMode) {
    Ensure();
    ExchangePenMode(int16_t(penMode));
}

void DrawingLayerCanvas::Pattern(int32_t standard) {
    Ensure();
    SetPenStandardPattern(standard);
}

void DrawingLayerCanvas::PatternRows(const uint8_t rows[kPatternRows]) {
    Ensure();
    Pattern8 p;
    std::copy(rows, rows + kPatternRows, p.rows);
    SetPenPattern(&p);
}

void DrawingLayerCanvas::Line(int32_t h1, int32_t v1, int32_t h2, int32_t v2) {
    Ensure();
    MovePenTo(N16(h1), N16(v1));
    DrawLineToPoint(N16(h2), N16(v2));
    ++primitives_;
}

void DrawingLayerCanvas::Polyline(const CanvasPoint* points, int32_t count) {
    if (count < 1) return;
    Ensure();
    MovePenTo(N16(points[0].h), N16(points[0].v));
    // The loop below starts at the second point, so a single point is drawn as a line onto itself.
    if (count == 1) DrawLineToPoint(N16(points[0].h), N16(points[0].v));
    for (int32_t i = 1; i < count; ++i)
        DrawLineToPoint(N16(points[i].h), N16(points[i].v));
    ++primitives_;
}

void DrawingLayerCanvas::Rect(const CanvasRect& rect, int32_t verb) {
    Ensure();
    Rect16 r = R16(rect);
    DrawRectShape(&r, verb);
    ++primitives_;
}

void DrawingLayerCanvas::Oval(const CanvasRect& rect, int32_t verb) {
    Ensure();
    Rect16 r = R16(rect);
    DrawOvalShape(&r, verb);
    ++primitives_;
}

void DrawingLayerCanvas::Arc(const CanvasRect& rect, int32_t start, int32_t sweep, int32_t verb) {
    Ensure();
    Rect16 r = R16(rect);
    DrawArcShape(&r, int16_t(start), int16_t(sweep), verb);
    ++primitives_;
}

void DrawingLayerCanvas::Polygon(const CanvasPoint* points, int32_t count, int32_t verb) {
    if (count < 2) return;
    Ensure();
    std::vector<Point16> p(static_cast<size_t>(count));
    // Point16 takes v before h, the reverse of CanvasPoint.
    for (int32_t i = 0; i < count; ++i)
        p[size_t(i)] = Point16{N16(points[i].v), N16(points[i].h)};
    DrawPolygonShape(p.data(), count, verb);
    ++primitives_;
}

void DrawingLayerCanvas::Pixel(int32_t h, int32_t v) {
    Ensure();
    Rect16 r{N16(v), N16(h), N16(v + 1), N16(h + 1)};
    DrawRectShape(&r, kVerbPaint);
    ++primitives_;
}

bool DrawingLayerCanvas::Scroll(int32_t dh, int32_t dv) {
    // A window leaves its uncovered strips to a later paint; an offscreen port gets no paint
    // events, so the rest of this method repaints them itself.
    if (window_) return ScrollWindowBits(dh, dv);
    Ensure();
    const int32_t w = BoardContentWidth(), h = BoardContentHeight();
    // A move by the full width or height or more keeps no old pixel on the surface, so the caller
    // is told to repaint everything.
    if (dh <= -w || dh >= w || dv <= -h || dv >= h) return false;
    // Queued shapes must reach the bitmap first, or they would land at their old place after the
    // move.
    FlushDrawing();
    HDC dc = static_cast<HDC>(PreparePortDC(CurrentState(), true, 0));
    if (!dc) return false;
    // Source and destination overlap in the same DC. With w = 1000 and dh = 30, columns 0..969
    // land on 30..999 and columns 0..29 are left to repaint.
    BitBlt(dc, dh, dv, w, h, dc, 0, 0, SRCCOPY);
    GdiFlush();
    // The strips the move uncovered, painted now and only there.
    CanvasRect strips[2];
    int32_t n = 0;
    // The signs exclude each other, so at most one vertical and one horizontal strip arise and the
    // array of two suffices. With w = 1000, dh = -30 gives columns 970 to 1000. A diagonal move
    // paints the shared corner twice.
    if (dh > 0) strips[n++] = CanvasRect{0, 0, dh, h};
    if (dh < 0) strips[n++] = CanvasRect{w + dh, 0, w, h};
    if (dv > 0) strips[n++] = CanvasRect{0, 0, w, dv};
    if (dv < 0) strips[n++] = CanvasRect{0, h + dv, w, h};
    for (int32_t i = 0; i < n; ++i) {
        Rect16 clip = R16(strips[i]);
        SetDrawingClipRect(&clip);
        PaintWindow(&strips[i]);
        // Opened again after each strip, or later drawing would stay confined to it.
        SetDrawingClip(WideOpenRegion());
    }
    return true;
}

bool DrawingLayerCanvas::ScrollWindowBits(int32_t dh, int32_t dv) {
    // The status band at the bottom is not part of the board, so its height is taken off and it
    // stays still while the board scrolls.
    const int32_t w = BoardContentWidth(), h = BoardContentHeight() - kBoardPanePixels;
    if (h <= 0 || dh <= -w || dh >= w || dv <= -h || dv >= h) return false;
    auto* port = static_cast<PortRecord*>(port_->port);
    if (!port || port_->type != kWindowTypeNative) return false;
    // Drawing still queued goes out before the bits move.
    Ensure();
    FlushDrawing();
    RegionRecord* uncovered = NewRegion();
    if (!uncovered) return false;
    Rect16 board{0, 0, N16(h), N16(w)};
    HostScrollRect(port, &board, dh, dv, uncovered);
    // The uncovered area is only marked for repainting here; the region is this method's own and
    // is released on the next line.
    HostInvalidate(port, uncovered, kAreaInvalidate);
    DisposeRegion(uncovered);
    return true;
}

void DrawingLayerCanvas::ClipTo(const CanvasRect* rect) {
    Ensure();
    if (window_) {
        ClipToBoard(rect);
    } else if (rect) {
        Rect16 clip = R16(*rect);
        SetDrawingClipRect(&clip);
    } else {
        SetDrawingClip(WideOpenRegion());
    }
}

// On the board window the board's own area is the content above the
// status band less the tool palette's pane: nothing of the board is drawn
// over either (the rectangle given, if any, narrows it further).
void DrawingLayerCanvas::ClipToBoard(const CanvasRect* rect) {
    const Rect16 board{0, 0, N16(BoardContentHeight() - kBoardPanePixels), N16(BoardContentWidth())};
    RegionRecord* clip = NewRectRegion(&board);
    if (!clip) return;
    if (rect) {
        Rect16 within = R16(*rect);
        if (RegionRecord* part = NewRectRegion(&within)) {
            // Narrows the clip in place, so a rectangle reaching past the board cannot widen it.
            CombineRegions(clip, clip, part, kRegionAnd);
            DisposeRegion(part);
        }
    }
    WindowObject* palette = WindowObjectFromId(PalettePaneWindow());
    auto* pane = palette ? static_cast<PaneRecord*>(palette->pane) : nullptr;
    // A hidden palette covers nothing, so its area then stays open to the board.
    if (pane && !(pane->flags & kPaneHidden)) {
        if (RegionRecord* cut = NewRectRegion(&pane->windowRect)) {
            CombineRegions(clip, clip, cut, kRegionDiff);
            DisposeRegion(cut);
        }
    }
    SetDrawingClip(clip);
    DisposeRegion(clip);
}

// A closed dialog's covered area repaints from the design unless a tool
// holds an edit (it draws what it changes).
static bool NoToolAtWork() {
    // Three signs of work in progress: a tool event hook, an open journal level, or a goal with a
    // connection. Any one of them holds the repaint back.
    const MzGoal* goal = Goal();
    return !ToolEventHook && AltDepth() == 0 && !(goal && goal->conn != 0);
}

void BoardWindowCanvasInstall(int32_t window) {
    SetRepaintCoveredFilter(&NoToolAtWork);
    WindowObject* w = window ? WindowObjectFromId(window) : nullptr;
    if (!w) return;
    s_windowCanvas = std::make_unique<DrawingLayerCanvas>(w, true);
    // Has to follow the assignment above directly: that destroyed any earlier window canvas, to
    // which the installed pointer may still refer.
    BoardCanvasInstall(s_windowCanvas.get());
    int32_t width = 0, height = 0;
    // Without a positive size from the host the previous content size stays; BoardContentSet would
    // turn a zero into 1 pixel.
    if (ShellHostInstalled() && Host().ContentSize(window, &width, &height) && width > 0 &&
        height > 0)
        BoardContentSet(width, height);
}

void BoardWindowCanvasRemove() {
    // Uninstalls before the canvas is destroyed, so that no dangling pointer remains, and leaves a
    // different canvas installed since then in place.
    if (Canvas() == s_windowCanvas.get()) BoardCanvasInstall(nullptr);
    s_windowCanvas.reset();
}
