// The board window's idle handling on fake ticks: the task's bursts, the
// idle intervals, the route-time flag and the cursor without a task.
#include "router/urstate.h"
#include "shell/shellids.h"
#include "shell/recordingcanvas.h"
#include "shell/recordinghost.h"
#include "shell/routingbox.h"
#include "shell/statusline.h"

namespace {

int32_t g_idleTaskCalls = 0;
RecordingShellHost* g_host = nullptr;
int32_t g_removeAfter = -1;
void CountingTask() {
    if (++g_idleTaskCalls == g_removeAfter) ShellSetIdleTask(nullptr);
}
int32_t g_cursorAnswer = 0;
int32_t CursorHook(int32_t command) {
    return command == 30081 ? g_cursorAnswer : 0;
}

class IdleTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        g_idleTaskCalls = 0;
        g_removeAfter = -1;
        ValidDesign();
        OpenBoard();
        window = g_shell.boardWindow;
        host.ticksPerCall = 1; // every look at the clock takes a tick
    }
    void TearDown() override {
        RouterTestReset();
        ShellTest::TearDown();
    }
    int32_t Idle() {
        WindowEvent e{};
        e.type = kWindowEventIdle;
        return BoardWindowEventOf(window, g_shell.boardView, &e);
    }
    std::string Interval(int32_t ticks) const {
        return "SetIdleInterval " + std::to_string(window) + " " + std::to_string(ticks);
    }
    int32_t window = 0;
};

TEST_F(IdleTest, QueuedInputDefersTheTask) {
    ShellSetIdleTask(&CountingTask);
    host.inputQueued = true;
    Idle();
    EXPECT_EQ(g_idleTaskCalls, 0);
    EXPECT_TRUE(host.Has(Interval(1)));
    host.inFront = false;
    Idle();
    EXPECT_TRUE(host.Has(Interval(2)));
}

TEST_F(IdleTest, TaskRunsInBurstsOfUnderTheBurstTicks) {
    ShellSetIdleTask(&CountingTask);
    Idle();
    EXPECT_TRUE(host.Has(Interval(0)));
    EXPECT_EQ(g_idleTaskCalls, kIdleBurstTicks); // ticks 0 .. burst - 1 since the first call
    // Input arriving ends the burst.
    g_idleTaskCalls = 0;
    host.ticks = 0;
    host.inputAfterTicks = 3; // seen after the second call
    Idle();
    EXPECT_EQ(g_idleTaskCalls, 2);
    host.inputAfterTicks = -1;
    // A task that removes itself is not called again; in the background
    // one call per event.
    g_idleTaskCalls = 0;
    g_removeAfter = 2;
    Idle();
    EXPECT_EQ(g_idleTaskCalls, 2);
    ShellSetIdleTask(&CountingTask);
    g_idleTaskCalls = 0;
    g_removeAfter = -1;
    host.inFront = false;
    Idle();
    EXPECT_EQ(g_idleTaskCalls, 1);
    EXPECT_TRUE(host.Has(Interval(1)));
}

// A task that moves the clock on one tick every fourth call and asks for
// the progress part of the status line on every call.
void SlowTicksTask() {
    if (++g_idleTaskCalls % 4 == 0) ++g_host->ticks;
    StatusLineRequest(kStatusPartProgress);
}

class CountingPane : public StatusPane {
  public:
    bool Ready() override { return true; }
    void Draw(int32_t, int32_t, const char*) override {}
};

TEST_F(IdleTest, ABurstAsksOncePerTickAndDrawsTheStatusLineOnce) {
    // Put up, a task works from the next turn: no wait of the no-task
    // interval.
    host.lines.clear();
    ShellSetIdleTask(&SlowTicksTask);
    EXPECT_TRUE(host.Has(Interval(0)));
    CountingPane pane;
    StatusPaneInstall(&pane);
    g_host = &host;
    host.ticksPerCall = 0;
    host.ticks = 0;
    host.inputAfterTicks = 5;
    const int32_t asksBefore = host.inputAsks;
    const int32_t drawsBefore = StatusProgressDraws();
    Idle();
    // Input seen at the first ask in tick 5, asked once in each of ticks
    // 1 to 5 (and once before the burst).
    EXPECT_EQ(g_idleTaskCalls, 20);
    EXPECT_EQ(host.inputAsks - asksBefore, 6);
    EXPECT_EQ(StatusProgressDraws() - drawsBefore, 1);
    // Outside a burst the status line draws at once.
    StatusLineRequest(kStatusPartProgress);
    EXPECT_EQ(StatusProgressDraws() - drawsBefore, 2);
    StatusPaneInstall(nullptr);
}

TEST_F(IdleTest, RouteTimeFlagWhileAPassRuns) {
    ShellSetIdleTask(&CountingTask);
    UrAllocRecords();
    host.seconds = 500;
    TimeStampReset();
    for (int16_t pass : {0, 1, 4, 5}) {
        Goal()->pass = pass;
        Idle();
        host.seconds += 10;
        DbHdr().timeUsed = 0;
        FrameTimer(kFrameTimerAccount);
        EXPECT_EQ(DbHdr().timeUsed, pass >= 1 && pass <= 4 ? 10 : 0) << pass;
    }
}

TEST_F(IdleTest, CursorWithoutATask) {
    struct Case {
        int16_t mode;
        bool hook;
        int32_t answer;
        bool control;
        std::string line;
    } cases[] = {
        {1, true, 300, false, "SetCursor W 300"},
        {1, true, 9, false, "SetCursor W 2"},
        {1, false, 0, false, "SetCursor W 0"},
        {2, false, 0, true, "SetCursor W 262"},
        {2, false, 0, false, "SetCursor W 261"},
        {3, false, 0, false, "SetCursor W 263"},
        {4, false, 0, false, "SetCursor 0 0"},
    };
    // The routing box marches on an idle event without a tool.
    RecordingCanvas canvas;
    BoardCanvasInstall(&canvas);
    DisplayColorsFill(g_shell.display);
    for (const Case& c : cases) {
        RoutingBoxReset();
        g_shell.display->pointerMode = c.mode;
        ToolEventHook = c.hook ? &CursorHook : nullptr;
        g_cursorAnswer = c.answer;
        host.control = c.control;
        host.lines.clear();
        Idle();
        std::string want = c.line;
        if (want.find(" W ") != std::string::npos)
            want.replace(want.find(" W "), 3, " " + std::to_string(window) + " ");
        EXPECT_TRUE(host.Has(want)) << c.mode << " " << c.answer;
        EXPECT_TRUE(host.Has(Interval(8)));
        EXPECT_EQ(RoutingBoxShown(), !c.hook);
    }
    BoardCanvasInstall(nullptr);
    RoutingBoxReset();
    // No design: nothing at all.
    DbHdr().valid = 0;
    host.lines.clear();
    Idle();
    EXPECT_TRUE(host.lines.empty());
}

} // namespace
