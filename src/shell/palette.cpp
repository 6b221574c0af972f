// The palette's selection and the zoom and routing-box tools.
#include "shell/palette.h"

#include <algorithm>
#include <cstdlib>

#include "db/dbheader.h"
#include "db/shellsvc.h"
#include "router/mzgrid.h"
#include "router/urstate.h"
#include "router/viewzoom.h"
#include "shell/dispatch.h"
#include "shell/shellhost.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "shell/statusline.h"
#include "shell/views.h"

// Keeps the selected tool, installs the event hook that belongs to it, and turns mouse presses in
// the board window into view changes. A hit on the pane goes to ToolPaletteSelect, which stores
// the tool as the display's pointer mode, tells the board window and then sets ToolEventHook. The
// hooks convert pixels to database units with the mapping of the last zoom, track the mouse
// through the installed view and end in ZoomThere. A let-go command takes either hook back to the
// pointer.
const char* const kPaletteTips[kPaletteItems] = {
    "Pointer",           "Zoom In/Out",     "Drag Routing Box",
    "Place Routing Box", "Tack Connections", "Rip-up Connections",
};

namespace {

ToolPaletteView* s_view = nullptr;
ToolPaletteView* s_pane = nullptr; // the palette reference
int32_t s_reentry = 0;

// Pixel times scale plus origin, multiplied in 64 bits; a scale of 0 or less counts as 1. With
// scale 10 and originX 1000, h = 50 gives 1500. Point32 takes v before h.
Point32 DbPoint(Point32 pixel) {
    const ViewMapping& m = ViewZoomLast();
    int64_t scale = m.scale > 0 ? m.scale : 1;
    return Point32{int32_t(int64_t(pixel.v) * scale + m.originY),
                   int32_t(int64_t(pixel.h) * scale + m.originX)};
}

void ViewSize(int32_t* width, int32_t* height) {
    const ViewMapping& m = ViewZoomLast();
    *width = m.visible[2] - m.visible[0];
    *height = m.visible[3] - m.visible[1];
}

// The running interaction is finished under the old mapping before the zoom, and the tool starts
// again only once the new one is in place.
void ZoomThere(int32_t cx, int32_t cy, int32_t width, int32_t height) {
    windowCommand(kCmdFinish);
    ZoomTo(cx, cy, width, height);
    windowCommand(kCmdToolStart);
}

Point32 Press() {
    return Point32{g_shell.lastMouseDown.mouse.v, g_shell.lastMouseDown.mouse.h};
}

int32_t LetGo() {
    // Cleared first, because the selection below sends a let-go command to the board window, which
    // must not come back to this hook. Inside a running selection that call returns 0 and the
    // outer one sets the hook.
    ToolEventHook = nullptr;
    ToolPaletteSelect(kPointerModeSelect, kPaletteHitFlags);
    return 1;
}

} // namespace

void ToolPaletteViewInstall(ToolPaletteView* view) {
    s_view = view;
}

int32_t ToolPaletteSelect(int32_t tool, int32_t flags) {
    // The command sent below can lead back here through LetGo; the nested call must not change the
    // mode that the outer call is setting.
    if (s_reentry) return 0;
    ++s_reentry;
    AppWindow* board = BoardWindowAppWindow();
    DisplaySettings* display = g_shell.boardView ? g_shell.boardView->display : nullptr;
    if (board && board->live == 1 && display) {
        Host().SetCursor(g_shell.boardWindow, kCursorIdArrow);
        if ((flags & kPaletteForce) || tool != display->pointerMode) {
            if (s_view) {
                // The old button is released while pointerMode still names it.
                s_view->SetPressed(int16_t(display->pointerMode), false);
                s_view->SetPressed(int16_t(tool), true);
            }
            display->pointerMode = int16_t(tool);
            PostedCommand record =
                MakeCommandEvent((flags & kPaletteLetGo) ? kCmdLetGo : kCmdFinish, g_shell.boardWindow);
            Host().SendToWindow(g_shell.boardWindow, &record);
            StatusLineDraw(kStatusAll);
        }
    }
    // Set after the command is sent, so that the old hook can still answer it, and whatever LetGo
    // left in ToolEventHook is replaced. It is also set when there is no live board.
    ToolEventHook = tool == kPointerModeZoom  ? &zoomToolHook
                    : tool == kPointerModeBox ? &routingBoxToolHook
                                              : nullptr;
    --s_reentry;
    return 1;
}

int32_t ToolPalettePane(ToolPaletteView* pane, int32_t event, int32_t item) {
    if (!pane) return 0;
    switch (event) {
    case kPaletteEventCreate: {
        const int32_t count = pane->LoadItems(kPaletteTemplate);
        if (count <= 0) return 0;
        s_pane = pane;
        pane->SetPressed(int16_t(kPointerModeSelect), true);
        // A template may have fewer items than the table has tips: with 5 items, 4 and 5 are
        // hidden; with 3, none.
        const int32_t last = std::min<int32_t>(count, kPaletteItems);
        for (int32_t i = kPaletteFirstHidden; i <= last; ++i)
            pane->HideItem(int16_t(i));
        for (int32_t i = 1; i <= last; ++i)
            ToolPaletteTip(pane, i);
        return 1;
    }
    case kPaletteEventClose:
        // Closing some other pane leaves the reference alone.
        if (s_pane == pane) s_pane = nullptr;
        return 1;
    case kPaletteEventItemHit:
        // These flags force the change, so a hit on the tool already selected lets its interaction
        // go and selects it again.
        return ToolPaletteSelect(item, kPaletteHitFlags);
    default:
        return 0;
    }
}

void ToolPaletteTip(ToolPaletteView* pane, int32_t item) {
    if (pane && item >= 1 && item <= kPaletteItems)
        pane->SetTip(int16_t(item), kPaletteTips[item - 1]);
}

ToolPaletteView* ToolPalettePaneOpen() {
    return s_pane;
}

// Works on plain numbers and reads no shell state. A rectangle at least 2 wide and 2 high is a
// drag: left 100, right 400, top 200, bottom 600 give centre 250, 400, size 300 by 400 and a
// return to the pointer. Anything smaller is a click at its left top corner that halves or doubles
// the view.
bool ZoomToolStep(const Rect32& r, bool zoomOut, int32_t viewWidth, int32_t viewHeight,
                  int64_t outlineWidth, int64_t outlineHeight, ZoomStep* step) {
    int32_t width = std::abs(r.right - r.left), height = std::abs(r.bottom - r.top);
    step->cx = int32_t((int64_t(r.left) + r.right) / 2);
    step->cy = int32_t((int64_t(r.top) + r.bottom) / 2);
    step->backToPointer = false;
    if (width >= kZoomClickPixels && height >= kZoomClickPixels) {
        step->width = width;
        step->height = height;
        step->backToPointer = true;
        return true;
    }
    step->cx = r.left;
    step->cy = r.top;
    if (zoomOut) {
        // Zooming out stops once the view is over four times the outline both ways. An outline of
        // 1000 by 800 in a view of 5000 by 4000 gives 4000 < 5000 and 3200 < 4000, so nothing
        // happens.
        if (outlineWidth * kZoomOutlineQuarter < viewWidth &&
            outlineHeight * kZoomOutlineQuarter < viewHeight)
            return false;
        step->width = viewWidth * kZoomFactor;
        step->height = viewHeight * kZoomFactor;
    } else {
        step->width = viewWidth / kZoomFactor;
        step->height = viewHeight / kZoomFactor;
    }
    return true;
}

int32_t zoomToolHook(int32_t command) {
    if (command == kCmdLetGo) return LetGo();
    if (command != kCmdClick && command != kCmdExtendClick) return 0;
    Point32 press = Press();
    Point32 release = s_view ? s_view->TrackMouse(press, Rect32{}) : press;
    // One short side is enough: a drag of 30 by 1 pixels is a click.
    bool click = std::abs(release.h - press.h) < kZoomClickPixels ||
                 std::abs(release.v - press.v) < kZoomClickPixels;
    bool zoomOut = click && Host().ControlKeyDown();
    if (zoomOut) Host().SetCursor(g_shell.boardWindow, kCursorIdCtrlPointer);
    // A click passes the same point twice, so the rectangle is empty at every scale and
    // ZoomToolStep sees a click too.
    Point32 a = DbPoint(press), b = click ? a : DbPoint(release);
    int32_t viewWidth = 0, viewHeight = 0;
    ViewSize(&viewWidth, &viewHeight);
    const DbHeader& hdr = DbHdr();
    ZoomStep step{};
    Rect32 dragged{a.v, a.h, b.v, b.h};
    int64_t outlineWidth = int64_t(hdr.extMaxX) - hdr.extMinX;
    int64_t outlineHeight = int64_t(hdr.extMaxY) - hdr.extMinY;
    if (!ZoomToolStep(dragged, zoomOut, viewWidth, viewHeight, outlineWidth, outlineHeight, &step))
        return 1;
    // The pointer is selected before the zoom, so the tool start sent by ZoomThere no longer meets
    // this hook. After a click the zoom tool stays selected.
    if (step.backToPointer) ToolPaletteSelect(kPointerModeSelect, kPaletteLetGo);
    ZoomThere(step.cx, step.cy, step.width, step.height);
    return 1;
}

int32_t routingBoxToolHook(int32_t command) {
    if (command == kCmdLetGo) return LetGo();
    if (command != kCmdClick) return 0;
    Point32 press = Press();
    Point32 at = DbPoint(press);
    const MzBox& box = g_mzGrid.extent;
    // The edges count as inside; an extent without width never does.
    bool inside = at.h >= box.minX && at.h <= box.maxX && at.v >= box.minY && at.v <= box.maxY &&
                  box.maxX > box.minX;
    if (!inside) {
        Host().Beep();
        return 1;
    }
    // The box is hidden before the tracking draws its own moving copy.
    RoutingBoxShow(0);
    const ViewMapping& m = ViewZoomLast();
    int64_t scale = m.scale > 0 ? m.scale : 1;
    // The inverse of DbPoint: subtract the origin, then divide by the scale.
    Rect32 pixels{int32_t((box.minY - m.originY) / scale), int32_t((box.minX - m.originX) / scale),
                  int32_t((box.maxY - m.originY) / scale), int32_t((box.maxX - m.originX) / scale)};
    Point32 release = s_view ? s_view->TrackMouse(press, pixels) : press;
    Point32 to = DbPoint(release);
    UrReadHeaderAndSweep();
    int32_t viewWidth = 0, viewHeight = 0;
    ViewSize(&viewWidth, &viewHeight);
    // The view keeps its size and is centred on the box's centre plus the mouse movement: a box
    // from 0 to 1000 dragged from 400 to 700 gives 500 + 300 = 800. The box is a reference, so its
    // extent is read as it stands after the call above.
    int32_t cx = int32_t((int64_t(box.minX) + box.maxX) / 2) + (to.h - at.h);
    int32_t cy = int32_t((int64_t(box.minY) + box.maxY) / 2) + (to.v - at.v);
    ZoomThere(cx, cy, viewWidth, viewHeight);
    return 1;
}

void ToolPaletteReset() {
    // The installed view is kept.
    s_reentry = 0;
    s_pane = nullptr;
}
