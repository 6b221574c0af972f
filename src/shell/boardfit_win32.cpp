// The board window's fit to the frame's client area (see the header). The
// client area's window procedure is chained once: its size changes come
// first to the procedure it had, then to the fit.
#include "shell/boardfit_win32.h"

#include <windows.h>

#include "shell/shellstate.h"
#include "toolbox/core/nativewindow_win32.h"
#include "toolbox/core/portrecord.h"
#include "toolbox/core/windowlist.h"

namespace {

WNDPROC s_clientProc = nullptr;

HWND BoardHandle(int32_t id) {
    WindowObject* w = id ? WindowObjectFromId(id) : nullptr;
    if (!w || w->type != kWindowTypeNative || !w->port) return nullptr;
    auto* port = static_cast<PortRecord*>(w->port);
    return NativeWindowOf(static_cast<NativeWindowRecord*>(port->nativeWindow));
}

LRESULT CALLBACK ClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = CallWindowProcA(s_clientProc, window, message, wParam, lParam);
    if (message == WM_SIZE && wParam != SIZE_MINIMIZED) BoardWindowFit();
    return result;
}

void WatchClientArea(HWND client) {
    if (s_clientProc) return;
    s_clientProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(client, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClientProc)));
}

} // namespace

void BoardWindowFit(int32_t window) {
    HWND client = MdiClientHandle();
    if (!client) return;
    WatchClientArea(client);
    HWND board = BoardHandle(window ? window : g_shell.boardWindow);
    if (!board || IsIconic(board) || IsZoomed(board)) return;
    RECT area{}, now{};
    GetClientRect(client, &area);
    if (area.right <= 0 || area.bottom <= 0) return;
    GetWindowRect(board, &now);
    MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&now), 2);
    if (EqualRect(&now, &area)) return;
    MoveWindow(board, 0, 0, area.right, area.bottom, TRUE);
}
