// The ShellHost over the toolbox. Every call looks its window up by
// sequence number and does nothing for a window that is gone. The board
// window is a document window with the board procedure and the view record
// as user data, its surfaces scrolling on both axes, accepting dropped
// files; its status pane and tool palette come with the status line.
#include "shell/dlgwindow.h"
#include "shell/toolboxhost_win32.h"

#include <windows.h>

#include <algorithm>
// after windows.h
#include <shellapi.h>

#include "db/lang.h"
#include "shell/boardzoom.h"
#include "shell/menuenable.h"
#include "shell/menus.h"
#include "shell/boardcanvas_win32.h"
#include "shell/boardfit_win32.h"
#include "shell/boardpanes_win32.h"
#include "shell/palettepane_win32.h"
#include "shell/toolboxevents_win32.h"
#include "toolbox/core/alerts.h"
#include "toolbox/core/mousefollow.h"
#include "toolbox/core/panehost.h"
#include "toolbox/core/nativewindow_win32.h"
#include "toolbox/core/panehost.h"
#include "toolbox/core/portrecord.h"
#include "toolbox/core/shellcommands.h"
#include "toolbox/core/shelldefaults.h"
#include "toolbox/core/surfacelist.h"
#include "toolbox/core/ticks.h"
#include "toolbox/core/timertask.h"
#include "toolbox/core/timetext.h"
#include "toolbox/core/windowdisplay.h"
#include "toolbox/core/windowdispose.h"
#include "toolbox/core/windowevent.h"
#include "toolbox/core/windowidle.h"
#include "toolbox/core/windowkinds.h"
#include "toolbox/core/windowlist.h"
#include "toolbox/core/windowmouse.h"
#include "toolbox/core/windowobject_win32.h"
#include "toolbox/core/windowrects.h"
#include "toolbox/core/windowsurface.h"
#include "toolbox/ui/windowbackcolour.h"

namespace {

enum : int32_t { kProgressPlacement = 0 };
// The board window: grow box, zoom box and room for both scroll bars; its
// surfaces scroll on both axes.
constexpr uint32_t kBoardWindowOptions =
    kOptionGrowBox | kOptionZoomBox | kOptionHorizontalBar | kOptionVerticalBar;
constexpr uint32_t kBoardSurfaceFlags = kSurfaceActionsVertical | kSurfaceActionsHorizontal;
static_assert(kBoardWindowOptions == 51 && kBoardSurfaceFlags == 0x18000000);

ViewTimer* s_frameTimer = nullptr;

// Where a window's visible scroll bars begin, in its client coordinates.
struct BarEdges {
    LONG right, bottom;
};

BOOL CALLBACK BarEdge(HWND child, LPARAM data) {
    char name[16] = {};
    GetClassNameA(child, name, sizeof name);
    if (lstrcmpiA(name, "ScrollBar") != 0 || !IsWindowVisible(child)) return TRUE;
    auto* edges = reinterpret_cast<BarEdges*>(data);
    RECT bar{};
    GetWindowRect(child, &bar);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&bar), 2);
    if (GetWindowLongA(child, GWL_STYLE) & SBS_VERT)
        edges->right = std::min(edges->right, std::max<LONG>(bar.left, 0));
    else
        edges->bottom = std::min(edges->bottom, std::max<LONG>(bar.top, 0));
    return TRUE;
}

WindowObject* Find(int32_t id) {
    return id ? WindowObjectFromId(id) : nullptr;
}

HWND NativeHandle(WindowObject* w) {
    if (w->type != kWindowTypeNative || !w->port) return nullptr;
    auto* port = static_cast<PortRecord*>(w->port);
    return NativeWindowOf(static_cast<NativeWindowRecord*>(port->nativeWindow));
}

class ToolboxShellHost : public ShellHost {
  public:
    int32_t BoardWindowNew(AppView* view) override {
        SetNextWindowSurfaceFlags(kBoardSurfaceFlags);
        WindowObject* w =
            NewDocumentWindow(kBoardWindowOptions, nullptr, "", 0, 0, 0, view, &BoardWindowEvent);
        if (!w) return 0;
        SetMenuEnableCallback(w, &BoardMenuEnable);
        BoardWindowCanvasInstall(w->sequence);
        BoardPalettePaneOpen(w->sequence);
        BoardWindowFit(w->sequence);
        // Files may be dropped on the frame's client area and on the window.
        if (HWND client = MdiClientHandle()) DragAcceptFiles(client, TRUE);
        if (HWND window = NativeHandle(w)) DragAcceptFiles(window, TRUE);
        return w->sequence;
    }
    void BoardWindowAttach(int32_t id, AppView* view, uint32_t flags) override {
        WindowObject* w = Find(id);
        if (!w) return;
        w->flags |= flags;
        w->userData = view;
        ExchangeWindowEventCallback(w, &BoardWindowEvent);
        SetMenuEnableCallback(w, &BoardMenuEnable);
        BoardWindowCanvasInstall(id);
    }
    void BoardWindowDetach(int32_t id) override {
        WindowObject* w = Find(id);
        if (!w) return;
        ExchangeWindowEventCallback(w, nullptr);
        w->userData = nullptr;
        BoardWindowCanvasRemove();
    }
    void InvalidateWindow(int32_t id) override {
        if (WindowObject* w = Find(id)) InvalidateWindowArea(w, nullptr, kAreaInvalidate);
    }
    void InvalidatePane(int32_t) override {}
    void EraseWindow(int32_t id) override {
        if (WindowObject* w = Find(id)) EraseWindowContent(w, nullptr);
    }
    void SelectWindow(int32_t id) override {
        if (WindowObject* w = Find(id)) SelectWindowObject(w);
    }
    void SetTitle(int32_t id, const char* title) override {
        if (WindowObject* w = Find(id)) SetWindowTitle(w, title);
    }
    void SendCloseRequest(int32_t id) override {
        if (WindowObject* w = Find(id)) SendWindowCloseEvent(w, false);
    }
    void SetIdleInterval(int32_t id, int32_t ticks) override {
        WindowObject* w = Find(id);
        if (w && w->type == kWindowTypeNative && w->port)
            WindowSetIdleInterval(static_cast<PortRecord*>(w->port), ticks);
    }
    bool ContentSize(int32_t id, int32_t* width, int32_t* height) override {
        WindowObject* w = Find(id);
        if (!w) return false;
        // The native window's client area; the logical size of the port
        // when there is none.
        *width = w->width;
        *height = w->height;
        if (w->type == kWindowTypeNative && w->port) {
            auto* port = static_cast<PortRecord*>(w->port);
            HWND hwnd = NativeWindowOf(static_cast<NativeWindowRecord*>(port->nativeWindow));
            RECT r{};
            if (hwnd && GetClientRect(hwnd, &r) && r.right > 0 && r.bottom > 0) {
                // The scroll bars stand inside the client area along its
                // right and bottom edges: the content ends where they begin.
                BarEdges edges{r.right, r.bottom};
                EnumChildWindows(hwnd, &BarEdge, reinterpret_cast<LPARAM>(&edges));
                *width = edges.right;
                *height = edges.bottom;
            }
        }
        return true;
    }
    bool MouseInContent(int32_t id, int32_t* v, int32_t* h) override {
        WindowObject* w = Find(id);
        int32_t width = 0, height = 0;
        if (!w || !ContentSize(id, &width, &height)) return false;
        MakeWindowCurrentPort(w);
        Point32 p{};
        CurrentMousePosition(&p);
        *v = p.v;
        *h = p.h;
        return p.v >= 0 && p.h >= 0 && p.v < height && p.h < width;
    }
    void SetScrollValues(int32_t id, int32_t horizontal, int32_t vertical) override {
        WindowObject* w = Find(id);
        auto* list = w ? static_cast<SurfaceList*>(w->surfaceList) : nullptr;
        if (!list) return;
        // The board's bars are the application's (the surfaces' action
        // flags): a share of the board on 0..100.
        if (list->barV) HostSetScrollBarValues(list->barV, 0, kScrollRange, vertical);
        if (list->barH) HostSetScrollBarValues(list->barH, 0, kScrollRange, horizontal);
        list->barValues[0] = vertical;
        list->barValues[1] = horizontal;
    }
    void BoardViewSetUp(int32_t id, int32_t size) override {
        WindowObject* w = Find(id);
        auto* list = w ? static_cast<SurfaceList*>(w->surfaceList) : nullptr;
        if (!list) return;
        ResizeWindowObject(w, size, size, 0);
        ScrollSurfacesTo(list, 0, 0, kScrollKeepUpdate);
        SetScrollValues(id, 0, 0);
    }
    void ToolPaletteShow(bool show) override {
        if (WindowObject* pane = Find(PalettePaneWindow())) ShowWindowObject(pane, show);
    }
    int32_t Post(const PostedCommand& record) override { return PostCommandEvent(record); }
    int32_t SendToWindow(int32_t id, PostedCommand* record) override {
        return SendRecordToWindow(id, record);
    }
    int32_t WindowsFromFront(int32_t* ids, bool* minimised, int32_t capacity) override {
        return TopWindowsFromFront(ids, minimised, capacity);
    }
    int32_t FrontWindow() override {
        WindowObject* w = FindNextWindowOfKinds(nullptr, kKindsAny, 1);
        return w ? w->sequence : 0;
    }
    // The user's input only: a pending paint, timer or posted message does
    // not cut the idle task's burst short (they wait the burst's few ticks).
    bool InputQueued() override { return HIWORD(GetQueueStatus(QS_INPUT)) != 0; }
    bool ControlKeyDown() override { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }
    bool ApplicationInFront() override {
        DWORD process = 0;
        GetWindowThreadProcessId(GetForegroundWindow(), &process);
        return process == GetCurrentProcessId();
    }
    uint32_t Ticks() override { return GetTicks(); }
    int64_t LocalSeconds() override { return int64_t(CurrentTimeValue(1)); }
    bool FrontIsModalDialog() override { return ::FrontIsModalDialog(); }
    void RunPendingEvents() override { ::RunPendingEvents(); }
    void EndLoop() override { EndApplicationLoop(); }
    bool RequestCloseAllWindows() override { return ::RequestCloseAllWindows(); }
    void SetFrameTimerInterval(int32_t ms) override {
        if (s_frameTimer) SetTimerTaskNextFire(s_frameTimer->task, ms);
    }
    void SetCursor(int32_t id, int32_t cursor) override {
        if (WindowObject* w = Find(id))
            SetWindowCursor(w, int16_t(cursor));
        else
            SetCursorFromResource(int16_t(cursor));
    }
    void Beep() override { MessageBeep(MB_OK); }
    void ProgressMessage(const char* text) override {
        ShowProgressMessage(kProgressPlacement, text);
    }
    void Alert(const char* text) override { ShowMessageAlert(text); }
    void MessageAlert(const char* text) override { ShowMessageAlert(text); }
    bool Confirm(const char* text) override {
        // The dialog layer's question (Yes and No), like every other
        // question of the program.
        return DlgUi().Confirm(text ? text : "", true);
    }
    void Note(const char*) override {}
    void MenusRebuild() override {
        LayersMenuBuild();
        menuRebuild();
    }
    void MenusInvalidate() override { menuInvalidate(); }
    int32_t Placeholder(const char*, int32_t) override { return 0; }
};

ToolboxShellHost s_host;

} // namespace

void ToolboxShellHostInstall() {
    ShellHostInstall(&s_host);
}

void ToolboxFrameTimerSet(ViewTimer* timer) {
    s_frameTimer = timer;
}
