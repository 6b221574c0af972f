// The board window's event procedure. For the duration of an event gCurWin
// and the display record are the window's; afterwards the previous ones
// come back, but only while their record is live (a view change inside the
// event may have freed it), else the board window's current view.
#include <cstring>

#include "db/altjournal.h"
#include "db/dbheader.h"
#include "db/db.h"
#include "router/sweeprun.h"
#include "shell/boardwindow.h"
#include "shell/details.h"
#include "shell/dispatch.h"
#include "shell/filemenu.h"
#include "shell/frametimer.h"
#include "shell/boardcanvas.h"
#include "shell/boardmap.h"
#include "shell/boardpaint.h"
#include "shell/boardwheel.h"
#include "shell/boardzoom.h"
#include "shell/placeholders.h"
#include "shell/shellhost.h"
#include "shell/shellids.h"
#include "shell/views.h"

namespace {

enum : int32_t {
    kMouseSecondaryButton = 1,
    kUpdateTrackPath = 3,
};


int32_t CloseRequest(int32_t) {
    if (!SaveChangesCheck()) return 1; // the window stays
    ShellHost& host = Host();
    host.RunPendingEvents();
    BoardCommand(kCmdLetGo);
    host.RunPendingEvents();
    DbFree();
    return 0;
}

int32_t Resize(int32_t window, const WindowEvent* event) {
    if (event->resize.flag) return 1;
    if (g_shell.display && g_shell.display->installed) {
        while (AltDepth() > 0)
            AltPop(false);
        windowCommand(kCmdLetGo);
        windowCommand(kCmdFinish);
        ZoomInit();
        windowCommand(kCmdToolStart);
    }
    Host().InvalidatePane(window);
    return 1;
}

int32_t Update(int32_t window, const WindowEvent* event) {
    if (!DbIsValid()) return 1;
    int16_t painting = g_shell.painting;
    g_shell.painting = 1;
    Host().MenusRebuild();
    // The update's area (the strip a scroll uncovered, or all of it): the
    // paint and the overlays drawn again over it stay inside it, so an XOR
    // figure outside it is not drawn twice.
    const Rect16& u = event->update.rect;
    CanvasRect area{u.left, u.top, u.right, u.bottom};
    const bool part = area.right > area.left && area.bottom > area.top;
    BoardCanvas* canvas = Canvas();
    if (canvas) canvas->ClipTo(part ? &area : nullptr);
    PaintWindowArea(part ? &area : nullptr);
    TrackPathRedraw(kUpdateTrackPath);
    if (canvas && part && Canvas() == canvas) canvas->ClipTo(nullptr);
    if (Host().FrontWindow() == window) windowCommand(kCmdToolStart);
    g_shell.painting = painting;
    return 1;
}

// Esc (or the secondary button) lets the tool go; between two sweeps of
// the sweep router, when no hook of the run would take it, it stops the run.
int32_t LetGoKey() {
    if (SweepRunLetGo()) return 1;
    BoardCommand(kCmdLetGo);
    if (gCurWin && gCurWin->pickShown) PickedRectToggle();
    return 1;
}

int32_t Mouse(int32_t window, const WindowEvent* event) {
    if (!DbIsValid()) return 1;
    int32_t mode = g_shell.display ? g_shell.display->pointerMode : 0;
    bool primary = event->mouse.button == kMouseButtonPrimary;
    if (event->type == kWindowEventDoubleClick && primary && mode == kPointerModeSelect) return 1;
    g_shell.lastMouseDown = *event;
    // The point on the design is taken now: the tools' edit commands pick
    // there later, whatever scroll or zoom came in between.
    g_shell.lastMouseDownX = PixelToBoardX(event->mouse.h);
    g_shell.lastMouseDownY = PixelToBoardY(event->mouse.v);
    // While the floating Details window is open, a click shows the object
    // under it there.
    if (mode == kPointerModeSelect && DetailsWindowOpen()) {
        PostedCommand record = MakeCommandEvent(kCmdQueryAtMouse, window);
        Host().SendToWindow(window, &record);
        return 1;
    }
    if (!primary) return LetGoKey();
    int32_t command = kCmdClick;
    if (mode == kPointerModeSelect && event->mouse.control) {
        command = kCmdEdit;
    } else if (event->mouse.shift) {
        if (gCurWin) gCurWin->moveDisplay = 0;
        command = kCmdExtendClick;
    }
    BoardCommand(command);
    return 1;
}

int32_t Key(const WindowEvent* event) {
    if (!DbIsValid()) return 1;
    int32_t c = event->key.character;
    if (c == kKeyEscape || (c == kKeyPeriod && (event->key.modifiers & kKeyCommandFlag)))
        return LetGoKey();
    int32_t mode = g_shell.display ? g_shell.display->pointerMode : 0;
    if (c == kKeySpace && mode == kPointerModeSelect) BoardCommand(kCmdClick);
    // The arrow and page keys scroll the view while no tool tracks.
    if (!ToolEventHook) BoardScrollKey(c);
    return 1;
}

// The wheel over the board pane: the view scrolls (Shift: sideways) or,
// with Ctrl, zooms about the pointer.
int32_t Wheel(int32_t window, const WindowEvent* event) {
    int32_t v = 0, h = 0;
    if (!Host().MouseInContent(window, &v, &h)) {
        int32_t width = 0, height = 0;
        Host().ContentSize(window, &width, &height);
        v = height / 2, h = width / 2;
    }
    const uint32_t modifiers = event->wheel.modifiers;
    BoardWheel(event->wheel.delta, (modifiers & kModShift) != 0,
               (modifiers & kModControl) != 0, v, h);
    return 1;
}

int32_t Command(int32_t command) {
    AppWindow* w = gCurWin;
    if (!w) return 0;
    w->postedCommand = 1;
    int32_t result = BoardCommand(command);
    if (AppWindowLive(w)) w->postedCommand = 0;
    return result;
}

int32_t Dispatch(int32_t window, WindowEvent* event) {
    switch (event->type) {
    case kWindowEventIdle:
        return BoardIdle(window, event);
    case kWindowEventClose:
        return CloseRequest(window);
    case kWindowEventDispose:
        BoardWindowClosed(window);
        return 1;
    case kWindowEventActivate:
        if (event->activate.active) {
            FrameTimerSuspend(1);
        } else {
            FrameTimerSuspend(0);
        }
        // The palette stands over the board only, never over a table.
        Host().ToolPaletteShow(event->activate.active != 0 && g_shell.display != nullptr);
        return 1;
    case kWindowEventResize:
        return Resize(window, event);
    case kWindowEventUpdate:
        return Update(window, event);
    case kWindowEventMouseDown:
    case kWindowEventDoubleClick:
        return Mouse(window, event);
    case kWindowEventKey:
        return Key(event);
    case kWindowEventWheel:
        return Wheel(window, event);
    case kWindowEventScroll:
        if (DbIsValid())
            BoardScrollEvent(event->scroll.bar, event->scroll.action, event->scroll.newValue);
        return 1;
    case kWindowEventCommand:
        // A menu command the toolbox offers the front window first.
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

} // namespace

int32_t BoardWindowEventOf(int32_t window, AppView* view, WindowEvent* event) {
    AppWindow* savedWin = gCurWin;
    DisplaySettings* savedDisplay = g_shell.display;
    AppWindow* own = view ? view->appWindow : nullptr;
    if (own && savedWin && savedWin != own) own->current = savedWin->current;
    gCurWin = own;
    g_shell.display = view ? view->display : nullptr;
    int32_t result = Dispatch(window, event);
    if (savedWin && savedWin != gCurWin) {
        RestoreCurWin(savedWin);
        if (gCurWin == savedWin && savedDisplay && savedWin->view &&
            savedWin->view->display == savedDisplay)
            g_shell.display = savedDisplay;
    } else if (!savedWin) {
        // Nothing was being served before: the board window's view stays
        // current only while it lives.
        gCurWin = AppWindowLive(gCurWin) ? gCurWin : nullptr;
        g_shell.display = gCurWin && gCurWin->view ? gCurWin->view->display : nullptr;
    }
    return result;
}
