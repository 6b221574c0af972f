// The run's grids: on a grid finer than the track pitch a run that leaves
// connections open routes again on twice the grid, from the design it
// started with, until a grid at least the pitch; the most complete routing
// stays (the finer grid's of equals), a stopped run keeps the best so far,
// and the header always ends with the design's own grids.
#include <string>
#include <vector>

#include "db/conns.h"
#include "db/dbheader.h"
#include "db/runopt.h"
#include "db/sweeps.h"
#include "headless/rundrive.h"
#include "openfixture.h"
#include "router/completion.h"
#include "router/passflags.h"
#include "router/pickroute.h"
#include "router/pitchrun.h"
#include "router/routeloop.h"
#include "router/sweeprun.h"
#include "router/uralloc.h"

namespace {

// Two connections, U1.2 to U2.1 and U1.1 to U2.2, on nets of width 10 at a
// connection grid of 10: with the library's track clearance of 600 the
// track pitch is 700.
const char kBoard[] = "*COMP U1 [15000, 30000] Symbol=1\r\n*COMP U2 [39000, 30000] Symbol=1\r\n"
                      "*Net  \"N1\" W:10 MIN:10 ZID:10 WT:50\r\n   U1.2 U2.1\r\n"
                      "*Net  \"N2\" W:10 MIN:10 ZID:10 WT:50\r\n   U1.1 U2.2\r\n";

class PitchRunTest : public UrOpenTest {
  protected:
    void SetUp() override {
        UrOpenTest::SetUp();
        RunOptionsAlloc();
    }
    void TearDown() override {
        PitchRunForget();
        if (ToolEventHook) ToolEventHook(kCmdLetGo);
        UrClose();
        DebugSetTraceReceiver(nullptr);
        g_verbose = 0;
        UrOpenTest::TearDown();
    }
    void Load(int32_t grid) {
        LoadBoard(kBoard, "*LAYER 2\r\n*GRID " + std::to_string(grid) + "\r\n*CONN 10\r\n");
        ASSERT_EQ(ConnCount(), 2);
    }
    // What a run on one grid left: connection c routed (its gap closed) or
    // open.
    static void Routed(int32_t c, bool routed) {
        Conn r;
        ConnGet(c, &r);
        r.crn[0].layer = routed ? 1 : 0;
        ConnPut(c, &r);
    }
    static void RunLeaves(bool first, bool second) {
        Routed(1, first);
        Routed(2, second);
    }
    static bool IsRouted(int32_t c) { return ConnComplete(ConnRef(c)); }
};

TEST_F(PitchRunTest, TheMostCompleteRoutingOfTheGridsStays) {
    // Runs on grids 150, 300, 600 and 1,200 (the first at least the pitch).
    const struct {
        std::vector<std::pair<bool, bool>> runs; // what each run leaves
        bool first, second;                      // what stays
    } cases[] = {
        // The coarser grid completes both.
        {{{true, false}, {true, true}}, true, true},
        // None completes more than the finest.
        {{{true, false}, {false, false}, {false, false}, {false, false}}, true, false},
        // Equals: the finer grid's stays.
        {{{true, false}, {false, true}, {false, false}, {false, false}}, true, false},
        // Only the third grid completes one.
        {{{false, false}, {false, false}, {false, true}, {false, false}}, false, true},
    };
    for (const auto& c : cases) {
        Load(150);
        SweepSlot(2)->passFlags[1] = kPassEnable | kPassMaze;
        PitchRunStart();
        int32_t grid = 150;
        for (size_t run = 0; run < c.runs.size(); ++run) {
            SCOPED_TRACE(run);
            ASSERT_EQ(DbHdr().routeGrid, grid);
            RunLeaves(c.runs[run].first, c.runs[run].second);
            SweepSlot(2)->passFlags[1] |= kPassDone;
            const bool further = PitchRunNext();
            ASSERT_EQ(further, run + 1 < c.runs.size());
            if (!further) break;
            grid *= 2;
            // The next run starts from the design as the first found it.
            EXPECT_FALSE(IsRouted(1));
            EXPECT_FALSE(IsRouted(2));
            EXPECT_EQ(SweepSlot(2)->passFlags[1], kPassEnable | kPassMaze);
        }
        EXPECT_EQ(DbHdr().routeGrid, 150);
        EXPECT_EQ(IsRouted(1), c.first);
        EXPECT_EQ(IsRouted(2), c.second);
        EXPECT_FALSE(PitchRunCoarser());
    }
}

TEST_F(PitchRunTest, OnThePitchOrACoarserGridOneRunIsAll) {
    for (const int32_t grid : {700, 1500}) {
        Load(grid);
        PitchRunStart();
        RunLeaves(true, false);
        EXPECT_FALSE(PitchRunNext());
        EXPECT_EQ(DbHdr().routeGrid, grid);
        EXPECT_TRUE(IsRouted(1));
    }
}

TEST_F(PitchRunTest, AStoppedRunKeepsTheBestSoFarOnTheOwnGrids) {
    const struct {
        bool coarserFirst, coarserSecond;
        bool first, second;
    } cases[] = {
        {false, false, true, false}, // the finer run's routing comes back
        {true, true, true, true},    // the stopped run's own stays
    };
    for (const auto& c : cases) {
        Load(300);
        PitchRunStart();
        RunLeaves(true, false);
        ASSERT_TRUE(PitchRunNext());
        EXPECT_TRUE(PitchRunCoarser());
        EXPECT_EQ(DbHdr().routeGrid, 600);
        RunLeaves(c.coarserFirst, c.coarserSecond);
        PitchRunStop();
        EXPECT_EQ(DbHdr().routeGrid, 300);
        EXPECT_EQ(IsRouted(1), c.first);
        EXPECT_EQ(IsRouted(2), c.second);
        // Nothing is kept for a later stop.
        RunLeaves(false, false);
        PitchRunStop();
        EXPECT_FALSE(IsRouted(1));
    }
}

// Through the sweep run: with every pass done and no whole-board sweep
// nothing routes, so the run goes on over the coarser grids and ends once,
// on the design's own grid.
TEST_F(PitchRunTest, TheSweepRunGoesOverTheCoarserGridsAndEndsOnce) {
    Load(150);
    for (int32_t n = 1; n <= kSweepLast; ++n) {
        Sweep& s = *SweepSlot(n);
        s.primary = 1; // no whole-board sweep: no closing sweep either
        for (int32_t p = 1; p <= kPassLast; ++p)
            s.passFlags[p] = p == 1 ? kPassEnable | kPassDone | kPassMaze : 0;
    }
    Trace(true);
    ASSERT_EQ(SweepRunCommand(kCmdStartSweepRouter), 1);
    HeadlessDriveRun(
        [](int32_t command, void*) {
            if (command == kCmdResumeSweepRouter) autoResume();
        },
        nullptr);
    for (const int32_t grid : {150, 300, 600})
        EXPECT_TRUE(TracedStart("pitchRun: 0 complete on grid " + std::to_string(grid) +
                                "; routing again on grid " + std::to_string(grid * 2)));
    EXPECT_FALSE(TracedStart("pitchRun: 0 complete on grid 1200"));
    EXPECT_EQ(DbHdr().routeGrid, 150);
    EXPECT_EQ(DbHdr().sweep, 0);
    int32_t beeps = 0;
    for (const std::string& call : HeadlessShellCalls())
        beeps += call == "SystemBeep()";
    EXPECT_EQ(beeps, 1);
}

// A run from the start, the design's own or the one on a coarser grid,
// takes up connections from the first one, whatever an earlier run in the
// session picked last: each routes as a run of its own would.
TEST_F(PitchRunTest, ARunFromTheStartPicksFromTheFirstConnection) {
    Load(1500);
    for (int32_t n = 1; n <= kSweepLast; ++n)
        for (int32_t p = 1; p <= kPassLast; ++p)
            SweepSlot(n)->passFlags[p] = p == 1 ? kPassEnable | kPassDone | kPassMaze : 0;
    UrAllocRecords();
    mzPickNextInRound();
    ASSERT_EQ(Goal()->conn, 1);
    ASSERT_EQ(SweepRunCommand(kCmdStartSweepRouter), 1);
    mzPickNextInRound();
    EXPECT_EQ(Goal()->conn, 1);
}

} // namespace
