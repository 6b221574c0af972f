// Path finding: the halves back-tracked from the meeting cell, joined,
// collinear corners removed, vias set; no path; impossible codes (a broken
// back-track, which fails the path) and corner limits; the ends fitted
// onto the pads they were seeded from, never both onto one pin.
#include <string>
#include <vector>

#include "db/obstacles.h"
#include "router/loopstate.h"
#include "router/path.h"
#include "rules/drcconn.h"
#include "rules/drcerror.h"
#include "seedfixture.h"

namespace {

std::vector<std::string> g_traces;
void CollectTrace(const char* text) {
    g_traces.emplace_back(text);
}

class PathTest : public SeedTest {
  protected:
    void SetUp() override {
        SeedTest::SetUp();
        g_traces.clear();
        DebugSetTraceReceiver(&CollectTrace);
    }
    void TearDown() override {
        DebugSetTraceReceiver(nullptr);
        SeedTest::TearDown();
    }
    // The gap seeded at width 10, searched, and its path found: the path.
    Conn* FoundPath() {
        OpenSeed();
        GoalGap();
        Goal()->goalWidth = 10;
        EXPECT_EQ(SeedExits(), 1);
        EXPECT_EQ(WaveRun(1000000), 1);
        Conn* p = g_router.connPath;
        EXPECT_EQ(PathFind(p), 1);
        return p;
    }
    // The second end's exits at the path's last corner become exits of
    // U2.2 at (45,000, 30,000) of the kind.
    static void LeaveU22As(const Conn* p, int32_t kind) {
        const int32_t mx = MzX(p->crn[p->head.count - 1].x);
        const int32_t my = MzY(p->crn[p->head.count - 1].y);
        for (const ExitNode* e = ExitListHead(); e; e = e->next)
            if (!e->side && e->x == mx && e->y == my) {
                auto* m = const_cast<ExitNode*>(e);
                m->kind = kind;
                m->comp = 2;
                m->pin = 2;
            }
    }
    // Marks a straight run of cells x0..x1 on row y with the code, and the
    // cell at `seedX` with the seed code.
    static void Run(int32_t x0, int32_t x1, int32_t y, int32_t layer, int32_t code, int32_t seedX) {
        for (int32_t x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
            MazeSet(x, y, layer, code);
        MazeSet(seedX, y, layer, (code & 0x20) | 0x19);
    }
};

TEST_F(PathTest, StraightGapGivesTwoCorners) {
    OpenSeed();
    GoalGap();
    MzGoal& g = *Goal();
    g.goalWidth = 10;
    ASSERT_EQ(SeedExits(), 1);
    ASSERT_EQ(WaveRun(1000000), 1);
    Conn* p = g_router.connPath;
    ASSERT_EQ(PathFind(p), 1);
    ASSERT_EQ(p->head.count, 2);
    EXPECT_EQ(+p->crn[0].x, 15000);
    EXPECT_EQ(+p->crn[0].y, 30000);
    EXPECT_EQ(+p->crn[1].x, 39000);
    EXPECT_EQ(+p->crn[1].y, 30000);
    EXPECT_EQ(+p->crn[0].layer, p->crn[1].layer);
    EXPECT_EQ(+p->crn[0].width, 10);
    EXPECT_EQ(+p->crn[0].via, 0);
    EXPECT_GT(g.totalCost, 0);
    // The pads' centres were seeded: both ends fit as they are.
    ASSERT_EQ(PathFitEnds(p), 1);
    EXPECT_EQ(+p->head.count, 2);
    EXPECT_EQ(+p->head.fromComp, 1);
    EXPECT_EQ(+p->head.toComp, 2);
}

TEST_F(PathTest, AFitLeavingBothEndsOnOnePinFails) {
    Conn* p = FoundPath();
    // The second end's exits stand for the first end's pin, as a pad of the
    // net reached again would: the connection would lose pin 2.1.
    for (const ExitNode* n = ExitListHead(); n; n = n->next)
        if (!n->side) {
            auto* m = const_cast<ExitNode*>(n);
            m->comp = 1;
            m->pin = 1;
        }
    EXPECT_EQ(PathFitEnds(p), 0);
    EXPECT_EQ(+p->head.toComp, 2); // the path is left as it was
}

// A fit that adds corners which the reduction then drops leaves the record
// as a copy of the whole work record would: the corners up to the most it
// held are the work record's, those past them are untouched.
TEST_F(PathTest, AFitThatGrowsAndShrinksLeavesTheCornersPastItsCount) {
    Conn* p = FoundPath();
    ASSERT_EQ(p->head.count, 2);
    // The second end leaves as a pad point along y of U2.2 at (45,000,
    // 30,000): the fit adds the corner beside the pin and the pin's own,
    // the reduction drops the repeated pin corner and the straight middle.
    LeaveU22As(p, kExitPadY);
    Crn mark{};
    mark.x = mark.y = -7;
    for (int32_t i = 2; i < 6; ++i)
        p->crn[i] = mark;
    ASSERT_EQ(PathFitEnds(p), 1);
    ASSERT_EQ(p->head.count, 2);
    EXPECT_EQ(+p->head.toComp, 2);
    EXPECT_EQ(+p->head.toPin, 2);
    EXPECT_EQ(+p->crn[1].x, 45000);
    for (int32_t i = 2; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(+p->crn[i].x, 45000);
        EXPECT_EQ(+p->crn[i].y, 30000);
    }
    for (int32_t i = 4; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(+p->crn[i].x, -7);
        EXPECT_EQ(+p->crn[i].y, -7);
    }
}

TEST_F(PathTest, ViaAtTheMeetingCell) {
    OpenSeed();
    GoalGap();
    MzGoal& g = *Goal();
    // Source on layer 1 from (20, 40) to the meeting cell (30, 40); the
    // target on layer 2 from (40, 40), entering the meeting cell by a via.
    Run(21, 30, 40, 1, 0x34, 20);
    Run(30, 39, 40, 2, 0x12, 40);
    g.meetX = 30, g.meetY = 40, g.meetLayer = 1;
    g.meetDir[0] = 0x34;
    g.meetDir[1] = 2; // a via from maze layer 2
    Conn* p = g_router.connPath;
    ASSERT_EQ(PathFind(p), 1);
    ASSERT_EQ(p->head.count, 3);
    EXPECT_EQ(+p->crn[0].x, MzWorldX(20));
    EXPECT_EQ(+p->crn[0].layer, 1);
    EXPECT_EQ(+p->crn[1].x, MzWorldX(30));
    EXPECT_EQ(+p->crn[1].layer, 2);
    EXPECT_EQ(+p->crn[1].via, g_viaPair[2][1]);
    EXPECT_NE(+p->crn[1].via, 0);
    EXPECT_EQ(+p->crn[2].x, MzWorldX(40));
    EXPECT_EQ(+p->crn[2].via, 0);
}

TEST_F(PathTest, NoPathAndFaults) {
    OpenSeed();
    GoalGap();
    MzGoal& g = *Goal();
    g.goalWidth = 12;
    g.meetDir[0] = g.meetDir[1] = 0;
    Conn* p = g_router.connPath;
    g_verbose = 1;
    EXPECT_EQ(PathFind(p), 0);
    g_verbose = 0;
    EXPECT_EQ(g_traces.back(), "PathFind: no path to find");
    ASSERT_EQ(p->head.count, 2);
    EXPECT_EQ(+p->crn[0].layer, 0);
    EXPECT_EQ(+p->crn[0].width, 12);
    EXPECT_EQ(+p->crn[1].x, 39000);
    // An impossible code on the way back.
    Run(21, 30, 40, 1, 0x34, 20);
    MazeSet(25, 40, 1, 0x1E);
    g.meetX = 30, g.meetY = 40, g.meetLayer = 1;
    HalfPath h;
    PathFaultCountClear();
    EXPECT_EQ(backTrack(&h, 0x34), kBackTrackBroken);
    EXPECT_EQ(PathFaultCount(), 1); // the run's figure counts each broken back-track
    EXPECT_EQ(PathLastFault().code, 2165015);
    EXPECT_EQ(PathLastFault().move, 0x1E);
    EXPECT_EQ(PathLastFault().x, 25);
    EXPECT_EQ(PathLastFault().cell, 0x1E);
    // PathFind fails the same way and leaves the straight gap.
    g.meetDir[0] = 0x34;
    g.meetDir[1] = 0;
    EXPECT_EQ(PathFind(p), kPathBroken);
    ASSERT_EQ(p->head.count, 2);
    EXPECT_EQ(+p->crn[0].layer, 0);
    EXPECT_EQ(+p->crn[1].x, 39000);
    // A via seed that leads into a refused end cell (other copper there).
    MazeReset(1, 1);
    MazeSet(30, 40, 1, 0x32);
    MazeSet(31, 40, 1, 0x02); // a via from maze layer 2
    MazeSet(31, 40, 2, 0x9E);
    g.meetX = 30, g.meetY = 40, g.meetLayer = 1;
    EXPECT_EQ(backTrack(&h, 0x32), kBackTrackBroken);
    EXPECT_EQ(PathLastFault().layer, 2);
    EXPECT_EQ(PathLastFault().cell, 0x9E);
    // More than 250 corners: two cells that lead to each other by vias.
    MazeReset(1, 1);
    MazeSet(30, 30, 1, 0x22);
    MazeSet(30, 30, 2, 0x21);
    g.meetX = 30, g.meetY = 30, g.meetLayer = 1;
    g_verbose = 1;
    EXPECT_EQ(backTrack(&h, 0x22), 0);
    g_verbose = 0;
    EXPECT_EQ(h.count, 251);
    g.meetDir[0] = 0x22;
    g.meetDir[1] = 0;
    EXPECT_EQ(PathFind(p), 0);
    // Hops in saved-copy mode.
    MazeReset(1, 1);
    Run(21, 30, 40, 1, 0x34, 20);
    MazeSet(25, 40, 1, 0x74);
    g.meetX = 30, g.meetY = 40;
    g.savedCopy = 1;
    EXPECT_FATAL(backTrack(&h, 0x34), 2165003);
    g.savedCopy = 0;
    p->head.count = 1;
    EXPECT_FATAL(PathFitEnds(p), 2165083);
}

// A pad the designer placed within a keep-out's reach, so that no lead from
// its pin's position keeps the rules, is left from points inside the pad:
// its only seeds are inset exits, and the fitted path runs from the pin
// across the pad to the inset point before it leaves the pad.
TEST_F(PathTest, APadWithinAKeepoutsReachIsLeftFromInsideThePad) {
    OpenSeed();
    GoalGap();
    Goal()->goalWidth = 10;
    // U1.1 at (15,000, 30,000), a round pad of radius 1,800; the keep-out's
    // near edge 300 to its left.
    const int32_t o =
        StoreObs(kObsRouteKeepout, 0, kObsNoNet,
                 {{5000, 20000}, {14700, 20000}, {14700, 40000}, {5000, 40000}, {5000, 20000}});
    AddObs(o);
    ASSERT_EQ(MapAll(), 1);
    for (int32_t l : {1, 2})
        MazeSet(MzX(15000), MzY(30000), l, kCellBlocked); // the keep-out's reach
    ASSERT_EQ(SeedExits(), 1);
    int32_t inset = 0;
    for (const ExitNode& n : Exits()) {
        if (!n.side || n.kind == kExitPadCentre) continue; // the centre took no seed
        EXPECT_TRUE(n.kind == kExitInsetX || n.kind == kExitInsetY) << n.kind;
        const int64_t dx = n.viaX - 15000, dy = n.viaY - 30000;
        EXPECT_LT(dx * dx + dy * dy, int64_t(1800) * 1800);
        ++inset;
    }
    ASSERT_GT(inset, 0);
    ASSERT_EQ(WaveRun(1000000), 1);
    Conn* p = g_router.connPath;
    ASSERT_EQ(PathFind(p), 1);
    ASSERT_EQ(PathFitEnds(p), 1);
    ASSERT_GE(p->head.count, 3);
    EXPECT_EQ(+p->head.fromComp, 1);
    EXPECT_EQ(+p->crn[0].x, 15000);
    EXPECT_EQ(+p->crn[0].y, 30000);
    EXPECT_NE(+p->crn[1].x, 15000);
    DrcModeScope scope(kDrcFail);
    EXPECT_EQ(DrcCheckConn(Goal()->objIndex, p, 0, p->head.count - 1), 1);
}

// A lead into a pad narrower than the track, which breaks a rule at the
// track's width (a keep-out beside it), takes the pad's width across it in
// the run's closing sweeps; the track up to the lead keeps its width. Before
// the closing sweeps, or where the track's width keeps the rules, the lead
// keeps the track's width.
TEST_F(PathTest, ALeadTooWideForItsPadTakesThePadsWidthInTheClosingSweeps) {
    struct Case {
        int32_t closing;
        bool keepout;
        bool narrowed;
    };
    for (const Case& c : {Case{0, true, false}, Case{1, true, true}, Case{1, false, false}}) {
        SCOPED_TRACE(c.closing * 10 + c.keepout);
        Conn* p = FoundPath();
        if (c.keepout) {
            AddObs(StoreObs(
                kObsRouteKeepout, 0, kObsNoNet,
                {{41000, 32500}, {44000, 32500}, {44000, 34000}, {41000, 34000}, {41000, 32500}}));
            ASSERT_EQ(MapAll(), 1);
        }
        Goal()->goalWidth = 80; // 4,800 across, the pads 3,600
        for (int32_t i = 0; i + 1 < p->head.count; ++i)
            p->crn[i].width = 80;
        // The second end leaves U2.2 at (45,000, 30,000) along x from the
        // path's end at (39,000, 30,000).
        LeaveU22As(p, kExitPadX);
        g_loop.closingRound = c.closing;
        ASSERT_EQ(PathFitEnds(p), 1);
        g_loop.closingRound = 0;
        // One straight track of the track's width, or the track up to U2.1
        // and the lead on from there at the pad's width.
        ASSERT_EQ(p->head.count, c.narrowed ? 3 : 2);
        EXPECT_EQ(+p->head.toPin, 2);
        EXPECT_EQ(+p->crn[p->head.count - 1].x, 45000);
        EXPECT_EQ(+p->crn[0].width, 80);
        if (c.narrowed) {
            EXPECT_EQ(+p->crn[1].x, 39000);
            EXPECT_EQ(+p->crn[1].width, 60);
        }
        RouterTestReset();
        AscTest::TearDown();
        AscTest::SetUp();
        RouterTestReset();
    }
}

} // namespace
