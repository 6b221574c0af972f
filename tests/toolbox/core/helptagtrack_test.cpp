// Help-tag tracking: the decisions of a mouse-moved record, and the whole
// path of the cursor follow-up (record built, tag checked, record routed
// to the window's surface list) over a window without a native one, in
// simulated time.
#include "toolbox/core/helptagtrack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolbox/core/clock.h"
#include "toolbox/core/eventloop.h"
#include "toolbox/core/loophooks.h"
#include "toolbox/core/looptimer.h"
#include "toolbox/core/mousefollow.h"
#include "toolbox/core/osinput.h"
#include "toolbox/core/shellapphandler.h"
#include "toolbox/core/surfaceproc.h"
#include "toolbox/core/windowidle.h"
#include "loop_fixture.h"
#include "window_fixture.h"

namespace {

TEST(HelpTagTracking, StepOfAMouseMovedRecord) {
    // The two lists stay empty; only their addresses matter, to tell the tracked list from the one
    // under the mouse.
    HelpTagList a{}, b{};
    struct Case {
        const char* what;
        HelpTagList* tracked;
        int32_t trackedEntry;
        HelpTagList* list;
        int32_t entry;
        bool forced;
        uint8_t armed;
        HelpTagStep step;
    } cases[] = {
        {"no entry, nothing tracked", nullptr, -1, &a, -1, false, 0, HelpTagStep::Nothing},
        {"no entry, another list tracked", &b, 0, &a, -1, false, 0, HelpTagStep::Nothing},
        {"no entry in the tracked list", &a, 0, &a, -1, false, 1, HelpTagStep::Cancel},
        {"first entry", nullptr, -1, &a, 2, false, 0, HelpTagStep::Track},
        {"another entry", &a, 1, &a, 2, false, 1, HelpTagStep::Track},
        {"another list", &b, 2, &a, 2, true, 1, HelpTagStep::Track},
        {"same entry", &a, 2, &a, 2, false, 1, HelpTagStep::Nothing},
        {"same entry forced while armed", &a, 2, &a, 2, true, 1, HelpTagStep::Restart},
        {"same entry forced once shown", &a, 2, &a, 2, true, 0, HelpTagStep::Nothing},
    };
    for (const Case& c : cases) {
        // The armed state is read from the list, not passed as an argument. It decides only the
        // forced repeat of the same entry: armed restarts the delay, not armed does nothing.
        a.armed = c.armed;
        EXPECT_EQ(HelpTagTrackStep(c.tracked, c.trackedEntry, c.list, c.entry, c.forced), c.step)
            << c.what;
    }
}

// The hooks are plain function pointers and cannot capture the fixture, so the fakes keep their
// state in globals. SetUp resets the clock, the mouse and the recorded calls, and points the
// window under the mouse at the new one.
uint32_t g_tagMs = 0;
Point32 g_tagMouse{0, 0};
void* g_tagUnderMouse = nullptr;
std::vector<std::string> g_shown;
int32_t g_hides = 0;

// The point is ignored: a test chooses the window under the mouse through the global, and null
// stands for no window of this program.
int16_t WindowUnderMouse(Point16, void** window) {
    *window = g_tagUnderMouse;
    return g_tagUnderMouse ? 3 : 0;
}

class HelpTagFollow : public WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        g_tagMs = 10000;
        g_tagMouse = {0, 0};
        g_shown.clear();
        g_hides = 0;
        ClockSource clock{};
        clock.milliseconds = [] { return g_tagMs; };
        SetClockSource(&clock);
        OsInputSource input{};
        input.mouseClient = [](Point32* out) { *out = g_tagMouse; };
        input.mouseScreen = [](Point32* out) { *out = g_tagMouse; };
        input.keyModifiers = []() -> uint16_t { return 0; };
        SetOsInputSource(&input);
        InstallHelpTagTracking();
        HelpTagPopupProcs popup{};
        // Showing only records the text and hiding only counts, so the tests can check order and
        // timing without a real popup.
        popup.show = [](HelpTagList*, int32_t, const char* text) { g_shown.push_back(text); };
        popup.hide = [](bool) { ++g_hides; };
        SetHelpTagPopupProcs(&popup);
        window_ = MakeWindow();
        // Kept because a test may dispose the window; TearDown then looks the window up by id
        // instead of following a stale pointer.
        id_ = window_->sequence;
        list_ = static_cast<SurfaceList*>(window_->surfaceList);
        g_tagUnderMouse = PortOf(window_)->nativeWindow;
        // Starts from a copy of the current hooks so that replacing the window lookup leaves the
        // others as they were.
        LoopWindowHooks hooks = LoopHooks();
        hooks.findWindowPart = &WindowUnderMouse;
        SetLoopWindowHooks(&hooks);
        // The window must be active for mouse-moved records to reach its surface list.
        WindowIdleActivate(PortOf(window_), true);
        // The order of these adds gives the indices the tests expect: 0 for A, 1 for B and 2 for
        // the empty text.
        HelpTagAdd(list_, 0, kHelpTagKindRect, nullptr, &kTagA, 0, "Route all");
        HelpTagAdd(list_, 0, kHelpTagKindRect, nullptr, &kTagB, 0, "Place");
        HelpTagAdd(list_, 0, kHelpTagKindRect, nullptr, &kTagEmpty, 0, "");
    }
    void TearDown() override {
        // Tracking ends first, while the window, its list and the popup procs still exist. The
        // timers are cleared before the clock source they were run with is removed.
        HelpTagCancel();
        if (WindowObjectFromId(id_)) WindowIdleActivate(PortOf(window_), false);
        DisposeAllWindows(); // with the help-tag lists, while the hooks are in
        SetLoopWindowHooks(nullptr);
        SetHelpTagPopupProcs(nullptr);
        SetHelpTagHooks(nullptr);
        SetPortHooks(nullptr);
        SetShellAppProcs(nullptr);
        SetOsInputSource(nullptr);
        ClearMainLoopTimers();
        SetClockSource(nullptr);
        ResetEventLoopState();
        WindowFixture::TearDown();
    }
    // The mouse over the middle of r, then the follow-up (forced or not).
    static void MoveTo(const Rect16& r, bool forced = false) {
        // Vertical comes first, as in the rectangles: the middle of A, {10, 10, 40, 100}, is (25,
        // 55).
        g_tagMouse = {(r.top + r.bottom) / 2, (r.left + r.right) / 2};
        forced ? ForceMouseMovedUpdate() : RequestMouseMovedUpdate();
    }
    // Time moves only here, and due timers run once after the jump, so nothing can show between
    // two calls.
    static void Wait(uint32_t ms) {
        g_tagMs += ms;
        RunDueLoopTimers(MainLoopTimerList());
    }
    static constexpr Rect16 kTagA{10, 10, 40, 100};
    static constexpr Rect16 kTagB{10, 120, 40, 200};
    static constexpr Rect16 kTagEmpty{60, 10, 90, 100};
    // Starts at row 150, below the lowest tag edge at 90, so it touches none of the tags.
    static constexpr Rect16 kNoTag{150, 10, 160, 100};
    WindowObject* window_ = nullptr;
    int32_t id_ = 0;
    SurfaceList* list_ = nullptr;
};

TEST_F(HelpTagFollow, ATagShowsAfterTheDelayAndAForcedRecordRestartsItOnlyWhileArmed) {
    MoveTo(kTagA);
    EXPECT_EQ(HelpTagTrackedEntry(), 0);
    Wait(300);
    MoveTo(kTagA); // the same entry: the delay runs on
    // 300 + 250 = 550 ms passes the half-second delay. Had the second move restarted it, only 250
    // ms would have run and nothing would show.
    Wait(250);
    EXPECT_EQ(g_shown, (std::vector<std::string>{"Route all"}));
    MoveTo(kTagA, true); // shown, no longer armed: nothing again
    Wait(600);
    EXPECT_EQ(g_shown.size(), 1u);
    // Ends the tracking of the shown tag, so the next move to A counts as a first entry and arms
    // the delay afresh.
    HelpTagCancel();

    g_shown.clear();
    MoveTo(kTagA);
    Wait(300);
    MoveTo(kTagA, true); // armed: the delay starts again
    // 600 ms since the first move but only 300 since the forced one, so the tag must still be
    // hidden; the next 250 ms bring it to 550.
    Wait(300);
    EXPECT_TRUE(g_shown.empty());
    Wait(250);
    EXPECT_EQ(g_shown, (std::vector<std::string>{"Route all"}));
}

TEST_F(HelpTagFollow, MovingToAnotherTagHidesTheFirstAndShowsTheSecondAfterTheDelay) {
    MoveTo(kTagA);
    Wait(550);
    ASSERT_EQ(g_shown.size(), 1u);
    // Earlier steps may already have counted hides, so only the increase caused by the move to B
    // is checked.
    int32_t hides = g_hides;
    MoveTo(kTagB);
    EXPECT_GT(g_hides, hides);
    EXPECT_EQ(HelpTagTrackedEntry(), 1);
    // B gets a full delay of its own: at 300 ms the record still holds just A's text, and at 550
    // ms B's follows it.
    Wait(300);
    EXPECT_EQ(g_shown.size(), 1u);
    Wait(250);
    EXPECT_EQ(g_shown, (std::vector<std::string>{"Route all", "Place"}));
}

TEST_F(HelpTagFollow, TheTagGoesWhenTheMouseLeavesItsEntryOrEveryWindow) {
    MoveTo(kTagA);
    MoveTo(kNoTag);
    EXPECT_EQ(HelpTagTrackedEntry(), -1);
    // An inactive window gets no record; the check still sees the mouse go.
    MoveTo(kTagA);
    WindowIdleActivate(PortOf(window_), false);
    // Tracking starts even though the window is inactive, so it does not depend on the record
    // being delivered.
    MoveTo(kTagA);
    EXPECT_EQ(HelpTagTrackedEntry(), 0);
    MoveTo(kNoTag);
    EXPECT_EQ(HelpTagTrackedEntry(), -1);
    WindowIdleActivate(PortOf(window_), true);
    MoveTo(kTagA);
    g_tagUnderMouse = nullptr; // over another program's window
    MoveTo(kNoTag);
    EXPECT_EQ(HelpTagTrackedList(), nullptr);
    // Without any record, the repeating check notices the mouse gone.
    g_tagUnderMouse = PortOf(window_)->nativeWindow;
    MoveTo(kTagA);
    // The mouse moves without a follow-up request, so only the timers run by the wait can notice.
    // Those 550 ms would otherwise be enough to show A.
    g_tagMouse = {500, 500};
    Wait(550);
    EXPECT_EQ(HelpTagTrackedEntry(), -1);
    EXPECT_TRUE(g_shown.empty());
}

TEST_F(HelpTagFollow, LayerTriggersAnEmptyTextAndADisposedListShowNothing) {
    MoveTo(kTagA);
    HidePortHelpTag(); // a mouse-down or a new window
    EXPECT_EQ(HelpTagTrackedEntry(), -1);
    MoveTo(kTagA);
    ShellApp().hideHelpTag(); // menu tracking begins
    EXPECT_EQ(HelpTagTrackedEntry(), -1);
    MoveTo(kTagEmpty);
    // An empty text is tracked like any other entry; it is only the showing that is skipped once
    // the delay has passed.
    EXPECT_EQ(HelpTagTrackedEntry(), 2);
    Wait(600);
    EXPECT_TRUE(g_shown.empty());
    MoveTo(kTagB);
    // Switched off while B is tracked, and moved over once more, so neither the running delay nor
    // a new record may show it.
    SetHelpTagsOff(true);
    MoveTo(kTagB);
    Wait(600);
    EXPECT_TRUE(g_shown.empty());
    SetHelpTagsOff(false);
    MoveTo(kTagB);
    WindowIdleActivate(PortOf(window_), false);
    // Disposed while B is tracked: the tracked list must become null, since the timers run by the
    // next wait would otherwise work on a list that is gone.
    DisposeWindowObject(window_);
    EXPECT_EQ(HelpTagTrackedList(), nullptr);
    Wait(600);
    EXPECT_TRUE(g_shown.empty());
}

} // namespace
