// The driver's real menu choices and Control keys, as a person makes them:
//   input menu "TITLE" "ITEM" [MS]
//                              a click on the title in the frame's menu bar
//                              (at its place there), then, once the menu
//                              is open (and MS milliseconds more, for a
//                              look at it), a click on the item in it
//   input control CODE         the key that makes the key code pressed and
//                              released with Control held
//   wait ms MS                 until MS milliseconds have passed (a look
//                              at the screen between steps)
//   wait dialogs               until no dialog or message box of the
//                              program is up (the driver's steps run
//                              inside a modal loop too)
//   input secondary X Y        a secondary-button click at the database
//                              point (it sets the point the tools' edit
//                              commands pick at, and lets any tool go)
// Like "menu", it first waits while a dialog or message box of the program
// is up, as a person would. The item must be shown and enabled ("&" and
// the shortcut are ignored);
// the line fails otherwise, or when the menu does not open, or when the
// program has not taken the choice within kRealMenuWaitMs. While the system's
// menu loop runs, the driver's own steps wait; a thread timer, which that
// loop still serves, clicks the item once the menu stands open. A choice
// that ends the program (File > Exit) ends the script's run: the driver
// does not ask the program to end a second time.
#include <windows.h>

#include <string>

#include "shell/boardwindow.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "tests/shell/driver/boardpane.h"
#include "tests/shell/driver/driver.h"
#include "tests/support/pointer_win32.h"
#include "toolbox/core/menulist.h"
#include "toolbox/core/menurecord.h"
#include "toolbox/core/shellcommands.h"
#include "toolbox/core/shelldefaults.h"

namespace {

constexpr uint32_t kRealMenuWaitMs = 5000;  // the choice taken after the title's click
constexpr UINT kRealMenuTimerMs = 40;       // how often the open menu is looked for
const char kRealPopupMenuClass[] = "#32768";

enum class RealMenuStep { kIdle, kTitleClicked, kItemClicked };

struct RealMenu {
    RealMenuStep step = RealMenuStep::kIdle;
    HMENU popup = nullptr;
    int item = 0;          // 0-based position in the popup
    uint32_t command = 0;  // the item's command
    UINT_PTR timer = 0;
    uint32_t holdMs = 0;   // how long the open menu stays before the click
    uint32_t openedMs = 0; // when it was first seen open (0: not yet)
    int32_t windowId = 0;  // the board window
    uint32_t dispatches = 0;
    Point32 press{};          // the pane pixel it presses
};
RealMenu s_realMenu;

std::string MenuTextPlain(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '&') out += c;
    return out;
}

BOOL CALLBACK FindMessageBox(HWND window, LPARAM found) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (IsWindowVisible(window) && std::string(name) == "#32770") {
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    }
    return TRUE;
}

// A modal dialog or message box of the program is up.
bool RealModalUp() {
    bool box = false;
    EnumThreadWindows(GetCurrentThreadId(), &FindMessageBox, reinterpret_cast<LPARAM>(&box));
    return box || FrontIsModalDialog();
}

bool RealInputPending() {
    return HIWORD(GetQueueStatus(QS_MOUSEBUTTON | QS_KEY)) != 0;
}

HWND RealFrameOf(WindowObject* board) {
    return GetAncestor(BoardHwnd(board), GA_ROOT);
}

POINT RealCentre(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Clicks the item once its menu stands open; the menu loop serves this.
void CALLBACK RealItemTimer(HWND, UINT, UINT_PTR id, DWORD) {
    if (s_realMenu.step != RealMenuStep::kTitleClicked) return;
    HWND open = FindWindowA(kRealPopupMenuClass, nullptr);
    RECT r{};
    if (!open || !IsWindowVisible(open) || !GetMenuItemRect(nullptr, s_realMenu.popup, UINT(s_realMenu.item), &r))
        return;
    if (s_realMenu.openedMs == 0) s_realMenu.openedMs = GetTickCount() | 1;
    if (GetTickCount() - s_realMenu.openedMs < s_realMenu.holdMs) return;
    KillTimer(nullptr, id);
    s_realMenu.timer = 0;
    s_realMenu.step = RealMenuStep::kItemClicked;
    PointerClickAt(RealCentre(r));
}

void RealMenuReset() {
    if (s_realMenu.timer) KillTimer(nullptr, s_realMenu.timer);
    s_realMenu = RealMenu{};
}

// The bar entry and item position of the line's title and item; false
// (line failed) when either is missing or the item is disabled.
bool RealFindItem(const DriverLine& line, MenuListEntry** entry, int32_t* item) {
    UpdateMenuEnabling(0);
    for (MenuListEntry* e : MenuBarEntries()) {
        if (MenuTextPlain(MenuItemTextOf(e->menu, 0)) != MenuTextPlain(line.words[2])) continue;
        for (int32_t k = 1; k <= MenuItemCount(e->menu); ++k) {
            if (MenuTextPlain(MenuItemTextOf(e->menu, k)) != MenuTextPlain(line.words[3])) continue;
            if (!ItemEnabledOf(e, kItemByPosition, k)) {
                DriverFail(line, "\"%s\" \"%s\" is disabled", line.words[2].c_str(), line.words[3].c_str());
                return false;
            }
            *entry = e;
            *item = k;
            return true;
        }
    }
    DriverFail(line, "no item \"%s\" in a menu \"%s\"", line.words[3].c_str(), line.words[2].c_str());
    return false;
}

// Brings the frame to the front and notes the board window's dispatches.
void RealPrepare(WindowObject* board) {
    HWND frame = RealFrameOf(board);
    SetForegroundWindow(frame);
    BringWindowToTop(frame);
    s_realMenu.windowId = board->sequence;
    s_realMenu.dispatches = board->dispatchCount;
}

// The title's rectangle on the screen: its place in the frame's native bar.
bool RealTitleRect(HWND frame, HMENU popup, RECT* out) {
    HMENU bar = GetMenu(frame);
    const int count = bar ? GetMenuItemCount(bar) : 0;
    for (int i = 0; i < count; ++i)
        if (GetSubMenu(bar, i) == popup) return GetMenuItemRect(frame, bar, UINT(i), out) != 0;
    return false;
}

DriverStatus InputMenu(const DriverLine& line, DriverCall& call) {
    if (s_realMenu.step == RealMenuStep::kIdle && RealModalUp() &&
        GetTickCount() - call.startedMs < kRealMenuWaitMs)
        return kDriverAgain;
    if (call.repeat > 0 && s_realMenu.step != RealMenuStep::kIdle) {
        WindowObject* w = WindowObjectFromId(s_realMenu.windowId);
        const bool taken = s_realMenu.step == RealMenuStep::kItemClicked && !RealInputPending() &&
                           !FindWindowA(kRealPopupMenuClass, nullptr) &&
                           (!w || w->dispatchCount != s_realMenu.dispatches);
        if (taken) {
            DriverLog("menu %s %s chosen", line.words[2].c_str(), line.words[3].c_str());
            if (s_realMenu.command == kCmdExit) DriverEnding();
            RealMenuReset();
            return kDriverDone;
        }
        if (GetTickCount() - call.startedMs >= kRealMenuWaitMs + s_realMenu.holdMs) {
            DriverFail(line, s_realMenu.step == RealMenuStep::kTitleClicked ? "the menu did not open"
                                                                      : "the choice was not taken");
            RealMenuReset();
            return kDriverFailed;
        }
        return kDriverAgain;
    }
    int32_t hold = 0;
    if ((line.words.size() != 4 && line.words.size() != 5) ||
        (line.words.size() == 5 && (!DriverParseInt(line.words[4], &hold) || hold < 0))) {
        DriverFail(line, "expected: input menu \"TITLE\" \"ITEM\" [MS]");
        return kDriverFailed;
    }
    WindowObject* board = BoardWindowObject();
    if (!board || !BoardHwnd(board)) {
        DriverFail(line, "no board window");
        return kDriverFailed;
    }
    MenuListEntry* entry = nullptr;
    int32_t item = 0;
    if (!RealFindItem(line, &entry, &item)) return kDriverFailed;
    RealMenuReset();
    s_realMenu.popup = reinterpret_cast<HMENU>(entry->menu->native);
    s_realMenu.holdMs = uint32_t(hold);
    s_realMenu.item = int(item - 1);
    s_realMenu.command = uint32_t(MenuItemCommandOf(entry->menu, item));
    HWND frame = RealFrameOf(board);
    RECT title{};
    if (!RealTitleRect(frame, s_realMenu.popup, &title)) {
        DriverFail(line, "the menu \"%s\" is not in the frame's menu bar", line.words[2].c_str());
        return kDriverFailed;
    }
    RealPrepare(board);
    s_realMenu.step = RealMenuStep::kTitleClicked;
    s_realMenu.timer = SetTimer(nullptr, 0, kRealMenuTimerMs, &RealItemTimer);
    PointerClickAt(RealCentre(title));
    return kDriverAgain;
}

// Done once the board window took the input sent; failed after kRealMenuWaitMs.
DriverStatus RealAwaitBoard(const DriverLine& line, DriverCall& call) {
    WindowObject* w = WindowObjectFromId(s_realMenu.windowId);
    if (!RealInputPending() && (!w || w->dispatchCount != s_realMenu.dispatches)) return kDriverDone;
    if (GetTickCount() - call.startedMs < kRealMenuWaitMs) return kDriverAgain;
    DriverFail(line, "the board window took no input within %u ms", unsigned(kRealMenuWaitMs));
    return kDriverFailed;
}

// The board window took the secondary click's mouse-down at its pixel.
bool PressTaken() {
    const WindowEvent& down = g_shell.lastMouseDown;
    return down.mouse.h == s_realMenu.press.h && down.mouse.v == s_realMenu.press.v &&
           down.mouse.button != kMouseButtonPrimary;
}

DriverStatus InputSecondary(const DriverLine& line, DriverCall& call) {
    if (call.repeat > 0) {
        if (!PressTaken() && GetTickCount() - call.startedMs < kRealMenuWaitMs) return kDriverAgain;
        return RealAwaitBoard(line, call);
    }
    int32_t x = 0, y = 0;
    if (line.words.size() != 4 || !DriverParseInt(line.words[2], &x) || !DriverParseInt(line.words[3], &y)) {
        DriverFail(line, "expected: input secondary X Y");
        return kDriverFailed;
    }
    WindowObject* board = BoardOrFail(line);
    Point32 p{};
    if (!board || !PanePixel(line, x, y, &p)) return kDriverFailed;
    POINT screen{p.h, p.v};
    ClientToScreen(BoardHwnd(board), &screen);
    RealPrepare(board);
    s_realMenu.press = p;
    g_shell.lastMouseDown = WindowEvent{};
    PointerMoveTo(screen);
    PointerClickAt(screen, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    return kDriverAgain;
}

DriverStatus InputControl(const DriverLine& line, DriverCall& call) {
    if (call.repeat > 0) return RealAwaitBoard(line, call);
    int32_t code = 0;
    uint8_t virtualKey = 0, character = 0;
    if (line.words.size() != 3 || !DriverParseInt(line.words[2], &code) || code < 1 ||
        !KeyOfCode(code, &virtualKey, &character)) {
        DriverFail(line, "expected: input control CODE (a key code of a key event)");
        return kDriverFailed;
    }
    WindowObject* board = BoardOrFail(line);
    if (!board) return kDriverFailed;
    RealPrepare(board);
    INPUT in[4]{};
    const WORD keys[4] = {VK_CONTROL, virtualKey, virtualKey, VK_CONTROL};
    for (int i = 0; i < 4; ++i) {
        in[i].type = INPUT_KEYBOARD;
        in[i].ki.wVk = keys[i];
        in[i].ki.wScan = WORD(MapVirtualKeyA(keys[i], MAPVK_VK_TO_VSC));
        in[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }
    if (SendInput(4, in, sizeof(INPUT)) != 4) {
        DriverFail(line, "the key could not be sent");
        return kDriverFailed;
    }
    return kDriverAgain;
}

DriverStatus WaitDialogs(const DriverLine& line, DriverCall& call) {
    if (!RealModalUp()) return kDriverDone;
    if (GetTickCount() - call.startedMs < kRealMenuWaitMs) return kDriverAgain;
    DriverFail(line, "a dialog is still up after %u ms", unsigned(kRealMenuWaitMs));
    return kDriverFailed;
}

DriverStatus WaitMs(const DriverLine& line, DriverCall& call) {
    int32_t ms = 0;
    if (line.words.size() != 3 || !DriverParseInt(line.words[2], &ms) || ms < 0) {
        DriverFail(line, "expected: wait ms MS");
        return kDriverFailed;
    }
    return GetTickCount() - call.startedMs >= uint32_t(ms) ? kDriverDone : kDriverAgain;
}

const DriverCommandRegistration kInputMenu("input menu", &InputMenu);
const DriverCommandRegistration kWaitMs("wait ms", &WaitMs);
const DriverCommandRegistration kWaitDialogs("wait dialogs", &WaitDialogs);
const DriverCommandRegistration kInputControl("input control", &InputControl);
const DriverCommandRegistration kInputSecondary("input secondary", &InputSecondary);

} // namespace
