// Menu tracking under Wine with real menus and the system's menu loop.
// Cases that run the loop run one per process: the parent case starts
// this test program again for the child case alone and checks its exit
// code; the child has its own watchdog. Input is posted before tracking
// starts, so the system's loop reads it as the user's keys.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "native_fixture_win32.h"
#include "toolbox/core/eventconvert.h"
#include "toolbox/core/heap.h"
#include "toolbox/core/loophooks.h"
#include "toolbox/core/portrecord.h"
#include "toolbox/core/icon_win32.h"
#include "toolbox/core/menubar.h"
#include "toolbox/core/menucommands.h"
#include "toolbox/core/menutrack_win32.h"
#include "toolbox/core/osinput.h"

namespace {

// Holds the name of the one case a child process may run. In a plain run of the test program it is
// unset, so the WineMenuChild cases skip themselves.
constexpr char kMenuChildVariable[] = "PLV_MENU_CHILD";
// Shorter than the parent's wait, 20 seconds against 30, so a stuck child ends itself with the
// watchdog's code before the parent has to terminate it.
constexpr DWORD kMenuChildWatchdogMs = 20000;
constexpr DWORD kMenuParentWaitMs = 30000;
constexpr int kMenuWatchdogExit = 3;
constexpr int kMenuCheckFailedExit = 4;
constexpr int16_t kPopId = 9300;
constexpr int kSettleRounds = 4;
constexpr DWORD kSettleMs = 50;

// A missing variable gives length 0 and so no match. The buffer must hold the longest case name,
// now 41 characters, and its terminator.
bool IsMenuChild(const char* name) {
    char value[64] = {};
    return GetEnvironmentVariableA(kMenuChildVariable, value, sizeof(value)) > 0 &&
           std::string(value) == name;
}

// Runs on a thread of its own, so it can end the process while the main thread is stuck in the
// system's menu loop.
DWORD WINAPI MenuWatchdog(LPVOID) {
    Sleep(kMenuChildWatchdogMs);
    std::fprintf(stderr, "watchdog: the case did not end\n");
    ExitProcess(kMenuWatchdogExit);
}

// Runs one WineMenuChild case in a new process and returns its exit code: 0 for a pass, 3 from the
// watchdog, 4 from a failed check. It returns -1 if the process could not be started and -2 if it
// outlasted the parent's wait and was terminated.
int RunMenuChild(const char* name) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof(path));
    // The quotes keep a program path with spaces in one argument.
    std::string command = std::string("\"") + path + "\" --gtest_filter=WineMenuChild." + name;
    // The child inherits this process's environment, so the variable is set just for the
    // CreateProcessA call and removed right after, whether or not the call worked.
    SetEnvironmentVariableA(kMenuChildVariable, name);
    STARTUPINFOA si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    BOOL made = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &si, &pi);
    SetEnvironmentVariableA(kMenuChildVariable, nullptr);
    if (!made) return -1;
    DWORD code = 0;
    if (WaitForSingleObject(pi.hProcess, kMenuParentWaitMs) != WAIT_OBJECT_0) {
        TerminateProcess(pi.hProcess, kMenuWatchdogExit);
        code = DWORD(-2);
    } else {
        GetExitCodeProcess(pi.hProcess, &code);
    }
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return int(code);
}

// What the handlers saw.
struct MenuSeen {
    // This list and the counters below add up over the whole process and are not reset between two
    // trackings, so a later check in a case expects the running total.
    std::vector<uint32_t> appKinds; // 'menu' kinds at the application level
    uint32_t trackingMode = 0;
    uint32_t startContext = 0;
    int openings = 0;
    int commands = 0;
    EventCommandRecord command{};
    uint32_t commandContext = 0;
    // The two replies go the other way: a case sets them before tracking, and the handlers return
    // them.
    int32_t startReply = kEventNotHandled;
    int32_t commandReply = kEventNotHandled;
    bool trackedDuring = false;
} g_menuSeen;

POINT g_cursorBefore{0, 0};

// Ends the child with the pointer back where it was (tracking nudges it)
// and its frame gone, and lets the desktop settle first, so later cases
// that read real input find it as they expect.
[[noreturn]] void EndChild(int code) {
    POINT now{};
    GetCursorPos(&now);
    // The pointer belongs to the desktop and not to this process, so its position outlives the
    // child unless it is put back.
    if (now.x != g_cursorBefore.x || now.y != g_cursorBefore.y)
        SetCursorPos(g_cursorBefore.x, g_cursorBefore.y);
    if (HWND frame = FrameWindowHandle()) DestroyWindow(frame);
    // Four rounds of emptying the queue and sleeping 50 ms give messages that arrive late, after
    // the frame is destroyed, about 200 ms to come in and be dispatched.
    for (int round = 0; round < kSettleRounds; ++round) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(kSettleMs);
    }
    // Control does not go back to gtest, so this code is the whole result the parent sees.
    ExitProcess(UINT(code));
}

// Where popups open: MDI-client coordinates on the side of the screen the
// pointer is not on, so the pointer never rests on an item.
Point16 g_popupAt{200, 200};

// The focus provider returns this receiver, so the commands that tracking sends to the focus
// arrive at MenuCommandHandler without a real focused window.
EventReceiver g_menuFocus{kReceiverWindow, nullptr, nullptr, 0};
EventReceiver* MenuTestFocus() {
    return &g_menuFocus;
}

// Logs the kind of each 'menu' event that reaches the application level. Only the start of
// tracking gets the case's reply; the rest are left unhandled.
int32_t AppHandler(EventCallRef*, EventObject event, void*) {
    if ((*event)->eventClass != kEventClassMenu) return kEventNotHandled;
    g_menuSeen.appKinds.push_back((*event)->kind);
    if ((*event)->kind == kMenuEventTrackingStarts) {
        EventParamGet(event, kParamMenuTrackingMode, FourCC("mtmd"), sizeof g_menuSeen.trackingMode,
                      &g_menuSeen.trackingMode);
        EventParamGet(event, kParamMenuContext, FourCC("magn"), sizeof g_menuSeen.startContext,
                      &g_menuSeen.startContext);
        // Read here because this handler runs while the tracking is under way; after
        // TrackPopupMenuAt returns, the state is already cleared.
        g_menuSeen.trackedDuring = MenuBeingTracked();
        return g_menuSeen.startReply;
    }
    return kEventNotHandled;
}

int32_t OpeningHandler(EventCallRef*, EventObject event, void*) {
    if ((*event)->kind == kMenuEventOpening) ++g_menuSeen.openings;
    // Not handled, so that the event goes on from the menu to the application level, where
    // AppHandler logs it too.
    return kEventNotHandled;
}

int32_t MenuCommandHandler(EventCallRef*, EventObject event, void*) {
    // Counts whatever arrives without looking at its class or kind, so an unexpected event at the
    // focus receiver also breaks the checks on the number of commands.
    ++g_menuSeen.commands;
    EventParamGet(event, kEventParamDirectObject, FourCC("hcmd"), sizeof g_menuSeen.command,
                  &g_menuSeen.command);
    EventParamGet(event, kParamMenuContext, FourCC("magn"), sizeof g_menuSeen.commandContext,
                  &g_menuSeen.commandContext);
    return g_menuSeen.commandReply;
}

// Frame, hook and handlers; a popup "Pop" with the given items.
MenuRecord* StartMenuChild(std::initializer_list<const char*> items) {
    // The watchdog starts first, so it also covers a hang while the frame is being made.
    CreateThread(nullptr, 0, &MenuWatchdog, nullptr, 0, nullptr);
    // EndChild restores this position, and it can be called from the next lines on, so it must be
    // saved before them.
    GetCursorPos(&g_cursorBefore);
    // The parameters must be set before PrepareNativeWindowTest, which creates the frame.
    SetMainFrameParameters(nullptr, 0, 40, 40, 900, 700, true);
    if (!PrepareNativeWindowTest()) EndChild(kMenuCheckFailedExit);
    InstallMenuHook();
    EventReceiverAppendHandler(ApplicationLevelReceiver(), &AppHandler);
    SetFocusReceiverProvider(&MenuTestFocus);
    EventReceiverPushHandler(&g_menuFocus, &MenuCommandHandler, 0, nullptr, nullptr, nullptr);
    // With a pointer at x = 300 on a screen 1920 wide, 300 is less than 960, so the popup opens at
    // 700; with a pointer in the right half it stays at 200.
    if (g_cursorBefore.x < GetSystemMetrics(SM_CXSCREEN) / 2) g_popupAt.h = 700;
    MenuRecord* menu = NewMenuWithTitle(kPopId, "Pop");
    // Items are added in list order and numbered from 1, with separators counted: in {"Alpha",
    // "Beta", "-", "Gamma"} Gamma is item 4.
    for (const char* text : items)
        InsertMenuItemText(menu, text, -1);
    EventReceiverPushHandler(&menu->receiver, &OpeningHandler, 0, nullptr, nullptr, nullptr);
    return menu;
}

// Must be called before tracking, since the tracking call does not return until the menu loop
// ends. The key-up value has the top two bits set, as a real release does, and a repeat count of
// 1.
void PostKeys(std::initializer_list<WPARAM> keys) {
    for (WPARAM key : keys) {
        PostMessageA(FrameWindowHandle(), WM_KEYDOWN, key, 1);
        PostMessageA(FrameWindowHandle(), WM_KEYUP, key, 0xC0000001);
    }
}

// Peeks without removing. A menu command still queued after tracking would be dispatched later, on
// top of the command already sent to the handlers.
bool CommandLeftInQueue() {
    MSG msg;
    return PeekMessageA(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_NOREMOVE) ||
           PeekMessageA(&msg, nullptr, WM_MENUCOMMAND, WM_MENUCOMMAND, PM_NOREMOVE);
}

// Used in the child cases in place of gtest's assertions: the first failure prints its text and
// ends the process through EndChild, so the parent gets the code and the pointer is restored.
void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "check failed: %s\n", what);
    EndChild(kMenuCheckFailedExit);
}

TEST(WineMenuChild, PopupChoiceByArrowKeys) {
    if (!IsMenuChild("PopupChoiceByArrowKeys")) GTEST_SKIP() << "runs in its own process";
    MenuRecord* menu = StartMenuChild({"Alpha", "Beta", "-", "Gamma"});
    SetMenuItemCommand(menu, 2, 4242);
    SetMenuItemKey(menu, 2, 'B');
    // The first arrow selects Alpha, the second Beta, and Return chooses it.
    PostKeys({VK_DOWN, VK_DOWN, VK_RETURN});
    POINT before{}, after{};
    GetCursorPos(&before);
    uint32_t choice = TrackPopupMenuAt(menu, g_popupAt.v, g_popupAt.h, 2);
    GetCursorPos(&after);
    // Compared with the position just before the call, so where the pointer started does not
    // matter.
    Check(after.x == before.x && after.y == before.y + 1, "the pointer is nudged one pixel down");
    std::printf("choice %08x, kinds %zu, openings %d\n", choice, g_menuSeen.appKinds.size(),
                g_menuSeen.openings);
    // The result holds the menu id in the high 16 bits and the item number in the low 16. Here
    // 9300 is 0x2454, so item 2 gives 0x24540002.
    Check(choice == ((uint32_t(kPopId) << 16) | 2), "the second item is chosen");
    // The menu's own 'menu' 8 passes on to the application level between.
    Check(g_menuSeen.appKinds == std::vector<uint32_t>{kMenuEventTrackingStarts, kMenuEventOpening,
                                                       kMenuEventTrackingEnds},
          "'menu' 1, 8, then 2");
    Check(g_menuSeen.trackingMode == 1 && g_menuSeen.startContext == kMenuContextPopup,
          "'cmtm' 1, popup");
    Check(g_menuSeen.openings == 1, "one 'menu' 8");
    Check(g_menuSeen.commands == 1 && g_menuSeen.command.command == 4242 &&
              g_menuSeen.command.item == 2 && g_menuSeen.command.menu == menu &&
              g_menuSeen.commandContext == kMenuContextPopup,
          "'cmds' 1 with the item's command");
    Check(!CommandLeftInQueue(), "no menu command left to dispatch");
    Check(menu->width > 0, "the menu was measured");
    Check(!MenuBeingTracked() && MenuTrackingState().context == 0, "tracking over");
    // A second tracking opens the menu again: one more 'menu' 8.
    PostKeys({VK_ESCAPE});
    Check(TrackPopupMenuAt(menu, g_popupAt.v, g_popupAt.h, 1) == 0, "escape gives no choice");
    // The command count stays at 1 from the first tracking, which shows that Escape sent none.
    Check(g_menuSeen.openings == 2 && g_menuSeen.commands == 1, "the next tracking opens it again");
    Check(g_menuSeen.trackedDuring, "a menu is being tracked inside the loop");
    // The loop's hooks: the command key of a bar menu, the menu update.
    InsertMenuInBar(menu, 0);
    EventObject key = nullptr;
    EventObjectNew(kEventClassKeyboard, kKeyDownKind, &key);
    // Lower case on purpose: the item's key was set as 'B', so the match must not depend on case.
    uint8_t character = 'b';
    uint32_t modifiers = kMenuKeyControl;
    EventParamSet(key, kParamKeyChar, FourCC("TEXT"), 1, &character);
    EventParamSet(key, kParamModifiers, FourCC("magn"), sizeof modifiers, &modifiers);
    Check(LoopHooks().menuCommandKey(key), "Ctrl+B is Beta's key");
    EventObjectRelease(key);
    // The second command of this process, after the one from the popup. Its context is two flags
    // joined, unlike the plain popup value before.
    Check(g_menuSeen.commands == 2 && g_menuSeen.command.command == 4242 &&
              g_menuSeen.commandContext == (kMenuContextCommandKey | kMenuContextAllMenus),
          "the key's command goes out");
    // Item 0 means the menu itself. It is disabled first so that the update has something to bring
    // back.
    SetMenuItemEnabled(menu, 0, false);
    CurrentPortHooks().updateMenus();
    Check(MenuItemEnabled(menu, 0), "the menus brought up to date after the last window closed");
    EndChild(0);
}

TEST(WineMenuChild, CancelReplyEndsTracking) {
    if (!IsMenuChild("CancelReplyEndsTracking")) GTEST_SKIP() << "runs in its own process";
    MenuRecord* menu = StartMenuChild({"Alpha", "Beta"});
    // No keys are posted in this case, so the reply to the start event alone has to end the loop;
    // if it did not, the watchdog would end the child.
    g_menuSeen.startReply = kMenuTrackingCancel;
    Check(TrackPopupMenuAt(menu, g_popupAt.v, g_popupAt.h, 1) == 0, "no choice");
    Check(g_menuSeen.commands == 0 && !CommandLeftInQueue(), "nothing chosen");
    // An extra system-menu item hilited, then its system command: the
    // command goes out for the system menu (menu and command -1).
    HWND frame = FrameWindowHandle();
    HMENU system = GetSystemMenu(frame, FALSE);
    Check(AddSystemMenuItems("Extra", 777), "an extra item");
    UINT last = UINT(GetMenuItemCount(system) - 1);
    MENUITEMINFOA hilite{};
    hilite.cbSize = sizeof hilite;
    hilite.fMask = MIIM_STATE;
    hilite.fState = MFS_HILITE;
    // The extra items share one command id, so the messages below do not say which of them was
    // chosen. The hilite marks the last one, which was just added.
    SetMenuItemInfoA(system, last, TRUE, &hilite);
    // These messages are sent and not posted, so each is fully handled before the next, and no
    // menu loop has to run.
    SendMessageA(frame, WM_ENTERMENULOOP, FALSE, 0);
    SendMessageA(frame, WM_MENUSELECT, MAKEWPARAM(kSystemMenuItemId, MF_SYSMENU),
                 reinterpret_cast<LPARAM>(system));
    SendMessageA(frame, WM_SYSCOMMAND, kSystemMenuItemId, 0);
    SendMessageA(frame, WM_EXITMENULOOP, FALSE, 0);
    // The tracking above sent no command, so the count of 1 belongs to the system menu alone. The
    // number given to AddSystemMenuItems, 777, comes back in the item field.
    Check(g_menuSeen.commands == 1 && g_menuSeen.command.command == uint32_t(-1) &&
              g_menuSeen.command.menu == reinterpret_cast<void*>(intptr_t(-1)) &&
              g_menuSeen.command.item == 777,
          "the system-menu item's command");
    EndChild(0);
}

TEST(WineMenuChild, DisabledMenuAndHandledCommandGiveNoChoice) {
    if (!IsMenuChild("DisabledMenuAndHandledCommandGiveNoChoice"))
        GTEST_SKIP() << "runs in its own process";
    MenuRecord* menu = StartMenuChild({"Alpha", "Beta"});
    SetMenuItemEnabled(menu, 0, false);
    // In an enabled menu these keys choose the first item, so the 0 below is due to the disabled
    // menu.
    PostKeys({VK_DOWN, VK_RETURN});
    Check(TrackPopupMenuAt(menu, g_popupAt.v, g_popupAt.h, 1) == 0, "a disabled menu gives 0");
    Check(g_menuSeen.commands == 0 && !CommandLeftInQueue(), "no command from a disabled menu");
    SetMenuItemEnabled(menu, 0, true);
    // A reply of 0 means the command was handled. The command still goes out once, but the
    // tracking call then returns 0 in place of the choice, so the caller does not act on it again.
    g_menuSeen.commandReply = 0;
    PostKeys({VK_DOWN, VK_RETURN});
    Check(TrackPopupMenuAt(menu, g_popupAt.v, g_popupAt.h, 1) == 0, "a handled command gives 0");
    Check(g_menuSeen.commands == 1 && MenuHilitedTitle() == 0, "handled, title unhilited");
    EndChild(0);
}

TEST(WineMenuChild, MnemonicAndArrowsInAnAllDisabledMenu) {
    if (!IsMenuChild("MnemonicAndArrowsInAnAllDisabledMenu"))
        GTEST_SKIP() << "runs in its own process";
    MenuRecord* menu = StartMenuChild({"Alpha", "E&xit"});
    // The menu loop matches mnemonics against characters, hence WM_CHAR. The ampersand marks the
    // x, and a single match chooses at once, without Return.
    PostMessageA(FrameWindowHandle(), WM_CHAR, 'x', 1);
    uint32_t choice = TrackPopupMenuAt(menu, g_popupAt.v, g_popupAt.h, 1);
    std::printf("mnemonic choice %08x\n", choice);
    Check(choice == ((uint32_t(kPopId) << 16) | 2), "'x' picks E&xit");
    // Here the items are disabled one by one while the menu itself stays enabled, so tracking
    // still opens it.
    DisableMenuItemAt(menu, 1);
    DisableMenuItemAt(menu, 2);
    // The arrows find nothing to choose, so Escape is needed to end the loop.
    PostKeys({VK_DOWN, VK_DOWN, VK_ESCAPE});
    Check(TrackPopupMenuAt(menu, g_popupAt.v, g_popupAt.h, 1) == 0,
          "nothing enabled, nothing chosen");
    EndChild(0);
}

TEST(WineMenuChild, MenuBarClickChoosesFromTheBar) {
    if (!IsMenuChild("MenuBarClickChoosesFromTheBar")) GTEST_SKIP() << "runs in its own process";
    MenuRecord* menu = StartMenuChild({"Alpha", "Beta"});
    InsertMenuInBar(menu, 0);
    HWND frame = FrameWindowHandle();
    // The bar has to be laid out again after the insertion before the title's rectangle can be
    // asked for.
    DrawMenuBar(frame);
    RECT title{};
    Check(GetMenuItemRect(frame, reinterpret_cast<HMENU>(MenuBarNative()), 0, &title) != 0,
          "the title has a place");
    // The middle of the title in screen coordinates. The bar lies above the client area, so y is
    // negative after the conversion: with the title's middle at 70 and the client area starting at
    // 90, it is -20.
    POINT at{(title.left + title.right) / 2, (title.top + title.bottom) / 2};
    ScreenToClient(frame, &at);
    PostKeys({VK_DOWN, VK_RETURN});
    // Point16 takes the vertical coordinate first, so y and x change places here.
    uint32_t choice = MenuBarClick(Point16{int16_t(at.y), int16_t(at.x)});
    std::printf("bar choice %08x\n", choice);
    Check(choice == ((uint32_t(kPopId) << 16) | 1), "the first item is chosen");
    Check(g_menuSeen.startContext == kMenuContextBar &&
              g_menuSeen.commandContext == kMenuContextBar,
          "bar context");
    // The command was not handled, so the choice goes back to the caller with the title still
    // hilited; in the popup case with a handled command it is 0.
    Check(MenuHilitedTitle() == kPopId, "the title stays hilited for the caller");
    Check(!CommandLeftInQueue(), "no menu command left to dispatch");
    // A point outside the bar tracks nothing.
    Check(MenuBarClick(Point16{300, 300}) == 0, "no bar there");
    EndChild(0);
}

// The arrow keys of a program menu opened from the bar move the selection
// (under Wine by its own handling) and the loop ends.
TEST(WineMenuChild, BarArrowKeysMoveTheSelection) {
    if (!IsMenuChild("BarArrowKeysMoveTheSelection")) GTEST_SKIP() << "runs in its own process";
    MenuRecord* menu = StartMenuChild({"Alpha", "Beta", "Gamma"});
    InsertMenuInBar(menu, 0);
    HWND frame = FrameWindowHandle();
    DrawMenuBar(frame);
    RECT title{};
    GetMenuItemRect(frame, reinterpret_cast<HMENU>(MenuBarNative()), 0, &title);
    POINT at{(title.left + title.right) / 2, (title.top + title.bottom) / 2};
    ScreenToClient(frame, &at);
    PostKeys({VK_DOWN, VK_DOWN, VK_RETURN});
    uint32_t choice = MenuBarClick(Point16{int16_t(at.y), int16_t(at.x)});
    Check(choice == ((uint32_t(kPopId) << 16) | 2), "arrow-down twice picks the second item");
    PostKeys({VK_DOWN, VK_UP, VK_RETURN}); // up from the first wraps to the last
    choice = MenuBarClick(Point16{int16_t(at.y), int16_t(at.x)});
    Check(choice == ((uint32_t(kPopId) << 16) | 3), "arrow-up wraps to the last item");
    EndChild(0);
}

class WineMenus : public ::testing::Test {};

// Runs the children one after another, so two never compete for the pointer and the keyboard
// focus. Each name must match a WineMenuChild case exactly, since it is both the filter and the
// variable's value. A failure does not stop the remaining ones.
TEST_F(WineMenus, TrackingCases) {
    for (const char* name :
         {"PopupChoiceByArrowKeys", "CancelReplyEndsTracking",
          "DisabledMenuAndHandledCommandGiveNoChoice", "MnemonicAndArrowsInAnAllDisabledMenu",
          "MenuBarClickChoosesFromTheBar", "BarArrowKeysMoveTheSelection"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(RunMenuChild(name), 0);
    }
}

// In-process cases: no loop runs.
class MenuItemsWin32 : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(PrepareNativeWindowTest());
        InstallMenuFonts();
        InstallIconLoader();
    }
    void TearDown() override {
        // Ends only because each disposal takes the head off the list.
        while (MenuRecordList())
            DisposeMenuRecord(MenuRecordList());
        SetMenuFontProcs(nullptr);
        PurgeIconCache();
        SetIconLoaderProcs(nullptr);
    }
    // Gives the item data that the system would pass in its measure and draw requests. Positions
    // count from 1 here but from 0 in the native menu, so position 2 reads native item 1.
    static uintptr_t DataOf(MenuRecord* menu, int32_t position) {
        NativeMenuItem item;
        NativeMenuRead(menu->native, position - 1, item);
        return item.data;
    }
};

TEST_F(MenuItemsWin32, MeasureReportsWidthLessTheCheckColumn) {
    MenuRecord* menu = NewMenuWithTitle(kPopId, "Pop");
    for (const char* text : {"Alpha", "-", "A much longer item`L"})
        InsertMenuItemText(menu, text, -1);
    MEASUREITEMSTRUCT item{};
    item.CtlType = ODT_MENU;
    item.itemData = DataOf(menu, 1);
    ASSERT_TRUE(MeasureMenuItem(&item));
    // Measuring the first item alone already fills in the width and the key column of the whole
    // menu.
    ASSERT_GT(menu->width, 0);
    // The system adds the check mark's width to an owner-drawn item by itself, so it is taken off
    // here. A menu 200 wide with a 13-pixel check mark reports 200 - 13 - 1 = 186.
    EXPECT_EQ(int32_t(item.itemWidth), menu->width - GetSystemMetrics(SM_CXMENUCHECK) - 1);
    EXPECT_EQ(int32_t(item.itemHeight), MenuRowHeight(menu));
    EXPECT_GT(menu->keyColumn, 0);
    EXPECT_LT(menu->keyColumn, menu->width);
    item.itemData = DataOf(menu, 2);
    ASSERT_TRUE(MeasureMenuItem(&item));
    EXPECT_EQ(int32_t(item.itemHeight),
              MenuItemHeight(menu->metrics, menu->flags, true, false)); // separator
    // A change of measurement asks again.
    SetMenuMinWidth(menu, 900);
    EXPECT_EQ(menu->width, 0);
    item.itemData = DataOf(menu, 1);
    ASSERT_TRUE(MeasureMenuItem(&item));
    EXPECT_EQ(menu->width, 900);
    // Items of other menus are not ours.
    uint16_t foreign = 1;
    item.itemData = reinterpret_cast<uintptr_t>(&foreign);
    EXPECT_FALSE(MeasureMenuItem(&item));
}

TEST_F(MenuItemsWin32, DrawFillsTheSelectedItemAndWritesItsText) {
    MenuRecord* menu = NewMenuWithTitle(kPopId, "Pop");
    InsertMenuItemText(menu, "Wide text here", -1);
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    measure.itemData = DataOf(menu, 1);
    ASSERT_TRUE(MeasureMenuItem(&measure));
    constexpr int kW = 200, kH = 40;
    BITMAPINFO info{};
    // The negative height makes the first row in memory the top one, and 32-bit pixels need no
    // padding, so pixel(1, 1) is at index 1 * 200 + 1 = 201.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kW, -kH, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    auto pixel = [&](int x, int y) {
        uint32_t v = static_cast<uint32_t*>(bits)[y * kW + x];
        // The bitmap keeps red in the high byte of the three, a COLORREF in the low one:
        // 0x00FF0000 in memory is red and becomes 0x000000FF.
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    };
    auto draw = [&](UINT action, UINT state) {
        RECT all{0, 0, kW, kH};
        // Each drawing starts on white, so a pixel that is still white afterwards was not painted.
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_MENU;
        item.itemAction = action;
        item.itemState = state;
        item.hDC = dc;
        item.rcItem = RECT{0, 0, kW, MenuRowHeight(menu)};
        item.itemData = DataOf(menu, 1);
        bool ok = DrawMenuItem(&item);
        // GDI may hold back drawing calls, so they are flushed before the bits are read directly.
        GdiFlush();
        return ok;
    };
    COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    ASSERT_TRUE(draw(ODA_SELECT, ODS_SELECTED));
    EXPECT_EQ(pixel(1, 1), highlight);
    EXPECT_EQ(pixel(kW - 1, 1), RGB(255, 255, 255)); // the right 2 pixels are left
    int texts = 0;
    for (int x = 0; x < kW; ++x)
        for (int y = 0; y < MenuRowHeight(menu); ++y)
            texts += pixel(x, y) == GetSysColor(COLOR_HIGHLIGHTTEXT);
    // A low threshold shows that text was written without depending on the shapes of the font.
    EXPECT_GT(texts, 10);
    // An item's icon sits at the indent of items without one.
    SetMenuItemIcon(menu, 1, kSystemIconFirst);
    ASSERT_TRUE(draw(ODA_DRAWENTIRE, 0));
    int drawn = 0;
    for (int x = menu->metrics.textIndent; x < menu->metrics.textIndent + kMenuIconSide; ++x)
        for (int y = 0; y < MenuRowHeight(menu); ++y)
            drawn += pixel(x, y) != RGB(255, 255, 255);
    EXPECT_GT(drawn, 10);
    // A disabled menu draws nothing on a selection change.
    SetMenuItemEnabled(menu, 0, false);
    // The call still reports success, though the white background must be left as it was.
    ASSERT_TRUE(draw(ODA_SELECT, ODS_SELECTED));
    EXPECT_EQ(pixel(1, 1), RGB(255, 255, 255));
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

MenuItemDrawData g_drawn{};
int g_menuDraws = 0;
// The menu's draw procedure for the self-drawn case. It answers the height request by writing 30
// through data, and for a drawing it keeps a copy of the whole record, so the checks can read it
// after the call.
uint8_t SelfDraw(int32_t message, MenuRecord*, int32_t, void* data, uint32_t) {
    if (message == kMenuDrawMeasureHeight) *static_cast<int16_t*>(data) = 30;
    if (message == kMenuDrawItem) {
        ++g_menuDraws;
        g_drawn = *static_cast<MenuItemDrawData*>(data);
    }
    return 1;
}

// A self-drawn item is measured and drawn by its menu's procedure.
TEST_F(MenuItemsWin32, SelfDrawnItemsDrawThemselves) {
    MenuRecord* menu = NewMenuWithTitle(kPopId, "Pop");
    InsertMenuItemText(menu, "Own", -1);
    SetMenuItemSelfDrawn(menu, 1, true);
    SetMenuItemDrawProc(menu, &SelfDraw, 0);
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    measure.itemData = DataOf(menu, 1);
    ASSERT_TRUE(MeasureMenuItem(&measure));
    // The 30 comes from SelfDraw and replaces the usual row height.
    EXPECT_EQ(measure.itemHeight, 30u);
    HDC dc = CreateCompatibleDC(nullptr);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_MENU;
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = ODS_SELECTED;
    item.hDC = dc;
    item.rcItem = RECT{4, 10, 120, 40};
    item.itemData = DataOf(menu, 1);
    // Cleared after measuring, so the count covers the one drawing below.
    g_menuDraws = 0;
    ASSERT_TRUE(DrawMenuItem(&item));
    DeleteDC(dc);
    EXPECT_EQ(g_menuDraws, 1);
    EXPECT_EQ(g_drawn.rect.left, 4);
    EXPECT_EQ(g_drawn.rect.right, 118); // less 2 on the right
    EXPECT_EQ(g_drawn.enabled, 1);
    EXPECT_EQ(g_drawn.selected, 1);
}

// A sized font is a GDI font of its own; the default font comes back.
TEST_F(MenuItemsWin32, AppliedFontChangesTheRows) {
    MenuRecord* menu = NewMenuWithTitle(kPopId, "Pop");
    InsertMenuItemText(menu, "Alpha", -1);
    int32_t row = MenuRowHeight(menu);
    ApplyMenuFont(menu, 1, 36, 0, -1);
    ASSERT_NE(menu->font, nullptr);
    EXPECT_EQ(GetObjectType(static_cast<HGDIOBJ>(menu->font)), DWORD(OBJ_FONT));
    EXPECT_GT(MenuRowHeight(menu), row + 10);
    // With zeros the menu drops its own font, and the rows must return to exactly the height saved
    // before.
    ApplyMenuFont(menu, 0, 0, 0, 0);
    EXPECT_EQ(menu->font, nullptr);
    EXPECT_EQ(MenuRowHeight(menu), row);
}

TEST_F(MenuItemsWin32, SystemMenuTakesFourExtraItems) {
    ResetSystemMenuItems();
    HMENU system = GetSystemMenu(FrameWindowHandle(), FALSE);
    ASSERT_NE(system, nullptr);
    // The system menu already has items, so the positions below count from here.
    int before = GetMenuItemCount(system);
    for (uint32_t command = 1; command <= 4; ++command)
        EXPECT_TRUE(AddSystemMenuItems("Extra", 500 + command));
    EXPECT_FALSE(AddSystemMenuItems("Fifth", 505));
    // Five more entries: one separator and the four accepted items. The refused fifth must add
    // nothing.
    ASSERT_EQ(GetMenuItemCount(system), before + 5);
    EXPECT_TRUE(GetMenuState(system, UINT(before), MF_BYPOSITION) & MF_SEPARATOR);
    for (int k = 1; k <= 4; ++k) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_DATA;
        // Looks up by position, because the four items share one id. Their item data tells them
        // apart: for k = 1 it is 501, for k = 4 it is 504.
        ASSERT_TRUE(GetMenuItemInfoA(system, UINT(before + k), TRUE, &info));
        EXPECT_EQ(info.wID, kSystemMenuItemId);
        EXPECT_EQ(info.dwItemData, 500u + uint32_t(k));
    }
}

} // namespace
