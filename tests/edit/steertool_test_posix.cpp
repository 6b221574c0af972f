// The steering tools on the sample board through the dispatch: the start
// and its refusals, the wave growing in idle steps and on pointer moves,
// the first path, the path to the pointer, the drag onto another layer,
// the click that installs, the end, and Undo; with the pure rules of the
// reached cells, the meeting directions and the cheapest layer as tables.
#include <gtest/gtest.h>

#include "db/names.h"
#include "db/nets.h"
#include "edit/editids.h"
#include "edit/steertool.h"
#include "edit/urtool.h"
#include "edit/viaedit.h"
#include "router/layertab.h"
#include "router/maze.h"
#include "router/mzgrid.h"
#include "router/viamap.h"
#include "router/wave.h"
#include "edit/support/editfixture.h"

namespace {

class SteerTest : public EditTest {
  protected:
    void SetUp() override {
        EditTest::SetUp();
        ASSERT_EQ(open(kKindRoute), 1);
        edit.lines.clear();
    }
    void TearDown() override {
        MzFlags = 0;
        EditTest::TearDown();
    }
    // Steering with the tool on the middle of gap k of connection n (the
    // GND gap U1.4-U2.4 by default).
    int32_t Start(int32_t which = kToolAutoPath, int32_t n = 0, int32_t k = 0) {
        if (!n) n = ConnOfNet("GND");
        tool(which);
        const Conn c = conn(n);
        click((c.crn[k].x + c.crn[k + 1].x) / 2, (c.crn[k].y + c.crn[k + 1].y) / 2);
        return n;
    }
    // Idle steps until the first path is shown; the calls made.
    int32_t GrowToPath() {
        int32_t calls = 0;
        while (Growing() && !g_edit.steerPathShown && calls < kCallsMax)
            calls += idle(1);
        return calls;
    }
    // The maze cell under the pointer after moving it to (x, y).
    void MoveTo(int32_t x, int32_t y, int32_t* mx, int32_t* my) {
        move(x, y);
        *mx = MzX(win()->snapX);
        *my = MzY(win()->snapY);
    }
    static int32_t Latched(int32_t n) {
        const Conn c = conn(n);
        int32_t count = 0;
        for (int32_t k = 0; k < c.head.count; ++k)
            count += (c.crn[k].flags & kCrnLatched) ? 1 : 0;
        return count;
    }
    static int32_t Routed(int32_t n) {
        const Conn c = conn(n);
        int32_t count = 0;
        for (int32_t k = 0; k + 1 < c.head.count; ++k)
            count += c.crn[k].layer ? 1 : 0;
        return count;
    }
    enum : int32_t { kCallsMax = 100000, kSig1 = 3 }; // SIG1: a short gap that installs
    bool Steering() const { return ToolEventHook == &steerTrack; }
    bool Growing() const { return g_shell.idleTask == &steerIdle; }
};

// ---- the pure rules ----

TEST(SteerRules, ReachedCells) {
    struct Case {
        int32_t code;
        bool reached;
    } cases[] = {
        {0, false},   {1, true},    {0x11, true}, {25, true},          {26, false},
        {27, false},  {29, false},  {30, false},  {31, false},         {32, true},
        {0x31, true}, {0x39, true}, {63, true},   {0x80 | 0x14, true}, {0xC0 | 29, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SteerCellReached(c.code), c.reached) << c.code;
}

TEST(SteerRules, MeetingDirectionsFollowTheSide) {
    struct Case {
        int32_t code;
        uint8_t first, second;
    } cases[] = {
        {0x31, 0x31, 0},        // the side marked 0x20 traces back, the other goes straight
        {0x39, 0x39, 0},        // a seed of that side
        {0x11, 0x20, 0x11},     // the other side
        {0x02, 0x20, 0x02},     // a via from maze layer 2
        {0x80 | 0x34, 0x34, 0}, // route marks do not count
    };
    for (const Case& c : cases) {
        uint8_t dirs[2] = {0xFF, 0xFF};
        SteerMeetDirs(c.code, dirs);
        EXPECT_EQ(dirs[0], c.first) << c.code;
        EXPECT_EQ(dirs[1], c.second) << c.code;
    }
}

TEST(SteerRules, TheCheapestLayerWinsAndTiesKeepTheLower) {
    struct Case {
        std::vector<int32_t> cost; // layers 1..
        int32_t layer;
    } cases[] = {
        {{-1, -1}, 0}, {{5, 3}, 2},    {{3, 3}, 1},    {{-1, 4}, 2},
        {{4, -1}, 1},  {{0, 7, 0}, 1}, {{9, 8, 8}, 2}, {{}, 0},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> cost{-1};
        cost.insert(cost.end(), c.cost.begin(), c.cost.end());
        EXPECT_EQ(SteerCheapestLayer(cost.data(), int32_t(c.cost.size())), c.layer);
    }
}

// ---- the start ----

TEST_F(SteerTest, TheStartInstallsTheHookAndTheIdleTask) {
    MzFlags = kSteerFailFirst;
    const std::string before = EditDump();
    Start();
    ASSERT_TRUE(Steering());
    EXPECT_TRUE(Growing());
    EXPECT_EQ(edit.cursorKind, 3);
    EXPECT_EQ(win()->gridStepX, DbHdr().routeGrid / 2);
    EXPECT_EQ(win()->gridStepY, DbHdr().routeGrid / 2);
    EXPECT_EQ(goal().forceFast, 1);
    EXPECT_EQ(goal().attemptCount, 0);
    EXPECT_EQ(goal().autoVia, 0);
    EXPECT_TRUE(edit.Has("ABORTRESET"));
    EXPECT_TRUE(edit.Has("DRAW net=1 0..1 mode=5")); // the gap highlighted
    EXPECT_TRUE(edit.Has("DECLARE Change &Width|W on"));
    EXPECT_TRUE(edit.Has("DECLARE E&xchange ends|X on"));
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    // The auto-via word only for "Auto &Via Path"; Fail First off, no fast run.
    key(kKeyEscape);
    MzFlags = 0;
    Start(kToolAutoViaPath);
    EXPECT_EQ(goal().autoVia, 1);
    EXPECT_EQ(goal().forceFast, 0);
}

TEST_F(SteerTest, WithoutAMazePassTheStartOnlyBeeps) {
    const int32_t gnd = ConnOfNet("GND");
    const Conn c = conn(gnd);
    tool(kToolAutoPath);
    ASSERT_EQ(UrObjValidate(0), 1);
    g_router.mazeNeeded = 0; // as the set-up leaves it for a sweep without a maze pass
    const std::string before = EditDump();
    edit.mouseX = (c.crn[0].x + c.crn[1].x) / 2;
    edit.mouseY = (c.crn[0].y + c.crn[1].y) / 2;
    edit.lines.clear();
    urToolDown(kToolAutoPath);
    ASSERT_EQ(goal().conn, gnd);
    EXPECT_TRUE(edit.Has("BEEP"));
    EXPECT_FALSE(Steering());
    EXPECT_FALSE(Growing());
    EXPECT_TRUE(edit.With("HOOK").empty());
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
}

TEST_F(SteerTest, InternalErrorsOfTheStartAndTheDrag) {
    Start();
    ASSERT_TRUE(Steering());
    EXPECT_FATAL(DragThru(DbHdr().layerCount + 1), kErrSteerDragLayer);
    EXPECT_FATAL(DragThru(-1), kErrSteerDragLayer);
    key(kKeyEscape);
    goal().conn = int16_t(ConnOfNet("GND"));
    goal().objIndex = 0;
    EXPECT_FATAL(SteerInit(), kErrSteerNoObj);
    goal().objIndex = 1;
    goal().conn = int16_t(ConnCount() + 1);
    EXPECT_FATAL(SteerInit(), kErrSteerConn);
    goal().conn = 0;
    EXPECT_FATAL(SteerInit(), kErrSteerConn);
    goal().objIndex = 0;
}

TEST_F(SteerTest, LatchedPathLatchesTheCopperBeforeTheGapUntilTheEnd) {
    const int32_t gnd = ConnOfNet("GND");
    Straight(gnd, 5, {3}); // segments 0..2 routed, the gap 3-4
    const std::string before = EditDump();
    Start(kToolLatchedPath, gnd, 3);
    ASSERT_TRUE(Steering());
    ASSERT_EQ(goal().crn1Index, 3);
    const Conn c = conn(gnd);
    EXPECT_EQ(Latched(gnd), 2); // corners 0 and 1
    EXPECT_TRUE(c.crn[0].flags & kCrnLatched);
    EXPECT_TRUE(c.crn[1].flags & kCrnLatched);
    // Abort after the wave grew, a path showed and a layer drag: the
    // latch goes, the design is as it was, nothing is left running.
    GrowToPath();
    int32_t mx = 0, my = 0;
    MoveTo(c.crn[4].x, c.crn[4].y, &mx, &my);
    cmd(kSteerCmdLayerBase + 2);
    idle(3);
    key(kKeyEscape);
    EXPECT_EQ(Latched(gnd), 0);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_FALSE(Steering());
    EXPECT_FALSE(Growing());
    EXPECT_EQ(goal().conn, 0);
    // The idle task went before the hook.
    const auto ends = edit.With("IDLE none");
    ASSERT_FALSE(ends.empty());
    size_t idleAt = 0, hookAt = 0;
    for (size_t i = 0; i < edit.lines.size(); ++i) {
        if (edit.lines[i] == "IDLE none") idleAt = i;
        if (edit.lines[i] == "HOOK none") hookAt = i;
    }
    EXPECT_LT(idleAt, hookAt);
}

// ---- the wave ----

TEST_F(SteerTest, IdleStepsGrowTheWaveAndTheFirstMeetingShowsThePath) {
    Start();
    ASSERT_TRUE(Growing());
    WavePopCountClear();
    idle(1);
    const int64_t one = WavePopCount();
    EXPECT_GT(one, 0);
    EXPECT_LE(one, kSteerIdleBudget);
    EXPECT_FALSE(g_edit.steerPathShown);
    EXPECT_TRUE(edit.With("TRACK 2").empty());
    GrowToPath();
    ASSERT_EQ(g_edit.steerPathShown, 1);
    ASSERT_EQ(edit.With("TRACK 2").size(), 1u);
    EXPECT_TRUE(edit.trackShown);
    // The path joins the two ends of the gap on routed layers.
    const Conn& p = *g_router.connPath;
    ASSERT_GE(p.head.count, 2);
    for (int32_t k = 0; k + 1 < p.head.count; ++k)
        EXPECT_NE(p.crn[k].layer, 0) << k;
    // Later meetings keep the path; the exhausted wave removes the idle
    // task and steering goes on.
    const int32_t calls = idle(kCallsMax);
    EXPECT_LT(calls, kCallsMax);
    EXPECT_FALSE(Growing());
    EXPECT_TRUE(Steering());
    EXPECT_EQ(edit.With("TRACK 2").size(), 1u);
    EXPECT_EQ(edit.Count("IDLE none"), 1);
    // Pointer moves no longer grow it.
    WavePopCountClear();
    move(win()->snapX + 3 * DbHdr().routeGrid, win()->snapY);
    EXPECT_EQ(WavePopCount(), 0);
}

TEST_F(SteerTest, PointerMovesGrowTheWaveByTwoSteps) {
    Start();
    const int32_t x = win()->snapX, y = win()->snapY;
    WavePopCountClear();
    move(x + DbHdr().routeGrid, y);
    EXPECT_GE(WavePopCount(), 1);
    EXPECT_LE(WavePopCount(), kSteerMoveBudget);
    // Slow Motion: the idle task grows nothing, moves still do.
    MzFlags = kSteerSlowMotion;
    WavePopCountClear();
    idle(5);
    EXPECT_EQ(WavePopCount(), 0);
    EXPECT_TRUE(Growing());
    move(x, y);
    EXPECT_GE(WavePopCount(), 1);
    EXPECT_LE(WavePopCount(), kSteerMoveBudget);
}

// ---- the pointer ----

TEST_F(SteerTest, ThePointerShowsThePathToAReachedCell) {
    Start();
    // Right after the start only the seeds are reached: a pointer far from
    // the ends changes nothing.
    const MzGoal start = goal();
    int32_t mx = 0, my = 0;
    MoveTo(120000, 150000, &mx, &my);
    EXPECT_FALSE(g_edit.steerPathShown);
    EXPECT_TRUE(edit.With("TRACK 2").empty());
    EXPECT_EQ(goal().meetX, start.meetX);
    GrowToPath();
    const Conn shown = *g_router.connPath;
    ASSERT_GE(shown.head.count, 3);
    // A corner inside the shown path: reached, the path to it is shown
    // and the drag point follows the pointer.
    const Crn a = shown.crn[1], b = shown.crn[2];
    edit.lines.clear();
    MoveTo((a.x + b.x) / 2, (a.y + b.y) / 2, &mx, &my);
    EXPECT_EQ(edit.With("TRACK 2").size(), 1u);
    EXPECT_EQ(g_edit.steerPathShown, 1);
    EXPECT_GE(g_edit.steerShownLayer, 1);
    EXPECT_EQ(goal().meetX, mx);
    EXPECT_EQ(goal().meetY, my);
    EXPECT_EQ(goal().meetLayer, g_edit.steerShownLayer);
    EXPECT_EQ(goal().dragX, win()->snapX);
    EXPECT_EQ(goal().dragY, win()->snapY);
    EXPECT_EQ(goal().dragLayer, g_edit.steerShownLayer);
    // No other enabled layer has a cheaper path through the cell.
    const int32_t best = goal().totalCost;
    for (int32_t l = 1; l <= DbHdr().layerCount; ++l) {
        if (l == g_edit.steerShownLayer) continue;
        MzGoal keep = goal();
        if (steerCell(l, mx, my)) EXPECT_LE(best, goal().totalCost) << l;
        goal() = keep;
    }
    // Outside the routing box: nothing changes.
    const MzGoal inside = goal();
    edit.lines.clear();
    move(g_mzGrid.window.maxX + 4 * DbHdr().routeGrid,
         g_mzGrid.window.maxY + 4 * DbHdr().routeGrid);
    EXPECT_TRUE(edit.With("TRACK 2").empty());
    EXPECT_EQ(goal().dragX, inside.dragX);
    EXPECT_EQ(goal().meetX, inside.meetX);
}

TEST_F(SteerTest, WithADragLayerOnlyThatLayerTakesThePointer) {
    Start();
    GrowToPath();
    const Crn a = g_router.connPath->crn[1], b = g_router.connPath->crn[2];
    const int32_t x = (a.x + b.x) / 2, y = (a.y + b.y) / 2;
    int32_t mx = 0, my = 0;
    MoveTo(x, y, &mx, &my);
    const int32_t m = g_edit.steerShownLayer;
    ASSERT_GE(m, 1);
    const int32_t n = m == 1 ? 2 : 1;
    // The cell unreached on layer n: a drag onto n takes nothing there.
    const int32_t was = MazeGet(mx, my, n);
    MazeSet(mx, my, n, 0);
    const MzGoal before = goal();
    g_edit.steerDragLayer = int16_t(n);
    g_edit.steerPathShown = 0;
    edit.lines.clear();
    steerPoint(); // the pointer where it was
    EXPECT_TRUE(edit.With("TRACK 2").empty());
    EXPECT_EQ(g_edit.steerPathShown, 0);
    EXPECT_EQ(goal().dragLayer, before.dragLayer);
    // Reached on n: taken there even where m is reached too.
    MazeSet(mx, my, n, was);
    if (!SteerCellReached(was)) MazeSet(mx, my, n, MazeGet(mx, my, m));
    steerPoint();
    EXPECT_EQ(g_edit.steerPathShown, 1);
    EXPECT_EQ(g_edit.steerShownLayer, n);
    EXPECT_EQ(goal().dragLayer, n);
}

TEST_F(SteerTest, ACellIsRefusedOnALayerTheSweepOrItsFlagsKeepOut) {
    Start();
    GrowToPath();
    const Crn a = g_router.connPath->crn[1];
    const int32_t layer = a.layer;
    const int32_t mx = MzX(a.x), my = MzY(a.y);
    MzGoal keep = goal();
    ASSERT_EQ(steerCell(layer, mx, my), 1);
    goal() = keep;
    CurSweep().enable[layer] = 0;
    EXPECT_EQ(steerCell(layer, mx, my), 0);
    CurSweep().enable[layer] = 1;
    LayerRecOf(layer)->flags |= 0x20;
    EXPECT_EQ(steerCell(layer, mx, my), 0);
    LayerRecOf(layer)->flags &= uint16_t(~0x20);
    // A blocked cell is not reached (and no internal error).
    const int32_t was = MazeGet(mx, my, layer);
    MazeSet(mx, my, layer, kCellBlocked);
    EXPECT_EQ(steerCell(layer, mx, my), 0);
    MazeSet(mx, my, layer, was);
    goal() = keep;
}

// ---- the drag ----

TEST_F(SteerTest, DragRefusalsAreNotes) {
    const int32_t gnd = Start();
    GrowToPath();
    struct Case {
        int32_t layer;
        const char* note;
    } cases[] = {
        {0, kSteerNoLayer},
        {2, kSteerLayerNotEnabled},
        {1, kSteerNotRoutingLayer},
        {2, kSteerNetNotOnLayer},
    };
    Net net{};
    NetGet(conn(gnd).head.net, &net);
    const int32_t mask = net.netLevel;
    for (int32_t i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        if (i == 1) CurSweep().enable[2] = 0;
        if (i == 2) LayerRecOf(1)->flags |= 0x04;
        if (i == 3) {
            net.netLevel = 1; // layer 1 only
            NetPut(conn(gnd).head.net, &net);
        }
        edit.lines.clear();
        DragThru(c.layer);
        EXPECT_TRUE(edit.Has(std::string("NOTE ") + c.note)) << i;
        EXPECT_EQ(g_edit.steerPathShown, 1) << i; // nothing else happened
        EXPECT_TRUE(edit.With("TRACK").empty()) << i;
        if (i == 1) CurSweep().enable[2] = 1;
        if (i == 2) LayerRecOf(1)->flags &= uint16_t(~0x04);
    }
    net.netLevel = mask;
    NetPut(conn(gnd).head.net, &net);
}

TEST_F(SteerTest, ALayerCommandSeedsAViaAtTheDragPoint) {
    Start();
    GrowToPath();
    const Conn shown = *g_router.connPath;
    const Crn a = shown.crn[1], b = shown.crn[2];
    int32_t mx = 0, my = 0;
    MoveTo((a.x + b.x) / 2, (a.y + b.y) / 2, &mx, &my);
    const int32_t m = goal().dragLayer;
    ASSERT_GE(m, 1);
    const int32_t n = m == 1 ? 2 : 1;
    win()->activeLayer = int16_t(m);
    edit.lines.clear();
    EXPECT_EQ(cmd(kSteerCmdLayerBase + n), 1);
    EXPECT_EQ(win()->previousLayer, m);
    EXPECT_EQ(win()->activeLayer, n);
    EXPECT_EQ(g_edit.steerDragLayer, n);
    EXPECT_EQ(g_edit.steerPathShown, 0);
    EXPECT_TRUE(edit.Has("IDLE set"));
    EXPECT_EQ(goal().dragLayer, 0); // the seeding cleared it
    // One seed more than the ends have: the via at the drag point, the
    // first thing the wave takes there.
    const int32_t withVia = WaveEntryCount();
    idle(1);
    EXPECT_EQ(MazeGet(mx, my, n) & kCellLow6, LayerMazeIndex(m) | kDirSide);
    EXPECT_FALSE(SteerCellReached(MazeGet(mx, my, m)) &&
                 (MazeGet(mx, my, m) & kCellLow6) == (LayerMazeIndex(n) | kDirSide));
    // "Alternate &Level": back to the previous layer when the path is on
    // the active one, else onto the active one.
    const int32_t shownOn = g_edit.steerShownLayer;
    cmd(kSteerCmdAlternateLevel);
    EXPECT_EQ(g_edit.steerDragLayer, shownOn == n ? m : n);
    MazeReset(0, 0);
    ASSERT_EQ(steerSeed(), 1);
    EXPECT_EQ(WaveEntryCount() + 1, withVia);
}

TEST_F(SteerTest, NoViaIsSeededOnAPadTheViaMapKeepsViasOff) {
    const int32_t gnd = Start();
    GrowToPath();
    // The pointer on the first end's pin: its seed cell, on a pad.
    const Crn pin = conn(gnd).crn[0];
    int32_t mx = 0, my = 0;
    MoveTo(pin.x, pin.y, &mx, &my);
    const int32_t m = goal().dragLayer;
    ASSERT_GE(m, 1);
    ASSERT_EQ(goal().dragX, pin.x);
    const int32_t n = m == 1 ? 2 : 1;
    cmd(kSteerCmdLayerBase + n);
    EXPECT_EQ(g_edit.steerDragLayer, n);
    // A seed cell on the old layer, on a pad the via map keeps vias off.
    ASSERT_EQ(MazeGet(mx, my, m) & kCellCodeMask, kCellSeedMove);
    ASSERT_TRUE(ViaMapGet(mx, my, 1) & kViaOnPad);
    const int32_t entries = WaveEntryCount();
    MazeReset(0, 0);
    ASSERT_EQ(steerSeed(), 1);
    EXPECT_EQ(WaveEntryCount(), entries); // the ends' seeds only
}

TEST_F(SteerTest, AutoViaPathOnlySwitchesTheDragLayer) {
    Start(kToolAutoViaPath);
    GrowToPath();
    const Crn a = g_router.connPath->crn[1], b = g_router.connPath->crn[2];
    int32_t mx = 0, my = 0;
    MoveTo((a.x + b.x) / 2, (a.y + b.y) / 2, &mx, &my);
    const int32_t m = goal().dragLayer;
    ASSERT_GE(m, 1);
    const int32_t n = m == 1 ? 2 : 1;
    const int32_t entries = WaveEntryCount();
    edit.lines.clear();
    DragThru(n);
    EXPECT_EQ(g_edit.steerDragLayer, n);
    EXPECT_FALSE(edit.Has("IDLE set"));
    EXPECT_EQ(WaveEntryCount(), entries);       // no reseed, no via
    EXPECT_FALSE(edit.With("TRACK 0").empty()); // the overlay erased first
}

// ---- clicks and the end ----

TEST_F(SteerTest, AClickBeforeAPathIsNotTaken) {
    Start();
    const std::string before = EditDump();
    EXPECT_EQ(steerTrack(kCmdClick), 0);
    EXPECT_EQ(steerTrack(kCmdButtonDown), 0);
    EXPECT_TRUE(Steering());
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    EXPECT_EQ(AltDepth(), 0);
}

TEST_F(SteerTest, AClickInstallsAndTheEndLeavesNoLevel) {
    const std::string before = EditDump();
    Start(kToolAutoPath, kSig1);
    ASSERT_TRUE(Steering());
    GrowToPath();
    ASSERT_EQ(g_edit.steerPathShown, 1);
    // The click where the path was shown, the pointer not moved.
    edit.lines.clear();
    EXPECT_EQ(cmd(kCmdClick), 1);
    EXPECT_EQ(Routed(kSig1), conn(kSig1).head.count - 1); // routed end to end
    EXPECT_TRUE(edit.Has("DECLARE &Undo|U on"));
    // No gap left: steering ended.
    EXPECT_FALSE(Steering());
    EXPECT_FALSE(Growing());
    EXPECT_EQ(goal().conn, 0);
    EXPECT_EQ(edit.cursorKind, 2);
    EXPECT_EQ(AltDepth(), 0);
    ASSERT_FALSE(DumpsEqual(before, EditDump()));
    undo();
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    EXPECT_EQ(AltDepth(), 0);
}

TEST_F(SteerTest, AClickOnAPartOfThePathRestartsOnTheRestOfTheGap) {
    const std::string before = EditDump();
    Start(kToolAutoPath, kSig1);
    GrowToPath();
    const Conn shown = *g_router.connPath;
    ASSERT_GE(shown.head.count, 3);
    // The pointer on the path near its first end: the path to it, and a
    // straight unrouted rest to the other end.
    const Crn a = shown.crn[1], b = shown.crn[2];
    edit.lines.clear();
    move((a.x + b.x) / 2, (a.y + b.y) / 2);
    ASSERT_EQ(g_edit.steerPathShown, 1);
    const Conn& p = *g_router.connPath;
    EXPECT_EQ(p.crn[p.head.count - 2].layer, 0);
    click((a.x + b.x) / 2, (a.y + b.y) / 2);
    ASSERT_TRUE(edit.Has("DECLARE &Undo|U on")) << "the part was not installed";
    const Conn c = conn(kSig1);
    EXPECT_GT(Routed(kSig1), 0);
    EXPECT_LT(Routed(kSig1), c.head.count - 1);
    // Steering goes on with the gap left, seeded afresh.
    EXPECT_TRUE(Steering());
    EXPECT_TRUE(Growing());
    EXPECT_EQ(goal().conn, kSig1);
    EXPECT_EQ(c.crn[goal().crn1Index].layer, 0);
    EXPECT_EQ(g_edit.steerPathShown, 0);
    EXPECT_EQ(AltDepth(), 0);
    // Finish keeps the connection in hand; Undo gives the design back.
    cmd(kCmdFinish);
    EXPECT_FALSE(Steering());
    EXPECT_FALSE(Growing());
    EXPECT_EQ(goal().conn, kSig1);
    undo();
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
}

TEST_F(SteerTest, UndoOfALatchedPathInstallLeavesNoLatch) {
    Straight(kSig1, 5, {3}); // segments 0..2 routed, the gap 3-4
    const std::string before = EditDump();
    Start(kToolLatchedPath, kSig1, 3);
    ASSERT_TRUE(Steering());
    ASSERT_EQ(Latched(kSig1), 2);
    GrowToPath();
    edit.lines.clear();
    cmd(kCmdClick);
    ASSERT_TRUE(edit.Has("DECLARE &Undo|U on"));
    EXPECT_EQ(Routed(kSig1), conn(kSig1).head.count - 1);
    EXPECT_EQ(Latched(kSig1), 0);
    EXPECT_EQ(AltDepth(), 0);
    undo();
    EXPECT_EQ(Latched(kSig1), 0);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
}

TEST_F(SteerTest, AGapThePreparationRefusesEndsTheToolAtOnce) {
    Net net{};
    const int32_t n = conn(kSig1).head.net;
    NetGet(n, &net);
    net.netLevel = 0; // no layer for the net: its ends can't be entered
    NetPut(n, &net);
    const std::string before = EditDump();
    Start(kToolAutoPath, kSig1);
    EXPECT_FALSE(Steering());
    EXPECT_FALSE(Growing());
    EXPECT_EQ(goal().conn, 0);
    EXPECT_FALSE(edit.Has("DECLARE Change &Width|W on"));
    EXPECT_TRUE(edit.Has("DECLARE Change &Width|W off"));
    EXPECT_TRUE(edit.With("HOOK set").empty());
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
}

TEST_F(SteerTest, ARefusedInstallSeedsAgainAndChangesNothing) {
    // On the sample the path the wave finds first for the rightmost VCC
    // gap does not shove in.
    Start(kToolAutoPath, ConnOfNet("VCC"));
    GrowToPath();
    ASSERT_EQ(g_edit.steerPathShown, 1);
    const std::string before = EditDump();
    edit.lines.clear();
    EXPECT_EQ(cmd(kCmdClick), 1);
    ASSERT_FALSE(edit.Has("DECLARE &Undo|U on")) << "the path went in after all";
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_TRUE(Steering());
    EXPECT_TRUE(Growing());
    EXPECT_TRUE(edit.Has("IDLE set"));
    EXPECT_FALSE(edit.trackShown);
    EXPECT_EQ(g_edit.steerPathShown, 0);
    EXPECT_GT(WaveEntryCount(), 0); // seeded afresh
    // The wave grows again to a path; Esc leaves the design as it was.
    GrowToPath();
    EXPECT_EQ(g_edit.steerPathShown, 1);
    key(kKeyEscape);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    EXPECT_FALSE(Steering());
}

TEST_F(SteerTest, ChangeWidthRunsTheFormAndShowsThePathAgain) {
    Start();
    GrowToPath();
    edit.script(kFormTrackWidth, {"cancel"});
    edit.lines.clear();
    EXPECT_EQ(cmd(kCmdChangeWidth), 1);
    EXPECT_TRUE(edit.Has("FORM 56315 Track Width"));
    EXPECT_EQ(edit.cursorKind, 3);
    EXPECT_TRUE(Steering());
}

TEST_F(SteerTest, ObjectsGoneStaleEndTheTool) {
    Start();
    idle(3);
    const std::string before = EditDump();
    urObjInvalidate(); // as before a zoom
    idle(1);
    EXPECT_FALSE(Growing());
    EXPECT_TRUE(Steering());
    move(win()->snapX + 2 * DbHdr().routeGrid, win()->snapY);
    EXPECT_FALSE(Steering());
    EXPECT_EQ(goal().conn, 0);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    EXPECT_EQ(AltDepth(), 0);
}

} // namespace
