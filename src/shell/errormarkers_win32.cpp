// The Error Markers window: a document window titled "Error Markers" with
// icon 2000, light grey, over a list view whose rows are the markers. A
// row is two text lines high (plus 8 pixels) in the theme font of kind 7
// at 9 points: the icon, the error with its place and layer, and the two
// objects involved. Choosing a row zooms the board window to its marker;
// "De&lete" clears every marker. While the window is open its list is the
// marker table's (MarkerSetList), so the rows follow the markers.
//
// Guarantees: at most one window; its rectangle is remembered when it
// closes and used at the next opening; the marker table never reaches a
// list that is gone (the list is removed when the window is disposed).
#include "shell/errormarkers_win32.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "db/markers.h"
#include "shell/errormarkers.h"
#include "shell/markerlines.h"
#include "shell/postcmd.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "shell/views.h"
#include "toolbox/core/icon_win32.h"
#include "toolbox/core/nativewindow_win32.h"
#include "toolbox/core/picture.h"
#include "toolbox/core/portrecord.h"
#include "toolbox/core/shellcommands.h"
#include "toolbox/core/windowdispose.h"
#include "toolbox/core/windowevent.h"
#include "toolbox/core/windowkinds.h"
#include "toolbox/core/windowlist.h"
#include "toolbox/core/windowobject_win32.h"
#include "toolbox/core/windowrects.h"
#include "toolbox/ui/colour.h"
#include "toolbox/ui/drawprocs.h"
#include "toolbox/ui/drawsetters.h"
#include "toolbox/ui/drawstate.h"
#include "toolbox/ui/gdicontext.h"
#include "toolbox/ui/listview.h"
#include "toolbox/ui/textmeasure.h"
#include "toolbox/ui/textstyle.h"
#include "toolbox/ui/windowbackcolour.h"

namespace {

const char kTitle[] = "Error Markers";
const char kWidthSample[] = "1234567890";
enum : int32_t {
    kMarkerIcon = 2000,
    kIconSize = 16,
    kIconTop = 4,
    kIconLeft = 5,
    kTextLeft = 30,
    kTextDrop = 3,       // the first baseline below one line height
    kRowExtra = 8,       // beyond the two lines
    kRowLines = 2,
    kListFontKind = 7,
    kListFontSize = 9,
    kDefaultHeight = 200,
    kAreaShare = 3,      // a list of many rows takes at most this part of the area's height
    kDefaultWidthSamples = 6,
    kCellBytes = 4,
};
constexpr uint32_t kBackground = 0x00EEEEEE; // red, green and blue 238
constexpr ColourRGB16 kBackground16{238 * 257, 238 * 257, 238 * 257};
constexpr uint32_t kWindowOptions = kOptionGrowBox | kOptionVerticalBar;

int32_t s_window = 0;
Rect16 s_remembered{};
bool s_hasRemembered = false;
TextStyleRecord s_style{};
int32_t s_lineHeight = 0;

WindowObject* Window() {
    return s_window ? WindowObjectFromId(s_window) : nullptr;
}

// The list's scroll bar set to its rows now (an insertion or deletion
// leaves it as it was), the first shown row kept.
void BarFollowsRows(WindowObject* w) {
    if (ListView* view = ListViewOf(w)) ScrollListToRow(w, view->model.firstVisible, true);
}

HWND NativeOf(WindowObject* w) {
    auto* port = w ? static_cast<PortRecord*>(w->port) : nullptr;
    return port ? NativeWindowOf(static_cast<NativeWindowRecord*>(port->nativeWindow)) : nullptr;
}

// Above the board window without taking the activation from it.
void KeepInFront(WindowObject* w) {
    if (HWND native = NativeOf(w))
        SetWindowPos(native, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

class WindowMarkerList : public MarkerList {
  public:
    void SetListDrawingEnabled(bool on) override {
        if (WindowObject* w = Window()) ::SetListDrawingEnabled(w, on, true);
    }
    int32_t ListRowCount() override {
        WindowObject* w = Window();
        return w ? ::ListRowCount(w) : 0;
    }
    void InsertListRows(int32_t row, int32_t count) override {
        if (WindowObject* w = Window()) {
            ::InsertListRows(w, row, nullptr, count);
            BarFollowsRows(w);
        }
    }
    void DeleteListRows(int32_t first, int32_t count) override {
        if (WindowObject* w = Window()) {
            ::DeleteListRows(w, first, count);
            BarFollowsRows(w);
        }
    }
    void InvalidateListRow(int32_t row) override {
        if (WindowObject* w = Window()) ::InvalidateListRow(w, row);
    }
    void SendWindowCloseEvent() override {
        if (WindowObject* w = Window()) ::SendWindowCloseEvent(w, false);
    }
};

WindowMarkerList s_list;

void MakeStyle() {
    TextStyleForKind(&s_style, kListFontKind);
    SetTextStyleSize(&s_style, kListFontSize);
    FontMetricsRecord m{};
    TextStyleMetrics(&s_style, &m);
    s_lineHeight = std::max<int32_t>(1, m.ascent + m.descent + m.externalLeading);
}

void DrawIcon(const Rect16& rect) {
    FlushDrawing();
    HDC dc = static_cast<HDC>(PreparePortDC(CurrentState(), true, 0));
    if (dc) DrawIconInRectOf(dc, &rect, false, kIconNormal, int16_t(kMarkerIcon));
}

int32_t RowDraw(WindowObject*, int32_t message, ListParams* params) {
    if (message != kListMsgDrawRow && message != kListMsgRedrawSelection) return 0;
    const Rect16& r = params->rect;
    ApplyTextStyle(&s_style);
    ResetPen();
    if (params->selected) {
        SetForegroundColour(RgbFromColorRef(GetSysColor(COLOR_HIGHLIGHT)));
        DrawRectShape(&r, kVerbPaint);
    } else {
        DrawRectShape(&r, kVerbErase);
    }
    SetForegroundColour(kColourBlackValue);
    MovePenTo(r.left, r.bottom - 1);
    DrawLineToPoint(r.right, r.bottom - 1);
    if (params->row < 0 || params->row >= MarkerCount()) return 0;
    Rect16 icon{int16_t(r.top + kIconTop), int16_t(r.left + kIconLeft),
                int16_t(r.top + kIconTop + kIconSize), int16_t(r.left + kIconLeft + kIconSize)};
    DrawIcon(icon);
    ErrorMarker m;
    MarkerGet(params->row + 1, &m);
    char line[kMarkerLineMax];
    ErrorMarkerLine(m, line, sizeof line);
    int32_t y = r.top + s_lineHeight + kTextDrop;
    MovePenTo(r.left + kTextLeft, y);
    DrawTextRun(line, int32_t(std::strlen(line)));
    objListText(m, line, sizeof line);
    MovePenTo(r.left + kTextLeft, y + s_lineHeight);
    DrawTextRun(line, int32_t(std::strlen(line)));
    return 0;
}

bool MenuQuery(CommandQuery* query) {
    bool checked = false;
    AppWindow* board = BoardWindowAppWindow();
    int32_t enabled = ErrorMarkersMenuEnable(int32_t(query->command), board ? board->activeLayer : 0,
                                             &checked);
    query->enabled = enabled ? 1 : 0;
    query->checked = checked ? 1 : 0;
    return true;
}

void SetUp(WindowObject* w) {
    s_window = w->sequence;
    auto* port = static_cast<PortRecord*>(w->port);
    void* previous = MakeWindowCurrentPort(w);
    SetBackgroundColour(kBackground);
    if (port) {
        StoreWindowBackColour(port);
        SetPortEraseColour(port, kBackground16);
    }
    (void)previous;
}

void ClearSelection(WindowObject* w) {
    for (int32_t row = NextSelectedRow(w, 0); row >= 0; row = NextSelectedRow(w, row + 1))
        SetListRowSelected(w, row, false);
    ErrorMarkerChoose(0);
}

void Chosen(WindowObject* w) {
    int32_t row = NextSelectedRow(w, 0);
    if (row < 0) return;
    ErrorMarkersZoomToRow(row);
    MakeWindowCurrentPort(w);
}

int32_t Event(WindowObject* window, WindowEvent* event) {
    switch (event->type) {
    case kWindowEventSelectItem:
        SetUp(window);
        return 0;
    case kWindowEventActivate:
        if (!event->activate.active && ListViewOf(window)) {
            ClearSelection(window);
            // The list floats over the board window while it is open.
            KeepInFront(window);
        }
        return 0;
    case kWindowEventClose:
        WindowContentRectGlobal(window, &s_remembered, true);
        s_hasRemembered = s_remembered.bottom > s_remembered.top && s_remembered.right > s_remembered.left;
        return 0;
    case kWindowEventDispose:
        if (s_window == window->sequence) {
            MarkerSetList(nullptr);
            s_window = 0;
            ErrorMarkerChoose(0);
        }
        Host().MenusInvalidate();
        return 0;
    case kWindowEventControl:
        if (event->control.value == kListNotifyValue) Chosen(window);
        return 1;
    case kWindowEventCommand:
        return ErrorMarkersCommand(uint16_t(event->command.command));
    case kPostedEventKind: {
        PostedCommand record;
        std::memcpy(&record, event, sizeof record);
        if (record.subKind != kPostedSubKind) return 0;
        return ErrorMarkersCommand(record.command);
    }
    default:
        return 0;
    }
}

// The default place: at the bottom of the available area, as high as its
// rows (at least one; at most kDefaultHeight pixels or a third of the
// area, the more of the two), six times the width of "1234567890" wide.
Rect16 DefaultRect(int32_t rowHeight) {
    Rect16 area{};
    DefaultWindowPosition(kKindDocument, 0, kWindowOptions, &area);
    TextStyleRecord* saved = SaveTextStyle();
    ApplyTextStyle(&s_style);
    int32_t width = kDefaultWidthSamples * MeasureRawWidth(kWidthSample, kCountToNul);
    if (saved) RestoreTextStyle(saved);
    Rect16 r = area;
    const int32_t rows = std::max<int32_t>(1, MarkerCount());
    const int32_t most = std::max<int32_t>(kDefaultHeight, (area.bottom - area.top) / kAreaShare);
    const int32_t high = std::clamp<int32_t>(rows * rowHeight, rowHeight, most);
    r.top = int16_t(std::max<int32_t>(area.top, area.bottom - high));
    r.right = int16_t(std::min<int32_t>(area.right, area.left + std::max<int32_t>(width, 1)));
    return r;
}

int32_t Open() {
    if (WindowObject* w = Window()) {
        SelectWindowObject(w);
        KeepInFront(w);
        return 1;
    }
    MakeStyle();
    int16_t rowHeight = int16_t(kRowLines * s_lineHeight + kRowExtra);
    Rect16 rect = s_hasRemembered ? s_remembered : DefaultRect(rowHeight);
    WindowObject* w = NewDocumentWindow(kWindowOptions, &rect, kTitle, int16_t(kMarkerIcon), 0, 0,
                                        nullptr, &Event);
    if (!w) return 0;
    int32_t id = w->sequence;
    s_window = id;
    SetMenuEnableCallback(w, &MenuQuery);
    if (!NewListView(w, &s_style, rowHeight, kCellBytes, 0, &RowDraw)) {
        DisposeWindowObject(w);
        return 0;
    }
    InsertListRows(w, 0, nullptr, MarkerCount());
    BarFollowsRows(w);
    MarkerSetList(&s_list);
    SelectWindowObject(w);
    // The board window the list now covers in part repaints the rest.
    if (g_shell.boardWindow) Host().InvalidateWindow(g_shell.boardWindow);
    Host().MenusInvalidate();
    return WindowObjectFromId(id) == w ? 1 : 0;
}

} // namespace

void ErrorMarkersWindowInstall() {
    ErrorMarkersWindowOps ops;
    ops.open = &Open;
    ErrorMarkersSetWindowOps(&ops);
}

int32_t ErrorMarkersWindowId() {
    return Window() ? s_window : 0;
}
