// The table windows on the toolbox. While a table is shown the board
// window's event procedure is TableWindowEvent: it serves the window's
// close request, disposal, activation, resize, update, mouse, scroll bar
// and commands with the table's own AppWindow current. Cells, titles and
// rules are drawn through the drawing layer in the theme font of kind 1;
// the header pane along the content's bottom (inside the bars) shows the view's title in
// the theme font of kind 4; the vertical bar follows the first shown row,
// the horizontal one the columns' sideways offset (its range the drawing
// width beyond the window). An option drag takes the cells of the outline last shown
// (where the button came up when it came up at once).
//
// Guarantees: drawing goes to the board window only while it exists (it is
// looked up by id for every step); a scroll moves the body's pixels and
// paints only the band it uncovered; the previous AppWindow is current
// again after every event, unless the event freed it.
#include "shell/tablewindow_win32.h"
#include "shell/boardwheel.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "shell/boardwindow.h"
#include "shell/dispatch.h"
#include "shell/errormarkers_win32.h"
#include "shell/shellhost.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "shell/tablewindow.h"
#include "shell/usercommand.h"
#include "shell/views.h"
#include "toolbox/core/inputmessage.h"
#include "toolbox/core/oseventqueue.h"
#include "toolbox/core/panehost.h"
#include "toolbox/core/picture.h"
#include "toolbox/core/portrecord.h"
#include "toolbox/core/surfacelist.h"
#include "toolbox/core/windowlist.h"
#include "toolbox/core/windowmouse.h"
#include "toolbox/core/windowobject_win32.h"
#include "toolbox/ui/colour.h"
#include "toolbox/ui/control.h"
#include "toolbox/ui/drawclip.h"
#include "toolbox/ui/drawprocs.h"
#include "toolbox/ui/drawsetters.h"
#include "toolbox/ui/listscroll.h"
#include "toolbox/ui/textdisplay.h"
#include "toolbox/ui/textengine.h"
#include "toolbox/ui/textmeasure.h"
#include "toolbox/ui/textrecord.h"
#include "toolbox/ui/textstyle.h"

namespace {

enum : int32_t {
    kCellFontKind = 1,
    kHeaderFontKind = 4,
    kHeaderInsetH = 4,
    kHeaderInsetV = 6,
    kFramePen = 2,
    kLeftButton = 0,
    kTrackPauseMs = 10,
    kVerticalBar = 0,
    kHorizontalBar = 1,
};
// Modifier bits of the toolbox's mouse event.
enum : uint8_t {
    kEventShift = 1,
    kEventAlt = 4,
};
// The scroll event's actions (the request less 26).
enum : int32_t {
    kActionLineBack = 0,
    kActionLineForward,
    kActionPageBack,
    kActionPageForward,
    kActionThumb,
    kActionThumbLive,
};

TextStyleRecord s_cellStyle{};
bool s_cellStyleMade = false;

int16_t N16(int32_t v) {
    return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

Rect16 R16(const TableRect& r) {
    return Rect16{N16(r.top), N16(r.left), N16(r.bottom), N16(r.right)};
}

WindowObject* WindowOf(const TableRec* t) {
    return t && t->window ? WindowObjectFromId(t->window) : nullptr;
}

// The window's port current with the cells' font, a black 1-pixel pen.
void Focus(WindowObject* w) {
    MakeWindowCurrentPort(w);
    if (!s_cellStyleMade) {
        TextStyleForKind(&s_cellStyle, kCellFontKind);
        s_cellStyleMade = true;
    }
    ApplyTextStyle(&s_cellStyle);
    ResetPen();
    SetForegroundColour(kColourBlackValue);
}

class TableWindowCanvas : public TableCanvas {
  public:
    void Erase(const TableRect& r) override {
        if (!Ready()) return;
        Rect16 q = R16(r);
        DrawRectShape(&q, kVerbErase);
    }
    void Text(int32_t x, int32_t y, const char* text) override {
        if (!Ready()) return;
        MovePenTo(x, y);
        DrawTextRun(text, int32_t(std::strlen(text)));
    }
    void Swatch(const TableRect& r, uint32_t rgb, bool pattern) override {
        if (!Ready()) return;
        Rect16 q = R16(r);
        SetForegroundColour(rgb);
        if (pattern) SetPenStandardPattern(kTableSwatchPattern);
        DrawRectShape(&q, kVerbPaint);
        ResetPen();
        SetForegroundColour(kColourBlackValue);
    }
    void Frame(const TableRect& r, bool xorMode) override {
        if (!Ready()) return;
        Rect16 q = R16(r);
        SetPenSize(kFramePen, kFramePen);
        if (xorMode) ExchangePenMode(kPenModeXor);
        DrawRectShape(&q, kVerbFrame);
        ResetPen();
    }
    void Invert(const TableRect& r) override {
        if (!Ready()) return;
        Rect16 q = R16(r);
        DrawRectShape(&q, kVerbInvert);
    }
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        if (!Ready()) return;
        MovePenTo(x1, y1);
        DrawLineToPoint(x2, y2);
    }

  private:
    static bool Ready() {
        WindowObject* w = WindowOf(TableCurrent());
        if (!w) return false;
        if (CurrentPort() != w) Focus(w);
        return true;
    }
};

TableWindowCanvas s_canvas;

// The window's content inside its bars: the table above the pane and
// the pane itself stay clear of both bars.
bool ContentOf(const TableRec* t, int32_t* width, int32_t* height) {
    if (!Host().ContentSize(t->window, width, height)) return false;
    if (WindowObject* w = WindowOf(t)) {
        Rect16 content = RowWindowContent(w);
        if (content.right > content.left && content.bottom > content.top) {
            *width = std::min<int32_t>(*width, content.right);
            *height = std::min<int32_t>(*height, content.bottom);
        }
    }
    return true;
}

// The table's room: the content above the pane.
void SizeToWindow(TableRec* t) {
    int32_t width = 0, height = 0;
    if (!ContentOf(t, &width, &height)) return;
    TableSetWindowSize(t, width, std::max(0, height - kBoardPanePixels));
}

ToolboxControlRecord* HorizontalBar(WindowObject* w) {
    auto* list = static_cast<SurfaceList*>(w->surfaceList);
    void* bar = list ? list->barH : nullptr;
    if (!bar || IsWindow(static_cast<HWND>(bar))) return nullptr;
    auto* control = static_cast<ToolboxControlRecord*>(bar);
    return IsControlRecord(control) ? control : nullptr;
}

// The vertical bar over the rows' scroll range, the horizontal one over
// the pixels the columns reach beyond the window (a scroll-bar control, or
// a plain native bar whose native page is the page + 1 and maximum the
// maximum + page).
void SetBars(TableRec* t) {
    WindowObject* w = WindowOf(t);
    if (!w) return;
    int32_t page = std::max(0, t->visibleRows - t->titleLines);
    SetRowScrollBar(w, t->scrollMax, page, t->firstShown);
    int32_t across = std::max(0, t->visibleWidth);
    if (ToolboxControlRecord* bar = HorizontalBar(w)) {
        ControlSetMinimum(bar, 0);
        ControlSetPageSize(bar, across);
        ControlSetMaximum(bar, t->scrollMaxH);
        ControlSetValue(bar, t->scrollH);
        return;
    }
    auto* list = static_cast<SurfaceList*>(w->surfaceList);
    HWND native = list && list->barH && IsWindow(static_cast<HWND>(list->barH)) ? static_cast<HWND>(list->barH)
                                                                                : nullptr;
    if (!native) return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMax = t->scrollMaxH + across;
    info.nPage = UINT(across + 1);
    info.nPos = t->scrollH;
    SetScrollInfo(native, SB_CTL, &info, TRUE);
}

// The header pane: the view's title centred in the strip along the
// content's bottom.
void HeaderPaint(TableRec* t) {
    WindowObject* w = WindowOf(t);
    int32_t width = 0, height = 0;
    if (!w || !ContentOf(t, &width, &height) || height <= kBoardPanePixels) return;
    Focus(w);
    Rect16 pane{N16(height - kBoardPanePixels), 0, N16(height), N16(width)};
    DrawRectShape(&pane, kVerbErase);
    MovePenTo(0, pane.top);
    DrawLineToPoint(width, pane.top);
    TextStyleRecord header{};
    TextStyleForKind(&header, kHeaderFontKind);
    ApplyTextStyle(&header);
    Rect16 box{int16_t(pane.top + kHeaderInsetV), int16_t(kHeaderInsetH),
               int16_t(pane.bottom - kHeaderInsetV), N16(width - kHeaderInsetH)};
    const char* title = TableHeaderTitle(t->appWindow ? t->appWindow->kind : 0);
    TextBox(title, int32_t(std::strlen(title)), &box, kTextJustCentre, 0, kTextBoxSingleLine);
    ApplyTextStyle(&s_cellStyle);
}

// Erases the rectangle, draws the grid and asks the view for the rows the
// rectangle meets.
void PaintArea(TableRec* t, const Rect16& area) {
    WindowObject* w = WindowOf(t);
    if (!w || !t->open || !t->selection) return;
    Focus(w);
    DrawRectShape(&area, kVerbErase);
    TablePaintGrid(t);
    int32_t first = t->repaintFirst, end = t->repaintEnd;
    TableRepaintRange(t, area.top, area.bottom, &t->repaintFirst, &t->repaintEnd);
    TableViewCommand(t->appWindow->kind, kCmdRedraw);
    if (TableCurrent() == t) {
        t->repaintFirst = first;
        t->repaintEnd = end;
    }
}

void Update(TableRec* t, const Rect16& area) {
    SizeToWindow(t);
    SetBars(t);
    PaintArea(t, area);
    if (TableCurrent() == t) HeaderPaint(t);
}

int32_t RequestOf(int32_t action) {
    switch (action) {
    case kActionLineBack: return kTableScrollLineUp;
    case kActionLineForward: return kTableScrollLineDown;
    case kActionPageBack: return kTableScrollPageUp;
    case kActionPageForward: return kTableScrollPageDown;
    case kActionThumb:
    case kActionThumbLive: return kTableScrollThumb;
    default: return 0;
    }
}

// Moves the body's pixels by the rows scrolled and paints the band they
// uncovered at once.
void Scroll(TableRec* t, int32_t action, int32_t value) {
    int32_t request = RequestOf(action);
    if (!request || !t->open) return;
    int32_t from = t->firstShown;
    int32_t moved = TableScroll(t, request, value);
    SetBars(t);
    WindowObject* w = WindowOf(t);
    if (!moved || !w) return;
    Focus(w);
    Rect16 body{N16(t->headerRows * t->rowHeight), 0, N16(t->visibleRows * t->rowHeight),
                N16(t->visibleWidth)};
    if (body.bottom <= body.top) return;
    Rect16 band = ScrollRowPixels(body, t->rowHeight, from, t->firstShown);
    if (band.bottom <= band.top) return;
    SetDrawingClipRect(&band);
    PaintArea(t, band);
    SetDrawingClip(WideOpenRegion());
}

// Moves the table's pixels (titles, rules and rows) sideways by the pixels
// scrolled and paints the band they uncovered at once.
void ScrollSideways(TableRec* t, int32_t action, int32_t value) {
    int32_t request = RequestOf(action);
    if (!request || !t->open) return;
    int32_t moved = TableScrollH(t, request, value);
    SetBars(t);
    WindowObject* w = WindowOf(t);
    if (!moved || !w) return;
    Focus(w);
    Rect16 area{0, 0, N16(t->visibleHeight), N16(t->visibleWidth)};
    if (area.bottom <= area.top || area.right <= area.left) return;
    Rect16 band = area;
    if (std::abs(moved) < t->visibleWidth) {
        ScrollPortPixels(&area, -moved, 0);
        if (moved > 0) band.left = N16(area.right - moved);
        else band.right = N16(area.left - moved);
    }
    SetDrawingClipRect(&band);
    PaintArea(t, band);
    SetDrawingClip(WideOpenRegion());
}

// The point where the button came up (the release waiting in the queue),
// else where the mouse is now, in the window's port.
Point32 ReleasePoint(WindowObject* w, Point32 last) {
    OsEventRecord up{};
    if (FindQueuedOsEvent(kOsMaskMouseUp, &up, kLeftButton + 1, false, false)) {
        auto* port = static_cast<PortRecord*>(w->port);
        return HostPortLocal(port, Point32{up.whereV, up.whereH});
    }
    MakeWindowCurrentPort(w);
    Point32 now = last;
    CurrentMousePosition(&now);
    return now;
}

// The option drag: an outline follows the mouse while the button is held;
// the cells of the rectangle are toggled when it comes up (the selection
// cleared first unless shift is held too).
void DragRectangle(TableRec* t, WindowObject* w, int32_t v, int32_t h, bool shift) {
    auto* port = static_cast<PortRecord*>(w->port);
    Point32 at{v, h};
    Rect16 shown{};
    bool drawn = false;
    int32_t id = w->sequence;
    while (MouseButtonStillDown(kLeftButton) && WindowObjectFromId(id) == w) {
        MakeWindowCurrentPort(w);
        Point32 now{};
        CurrentMousePosition(&now);
        if (!drawn || now.v != at.v || now.h != at.h) {
            if (drawn) HostInvertFrame(port, &shown);
            at = now;
            shown = Rect16{N16(std::min(v, at.v)), N16(std::min(h, at.h)), N16(std::max(v, at.v) + 1),
                           N16(std::max(h, at.h) + 1)};
            HostInvertFrame(port, &shown);
            drawn = true;
        }
        Sleep(kTrackPauseMs);
    }
    if (WindowObjectFromId(id) != w || TableCurrent() != t) return;
    if (drawn) HostInvertFrame(port, &shown);
    else at = ReleasePoint(w, at); // the button came up before the outline was drawn
    if (!TableDragSelect(t, h, v, at.h, at.v, shift ? kTableModShift : 0)) return;
    TableViewCommand(t->appWindow->kind, kCmdTableSelectionChanged);
    Host().InvalidateWindow(t->window);
}

void Mouse(TableRec* t, WindowObject* w, const WindowEvent* event) {
    if (event->mouse.button != kLeftButton) return;
    bool doubleClick = event->type == kWindowEventDoubleClick;
    uint8_t bits = event->mouse.modifiers;
    uint32_t modifiers = 0;
    if ((bits & kEventShift) || event->mouse.shift) modifiers |= kTableModShift;
    if (bits & kEventAlt) modifiers |= kTableModOption;
    if ((modifiers & kTableModOption) && !doubleClick && t->open && t->selection) {
        DragRectangle(t, w, event->mouse.v, event->mouse.h, (modifiers & kTableModShift) != 0);
        return;
    }
    TableMouseDown(event->mouse.h, event->mouse.v, modifiers, doubleClick);
}

int32_t Command(int32_t command) {
    AppWindow* w = gCurWin;
    if (!w) return 0;
    w->postedCommand = 1;
    int32_t result = windowCommand(command);
    if (AppWindowLive(w)) w->postedCommand = 0;
    return result;
}

int32_t Dispatch(WindowObject* window, TableRec* t, WindowEvent* event) {
    int32_t id = window->sequence;
    ShellHost& host = Host();
    switch (event->type) {
    case kWindowEventClose:
        return TableCloseRequest() ? 0 : 1;
    case kWindowEventDispose:
        BoardWindowClosed(id);
        return 1;
    case kWindowEventActivate:
        CancelTracking();
        host.MenusInvalidate();
        if (event->activate.active && TableCurrent() == t && t->open) host.MenusRebuild();
        return 1;
    case kWindowEventResize:
        SizeToWindow(t);
        SetBars(t);
        host.InvalidateWindow(id);
        host.InvalidatePane(id);
        return 1;
    case kWindowEventUpdate:
        Update(t, event->update.rect);
        return 1;
    case kWindowEventMouseDown:
    case kWindowEventDoubleClick:
        Mouse(t, window, event);
        return 1;
    case kWindowEventScroll:
        if (event->scroll.bar == kVerticalBar) Scroll(t, event->scroll.action, event->scroll.newValue);
        else if (event->scroll.bar == kHorizontalBar)
            ScrollSideways(t, event->scroll.action, event->scroll.newValue);
        return 1;
    case kWindowEventWheel: {
        // The wheel takes the bars' line steps (Shift: sideways), so the
        // rows move and repaint as they do under the bars.
        const bool across = (event->wheel.modifiers & kModShift) != 0;
        int32_t notches = event->wheel.delta / kWheelNotch;
        if (notches == 0) notches = event->wheel.delta > 0 ? 1 : -1;
        const int32_t action = notches > 0 ? kActionLineBack : kActionLineForward;
        for (int32_t i = 0; i < std::abs(notches) * kWheelLinesPerNotch; ++i)
            across ? ScrollSideways(t, action, 0) : Scroll(t, action, 0);
        return 1;
    }
    case kWindowEventCommand:
        return Command(uint16_t(event->command.command));
    case kPostedEventKind: {
        PostedCommand record;
        std::memcpy(&record, event, sizeof record);
        if (record.subKind != kPostedSubKind) return 0;
        return Command(record.command);
    }
    default:
        return 0;
    }
}

// A step of a bar control's own tracking (a click its child window took):
// the step as a scroll event of the bar's axis, dispatched to the table's
// window as the surface list's own bar steps are.
void BarStep(ToolboxControlRecord* control, int16_t part) {
    WindowObject* w = WindowOf(TableCurrent());
    auto* list = w ? static_cast<SurfaceList*>(w->surfaceList) : nullptr;
    if (!list || (control != list->barV && control != list->barH)) return;
    int32_t action = part == kPartLineUp       ? kActionLineBack
                     : part == kPartLineDown   ? kActionLineForward
                     : part == kPartPageUp     ? kActionPageBack
                     : part == kPartPageDown   ? kActionPageForward
                     : part == kPartThumbPosition ? kActionThumb
                                                  : -1;
    if (action < 0) return;
    WindowEvent event{};
    int32_t bar = control == list->barH ? kHorizontalBar : kVerticalBar;
    MakeScrollEvent(ControlGetValue(control), 0, action, bar, &event);
    EventDispatchToView(w, &event);
}

// Takes the board window over for the table: its procedure, the cells'
// font measures, the canvas and the steps of its bars.
void Attach(TableRec* t) {
    WindowObject* w = WindowOf(t);
    if (!w) return;
    ExchangeWindowEventCallback(w, &TableWindowEvent);
    if (auto* list = static_cast<SurfaceList*>(w->surfaceList)) {
        for (void* bar : {list->barV, list->barH}) {
            auto* control = static_cast<ToolboxControlRecord*>(bar);
            if (bar && !IsWindow(static_cast<HWND>(bar)) && IsControlRecord(control))
                ControlSetActionProc(control, &BarStep);
        }
    }
    Focus(w);
    FontMetricsRecord m{};
    TextStyleMetrics(&s_cellStyle, &m);
    if (m.ascent + m.descent > 0) {
        t->ascent = m.ascent;
        t->descent = m.descent;
        t->internalLeading = m.internalLeading;
    }
    t->charUnit = std::max<int32_t>(1, MeasureRawWidth("f", 1));
    TableMeasure(t);
    t->canvas = &s_canvas;
}

} // namespace

int32_t TableWindowEvent(WindowObject* window, WindowEvent* event) {
    auto* view = static_cast<AppView*>(window->userData);
    TableRec* t = TableCurrent();
    if (!view || !t || t->view != view) return 0;
    AppWindow* saved = gCurWin;
    AppWindow* own = view->appWindow;
    if (own && saved && saved != own) own->current = saved->current;
    gCurWin = own;
    g_shell.display = nullptr;
    int32_t result;
    if (event->type == kWindowEventCommand || event->type == kWindowEventMouseDown ||
        event->type == kWindowEventDoubleClick) {
        UserCommandScope user;
        result = Dispatch(window, t, event);
    } else {
        result = Dispatch(window, t, event);
    }
    if (saved) {
        RestoreCurWin(saved);
    } else {
        gCurWin = AppWindowLive(gCurWin) ? gCurWin : nullptr;
    }
    g_shell.display = gCurWin && gCurWin->view ? gCurWin->view->display : nullptr;
    return result;
}

void TableWindowsInstall() {
    TableWindowOps ops;
    ops.attach = &Attach;
    ops.size = &SizeToWindow;
    ops.paneHeight = kBoardPanePixels;
    TableSetWindowOps(&ops);
    ErrorMarkersWindowInstall();
}
