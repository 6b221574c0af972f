// Pass, window and sweep stepping: which passes open, the serpentine walk
// of windows over the board, and the end of a sweep.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "db/conns.h"
#include "db/db.h"
#include "db/pool.h"
#include "headless/ascio.h"
#include "openfixture.h"
#include "router/loopstate.h"
#include "router/mzgrid.h"
#include "router/objtable.h"
#include "router/objvalidate.h"
#include "router/passflags.h"
#include "router/routecause.h"
#include "router/stepping.h"
#include "router/uralloc.h"
#include "router/windowrevisit.h"

namespace {

typedef std::vector<std::pair<int32_t, int32_t>> Walk;

// Two parts side by side, two nets between them.
constexpr const char* kTwoNets =
    "*COMP U1 [40000, 5000] Symbol=1\r\n*COMP U2 [60000, 5000] Symbol=1\r\n"
    "*NET \"N1\" W:10\r\n   U1.1 U2.1\r\n*NET \"N2\" W:10\r\n   U1.2 U2.2\r\n";

class SteppingTest : public UrOpenTest {
  protected:
    // Opens the router over the board with the body given.
    void Open(const std::string& body = "") {
        LoadBoard(body);
        SetSweepNumber(1);
        SetWindow(40, 40, 8, 8);
        MapAreaCompute(30000, 30000, 30000, 30000);
        ASSERT_EQ(UrAlloc(), 1);
    }
    static void Passes(uint16_t p1, uint16_t p2, uint16_t p3, uint16_t p4) {
        Sweep& s = CurSweep();
        s.passFlags[1] = p1;
        s.passFlags[2] = p2;
        s.passFlags[3] = p3;
        s.passFlags[4] = p4;
    }

    // The walk over a board of x 0..width, y 0..height from the start
    // point: every window position until nextWindow ends the sweep.
    // Windows reach 21,000 each side of their centre (40 grid points of
    // 1,500 inset by 6) and step 30,000 (40 less the overlap 8 less 12).
    static Walk Run(int32_t width, int32_t height, int32_t sx, int32_t sy, uint8_t primary,
                    uint8_t secondary) {
        DbHeader h;
        DbGetHeader(&h);
        h.extMinX = h.extMinY = 0;
        h.extMaxX = width;
        h.extMaxY = height;
        h.value212[0] = h.value212[2] = sx;
        h.value212[1] = h.value212[3] = sy;
        DbPutHeader(&h);
        DbGetHeader(&g_router.header);
        Sweep& s = CurSweep();
        s.primary = s.curPrimary = primary;
        s.secondary = s.curSecondary = secondary;
        Walk out{{sx, sy}};
        const int32_t reach = 21000;
        for (int32_t guard = 0; guard < 100; ++guard) {
            const auto [x, y] = out.back();
            g_mzGrid.window = MzBox{x - reach, y - reach, x + reach, y + reach};
            if (!nextWindow()) return out;
            out.emplace_back(int32_t(g_router.header.value212[2]),
                             int32_t(g_router.header.value212[3]));
            DbPutHeader(&g_router.header);
        }
        ADD_FAILURE() << "the walk does not end";
        return out;
    }
};

TEST_F(SteppingTest, PassesThatOpen) {
    Open();
    MzGoal& g = *Goal();
    g.state = kGoalSweepWindows;
    g.pass = 0;
    g.nextObj = 7;
    g.conn = 3;
    g_loop.newWindow = 1;
    const uint16_t E = kPassEnable;
    // Pass 1 is done, pass 2 has no routing method, pass 3 opens.
    Passes(E | kPassDone | kPassMaze, E | kPassPartial, E | kPassHeur, E | kPassCde);
    Trace(true);
    EXPECT_EQ(nextPass(), 1);
    EXPECT_TRUE(Traced("nextPass: completed pass 0"));
    g_verbose = 0;
    EXPECT_EQ(g.pass, 3);
    EXPECT_EQ(g.nextObj, 0);
    EXPECT_EQ(g.conn, 0);
    EXPECT_EQ(g_loop.newPass, 1);
    EXPECT_EQ(nextPass(), 1);
    EXPECT_EQ(g.pass, 4);
    EXPECT_EQ(nextPass(), 0);
    // Whole board: only passes with MAZE.
    g.state = kGoalWholeBoard;
    g.pass = 0;
    Passes(E | kPassHeur, E | kPassMaze, 0, 0);
    EXPECT_EQ(nextPass(), 1);
    EXPECT_EQ(g.pass, 2);
    // With sweep number 0 no pass qualifies.
    g.pass = 0;
    g_router.header.sweep = 0;
    EXPECT_EQ(nextPass(), 0);
    EXPECT_EQ(g.pass, 0);
}

TEST_F(SteppingTest, MapRebuiltUnlessNewWindow) {
    Open();
    ASSERT_EQ(UrObjValidate(1), 1);
    MzGoal& g = *Goal();
    g.state = kGoalSweepWindows;
    Passes(kPassEnable | kPassMaze, 0, 0, 0);
    // The map is rebuilt (and fails on the abort key) unless it is fresh.
    HeadlessAbortAfter(0);
    g_loop.newWindow = 1;
    g.pass = 0;
    EXPECT_EQ(nextPass(), 1);
    g_loop.newWindow = 0;
    g_loop.newPass = 0;
    g.pass = 0;
    EXPECT_EQ(nextPass(), 0);
    EXPECT_EQ(g_loop.newPass, 0);
    HeadlessAbortAfter(-1);
    UserAbortReset();
    g.pass = 0;
    EXPECT_EQ(nextPass(), 1);
}

// From a start in mid-board each row covers the right part first, then
// the left part; rows step by the secondary direction.
TEST_F(SteppingTest, WalkFromMidBoard) {
    Open();
    Trace(true);
    const Walk w = Run(150000, 60000, 75000, 20000, 8, 2);
    EXPECT_TRUE(Traced("nextWindow: completed window at [1250,333]"));
    g_verbose = 0;
    // Rows go up from the start; the start row's window already reaches the
    // bottom edge, so no row is walked below it.
    const Walk expected = {
        {75000, 20000}, {105000, 20000}, {135000, 20000}, {45000, 20000}, {15000, 20000},
        {75000, 50000}, {105000, 50000}, {135000, 50000}, {45000, 50000}, {15000, 50000},
    };
    EXPECT_EQ(w, expected);
    EXPECT_EQ(CurSweep().curPrimary, 8);
    EXPECT_EQ(ObjTableValid(), 0);
}

// From the left edge: after the right leg the walk comes back to the start,
// whose window already reaches the left edge, and the sweep is complete (no
// window wholly beyond the edge).
TEST_F(SteppingTest, WalkFromLeftEdge) {
    Open();
    const Walk w = Run(150000, 10000, 15000, 5000, 8, 2);
    const Walk expected = {
        {15000, 5000}, {45000, 5000}, {75000, 5000}, {105000, 5000}, {135000, 5000}};
    EXPECT_EQ(w, expected);
}

TEST_F(SteppingTest, WalkLeftFirstAndDown) {
    Open();
    const Walk w = Run(100000, 60000, 70000, 40000, 4, 1);
    const Walk expected = {
        {70000, 40000}, {40000, 40000}, {10000, 40000}, {100000, 40000},
        {70000, 10000}, {40000, 10000}, {10000, 10000}, {100000, 10000},
    };
    EXPECT_EQ(w, expected);
}

// A window as wide as the board ends each row after one window; with more
// than 2 active routing layers the sweep visits one row.
TEST_F(SteppingTest, WideWindowsAndManyLayers) {
    Open();
    Walk w = Run(30000, 60000, 15000, 15000, 8, 2);
    EXPECT_EQ(w, (Walk{{15000, 15000}, {15000, 45000}}));
    CurSweep().usedLayers = 3;
    w = Run(100000, 60000, 15000, 15000, 8, 2);
    EXPECT_EQ(w, (Walk{{15000, 15000}, {45000, 15000}, {75000, 15000}, {105000, 15000}}));
}

// After the walk of the run's last sweep, each open connection that was
// tried gets a further window over its gap: one that holds the gap's first
// end 16 grid points inside and reaches toward the other end (the gap is
// longer than the window), on the start point's grid; one that fits gets a
// window centred on it. A window serves every open gap it holds, and only
// such connections are taken up in it. With no gap changed there is no
// further round: the sweep ends and the next one walks again.
TEST_F(SteppingTest, FurtherWindowsOverOpenGapsAfterTheWalk) {
    Open(kTwoNets);
    if (HasFatalFailure()) return;
    ASSERT_EQ(ConnCount(), 2);
    Conn c;
    ASSERT_GT(ConnGet(1, &c), 0);
    ASSERT_EQ(c.head.count, 2);
    c.crn[0].layer = 0; // the gap from (40000, 5000) to (60000, 5000)
    ConnPut(1, &c);
    RouteCausesClear();
    RouteCauseNote(1, RouteCause::kRoutedToEdge); // the second was never tried
    const Walk walk = {{15000, 5000}, {45000, 5000}, {75000, 5000}, {105000, 5000}, {135000, 5000}};
    Walk further = walk;
    further.emplace_back(46500, 5000);
    RevisitReset(true);
    EXPECT_TRUE(RevisitMayTake(2));
    EXPECT_EQ(Run(150000, 10000, 15000, 5000, 8, 2), further);
    // The sweep ended: a sweep that visits no further windows only walks.
    RevisitReset(false);
    EXPECT_EQ(Run(150000, 10000, 15000, 5000, 8, 2), walk);
    // The second connection failed: the first's window does not hold its
    // gap (46000 to 66000), so it gets its own.
    RouteCauseNote(2, RouteCause::kShoveFailed);
    RevisitReset(true);
    RevisitWalkComplete();
    const RevisitFrame narrow{15000, 5000, 1500, 30000, 30000};
    int32_t x = 0, y = 0;
    ASSERT_TRUE(RevisitNext(narrow, &x, &y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(46500, 5000));
    EXPECT_TRUE(RevisitMayTake(1));
    EXPECT_FALSE(RevisitMayTake(2));
    ASSERT_TRUE(RevisitNext(narrow, &x, &y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(52500, 5000));
    EXPECT_FALSE(RevisitNext(narrow, &x, &y));
    // A wider window holds both gaps (50000 lies off the start point's grid).
    RevisitReset(true);
    RevisitWalkComplete();
    const RevisitFrame wide{15000, 5000, 1500, 60000, 60000};
    ASSERT_TRUE(RevisitNext(wide, &x, &y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(49500, 5000));
    EXPECT_TRUE(RevisitMayTake(2));
    EXPECT_FALSE(RevisitNext(wide, &x, &y));
    // On a grid two cells to the track pitch the margin keeps its board
    // distance, 16 pitches of 2 cells: the same window no longer holds both
    // gaps' ends that far inside its edges.
    RevisitReset(true);
    RevisitWalkComplete();
    const RevisitFrame wideFine{15000, 5000, 1500, 60000, 60000, 2};
    ASSERT_TRUE(RevisitNext(wideFine, &x, &y));
    EXPECT_FALSE(RevisitMayTake(2));
    ASSERT_TRUE(RevisitNext(wideFine, &x, &y));
    EXPECT_TRUE(RevisitMayTake(2));
    EXPECT_FALSE(RevisitNext(wideFine, &x, &y));
}

// A later round gives a window only to a connection whose gap changed
// since its last window: the one whose route went on gets a window over
// what is left of its gap, the one left as it was gets none, and a round
// that gives no window ends the further windows.
TEST_F(SteppingTest, LaterRoundsOnlyOverChangedGaps) {
    Open(kTwoNets);
    if (HasFatalFailure()) return;
    Conn c;
    ASSERT_GT(ConnGet(1, &c), 0);
    ASSERT_EQ(c.head.count, 2);
    c.crn[0].layer = 0;
    ConnPut(1, &c);
    RouteCausesClear();
    RouteCauseNote(1, RouteCause::kRoutedToEdge);
    RouteCauseNote(2, RouteCause::kShoveFailed);
    const RevisitFrame narrow{15000, 5000, 1500, 30000, 30000};
    int32_t x = 0, y = 0;
    for (const bool routeGoesOn : {false, true}) {
        SCOPED_TRACE(routeGoesOn ? "the first route went on" : "no route changed");
        RevisitReset(true);
        RevisitWalkComplete();
        ASSERT_TRUE(RevisitNext(narrow, &x, &y));
        ASSERT_TRUE(RevisitNext(narrow, &x, &y));
        if (routeGoesOn) {
            // The first connection is routed from its first end to 50000:
            // its gap is now 50000 to 60000.
            Conn routed;
            ASSERT_GT(ConnGet(1, &routed), 0);
            routed.head.count = 3;
            routed.crn[2] = routed.crn[1];
            routed.crn[1] = routed.crn[0];
            routed.crn[1].x = 50000;
            routed.crn[0].layer = 1;
            ConnPut(1, &routed);
            ASSERT_TRUE(RevisitNext(narrow, &x, &y));
            EXPECT_EQ(std::make_pair(x, y), std::make_pair(55500, 5000));
            EXPECT_TRUE(RevisitMayTake(1));
        }
        EXPECT_FALSE(RevisitNext(narrow, &x, &y));
    }
}

TEST_F(SteppingTest, InvalidDirectionsAreFatal) {
    Open();
    DbHeader h;
    DbGetHeader(&h);
    h.extMaxX = 100000;
    h.extMaxY = 100000;
    DbPutHeader(&h);
    g_mzGrid.window = MzBox{-1000, -1000, 200000, 200000};
    CurSweep().curPrimary = 16;
    EXPECT_FATAL(nextWindow(), kErrPrimaryDir);
    CurSweep().curPrimary = CurSweep().primary = 8;
    CurSweep().curSecondary = 0;
    EXPECT_FATAL(nextWindow(), kErrSecondaryDir);
}

int32_t Hook(int32_t) {
    return 0;
}
void Task() {}

TEST_F(SteppingTest, EndOfSweep) {
    Open();
    SetIdleTask(&Task);
    ToolEventHook = &Hook;
    g_loop.dispersePool = PoolOpen(53580);
    g_loop.disperseList = static_cast<DisperseNode*>(PoolNewPtr(16, g_loop.dispersePool, 53580));
    EditSweep([](Sweep& s) {
        s.passFlags[0] = kPassEnable | kPassMaze;
        s.passFlags[1] = kPassEnable | kPassMaze;
        s.passFlags[2] = kPassMaze;
        s.passFlags[3] = kPassEnable | kPassDone;
        s.passFlags[4] = kPassEnable | kPassHeur;
    });
    Trace(true);
    EXPECT_EQ(nextSweep(), 1);
    EXPECT_TRUE(Traced("nextSweep: completed Sweep 1"));
    g_verbose = 0;
    EXPECT_EQ(HeadlessIdleTask(), nullptr);
    EXPECT_EQ(ToolEventHook, nullptr);
    EXPECT_EQ(g_loop.dispersePool, 0);
    EXPECT_EQ(g_loop.disperseList, nullptr);
    EXPECT_EQ(HeadlessMessages(kHeadlessAlert).size(), 1u);
    Sweep stored;
    SweepGet(&stored);
    EXPECT_EQ(stored.passFlags[0], kPassEnable | kPassMaze);
    EXPECT_EQ(stored.passFlags[1], kPassEnable | kPassDone | kPassMaze);
    EXPECT_EQ(stored.passFlags[2], kPassMaze);
    EXPECT_EQ(stored.passFlags[3], kPassEnable | kPassDone);
    EXPECT_EQ(stored.passFlags[4], kPassEnable | kPassDone | kPassHeur);
    EXPECT_EQ(HeadlessNextCommand(), kCmdResumeRouting);
    EXPECT_EQ(HeadlessNextCommand(), 0);
}

// With backup after each sweep the design is written beside its file;
// without a design file nothing is written.
TEST_F(SteppingTest, BackupAfterEachSweep) {
    Open();
    g_router.header.backupEachSweep = 1;
    g_router.header.sweep = 3;
    EXPECT_EQ(nextSweep(), 1);
    EXPECT_EQ(HeadlessNextCommand(), kCmdResumeRouting);
    FileSpec design{};
    std::snprintf(design.folder, sizeof design.folder, "%s", m_folder.string().c_str());
    std::snprintf(design.type, sizeof design.type, ".ZID");
    std::snprintf(design.name, sizeof design.name, "board.ZID");
    HeadlessSetDesignFile(&design);
    EXPECT_EQ(nextSweep(), 1);
    EXPECT_TRUE(std::filesystem::exists(m_folder / "Backup Sweep_3.ZID"));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "board.ZID"));
    std::filesystem::remove(m_folder / "Backup Sweep_3.ZID");
    g_router.header.backupEachSweep = 0;
    EXPECT_EQ(nextSweep(), 1);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "Backup Sweep_3.ZID"));
}

// A path installed with a gap left is told apart by where the gap lies: a
// gap with both ends inside the routing window (the nearest path, cut
// short of its end) is not one that runs on beyond the window's edge.
TEST_F(SteppingTest, PartlyRoutedCauseTellsAGapInsideTheWindowFromOneBeyondItsEdge) {
    Open(kTwoNets);
    if (HasFatalFailure()) return;
    Conn c;
    ASSERT_GT(ConnGet(1, &c), 0);
    ASSERT_EQ(c.head.count, 2);
    const uint8_t layer = 1;
    c.crn[0].layer = layer;
    c.crn[2] = c.crn[1];
    c.crn[1] = c.crn[0];
    c.crn[1].x = 50000; // routed from (40000, 5000) to here, then a gap to (60000, 5000)
    c.head.count = 3;
    const MzBox saved = g_mzGrid.window;
    const struct Case {
        int32_t windowMaxX;
        uint8_t gapLayer;
        RouteCause cause;
    } cases[] = {
        {70000, 0, RouteCause::kRoutedGapLeft},
        {55000, 0, RouteCause::kRoutedToEdge},
        {70000, layer, RouteCause::kRouted},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.windowMaxX);
        c.crn[1].layer = k.gapLayer;
        ConnPut(1, &c);
        g_mzGrid.window = MzBox{20000, -15000, k.windowMaxX, 25000};
        RouteCausesClear();
        RouteCauseNoteRouted(1);
        EXPECT_EQ(RouteCauseOf(1), k.cause);
    }
    g_mzGrid.window = saved;
}

} // namespace
