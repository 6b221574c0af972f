// The busy cursor's pacing.
#include "shell/busyfeedback.h"

#include "shell/shellhost.h"
#include "shell/shellstate.h"

namespace {
// Sets the busy cursor through the shell host, with both ways of showing it sharing one time stamp
// so that frequent calls stay cheap.
bool s_shown = false;
uint32_t s_lastTicks = 0;
} // namespace

void BusyFeedbackShow(int32_t flag) {
    if (g_shell.painting || !ShellHostInstalled()) return;
    uint32_t now = Host().Ticks();
    // Unsigned subtraction survives a wrap of the tick counter: last 0xFFFFFFF0 and now 4 give 20,
    // so the cursor is set again.
    if (s_shown && now - s_lastTicks < uint32_t(kBusyFeedbackTicks)) return;
    s_shown = true;
    s_lastTicks = now;
    if (!flag) {
        Host().SetCursor(0, kBusyCursorId);
        return;
    }
    int32_t v = 0, h = 0;
    if (!g_shell.boardWindow || !Host().MouseInContent(g_shell.boardWindow, &v, &h)) return;
    Host().SetCursor(0, kBusyCursorId);
    Host().SetCursor(g_shell.boardWindow, kBusyCursorId);
}

void BusyFeedbackTick() {
    BusyFeedbackShow(0);
}

void BusyFeedbackReset() {
    s_shown = false;
    s_lastTicks = 0;
}
