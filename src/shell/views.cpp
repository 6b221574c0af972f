// Views and the board window's records. The board window holds one view
// record at a time (g_shell.boardView); the Design view record is
// remembered so that View > Design can attach it again while the board
// window exists. Guarantees: every record is freed exactly once; the
// remembered record is forgotten when its window goes; gCurWin is only
// ever put back while its record is live.
#include "shell/views.h"

#include <cstdio>
#include <cstdlib>

#include "db/dbheader.h"
#include "db/err.h"
#include "db/lang.h"
#include "db/records.h"
#include "router/urstate.h"
#include "shell/details.h"
#include "shell/dispatch.h"
#include "shell/msgline.h"
#include "shell/errormarkers.h"
#include "shell/placeholders.h"
#include "shell/postcmd.h"
#include "shell/shellhost.h"
#include "shell/shellids.h"
#include "shell/tablewindow.h"

namespace {

// Creates, reattaches, refreshes and frees the view records. ViewInstall is the way in: it selects
// a view already shown, reattaches the remembered Design record, or builds a new record and hands
// it to the board, details or table window. The g_shell fields boardWindow, boardView, designView
// and display must agree with each other and with gCurWin, so each path sets them before it sends
// kCmdViewOpened. Closing runs the other way: the closing command first, then the records, and the
// window number last.
enum : uint32_t {
    kBoardFlagsReused = 0x10000000, // the board window taken over by a view
    kBoardFlagsNew = 0x18000000,    // scroll actions on both axes, no scroll bars
};

bool IsBoardKind(int32_t kind) {
    return kind >= kKindBoardFirst && kind <= kKindBoardLast;
}

// The message text is itself the format string, with the title as its one argument, so it may hold
// a single %s at most.
void AlertWithTitle(int32_t message, const char* title) {
    char text[LANG_TEXT_MAX + kViewTitleMax + 2];
    std::snprintf(text, sizeof text, LangString(message), title);
    Host().Alert(text);
}

// Drops g_shell.display if it points into this record, but leaves boardView and designView alone:
// the caller must clear or replace those. The colours are closed before the display memory that
// holds them is freed.
void FreeView(AppView* view) {
    if (!view) return;
    if (g_shell.display == view->display) g_shell.display = nullptr;
    if (view->display) DisplayColorsClose(view->display);
    std::free(view->display);
    AppWindowFree(view->appWindow);
    std::free(view);
}

} // namespace

// The kind doubles as the number of its menu label. The '&' marks are skipped and the rest is cut
// to fit: "De&lete" with size 5 gives "Dele" and the closing zero.
void ViewTitle(int32_t kind, char* out, int32_t size) {
    const char* label = LangString(kind);
    int32_t n = 0;
    for (const char* p = label; *p && n + 1 < size; ++p)
        if (*p != '&') out[n++] = *p;
    if (size > 0) out[n] = 0;
}

AppWindow* BoardWindowAppWindow() {
    if (!g_shell.boardWindow || !g_shell.boardView) return nullptr;
    return g_shell.boardView->appWindow;
}

// The saved window may have been freed in the meantime, so AppWindowLive decides. If it is gone,
// the board's window (or null) takes its place, and the display follows it.
void RestoreCurWin(AppWindow* saved) {
    if (saved == nullptr || AppWindowLive(saved)) {
        gCurWin = saved;
        return;
    }
    gCurWin = BoardWindowAppWindow();
    if (gCurWin) g_shell.display = g_shell.boardView->display;
}

// Returns 1 when the view is installed and 0 when it is not; for a view already shown, the result
// is that of kCmdViewOpened.
int32_t ViewInstall(int32_t kind) {
    if (kind == kKindRoute || kind == kKindPlace) kind = kKindDesign;
    if (kind == kKindErrorMarkers) {
        if (g_shell.boardWindow && DbIsValid()) ErrorMarkersOpen();
        return 1;
    }
    if (AppWindow* board = BoardWindowAppWindow()) {
        int32_t shown = board->kind;
        if (kind == shown || (kind == kKindDesign && (shown == kKindRoute || shown == kKindPlace))) {
            if (DetailsWindowInFront()) return 0;
            Host().SelectWindow(g_shell.boardWindow);
            return SendWindowCommand(kCmdViewOpened);
        }
        // A details view opens beside the board view, so only the other kinds close what the board
        // shows.
        if (kind != kKindDetails) {
            SendWindowCommand(kCmdViewClosing);
            if (DetailsWindowOpen()) DetailsWindowRefresh();
        }
    }
    // The remembered Design view goes back only into a board window that
    // still exists.
    if (kind == kKindDesign && g_shell.designView && g_shell.boardWindow) {
        BoardWindowAttach(g_shell.designView);
        return 1;
    }
    auto* view = static_cast<AppView*>(std::calloc(1, sizeof(AppView)));
    AppWindow* w = view ? AppWindowNew() : nullptr;
    if (!w) {
        std::free(view);
        return 0;
    }
    view->appWindow = w;
    w->view = view;
    w->kind = kind;
    ViewTitle(kind, view->title, sizeof view->title);
    AppWindow* saved = gCurWin;
    // BoardWindowCreate reads the kind from gCurWin, so the new window must be current during the
    // creation.
    gCurWin = w;
    int32_t made;
    if (IsBoardKind(kind)) {
        w->live = 1;
        w->routeView = 0;
        w->rememberedKind = kKindRoute;
        w->viewSwitch = kViewSwitchCreated;
        g_router.fatMap = 0;
        g_shell.savedTool = 0;
        view->boardView = 1;
        made = BoardWindowCreate(view);
        if (made == 1) g_shell.designView = view;
    } else if (kind == kKindDetails) {
        made = DetailsWindowCreate(view);
    } else {
        made = TableWindowOpen(view);
    }
    RestoreCurWin(saved);
    if (made == 1) return 1;
    char title[kViewTitleMax + 1];
    ViewTitle(kind, title, sizeof title);
    // A record that the shell still points to must not be freed here.
    if (view != g_shell.boardView && view != g_shell.designView) FreeView(view);
    AlertWithTitle(kMsgCannotInstallView, title);
    return 0;
}

int32_t BoardWindowCreate(AppView* view) {
    int32_t kind = gCurWin ? gCurWin->kind : 0;
    if (!IsBoardKind(kind)) ErrReport(kErrBoardKind, kind);
    auto* display = static_cast<DisplaySettings*>(std::calloc(1, sizeof(DisplaySettings)));
    if (!display) {
        ErrOutOfMemory(kErrDisplayMemory);
        ErrReport(kErrDisplayRecord, kErrDisplayRecordDetail);
    }
    view->display = display;
    // Set before the old record is freed: FreeView clears g_shell.display only if it is still the
    // old one.
    g_shell.display = display;
    display->pointerMode = kPointerModeSelect;
    ShellHost& host = Host();
    if (g_shell.boardWindow) {
        // A view record the window held before is replaced (the remembered
        // Design record stays for View > Design).
        AppView* old = g_shell.boardView;
        if (old && old != view && old != g_shell.designView) FreeView(old);
        host.BoardWindowAttach(g_shell.boardWindow, view, kBoardFlagsReused);
        host.InvalidatePane(g_shell.boardWindow);
    } else {
        int32_t window = host.BoardWindowNew(view);
        if (!window) ErrReport(kErrBoardWindow, kErrBoardWindowDetail);
        g_shell.boardWindow = window;
    }
    g_shell.boardView = view;
    host.SetIdleInterval(g_shell.boardWindow, kIdleNoTaskTicks);
    display->window = g_shell.boardWindow;
    view->window = g_shell.boardWindow;
    SendWindowCommand(kCmdViewOpened);
    // Tested again because handling the command may have closed the window.
    if (g_shell.boardWindow) host.SelectWindow(g_shell.boardWindow);
    return 1;
}

// Expects an existing board window and a record that is not null. The old record is freed first,
// since FreeView may clear g_shell.display, which is then set from the new one.
void BoardWindowAttach(AppView* view) {
    ShellHost& host = Host();
    int32_t window = g_shell.boardWindow;
    AppView* old = g_shell.boardView;
    if (old && old != view) FreeView(old);
    g_shell.display = view->display;
    g_shell.boardView = view;
    view->window = window;
    if (view->display) {
        view->display->window = window;
        view->display->pointerMode = kPointerModeSelect;
    }
    host.BoardWindowAttach(window, view, kBoardFlagsNew);
    host.InvalidatePane(window);
    host.ToolPaletteShow(true);
    host.SetIdleInterval(window, kIdleNoTaskTicks);
    if (!SendWindowCommand(kCmdViewOpened)) return;
    AppWindow* w = view->appWindow;
    if (DetailsWindowOpen() && w && !w->routeView) {
        AppWindow* saved = gCurWin;
        // designCommand works on the current window, so this view's window stands in for the call.
        gCurWin = w;
        designCommand(kCmdViewSwitch);
        RestoreCurWin(saved);
        host.InvalidateWindow(window);
        host.RunPendingEvents();
        RoutingBoxStep(1);
    }
}

// CancelTracking comes first, while the view can still receive kCmdLetGo. The globals are cleared
// before the records are freed, so that no code run meanwhile finds a freed record through them.
void BoardWindowDispose(int32_t window) {
    CancelTracking();
    Host().MenusInvalidate();
    g_shell.display = nullptr;
    gCurWin = nullptr;
    AppView* view = g_shell.boardView;
    AppView* design = g_shell.designView;
    g_shell.boardView = nullptr;
    g_shell.designView = nullptr;
    FreeView(view);
    // A table held the window: the remembered Design record goes too.
    if (design && design != view) FreeView(design);
    Host().BoardWindowDetach(window);
}

void BoardWindowClosed(int32_t window) {
    windowCommand(kCmdViewClosing);
    BoardWindowDispose(window);
    g_shell.display = nullptr;
    // Cleared only after the disposal, because CancelTracking tests it to choose how to send
    // kCmdLetGo.
    g_shell.boardWindow = 0;
    Host().MenusInvalidate();
}

// Returns 1 also when there is nothing to do, as for a display already installed. Returns 0 after
// a failed opening, once the sweep view has been requested instead.
int32_t BoardViewOpen(int32_t) {
    DisplaySettings* display = g_shell.display;
    AppWindow* w = gCurWin;
    if (!display || !w || display->installed || !DbIsValid()) return 1;
    ShellHost& host = Host();
    host.ToolPaletteShow(true);
    if (windowCommand(kCmdViewOpened)) {
        display->installed = 1;
        host.InvalidateWindow(g_shell.boardWindow);
        host.InvalidatePane(g_shell.boardWindow);
        host.MenusRebuild();
        return 1;
    }
    if (w->pendingMessage) {
        host.Alert(LangString(w->pendingMessage));
        w->pendingMessage = 0;
    } else {
        AlertWithTitle(kMsgCannotInitWindow, w->view ? w->view->title : "");
    }
    host.BoardWindowDetach(g_shell.boardWindow);
    g_shell.display = nullptr;
    ViewInstall(kKindSweep);
    return 0;
}

void ViewRefresh(bool reinstall) {
    if (!g_shell.boardWindow) return;
    AppView* view = g_shell.boardView;
    if (reinstall && view && view->appWindow) {
        gCurWin = view->appWindow;
        if (!view->window) ErrReport(kErrViewRecord, kErrViewRecordDetail);
        // A table view is freed by its closing: its kind is read first.
        int32_t kind = view->appWindow->kind;
        SendWindowCommand(kCmdViewClosing);
        // If the record outlived its closing, ViewInstall finds the same kind shown and just sends
        // kCmdViewOpened; if it was freed, a new record is built.
        ViewInstall(kind);
    }
    if (g_shell.boardWindow) Host().InvalidateWindow(g_shell.boardWindow);
}

// Keeps gCurWin if it has a view (and is live, when asked), even if that is not the board's.
// Otherwise it switches gCurWin and the display to the board; on 0 both stay as they were.
int32_t FindBoardWindow(bool needLive) {
    AppWindow* w = gCurWin;
    if (w && w->view && (!needLive || w->live == 1)) return 1;
    AppWindow* board = BoardWindowAppWindow();
    if (!board || (needLive && board->live != 1)) return 0;
    gCurWin = board;
    g_shell.display = g_shell.boardView->display;
    return 1;
}

// Only looks: gCurWin stays unchanged, window order is not checked, and out is written only on
// success.
int32_t FrontBoardWindow(AppWindow** out) {
    AppWindow* board = BoardWindowAppWindow();
    if (!board || board->live != 1) return 0;
    if (out) *out = board;
    return 1;
}
