// The shell's application state and the registry of live view records.
// A view record is registered from AppWindowNew until AppWindowFree; the
// registry is a plain list (a handful of views are open at a time).
#include "shell/shellstate.h"
#include "shell/shellhost.h"
#include "shell/shellids.h"
#include "shell/tableengine.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

ShellState g_shell;

namespace {
std::vector<AppWindow*> s_live;
AppWindow s_none{};
} // namespace

void ShellSetIdleTask(IdleTaskProc task) {
    const bool starts = task && !g_shell.idleTask;
    g_shell.idleTask = task;
    // A task put up works from the next turn of the loop, not after the
    // longer interval the board window waits without one.
    if (starts && g_shell.boardWindow && ShellHostInstalled())
        Host().SetIdleInterval(g_shell.boardWindow, kIdleTaskTicks);
}

AppWindow* AppWindowNew() {
    auto* w = static_cast<AppWindow*>(std::calloc(1, sizeof(AppWindow)));
    if (!w) return nullptr;
    // A new view's first pick follows the cursor, as after every drop or
    // abort; with the flag clear the first click after a pick would abort
    // the selection instead of putting it down.
    w->FollowCursor = 1;
    s_live.push_back(w);
    return w;
}

void AppWindowFree(AppWindow* w) {
    if (!w) return;
    s_live.erase(std::remove(s_live.begin(), s_live.end(), w), s_live.end());
    if (g_shell.curWin == w) g_shell.curWin = nullptr;
    std::free(w);
}

bool AppWindowLive(const AppWindow* w) {
    return w && std::find(s_live.begin(), s_live.end(), w) != s_live.end();
}

bool WindowHasViewRecord(int32_t window) {
    if (window == 0) return false;
    for (const AppWindow* w : s_live)
        if (w->view && w->view->window == window) return true;
    return false;
}

AppWindow* FrontAppWindowOf() {
    if (g_shell.curWin) return g_shell.curWin;
    s_none = AppWindow{};
    return &s_none;
}

void ShellStateReset() {
    std::vector<AppWindow*> all;
    all.swap(s_live);
    for (AppWindow* w : all) {
        if (w->view) std::free(w->view->display);
        std::free(w->view);
        std::free(w);
    }
    g_shell = ShellState{};
    TableRecFree(TableCurrent()); // the table's view went with the records
}
