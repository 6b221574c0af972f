// The run's grids: on a grid finer than the track pitch a run that leaves
// connections open routes again on twice the grid (on the pitch first where
// twice the grid passes it by far), from the design it started with, until
// a grid at least the pitch; the most complete routing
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
    // Runs on grids 150, 300 and 600, then on the pitch (700: twice 600
    // passes it by more than a quarter) and on 1,200 (the first
    // twice a grid at least the pitch); where the design keeps copper on
    // its grid, 1,200 follows 600 at once. What each run leaves and what
    // stays: one digit per connection, 1 when it is routed.
    const struct {
        bool offGrid;
        std::vector<std::string> runs;
        std::string stays;
    } cases[] = {
        {true, {"10", "11"}, "11"},                   // the coarser grid completes both
        {true, {"10", "00", "00", "00", "00"}, "10"}, // none completes more than the finest
        {true, {"10", "01", "00", "00", "00"}, "10"}, // equals: the finer grid's stays
        {true, {"00", "00", "01", "00", "00"}, "01"}, // only the third grid completes one
        // Only the pitch completes one, and the run on twice 600 still follows.
        {true, {"00", "00", "00", "01", "00"}, "01"},
        {true, {"00", "00", "00", "00", "10"}, "10"}, // only the last completes one
        // Copper kept on the grid: no run on the pitch.
        {false, {"00", "00", "00", "10"}, "10"},
    };
    for (const auto& c : cases) {
        Load(150);
        DbHeader h;
        DbGetHeader(&h);
        h.flags = uint16_t(c.offGrid ? h.flags & ~kHdrNoOffGrid : h.flags | kHdrNoOffGrid);
        DbPutHeader(&h);
        SweepSlot(2)->passFlags[1] = kPassEnable | kPassMaze;
        PitchRunStart();
        std::vector<int32_t> grids{150, 300, 600, 700, 1200};
        if (!c.offGrid) grids.erase(grids.begin() + 3); // no run on the pitch
        for (size_t run = 0; run < c.runs.size(); ++run) {
            SCOPED_TRACE(run);
            ASSERT_EQ(DbHdr().routeGrid, grids[run]);
            RunLeaves(c.runs[run][0] == '1', c.runs[run][1] == '1');
            SweepSlot(2)->passFlags[1] |= kPassDone;
            const bool further = PitchRunNext();
            ASSERT_EQ(further, run + 1 < c.runs.size());
            if (!further) break;
            // The next run starts from the design as the first found it.
            EXPECT_FALSE(IsRouted(1));
            EXPECT_FALSE(IsRouted(2));
            EXPECT_EQ(SweepSlot(2)->passFlags[1], kPassEnable | kPassMaze);
        }
        EXPECT_EQ(DbHdr().routeGrid, 150);
        EXPECT_EQ(IsRouted(1), c.stays[0] == '1');
        EXPECT_EQ(IsRouted(2), c.stays[1] == '1');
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
    for (const auto& [grid, next] :
         {std::pair{150, 300}, std::pair{300, 600}, std::pair{600, 700}, std::pair{700, 1200}})
        EXPECT_TRUE(TracedStart("pitchRun: 0 complete on grid " + std::to_string(grid) +
                                "; routing again on grid " + std::to_string(next)));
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
