// The driver's real input: system input sent as a person's mouse and
// keyboard send it, through the display server and the program's whole
// input road (the frame's messages, the toolbox's events, the key poll of
// the abort check):
//   input click X Y        a primary-button click at the database point
//   input move X Y         the pointer to the database point
//   input key CODE         a press and release of the key that makes the
//                          key code (27 escape ...); the transcript says
//                          whether an idle task was installed when the
//                          key was sent and whether one is left after it
//   wait progress SECONDS  until the status line's progress part or the
//                          router's routed count differs from its value
//                          when the line began
// Points map to board-pane pixels as "click" maps them, then to screen
// points. Each input command brings the frame to the front, places the
// cursor, sends the input with SendInput (pointer events carry their
// absolute point) and waits until the board window's dispatch counter
// has moved and no button or key message is left for the program to take;
// a click first waits until the board window's query point is within a
// pixel of its point, as the tools pick there. Every wait ends after
// kInputWaitMs with the line failed.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "router/urstate.h"
#include "router/viewzoom.h"
#include "shell/shellstate.h"
#include "shell/statusline.h"
#include "shell/views.h"
#include "tests/shell/driver/boardpane.h"
#include "tests/shell/driver/driver.h"
#include "tests/support/pointer_win32.h"

namespace {

constexpr uint32_t kInputWaitMs = 5000; // input sent to its dispatch

struct Sent {
    int32_t windowId = 0;      // the board window the input went to
    uint32_t dispatches = 0;   // its dispatch counter when the input was sent
    bool key = false;          // the input was a key
    bool clickDue = false;     // a click waits for the pointer to rest on its point
    POINT screen{};            // the pointer's screen point
    int32_t x = 0, y = 0;      // the database point asked for
};
Sent s_sent;

struct Progress {
    std::string status; // the progress part's text when the line began
    int32_t routed = 0; // the router's routed count then
};
Progress s_progress;

bool InputLeft() {
    return HIWORD(GetQueueStatus(QS_MOUSEBUTTON | QS_KEY)) != 0;
}

void FrameToFront(HWND board) {
    HWND frame = GetAncestor(board, GA_ROOT);
    SetForegroundWindow(frame);
    BringWindowToTop(frame);
}

// The screen point of the line's database point in the board pane (kept
// in s_sent); false (line failed) outside it.
bool ScreenPoint(const DriverLine& line, WindowObject* w) {
    Point32 p{};
    if (line.words.size() != 4 || !DriverParseInt(line.words[2], &s_sent.x) ||
        !DriverParseInt(line.words[3], &s_sent.y)) {
        DriverFail(line, "expected: %s %s X Y", line.words[0].c_str(), line.words[1].c_str());
        return false;
    }
    if (!PanePixel(line, s_sent.x, s_sent.y, &p)) return false;
    s_sent.screen = POINT{p.h, p.v};
    ClientToScreen(BoardHwnd(w), &s_sent.screen);
    return true;
}

// The board window's query point lies within a pixel of the point asked
// for: the pointer rests there as far as the tools can tell.
bool PointerRests() {
    const AppWindow* board = BoardWindowAppWindow();
    const int64_t scale = ViewZoomLast().scale > 0 ? ViewZoomLast().scale : 1;
    return board && std::llabs(int64_t(board->queryX) - s_sent.x) <= scale &&
           std::llabs(int64_t(board->queryY) - s_sent.y) <= scale;
}

void Remember(WindowObject* w, bool key) {
    s_sent.windowId = w->sequence;
    s_sent.dispatches = w->dispatchCount;
    s_sent.key = key;
}

// Done once the board window took the input; failed after kInputWaitMs.
DriverStatus AwaitDispatch(const DriverLine& line, DriverCall& call) {
    WindowObject* w = WindowObjectFromId(s_sent.windowId);
    const bool taken = !w || w->dispatchCount != s_sent.dispatches;
    if (taken && !InputLeft()) {
        if (s_sent.key) DriverLog(g_shell.idleTask ? "idle task left" : "no idle task left");
        return kDriverDone;
    }
    if (GetTickCount() - call.startedMs >= kInputWaitMs) {
        DriverFail(line, "the board window took no input within %u ms", unsigned(kInputWaitMs));
        return kDriverFailed;
    }
    return kDriverAgain;
}

// A click first moves the pointer and waits until the board window has
// taken the point (the tools pick at the query point of the last move),
// then presses and releases the button there.
DriverStatus InputPointer(const DriverLine& line, DriverCall& call, bool click) {
    if (call.repeat > 0 && s_sent.clickDue) {
        WindowObject* w = WindowObjectFromId(s_sent.windowId);
        if (w && PointerRests()) {
            s_sent.clickDue = false;
            Remember(w, false);
            PointerClickAt(s_sent.screen);
            return kDriverAgain;
        }
        if (!w || GetTickCount() - call.startedMs >= kInputWaitMs) {
            DriverFail(line, "the board window did not take the pointer's point");
            return kDriverFailed;
        }
        return kDriverAgain;
    }
    if (call.repeat > 0) return AwaitDispatch(line, call);
    WindowObject* w = BoardOrFail(line);
    if (!w || !ScreenPoint(line, w)) return kDriverFailed;
    FrameToFront(BoardHwnd(w));
    Remember(w, false);
    s_sent.clickDue = click;
    SetCursorPos(s_sent.screen.x, s_sent.screen.y);
    PointerMoveTo(s_sent.screen);
    return kDriverAgain;
}

DriverStatus InputClick(const DriverLine& line, DriverCall& call) {
    return InputPointer(line, call, true);
}

DriverStatus InputMove(const DriverLine& line, DriverCall& call) {
    return InputPointer(line, call, false);
}

DriverStatus InputKey(const DriverLine& line, DriverCall& call) {
    if (call.repeat > 0) return AwaitDispatch(line, call);
    int32_t code = 0;
    uint8_t virtualKey = 0, character = 0;
    if (line.words.size() != 3 || !DriverParseInt(line.words[2], &code) || code < 1 ||
        !KeyOfCode(code, &virtualKey, &character)) {
        DriverFail(line, "expected: input key CODE (a key code of a key event)");
        return kDriverFailed;
    }
    WindowObject* w = BoardOrFail(line);
    if (!w) return kDriverFailed;
    FrameToFront(BoardHwnd(w));
    Remember(w, true);
    INPUT in[2]{};
    for (INPUT& k : in) {
        k.type = INPUT_KEYBOARD;
        k.ki.wVk = virtualKey;
        k.ki.wScan = WORD(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
    }
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    const bool task = g_shell.idleTask != nullptr;
    if (SendInput(2, in, sizeof(INPUT)) != 2) {
        DriverFail(line, "the key could not be sent");
        return kDriverFailed;
    }
    DriverLog(task ? "key sent with the idle task installed" : "key sent with no idle task");
    return kDriverAgain;
}

// The router's routed count of the run (0 without a goal record).
int32_t RoutedCount() {
    return g_router.goal ? g_router.goal->routedCount : 0;
}

DriverStatus WaitProgress(const DriverLine& line, DriverCall& call) {
    int32_t seconds = 0;
    if (line.words.size() != 3 || !DriverParseInt(line.words[2], &seconds) || seconds < 1) {
        DriverFail(line, "expected: wait progress SECONDS");
        return kDriverFailed;
    }
    const std::string status = StatusLastText(kStatusPartProgress);
    if (call.repeat == 0) {
        s_progress.status = status;
        s_progress.routed = RoutedCount();
        return kDriverAgain;
    }
    if (status != s_progress.status || RoutedCount() != s_progress.routed) {
        DriverLog("progress \"%s\"", status.c_str());
        return kDriverDone;
    }
    if (GetTickCount() - call.startedMs >= uint32_t(seconds) * kMsPerSecond) {
        DriverFail(line, "no progress after %d s", int(seconds));
        return kDriverFailed;
    }
    return kDriverAgain;
}

const DriverCommandRegistration kInputClick("input click", &InputClick);
const DriverCommandRegistration kInputMove("input move", &InputMove);
const DriverCommandRegistration kInputKey("input key", &InputKey);
const DriverCommandRegistration kWaitProgress("wait progress", &WaitProgress);

} // namespace
