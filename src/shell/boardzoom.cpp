// The board window's ZoomTo and its commands. The arithmetic of the view
// (whole board, mapping, lattice, map area) is the router's
// ViewZoomCompute; this file adds the routing box's hiding, the display
// list's invalidation, the display's visible area, the scroll bars and the
// window's update: a same-size view with a moved origin scrolls the
// window's pixels by whole pixels and leaves the uncovered strip to the
// paint; anything else repaints the window.
#include "shell/boardzoom.h"

#include <algorithm>
#include <climits>

#include "db/db.h"
#include "db/dbextent.h"
#include "db/dbheader.h"
#include "db/lang.h"
#include "db/layers.h"
#include "db/sweeps.h"
#include "router/mzgrid.h"
#include "router/objvalidate.h"
#include "router/viewzoom.h"
#include "shell/boardcanvas.h"
#include "shell/boardpaint.h"
#include "shell/boxtools.h"
#include "shell/dispatch.h"
#include "shell/fileopen.h"
#include "shell/msgline.h"
#include "shell/routingbox.h"
#include "shell/shellhost.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"

namespace {

enum : int32_t {
    kScrollPageBackKind = 28,      // the page commands' scroll kinds: back, else forward
};

// Saturates instead of wrapping, so a sum past the 32-bit range stops at INT32_MAX or INT32_MIN
// and does not change sign.
int32_t Clamp32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

void ContentSize(int32_t* w, int32_t* h) {
    *w = BoardContentWidth();
    *h = BoardContentHeight();
}

// The bars show the view's centre, not its edge, as a share of the board maximum. The values come
// from the header, so this must run after the header holds the new view.
void ScrollBarsSet() {
    const DbHeader& hdr = DbHdr();
    if (ShellHostInstalled() && g_shell.boardWindow)
        Host().SetScrollValues(g_shell.boardWindow, ScrollValueOf(hdr.centreX, hdr.extMaxX),
                               ScrollValueOf(hdr.centreY, hdr.extMaxY));
}

void InvalidateBoard() {
    if (ShellHostInstalled() && g_shell.boardWindow) Host().InvalidateWindow(g_shell.boardWindow);
}

bool RouteView() {
    const AppWindow* w = FrontAppWindowOf();
    return w->kind == kKindRoute;
}

// Runs the view change of a scroll: a new centre, the same size.
void ScrollTo(int64_t cx, int64_t cy) {
    const DbHeader& hdr = DbHdr();
    // The scale of the last computed view becomes a divisor in ScrollCentreCut, so a value below 1
    // counts as 1.
    int32_t scale = ViewZoomLast().scale < 1 ? 1 : ViewZoomLast().scale;
    int32_t nx = ScrollCentreCut(cx, scale, hdr.extMaxX);
    int32_t ny = ScrollCentreCut(cy, scale, hdr.extMaxY);
    // A scroll that ends at the present centre, such as a line step at the board's edge, stops
    // here, because BoardZoomTo invalidates the window even for an unchanged view.
    if (nx == hdr.centreX && ny == hdr.centreY) return;
    BoardZoomTo(nx, ny, hdr.width, hdr.height);
}

// Turns one scroll action into a new centre on one axis. The centre may lie outside the board at
// this point, since ScrollTo cuts both axes to the scale and the board afterwards.
void ScrollAxis(bool across, int32_t part, int32_t value) {
    const DbHeader& hdr = DbHdr();
    const DisplaySettings* d = Display();
    int64_t view = across ? hdr.width : hdr.height;
    int64_t visible = d ? (across ? int64_t(d->visRight) - d->visLeft
                                  : int64_t(d->visBottom) - d->visTop)
                        : view;
    int64_t line = view / kLineStepDivisor;
    // A page leaves a twentieth of the view in sight: with a view of 10000 and a visible 12000, a
    // line is 500 and a page 11500. The page commands use ZoomPageStep, which keeps a tenth.
    int64_t page = visible - view / kLineStepDivisor;
    int64_t centre = across ? hdr.centreX : hdr.centreY;
    int32_t boardMax = across ? hdr.extMaxX : hdr.extMaxY;
    switch (part) {
    case kScrollPartLineBack: centre -= line; break;
    case kScrollPartLineForward: centre += line; break;
    case kScrollPartPageBack: centre -= page; break;
    case kScrollPartPageForward: centre += page; break;
    case kScrollPartThumb:
    case kScrollPartThumbDone:
        // round(value / 100 x maximum)
        centre = (int64_t(value) * boardMax * 2 + kScrollRange) / (2 * kScrollRange);
        break;
    default: return;
    }
    if (across)
        ScrollTo(centre, hdr.centreY);
    else
        ScrollTo(hdr.centreX, centre);
}

// Switches every layer slot on and passes four zeros to the zoom in place of a stored centre and
// size. The result of DbCompact is held over DbValidate and goes to RangeWarning before the view
// changes.
void ShowBoard() {
    int32_t far = DbCompact(1);
    DbValidate();
    RangeWarning(far);
    if (DisplaySettings* d = Display()) {
        for (int32_t l = 0; l < kLayerSlots; ++l)
            d->visible[l] = 1;
        d->tablesFilled = 0;
    }
    BoardZoomTo(0, 0, 0, 0);
}

} // namespace

// The product is formed in 64 bits because centre times 100 can pass the 32-bit range. The
// division truncates: a centre of 2599 on a maximum of 10000 gives 25.
int32_t ScrollValueOf(int32_t centre, int32_t boardMax) {
    if (boardMax <= 0) return 0;
    return Clamp32(int64_t(centre) * kScrollRange / boardMax);
}

// With scale 100, a centre of 1234 becomes 1200 and -250 becomes 0. The board limit is applied
// last, so at the far end the result is the maximum itself, even when that is not a multiple of
// the scale: 1130 on a maximum of 1050 gives 1050.
int32_t ScrollCentreCut(int64_t centre, int32_t scale, int32_t boardMax) {
    int64_t s = scale < 1 ? 1 : scale;
    int64_t c = centre - centre % s;
    int64_t top = boardMax < 0 ? 0 : boardMax;
    return Clamp32(std::clamp<int64_t>(c, 0, top));
}

// The last mapping and the header's size are copied before anything else, because hdr refers to
// the live header and ViewZoomCompute changes it. The comparison further down needs the values
// from before.
void BoardZoomTo(int32_t cx, int32_t cy, int32_t width, int32_t height) {
    const ViewMapping old = ViewZoomLast();
    const DbHeader& hdr = DbHdr();
    const int32_t oldWidth = hdr.width, oldHeight = hdr.height;
    // The box is hidden while the old mapping still holds and shown again at the end under the new
    // one; a new exit in between would leave it hidden.
    BoardRoutingBoxShow(0);
    // Remembered because the list is invalidated just below, yet the choice between scrolling and
    // repainting still depends on its state at entry.
    const bool listWasValid = DisplayListValid();
    if (listWasValid) {
        DisplayListInvalidate();
        urObjInvalidate();
    }
    int32_t W, H;
    ContentSize(&W, &H);
    ViewMapping m = ViewZoomCompute(cx, cy, width, height, W, H);
    if (DisplaySettings* d = Display()) {
        d->visLeft = m.visible[0];
        d->visTop = m.visible[1];
        d->visRight = m.visible[2];
        d->visBottom = m.visible[3];
    }
    ScrollBarsSet();
    const bool sameSize = hdr.width == oldWidth && hdr.height == oldHeight && old.scale == m.scale;
    // In a kKindRoute window the pixels are reused only if the display list was valid at entry;
    // for other kinds the same size and scale are enough.
    if (sameSize && (!RouteView() || listWasValid)) {
        if (m.originX != old.originX || m.originY != old.originY) {
            // The origins are in board units and the shift in pixels: an old origin of 1000, a new
            // one of 1200 and scale 100 give -2. Without a canvas, or when Scroll returns false,
            // the whole window is repainted.
            int64_t dh = (int64_t(old.originX) - m.originX) / m.scale;
            int64_t dv = (int64_t(old.originY) - m.originY) / m.scale;
            BoardCanvas* c = Canvas();
            if (!c || !c->Scroll(Clamp32(dh), Clamp32(dv))) InvalidateBoard();
        } else {
            // An unchanged view is still repainted; ShowBoard, for one, changes layer visibility
            // and leaves the repaint to this function.
            InvalidateBoard();
        }
    } else {
        InvalidateBoard();
    }
    BoardRoutingBoxShow(1);
}

void ZoomInit() {
    if (ToolEventHook) windowCommand(kCmdFinish);
    DbHeader& hdr = DbHdr();
    // A maximum below its minimum is replaced by an empty extent at zero before the view is
    // computed. The route grid is raised to 1 only in this case.
    if (hdr.extMaxX < hdr.extMinX || hdr.extMaxY < hdr.extMinY) {
        if (hdr.routeGrid < 1) hdr.routeGrid = 1;
        hdr.extMinX = hdr.extMinY = hdr.extMaxX = hdr.extMaxY = 0;
    }
    ViewZoomPreviousClear();
    int32_t W = 0, H = 0;
    // The pane's size has to be stored before BoardZoomTo, which works from the stored content
    // size. A failed query or an empty pane leaves the earlier size in force.
    if (ShellHostInstalled() && g_shell.boardWindow &&
        Host().ContentSize(g_shell.boardWindow, &W, &H) && W > 0 && H > 0)
        BoardContentSet(W, H);
    if (ShellHostInstalled() && g_shell.boardWindow)
        Host().BoardViewSetUp(g_shell.boardWindow, kBoardSizeRecord);
    BoardZoomTo(hdr.centreX, hdr.centreY, hdr.width, hdr.height);
}

// In a kKindRoute window the step is the sweep's box less the maze border on both sides, turned
// into board units by the route grid. Elsewhere it is the visible size less a tenth of the view:
// 12000 visible with a view of 10000 gives 11000.
int32_t ZoomPageStep(bool across) {
    const DbHeader& hdr = DbHdr();
    if (RouteView()) {
        Sweep s;
        SweepGet(&s);
        int64_t g = hdr.routeGrid > 0 ? hdr.routeGrid : 1;
        int64_t cells = across ? s.box[0] : s.box[1];
        return Clamp32((cells - kMazeBorder - kMazeBorder) * g);
    }
    const DisplaySettings* d = Display();
    int64_t view = across ? hdr.width : hdr.height;
    int64_t visible = d ? (across ? int64_t(d->visRight) - d->visLeft
                                  : int64_t(d->visBottom) - d->visTop)
                        : view;
    return Clamp32(visible - view / kPageStepDivisor);
}

int32_t ZoomCommand(int32_t command) {
    if (!DbIsValid()) {
        MessageLineNote(LangString(kMsgNoDatabase));
        return 0;
    }
    // Zooming in and out skip kCmdFinish, so a tool at work is not told to finish by them. The
    // view is read from the header only after this call.
    if (command != kCmdZoomIn && command != kCmdZoomOut) windowCommand(kCmdFinish);
    DbHeader& hdr = DbHdr();
    const int32_t cx = hdr.centreX, cy = hdr.centreY, w = hdr.width, h = hdr.height;
    switch (command) {
    case kCmdZoomIn:
        BoardZoomTo(cx, cy, w / 2, h / 2);
        break;
    case kCmdZoomOut: {
        int64_t w2 = int64_t(w) * 2, h2 = int64_t(h) * 2;
        int64_t boardW = int64_t(hdr.extMaxX) - hdr.extMinX, boardH = int64_t(hdr.extMaxY) - hdr.extMinY;
        // Zooming out stops once the doubled view would exceed four times the board on either
        // axis. On a board 10000 wide, a view of 20000 may still grow to 40000, but one of 20001
        // stays. A refusal still counts as handled.
        if (boardW * 4 < w2 || boardH * 4 < h2) break;
        BoardZoomTo(cx, cy, Clamp32(w2), Clamp32(h2));
        break;
    }
    case kCmdZoomPrevious: {
        BoardViewRect p = ViewZoomPrevious();
        BoardZoomTo(p.cx, p.cy, p.width, p.height);
        break;
    }
    case kCmdShowBoard:
        ShowBoard();
        break;
    case kCmdUpPage:
        BoardZoomTo(cx, Clamp32(int64_t(cy) - ZoomPageStep(false)), w, h);
        break;
    case kCmdDownPage:
        BoardZoomTo(cx, Clamp32(int64_t(cy) + ZoomPageStep(false)), w, h);
        break;
    // This command lowers the x centre and kCmdLeftPage raises it; ScrollBoard relies on that when
    // it maps back to this one.
    case kCmdRightPage:
        BoardZoomTo(Clamp32(int64_t(cx) - ZoomPageStep(true)), cy, w, h);
        break;
    case kCmdLeftPage:
        BoardZoomTo(Clamp32(int64_t(cx) + ZoomPageStep(true)), cy, w, h);
        break;
    case kCmdPanTool:
        PanToolInstall();
        break;
    case kCmdBoxTool:
        BoxToolInstall();
        break;
    case kCmdCursorCentre: {
        const AppWindow* win = FrontAppWindowOf();
        BoardZoomTo(win->queryX, win->queryY, w, h);
        break;
    }
    case kCmdRoutingBox: {
        // The view takes the centre and size of the router's current window; the sums are 64-bit
        // so that two large coordinates do not overflow before the halving.
        const MzBox& b = g_mzGrid.window;
        BoardZoomTo(Clamp32((int64_t(b.minX) + b.maxX) / 2), Clamp32((int64_t(b.minY) + b.maxY) / 2),
                    Clamp32(int64_t(b.maxX) - b.minX), Clamp32(int64_t(b.maxY) - b.minY));
        break;
    }
    default:
        // An unknown command is reported but still runs on to kCmdToolStart and returns 1.
        ErrReport(kErrZoomCommand, command);
    }
    windowCommand(kCmdToolStart);
    return 1;
}

// Any kind other than kScrollPageBackKind pages forward.
void ScrollBoard(int32_t kind, bool across) {
    const bool back = kind == kScrollPageBackKind;
    if (across)
        ZoomCommand(back ? kCmdRightPage : kCmdLeftPage);
    else
        ZoomCommand(back ? kCmdUpPage : kCmdDownPage);
}

// The design check stands here and in the horizontal twin because ScrollAxis reads the header
// without one.
void ZoomScrollVertical(int32_t part, int32_t value) {
    if (DbIsValid()) ScrollAxis(false, part, value);
}

void ZoomScrollHorizontal(int32_t part, int32_t value) {
    if (DbIsValid()) ScrollAxis(true, part, value);
}

void BoardScrollEvent(int32_t bar, int32_t action, int32_t value) {
    if (bar)
        ZoomScrollHorizontal(action, value);
    else
        ZoomScrollVertical(action, value);
}
