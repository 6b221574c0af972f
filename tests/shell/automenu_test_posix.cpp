// The "Auto" menu's handler: the table of runs, the refusal without a
// design, the Route view's handler for the rest (never for a run, so the
// two do not call each other), and a run that does not get going leaving
// neither quiet mode nor a silent refusal behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/quietalert.h"
#include "db/runopt.h"
#include "db/shellsvc.h"
#include "headless/headless.h"
#include "router/loopcommon.h"
#include "router/sweeprun.h"
#include "shell/automenu.h"
#include "shell/edithandlers.h"
#include "shell/recordinghost.h"
#include "shell/shellstate.h"

namespace {

std::vector<std::string> g_autoCalls;

void AutoNote(const std::string& call) {
    g_autoCalls.push_back(call);
}

int32_t SweepRun(int32_t command) {
    AutoNote("sweep " + std::to_string(command));
    return 1;
}
void Board() {
    AutoNote("board");
}
void Check(int32_t cde, int32_t noDialog) {
    AutoNote("check " + std::to_string(cde) + " " + std::to_string(noDialog));
}
void CheckDfm(int32_t command) {
    AutoNote("dfm " + std::to_string(command));
}
int32_t AutoRouteView(int32_t command) {
    AutoNote("route " + std::to_string(command));
    return 1;
}

// A run that cannot start: quiet mode on, the router's refusal held back.
int32_t RefusedRun(int32_t) {
    LoopSetQuiet(true);
    AlertMessage("No passes enabled!");
    return 1;
}
void IdleStep() {}
// A run that starts: quiet mode on and its task installed.
int32_t StartedRun(int32_t) {
    LoopSetQuiet(true);
    AlertMessage("held while the run works");
    g_shell.idleTask = &IdleStep;
    return 1;
}

class AutoMenuTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        RunOptionsAlloc();
        g_autoCalls.clear();
        AutoMenuRunsTable() = AutoMenuRuns{&SweepRun, &Board, &Check, &CheckDfm};
        g_editHandlers.urWindowProc = &AutoRouteView;
        ValidDesign();
    }
    void TearDown() override {
        AutoMenuRunsReset();
        LoopSetQuiet(false);
        QuietAlertClear();
        ShellTest::TearDown();
    }
    static int32_t AlertsShown(const std::string& text) {
        int32_t n = 0;
        for (const std::string& a : HeadlessMessages(kHeadlessAlert))
            n += a == text;
        return n;
    }
};

TEST_F(AutoMenuTest, EachRunCommandStartsItsRun) {
    struct Row {
        int32_t command;
        std::vector<std::string> calls;
    };
    const Row rows[] = {
        {30278, {"sweep 30278"}},
        {30280, {"sweep 30280"}},
        {30244, {"board", "dfm 30244"}},
        {30286, {"board", "check 0 0"}},
        {30288, {"board", "check 1 0"}},
        {30246, {"board", "check 0 1"}},
        {30298, {"board", "dfm 30298"}},
        {30174, {}},
        {30206, {"route 30206"}},
    };
    for (const Row& r : rows) {
        g_autoCalls.clear();
        EXPECT_EQ(autoMenuCommand(r.command), 1) << r.command;
        EXPECT_EQ(g_autoCalls, r.calls) << r.command;
    }
}

TEST_F(AutoMenuTest, WithoutADesignNothingRunsAndTheCommandIsNotHandled) {
    DbHdr().valid = 0;
    for (int32_t command : {30278, 30246, 30206}) {
        EXPECT_EQ(autoMenuCommand(command), 0);
        EXPECT_TRUE(g_autoCalls.empty());
    }
    int32_t notes = 0;
    for (const std::string& c : HeadlessShellCalls())
        notes += c == "MsgNote(No database loaded)";
    EXPECT_EQ(notes, 3);
}

TEST_F(AutoMenuTest, ARunThatDoesNotStartLeavesQuietModeAndShowsItsReason) {
    AutoMenuRunsTable().sweepRun = &RefusedRun;
    EXPECT_EQ(autoMenuCommand(30278), 1);
    EXPECT_FALSE(RunOptionsQuiet());
    EXPECT_EQ(AlertsShown("No passes enabled!"), 1);
    // A later alert is shown at once again.
    AlertMessage("after the run");
    EXPECT_EQ(AlertsShown("after the run"), 1);
}

TEST_F(AutoMenuTest, ARunThatStartedKeepsQuietModeAndItsAlertsHeldBack) {
    AutoMenuRunsTable().sweepRun = &StartedRun;
    EXPECT_EQ(autoMenuCommand(30280), 1);
    EXPECT_TRUE(RunOptionsQuiet());
    EXPECT_EQ(AlertsShown("held while the run works"), 0);
    g_shell.idleTask = nullptr;
}

TEST_F(AutoMenuTest, AnAlertHeldBeforeTheCommandIsNotShownByIt) {
    LoopSetQuiet(true);
    AlertMessage("from an earlier run");
    LoopSetQuiet(false);
    EXPECT_EQ(autoMenuCommand(30246), 1);
    EXPECT_EQ(AlertsShown("from an earlier run"), 0);
}

// The portable runs themselves behind the handler: a check run on a design
// without an eligible sweep alerts once quiet mode is off, and starts
// nothing.
TEST_F(AutoMenuTest, TheRealCheckRunWithoutSweepsAlertsAllSweepsCompleted) {
    AutoMenuRunsReset();
    FrontAppWindow()->kind = kWindowRouteView;
    EXPECT_EQ(autoMenuCommand(30246), 1);
    EXPECT_FALSE(RunOptionsQuiet());
    EXPECT_EQ(AlertsShown("All sweeps completed (or disabled)"), 1);
    EXPECT_EQ(HeadlessIdleTask(), nullptr);
}

} // namespace
