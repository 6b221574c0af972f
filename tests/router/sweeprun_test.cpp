// The sweep run: Resume without a started run starts one, the end of the
// run (back at the start origin, the statistics view asked for, one beep,
// quiet cleared), finished sweeps passed over, a changed direction starting
// the sweep afresh while an unchanged one resumes at the saved window, the
// whole-board mode with its remaining count, a router that does not open,
// the chain of closing sweeps, the final one's re-tries past its share,
// a let-go between two sweeps, and the sweep-number check.
#include <algorithm>
#include <climits>
#include <vector>

#include "db/conns.h"
#include "db/obstacles.h"
#include "db/runopt.h"
#include "headless/headless.h"
#include "headless/rundrive.h"
#include "openfixture.h"
#include "router/loopstate.h"
#include "router/passflags.h"
#include "router/ripretry.h"
#include "router/routeloop.h"
#include "router/sweeprun.h"
#include "router/txnphase.h"
#include "router/uralloc.h"
#include "router/urstate.h"
#include "router/wholeround.h"
#include "support/fatal.h"

namespace {

std::vector<int32_t> g_commands;

class SweepRunTest : public UrOpenTest {
  protected:
    void SetUp() override {
        UrOpenTest::SetUp();
        RunOptionsAlloc();
        LoadBoard(kOneNetBoard);
        g_commands.clear();
    }
    void TearDown() override {
        if (ToolEventHook) ToolEventHook(kCmdLetGo);
        TxnPhaseRejectAll(false);
        UrClose();
        DebugSetTraceReceiver(nullptr);
        g_verbose = 0;
        UrOpenTest::TearDown();
    }
    static void Drive() {
        HeadlessDriveRun(
            [](int32_t command, void*) {
                g_commands.push_back(command);
                if (command == kCmdResumeSweepRouter) autoResume();
            },
            nullptr);
    }
    // Drives the run as the program does: the resume the end of a sweep
    // posts goes to the sweep run's command. The resumes handled (at most
    // 50, so that a run that never ends fails rather than hangs).
    static int32_t DriveAsTheProgram() {
        static int32_t resumes;
        resumes = 0;
        HeadlessDriveRun(
            [](int32_t command, void*) {
                if (command == kCmdResumeSweepRouter && ++resumes < 50)
                    SweepRunCommand(kCmdResumeSweepRouter);
            },
            nullptr);
        return resumes;
    }
    static int32_t Beeps() {
        int32_t n = 0;
        for (const std::string& c : HeadlessShellCalls())
            n += c == "SystemBeep()";
        return n;
    }
    // Three more pairs of parts above the board's own, U3 to U8 in rows of
    // 15,000, each pair joined by a net of its own (N2 to N4).
    static std::string ThreeMorePairs() {
        std::string body;
        for (int32_t i = 2; i <= 4; ++i) {
            const std::string y = std::to_string(15000 + 15000 * i), a = std::to_string(2 * i - 1),
                              b = std::to_string(2 * i);
            body += "*COMP U" + a + " [15000, " + y + "] Symbol=1\r\n*COMP U" + b + " [39000, " +
                    y + "] Symbol=1\r\n*Net  \"N" + std::to_string(i) +
                    "\" W:10 MIN:10 ZID:10 WT:50\r\n   U" + a + ".2 U" + b + ".1\r\n";
        }
        return body;
    }
    static int32_t FirstOpenSweep() {
        for (int32_t n = 1; n <= kSweepLast; ++n)
            for (int32_t p = 1; p <= kPassLast; ++p)
                if ((SweepSlot(n)->passFlags[p] & kPassStateMask) == kPassEnable) return n;
        return 0;
    }
};

TEST_F(SweepRunTest, ResumeWithoutAStartedRunStartsOneAndTheRunEnds) {
    ASSERT_EQ(DbHdr().value212[0], INT_MAX); // a new design: no run started
    const int32_t cx = DbHdr().centreX, cy = DbHdr().centreY;
    const int32_t first = FirstOpenSweep();
    ASSERT_GT(first, 0);
    ASSERT_EQ(SweepRunCommand(kCmdResumeSweepRouter), 1);
    EXPECT_EQ(DbHdr().byte233, first);
    EXPECT_EQ(DbHdr().value212[0], cx);
    EXPECT_EQ(DbHdr().value212[1], cy);
    EXPECT_TRUE(RunOptionsQuiet());
    EXPECT_EQ(HeadlessIdleTask(), &routeLoop);
    EXPECT_EQ(ToolEventHook, &routeChoice);
    EXPECT_TRUE(ShellCalled("MsgNote(Initializing sweep " + std::to_string(first) + ")"));
    Drive();
    EXPECT_EQ(DbHdr().sweep, 0);
    EXPECT_EQ(DbHdr().centreX, cx);
    EXPECT_EQ(DbHdr().centreY, cy);
    EXPECT_FALSE(RunOptionsQuiet());
    EXPECT_EQ(Beeps(), 1);
    ASSERT_FALSE(g_commands.empty());
    EXPECT_EQ(g_commands.back(), kCmdStatisticsView);
    for (int32_t c = 1; c <= ConnCount(); ++c)
        EXPECT_NE(int32_t(ConnRef(c)->crn[0].layer), 0) << c;
}

TEST_F(SweepRunTest, ARunForgetsTheRefusalsOfAnEarlierRun) {
    // A refusal on balance left over from an earlier run (or design) would
    // let this run keep a losing installation at once.
    RipRetryClear();
    RipRetryLossRefused(1);
    RipRetryClear();
    ASSERT_TRUE(RipRetryLossAllowed(1));
    ASSERT_EQ(SweepRunCommand(kCmdStartSweepRouter), 1);
    EXPECT_FALSE(RipRetryLossAllowed(1));
}

TEST_F(SweepRunTest, FinishedSweepsArePassedOver) {
    const int32_t first = FirstOpenSweep();
    ASSERT_GT(first, 0);
    for (uint16_t& f : SweepSlot(first)->passFlags)
        if (f & kPassEnable) f = uint16_t(f | kPassDone);
    const int32_t next = FirstOpenSweep();
    ASSERT_GT(next, first);
    ASSERT_EQ(SweepRunCommand(kCmdStartSweepRouter), 1);
    EXPECT_EQ(DbHdr().byte233, next);
    EXPECT_EQ(DbHdr().sweep, next);
}

TEST_F(SweepRunTest, ResumeAtTheSavedWindowUnlessTheDirectionChanged) {
    const int32_t n = FirstOpenSweep();
    Sweep& s = *SweepSlot(n);
    s.primary = s.curPrimary = 8; // +x, rows down the board
    s.secondary = s.curSecondary = 1;
    ASSERT_EQ(SweepRunCommand(kCmdStartSweepRouter), 1);
    ToolEventHook(kCmdLetGo);
    DbHeader h;
    DbGetHeader(&h);
    h.value212[2] = h.value212[0] + 30000; // the run stopped one window on
    DbPutHeader(&h);
    Trace(true);
    ASSERT_EQ(SweepRunCommand(kCmdResumeSweepRouter), 1);
    EXPECT_TRUE(Traced("autoResume: Resuming sweep " + std::to_string(n)));
    EXPECT_EQ(DbHdr().centreX, h.value212[2]);
    ToolEventHook(kCmdLetGo);
    s.primary = 2; // now along y: the copies no longer agree
    s.secondary = 4;
    ASSERT_EQ(SweepRunCommand(kCmdResumeSweepRouter), 1);
    EXPECT_TRUE(Traced("autoResume: Bad sweepDir"));
    EXPECT_TRUE(Traced("autoResume: Starting sweep " + std::to_string(n)));
    EXPECT_EQ(DbHdr().centreX, h.value212[0]);
    EXPECT_EQ(DbHdr().value212[2], h.value212[0]);
}

TEST_F(SweepRunTest, WholeBoardSweepRunsInModeFiveWithItsRemainingCount) {
    const int32_t n = FirstOpenSweep();
    Sweep& s = *SweepSlot(n);
    s.primary = kSweepDirWhole;
    s.secondary = 0;
    s.passFlags[1] = kPassEnable | kPassMaze;
    ASSERT_EQ(SweepRunCommand(kCmdStartSweepRouter), 1);
    EXPECT_EQ(Goal()->state, kGoalWholeBoard);
    EXPECT_EQ(Goal()->remainingCount, 1); // the one unrouted connection
    Drive();
    EXPECT_NE(int32_t(ConnRef(1)->crn[0].layer), 0);
}

TEST_F(SweepRunTest, RouterThatDoesNotOpenEndsTheRun) {
    const int32_t n = FirstOpenSweep();
    Sweep& s = *SweepSlot(n);
    s.box[0] = 20; // 20 - 10 - 12: the window would never advance
    s.box[2] = 10;
    ASSERT_EQ(SweepRunCommand(kCmdStartSweepRouter), 1);
    EXPECT_EQ(DbHdr().sweep, 0);
    EXPECT_FALSE(RunOptionsQuiet());
    EXPECT_EQ(HeadlessIdleTask(), nullptr);
}

TEST_F(SweepRunTest, RefusalsAndInternalErrors) {
    DbHdr().valid = 0;
    EXPECT_EQ(SweepRunCommand(kCmdStartSweepRouter), 0);
    EXPECT_TRUE(ShellCalled("MsgNote(No database loaded)"));
    DbHdr().valid = 1;
    EXPECT_EQ(SweepRunCommand(30244), 0); // not a router command
    SetSweepNumber(0);
    EXPECT_FATAL(autoResumeStep(), kErrSweepNumberZero);
}

// Every run ends with the via-reduction passes of its last sweep that has
// one run once more, started afresh, and only once; a run whose sweeps have
// no such pass ends without it.
TEST_F(SweepRunTest, ARunEndsWithItsViaReductionOnceMore) {
    int32_t via = 0;
    for (int32_t n = 1; n <= kSweepLast; ++n)
        for (int32_t p = 1; p <= kPassLast; ++p)
            if ((SweepSlot(n)->passFlags[p] & kPassEnable) &&
                (SweepSlot(n)->passFlags[p] & kPassViaReduce))
                via = n;
    ASSERT_GT(via, 0);
    const std::string line = "autoResume: last via reduction in sweep " + std::to_string(via);
    Trace(true);
    ASSERT_EQ(SweepRunCommand(kCmdStartSweepRouter), 1);
    Drive();
    EXPECT_EQ(std::count(OpenTraces().begin(), OpenTraces().end(), line), 1);
    EXPECT_EQ(DbHdr().sweep, 0);
    EXPECT_EQ(Beeps(), 1);
    EXPECT_FALSE(FinalViaSweep());
    for (int32_t p = 1; p <= kPassLast; ++p)
        if (SweepSlot(via)->passFlags[p] & kPassEnable)
            EXPECT_NE(SweepSlot(via)->passFlags[p] & kPassDone, 0) << p;
    EXPECT_NE(int32_t(ConnRef(1)->crn[0].layer), 0);
    // The program hands the resume its next sweep posts to the sweep run's
    // command, as a person's Resume: the last via reduction still runs once.
    OpenTraces().clear();
    ASSERT_EQ(SweepRunCommand(kCmdStartSweepRouter), 1);
    EXPECT_LT(DriveAsTheProgram(), 50);
    EXPECT_EQ(std::count(OpenTraces().begin(), OpenTraces().end(), line), 1);
    EXPECT_EQ(Beeps(), 2);
    for (int32_t n = 1; n <= kSweepLast; ++n)
        for (uint16_t& f : SweepSlot(n)->passFlags)
            f = uint16_t(f & ~kPassViaReduce);
    OpenTraces().clear();
    ASSERT_EQ(SweepRunCommand(kCmdStartSweepRouter), 1);
    Drive();
    EXPECT_FALSE(TracedStart("autoResume: last via reduction"));
    EXPECT_EQ(Beeps(), 3);
}

// The program hands the resume that the end of each sweep posts to the
// sweep run's command: it goes on with the run, so a run that leaves a
// connection open (U2.1 walled in by a keep-out) still ends, after its
// closing sweeps, as the driver's does.
TEST_F(SweepRunTest, TheResumeASweepPostsGoesOnWithTheRun) {
    Obstacle ob{};
    ob.head.name = 0xFFFFFFFFu;
    ob.head.kind = kObsRouteKeepout;
    ob.head.net = kObsNoNet;
    ob.head.count = 5;
    ob.pt[0] = {35000, 26000, 0, 0};
    ob.pt[1] = {43000, 26000, 0, 0};
    ob.pt[2] = {43000, 34000, 0, 0};
    ob.pt[3] = {35000, 34000, 0, 0};
    ob.pt[4] = ob.pt[0];
    ObsBox(&ob);
    {
        DbTrustedScope trusted;
        ObsPut(ObsAppend(), &ob);
    }
    Trace(true);
    ASSERT_EQ(SweepRunCommand(kCmdStartSweepRouter), 1);
    EXPECT_LT(DriveAsTheProgram(), 50);
    EXPECT_EQ(DbHdr().sweep, 0);
    EXPECT_EQ(Beeps(), 1);
    EXPECT_TRUE(TracedStart("autoResume: closing sweep"));
    EXPECT_EQ(int32_t(ConnRef(1)->crn[0].layer), 0); // still open
}

// A let-go between two sweeps (the resume the end of a sweep posted still
// to come, no hook of the run installed) stops the run there as a let-go
// within a sweep does: its summary, sweep 0, and the posted resume, when it
// comes, starts nothing. A person's Resume then goes on with the run. At
// any other time the let-go is not the run's.
TEST_F(SweepRunTest, ALetGoBetweenTwoSweepsStopsTheRun) {
    EXPECT_FALSE(SweepRunLetGo()); // no run
    ASSERT_EQ(SweepRunCommand(kCmdStartSweepRouter), 1);
    ASSERT_NE(ToolEventHook, nullptr);
    EXPECT_FALSE(SweepRunLetGo()); // within the sweep the hook takes it
    while (IdleTaskProc task = HeadlessIdleTask())
        task();
    ASSERT_EQ(g_router.sweepPosted, 1);
    const int32_t stoppedIn = DbHdr().sweep;
    ASSERT_GT(stoppedIn, 0);
    const size_t alerts = HeadlessMessages(kHeadlessAlert).size();
    ASSERT_TRUE(SweepRunLetGo());
    EXPECT_FALSE(SweepRunLetGo()); // once
    EXPECT_EQ(DbHdr().sweep, 0);
    EXPECT_EQ(ToolEventHook, nullptr);
    EXPECT_EQ(HeadlessMessages(kHeadlessAlert).size(), alerts + 1);
    ASSERT_EQ(HeadlessNextCommand(), kCmdResumeSweepRouter);
    EXPECT_EQ(SweepRunCommand(kCmdResumeSweepRouter), 1);
    EXPECT_EQ(HeadlessIdleTask(), nullptr);
    EXPECT_EQ(ToolEventHook, nullptr);
    EXPECT_EQ(g_router.sweepPosted, 0);
    EXPECT_EQ(DbHdr().sweep, 0);
    EXPECT_EQ(Beeps(), 0);
    // The person's Resume: the sweeps after the stopped one, to the run's end.
    ASSERT_EQ(SweepRunCommand(kCmdResumeSweepRouter), 1);
    EXPECT_GT(DbHdr().sweep, stoppedIn);
    EXPECT_LT(DriveAsTheProgram(), 50);
    EXPECT_EQ(DbHdr().sweep, 0);
    EXPECT_EQ(Beeps(), 1);
}

// A run that leaves a connection open ends with its last whole-board sweep
// once more (the closing sweep), whose passes end done again; a run that
// leaves none open, or has no whole-board sweep, ends at once.
TEST_F(SweepRunTest, ARunLeavingAGapEndsWithItsLastWholeBoardSweepOnceMore) {
    const uint16_t done = kPassEnable | kPassDone | kPassMaze;
    for (int32_t n = 1; n <= kSweepLast; ++n) {
        Sweep& s = *SweepSlot(n);
        s.primary = 1;
        for (int32_t p = 1; p <= kPassLast; ++p)
            s.passFlags[p] = p == 1 ? done : 0;
    }
    ASSERT_EQ(SweepRunCommand(kCmdStartSweepRouter), 1);
    EXPECT_EQ(DbHdr().sweep, 0); // no whole-board sweep: the run ended
    EXPECT_EQ(int32_t(ConnRef(1)->crn[0].layer), 0);
    SweepSlot(3)->primary = kSweepDirWhole;
    SweepSlot(5)->primary = kSweepDirWhole;
    SweepSlot(6)->primary = kSweepDirWhole;
    SweepSlot(6)->passFlags[1] = kPassEnable | kPassDone | kPassHeur; // no maze pass
    Trace(true);
    ASSERT_EQ(SweepRunCommand(kCmdStartSweepRouter), 1);
    EXPECT_TRUE(Traced("autoResume: closing sweep 5"));
    EXPECT_EQ(DbHdr().sweep, 5);
    EXPECT_EQ(Goal()->state, kGoalWholeBoard);
    EXPECT_EQ(g_loop.closingRound, 1);
    Drive();
    EXPECT_NE(int32_t(ConnRef(1)->crn[0].layer), 0);
    EXPECT_EQ(DbHdr().sweep, 0);
    EXPECT_EQ(g_loop.closingRound, 0);
    EXPECT_EQ(SweepSlot(5)->passFlags[1], done);
    EXPECT_EQ(Beeps(), 2);
    // Nothing left open: no closing sweep.
    ASSERT_EQ(SweepRunCommand(kCmdStartSweepRouter), 1);
    EXPECT_EQ(DbHdr().sweep, 0);
    EXPECT_EQ(Beeps(), 3);
}

// A closing sweep that made a connection complete and left another open is
// followed by the whole-board sweep before it; there are two at most. When
// their chain ends with a connection open, the last whole-board sweep routes
// once more as the final closing sweep, and only once.
TEST_F(SweepRunTest, AClosingSweepThatGainsIsFollowedByTheWholeBoardSweepBeforeIt) {
    LoadBoard(std::string(kOneNetBoard) +
              "*COMP U3 [15000, 45000] Symbol=1\r\n"
              "*COMP U4 [39000, 45000] Symbol=1\r\n"
              "*COMP U5 [15000, 60000] Symbol=1\r\n"
              "*COMP U6 [39000, 60000] Symbol=1\r\n"
              "*COMP U7 [15000, 75000] Symbol=1\r\n"
              "*COMP U8 [39000, 75000] Symbol=1\r\n"
              "*Net  \"N2\" W:10 MIN:10 ZID:10 WT:50\r\n   U3.2 U4.1\r\n"
              "*Net  \"N3\" W:10 MIN:10 ZID:10 WT:50\r\n   U5.2 U6.1\r\n"
              "*Net  \"N4\" W:10 MIN:10 ZID:10 WT:50\r\n   U7.2 U8.1\r\n");
    ASSERT_EQ(ConnCount(), 4);
    const uint16_t done = kPassEnable | kPassDone | kPassMaze;
    for (int32_t n = 1; n <= kSweepLast; ++n) {
        Sweep& s = *SweepSlot(n);
        s.primary = n == 2 || n == 3 || n == 5 ? kSweepDirWhole : 1;
        for (int32_t p = 1; p <= kPassLast; ++p)
            s.passFlags[p] = p == 1 ? done : 0;
    }
    // The run before the closing sweeps spent no steps: the share of each
    // ends it after its first connection.
    Trace(true);
    ASSERT_EQ(SweepRunCommand(kCmdStartSweepRouter), 1);
    EXPECT_EQ(DbHdr().sweep, 5);
    Drive();
    EXPECT_TRUE(Traced("autoResume: closing sweep 5"));
    EXPECT_TRUE(Traced("autoResume: closing sweep 3"));
    EXPECT_FALSE(Traced("autoResume: closing sweep 2"));
    EXPECT_TRUE(Traced("autoResume: final closing sweep 5"));
    // The final one left a connection open: the run's last takes route it.
    EXPECT_TRUE(Traced("autoResume: last takes in sweep 5"));
    EXPECT_TRUE(TracedStart("routeLoop: 1 takes"));
    EXPECT_EQ(WholeRoundRemaining(), 0);
    EXPECT_FALSE(FinalClosingSweep());
    EXPECT_EQ(SweepSlot(3)->passFlags[1], done);
    EXPECT_EQ(DbHdr().sweep, 0);
    EXPECT_EQ(Beeps(), 1);
}

// No sweep follows the final closing sweep: a connection waiting there for
// its re-try (ripped by the connection in hand) is still taken up when the
// sweep's share is spent, and only in the final one.
TEST_F(SweepRunTest, TheFinalClosingSweepTakesUpItsRippedConnectionsPastItsShare) {
    const std::string body = ThreeMorePairs();
    const uint16_t done = kPassEnable | kPassDone | kPassMaze;
    struct Case {
        const char* sweep; // the closing sweep whose first connection's take notes a re-try
        int32_t open;      // connections the final closing sweep leaves open
    } cases[] = {{"autoResume: closing sweep 3", 1}, {"autoResume: final closing sweep 5", 0}};
    for (const Case& c : cases) {
        LoadBoard(std::string(kOneNetBoard) + body);
        ASSERT_EQ(ConnCount(), 4);
        for (int32_t n = 1; n <= kSweepLast; ++n) {
            Sweep& s = *SweepSlot(n);
            s.primary = n == 2 || n == 3 || n == 5 ? kSweepDirWhole : 1;
            for (int32_t p = 1; p <= kPassLast; ++p)
                s.passFlags[p] = p == 1 ? done : 0;
        }
        // The run before the closing sweeps spent no steps: each ends at its
        // share after its first connection. While that one is in hand,
        // another open connection waits for its re-try, as one its
        // installation ripped would.
        static const char* s_sweep;
        static bool s_armed;
        s_sweep = c.sweep;
        s_armed = false;
        OpenTraces().clear();
        g_verbose = 1;
        DebugSetTraceReceiver([](const char* text) {
            OpenCollect(text);
            const std::string t = text;
            if (t == s_sweep) s_armed = true;
            if (!s_armed || t.rfind("routeLoop: connIndex=", 0) != 0 || Goal()->conn == 0) return;
            s_armed = false;
            for (int32_t k = 1; k <= ConnCount(); ++k)
                if (k != Goal()->conn && ConnRef(k)->crn[0].layer == 0) {
                    RipRetryNote(k);
                    return;
                }
        });
        ASSERT_EQ(SweepRunCommand(kCmdStartSweepRouter), 1);
        Drive();
        EXPECT_TRUE(Traced("autoResume: final closing sweep 5")) << c.sweep;
        // What the final one leaves open is the run's last takes.
        EXPECT_EQ(TracedStart("routeLoop: 1 takes"), c.open == 1) << c.sweep;
        EXPECT_EQ(Traced("autoResume: last takes in sweep 5"), c.open == 1) << c.sweep;
        EXPECT_EQ(DbHdr().sweep, 0);
        if (ToolEventHook) ToolEventHook(kCmdLetGo);
    }
}

// When the last takes leave a connection open, the fine round routes on
// half the routing and via grids, and when it too leaves one open, the last
// rounds follow on the same grids; however the run ends during them (its
// end, a stop, a new run) the header has the run's own grids again.
TEST_F(SweepRunTest, TheFineRoundGivesBackTheGridsHoweverTheRunEnds) {
    const std::string body = ThreeMorePairs();
    const uint16_t done = kPassEnable | kPassDone | kPassMaze;
    enum class End { kEnded, kStopped, kNewRun };
    for (const End end : {End::kEnded, End::kStopped, End::kNewRun}) {
        LoadBoard(std::string(kOneNetBoard) + body, "*LAYER 2\r\n*GRID 1500\r\n*VGRID 3000\r\n");
        ASSERT_EQ(ConnCount(), 4);
        ASSERT_EQ(DbHdr().routeGrid, 1500);
        ASSERT_EQ(DbHdr().fourthGrid, 3000);
        for (int32_t n = 1; n <= kSweepLast; ++n) {
            Sweep& s = *SweepSlot(n);
            s.primary = n == 2 || n == 3 || n == 5 ? kSweepDirWhole : 1;
            for (int32_t p = 1; p <= kPassLast; ++p)
                s.passFlags[p] = p == 1 ? done : 0;
        }
        // The run before the closing sweeps spent no steps: the closing
        // sweeps route one connection each; the takes put back what they
        // route, so that the fine round opens for the last.
        TxnPhaseRejectAll(true);
        OpenTraces().clear();
        Trace(true);
        ASSERT_EQ(SweepRunCommand(kCmdStartSweepRouter), 1);
        const std::string fine = "autoResume: fine round in sweep 5 on grid 750";
        const std::string last = "autoResume: last rounds in sweep 5";
        for (const std::string& round : {fine, last}) {
            while (!Traced(round)) {
                if (IdleTaskProc task = HeadlessIdleTask()) {
                    task();
                    continue;
                }
                const int32_t command = HeadlessNextCommand();
                ASSERT_NE(command, 0) << "the run ended before " << round;
                if (command == kCmdResumeSweepRouter) autoResume();
            }
            EXPECT_EQ(DbHdr().routeGrid, 750) << round;
            EXPECT_EQ(DbHdr().fourthGrid, 1500) << round;
            if (end != End::kEnded) break;
        }
        if (end == End::kEnded) Drive();
        if (end == End::kStopped) ToolEventHook(kCmdLetGo);
        if (end == End::kNewRun) ASSERT_EQ(SweepRunCommand(kCmdStartSweepRouter), 1);
        EXPECT_EQ(DbHdr().routeGrid, 1500) << int(end);
        EXPECT_EQ(DbHdr().fourthGrid, 3000) << int(end);
        if (end == End::kEnded) EXPECT_EQ(DbHdr().sweep, 0);
        if (ToolEventHook) ToolEventHook(kCmdLetGo);
    }
}

// On a design of four layers the default sweeps route on different pairs
// of layers: when the chain of closing sweeps ends, every whole-board sweep
// on a pair of layers no closing sweep has routed on follows, the last
// first, whatever the one before it gained.
TEST_F(SweepRunTest, AFourLayerRunClosesOnEveryLayerPair) {
    std::string body;
    for (int32_t i = 0; i < 5; ++i) {
        const std::string y = std::to_string(30000 + 15000 * i), a = std::to_string(2 * i + 1),
                          b = std::to_string(2 * i + 2);
        body += "*COMP U" + a + " [15000, " + y + "] Symbol=1\r\n*COMP U" + b + " [39000, " + y +
                "] Symbol=1\r\n*Net  \"N" + a + "\" W:10 MIN:10 ZID:10 WT:50\r\n   U" + a +
                ".2 U" + b + ".1\r\n";
    }
    LoadBoard(body, "*LAYER 4\r\n*GRID 1500\r\n");
    ASSERT_EQ(ConnCount(), 5);
    const uint16_t done = kPassEnable | kPassDone | kPassMaze;
    for (int32_t n = 1; n <= kSweepLast; ++n) {
        Sweep& s = *SweepSlot(n);
        s.primary = n == 3 || n == 4 || n == 5 || n == 7 || n == 8 ? kSweepDirWhole : 1;
        for (int32_t p = 1; p <= kPassLast; ++p)
            s.passFlags[p] = p == 1 ? done : 0;
    }
    // The run before the closing sweeps spent no steps: each routes one
    // connection at most, so that the final one routes the last.
    Trace(true);
    ASSERT_EQ(SweepRunCommand(kCmdStartSweepRouter), 1);
    EXPECT_EQ(DbHdr().sweep, 8);
    Drive();
    for (int32_t n : {8, 7, 5, 4, 3})
        EXPECT_TRUE(Traced("autoResume: closing sweep " + std::to_string(n))) << n;
    EXPECT_TRUE(Traced("autoResume: final closing sweep 8"));
    EXPECT_EQ(WholeRoundRemaining(), 0);
    EXPECT_EQ(DbHdr().sweep, 0);
    EXPECT_EQ(Beeps(), 1);
}

// The further windows follow the walk of the run's last windowed sweep:
// whole-board sweeps after it and sweeps with no open pass do not count as
// later walks.
TEST_F(SweepRunTest, FurtherWindowsFollowTheLastWindowedSweep) {
    for (int32_t n = 1; n <= kSweepLast; ++n) {
        Sweep& s = *SweepSlot(n);
        s.primary = n <= 3 ? 1 : kSweepDirWhole;
        for (int32_t p = 1; p <= kPassLast; ++p)
            s.passFlags[p] = p == 1 ? uint16_t(kPassEnable | kPassMaze) : 0;
    }
    EXPECT_FALSE(SweepWalksLast(2));
    EXPECT_TRUE(SweepWalksLast(3)); // sweeps 4 to 8 route the whole board
    SweepSlot(6)->primary = 1;
    EXPECT_FALSE(SweepWalksLast(3));
    SweepSlot(6)->passFlags[1] = uint16_t(kPassEnable | kPassDone | kPassMaze);
    EXPECT_TRUE(SweepWalksLast(3));
    EXPECT_TRUE(SweepWalksLast(6));
}

} // namespace
