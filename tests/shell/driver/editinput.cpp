// The driver's input to the board window and the editing dumps. Points are
// database units, turned into board-pane pixels through the view's mapping
// (h = (x - origin x) / scale); every event goes to the real board window
// and is dispatched before the line ends.
//   tool N                      the command N (a tool's ToolState) offered
//                               to the board window as a menu command
//   move X Y                    the cursor to the point (SetCursorPos), then
//                               the forced mouse-moved follow-up, which
//                               reaches the board window as its idle event
//                               and sets the query point; the cursor is
//                               placed again for up to 5 s while the window
//                               has not taken the point, then the line fails
//   click X Y [extend|second]   the cursor to the point as "move" places
//                               it, then a mouse-down and a mouse-up event
//                               (extend: with Shift; second: the secondary
//                               button)
//   key CODE                    a key event of the key code (27 escape, 32
//                               space, 301 up ...); "idle task running" goes
//                               to the transcript when one is installed
//                               after the key
//   dump conn N FILE            connection N as the database dump prints
//                               it: its head on the first line, then one
//                               line per corner
//   dump details FILE           the Details window's text
// A point outside the board pane fails the line.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "db/conns.h"
#include "db/dbdump.h"
#include "db/dbheader.h"
#include "db/records.h"
#include "db/shellsvc.h"
#include "router/viewzoom.h"
#include "shell/details.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "shell/views.h"
#include "tests/shell/driver/boardpane.h"
#include "tests/shell/driver/driver.h"
#include "toolbox/core/keycodechar.h"
#include "toolbox/core/mousefollow.h"
#include "toolbox/core/nativewindow_win32.h"
#include "toolbox/core/oseventqueue.h"
#include "toolbox/core/portrecord.h"
#include "toolbox/core/ticks.h"
#include "toolbox/core/windowevent.h"
#include "toolbox/core/windowobject.h"
#include "toolbox/ui/bytestream.h"
#include "toolbox/ui/textlog.h"

// ---- the board window and its pane ---------------------------------------

constexpr int32_t kKeyVirtualKeys = 256;
constexpr int32_t kKeyCharacterCodes = 256;

WindowObject* BoardWindowObject() {
    return g_shell.boardWindow ? WindowObjectFromId(g_shell.boardWindow) : nullptr;
}

HWND BoardHwnd(WindowObject* w) {
    if (!w || w->type != kWindowTypeNative || !w->port) return nullptr;
    auto* port = static_cast<PortRecord*>(w->port);
    return NativeWindowOf(static_cast<NativeWindowRecord*>(port->nativeWindow));
}

// The board window with a design in it, or a failed line.
WindowObject* BoardOrFail(const DriverLine& line) {
    WindowObject* w = BoardWindowObject();
    if (!w || !BoardHwnd(w)) {
        DriverFail(line, "no board window");
        return nullptr;
    }
    if (!DbIsValid()) {
        DriverFail(line, "no design loaded");
        return nullptr;
    }
    return w;
}

// The pane pixel of a database point; false (line failed) outside the pane.
bool PanePixel(const DriverLine& line, int32_t x, int32_t y, Point32* out) {
    const ViewMapping& m = ViewZoomLast();
    const int64_t scale = m.scale > 0 ? m.scale : 1;
    const int64_t h = (int64_t(x) - m.originX) / scale, v = (int64_t(y) - m.originY) / scale;
    int32_t width = 0, height = 0;
    Host().ContentSize(g_shell.boardWindow, &width, &height);
    if (h < 0 || v < 0 || h >= width || v >= height) {
        DriverFail(line, "[%d, %d] lies outside the board pane", int(x), int(y));
        return false;
    }
    *out = Point32{int32_t(v), int32_t(h)};
    return true;
}

// The virtual key and character byte that make the key code; false when
// no key does.
bool KeyOfCode(int32_t code, uint8_t* virtualKey, uint8_t* character) {
    const uint8_t byte = code < kKeyCharacterCodes ? uint8_t(code) : 0;
    if (code < kKeyCharacterCodes) {
        const SHORT scan = VkKeyScanA(char(code));
        uint8_t special = 0;
        if (scan != -1 && KeyCodeToCharacter(uint8_t(scan & 0xFF), byte, false, false, &special) ==
                              uint16_t(code)) {
            *virtualKey = uint8_t(scan & 0xFF);
            *character = byte;
            return true;
        }
    }
    // A key whose code is its own (Delete is 127 without a character),
    // never a key that only passes the character on.
    for (int32_t vk = 1; vk < kKeyVirtualKeys; ++vk) {
        uint8_t special = 0;
        if (KeyCodeToCharacter(uint8_t(vk), 0, false, false, &special) == uint16_t(code)) {
            *virtualKey = uint8_t(vk);
            *character = byte;
            return true;
        }
    }
    return false;
}

namespace {

constexpr uintptr_t kButtonPrimary = 0;
constexpr uintptr_t kButtonSecondary = 1;

// The database point the shell makes of a pane pixel.
void PixelPoint(Point32 p, int32_t* x, int32_t* y) {
    const ViewMapping& m = ViewZoomLast();
    const int64_t scale = m.scale > 0 ? m.scale : 1;
    *x = int32_t(p.h * scale + m.originX);
    *y = int32_t(p.v * scale + m.originY);
}

void CursorTo(WindowObject* w, Point32 p) {
    POINT screen{p.h, p.v};
    ClientToScreen(BoardHwnd(w), &screen);
    SetCursorPos(screen.x, screen.y);
}

// True when the system reports the cursor at the pane pixel. Wine takes a
// placed cursor some time to report: until then the board window's idle
// events read the old place and set the query point back to it.
bool CursorAt(WindowObject* w, Point32 p) {
    POINT screen{p.h, p.v}, at{};
    ClientToScreen(BoardHwnd(w), &screen);
    return GetCursorPos(&at) && at.x == screen.x && at.y == screen.y;
}

// "X Y" at words[1] and words[2].
bool PointWords(const DriverLine& line, int32_t* x, int32_t* y) {
    return line.words.size() >= 3 && DriverParseInt(line.words[1], x) &&
           DriverParseInt(line.words[2], y);
}

// ---- tool, move, click, key ------------------------------------------------

DriverStatus Tool(const DriverLine& line, DriverCall&) {
    int32_t command = 0;
    if (line.words.size() != 2 || !DriverParseInt(line.words[1], &command)) {
        DriverFail(line, "expected: tool N");
        return kDriverFailed;
    }
    WindowObject* w = BoardOrFail(line);
    if (!w) return kDriverFailed;
    WindowEvent event{};
    event.type = kWindowEventCommand;
    event.command.command = int16_t(command);
    EventDispatchToView(w, &event);
    return kDriverDone;
}

struct Move {
    Point32 pixel{};
    int32_t x = 0, y = 0;     // the point the shell makes of the pixel
    uint32_t heldSinceMs = 0; // since when the board window holds it (0: not)
};
Move s_move;

// The cursor is placed again while the board window has not taken the
// point (the display may still move it back after the first placing).
constexpr uint32_t kMoveRetryMs = 5000;
// How long the board window must hold the point before a move or a press
// counts it as taken.
constexpr uint32_t kSettleMs = 150;

// Places the cursor on the point until the board window took it (the
// first call parses nothing: the caller gives the point).
DriverStatus PointerTo(const DriverLine& line, DriverCall& call, int32_t x, int32_t y) {
    WindowObject* w = nullptr;
    if (call.repeat == 0) {
        w = BoardOrFail(line);
        if (!w || !PanePixel(line, x, y, &s_move.pixel)) return kDriverFailed;
        PixelPoint(s_move.pixel, &s_move.x, &s_move.y);
        CursorTo(w, s_move.pixel);
        ForceMouseMovedUpdate();
    }
    const uint32_t elapsed = GetTickCount() - call.startedMs;
    if (MouseMovedUpdatePending()) {
        if (elapsed < uint32_t(kDriverDefaultWaitSeconds) * kMsPerSecond) return kDriverAgain;
        DriverFail(line, "the mouse-moved follow-up was never sent");
        return kDriverFailed;
    }
    const AppWindow* board = BoardWindowAppWindow();
    w = BoardWindowObject();
    if (call.repeat == 0) s_move.heldSinceMs = 0;
    if (board && board->queryX == s_move.x && board->queryY == s_move.y && w && BoardHwnd(w) &&
        CursorAt(w, s_move.pixel)) {
        // Done once the point has held for kSettleMs: a late mouse-moved
        // event of an earlier place would set the query point back.
        const uint32_t now = GetTickCount();
        if (!s_move.heldSinceMs) s_move.heldSinceMs = now;
        if (now - s_move.heldSinceMs >= kSettleMs || elapsed >= kMoveRetryMs) return kDriverDone;
        return kDriverAgain;
    }
    s_move.heldSinceMs = 0;
    if (w && BoardHwnd(w) && elapsed < kMoveRetryMs) {
        CursorTo(w, s_move.pixel);
        ForceMouseMovedUpdate();
        return kDriverAgain;
    }
    DriverFail(line, "the board window did not take the point (query point [%d, %d])",
               board ? int(board->queryX) : 0, board ? int(board->queryY) : 0);
    return kDriverFailed;
}

DriverStatus MoveTo(const DriverLine& line, DriverCall& call) {
    int32_t x = 0, y = 0;
    if (line.words.size() != 3 || !PointWords(line, &x, &y)) {
        DriverFail(line, "expected: move X Y");
        return kDriverFailed;
    }
    return PointerTo(line, call, x, y);
}

OsEventRecord InputRecord(uint16_t what, uintptr_t message, uint16_t modifiers) {
    OsEventRecord r{};
    r.what = what;
    r.message = message;
    r.when = GetTicks();
    r.modifiers = modifiers;
    return r;
}

DriverStatus Click(const DriverLine& line, DriverCall& call) {
    int32_t x = 0, y = 0;
    const bool sized = line.words.size() == 3 || line.words.size() == 4;
    const std::string how = line.words.size() == 4 ? line.words[3] : "";
    if (!sized || !PointWords(line, &x, &y) ||
        !(how.empty() || how == "extend" || how == "second")) {
        DriverFail(line, "expected: click X Y [extend|second]");
        return kDriverFailed;
    }
    // The pointer is first where the click is, with the board window's
    // query point on it, as the idle before a real click leaves it.
    const DriverStatus placed = PointerTo(line, call, x, y);
    if (placed != kDriverDone) return placed;
    WindowObject* w = BoardOrFail(line);
    if (!w) return kDriverFailed;
    const Point32 p = s_move.pixel;
    const int32_t id = w->sequence;
    const uintptr_t button = how == "second" ? kButtonSecondary : kButtonPrimary;
    const uint16_t modifiers = how == "extend" ? kModShift : 0;
    OsEventRecord down = InputRecord(kOsWhatMouseDown, button, modifiers);
    WindowEvent event;
    MakeMouseEvent(&down, p, &event);
    EventDispatchToView(w, &event);
    // The window may be gone after the down (a command that closed it).
    if (WindowObjectFromId(id) != w) return kDriverDone;
    OsEventRecord up = InputRecord(kOsWhatMouseUp, button, modifiers);
    MakeMouseEvent(&up, p, &event);
    event.type = kWindowEventMouseUp;
    EventDispatchToView(w, &event);
    return kDriverDone;
}

DriverStatus Key(const DriverLine& line, DriverCall&) {
    int32_t code = 0;
    uint8_t virtualKey = 0, character = 0;
    if (line.words.size() != 2 || !DriverParseInt(line.words[1], &code) || code < 1 ||
        !KeyOfCode(code, &virtualKey, &character)) {
        DriverFail(line, "expected: key CODE (a key code of a key event)");
        return kDriverFailed;
    }
    WindowObject* w = BoardOrFail(line);
    if (!w) return kDriverFailed;
    OsEventRecord record = InputRecord(kOsWhatKeyDown, uintptr_t(virtualKey) << 8 | character, 0);
    WindowEvent event;
    MakeKeyEvent(&record, false, &event);
    EventDispatchToView(w, &event);
    if (g_shell.idleTask) DriverLog("idle task running");
    return kDriverDone;
}

// ---- the dumps -------------------------------------------------------------

bool WriteText(const DriverLine& line, const std::string& name, const std::string& text) {
    const std::string path = DriverPath(name);
    FILE* out = std::fopen(path.c_str(), "w");
    if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size()) {
        if (out) std::fclose(out);
        DriverFail(line, "cannot write %s", path.c_str());
        return false;
    }
    std::fclose(out);
    return true;
}

DriverStatus DumpConn(const DriverLine& line, DriverCall&) {
    int32_t n = 0;
    if (line.words.size() != 4 || !DriverParseInt(line.words[2], &n)) {
        DriverFail(line, "expected: dump conn N FILE");
        return kDriverFailed;
    }
    if (!DbIsValid() || n < 1 || n > ConnCount()) {
        DriverFail(line, "no connection %d", int(n));
        return kDriverFailed;
    }
    Conn c{};
    ConnGet(n, &c);
    std::string text;
    DbDumpFields(text, kPartConnHead, &c);
    text += '\n';
    for (int32_t k = 0; k < c.head.count && k < kMaxCorners; ++k) {
        DbDumpFields(text, kPartCorner, &c.crn[k], ("c" + std::to_string(k) + ".").c_str());
        text += '\n';
    }
    return WriteText(line, line.words[3], text) ? kDriverDone : kDriverFailed;
}

DriverStatus DumpDetails(const DriverLine& line, DriverCall&) {
    if (line.words.size() != 3) {
        DriverFail(line, "expected: dump details FILE");
        return kDriverFailed;
    }
    WindowObject* w = DetailsWindowOpen() ? WindowObjectFromId(DetailsWindowId()) : nullptr;
    TextView* view = w ? TextViewOf(w) : nullptr;
    if (!view || !view->stream) {
        DriverFail(line, "the Details window is not open");
        return kDriverFailed;
    }
    std::string text(size_t(ByteStreamLength(view->stream)), '\0');
    int32_t count = int32_t(text.size());
    ByteStreamSetPosition(view->stream, 0);
    if (count > 0 && ByteStreamRead(view->stream, text.data(), &count) != 0) {
        DriverFail(line, "cannot read the Details text");
        return kDriverFailed;
    }
    text.resize(size_t(count));
    // A line break is "\r" or "\r\n" in the view: one "\n" in the file.
    std::string lines;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            lines += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            lines += text[i];
        }
    }
    return WriteText(line, line.words[2], lines) ? kDriverDone : kDriverFailed;
}

const DriverCommandRegistration kTool("tool", &Tool);
const DriverCommandRegistration kMove("move", &MoveTo);
const DriverCommandRegistration kClick("click", &Click);
const DriverCommandRegistration kKey("key", &Key);
const DriverCommandRegistration kDumpConn("dump conn", &DumpConn);
const DriverCommandRegistration kDumpDetails("dump details", &DumpDetails);

} // namespace
