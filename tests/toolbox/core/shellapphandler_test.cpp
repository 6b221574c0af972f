/*
 * Events are built by hand and given straight to ShellApplicationHandler; a result of 0 means
 * taken, kEventNotHandled means passed on. Effects are seen through callbacks that append to the
 * shared Calls() log, so one comparison at the end of a test checks both what ran and in which
 * order. The first fixture covers application, menu and mouse events, and the one derived from it
 * adds a menu choice callback, a settable front window and a port for commands and modifier
 * changes. Procs, menus and hooks live outside the fixtures, which is why each TearDown undoes
 * what its SetUp installed.
 */
#include "toolbox/core/shellapphandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call_log.h"
#include "heap_fixture.h"
#include "test_resources.h"
#include "toolbox/core/eventconvert.h"
#include "toolbox/core/menubar.h"
#include "toolbox/core/menucommands.h"
#include "toolbox/core/menulist.h"
#include "toolbox/core/menurecord.h"
#include "toolbox/core/loophooks.h"
#include "toolbox/core/portrecord.h"

namespace {

// Owns the events the tests create: each one is put in events_ and stays valid until TearDown
// releases it, before the heap goes away in HeapTest::TearDown.
class ShellAppHandler : public HeapTest {
  protected:
    void SetUp() override {
        HeapTest::SetUp();
        InstallTestResources();
        Calls().clear();
        ShellAppProcs procs{[](uint8_t b) { Calls().push_back("suspend " + std::to_string(b)); },
                            [] { Calls().push_back("hide tag"); },
                            [](EventObject) { Calls().push_back("mouse up"); },
                            [] { Calls().push_back("cursor"); }};
        SetShellAppProcs(&procs);
    }
    void TearDown() override {
        for (EventObject e : events_)
            EventObjectRelease(e);
        ResetShellAppState();
        SetShellAppProcs(nullptr);
        MenuBarReset();
        // Ends because disposing the head record takes it off the list; the bar is reset first so
        // that it holds no record being disposed.
        while (MenuRecordList())
            DisposeMenuRecord(MenuRecordList());
        HeapTest::TearDown();
    }
    // The direct object is the menu pointer itself, hence the address and size of the pointer.
    // Without a menu the parameter is left out, which lets a test send a menu event that names no
    // menu.
    int32_t Send(uint32_t eventClass, uint32_t kind, MenuRecord* menu = nullptr) {
        EventObject e = nullptr;
        EventObjectNew(eventClass, kind, &e);
        if (menu) EventParamSet(e, kEventParamDirectObject, FourCC("menu"), sizeof menu, &menu);
        events_.push_back(e);
        return ShellApplicationHandler(nullptr, e, nullptr);
    }
    std::vector<EventObject> events_;
};

TEST_F(ShellAppHandler, BackgroundTrackingAndClicks) {
    EXPECT_EQ(Send(kEventClassApplication, 2), 0);
    EXPECT_TRUE(ShellInBackground());
    EXPECT_EQ(Send(kEventClassApplication, 1), 0);
    EXPECT_FALSE(ShellInBackground());
    EXPECT_EQ(Send(kEventClassMenu, 1), 0);
    EXPECT_EQ(ShellMenuTrackingCount(), 1);
    EXPECT_EQ(Send(kEventClassMenu, 2), 0);
    // A second end of tracking with the count already at 0 is still taken, but must not bring the
    // count to -1, or the next start would give 0 instead of 1.
    EXPECT_EQ(Send(kEventClassMenu, 2), 0);
    EXPECT_EQ(ShellMenuTrackingCount(), 0); // never below 0
    EXPECT_EQ(Send(FourCC("mous"), 2), 0);
    EXPECT_EQ(Send(FourCC("mous"), 1), kEventNotHandled);
    // Seven events leave five entries, so this also fails if one of them calls a proc more often
    // than expected.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"suspend 1", "suspend 0", "cursor", "hide tag",
                                                 "mouse up"}));
}

TEST_F(ShellAppHandler, OnlyTheApplicationsOwnMenusAreTakenWhenOpening) {
    MenuRecord* menu = LoadMenuRecord(9101);
    ASSERT_NE(menu, nullptr);
    // The menu is loaded but carries no mark yet, so its opening is passed on, just as when the
    // event names no menu at all.
    EXPECT_EQ(Send(kEventClassMenu, kMenuEventOpening, menu), kEventNotHandled);
    EXPECT_EQ(Send(kEventClassMenu, kMenuEventOpening), kEventNotHandled);
    int32_t mark = 1;
    // Item 0 stands for the menu as a whole, not for one of its items. This property is the sole
    // difference between the refused opening above and the accepted one below.
    SetMenuItemProperty(menu, 0, kAppMenuCreator, kAppMenuTag, sizeof mark, &mark);
    EXPECT_EQ(Send(kEventClassMenu, kMenuEventOpening, menu), 0);
}

// A global, so that the front window hook can be a lambda without captures. Null means that there
// is no front window.
void* g_front = nullptr;

// Writes the two flags side by side as digits, flag18 first: "choice 9101/2 512 10" is item 2 of
// menu 9101 with modifiers 512, flag18 set and flag17 clear.
void RecordChoice(MenuRecord* menu, int32_t item, uint32_t modifiers, bool flag18, bool flag17) {
    Calls().push_back("choice " + std::to_string(menu->menuId) + "/" + std::to_string(item) + " " +
                      std::to_string(modifiers) + " " + std::to_string(flag18) +
                      std::to_string(flag17));
}

int32_t RecordPortEvent(PortRecord*, OsEventRecord* record) {
    Calls().push_back("port " + std::to_string(record->what) + " " +
                      std::to_string(record->modifiers));
    return 0;
}

// Sets up after the base class and tears down before it, so the port, hooks and menu list are gone
// before the menu records and the heap are.
class ShellAppCommands : public ShellAppHandler {
  protected:
    void SetUp() override {
        ShellAppHandler::SetUp();
        MenuListInit(nullptr, &RecordChoice);
        LoopWindowHooks hooks{};
        hooks.frontNonFloatingWindow = [] { return g_front; };
        SetLoopWindowHooks(&hooks);
        g_front = nullptr;
    }
    void TearDown() override {
        // A port that was not linked is just a blank record with nothing to dispose.
        if (linked_) DisposePortRecord(&port_);
        SetLoopWindowHooks(nullptr);
        MenuListReset();
        ShellAppHandler::TearDown();
    }
    int32_t SendCommand(uint32_t attributes, void* menu, uint16_t item, uint32_t context,
                        uint32_t modifiers) {
        EventObject e = nullptr;
        EventObjectNew(kEventClassCommand, kCommandEventProcess, &e);
        // The command number is a fixed 77, and the log does not show it: the tests tell choices
        // apart by menu and item.
        EventCommandRecord command{attributes, 77, menu, item};
        EventParamSet(e, kEventParamDirectObject, FourCC("hcmd"), sizeof command, &command);
        EventParamSet(e, kParamMenuContext, FourCC("magn"), sizeof context, &context);
        EventParamSet(e, kParamModifiers, FourCC("magn"), sizeof modifiers, &modifiers);
        events_.push_back(e);
        return ShellApplicationHandler(nullptr, e, nullptr);
    }
    // The address of native_ serves as the native window. Linking it to port_ and returning the
    // same address from the front window hook is what lets the handler get from the front window
    // to the port.
    void LinkFrontPort() {
        port_ = PortRecord{};
        WindowObjectLink(&port_, &native_, 0, &RecordPortEvent);
        linked_ = true;
        g_front = &native_;
    }
    PortRecord port_{};
    int native_ = 0;
    bool linked_ = false;
};

TEST_F(ShellAppCommands, MenuCommandsAreCarriedOutForKnownMenusWhileOurWindowIsInFront) {
    MenuRecord* menu = LoadMenuRecord(9101);
    ASSERT_NE(menu, nullptr);
    // There is no front window at this point, and the command is still taken. 0x200 arrives as
    // 512, and the context bit as the first flag.
    EXPECT_EQ(SendCommand(kCommandFromMenu, menu, 2, kMenuContextBit18, 0x200), 0);
    EXPECT_EQ(SendCommand(kCommandFromMenu, menu, 3, kMenuContextBit17, 0), 0);
    // Not from a menu, the system menu's stand-in, a menu nobody made.
    EXPECT_EQ(SendCommand(0, menu, 2, 0, 0), kEventNotHandled);
    EXPECT_EQ(SendCommand(kCommandFromMenu, reinterpret_cast<void*>(intptr_t(-1)), 2, 0, 0),
              kEventNotHandled);
    // The address of an int is no menu record, so the handler has to recognise known menus by
    // their pointer before it reads from one.
    int stranger = 0;
    EXPECT_EQ(SendCommand(kCommandFromMenu, &stranger, 2, 0, 0), kEventNotHandled);
    // A front window of another layer takes no command.
    g_front = &stranger;
    // The same menu and item as in the first command; just the front window has changed.
    EXPECT_EQ(SendCommand(kCommandFromMenu, menu, 2, 0, 0), kEventNotHandled);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"choice 9101/2 512 10", "cursor",
                                                 "choice 9101/3 0 01", "cursor"}));
}

TEST_F(ShellAppCommands, ChangedModifiersReachTheFrontPort) {
    uint32_t modifiers = 0x1200;
    EventObject e = nullptr;
    EventObjectNew(kEventClassKeyboard, kKeyModifiersChangedKind, &e);
    EventParamSet(e, kParamModifiers, FourCC("magn"), sizeof modifiers, &modifiers);
    events_.push_back(e);
    EXPECT_EQ(ShellApplicationHandler(nullptr, e, nullptr), kEventNotHandled); // no front port
    LinkFrontPort();
    // The same event is sent again, now with a port in front. 0x1200 is 4608 in decimal, and the
    // single "port 36 4608" entry shows that the first attempt reached no port.
    EXPECT_EQ(ShellApplicationHandler(nullptr, e, nullptr), 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"port 36 4608"}));
}

} // namespace
