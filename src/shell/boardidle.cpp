// The board window's idle handling. With an idle task it runs the task in
// bursts: never while input is queued, and per event at most
// kIdleBurstTicks, only in front, and only while the task stays installed
// and no input (a key, the mouse) arrives; the front window and the input
// are asked once per tick, and what the task asks of the status line is
// drawn once, when the burst ends.
// Without a task it keeps the routing-box outline and the cursor current.
#include "db/dbheader.h"
#include "router/urstate.h"
#include "shell/boardwindow.h"
#include "shell/dispatch.h"
#include "shell/frametimer.h"
#include "shell/placeholders.h"
#include "shell/querypoint.h"
#include "shell/runprogress.h"
#include "shell/shellhost.h"
#include "shell/shellids.h"
#include "shell/statusline.h"

namespace {

enum : int32_t {
    kIdleIgnoreByte = 1, // the idle event's second flag byte
    kStatusMouse = 2,
    kFirstRoutePass = 1,
    kLastRoutePass = 4,
};

void PointerCursor(int32_t window) {
    ShellHost& host = Host();
    int32_t mode = g_shell.display ? g_shell.display->pointerMode : 0;
    switch (mode) {
    case kPointerModeSelect:
        if (ToolEventHook) {
            int32_t id = ToolEventHook(kCmdCursorQuery);
            host.SetCursor(window, id > kCursorIdHook ? id : kCursorIdTrack);
        } else {
            host.SetCursor(window, 0);
        }
        break;
    case kPointerModeZoom:
        host.SetCursor(window, host.ControlKeyDown() ? kCursorIdCtrlPointer : kCursorIdPointer);
        break;
    case kPointerModeBox:
        host.SetCursor(window, kCursorIdMode3);
        break;
    default:
        host.SetCursor(0, kCursorIdArrow);
        break;
    }
}

} // namespace

int32_t BoardIdle(int32_t window, const WindowEvent* event) {
    if (event->raw[kIdleIgnoreByte]) return 1;
    ShellHost& host = Host();
    RunProgressIdle();
    bool design = DbIsValid();
    if (design) {
        int32_t v = 0, h = 0;
        if (host.MouseInContent(window, &v, &h) && setQueryPoint(v, h)) BoardCommand(kCmdTrack);
        StatusLineParts(kStatusMouse);
    }
    if (g_shell.idleTask) {
        int32_t background = host.ApplicationInFront() ? 0 : 1;
        if (host.InputQueued()) {
            host.SetIdleInterval(window, kIdleTaskTicks + background + 1);
            return 1;
        }
        host.SetIdleInterval(window, kIdleTaskTicks + background);
        // The burst is long beside the loop's own round (its wait for the
        // next idle event, the repaint between bursts), so that the task
        // does the work; input ends it within a tick. The front window and
        // the queued input are asked once per tick (each ask is a round
        // trip to the window system), not after every step of the task.
        const uint32_t start = host.Ticks();
        uint32_t asked = start;
        StatusLineHoldBegin();
        for (;;) {
            g_shell.idleTask();
            if (!g_shell.idleTask) break;
            const uint32_t now = host.Ticks();
            if (now - start >= uint32_t(kIdleBurstTicks)) break;
            if (now == asked) continue;
            asked = now;
            if (!host.ApplicationInFront() || host.InputQueued()) break;
        }
        StatusLineHoldEnd();
        const MzGoal* goal = Goal();
        if (goal && goal->pass >= kFirstRoutePass && goal->pass <= kLastRoutePass)
            FrameTimerRouteStep();
        RunProgressIdle();
        return 1;
    }
    if (!design) return 1;
    host.SetIdleInterval(window, kIdleNoTaskTicks);
    if (!ToolEventHook) RoutingBoxStep(1);
    PointerCursor(window);
    return 1;
}
