// The placement tool's host over the shell: the tool's record filled from
// the front view before each call into the tool and the tool's fields
// written back after it, the hook and idle task behind the trampolines,
// and services forwarded to the shell's functions.
#include <gtest/gtest.h>

#include "db/runopt.h"
#include "db/shellsvc.h"
#include "headless/headless.h"
#include "place/tool/placehost.h"
#include "shell/edithandlers.h"
#include "shell/placeholders.h"
#include "shell/placehostshell.h"
#include "shell/recordinghost.h"
#include "shell/shellstate.h"

namespace {

// Runs small tool callbacks behind the shell's hook and idle pointers and checks which fields
// travel each way. SetUp gives the front view known values; a callback finds them in
// PlHost().AppWindow() and overwrites some, and the test then reads the front view again. Grids,
// cursor flag, message and flags come back, while the window kind and tool state stay the shell's.
// g_toolSeen and g_idleCalls carry what the callbacks saw out to the assertions.
PlaceAppWindow g_toolSeen;

int32_t ToolHook(int32_t command) {
    PlaceAppWindow& w = PlHost().AppWindow();
    // Copied before the writes below, so it holds what the fill step delivered.
    g_toolSeen = w;
    w.gridX = 250;
    w.gridY = 500;
    w.FollowCursor = 0;
    w.failMessage = 57001;
    w.flags = 0x0040;
    w.WindowKind = 30832; // the tool's copy only: the kind stays the shell's
    w.ToolState = 30400;
    return command == 30016 ? 1 : 0;
}

int32_t g_idleCalls = 0;
void ToolIdle() {
    ++g_idleCalls;
    PlHost().AppWindow().gridX = 125;
}

class PlaceHostShellTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        RunOptionsAlloc();
        OpenBoard();
        PlaceHostShellInstall();
        AppWindow* w = FrontAppWindowOf();
        w->queryX = 1000;
        w->queryY = 2000;
        w->pickX1 = 10, w->pickY1 = 20, w->pickX2 = 30, w->pickY2 = 40;
        w->placeGridX = w->placeGridY = 100;
        // Kind and tool state differ from the 30832 and 30400 that ToolHook writes, so a
        // write-back of either would show.
        w->kind = 30838;
        w->toolState = 30404;
        w->FollowCursor = 1;
        g_idleCalls = 0;
    }
    void TearDown() override {
        // Both callbacks are cleared through PlHost(), so this comes before the host itself is
        // taken away.
        PlHost().SetToolEventHook(nullptr);
        PlHost().SetIdleTask(nullptr);
        PlaceHostInstall(nullptr);
        ShellTest::TearDown();
    }
};

TEST_F(PlaceHostShellTest, TheSlotsCallTheTool) {
    EXPECT_NE(g_editHandlers.UpCommand, nullptr);
    EXPECT_NE(g_editHandlers.upViewCommand, nullptr);
}

TEST_F(PlaceHostShellTest, AHookCallSeesTheFrontViewAndWritesTheToolsFieldsBack) {
    PlHost().SetToolEventHook(&ToolHook);
    ASSERT_NE(ToolEventHook, nullptr);
    EXPECT_EQ(PlHost().ToolEventHook(), &ToolHook);
    // Calling the shell's pointer, not ToolHook directly, takes the call through the fill and the
    // write-back.
    EXPECT_EQ(ToolEventHook(30016), 1);
    EXPECT_EQ(g_toolSeen.queryX, 1000);
    EXPECT_EQ(g_toolSeen.queryY, 2000);
    EXPECT_EQ(g_toolSeen.pickMaxY, 40);
    EXPECT_EQ(g_toolSeen.gridX, 100);
    EXPECT_EQ(g_toolSeen.WindowKind, 30838);
    EXPECT_EQ(g_toolSeen.ToolState, 30404);
    const AppWindow* w = FrontAppWindowOf();
    EXPECT_EQ(w->placeGridX, 250);
    EXPECT_EQ(w->placeGridY, 500);
    EXPECT_EQ(w->FollowCursor, 0);
    // The tool's failMessage lands in the view's pendingMessage; the two records name this field
    // differently.
    EXPECT_EQ(w->pendingMessage, 57001);
    EXPECT_EQ(w->flags, 0x0040);
    EXPECT_EQ(w->kind, 30838);
    EXPECT_EQ(w->toolState, 30404);
    PlHost().SetToolEventHook(nullptr);
    EXPECT_EQ(ToolEventHook, nullptr);
    EXPECT_EQ(PlHost().ToolEventHook(), nullptr);
}

TEST_F(PlaceHostShellTest, TheIdleTaskRunsBetweenFillAndWriteBack) {
    PlHost().SetIdleTask(&ToolIdle);
    IdleTaskProc task = HeadlessIdleTask();
    ASSERT_NE(task, nullptr);
    task();
    EXPECT_EQ(g_idleCalls, 1);
    // The grid was 100 in SetUp, so 125 can come only from the write-back after the task.
    EXPECT_EQ(FrontAppWindowOf()->placeGridX, 125);
    PlHost().SetIdleTask(nullptr);
    EXPECT_EQ(HeadlessIdleTask(), nullptr);
}

TEST_F(PlaceHostShellTest, ServicesGoToTheShell) {
    EXPECT_EQ(PlHost().MsgPromptId(10051), 10051);
    EXPECT_EQ(PlHost().ConfirmMessage("Go on?"), 1); // the stand-in answers yes
    EXPECT_EQ(PlHost().NotImplemented4(), 1);
    // Starts with both redraw flags at 0 and a filled drag area, so the reset is visible: the
    // flags become 1 and element 2 goes from 3 to 0.
    g_placeViewDraw = PlaceViewDrawState{0, 0, {1, 2, 3, 4}};
    PlHost().upResetDrawState();
    EXPECT_EQ(g_placeViewDraw.redrawView, 1);
    EXPECT_EQ(g_placeViewDraw.redrawSelection, 1);
    EXPECT_EQ(g_placeViewDraw.dragArea[2], 0);
}

} // namespace
