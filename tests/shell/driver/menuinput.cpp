// The driver's real input on menus and dialogs, as a person's mouse gives
// it:
//   (input menu "TITLE" "ITEM" is realmenu.cpp's; InputMenu below clicks
//                               a title, then an item, from a thread)
//   input button "TEXT"         clicks the button of that text in the
//                               program's dialog or message box in front
//   input dialogkey VK          presses and releases the virtual key VK
//                               (13 Return, 27 Esc) in the program's
//                               dialog or message box in front
//   input row N                 clicks row N (0 the first) of the Error
//                               Markers window's list
//   expect dialog N             the toolbox dialog of template N (0: any)
//                               is expected and left to the person: the
//                               modal script answers nothing in it
// Texts are compared without "&" marks and shortcuts. The menu's clicks
// come from a thread of their own: while a menu is open the program's
// loop (and with it the driver) waits in the system's menu tracking, so
// the second click cannot wait for a tick. The line is done when the
// thread has sent both clicks and the program has taken every button
// message; an item that is missing or disabled fails it before anything
// is sent, and a menu that does not open within kMenuOpenMs fails it with
// the menu closed again (Esc).
#include <windows.h>

#include <string>

#include "shell/errormarkers_win32.h"
#include "tests/shell/driver/driver.h"
#include "tests/support/pointer_win32.h"
#include "toolbox/core/menulist.h"
#include "toolbox/core/menurecord.h"
#include "toolbox/core/nativewindow_win32.h"
#include "toolbox/core/portrecord.h"
#include "toolbox/core/shellcommands.h"
#include "toolbox/core/windowlist.h"
#include "toolbox/ui/listview.h"
#include "toolbox/ui/modalscript.h"

namespace menu_input {

constexpr DWORD kMenuOpenMs = 3000;   // the popup to show after the title's click
constexpr DWORD kMenuPollMs = 20;
constexpr int32_t kTitleAttempts = 3;
constexpr UINT kMenuAskMs = 1000;      // a popup's answer to which menu it shows
constexpr DWORD kHoverMs = 100;       // the pointer rests on an item before its click  // clicks on a title whose menu does not show
constexpr uint32_t kInputDoneMs = 10000; // the thread's clicks to their dispatch
constexpr int32_t kTextRoom = 256;
const char kPopupClass[] = "#32768";
const char kButtonClass[] = "Button";

// The text as a person reads it: no "&" marks, nothing after a tab or a
// "|" (the shortcut).
std::string Plain(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\t' || c == '|' || c == '`') break;
        if (c != '&') out += c;
    }
    return out;
}

struct MenuClick {
    HMENU bar = nullptr, popup = nullptr;
    HWND frame = nullptr;
    int32_t barPosition = -1, itemPosition = -1;
    HANDLE thread = nullptr;
    volatile LONG result = 0; // 1 clicked, -1 the popup did not open
};
MenuClick s_click;

POINT Centre(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

HWND VisiblePopup() {
    HWND popup = nullptr;
    while ((popup = FindWindowExA(nullptr, popup, kPopupClass, nullptr)))
        if (IsWindowVisible(popup)) return popup;
    return nullptr;
}

// The window of the menu's own popup on the screen (not one still
// closing); null while there is none.
HWND PopupShowing(HMENU menu) {
    HWND popup = nullptr;
    while ((popup = FindWindowExA(nullptr, popup, kPopupClass, nullptr))) {
        DWORD_PTR shown = 0;
        if (IsWindowVisible(popup) &&
            SendMessageTimeoutA(popup, MN_GETHMENU, 0, 0, SMTO_ABORTIFHUNG, kMenuAskMs, &shown) &&
            reinterpret_cast<HMENU>(shown) == menu)
            return popup;
    }
    return nullptr;
}

// The item's rectangle lies inside its popup where the popup is now (a
// popup still being placed gives a rectangle elsewhere).
bool ItemOnPopup(HWND popup, const RECT& item) {
    RECT window{};
    const POINT centre = Centre(item);
    return popup && item.right > item.left && GetWindowRect(popup, &window) &&
           PtInRect(&window, centre) && WindowFromPoint(centre) == popup;
}

DWORD WINAPI ClickMenu(void*) {
    // A title clicked while the last menu lets go of the bar may be lost:
    // it is clicked again when its menu does not show.
    for (int32_t attempt = 0; attempt < kTitleAttempts; ++attempt) {
        RECT title{};
        GetMenuItemRect(s_click.frame, s_click.bar, UINT(s_click.barPosition), &title);
        PointerClickAt(Centre(title));
        RECT item{};
        // Another click only when no menu at all has come up.
        for (DWORD waited = 0; waited < kMenuOpenMs || VisiblePopup(); waited += kMenuPollMs) {
            if (waited >= 2 * kMenuOpenMs) break;
            HWND popup = PopupShowing(s_click.popup);
            if (popup && GetMenuItemRect(nullptr, s_click.popup, UINT(s_click.itemPosition), &item) &&
                ItemOnPopup(popup, item)) {
                // The menu highlights the item under the pointer first.
                PointerMoveTo(Centre(item));
                Sleep(kHoverMs);
                PointerClickAt(Centre(item));
                // The line is done once the menu has closed.
                for (DWORD closing = 0; closing < kMenuOpenMs && VisiblePopup();
                     closing += kMenuPollMs)
                    Sleep(kMenuPollMs);
                InterlockedExchange(&s_click.result, 1);
                return 0;
            }
            Sleep(kMenuPollMs);
        }
    }
    // Twice: out of the popup, then out of the bar.
    INPUT esc[4]{};
    for (INPUT& k : esc) {
        k.type = INPUT_KEYBOARD;
        k.ki.wVk = VK_ESCAPE;
    }
    esc[1].ki.dwFlags = esc[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, esc, sizeof(INPUT));
    InterlockedExchange(&s_click.result, -1);
    return 0;
}

// The bar position of the menu whose popup is the record's.
int32_t BarPosition(HMENU bar, const MenuRecord* menu) {
    for (int32_t k = 0, n = GetMenuItemCount(bar); k < n; ++k)
        if (GetSubMenu(bar, k) == reinterpret_cast<HMENU>(menu->native)) return k;
    return -1;
}

bool InputLeft() {
    return HIWORD(GetQueueStatus(QS_MOUSEBUTTON | QS_KEY)) != 0;
}

HWND FrameWindow() {
    HWND frame = nullptr;
    while ((frame = FindWindowExA(nullptr, frame, nullptr, nullptr))) {
        DWORD process = 0;
        GetWindowThreadProcessId(frame, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(frame) && GetMenu(frame))
            return frame;
    }
    return nullptr;
}

DriverStatus StartMenuClick(const DriverLine& line) {
    UpdateMenuEnabling(0);
    s_click.frame = FrameWindow();
    s_click.bar = s_click.frame ? GetMenu(s_click.frame) : nullptr;
    for (MenuListEntry* e : MenuBarEntries()) {
        if (Plain(MenuItemTextOf(e->menu, 0)) != Plain(line.words[2])) continue;
        for (int32_t k = 1; k <= MenuItemCount(e->menu); ++k) {
            if (Plain(MenuItemTextOf(e->menu, k)) != Plain(line.words[3])) continue;
            if (!ItemEnabledOf(e, kItemByPosition, k)) {
                DriverFail(line, "\"%s\" \"%s\" is disabled", line.words[2].c_str(),
                           line.words[3].c_str());
                return kDriverFailed;
            }
            s_click.barPosition = s_click.bar ? BarPosition(s_click.bar, e->menu) : -1;
            if (s_click.barPosition < 0) {
                DriverFail(line, "the menu \"%s\" is not in the frame's bar", line.words[2].c_str());
                return kDriverFailed;
            }
            s_click.popup = reinterpret_cast<HMENU>(e->menu->native);
            s_click.itemPosition = k - 1;
            s_click.result = 0;
            SetForegroundWindow(s_click.frame);
            DriverLog("menu %s %s = %u (by the mouse)", line.words[2].c_str(),
                      line.words[3].c_str(), unsigned(MenuItemCommandOf(e->menu, k)));
            s_click.thread = CreateThread(nullptr, 0, &ClickMenu, nullptr, 0, nullptr);
            if (!s_click.thread) {
                DriverFail(line, "no thread for the clicks");
                return kDriverFailed;
            }
            return kDriverAgain;
        }
    }
    DriverFail(line, "no item \"%s\" in a menu \"%s\"", line.words[3].c_str(), line.words[2].c_str());
    return kDriverFailed;
}

// The program's thread is tracking a menu still (the last choice's menu
// has not let go of the bar yet).
bool InMenuMode() {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetCurrentThreadId(), &info) &&
           (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE)) != 0;
}

DriverStatus InputMenu(const DriverLine& line, DriverCall& call) {
    if (!s_click.thread) {
        if (line.words.size() != 4) {
            DriverFail(line, "expected: input menu \"TITLE\" \"ITEM\"");
            return kDriverFailed;
        }
        if ((InMenuMode() || VisiblePopup()) && GetTickCount() - call.startedMs < kInputDoneMs)
            return kDriverAgain;
        return StartMenuClick(line);
    }
    const bool ended = WaitForSingleObject(s_click.thread, 0) == WAIT_OBJECT_0;
    if (ended && s_click.result != 0 && !InputLeft()) {
        CloseHandle(s_click.thread);
        s_click.thread = nullptr;
        if (s_click.result > 0) return kDriverDone;
        DriverFail(line, "the menu \"%s\" did not open", line.words[2].c_str());
        return kDriverFailed;
    }
    if (GetTickCount() - call.startedMs < kInputDoneMs) return kDriverAgain;
    if (ended) {
        CloseHandle(s_click.thread);
        s_click.thread = nullptr;
    }
    DriverFail(line, "the menu's clicks were not taken within %u ms", unsigned(kInputDoneMs));
    return kDriverFailed;
}

// Done once the program has taken every button and key message sent.
DriverStatus AwaitTaken(const DriverLine& line, const DriverCall& call) {
    if (!InputLeft()) return kDriverDone;
    if (GetTickCount() - call.startedMs < kInputDoneMs) return kDriverAgain;
    DriverFail(line, "the input was not taken within %u ms", unsigned(kInputDoneMs));
    return kDriverFailed;
}

struct ButtonSearch {
    std::string text;
    HWND found = nullptr;
};

BOOL CALLBACK FindButton(HWND child, LPARAM data) {
    auto* search = reinterpret_cast<ButtonSearch*>(data);
    char name[kTextRoom] = {}, text[kTextRoom] = {};
    GetClassNameA(child, name, sizeof name);
    GetWindowTextA(child, text, sizeof text);
    if (lstrcmpiA(name, kButtonClass) == 0 && IsWindowVisible(child) &&
        Plain(text) == search->text) {
        search->found = child;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindInDialogs(HWND top, LPARAM data) {
    if (!IsWindowVisible(top) || !IsWindowEnabled(top)) return TRUE;
    EnumChildWindows(top, &FindButton, data);
    return reinterpret_cast<ButtonSearch*>(data)->found == nullptr;
}

struct ButtonClick {
    HWND button = nullptr;
};
ButtonClick s_button;

DriverStatus InputButton(const DriverLine& line, DriverCall& call) {
    if (call.repeat > 0) return AwaitTaken(line, call);
    if (line.words.size() != 3) {
        DriverFail(line, "expected: input button \"TEXT\"");
        return kDriverFailed;
    }
    ButtonSearch search{Plain(line.words[2]), nullptr};
    EnumThreadWindows(GetCurrentThreadId(), &FindInDialogs, reinterpret_cast<LPARAM>(&search));
    if (!search.found) {
        // A dialog may still be coming up: a person waits for it.
        if (GetTickCount() - call.startedMs < kInputDoneMs) {
            call.repeat = -1;
            return kDriverAgain;
        }
        DriverFail(line, "no button \"%s\" in a window of the program", line.words[2].c_str());
        return kDriverFailed;
    }
    s_button.button = search.found;
    RECT r{};
    GetWindowRect(search.found, &r);
    SetForegroundWindow(GetAncestor(search.found, GA_ROOT));
    PointerClickAt(Centre(r));
    DriverLog("button \"%s\" clicked", line.words[2].c_str());
    return kDriverAgain;
}

BOOL CALLBACK FindDialog(HWND top, LPARAM data) {
    if (!IsWindowVisible(top) || !IsWindowEnabled(top) || GetMenu(top)) return TRUE;
    *reinterpret_cast<HWND*>(data) = top;
    return FALSE;
}

DriverStatus InputDialogKey(const DriverLine& line, DriverCall& call) {
    if (call.repeat > 0) return AwaitTaken(line, call);
    int32_t key = 0;
    if (line.words.size() != 3 || !DriverParseInt(line.words[2], &key) || key < 1 || key > 254) {
        DriverFail(line, "expected: input dialogkey VK");
        return kDriverFailed;
    }
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog) {
        if (GetTickCount() - call.startedMs < kInputDoneMs) {
            call.repeat = -1;
            return kDriverAgain;
        }
        DriverFail(line, "no dialog of the program is up");
        return kDriverFailed;
    }
    SetForegroundWindow(dialog);
    INPUT in[2]{};
    for (INPUT& k : in) {
        k.type = INPUT_KEYBOARD;
        k.ki.wVk = WORD(key);
        k.ki.wScan = WORD(MapVirtualKeyA(UINT(key), MAPVK_VK_TO_VSC));
    }
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
    DriverLog("key %d sent to the dialog", int(key));
    return kDriverAgain;
}

DriverStatus InputRow(const DriverLine& line, DriverCall& call) {
    if (call.repeat > 0) return AwaitTaken(line, call);
    int32_t row = 0;
    if (line.words.size() != 3 || !DriverParseInt(line.words[2], &row) || row < 0) {
        DriverFail(line, "expected: input row N");
        return kDriverFailed;
    }
    const int32_t id = ErrorMarkersWindowId();
    WindowObject* w = id ? WindowObjectFromId(id) : nullptr;
    ListView* view = w ? ListViewOf(w) : nullptr;
    auto* port = w ? static_cast<PortRecord*>(w->port) : nullptr;
    HWND hwnd = port ? NativeWindowOf(static_cast<NativeWindowRecord*>(port->nativeWindow)) : nullptr;
    if (!view || !hwnd || row >= ListRowCount(w)) {
        DriverFail(line, "no row %d in an Error Markers window", int(row));
        return kDriverFailed;
    }
    const Rect16 r = ListRowRect(view, row);
    POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(hwnd, &at);
    PointerClickAt(at);
    DriverLog("row %d clicked", int(row));
    return kDriverAgain;
}

DriverStatus ExpectDialog(const DriverLine& line, DriverCall&) {
    ModalStep step{};
    step.kind = kModalToolboxDialog;
    if (line.words.size() != 3 || !DriverParseInt(line.words[2], &step.templateNumber)) {
        DriverFail(line, "expected: expect dialog N");
        return kDriverFailed;
    }
    ModalScriptPush(step);
    return kDriverDone;
}

const DriverCommandRegistration kInputButton("input button", &InputButton);
const DriverCommandRegistration kInputDialogKey("input dialogkey", &InputDialogKey);
const DriverCommandRegistration kInputRow("input row", &InputRow);
const DriverCommandRegistration kExpectDialog("expect dialog", &ExpectDialog);

} // namespace menu_input
