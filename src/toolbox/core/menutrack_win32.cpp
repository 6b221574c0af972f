// The menu hook and tracking on Win32. The system's modal menu loop runs
// the menus; the frame's menu messages note what the user hilites and
// picks, and whoever started the tracking takes the choice after the loop
// (the pending WM_COMMAND or WM_MENUCOMMAND is collected, never
// dispatched). A menu opened twice in one tracking hears 'menu' 8 once.
#include "toolbox/core/menutrack_win32.h"

#include <algorithm>
#include <vector>

#include "toolbox/core/eventconvert.h"
#include "toolbox/core/eventreceiver.h"
#include "toolbox/core/eventwait.h"
#include "toolbox/core/icon_win32.h"
#include "toolbox/core/loophooks.h"
#include "toolbox/core/menubar.h"
#include "toolbox/core/menuchar.h"
#include "toolbox/core/menucommands.h"
#include "toolbox/core/nativewindow_win32.h"
#include "toolbox/core/oseventqueue.h"
#include "toolbox/core/osinput.h"
#include "toolbox/core/portrecord.h"
#include "toolbox/core/shelldefaults.h"
#include "toolbox/core/systemversion_win32.h"
#include "toolbox/core/timertask.h"

namespace {

constexpr uint32_t kTypeMagnitude = FourCC("magn");
constexpr uint32_t kTypeMenu = FourCC("menu");
constexpr uint32_t kTypeBool = FourCC("bool");
constexpr uint32_t kTypeTrackingMode = FourCC("mtmd");
constexpr uint32_t kTrackingModeMouse = 1;
constexpr WORD kMenuPositionMask = 0x7FFF;
constexpr WPARAM kSystemCommandMask = 0xFFF0;
// Held in g_savedKey while a reposted arrow key is on its way, telling MenuHookProc to let the
// next arrow key through unchanged.
constexpr LPARAM kNoSavedKey = -1;
constexpr uint16_t kOsMaskMouse = kOsMaskMouseDown | kOsMaskMouseUp;

bool g_installed = false;
HHOOK g_hook = nullptr;
// True where the system reports a choice as WM_MENUCOMMAND with menu and position. Otherwise the
// choice is known only from the item noted by MenuSelect.
bool g_byPosition = false;
bool g_longMenusScroll = true;
// Wine's menu loop does not take the arrow keys rewritten into menu
// characters (the loop stops answering), so under Wine its own arrow
// handling moves the selection.
bool g_onWine = false;
bool g_inLoop = false;
// The menu TrackPopupMenuAt is showing, null outside it. The loop messages carry no program menu,
// so the tracking events take it from here.
MenuRecord* g_popup = nullptr;
// Set for one popup tracking and spent by the first program menu that opens in it, so submenus
// opened later do not move the pointer.
bool g_nudge = false;
HMENU g_systemMenu = nullptr;
// 0-based position of the last of the program's own system menu items the user hilited, -1 for
// none. These items share one command id, so only the position tells them apart.
int32_t g_systemPosition = -1;
int32_t g_systemItems = 0;
// The lParam of the last arrow key turned into a character, kept so that MenuChar can post the key
// again with its original repeat and scan data.
LPARAM g_savedKey = 0;

typedef BOOL(WINAPI* GetMenuInfoProc)(HMENU, LPMENUINFO);
typedef BOOL(WINAPI* SetMenuInfoProc)(HMENU, LPCMENUINFO);
GetMenuInfoProc g_getMenuInfo = nullptr;
SetMenuInfoProc g_setMenuInfo = nullptr;
bool g_infoLoaded = false;

HMENU H(NativeMenu menu) {
    return reinterpret_cast<HMENU>(menu);
}

// Walks the record list for the native handle. Null means a menu with no record, such as the
// system menu, and callers use that to leave foreign menus alone.
MenuRecord* ProgramMenu(HMENU native) {
    for (MenuRecord* m = MenuRecordList(); m; m = m->next)
        if (H(m->native) == native) return m;
    return nullptr;
}

// 0-based position of the hilited item, -1 none.
int32_t HilitedPosition(HMENU menu) {
    int count = GetMenuItemCount(menu);
    for (int p = 0; p < count; ++p)
        if (GetMenuState(menu, UINT(p), MF_BYPOSITION) & MF_HILITE) return p;
    return -1;
}

void Note(HMENU menu, int32_t position) {
    MenuTracking& t = MenuTrackingState();
    t.notedMenu = reinterpret_cast<NativeMenu>(menu);
    t.notedPosition = position;
}

void ClearNote() {
    Note(nullptr, -1);
}

// Builds a 'menu' event, sends it to the given receiver and releases it. The direct object may be
// a null menu when the bar is tracked. If no event can be made the answer is kEventNotHandled,
// which looks like a receiver that declined.
int32_t SendMenuEvent(uint32_t kind, MenuRecord* menu, EventReceiver* to, bool trackingMode) {
    EventObject event = nullptr;
    if (EventObjectNew(kEventClassMenu, kind, &event) != 0) return kEventNotHandled;
    uint32_t context = MenuTrackingState().context;
    EventParamSet(event, kEventParamDirectObject, kTypeMenu, sizeof menu, &menu);
    EventParamSet(event, kParamMenuContext, kTypeMagnitude, sizeof context, &context);
    if (trackingMode)
        EventParamSet(event, kParamMenuTrackingMode, kTypeTrackingMode, sizeof kTrackingModeMouse,
                      &kTrackingModeMouse);
    if (kind == kMenuEventOpening) {
        uint8_t fork = 1;
        EventParamSet(event, kParamMenuFork, kTypeBool, 1, &fork);
    }
    int32_t result = SendEventToReceiver(event, to);
    EventObjectRelease(event);
    return result;
}

HMENU NativeBar() {
    return H(MenuBarNative());
}

// The program menu whose title is hilited in the bar, or null.
MenuRecord* HilitedBarMenu() {
    int32_t at = HilitedPosition(NativeBar());
    return at < 0 ? nullptr : ProgramMenu(GetSubMenu(NativeBar(), at));
}

// Sees messages inside the modal menu loop. While a program menu's title is hilited in the bar, an
// arrow key becomes a WM_CHAR; the loop then asks through WM_MENUCHAR, and MenuChar decides where
// the selection goes. In a popup with no hilited title the arrow keys keep the system's handling.
LRESULT CALLBACK MenuHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_MENU && !g_onWine) {
        auto* msg = reinterpret_cast<MSG*>(lParam);
        if (msg->message == WM_KEYDOWN && (msg->wParam == VK_UP || msg->wParam == VK_DOWN)) {
            // This is the key MenuChar posted back for a foreign menu. Rewriting it again would
            // send it round in a circle, so it passes once and the marker is cleared.
            if (g_savedKey == kNoSavedKey) {
                g_savedKey = 0;
            } else if (HilitedBarMenu()) {
                msg->message = WM_CHAR;
                msg->wParam = msg->wParam == VK_UP ? kMenuCharUp : kMenuCharDown;
                g_savedKey = msg->lParam;
            }
        }
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

LRESULT MenuChar(HWND window, WPARAM wParam, LPARAM lParam) {
    HMENU native = reinterpret_cast<HMENU>(lParam);
    uint16_t ch = LOWORD(wParam);
    MenuRecord* menu = ProgramMenu(native);
    // The native position is 0-based and matches the vector built below, where item 1 of the menu
    // lands at index 0.
    int32_t hilited = HilitedPosition(native);
    if (!menu) {
        if ((ch == kMenuCharUp || ch == kMenuCharDown) && hilited >= 0) {
            // A foreign menu moves by the system's own arrow handling.
            PostMessageA(window, WM_KEYDOWN, ch == kMenuCharUp ? VK_UP : VK_DOWN, g_savedKey);
            // Must be set before the loop fetches the posted key, or MenuHookProc would turn it
            // into a character again.
            g_savedKey = kNoSavedKey;
            // The low word is the position and the high word the action, so the present item stays
            // selected until the posted key moves it.
            return MAKELRESULT(hilited, kMenuCharSelect);
        }
        return kMenuNotHandled;
    }
    std::vector<MenuCharItem> items;
    for (int32_t p = 1; p <= MenuItemCount(menu); ++p) {
        MenuCharItem item;
        item.separator = menu->entries[size_t(p)].flags & kMenuEntrySeparator;
        item.text = MenuItemTextOf(menu, p);
        item.enabled = MenuItemEnabled(menu, p);
        items.push_back(item);
    }
    bool handled = false;
    int32_t answer = MenuCharHandler(items, hilited, ch, handled);
    return handled ? LRESULT(answer) : kMenuNotHandled;
}

// One pixel down, so the system hilites the item under the pointer. Under
// Wine a synthesised relative move leaves the desktop's pointer out of
// step with later absolute moves (SetCursorPos readers see stale points),
// so the pointer is moved there directly.
void NudgePointer() {
    if (!g_onWine) {
        mouse_event(MOUSEEVENTF_MOVE, 0, 1, 0, 0);
        return;
    }
    POINT at{};
    if (GetCursorPos(&at)) SetCursorPos(at.x, at.y + 1);
}

void InitMenuPopup(HMENU native) {
    MenuRecord* menu = ProgramMenu(native);
    if (!menu) return;
    // Width 0 means not yet measured.
    if (menu->width == 0) MeasureMenuWidth(menu);
    MenuTracking& t = MenuTrackingState();
    // The system announces a menu each time it opens, also when the user returns to it within one
    // tracking. WM_ENTERMENULOOP raises the serial, so a menu marked 5 is told again only once the
    // serial is 6. The mark is set before sending, so a handler that causes another opening does
    // not get a second event.
    if (menu->trackingSerial != int32_t(t.serial)) {
        menu->trackingSerial = int32_t(t.serial);
        SendMenuEvent(kMenuEventOpening, menu, &menu->receiver, false);
    }
    if (g_popup && g_nudge) {
        g_nudge = false;
        NudgePointer();
    }
}

// Follows the hilite. For the system menu it records the position that TakeSystemChoice needs; for
// program menus it notes the item, but only where choices are not reported by position.
void MenuSelect(WPARAM wParam, LPARAM lParam) {
    HMENU native = reinterpret_cast<HMENU>(lParam);
    UINT flags = HIWORD(wParam);
    if (native && native == g_systemMenu && LOWORD(wParam) == kSystemMenuItemId &&
        !(flags & MF_POPUP))
        g_systemPosition = HilitedPosition(native);
    if (g_byPosition) return;
    // Clearing first means a title, a greyed or disabled item or a foreign menu leaves no earlier
    // item noted as the choice.
    ClearNote();
    if (!native || native == NativeBar() || flags == 0xFFFF) return;
    if (flags & (MF_POPUP | MF_SYSMENU | MF_GRAYED | MF_DISABLED)) return;
    if (ProgramMenu(native)) Note(native, HilitedPosition(native));
}

// Looks up the hilited system menu item by position and puts its id and data, where
// AddSystemMenuItems stored the command, into the tracking state for TakeMenuChoice. With no
// position or a failed lookup both stay 0. A context of 0 is taken as the bar's.
uint32_t TakeSystemChoice(HWND window) {
    MenuTracking& t = MenuTrackingState();
    HMENU system = GetSystemMenu(window, FALSE);
    t.systemMenuNoted = true;
    t.systemItemId = 0;
    t.systemItemData = 0;
    if (system && g_systemPosition >= 0) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_DATA;
        if (GetMenuItemInfoA(system, UINT(g_systemPosition), TRUE, &info)) {
            t.systemItemId = info.wID;
            t.systemItemData = info.dwItemData;
        }
    }
    if (t.context == 0) t.context = kMenuContextBar;
    return TakeMenuChoice(t.context, KeyModifiers());
}

// Looks the two functions up at run time, so the program still starts on a User32 that lacks them.
// The flag is set before the attempt, so a failed lookup is not repeated.
void LoadMenuInfoFunctions() {
    if (g_infoLoaded) return;
    g_infoLoaded = true;
    if (HMODULE user = GetModuleHandleA("User32.dll")) {
        g_getMenuInfo = reinterpret_cast<GetMenuInfoProc>(
            reinterpret_cast<void*>(GetProcAddress(user, "GetMenuInfo")));
        g_setMenuInfo = reinterpret_cast<SetMenuInfoProc>(
            reinterpret_cast<void*>(GetProcAddress(user, "SetMenuInfo")));
    }
}

void HiliteTitle(int32_t nativePosition, bool on) {
    HWND frame = FrameWindowHandle();
    if (!frame) return;
    HiliteMenuItem(frame, NativeBar(), UINT(nativePosition),
                   MF_BYPOSITION | (on ? MF_HILITE : MF_UNHILITE));
}

// The system does not repaint a changed menu bar by itself; DrawMenuBar is needed after each
// change.
void RedrawBar() {
    if (HWND frame = FrameWindowHandle()) DrawMenuBar(frame);
}

// Static, so the address given to SetMenuBarDisplayProcs stays valid for the whole run.
const MenuBarDisplayProcs kBarDisplay{&HiliteTitle, &RedrawBar};

void HookMenuBarClick(Point16 where, uint32_t) {
    MenuBarClick(where);
}

// A Control key chooses the item of its command key; a letter or Delete
// alone, the item of its plain key, unless a modal dialog is in front.
bool HookMenuKey(EventObject event) {
    if (ProcessMenuCommandKey(event)) return true;
    return !FrontIsModalDialog() && ProcessMenuPlainKey(event);
}

bool TrackingProvider() {
    return g_inLoop;
}

void UpdateMenusAfterClose() {
    UpdateMenuBarMenus(0);
}

// Wine's ntdll exports this function and the Windows one does not.
bool IsWine() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Choices come by position on NT systems newer than kNotifyByPositionMajor.0, that version itself
// excluded. Long menus scroll on NT from kLongMenusScrollMajor on; on the other family only
// versions 4.0 to 4.2 do not scroll.
void DecideSystemVersion() {
    const OSVERSIONINFOA& version = SystemVersion();
    bool nt = version.dwPlatformId == VER_PLATFORM_WIN32_NT;
    g_byPosition =
        nt && (version.dwMajorVersion > kNotifyByPositionMajor ||
               (version.dwMajorVersion == kNotifyByPositionMajor && version.dwMinorVersion > 0));
    g_longMenusScroll = nt ? version.dwMajorVersion >= kLongMenusScrollMajor
                           : !(version.dwMajorVersion == 4 && version.dwMinorVersion < 3);
}

} // namespace

bool MenuNotifiesByPosition() {
    return g_byPosition;
}

bool LongMenusScroll() {
    return g_longMenusScroll;
}

bool MenuBeingTracked() {
    return g_inLoop;
}

// Asks the system to report choices in this menu and its submenus by position. Does nothing until
// DecideSystemVersion has run, which is why InstallMenuHook goes through the bar and all existing
// menus itself.
void BindMenuInfoFunctions(HMENU menu) {
    if (!menu || !g_byPosition) return;
    LoadMenuInfoFunctions();
    if (!g_getMenuInfo || !g_setMenuInfo) return;
    MENUINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIM_STYLE;
    if (!g_getMenuInfo(menu, &info)) return;
    // The style was read first so that the new bit joins the menu's other style bits instead of
    // replacing them.
    info.fMask = MIM_STYLE | MIM_APPLYTOSUBMENUS;
    info.dwStyle |= MNS_NOTIFYBYPOS;
    g_setMenuInfo(menu, &info);
}

// Runs once; later calls return at the top. The Wine test comes before the hook because
// MenuHookProc reads it, and the version decision before the binding, which depends on it.
void InstallMenuHook() {
    if (g_installed) return;
    g_installed = true;
    g_onWine = IsWine();
    InstallMenuFonts();
    InstallIconLoader();
    HMENU bar = NativeBar();
    g_hook = SetWindowsHookExA(WH_MSGFILTER, &MenuHookProc, nullptr, GetCurrentThreadId());
    MenuTrackingState().serial = kMenuFirstSerial;
    DecideSystemVersion();
    if (HWND client = MdiClientHandle()) {
        auto old = reinterpret_cast<HMENU>(
            SendMessageA(client, WM_MDISETMENU, reinterpret_cast<WPARAM>(bar), 0));
        // WM_MDISETMENU answers the menu it replaced. No window owns that one any more, so it is
        // destroyed here, unless it is the bar itself.
        if (old && old != bar) DestroyMenu(old);
    }
    BindMenuInfoFunctions(bar);
    for (MenuRecord* m = MenuRecordList(); m; m = m->next)
        BindMenuInfoFunctions(H(m->native));
    SetMenuBarDisplayProcs(&kBarDisplay);
    RedrawBar();
    SetMenuMessageProc(&MenuHookMessage);
    // The current hooks are copied, changed and set again, so entries installed by others survive;
    // the port hooks below are treated the same way.
    LoopWindowHooks hooks = LoopHooks();
    hooks.menuBarClick = &HookMenuBarClick;
    hooks.menuCommandKey = &HookMenuKey;
    SetLoopWindowHooks(&hooks);
    SetMenuTrackingProvider(&TrackingProvider);
    PortHooks ports = CurrentPortHooks();
    ports.updateMenus = &UpdateMenusAfterClose;
    SetPortHooks(&ports);
}

LRESULT MenuHookMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MenuTracking& t = MenuTrackingState();
    switch (message) {
    case WM_ENTERMENULOOP: {
        t.context = wParam ? kMenuContextPopup : kMenuContextBar;
        // Raised once per tracking, which makes every menu's trackingSerial stale and lets each
        // hear its opening again.
        ++t.serial;
        ClearNote();
        t.systemMenuNoted = false;
        g_systemMenu = GetSystemMenu(FrameWindowHandle(), FALSE);
        g_systemPosition = -1;
        g_savedKey = 0;
        g_inLoop = true;
        MenuRecord* menu = wParam ? g_popup : nullptr;
        // The cancel is posted rather than sent, so that the loop, which is only starting now,
        // finds it among its messages.
        if (SendMenuEvent(kMenuEventTrackingStarts, menu, ApplicationLevelReceiver(), true) ==
            kMenuTrackingCancel)
            PostMessageA(FrameWindowHandle(), WM_CANCELMODE, 0, 0);
        return 0;
    }
    case WM_EXITMENULOOP:
        g_inLoop = false;
        SendMenuEvent(kMenuEventTrackingEnds, wParam ? g_popup : nullptr,
                      ApplicationLevelReceiver(), false);
        return 0;
    case WM_MEASUREITEM: {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (item && item->CtlType == ODT_MENU && MeasureMenuItem(item)) return TRUE;
        return kMenuNotHandled;
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item && item->CtlType == ODT_MENU && DrawMenuItem(item)) return TRUE;
        return kMenuNotHandled;
    }
    case WM_INITMENUPOPUP:
        // A nonzero high word marks the window menu, which has no menu record to prepare.
        if (!HIWORD(lParam)) InitMenuPopup(reinterpret_cast<HMENU>(wParam));
        return kMenuNotHandled;
    case WM_MENUSELECT:
        MenuSelect(wParam, lParam);
        return kMenuNotHandled;
    case WM_MENUCOMMAND:
        // With notification by position the message itself names the item; the note then goes the
        // same way as a WM_COMMAND choice.
        Note(reinterpret_cast<HMENU>(lParam), int32_t(wParam & kMenuPositionMask));
        [[fallthrough]];
    case WM_COMMAND:
        if (TakeMenuChoice(t.context, KeyModifiers()) != 0) UnhiliteMenuTitle();
        return 0;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of a system command for itself, so they are masked off
        // before the comparison.
        if ((wParam & kSystemCommandMask) != kSystemMenuItemId) return kMenuNotHandled;
        TakeSystemChoice(window);
        return 0;
    case WM_MENUCHAR:
        if (HIWORD(wParam) & MF_SYSMENU) return kMenuNotHandled;
        return MenuChar(window, wParam, lParam);
    default:
        return kMenuNotHandled;
    }
}

// Removes the choice message left in the queue after a loop, so it is not dispatched and the
// choice taken twice. By position, the message supplies the note; otherwise its content is ignored
// and the item noted by MenuSelect counts.
void CollectMenuCommandMessage() {
    HWND frame = FrameWindowHandle();
    MSG msg;
    if (g_byPosition && PeekMessageA(&msg, frame, WM_MENUCOMMAND, WM_MENUCOMMAND, PM_REMOVE)) {
        Note(reinterpret_cast<HMENU>(msg.lParam), int32_t(msg.wParam & kMenuPositionMask));
        return;
    }
    PeekMessageA(&msg, frame, WM_COMMAND, WM_COMMAND, PM_REMOVE);
}

uint32_t MenuBarClick(Point16 where) {
    HWND frame = FrameWindowHandle();
    ClearNote();
    if (!frame) return 0;
    POINT screen{where.h, where.v};
    ClientToScreen(frame, &screen);
    // Only a point on the menu bar starts the loop. DefFrameProcA is called directly and returns
    // when the menu has closed, so the choice message is already waiting for
    // CollectMenuCommandMessage.
    if (SendMessageA(frame, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTMENU) {
        ReleaseCapture();
        DefFrameProcA(frame, MdiClientHandle(), WM_NCLBUTTONDOWN, HTMENU,
                      MAKELPARAM(screen.x, screen.y));
        CollectMenuCommandMessage();
    }
    return TakeMenuChoice(MenuTrackingState().context, KeyModifiers());
}

uint32_t TrackPopupMenuAt(MenuRecord* menu, int16_t top, int16_t left, int32_t item) {
    HWND frame = FrameWindowHandle();
    if (!menu || !frame || MenuItemCount(menu) == 0) return 0;
    // Brings the item into the menu's range: with 5 items, 0 becomes 1 and 9 becomes 5.
    item = std::max(int32_t(1), std::min(item, MenuItemCount(menu)));
    POINT at{left, top};
    if (HWND client = MdiClientHandle()) ClientToScreen(client, &at);
    // Raises the menu so that the wanted item lies at the point: for item 3 by the fixed offset
    // plus the heights of items 1 and 2. The top is then kept from going above screen coordinate
    // 0.
    int32_t above = kPopupOffsetAbovePoint;
    for (int32_t p = 1; p < item; ++p)
        above += MenuItemHeightOf(menu, p);
    at.y = std::max(LONG(0), at.y - above);
    // Marks the mouse buttons as up in this thread's key table, so the press that asked for the
    // popup does not count as held inside the loop.
    BYTE keys[256];
    if (GetKeyboardState(keys)) {
        keys[VK_LBUTTON] = keys[VK_RBUTTON] = keys[VK_MBUTTON] = 0;
        SetKeyboardState(keys);
    }
    // The outer popup is kept and put back, so one tracking may start inside another. g_popup must
    // be set before TrackPopupMenu, whose loop messages read it.
    MenuRecord* outer = g_popup;
    g_popup = menu;
    g_nudge = true;
    SetMenuPopupTracked(true);
    TrackPopupMenu(H(menu->native), TPM_LEFTBUTTON, at.x, at.y, 0, frame, nullptr);
    SetMenuPopupTracked(outer != nullptr);
    g_popup = outer;
    g_nudge = false;
    CollectMenuCommandMessage();
    uint32_t choice = TakeMenuChoice(MenuTrackingState().context, KeyModifiers());
    OsEventRecord record;
    // Drops the mouse presses and releases left over from working the menu, so they are not later
    // taken for clicks in a window.
    if (OsEventAvailable(kOsMaskMouse, &record)) FlushOsEvents(kOsMaskMouse, 0);
    return choice;
}

// Appends one item to the frame's system menu, with a separator ahead of the first. Every item
// gets the same id, and its command goes into the item data, from which TakeSystemChoice reads it.
// Answers false without a frame, at the limit of kSystemMenuExtraMax items or when the append
// fails.
bool AddSystemMenuItems(const char* text, uint32_t command) {
    HWND frame = FrameWindowHandle();
    HMENU system = frame ? GetSystemMenu(frame, FALSE) : nullptr;
    if (!system || g_systemItems >= kSystemMenuExtraMax) return false;
    if (g_systemItems == 0) AppendMenuA(system, MF_SEPARATOR, 0, nullptr);
    if (!AppendMenuA(system, MF_STRING, kSystemMenuItemId, text ? text : "")) return false;
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    info.dwItemData = command;
    // The new item is the last one, so its position is the count less one; the shared id could not
    // single it out.
    SetMenuItemInfoA(system, UINT(GetMenuItemCount(system) - 1), TRUE, &info);
    ++g_systemItems;
    return true;
}

// Resets the count only and leaves the native menu as it is; the next item added begins with a
// separator again.
void ResetSystemMenuItems() {
    g_systemItems = 0;
}
