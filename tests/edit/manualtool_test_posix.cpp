// The manual route tool on the sample board in the Route view, driven as a
// user drives it: the start on the GND gap U1.4-U2.4 with its checks and
// set-up, the net's other connections shown by the rule of ten, the bend
// snap, the automatic layer order (a table, and a crossing only layer 2
// passes), the width of the new corners, the trial completion and the
// target snap, clicks with install and Undo, a refused install, the abort,
// the layer commands with the via-grid question, the tack, "Delete",
// "&Mincon|M", the width dialog and the corner limit.
#include <gtest/gtest.h>

#include "db/names.h"
#include "db/nets.h"
#include "db/shellsvc.h"
#include "edit/manualcheck.h"
#include "edit/manualtool.h"
#include "edit/urtool.h"
#include "edit/viaedit.h"
#include "edit/support/editfixture.h"
#include "edit/support/gndgap.h"
#include "router/maze.h"
#include "router/mzgrid.h"
#include "router/pickroute.h"
#include "support/fatal.h"

// The router's object table (its header clashes with the shell's object kinds).
int32_t ObjFindConn(int32_t c);

namespace {

// The sample's GND gap runs from U1.4 (60000, 92000) to U2.4 (168000,
// 110000); VCC runs on layer 1 up x = 78000 from y = 70000 to U1.5, so a
// level run at y = 79500 crosses it on layer 1 only.
enum : int32_t {
    kLowY = 79500,                     // the level run below U1 (on the grid)
    kGrid = 1500,
};

class ManualToolTest : public EditTest {
  protected:
    void SetUp() override {
        EditTest::SetUp();
        ASSERT_EQ(open(kKindRoute), 1);
        tool(kToolManualRoute);
        gnd = ConnOfNet("GND");
        ASSERT_NE(gnd, 0);
        edit.lines.clear();
    }
    void TearDown() override {
        g_router.noCheck = 0;
        EditTest::TearDown();
    }
    // The gap k..k + 1 of connection n in hand as the pick leaves it, then
    // the tool started on it.
    int32_t Start(int32_t n, int32_t k) {
        UrObjValidate(0);
        goal().conn = int16_t(n);
        goal().crn1Index = int16_t(k);
        goal().crn2Index = int16_t(k + 1);
        goal().objIndex = int16_t(ObjFindConn(n));
        Conn c = conn(n);
        goal().goalWidth = int16_t(adjustWidth(&c));
        return ManualInit();
    }
    // The journal's image of the connection in hand.
    Conn Image() {
        Conn c{};
        AltSave(kRecConn, gnd, &c);
        return c;
    }
    static std::string Corners(const Conn& c) {
        std::string s;
        for (int32_t i = 0; i < c.head.count; ++i) {
            const Crn& r = c.crn[i];
            s += "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " L" +
                 std::to_string(int(r.layer)) + (r.via ? " V" : "") + ")";
        }
        return s;
    }
    // The first run: from U1.4 down to the level run, clicked.
    void FirstRun() {
        ASSERT_EQ(Start(gnd, 0), 1);
        click(kPinX, kLowY);
        ASSERT_EQ(goal().conn, gnd);
        ASSERT_EQ(goal().crn1Index, 1);
    }
    int32_t gnd = 0;
};

TEST_F(ManualToolTest, InitChecksTheGapInHand) {
    UrObjValidate(0);
    goal().conn = 0;
    EXPECT_FATAL(ManualInit(), kErrManualNoConn);
    goal().conn = int16_t(gnd);
    goal().crn1Index = 1;
    goal().crn2Index = 1;
    EXPECT_FATAL(ManualInit(), kErrManualCrnOrder);
    goal().crn1Index = 0;
    goal().objIndex = 0;
    ASSERT_TRUE(MazeActive());
    EXPECT_FATAL(ManualInit(), kErrManualNoMapObj);
    EXPECT_EQ(ToolEventHook, nullptr);
}

TEST_F(ManualToolTest, InitCutsThePathToTheGapAndSetsTheTool) {
    g_edit.pendingLayer = 2;
    g_edit.lastViaLayer = 1;
    ASSERT_EQ(Start(gnd, 0), 1);
    const Conn* p = g_router.connPath;
    ASSERT_EQ(p->head.count, 2);
    EXPECT_EQ(int32_t(p->crn[0].x), kPinX);
    EXPECT_EQ(int32_t(p->crn[1].x), kTargetX);
    EXPECT_EQ(int(p->crn[0].layer), 0);
    EXPECT_EQ(g_edit.snapDistance, kGrid);
    EXPECT_EQ(win()->gridStepX, kGrid);
    EXPECT_EQ(win()->gridStepY, kGrid);
    EXPECT_EQ(g_edit.pendingLayer, kLayerAuto);
    EXPECT_EQ(g_edit.lastViaLayer, kLayerAuto);
    EXPECT_EQ(edit.cursorKind, kCursorTracking);
    EXPECT_EQ(ToolEventHook, &manualTrack);
    EXPECT_TRUE(edit.trackShown);
    EXPECT_TRUE(edit.Has("DECLARE Change &Width|W on"));
    key(kKeyEscape);

    // Halved grid: half the snap; Gridless: the window snaps to a user unit.
    g_gridDoubling = true;
    tool(kToolGridlessRoute);
    ASSERT_EQ(Start(gnd, 0), 1);
    EXPECT_EQ(g_edit.snapDistance, kGrid / 2);
    EXPECT_EQ(win()->gridStepX, DbHdr().userUnit);
    EXPECT_EQ(win()->gridStepY, DbHdr().userUnit);
    g_gridDoubling = false;
}

// The net's other connections: the first ten are shown always, a further
// one only with an end inside the test box (bounds exclusive).
TEST_F(ManualToolTest, TheNetsFurtherConnectionsAreShownNearTheView) {
    const Conn model = conn(gnd);
    // Twelve more GND connections between free nodes far right of the board
    // (outside the test box once the view box is narrow); rebuilt, the
    // net's list runs from the newest, so J1-U1.4 (near) comes 13th.
    DbHdr().dispMinX = 0;
    DbHdr().dispMaxX = 1000;
    std::vector<int32_t> added;
    for (int32_t i = 0; i < 12; ++i) {
        Conn c = model;
        c.head.fromComp = c.head.toComp = 0;
        c.head.fromPin = c.head.toPin = 0;
        c.crn[0].x = c.crn[1].x = 400000 + 3000 * i;
        c.crn[0].y = 10000;
        c.crn[1].y = 20000;
        added.push_back(ConnAdd());
        ConnPut(added.back(), &c);
    }
    auto shown = [&] {
        NetConnRebuild();
        edit.lines.clear();
        manualShowNet(model.head.net, gnd, kDrawHighlight);
        return int32_t(edit.With("DRAW net=").size());
    };
    EXPECT_EQ(shown(), 11); // ten, then J1-U1.4
    // The oldest added one (12th) brought near: shown too.
    Conn near = conn(added[0]);
    near.crn[0].x = near.crn[1].x = 100000;
    ConnPut(added[0], &near);
    EXPECT_EQ(shown(), 12);
    // Without the map the test box is the view box widened by its width:
    // x from -1000 to 2000, exclusive; J1-U1.4 lies outside it.
    g_router.mazeNeeded = 0;
    near.crn[0].x = near.crn[1].x = 1999;
    ConnPut(added[0], &near);
    EXPECT_EQ(shown(), 11);
    near.crn[0].x = near.crn[1].x = 2000;
    ConnPut(added[0], &near);
    EXPECT_EQ(shown(), 10);
}

TEST_F(ManualToolTest, TheLayerOrderOfAnAutomaticStep) {
    // Corners 0..3: the segment at corner 1 on layer 3, the one ending at it
    // on layer 2, the one after the next corner on layer 4.
    Conn c{};
    c.head.count = 4;
    c.crn[0].layer = 2;
    c.crn[1].layer = 3;
    c.crn[2].layer = 4;
    struct Case {
        int32_t k, active, previous;
        std::vector<uint8_t> enabled; // layers 1..6
        std::vector<int32_t> want;
    } cases[] = {
        {1, 5, 6, {1, 1, 1, 1, 1, 1}, {3, 2, 5, 6, 4, 1}},
        {1, 3, 2, {1, 1, 1, 1, 1, 1}, {3, 2, 4, 1, 5, 6}},  // each once
        {0, 5, 1, {1, 1, 1, 1, 1, 1}, {2, 5, 1, 3, 4, 6}},  // no segment ends at 0
        {2, 1, 0, {1, 1, 1, 1, 1, 1}, {4, 3, 1, 2, 5, 6}},  // no segment after the last
        {1, 5, 6, {0, 1, 0, 1, 0, 1}, {2, 6, 4}},           // only enabled layers
        {1, 0, 7, {1, 0, 0, 0, 0, 0}, {1}},                 // 0 and beyond the count skipped
    };
    for (const Case& t : cases) {
        uint8_t enable[kLayerSlots] = {};
        for (size_t l = 0; l < t.enabled.size(); ++l) enable[l + 1] = t.enabled[l];
        int32_t out[kLayerSlots];
        const int32_t n = manualLayerOrder(&c, t.k, t.active, t.previous, enable, 6, out);
        EXPECT_EQ(std::vector<int32_t>(out, out + n), t.want) << "k " << t.k;
    }
}

TEST_F(ManualToolTest, OnlyTheLayerThatPassesTakesTheRun) {
    FirstRun();
    EXPECT_EQ(int(conn(gnd).crn[0].layer), 1); // the first layer tried passed
    // The level run crosses VCC on layer 1: layer 1 is tried first (the
    // segment ending at the corner), refused, and layer 2 takes it with a
    // via at the corner.
    move(kTargetX, kLowY);
    const Conn c = Image();
    ASSERT_GE(c.head.count, 3);
    EXPECT_EQ(int(c.crn[1].layer), 2);
    EXPECT_NE(int(c.crn[1].via), 0);
    EXPECT_EQ(g_edit.lastViaLayer, 2);
    // The sweep without layer 2: no layer takes it and the overlay stays.
    CurSweep().enable[2] = 0;
    edit.lines.clear();
    move(kTargetX - 3 * kGrid, kLowY);
    EXPECT_TRUE(edit.With("TRACK").empty());
    EXPECT_EQ(Corners(Image()), Corners(c));
    CurSweep().enable[2] = 1;
}

// The bend snap at the tool, from the corner at (60000, 79500): with the
// sample's diagonal option a pointer 10 by 4 grid steps away gives a level
// run, 10 by 6 a diagonal of 6 by 6, 4 by 10 a vertical run; Gridless takes
// the pointer as it is.
TEST_F(ManualToolTest, ThePointerSnapsToABend) {
    ASSERT_TRUE(manualDiagonal());
    FirstRun();
    key(kKeyEscape);
    struct Case {
        int32_t tool, dx, dy, wantDx, wantDy;
    } cases[] = {
        {kToolManualRoute, -10 * kGrid, -4 * kGrid, -10 * kGrid, 0},
        {kToolManualRoute, -10 * kGrid, -6 * kGrid, -6 * kGrid, -6 * kGrid},
        {kToolManualRoute, -4 * kGrid, -10 * kGrid, 0, -10 * kGrid},
        {kToolGridlessRoute, -4 * kGrid - 60, -10 * kGrid, -4 * kGrid - 60, -10 * kGrid},
    };
    for (const Case& t : cases) {
        tool(t.tool);
        ASSERT_EQ(Start(gnd, 1), 1);
        move(kPinX + t.dx, kLowY + t.dy);
        const Conn c = Image();
        ASSERT_GE(c.head.count, 4) << t.dx << "," << t.dy;
        EXPECT_EQ(int32_t(c.crn[2].x) - kPinX, t.wantDx) << t.dx << "," << t.dy;
        EXPECT_EQ(int32_t(c.crn[2].y) - kLowY, t.wantDy) << t.dx << "," << t.dy;
        key(kKeyEscape);
    }
}

TEST_F(ManualToolTest, TheNewCornersTakeTheSegmentWidth) {
    ASSERT_EQ(Start(gnd, 0), 1);
    // Corner 0 with the corner-pick word 0: the goal width.
    goal().goalWidth = 33;
    goal().work = 0;
    move(kPinX, kLowY);
    Conn c = Image();
    EXPECT_EQ(int(c.crn[0].width), 33);
    EXPECT_EQ(int(c.crn[1].width), 33);
    // Picked at the corner: the net's width.
    goal().work = 1;
    move(kPinX, kLowY - kGrid);
    c = Image();
    Net net{};
    NetGet(c.head.net, &net);
    EXPECT_EQ(int(c.crn[0].width), int(net.width));
    EXPECT_EQ(int(c.crn[1].width), int(net.width));
}

// The trial completion runs the rest of the gap on the layer of the new
// run when it is level, vertical or at 45 degrees and passes the check.
TEST_F(ManualToolTest, TheTrialCompletionFinishesAStraightRest) {
    FirstRun();
    move(kTargetX, kLowY);
    Conn c = Image();
    ASSERT_EQ(c.head.count, 4);
    EXPECT_EQ(int(c.crn[2].layer), 2) << Corners(c); // completed up to U2.4
    // Not straight: the rest stays unrouted.
    move(kTargetX - 3 * kGrid, kLowY);
    c = Image();
    ASSERT_EQ(c.head.count, 4);
    EXPECT_EQ(int(c.crn[2].layer), 0) << Corners(c);
    // The final click runs no completion: the clicked run alone is kept.
    click(kTargetX, kLowY);
    c = conn(gnd);
    EXPECT_EQ(int(c.crn[2].layer), 0) << Corners(c);
    EXPECT_EQ(goal().crn1Index, 2);
}

// Gridless: the target snap takes the pin's coordinate within the snap
// distance when the completion then passes.
TEST_F(ManualToolTest, TheTargetSnapTakesThePinsCoordinate) {
    tool(kToolGridlessRoute);
    FirstRun();
    move(kTargetX - 600, kLowY);
    Conn c = Image();
    ASSERT_EQ(c.head.count, 4);
    EXPECT_EQ(int32_t(c.crn[2].x), kTargetX) << Corners(c);
    // Farther than the snap distance: the pointer as it is.
    move(kTargetX - kGrid - 60, kLowY);
    c = Image();
    EXPECT_EQ(int32_t(c.crn[2].x), kTargetX - kGrid - 60) << Corners(c);
}

TEST_F(ManualToolTest, ClicksRouteTheGapAndUndoPutsItBack) {
    const std::string before = EditDump();
    ASSERT_EQ(Start(gnd, 0), 1);
    // Many pointer moves leave one level open.
    for (int32_t i = 0; i < 20; ++i) move(kPinX, kLowY - i * kGrid);
    EXPECT_EQ(AltDepth(), 1);
    EXPECT_EQ(click(kPinX, kLowY), 1);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_TRUE(edit.Has("DECLARE &Undo|U on"));
    const std::string one = EditDump();
    EXPECT_FALSE(DumpsEqual(before, one));
    // The tool goes on on the rest of the gap.
    EXPECT_EQ(ToolEventHook, &manualTrack);
    EXPECT_EQ(goal().crn1Index, 1);
    // Undo gives the design before the click (and ends the tool); again,
    // the click's edit.
    undo();
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    EXPECT_EQ(ToolEventHook, nullptr);
    undo();
    EXPECT_TRUE(DumpsEqual(one, EditDump()));

    ASSERT_EQ(Start(gnd, 1), 1);
    click(kTargetX, kLowY);
    const std::string two = EditDump();
    click(kTargetX, kTargetY);
    // Fully routed: the tool ended.
    const Conn c = conn(gnd);
    for (int32_t i = 0; i + 1 < c.head.count; ++i) EXPECT_NE(int(c.crn[i].layer), 0) << Corners(c);
    EXPECT_EQ(goal().conn, 0);
    EXPECT_EQ(ToolEventHook, nullptr);
    EXPECT_EQ(edit.cursorKind, kCursorInBox);
    EXPECT_EQ(AltDepth(), 0);
    undo();
    EXPECT_TRUE(DumpsEqual(two, EditDump()));
}

TEST_F(ManualToolTest, AbortLeavesTheDesignUnchanged) {
    const std::string before = EditDump();
    ASSERT_EQ(Start(gnd, 0), 1);
    move(kPinX, kLowY);
    move(kTargetX, kLowY);
    ASSERT_EQ(AltDepth(), 1);
    key(kKeyEscape);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_EQ(ToolEventHook, nullptr);
    EXPECT_EQ(goal().conn, 0);
    EXPECT_FALSE(edit.trackShown);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
}

TEST_F(ManualToolTest, ARefusedInstallBeepsAndKeepsTracking) {
    ASSERT_EQ(Start(gnd, 0), 1);
    const std::string before = EditDump();
    // Without the check the run through U1.5 is taken; the router's install
    // checks it and refuses.
    g_router.noCheck = 1;
    move(kPinX + 20 * kGrid, kPinY);
    ASSERT_EQ(Image().head.count, 3);
    g_router.noCheck = 0;
    edit.lines.clear();
    EXPECT_EQ(click(kPinX + 20 * kGrid, kPinY), 1);
    EXPECT_TRUE(edit.Has("BEEP"));
    // Why, on the message line and on the status line.
    EXPECT_TRUE(edit.Has(std::string("NOTE ") + kTextRefusedRules));
    EXPECT_TRUE(edit.Has(std::string("STATUS-SAY ") + kTextRefusedRules));
    EXPECT_EQ(ToolEventHook, &manualTrack);
    EXPECT_GE(AltDepth(), 1);
    key(kKeyEscape);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
}

TEST_F(ManualToolTest, LayerCommands) {
    FirstRun();
    const std::string before = EditDump();
    // A layer the sweep does not enable, or the net lacks: a beep alone.
    CurSweep().enable[2] = 0;
    edit.lines.clear();
    EXPECT_EQ(cmd(kCmdLayerBase + 2), 1);
    EXPECT_EQ(edit.lines, std::vector<std::string>{"BEEP"});
    CurSweep().enable[2] = 1;
    Net net{};
    const int32_t n = conn(gnd).head.net;
    NetGet(n, &net);
    const Net kept = net;
    net.netLevel = 1; // layer 1 alone
    NetPut(n, &net);
    edit.lines.clear();
    cmd(kCmdLayerBase + 2);
    EXPECT_EQ(edit.lines, std::vector<std::string>{"BEEP"});
    NetPut(n, &kept);
    EXPECT_EQ(g_edit.pendingLayer, kLayerAuto);
    // Layer 1 cannot take the level run (VCC): a beep, back to automatic.
    move(kTargetX, kLowY);
    edit.lines.clear();
    cmd(kCmdLayerBase + 1);
    EXPECT_TRUE(edit.Has("BEEP"));
    EXPECT_EQ(win()->activeLayer, 1);
    EXPECT_EQ(g_edit.pendingLayer, kLayerAuto);
    // Layer 2 takes it.
    cmd(kCmdLayerBase + 2);
    EXPECT_EQ(g_edit.pendingLayer, 2);
    EXPECT_EQ(int(Image().crn[1].layer), 2);
    // "Alternate &Level": the active layer is the last via layer, so the
    // previous one (1) is tried.
    edit.lines.clear();
    cmd(kCmdAlternateLevel);
    EXPECT_EQ(win()->activeLayer, 1);
    EXPECT_TRUE(edit.Has("BEEP"));
    // Out of range: not the tool's.
    EXPECT_EQ(manualTrack(kCmdLayerBase + DbHdr().layerCount + 1), 0);
    key(kKeyEscape);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
}

TEST_F(ManualToolTest, AViaOffTheViaGridAsks) {
    FirstRun(); // corner 1 at (60000, 79500) has no via
    DbHdr().fourthGrid = 1000;
    answer(false);
    cmd(kCmdLayerBase + 2);
    EXPECT_TRUE(edit.Has("CONFIRM Via will not be on grid.  Set via grid to zero? -> no"));
    EXPECT_EQ(DbHdr().fourthGrid, 1000);
    EXPECT_EQ(g_edit.pendingLayer, kLayerAuto);
    answer(true);
    cmd(kCmdLayerBase + 2);
    EXPECT_EQ(DbHdr().fourthGrid, 0);
    EXPECT_EQ(g_edit.pendingLayer, 2);
    // On the grid: no question.
    key(kKeyEscape);
    DbHdr().fourthGrid = 500;
    edit.lines.clear();
    goal().conn = int16_t(gnd);
    goal().crn1Index = 1;
    goal().crn2Index = 2;
    goal().objIndex = int16_t(ObjFindConn(gnd));
    ASSERT_EQ(ManualInit(), 1);
    cmd(kCmdLayerBase + 2);
    EXPECT_TRUE(edit.With("CONFIRM").empty());
}

TEST_F(ManualToolTest, InsertLeavesTheNextSegmentUnrouted) {
    ASSERT_EQ(Start(gnd, 0), 1);
    move(kPinX, kLowY);
    for (int32_t command : std::vector<int32_t>{kCmdInsert, kCmdLayerBase}) {
        cmd(command);
        EXPECT_EQ(g_edit.pendingLayer, kLayerTack);
        const Conn c = Image();
        ASSERT_EQ(c.head.count, 3);
        EXPECT_EQ(int32_t(c.crn[1].y), kLowY);
        EXPECT_EQ(int(c.crn[0].layer), 0);
        EXPECT_EQ(int(c.crn[1].layer), 0);
    }
    const std::string before = EditDump();
    click(kPinX, kLowY);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_EQ(conn(gnd).head.count, 3);
    undo();
    EXPECT_EQ(conn(gnd).head.count, 2);
}

TEST_F(ManualToolTest, DeleteTakesBackTheLastRun) {
    // At the connection's first corner nothing changes.
    ASSERT_EQ(Start(gnd, 0), 1);
    const std::string start = EditDump();
    cmd(kCmdDelete);
    EXPECT_TRUE(DumpsEqual(start, EditDump()));
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_EQ(ToolEventHook, &manualTrack);
    key(kKeyEscape);

    FirstRun();
    click(kTargetX, kLowY);
    ASSERT_EQ(goal().crn1Index, 2);
    const Conn two = conn(gnd);
    const std::string routed = EditDump();
    edit.lines.clear();
    cmd(kCmdDelete);
    EXPECT_EQ(AltDepth(), 0);
    Conn c = conn(gnd);
    ASSERT_EQ(c.head.count, 3) << Corners(c);
    EXPECT_EQ(int(c.crn[1].layer), 0);
    EXPECT_EQ(int32_t(c.crn[1].y), kLowY);
    EXPECT_EQ(goal().goalWidth, int(two.crn[2].width));
    EXPECT_EQ(ToolEventHook, &manualTrack); // going on on the opened gap
    undo();
    EXPECT_TRUE(DumpsEqual(routed, EditDump()));
}

TEST_F(ManualToolTest, BackUpChecksItsCorners) {
    ASSERT_EQ(Start(gnd, 0), 1);
    AltPush();
    goal().crn1Index = 1;
    goal().crn2Index = 1;
    EXPECT_FATAL(manualBackUp(), kErrBackUpOrder);
    goal().crn1Index = 0;
    goal().crn2Index = 5;
    EXPECT_FATAL(manualBackUp(), kErrBackUpRange);
    AltPop(false);
}

TEST_F(ManualToolTest, MinconAsksBeforeItReconnectsTheFormerEnd) {
    FirstRun();
    const std::string before = EditDump();
    answer(false);
    cmd(kCmdMincon);
    EXPECT_TRUE(edit.Has("CONFIRM This will create a ring connection.  Continue? -> no"));
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    EXPECT_EQ(ToolEventHook, &manualTrack); // finish, then the tool again
    answer(true);
    cmd(kCmdMincon);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_FALSE(DumpsEqual(before, EditDump()));
    EXPECT_EQ(goal().conn, 0);
    EXPECT_EQ(ToolEventHook, nullptr);
    undo();
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
}

TEST_F(ManualToolTest, TheWidthDialogRunsWithTheDialogWord) {
    ASSERT_EQ(Start(gnd, 0), 1);
    move(kPinX, kLowY);
    edit.script(kFormTrackWidth, {"New Width:=0.0400"});
    cmd(kCmdChangeWidth);
    EXPECT_TRUE(edit.Has("FORM 56315 Track Width"));
    EXPECT_EQ(g_edit.dialogRunning, 0);
    EXPECT_EQ(edit.cursorKind, kCursorTracking);
    EXPECT_EQ(int(Image().crn[0].width), int(goal().goalWidth));
    // While a dialog runs, opening the current object does nothing.
    g_edit.dialogRunning = 1;
    edit.lines.clear();
    EXPECT_EQ(manualTrack(kCmdToolStart), 1);
    EXPECT_TRUE(edit.lines.empty());
    g_edit.dialogRunning = 0;
}

// A connection at the corner limit: no try inserts a corner, the overlay
// keeps the gap; one corner fewer and the same try is taken.
TEST_F(ManualToolTest, NoTryPassesTheCornerLimit) {
    const Conn model = conn(gnd);
    for (int32_t n : std::vector<int32_t>{kConnInsertLimit - 1, kConnInsertLimit}) {
        Conn c = model;
        const Crn end = c.crn[1];
        for (int32_t i = 0; i < n - 1; ++i) {
            c.crn[i] = model.crn[0];
            c.crn[i].y = kPinY - i % 2; // a zig-zag the store keeps
            c.crn[i].x = kPinX + (i / 2) * 2;
            c.crn[i].layer = 0;
        }
        c.crn[n - 1] = end;
        c.head.count = int16_t(n);
        ConnPut(gnd, &c);
        urObjInvalidate();
        const std::string before = EditDump();
        ASSERT_EQ(Start(gnd, n - 2), 1);
        edit.lines.clear();
        move(int32_t(c.crn[n - 2].x), kLowY);
        EXPECT_EQ(edit.With("TRACK").empty(), n == kConnInsertLimit) << n;
        edit.lines.clear();
        cmd(kCmdInsert);
        EXPECT_EQ(edit.With("TRACK").empty(), n == kConnInsertLimit) << n;
        key(kKeyEscape);
        EXPECT_TRUE(DumpsEqual(before, EditDump()));
    }
}

} // namespace

namespace {

// "&Shove Route" runs no rule check on a try: the run through U1.5 that the
// manual tool refuses is shown.
TEST_F(ManualToolTest, ShoveRouteTriesWithoutTheRuleCheck) {
    for (int32_t t : std::vector<int32_t>{kToolManualRoute, kToolShoveRoute}) {
        tool(t);
        ASSERT_EQ(Start(gnd, 0), 1);
        move(kPinX, kLowY);
        move(kPinX + 20 * kGrid, kPinY);
        EXPECT_EQ(int32_t(Image().crn[1].x) == kPinX + 20 * kGrid, t == kToolShoveRoute) << t;
        key(kKeyEscape);
    }
}

// "&Shove Route" installs through the router's shove, which stores the
// connection under the router's key: the tool keeps it under that key too
// (under its map object the shove's store was a fatal key mismatch). Run
// straight through U1.5 the shove cannot clear the pad: refused, and said.
TEST_F(ManualToolTest, ShoveRouteKeepsTheConnectionUnderTheRoutersKey) {
    tool(kToolShoveRoute);
    FrontAppWindow()->toolState = kToolShoveRoute; // as the router sees the window
    const std::string before = EditDump();
    click(114000, 101000); // the GND gap
    ASSERT_EQ(ToolEventHook, &manualTrack);
    ASSERT_NE(goal().objIndex, 0);
    move(kPinX + 10 * kGrid, kPinY);
    move(kPinX + 20 * kGrid, kPinY);
    edit.lines.clear();
    click(kPinX + 20 * kGrid, kPinY);
    EXPECT_TRUE(edit.Has("BEEP"));
    EXPECT_EQ(edit.With("STATUS-SAY Not installed").size(), 1u);
    key(kKeyEscape);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    FrontAppWindow()->toolState = 0;
}

// "&Finish|F" installs as a click with no level open; finish (30044)
// rejects the tentative path and keeps the hook.
TEST_F(ManualToolTest, FinishCommands) {
    ASSERT_EQ(Start(gnd, 0), 1);
    const std::string before = EditDump();
    move(kPinX, kLowY);
    ASSERT_EQ(AltDepth(), 1);
    EXPECT_EQ(manualTrack(kCmdFinish), 1);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_EQ(ToolEventHook, &manualTrack);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    EXPECT_EQ(cmd(kCmdFinishRoute), 1);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_EQ(int32_t(conn(gnd).crn[1].y), kLowY);
    EXPECT_EQ(goal().crn1Index, 1);
    undo();
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
}

} // namespace

namespace {

// With the map in use both corners of a try lie inside the maze extent
// (bounds inclusive); the pointer outside it only sets cursor 4.
TEST_F(ManualToolTest, TriesStayInsideTheMazeExtent) {
    const MzBox extent = g_mzGrid.extent;
    ASSERT_EQ(Start(gnd, 0), 1);
    g_mzGrid.extent.maxY = kPinY - 1; // U1.4 just outside
    move(kPinX, kLowY);
    EXPECT_EQ(AltDepth() > 0 ? Image().head.count : 2, 2);
    EXPECT_EQ(edit.cursorKind, kCursorTracking);
    g_mzGrid.extent.maxY = kPinY; // on the bound
    move(kPinX, kLowY - kGrid);
    EXPECT_EQ(Image().head.count, 3);
    edit.lines.clear();
    g_mzGrid.extent.maxX = kPinX + kGrid;
    move(kPinX + 2 * kGrid, kLowY);
    EXPECT_EQ(edit.lines, std::vector<std::string>{"CURSOR 4"});
    g_mzGrid.extent = extent;
}

// A layer the start pin has no pad on: the vias cannot be assigned, the try
// fails. C1.1-C2.1 of SIG1 runs between pads on layer 1 alone.
TEST_F(ManualToolTest, ATryWithoutItsViasFails) {
    int32_t sig1 = 0;
    for (int32_t n = 1; n <= ConnCount() && !sig1; ++n) {
        const Conn c = conn(n);
        Net net{};
        NetGet(c.head.net, &net);
        if (std::string(NameText(net.name)) == "SIG1" && c.head.count == 2) sig1 = n;
    }
    ASSERT_NE(sig1, 0);
    const Conn c = conn(sig1);
    ASSERT_EQ(Start(sig1, 0), 1);
    move(int32_t(c.crn[0].x), int32_t(c.crn[0].y) - 4 * kGrid);
    edit.lines.clear();
    cmd(kCmdLayerBase + 2);
    EXPECT_TRUE(edit.Has("BEEP"));
    EXPECT_EQ(g_edit.pendingLayer, kLayerAuto);
    cmd(kCmdLayerBase + 1);
    EXPECT_EQ(g_edit.pendingLayer, 1);
    Conn image{};
    AltSave(kRecConn, sig1, &image);
    EXPECT_EQ(int(image.crn[0].layer), 1);
}

} // namespace
