// The Details window host. The window floats over the lower right of the
// board window; its AppWindow is the view record's, made by ViewInstall.
// "Details" chosen while the window is open closes it (the item's check
// mark shows that it is open) and frees the new view record instead of
// making a second window.
#include "shell/details.h"

#include <cstdlib>

#include "db/dbheader.h"
#include "db/err.h"
#include "db/lang.h"
#include "db/shellsvc.h"
#include "shell/dispatch.h"
#include "shell/placeholders.h"
#include "shell/postcmd.h"
#include "shell/shellhost.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "shell/views.h"

// Holds the record of the one Details window and carries it from creation to disposal, reaching
// the real window through g_detailsOps. DetailsWindowCreate builds the window and its text and
// then sets s_details, which the other functions take as the sign that the window is open. Closing
// only sends a request; the freeing waits for DetailsWindowDispose. Commands run with gCurWin
// switched to the Details view, and the caller's view is restored afterwards. Without the create
// operation no window opens, while the other operations may be left empty.
DetailsWindowOps g_detailsOps;

namespace {

enum : int32_t {
    kErrDetailsMemory = 33241,
    kErrDetailsRecord = 33210,
    kErrDetailsRecordDetail = 672,
    kErrDetailsWindow = 33242,
    kErrDetailsWindowDetail = 687,
    kErrDetailsPrint = 33271,
    kErrDetailsPrintDetail = 204,
    kErrDetailsRedraw = 33230,
    kErrDetailsRedrawDetail = 225,
    kErrDetailsCommand = 33272,
    kErrDetailsCommandDetail = 102,
    kMsgDetailsTitle = 31965,
};
const int32_t kMenuTitleIds[] = {200, 400, 800, 1100};
const int32_t kMenuDisabled[] = {30102, 30104, 30105, 30106, 30108, 30110, 30136, 30640};
enum : int32_t { kCmdLayerFirst = 30641, kCmdLayerLast = 30660, kCmdDetailsRedraw = 30324 };

// The Details record: the window and its view record.
struct DetailsRecord {
    int32_t window;
    AppView* view;
    int32_t shownKind; // the kind of the object shown last
};
DetailsRecord* s_details = nullptr;

// gCurWin is cleared first when it points at this view's window, since it would otherwise point at
// freed memory.
void FreeViewRecord(AppView* view) {
    if (!view) return;
    if (gCurWin == view->appWindow) gCurWin = nullptr;
    AppWindowFree(view->appWindow);
    std::free(view);
}

bool Contains(const int32_t* list, size_t n, int32_t c) {
    for (size_t i = 0; i < n; ++i)
        if (list[i] == c) return true;
    return false;
}

} // namespace

// The right and bottom edges stay those of the board; only left and top move. A board 1000 wide
// and 800 high at 0,0 gives left 600, then 780 by the width limit, and top 400, then 500 by the
// height limit. A board of 300 by 200 stays under both limits and gives left 180 and top 100.
DetailsRect DetailsPlacement(const DetailsRect& b) {
    DetailsRect r = b;
    r.left = b.left + (b.right - b.left) * 6 / 10;
    if (b.right - r.left > kDetailsWidthMax) r.left = b.right - kDetailsWidthMax;
    r.top = b.top + (b.bottom - b.top) / 2;
    if (b.bottom - r.top > kDetailsHeightMax) r.top = b.bottom - kDetailsHeightMax;
    return r;
}

int32_t DetailsWindowId() {
    return s_details ? s_details->window : 0;
}

AppWindow* DetailsAppWindow() {
    return s_details && s_details->view ? s_details->view->appWindow : nullptr;
}

bool DetailsWindowOpen() {
    return s_details != nullptr;
}

bool DetailsWindowInFront() {
    return s_details && ShellHostInstalled() && Host().FrontWindow() == s_details->window;
}

namespace {

// The object query needs the router's objects: a live board view whose
// route-view flag is clear goes to the Route view.
void RouteViewForQuery() {
    AppWindow* board = BoardWindowAppWindow();
    if (!board || board->live != 1 || board->routeView || !g_shell.boardView) return;
    // designCommand works on gCurWin, so the board must be current for the switch, and the
    // caller's view is put back at the end.
    AppWindow* saved = gCurWin;
    ShellHost& host = Host();
    gCurWin = board;
    g_shell.display = g_shell.boardView->display;
    designCommand(kCmdViewSwitch);
    host.InvalidateWindow(g_shell.boardWindow);
    host.RunPendingEvents();
    RoutingBoxStep(1);
    RestoreCurWin(saved);
}

} // namespace

int32_t DetailsWindowCreate(AppView* view) {
    // The new view never gets into s_details, so it must be freed here; the open window's own view
    // is freed when that window is disposed of.
    if (s_details) {
        FreeViewRecord(view);
        DetailsWindowClose();
        return 1;
    }
    // Without the program's window the view is not installed.
    if (!g_detailsOps.create) return 0;
    auto* record = static_cast<DetailsRecord*>(std::calloc(1, sizeof(DetailsRecord)));
    // The code below uses the record without another test, so it depends on the error report not
    // coming back.
    if (!record) {
        ErrOutOfMemory(kErrDetailsMemory);
        ErrReport(kErrDetailsRecord, kErrDetailsRecordDetail);
    }
    // Without a board the rectangle stays all zero, and DetailsPlacement then returns it empty.
    DetailsRect board{0, 0, 0, 0};
    if (g_detailsOps.boardRect) g_detailsOps.boardRect(&board);
    int32_t window = g_detailsOps.create(DetailsPlacement(board), LangString(kMsgDetailsTitle), view);
    if (!window) {
        std::free(record);
        ErrReport(kErrDetailsWindow, kErrDetailsWindowDetail);
    }
    if (g_detailsOps.textCreate && !g_detailsOps.textCreate(window)) {
        std::free(record);
        ErrOutOfMemory(kErrDetailsMemory);
    }
    record->window = window;
    record->view = view;
    view->window = window;
    // Set only after the window and its text exist, so a failed creation leaves the window counted
    // as closed. Selecting the window comes later, when its record can be found.
    s_details = record;
    if (AppWindow* w = view->appWindow) {
        w->current = ObjRef{};
        w->activeLayer = 0;
    }
    if (g_detailsOps.select) g_detailsOps.select(window);
    // The floating window never takes the activation: the board goes to
    // the Route view now, as an activation of the window would take it.
    if (ShellHostInstalled()) RouteViewForQuery();
    return 1;
}

void DetailsShow(const char* text) {
    if (!s_details) ViewInstall(kKindDetails);
    // Tested again because ViewInstall may not have produced a window.
    if (!s_details) return;
    if (g_detailsOps.textClear) g_detailsOps.textClear(s_details->window);
    if (text && g_detailsOps.textAppend) g_detailsOps.textAppend(s_details->window, text);
}

void DetailsPrint(const char* text) {
    if (!s_details) ErrReport(kErrDetailsPrint, kErrDetailsPrintDetail);
    if (!g_detailsOps.textAppend) return;
    // Null text prints an empty line, since the carriage return is added in either case.
    g_detailsOps.textAppend(s_details->window, text ? text : "");
    g_detailsOps.textAppend(s_details->window, "\r");
}

void DetailsRedraw() {
    if (!s_details) ErrReport(kErrDetailsRedraw, kErrDetailsRedrawDetail);
    if (g_detailsOps.invalidate) g_detailsOps.invalidate(s_details->window);
}

void DetailsWindowRefresh() {
    // A closed window is passed over here, whereas DetailsRedraw reports an error for it.
    if (s_details) DetailsCommand(s_details->window, kCmdDetailsRedraw);
}

void DetailsWindowClose() {
    // s_details stays set after the request and is cleared only by DetailsWindowDispose.
    if (s_details && g_detailsOps.close) g_detailsOps.close(s_details->window);
}

void DetailsWindowDispose(int32_t window) {
    // A second disposal, or one for another window, stops here, so the records cannot be freed
    // twice.
    if (!s_details || s_details->window != window) return;
    // This has to run before s_details is cleared, because DetailsWindowInFront reads it.
    if (DetailsWindowInFront()) CancelTracking();
    DetailsRecord* record = s_details;
    // Cleared before anything is freed, so code reached from the calls below sees the window as
    // closed.
    s_details = nullptr;
    if (g_detailsOps.textDispose) g_detailsOps.textDispose(window);
    FreeViewRecord(record->view);
    std::free(record);
}

int32_t DetailsCommand(int32_t window, int32_t command) {
    // The id must be that of the open window; an old id is reported as an error and not
    // redirected.
    AppWindow* w = s_details && s_details->window == window ? DetailsAppWindow() : nullptr;
    if (!w) ErrReport(kErrDetailsCommand, kErrDetailsCommandDetail);
    AppWindow* saved = gCurWin;
    gCurWin = w;
    int32_t result = windowCommand(command);
    RestoreCurWin(saved);
    return result;
}


void DetailsActivated(bool active) {
    AppWindow* saved = gCurWin;
    // Tracking is cancelled with the Details view current if there is one, otherwise with the
    // caller's view.
    if (AppWindow* w = DetailsAppWindow()) gCurWin = w;
    CancelTracking();
    ShellHost& host = Host();
    host.MenusInvalidate();
    if (active) {
        host.MenusRebuild();
        RouteViewForQuery();
    }
    RestoreCurWin(saved);
}

// Both answers start false, so a command in none of the groups stays disabled and unchecked. The
// Design item is also checked while the board shows the Route view.
void DetailsMenuEnable(int32_t command, bool* enabled, bool* checked) {
    *enabled = false;
    *checked = false;
    bool design = DbIsValid();
    AppWindow* board = BoardWindowAppWindow();
    int32_t kind = board ? board->kind : 0;
    // The counts 4 and 8 passed to Contains must follow the lengths of the two lists.
    if (Contains(kMenuTitleIds, 4, command) || command == kCmdCloseWindow) {
        *enabled = true;
    } else if (Contains(kMenuDisabled, 8, command)) {
        *enabled = false;
    } else if (command == kCmdErase || command == kCmdRedraw) {
        *enabled = design;
    } else if (command >= kCmdLayerFirst && command <= kCmdLayerLast) {
        *enabled = design;
        *checked = board && command - kCmdConnDisplay == board->activeLayer;
    } else if (command == kKindDesign) {
        *enabled = design;
        *checked = kind == kKindDesign || kind == kKindRoute;
    } else if (command == kKindNets) {
        *enabled = design;
        *checked = kind == kKindNets;
    } else if (command == kKindDetails) {
        *enabled = design;
        *checked = true;
    }
}

void queryPointHook() {}

// Neither the close nor the text operation is called here. With the operations emptied,
// DetailsWindowCreate answers 0 until they are filled again.
void DetailsReset() {
    std::free(s_details); // the view record goes with the shell state's reset
    s_details = nullptr;
    g_detailsOps = DetailsWindowOps{};
}
