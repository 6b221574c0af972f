/*
 * Checks how a menu choice turns into a command event, whether it comes from tracking, a Control
 * key or a plain key, and how bar updates and default choices act on items. The fixture makes
 * g_focus the focus receiver and pushes CommandHandler on it; the handler copies the event's
 * command record and context into globals and returns g_answer, so a test decides whether the
 * command counts as handled. The tracking state is global too: a test fills it just before taking
 * a choice, and TearDown puts it back to its initial value.
 */
#include "toolbox/core/menucommands.h"

#include <gtest/gtest.h>

#include "heap_fixture.h"
#include "test_resources.h"
#include "toolbox/core/eventconvert.h"
#include "toolbox/core/menutemplate.h"

namespace {

EventReceiver g_focus{kReceiverWindow, nullptr, nullptr, 0};
EventReceiver* TestFocus() {
    return &g_focus;
}
EventCommandRecord g_lastCommand;
uint32_t g_lastContext = 0;
// Returned by the handler: kEventNotHandled lets the choice go on to the caller, 0 means handled
// and stops it there.
int32_t g_answer = kEventNotHandled;

int32_t CommandHandler(EventCallRef*, EventObject event, void*) {
    EventParamGet(event, kEventParamDirectObject, FourCC("hcmd"), sizeof g_lastCommand,
                  &g_lastCommand);
    EventParamGet(event, kParamMenuContext, FourCC("magn"), sizeof g_lastContext, &g_lastContext);
    return g_answer;
}

class MenuCommands : public HeapTest {
  protected:
    void SetUp() override {
        HeapTest::SetUp();
        InstallTestResources();
        SetFocusReceiverProvider(&TestFocus);
        EventReceiverPushHandler(&g_focus, &CommandHandler, 0, nullptr, nullptr, nullptr);
        g_answer = kEventNotHandled;
        g_lastCommand = {};
        file = LoadMenuRecord(9101);
        InsertMenuInBar(file, 0);
    }
    void TearDown() override {
        // g_focus outlives the test; without this the next SetUp would push a second
        // CommandHandler on the same receiver.
        EventReceiverClearHandlers(&g_focus);
        SetFocusReceiverProvider(nullptr);
        // Drops the noted native menu before the records that own such menus are disposed of.
        MenuTrackingState() = MenuTracking();
        MenuBarReset();
        while (MenuRecordList())
            DisposeMenuRecord(MenuRecordList());
        HeapTest::TearDown();
    }
    // Leaves the state that tracking the bar would leave. The position is the native one and
    // counts from 0, so 0 stands for item 1.
    void Note(MenuRecord* menu, int32_t position) {
        MenuTrackingState().context = kMenuContextBar;
        MenuTrackingState().notedMenu = menu->native;
        MenuTrackingState().notedPosition = position;
    }
    // Builds a key-down event with a one-byte character and its modifiers. The caller owns the
    // event and must release it.
    EventObject Key(uint8_t character, uint32_t modifiers) {
        EventObject e = nullptr;
        EventObjectNew(kEventClassKeyboard, kKeyDownKind, &e);
        EventParamSet(e, kParamKeyChar, FourCC("TEXT"), 1, &character);
        EventParamSet(e, kParamModifiers, FourCC("magn"), sizeof modifiers, &modifiers);
        return e;
    }
    MenuRecord* file = nullptr;
};

TEST_F(MenuCommands, TakeMenuChoice) {
    EXPECT_EQ(TakeMenuChoice(kMenuContextBar, 0), 0u); // no context
    Note(file, 0);
    // The result holds the menu id in the high 16 bits and the item in the low 16: native position
    // 0 of File gives 9101 and 1.
    EXPECT_EQ(TakeMenuChoice(kMenuContextBar, 0x200), (9101u << 16) | 1);
    EXPECT_EQ(g_lastCommand.command, 101u);
    EXPECT_EQ(g_lastCommand.menu, file);
    EXPECT_EQ(g_lastCommand.item, 1);
    EXPECT_EQ(g_lastContext, kMenuContextBar);
    EXPECT_EQ(MenuHilitedTitle(), 9101);
    // Taking a choice clears the context, so a choice is taken once and the cases below must note
    // theirs again.
    EXPECT_EQ(MenuTrackingState().context, 0u);
    // A handled command gives no choice and unhilites the title.
    g_answer = 0;
    Note(file, 0);
    EXPECT_EQ(TakeMenuChoice(kMenuContextBar, 0), 0u);
    EXPECT_EQ(MenuHilitedTitle(), 0);
    // A disabled menu gives none.
    g_answer = kEventNotHandled;
    SetMenuItemEnabled(file, 0, false);
    Note(file, 0);
    EXPECT_EQ(TakeMenuChoice(kMenuContextBar, 0), 0u);
    // An extra system-menu item: 8998 high, its command low, -1 as menu.
    MenuTrackingState().context = kMenuContextBar;
    MenuTrackingState().systemMenuNoted = true;
    MenuTrackingState().systemItemId = kSystemMenuItemId;
    MenuTrackingState().systemItemData = 777;
    EXPECT_EQ(TakeMenuChoice(kMenuContextBar, 0), (8998u << 16) | 777);
    EXPECT_EQ(g_lastCommand.command, uint32_t(-1));
    EXPECT_EQ(g_lastCommand.menu, reinterpret_cast<void*>(intptr_t(-1)));
}

TEST_F(MenuCommands, CommandKeysSearchTheBar) {
    MenuRecord* found = nullptr;
    int32_t item = 0;
    EventObject plain = Key('o', 0);
    EXPECT_FALSE(MenuCommandKey(nullptr, plain, 0, &found, &item)); // no Control
    // Control turns a letter into its low five bits: 'O' is 79, and 79 - 64 = 15. The search has
    // to map 15 back to the item's key 'O'.
    EventObject control = Key(15, kMenuKeyControl);                 // Ctrl+O as character 15
    ASSERT_TRUE(MenuCommandKey(nullptr, control, kMenuKeyNoHilite, &found, &item));
    EXPECT_EQ(found, file);
    EXPECT_EQ(item, 1);
    EXPECT_EQ(MenuHilitedTitle(), 0);
    // "Print`P" is greyed: only option 1 finds it.
    EventObject p = Key('p', kMenuKeyControl);
    EXPECT_FALSE(MenuCommandKey(nullptr, p, 0, &found, &item));
    // Starts from File instead of the bar that a null menu stands for. Without kMenuKeyNoHilite
    // the match also hilites the title.
    EXPECT_TRUE(MenuCommandKey(file, p, kMenuKeyDisabledMatch, &found, &item));
    EXPECT_EQ(item, 4);
    EXPECT_EQ(MenuHilitedTitle(), 9101);
    // Keys of submenu items: the submenu is searched.
    MenuRecord* recent = LoadMenuRecord(9102);
    // Set in lower case and pressed as 'R' below, so matching ignores case. The menu found is the
    // submenu itself, not File.
    SetMenuItemKey(recent, 1, 'r');
    EventObject r = Key('R', kMenuKeyControl);
    EXPECT_TRUE(MenuCommandKey(nullptr, r, 0, &found, &item));
    EXPECT_EQ(found, recent);
    for (EventObject e : {plain, control, p, r})
        EventObjectRelease(e);
}

// The loop's menu key sends the choice as a command and leaves no title
// hilited; a key no menu answers is passed on.
TEST_F(MenuCommands, ProcessMenuCommandKeySendsTheCommand) {
    EventObject control = Key('O', kMenuKeyControl | 0x200);
    // True although the handler answers kEventNotHandled: the result says that a menu item had the
    // key, not that somebody acted on the command.
    EXPECT_TRUE(ProcessMenuCommandKey(control));
    EXPECT_EQ(g_lastCommand.command, 101u);
    EXPECT_EQ(g_lastCommand.menu, file);
    EXPECT_EQ(g_lastCommand.item, 1);
    EXPECT_EQ(g_lastContext, kMenuContextCommandKey | kMenuContextAllMenus);
    EXPECT_EQ(MenuHilitedTitle(), 0);
    EXPECT_EQ(MenuTrackingState().context, 0u);
    // Cleared so that command 0 below proves that no command was sent for Ctrl+Q.
    g_lastCommand = {};
    EventObject none = Key('Q', kMenuKeyControl);
    EXPECT_FALSE(ProcessMenuCommandKey(none));
    EXPECT_EQ(g_lastCommand.command, 0u);
    EventObjectRelease(control);
    EventObjectRelease(none);
}

// A plain key (a letter or Delete alone) chooses the item that carries it;
// Control (or Alt) keeps it from matching, and a plain key never answers
// Control.
TEST_F(MenuCommands, PlainKeysChooseTheirItems) {
    SetMenuItemKey(file, 5, uint16_t(kMenuPlainKey | 'V'));
    SetMenuItemKey(file, 7, uint16_t(kMenuPlainKey | kMenuPlainKeyDelete));
    // The letter is folded to upper case, so 'v' finds an item set with 'V'. Modifier 0x200 does
    // not matter, while Control and 0x2000 give 0, as does the digit '1'.
    EXPECT_EQ(MenuPlainKeyOf(0x200, 'v'), kMenuPlainKey | 'V');
    EXPECT_EQ(MenuPlainKeyOf(kMenuKeyControl, 'v'), 0);
    EXPECT_EQ(MenuPlainKeyOf(0x2000, 'v'), 0);
    EXPECT_EQ(MenuPlainKeyOf(0, '1'), 0);
    EventObject v = Key('v', 0), del = Key(kMenuPlainKeyDelete, 0), ctrl = Key('V', kMenuKeyControl);
    EXPECT_TRUE(ProcessMenuPlainKey(v));
    EXPECT_EQ(g_lastCommand.item, 5);
    EXPECT_EQ(MenuTrackingState().context, 0u);
    EXPECT_TRUE(ProcessMenuPlainKey(del));
    EXPECT_EQ(g_lastCommand.item, 7);
    // The Delete key comes without a character: its key code tells it.
    g_lastCommand = {};
    EventObject deleteKey = Key(0, 0);
    uint32_t deleteCode = 46;
    EventParamSet(deleteKey, kParamKeyCode, FourCC("magn"), sizeof deleteCode, &deleteCode);
    EXPECT_TRUE(ProcessMenuPlainKey(deleteKey));
    EXPECT_EQ(g_lastCommand.item, 7);
    EventObjectRelease(deleteKey);
    g_lastCommand = {};
    // Ctrl+V fails both ways: the plain search refuses Control, and the command search does not
    // take item 5's plain 'V' for a Control key.
    EXPECT_FALSE(ProcessMenuPlainKey(ctrl));
    EXPECT_FALSE(ProcessMenuCommandKey(ctrl));
    EXPECT_EQ(g_lastCommand.command, 0u);
    EXPECT_EQ(MenuCommandKeyText(uint16_t(kMenuPlainKey | 'V')), "V");
    EXPECT_EQ(MenuCommandKeyText(uint16_t(kMenuPlainKey | kMenuPlainKeyDelete)), "Del");
    for (EventObject e : {v, del, ctrl})
        EventObjectRelease(e);
}

TEST_F(MenuCommands, DefaultUpdateAndChoice) {
    // Disabled and checked beforehand, so that the update has something to undo.
    SetMenuItemEnabled(file, 0, false);
    SetMenuItemChecked(file, 5, true);
    UpdateMenuBarMenus(0);
    EXPECT_TRUE(MenuItemEnabled(file, 0));
    // The update gives an item the menu id plus its position as command: 9101 + 1 = 9102 replaces
    // the resource's 101.
    EXPECT_EQ(MenuItemCommandOf(file, 1), 9102u);
    EXPECT_TRUE(MenuItemEnabled(file, 4));  // was greyed
    EXPECT_FALSE(MenuItemEnabled(file, 2)); // a separator
    EXPECT_EQ(MenuItemCheckOf(file, 5), 0);
    // Command 103 ends a menu's walk.
    MenuRecord* low = NewMenuWithTitle(100, "Low");
    for (int i = 0; i < 5; ++i)
        InsertMenuItemText(low, "x", -1);
    InsertMenuInBar(low, 0);
    UpdateMenuBarMenus(0);
    EXPECT_EQ(MenuItemCommandOf(low, 2), 102u);
    // Item 3 would get 100 + 3 = 103, where the walk stops, so it keeps the command it was
    // inserted with.
    EXPECT_EQ(MenuItemCommandOf(low, 3), kMenuNewItemCommand);
    // Static, so the lambdas below can count in them without captures.
    static int closes = 0, ends = 0;
    MenuWindowCommands procs{[] { ++closes; },
                             [] {
                                 ++closes;
                                 return true;
                             },
                             [] { ++ends; }};
    SetMenuWindowCommands(&procs);
    SetMenuItemCommand(low, 1, kCommandCloseWindow);
    MenuChoiceDefault(low, 1, 0, true, false); // bit 18: nothing
    EXPECT_EQ(closes, 0);
    MenuChoiceDefault(low, 1, 0, false, false);
    EXPECT_EQ(closes, 1);
    SetMenuItemCommand(low, 1, kCommandQuit);
    MenuChoiceDefault(low, 1, 0, false, false);
    // Quitting adds one close and one end to the close counted before.
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(ends, 1);
    // procs is a local of this test, so it must be unregistered before the test returns.
    SetMenuWindowCommands(nullptr);
}

} // namespace
