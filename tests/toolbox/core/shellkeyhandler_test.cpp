/*
 * Hands keyboard, request and mouse events straight to ShellKeyHandler and checks its result
 * together with the Calls() log. A key goes first to the registered key commands; a Control key
 * left over is then tried against the menus, which are updated beforehand. A key that a menu would
 * answer is passed on, and one that nothing answers is consumed. A front window that is not ours
 * keeps its keys out of all this.
 */
#include "toolbox/core/shellkeyhandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call_log.h"
#include "heap_fixture.h"
#include "test_resources.h"
#include "toolbox/core/coreevents.h"
#include "toolbox/core/keycommand.h"
#include "toolbox/core/loophooks.h"
#include "toolbox/core/menubar.h"
#include "toolbox/core/menucommands.h"
#include "toolbox/core/menulist.h"

namespace {

// Null stands for no front window, in which case keys are still handled.
void* g_keyFront = nullptr;

class ShellKeys : public HeapTest {
  protected:
    void SetUp() override {
        HeapTest::SetUp();
        InstallTestResources();
        Calls().clear();
        g_keyFront = nullptr;
        LoopWindowHooks hooks{};
        hooks.frontNonFloatingWindow = [] { return g_keyFront; };
        SetLoopWindowHooks(&hooks);
        SetKeyCommandSender([](int16_t command, const OsEventRecord* record) {
            // 33000 does not fit a signed 16-bit number and arrives as -32536; the cast back to
            // unsigned restores it for the log.
            Calls().push_back("command " + std::to_string(uint16_t(command)) + " " +
                              std::to_string(record->message));
        });
        // Key code 37 with Control is the one key command registered, so other keys go on to the
        // menu step.
        KeyCommandRegister(37, kKeyCommandControl, 33000);
        MenuListInit([](int32_t) { Calls().push_back("update"); }, nullptr);
        InsertMenuInBar(LoadMenuRecord(9101), 0);
        InstallCoreEventProcs([] { Calls().push_back("open application"); }, nullptr, nullptr);
    }
    void TearDown() override {
        for (EventObject e : events_)
            EventObjectRelease(e);
        ResetCoreEventProcs();
        MenuListReset();
        ClearKeyCommands();
        SetKeyCommandSender(nullptr);
        SetLoopWindowHooks(nullptr);
        MenuTrackingState() = MenuTracking();
        MenuBarReset();
        while (MenuRecordList())
            DisposeMenuRecord(MenuRecordList());
        HeapTest::TearDown();
    }
    // Sends the key code and the character separately, as a Control key gives a control character:
    // Ctrl+O has code 79 but character 15.
    int32_t Key(uint32_t code, uint8_t character, uint32_t modifiers) {
        EventObject e = nullptr;
        EventObjectNew(kEventClassKeyboard, kKeyDownKind, &e);
        EventParamSet(e, kParamKeyCode, FourCC("magn"), sizeof code, &code);
        EventParamSet(e, kParamKeyChar, FourCC("TEXT"), 1, &character);
        EventParamSet(e, kParamModifiers, FourCC("magn"), sizeof modifiers, &modifiers);
        events_.push_back(e);
        return ShellKeyHandler(nullptr, e, nullptr);
    }
    std::vector<EventObject> events_;
};

TEST_F(ShellKeys, KeyCommandsThenControlKeysThatNoMenuTakes) {
    // Control+Left is a key command: the record carries code and character.
    EXPECT_EQ(Key(37, 0, kModControl), 0);
    // Ctrl+O is File's Open: passed on after the menus were updated.
    EXPECT_EQ(Key(79, 15, kModControl), kEventNotHandled);
    // Ctrl+Q answers nothing: consumed.
    EXPECT_EQ(Key(81, 17, kModControl), 0);
    // No Control: passed on untouched.
    EXPECT_EQ(Key(81, 'q', 0), kEventNotHandled);
    // The message is 37 * 256 + 0 = 9472: the code sits above the low byte, which holds the
    // character. The two updates come from Ctrl+O and Ctrl+Q; the key command and the plain key
    // cause none.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"command 33000 9472", "update", "update"}));
}

TEST_F(ShellKeys, AForeignFrontWindowKeepsItsKeys) {
    int foreign = 0;
    g_keyFront = &foreign;
    EXPECT_FALSE(FrontWindowIsOurs());
    // The same keys as in the test above, both of which were consumed there.
    EXPECT_EQ(Key(37, 0, kModControl), kEventNotHandled);
    EXPECT_EQ(Key(81, 17, kModControl), kEventNotHandled);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ShellKeys, RequestsGoToTheDispatchOtherClassesArePassedOn) {
    EventObject request = nullptr;
    EventObjectNew(kEventClassHighLevel, kCoreEventKind, &request);
    // Request kind 0 leads to the first of the procs given to InstallCoreEventProcs in SetUp.
    int16_t kind = 0;
    EventParamSet(request, kParamRequestKind, kCoreTypeShort, sizeof kind, &kind);
    events_.push_back(request);
    EXPECT_EQ(ShellKeyHandler(nullptr, request, nullptr), 0);
    EventObject click = nullptr;
    EventObjectNew(kEventClassMouse, kMouseDownKind, &click);
    events_.push_back(click);
    EXPECT_EQ(ShellKeyHandler(nullptr, click, nullptr), kEventNotHandled);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"open application"}));
}

} // namespace
