// The driver's real input on the frame and its views, sent as a person
// sends it (SetCursorPos and SendInput, never a posted command), and the
// dump of the window rectangles the layout checks read:
//   input close              a click on the frame's close box
//   input chord KEY...       each KEY a virtual-key number with optional
//                            "alt+", "ctrl+", "shift+" before it (alt+115
//                            is Alt+F4); all of them in one batch, the
//                            modifiers held around their key
//   input wheel N [shift|ctrl] [at X Y]
//                            N notches of the wheel (positive: away from
//                            the user) over the database point X Y of the
//                            board pane, or without "at" over the middle
//                            of the program's front window
//   input frame maximise|restore   a click on the frame's maximise or
//                            restore box
//   input frame size W H     drags the restored frame's bottom-right
//                            corner until the frame is W x H pixels
//   dump layout FILE         the frame's client area, the board window,
//                            its scroll bars, status band and palette as
//                            screen rectangles, whether each lies wholly
//                            inside the client area, and whether the
//                            view's visible area holds the whole board
//   dump markers-window FILE the Error Markers window's rectangle, whether
//                            it lies inside the client area, and its
//                            vertical scroll bar (shown, range, page)
// Each input command brings the frame to the front and is done once no
// button or key message is left for the program and the input has been
// taken (kSettleMs at least); a frame command waits for the frame's
// rectangle to change. Every wait ends after kFrameWaitMs with the line
// failed.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/dbheader.h"
#include "shell/displaysettings.h"
#include "shell/palettepane_win32.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "tests/shell/driver/boardpane.h"
#include "tests/shell/driver/driver.h"
#include "tests/support/pointer_win32.h"
#include "toolbox/core/nativewindow_win32.h"
#include "toolbox/core/panetree.h"
#include "toolbox/core/portrecord.h"
#include "toolbox/core/windowlist.h"

// A named namespace: the driver's files are compiled together in batches.
namespace frameinput {

constexpr uint32_t kFrameWaitMs = 5000; // input sent to its effect
constexpr uint32_t kSettleMs = 300;     // the least wait after input
constexpr int32_t kDragSteps = 8;       // pointer moves of a corner drag
constexpr int32_t kWheelStep = WHEEL_DELTA;

struct FrameSent {
    RECT frame{};      // the frame's rectangle when the input was sent
    bool awaitRect = false;
};
FrameSent s_sent;

// Input the system takes inside a loop of its own (the frame's size loop,
// a title-bar button's tracking) is sent from a thread beside the
// program's, a step at a time, so that the loop sees the button go down,
// the pointer move and the button come up as a hand makes them.
struct Paced {
    std::vector<INPUT> steps;
    HANDLE thread = nullptr;
};
Paced s_paced;
constexpr DWORD kPacedStepMs = 40;

DWORD WINAPI SendPaced(void*) {
    for (INPUT& step : s_paced.steps) {
        SendInput(1, &step, sizeof(INPUT));
        Sleep(kPacedStepMs);
    }
    return 0;
}

void StartPaced(std::vector<INPUT> steps) {
    s_paced.steps = std::move(steps);
    s_paced.thread = CreateThread(nullptr, 0, &SendPaced, nullptr, 0, nullptr);
}

// True once no paced input is left to send.
bool PacedDone() {
    if (!s_paced.thread) return true;
    if (WaitForSingleObject(s_paced.thread, 0) == WAIT_TIMEOUT) return false;
    CloseHandle(s_paced.thread);
    s_paced.thread = nullptr;
    return true;
}

HWND Frame() {
    return FrameWindowHandle();
}

bool InputLeft() {
    return HIWORD(GetQueueStatus(QS_MOUSEBUTTON | QS_KEY)) != 0;
}

void FrameFront() {
    SetForegroundWindow(Frame());
    BringWindowToTop(Frame());
}

// The screen point of the frame's part hit (HTCLOSE, HTMAXBUTTON ...),
// found by hit-testing the caption row from the right; false when none.
bool PartPoint(LRESULT part, POINT* out) {
    RECT r{};
    GetWindowRect(Frame(), &r);
    const int captionMiddle = GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    for (int y = r.top + 1; y <= r.top + 2 * captionMiddle; ++y)
        for (int x = r.right - 1; x > r.right - 200 && x > r.left; --x) {
            LRESULT hit = SendMessageA(Frame(), WM_NCHITTEST, 0, MAKELPARAM(x, y));
            if (hit == part) {
                // The part's middle along x: walk on while it lasts.
                int left = x;
                while (left > r.left &&
                       SendMessageA(Frame(), WM_NCHITTEST, 0, MAKELPARAM(left - 1, y)) == part)
                    --left;
                *out = POINT{(left + x) / 2, y + 2};
                return true;
            }
        }
    return false;
}

// Done once the input is taken and, when asked, the frame has moved.
DriverStatus Settle(const DriverLine& line, DriverCall& call) {
    const uint32_t waited = GetTickCount() - call.startedMs;
    RECT now{};
    GetWindowRect(Frame(), &now);
    const bool moved = !s_sent.awaitRect || !EqualRect(&now, &s_sent.frame);
    if (PacedDone() && !InputLeft() && moved && waited >= kSettleMs) return kDriverDone;
    if (waited >= kFrameWaitMs) {
        DriverFail(line, "the input was not taken within %u ms", unsigned(kFrameWaitMs));
        return kDriverFailed;
    }
    return kDriverAgain;
}

void Sent(bool awaitRect) {
    GetWindowRect(Frame(), &s_sent.frame);
    s_sent.awaitRect = awaitRect;
}

DriverStatus ClickPart(const DriverLine& line, LRESULT part, const char* name) {
    FrameFront();
    POINT at{};
    if (!PartPoint(part, &at)) {
        DriverFail(line, "the frame has no %s box", name);
        return kDriverFailed;
    }
    SetCursorPos(at.x, at.y);
    PointerMoveTo(at);
    StartPaced({AbsolutePointer(at, MOUSEEVENTF_LEFTDOWN), AbsolutePointer(at, MOUSEEVENTF_LEFTUP)});
    return kDriverAgain;
}

DriverStatus InputClose(const DriverLine& line, DriverCall& call) {
    if (call.repeat > 0) return Settle(line, call);
    Sent(false);
    return ClickPart(line, HTCLOSE, "close");
}

INPUT Key(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = WORD(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

// One chord word ("alt+ctrl+115") as key events; false for a bad word.
bool ChordEvents(const std::string& word, std::vector<INPUT>* out) {
    std::vector<WORD> held;
    size_t start = 0;
    for (;;) {
        size_t plus = word.find('+', start);
        std::string piece = word.substr(start, plus == std::string::npos ? plus : plus - start);
        if (plus == std::string::npos) {
            int32_t vk = 0;
            if (!DriverParseInt(piece, &vk) || vk < 1 || vk > 254) return false;
            for (WORD m : held)
                out->push_back(Key(m, false));
            out->push_back(Key(WORD(vk), false));
            out->push_back(Key(WORD(vk), true));
            for (auto m = held.rbegin(); m != held.rend(); ++m)
                out->push_back(Key(*m, true));
            return true;
        }
        if (piece == "alt")
            held.push_back(VK_MENU);
        else if (piece == "ctrl")
            held.push_back(VK_CONTROL);
        else if (piece == "shift")
            held.push_back(VK_SHIFT);
        else
            return false;
        start = plus + 1;
    }
}

DriverStatus InputChord(const DriverLine& line, DriverCall& call) {
    if (call.repeat > 0) return Settle(line, call);
    std::vector<INPUT> events;
    for (size_t i = 2; i < line.words.size(); ++i)
        if (!ChordEvents(line.words[i], &events)) {
            DriverFail(line, "expected: input chord [alt+|ctrl+|shift+]VK...");
            return kDriverFailed;
        }
    if (events.empty()) {
        DriverFail(line, "expected: input chord [alt+|ctrl+|shift+]VK...");
        return kDriverFailed;
    }
    FrameFront();
    Sent(false);
    if (SendInput(UINT(events.size()), events.data(), sizeof(INPUT)) != events.size()) {
        DriverFail(line, "the keys could not be sent");
        return kDriverFailed;
    }
    return kDriverAgain;
}

HWND NativeOf(WindowObject* w) {
    if (!w || w->type != kWindowTypeNative || !w->port) return nullptr;
    auto* port = static_cast<PortRecord*>(w->port);
    return NativeWindowOf(static_cast<NativeWindowRecord*>(port->nativeWindow));
}

// The middle of the program's front window's client area.
bool FrontMiddle(POINT* out) {
    WindowObject* front = FindNextWindowOfKinds(nullptr, kKindsAny, 1);
    HWND window = NativeOf(front);
    RECT r{};
    if (!window || !GetClientRect(window, &r)) return false;
    *out = POINT{r.right / 2, r.bottom / 2};
    return ClientToScreen(window, out) != FALSE;
}

DriverStatus InputWheel(const DriverLine& line, DriverCall& call) {
    if (call.repeat > 0) return Settle(line, call);
    const char* usage = "expected: input wheel N [shift|ctrl] [at X Y]";
    int32_t notches = 0;
    size_t next = 3;
    if (line.words.size() < 3 || !DriverParseInt(line.words[2], &notches) || notches == 0) {
        DriverFail(line, "%s", usage);
        return kDriverFailed;
    }
    WORD modifier = 0;
    if (line.words.size() > next && (line.words[next] == "shift" || line.words[next] == "ctrl")) {
        modifier = line.words[next] == "shift" ? VK_SHIFT : VK_CONTROL;
        ++next;
    }
    POINT at{};
    if (line.words.size() == next + 3 && line.words[next] == "at") {
        int32_t x = 0, y = 0;
        WindowObject* w = BoardOrFail(line);
        Point32 p{};
        if (!w || !DriverParseInt(line.words[next + 1], &x) ||
            !DriverParseInt(line.words[next + 2], &y) || !PanePixel(line, x, y, &p))
            return kDriverFailed;
        at = POINT{p.h, p.v};
        ClientToScreen(BoardHwnd(w), &at);
    } else if (line.words.size() != next || !FrontMiddle(&at)) {
        DriverFail(line, "%s", usage);
        return kDriverFailed;
    }
    FrameFront();
    Sent(false);
    SetCursorPos(at.x, at.y);
    PointerMoveTo(at);
    std::vector<INPUT> events;
    if (modifier) events.push_back(Key(modifier, false));
    INPUT wheel = AbsolutePointer(at, MOUSEEVENTF_WHEEL);
    wheel.mi.mouseData = DWORD(notches * kWheelStep);
    events.push_back(wheel);
    if (modifier) events.push_back(Key(modifier, true));
    SendInput(UINT(events.size()), events.data(), sizeof(INPUT));
    return kDriverAgain;
}

DriverStatus InputFrame(const DriverLine& line, DriverCall& call) {
    if (call.repeat > 0) return Settle(line, call);
    const bool maximise = line.words.size() == 3 && line.words[2] == "maximise";
    const bool restore = line.words.size() == 3 && line.words[2] == "restore";
    int32_t width = 0, height = 0;
    const bool size = line.words.size() == 5 && line.words[2] == "size" &&
                      DriverParseInt(line.words[3], &width) &&
                      DriverParseInt(line.words[4], &height) && width > 0 && height > 0;
    if (!maximise && !restore && !size) {
        DriverFail(line, "expected: input frame maximise|restore|size W H");
        return kDriverFailed;
    }
    if ((maximise || size) == (IsZoomed(Frame()) != FALSE)) {
        DriverFail(line, restore ? "the frame is not maximised" : "the frame is maximised");
        return kDriverFailed;
    }
    Sent(true);
    // The maximise box is the restore box while the frame is maximised.
    if (!size) return ClickPart(line, HTMAXBUTTON, "maximise");
    FrameFront();
    RECT r{};
    GetWindowRect(Frame(), &r);
    POINT from{r.right - 2, r.bottom - 2};
    POINT to{r.left + width - 2, r.top + height - 2};
    SetCursorPos(from.x, from.y);
    PointerMoveTo(from);
    std::vector<INPUT> steps{AbsolutePointer(from, MOUSEEVENTF_LEFTDOWN)};
    for (int32_t i = 1; i <= kDragSteps; ++i) {
        POINT p{from.x + (to.x - from.x) * i / kDragSteps, from.y + (to.y - from.y) * i / kDragSteps};
        steps.push_back(AbsolutePointer(p, 0));
    }
    steps.push_back(AbsolutePointer(to, MOUSEEVENTF_LEFTUP));
    StartPaced(std::move(steps));
    return kDriverAgain;
}

std::string RectText(const RECT& r) {
    char text[96];
    std::snprintf(text, sizeof text, "%ld %ld %ld %ld", r.left, r.top, r.right, r.bottom);
    return text;
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom && inner.right > inner.left && inner.bottom > inner.top;
}

struct Bars {
    RECT vertical{}, horizontal{};
    bool verticalShown = false, horizontalShown = false;
};

BOOL CALLBACK FindBar(HWND child, LPARAM data) {
    char name[32] = {};
    GetClassNameA(child, name, sizeof name);
    if (lstrcmpiA(name, "ScrollBar") != 0 || !IsWindowVisible(child)) return TRUE;
    auto* bars = reinterpret_cast<Bars*>(data);
    const bool vertical = (GetWindowLongA(child, GWL_STYLE) & SBS_VERT) != 0;
    GetWindowRect(child, vertical ? &bars->vertical : &bars->horizontal);
    (vertical ? bars->verticalShown : bars->horizontalShown) = true;
    return TRUE;
}

// Writes a dump step's TEXT to the file its line names.
DriverStatus WriteDump(const DriverLine& line, const std::string& text) {
    FILE* f = std::fopen(DriverPath(line.words[2]).c_str(), "w");
    if (!f) {
        DriverFail(line, "cannot write %s", line.words[2].c_str());
        return kDriverFailed;
    }
    std::fputs(text.c_str(), f);
    std::fclose(f);
    return kDriverDone;
}

DriverStatus DumpLayout(const DriverLine& line, DriverCall&) {
    if (line.words.size() != 3) {
        DriverFail(line, "expected: dump layout FILE");
        return kDriverFailed;
    }
    WindowObject* board = BoardWindowObject();
    HWND boardWindow = BoardHwnd(board);
    HWND client = MdiClientHandle();
    if (!boardWindow || !client) {
        DriverFail(line, "no board window");
        return kDriverFailed;
    }
    RECT frame{}, area{}, outer{}, content{};
    GetWindowRect(Frame(), &frame);
    GetClientRect(client, &area);
    MapWindowPoints(client, nullptr, reinterpret_cast<POINT*>(&area), 2);
    GetWindowRect(boardWindow, &outer);
    GetClientRect(boardWindow, &content);
    MapWindowPoints(boardWindow, nullptr, reinterpret_cast<POINT*>(&content), 2);
    Bars bars;
    EnumChildWindows(boardWindow, &FindBar, reinterpret_cast<LPARAM>(&bars));
    // The status band: the client area's bottom kBoardPanePixels above
    // the horizontal bar when the bar stands inside the client area.
    RECT status = content;
    if (bars.horizontalShown && bars.horizontal.top < content.bottom)
        status.bottom = bars.horizontal.top;
    if (bars.verticalShown && bars.vertical.left < content.right) status.right = bars.vertical.left;
    status.top = status.bottom - kBoardPanePixels;
    // The palette is a pane of the board window: its rectangle in the
    // window's client coordinates.
    RECT palette{};
    WindowObject* paletteObject = WindowObjectFromId(PalettePaneWindow());
    auto* pane = paletteObject ? static_cast<PaneRecord*>(paletteObject->pane) : nullptr;
    const bool paletteShown = pane && !(pane->flags & kPaneHidden);
    if (paletteShown) {
        palette = RECT{pane->windowRect.left, pane->windowRect.top, pane->windowRect.right,
                       pane->windowRect.bottom};
        MapWindowPoints(boardWindow, nullptr, reinterpret_cast<POINT*>(&palette), 2);
    }
    RECT overlap{};
    const bool barsClear =
        !(bars.horizontalShown && IntersectRect(&overlap, &status, &bars.horizontal)) &&
        !(bars.verticalShown && IntersectRect(&overlap, &status, &bars.vertical));
    std::string text;
    text += "Frame=" + RectText(frame) + "\n";
    text += "FrameMaximised=" + std::to_string(IsZoomed(Frame()) ? 1 : 0) + "\n";
    text += "ClientArea=" + RectText(area) + "\n";
    text += "BoardWindow=" + RectText(outer) + "\n";
    text += "BoardContent=" + RectText(content) + "\n";
    text += "BarV=" + (bars.verticalShown ? RectText(bars.vertical) : std::string("hidden")) + "\n";
    text += "BarH=" + (bars.horizontalShown ? RectText(bars.horizontal) : std::string("hidden")) +
            "\n";
    text += "Status=" + RectText(status) + "\n";
    text += "Palette=" + (paletteShown ? RectText(palette) : std::string("hidden")) + "\n";
    text += "BoardInside=" + std::to_string(Inside(outer, area) ? 1 : 0) + "\n";
    text += "BarVInside=" +
            std::to_string(bars.verticalShown && Inside(bars.vertical, area) ? 1 : 0) + "\n";
    text += "BarHInside=" +
            std::to_string(bars.horizontalShown && Inside(bars.horizontal, area) ? 1 : 0) + "\n";
    text += "StatusInside=" + std::to_string(Inside(status, area) && barsClear ? 1 : 0) + "\n";
    text += "PaletteInside=" + std::to_string(paletteShown && Inside(palette, area) ? 1 : 0) + "\n";
    const DbHeader& hdr = DbHdr();
    const DisplaySettings* d = Display();
    const bool holds = d && hdr.valid && d->visLeft <= hdr.extMinX && d->visRight >= hdr.extMaxX &&
                       d->visTop <= hdr.extMinY && d->visBottom >= hdr.extMaxY;
    text += "ViewHoldsBoard=" + std::to_string(holds ? 1 : 0) + "\n";
    return WriteDump(line, text);
}

// The Error Markers window as a person sees it: its rectangle, whether it
// stands inside the frame's client area, and its vertical scroll bar
// (shown, with the range and page it scrolls through).
BOOL CALLBACK FindMarkersWindow(HWND child, LPARAM data) {
    char title[64] = {};
    GetWindowTextA(child, title, sizeof title);
    if (std::strcmp(title, "Error Markers") != 0 || !IsWindowVisible(child)) return TRUE;
    *reinterpret_cast<HWND*>(data) = child;
    return FALSE;
}

BOOL CALLBACK FindVerticalBar(HWND child, LPARAM data) {
    char name[32] = {};
    GetClassNameA(child, name, sizeof name);
    if (lstrcmpiA(name, "ScrollBar") != 0 || !IsWindowVisible(child) ||
        !(GetWindowLongA(child, GWL_STYLE) & SBS_VERT))
        return TRUE;
    *reinterpret_cast<HWND*>(data) = child;
    return FALSE;
}

DriverStatus DumpMarkersWindow(const DriverLine& line, DriverCall&) {
    if (line.words.size() != 3) {
        DriverFail(line, "expected: dump markers-window FILE");
        return kDriverFailed;
    }
    HWND client = MdiClientHandle();
    HWND window = nullptr;
    if (client) EnumChildWindows(client, &FindMarkersWindow, reinterpret_cast<LPARAM>(&window));
    if (!window) {
        DriverFail(line, "no Error Markers window shown");
        return kDriverFailed;
    }
    RECT area{}, outer{};
    GetClientRect(client, &area);
    MapWindowPoints(client, nullptr, reinterpret_cast<POINT*>(&area), 2);
    GetWindowRect(window, &outer);
    HWND bar = nullptr;
    EnumChildWindows(window, &FindVerticalBar, reinterpret_cast<LPARAM>(&bar));
    RECT inner{};
    GetClientRect(window, &inner);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&inner), 2);
    std::string text = "ClientArea=" + RectText(area) + "\n";
    text += "MarkersWindow=" + RectText(outer) + "\n";
    text += "MarkersContent=" + RectText(inner) + "\n";
    text += "MarkersInside=" + std::to_string(Inside(inner, area) ? 1 : 0) + "\n";
    if (bar) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        GetScrollInfo(bar, SB_CTL, &info);
        text += "MarkersBarV=shown\n";
        text += "MarkersBarEnabled=" + std::to_string(IsWindowEnabled(bar) ? 1 : 0) + "\n";
        text += "MarkersBarRange=" + std::to_string(info.nMin) + " " + std::to_string(info.nMax) + "\n";
        text += "MarkersBarPage=" + std::to_string(info.nPage) + "\n";
    } else {
        text += "MarkersBarV=hidden\n";
    }
    return WriteDump(line, text);
}


const DriverCommandRegistration kInputClose("input close", &InputClose);
const DriverCommandRegistration kInputChord("input chord", &InputChord);
const DriverCommandRegistration kInputWheel("input wheel", &InputWheel);
const DriverCommandRegistration kInputFrame("input frame", &InputFrame);
const DriverCommandRegistration kDumpLayout("dump layout", &DumpLayout);
const DriverCommandRegistration kDumpMarkersWindow("dump markers-window", &DumpMarkersWindow);

} // namespace frameinput
