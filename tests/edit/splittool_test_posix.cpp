// The split tool and the layer swap on the sample board in the Route view,
// driven through the dispatch with the real router and rule checker: the
// start on a routed segment (the moving piece in the overlay) and on a gap
// (manual routing takes over), a drag then an install with Undo, the
// diagonal join by the sweep's mode, refused moves and installs, abort,
// finish and the hand-overs, the layer commands with the net's mask and
// the sweep's enables, "Alternate &Level", the follow-up on a connection
// sharing the moved copper (with the object map), and the corner limit.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "db/nets.h"
#include "db/value.h"
#include "edit/viaedit.h"
#include "edit/splittool.h"
#include "edit/urtool.h"
#include "edit/support/editfixture.h"
#include "support/fatal.h"
#include "router/mzgrid.h"
#include "router/objmap.h"
#include "router/rulesvc.h"

// The router's object table (its header clashes with the shell's object kinds).
int32_t ObjFindConn(int32_t c);

namespace {

// The sample's connections.
enum : int32_t {
    kGndGap = 2, // GND U1.4-U2.4, unrouted
    kSig1 = 4,   // SIG1 U1.1-C1.2, routed on 2 then 1 (C1.2 is an SMD pad on layer 1)
    kSig2 = 5,   // SIG2 U1.7-U2.7, routed on layer 1; its net allows layer 1 only
    kVcc = 9,    // VCC J1.VCC-U1.5, routed on layer 1
};

using Pts = std::vector<std::pair<int32_t, int32_t>>;

int32_t RefuseAll(int32_t) { return 0; }

class SplitToolTest : public EditTest {
  protected:
    void SetUp() override {
        EditTest::SetUp();
        ASSERT_EQ(open(kKindRoute), 1);
        tool(kToolManualRoute);
        edit.lines.clear();
    }
    void TearDown() override {
        g_router.noCheck = 0;
        RulesInstall();
        EditTest::TearDown();
    }
    // The tool started through the dispatch's mouse-down path on the
    // middle of segment k of connection n.
    void Start(int32_t n, int32_t k) {
        const Conn c = conn(n);
        edit.mouseX = (c.crn[k].x + c.crn[k + 1].x) / 2;
        edit.mouseY = (c.crn[k].y + c.crn[k + 1].y) / 2;
        urToolDown(kCmdSegment);
    }
    // The connection in hand at segment k, then the tool started directly.
    int32_t Hold(int32_t n, int32_t k) {
        UrObjValidate(0);
        goal().conn = int16_t(n);
        goal().crn1Index = int16_t(k);
        goal().crn2Index = int16_t(k + 1);
        goal().objIndex = int16_t(ObjFindConn(n));
        goal().goalWidth = int16_t(conn(n).crn[k].width);
        return SplitInit();
    }
    static Pts Corners(const Conn& c) {
        Pts out;
        for (int32_t k = 0; k < c.head.count; ++k) {
            const int32_t x = c.crn[k].x, y = c.crn[k].y; // packed fields
            out.emplace_back(x, y);
        }
        return out;
    }
    // The connection as the tool's journal level holds it.
    static Conn Image(int32_t n) {
        Conn c{};
        AltSave(kRecConn, n, &c);
        return c;
    }
    static void NetLayers(int32_t n, int32_t mask) {
        Net net{};
        NetGet(conn(n).head.net, &net);
        net.netLevel = mask;
        NetPut(conn(n).head.net, &net);
    }
    static bool Tracking() { return ToolEventHook == &splitTrack; }
    // The object map names the entry at the point on layer 1.
    static bool MapHolds(int32_t x, int32_t y, int32_t entry) {
        ObjList list{};
        MapCellObjects(x, y, 1, &list);
        for (int32_t i = 0; i < list.count; ++i)
            if (list.entry[i] == entry) return true;
        return false;
    }
    // SIG2 with its top run at y 141000 up to x 120000, a jog down to the
    // old run and on to U2.7.
    const Pts movedSig2{{78000, 104000}, {95000, 104000},  {95000, 141000}, {120000, 141000},
                        {120000, 135000}, {156000, 135000}, {156000, 128000}};
};

TEST_F(SplitToolTest, StartOnARoutedSegmentShowsTheMovingPiece) {
    Start(kSig2, 2);
    ASSERT_EQ(goal().conn, kSig2);
    EXPECT_TRUE(Tracking());
    EXPECT_EQ(AltDepth(), 1);
    // Corners 2 and 3 carry no via and their outer segments are routed:
    // the piece grows to corners 1..4.
    EXPECT_TRUE(edit.Has("DRAW net=3 1..4 mode=5"));
    EXPECT_TRUE(edit.Has("TRACK 1 shown=1 corners=4"));
    EXPECT_EQ(edit.cursorKind, kCursorTracking);
    EXPECT_EQ(win()->gridStepX, DbHdr().routeGrid);
    // With a via at corner 2 the piece stops there.
    key(kKeyEscape);
    Conn c = conn(kSig2);
    c.crn[2].via = 1;
    ConnPut(kSig2, &c);
    edit.lines.clear();
    ASSERT_EQ(Hold(kSig2, 2), 1);
    EXPECT_TRUE(edit.Has("DRAW net=3 2..4 mode=5"));
    EXPECT_TRUE(edit.Has("TRACK 1 shown=1 corners=3"));
}

TEST_F(SplitToolTest, DragThenInstallThenUndo) {
    const std::string before = EditDump();
    Start(kSig2, 2);
    move(120000, 141000);
    EXPECT_EQ(Corners(Image(kSig2)), movedSig2);
    EXPECT_TRUE(edit.Has("TRACK 1 shown=1 corners=5")); // the changed stretch
    EXPECT_TRUE(DumpsEqual(before, EditDump()));       // nothing stored yet
    click(120000, 141000);
    EXPECT_EQ(Corners(conn(kSig2)), movedSig2);
    for (int32_t k = 0; k + 1 < conn(kSig2).head.count; ++k)
        EXPECT_EQ(int32_t(conn(kSig2).crn[k].layer), 1) << k;
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_FALSE(Tracking());
    EXPECT_EQ(goal().conn, 0);
    EXPECT_EQ(edit.cursorKind, kCursorInBox);
    EXPECT_TRUE(edit.Has("DECLARE &Undo|U on"));
    undo();
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
}

TEST_F(SplitToolTest, TheDiagonalJoinFollowsTheSweepsMode) {
    const Pts diagonal{{78000, 104000}, {95000, 104000},  {95000, 141000}, {120000, 141000},
                       {126000, 135000}, {156000, 135000}, {156000, 128000}};
    const std::pair<int16_t, const Pts*> cases[] = {
        {1, &diagonal}, {2, &diagonal}, {3, &movedSig2}, {16, &movedSig2}};
    for (const auto& [mode, want] : cases) {
        CurSweep().diagonal = mode;
        ASSERT_EQ(Hold(kSig2, 2), 1) << mode;
        move(120000, 141000);
        EXPECT_EQ(Corners(Image(kSig2)), *want) << mode;
        key(kKeyEscape);
        move(0, 0);
    }
}

TEST_F(SplitToolTest, SegmentsMoveInEveryOrientation) {
    struct Case {
        const char* what;
        bool reversed; // SIG2 stored end for end first
        int32_t k, x, y;
        Pts want;
    };
    const Case cases[] = {
        {"vertical, the lower part moved right", false, 1, 102000, 120000,
         {{78000, 104000}, {102000, 104000}, {102000, 120000}, {95000, 120000}, {95000, 135000},
          {156000, 135000}, {156000, 128000}}},
        {"the first segment: the pin's corner stays", false, 0, 87000, 106500,
         {{78000, 104000}, {78000, 106500}, {87000, 106500}, {87000, 104000}, {95000, 104000},
          {95000, 135000}, {156000, 135000}, {156000, 128000}}},
        {"the last segment, downwards: S slides along the level segment before", false, 3,
         153000, 132000,
         {{78000, 104000}, {95000, 104000}, {95000, 135000}, {153000, 135000}, {153000, 132000},
          {156000, 132000}, {156000, 128000}}},
        {"level towards smaller x", true, 1, 120000, 141000,
         {{156000, 128000}, {156000, 141000}, {120000, 141000}, {120000, 135000}, {95000, 135000},
          {95000, 104000}, {78000, 104000}}},
    };
    const Conn stored = conn(kSig2);
    for (const Case& c : cases) {
        Conn s = stored;
        if (c.reversed) ConnReverse(&s);
        ConnPut(kSig2, &s);
        move(0, 0);
        ASSERT_EQ(Hold(kSig2, c.k), 1) << c.what;
        move(c.x, c.y);
        EXPECT_EQ(Corners(Image(kSig2)), c.want) << c.what;
        key(kKeyEscape);
    }
}

TEST_F(SplitToolTest, TheInstallCarriesTheMoveIntoConnectionsSharingTheCopper) {
    // VCC's U1.8-U2.8 made J1.VCC-U2.8 along VCC's first two segments,
    // then on to (100000, 70000) and unrouted to U2.8.
    const Conn vcc = conn(kVcc);
    Conn other = conn(kVcc + 1);
    other.head.fromComp = vcc.head.fromComp;
    other.head.fromPin = vcc.head.fromPin;
    const Crn end = other.crn[other.head.count - 1];
    for (int32_t k = 0; k < 3; ++k) other.crn[k] = vcc.crn[k];
    other.crn[3] = vcc.crn[2];
    other.crn[3].x = 100000;
    other.crn[3].layer = 0;
    other.crn[4] = end;
    other.head.count = 5;
    ConnPut(kVcc + 1, &other);
    urObjInvalidate();
    const std::string before = EditDump();
    ASSERT_EQ(Hold(kVcc, 1), 1);
    move(60000, 64500);
    click(60000, 64500);
    const Pts moved{{48000, 40000}, {48000, 64500}, {60000, 64500}, {60000, 70000}, {78000, 70000}};
    Pts want = moved;
    want.emplace_back(78000, 92000);
    EXPECT_EQ(Corners(conn(kVcc)), want);
    want = moved;
    want.back().first = 100000; // the run goes on straight: one corner fewer
    want.emplace_back(150000, 128000);
    EXPECT_EQ(Corners(conn(kVcc + 1)), want);
    EXPECT_EQ(AltDepth(), 0);
    // The object map follows the other connection's new copper, and
    // returns with Undo.
    const int32_t entry = ObjFindConn(kVcc + 1);
    ASSERT_NE(entry, 0);
    EXPECT_TRUE(MapHolds(54000, 64500, entry));
    EXPECT_FALSE(MapHolds(52000, 70000, entry));
    undo();
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    EXPECT_FALSE(MapHolds(54000, 64500, entry));
    EXPECT_TRUE(MapHolds(52000, 70000, entry));
}

TEST_F(SplitToolTest, RefusedMovesKeepTheLastAcceptedShape) {
    const std::string before = EditDump();
    Start(kSig2, 2);
    move(120000, 141000);
    ASSERT_EQ(Corners(Image(kSig2)), movedSig2);
    // Down onto U2.8 (VCC): the rule check refuses, the overlay stays.
    edit.lines.clear();
    move(152000, 128000);
    EXPECT_EQ(Corners(Image(kSig2)), movedSig2);
    EXPECT_TRUE(edit.With("TRACK").empty());
    // Outside the maze extent: cursor 4 and no try.
    move(g_mzGrid.extent.maxX + 3000, 141000);
    EXPECT_EQ(edit.cursorKind, kCursorOutsideMaze);
    EXPECT_EQ(Corners(Image(kSig2)), movedSig2);
    // "&Shove Route" leaves it to the install: the same place is taken;
    // so it is without the rule check.
    win()->toolState = kToolShoveRoute;
    move(152000, 128000);
    EXPECT_NE(Corners(Image(kSig2)), movedSig2);
    win()->toolState = kToolManualRoute;
    move(120000, 141000);
    ASSERT_EQ(Corners(Image(kSig2)), movedSig2);
    g_router.noCheck = 1;
    move(152000, 128000);
    EXPECT_NE(Corners(Image(kSig2)), movedSig2);
    EXPECT_EQ(AltDepth(), 1);
    key(kKeyEscape);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
}

TEST_F(SplitToolTest, ARefusedInstallBeepsAndTheToolGoesOn) {
    const std::string before = EditDump();
    Start(kSig2, 2);
    move(120000, 141000);
    g_ruleServices.DrcCheckAlt = &RefuseAll;
    edit.lines.clear();
    click(120000, 141000);
    EXPECT_TRUE(edit.Has("BEEP"));
    EXPECT_TRUE(Tracking());
    EXPECT_EQ(goal().conn, kSig2);
    EXPECT_EQ(AltDepth(), 1);
    EXPECT_EQ(Corners(Image(kSig2)), movedSig2);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    // Accepted the second time.
    RulesInstall();
    click(120000, 141000);
    EXPECT_FALSE(Tracking());
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_EQ(Corners(conn(kSig2)), movedSig2);
}

TEST_F(SplitToolTest, AbortFinishAndHandOversLeaveTheDesign) {
    const std::string before = EditDump();
    // Esc: every level rejected, the connection let go.
    Start(kSig2, 2);
    move(120000, 141000);
    key(kKeyEscape);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_FALSE(Tracking());
    EXPECT_EQ(goal().conn, 0);
    EXPECT_EQ(edit.cursorKind, kCursorInBox);
    EXPECT_FALSE(edit.trackShown);
    // Finish rejects the levels and keeps the hook for the end of the tool.
    ASSERT_EQ(Hold(kSig2, 2), 1);
    move(120000, 141000);
    EXPECT_EQ(cmd(kCmdFinish), 1);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_TRUE(Tracking());
    // Until the tool ends, moves and layer commands change nothing.
    move(121500, 142500);
    cmd(kCmdConnDisplay + 1); // the window's own layer choice
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    key(kKeyEscape);
    // "Insert", "Delete" and "&Conn|0" end the split and start manual
    // routing on the piece.
    for (int32_t command : {int32_t(kCmdInsert), int32_t(kCmdDelete), int32_t(kCmdConnDisplay)}) {
        move(0, 0);
        ASSERT_EQ(Hold(kSig2, 2), 1);
        move(120000, 141000);
        EXPECT_EQ(cmd(command), 1) << command;
        EXPECT_FALSE(Tracking()) << command;
        EXPECT_EQ(AltDepth(), 0) << command;
        EXPECT_TRUE(DumpsEqual(before, EditDump())) << command;
        key(kKeyEscape);
    }
}

TEST_F(SplitToolTest, WidthDialogAndRestartKeepOneToolLevel) {
    ASSERT_EQ(Hold(kSig2, 2), 1);
    move(120000, 141000);
    // "Change &Width|W": the goal width, then the same pointer again.
    edit.script(kFormTrackWidth, {"New Width:=" + std::string(ValueFormat(20 * DbHdr().connGrid))});
    EXPECT_EQ(cmd(kCmdChangeWidth), 1);
    EXPECT_EQ(goal().goalWidth, 20);
    EXPECT_EQ(g_edit.dialogRunning, 0);
    const Conn c = Image(kSig2);
    ASSERT_EQ(Corners(c), movedSig2);
    for (int32_t k = 2; k <= 4; ++k) EXPECT_EQ(int32_t(c.crn[k].width), 20) << k;
    EXPECT_EQ(int32_t(c.crn[5].width), 15);
    EXPECT_EQ(AltDepth(), 1);
    // Opening the current object restarts the tool on it: still one level.
    EXPECT_EQ(cmd(kCmdToolStart), 1);
    EXPECT_TRUE(Tracking());
    EXPECT_EQ(goal().conn, kSig2);
    EXPECT_EQ(AltDepth(), 1);
    // While the tool's dialog runs it is ignored.
    g_edit.dialogRunning = 1;
    EXPECT_EQ(cmd(kCmdToolStart), 1);
    EXPECT_EQ(AltDepth(), 1);
    g_edit.dialogRunning = 0;
    key(kKeyEscape);
    EXPECT_EQ(AltDepth(), 0);
}

TEST_F(SplitToolTest, TheNetsOtherConnectionsPastTenOnlyNearTheView) {
    // GND: U1.4-U2.4 routed on its first segment, eleven more U1.4-U2.4
    // beside J1.GND-U1.4: twelve other connections.
    Conn gap = conn(kGndGap);
    Crn bend = gap.crn[1];
    bend.y = gap.crn[0].y;
    gap.crn[2] = gap.crn[1];
    gap.crn[1] = bend;
    gap.crn[0].layer = 1;
    gap.head.count = 3;
    const Conn copy = conn(kGndGap);
    ConnPut(kGndGap, &gap);
    for (int32_t i = 0; i < 11; ++i) ConnPut(ConnAdd(), &copy);
    urObjInvalidate();
    // A test box around J1.GND alone: the map's extent there, a display box
    // of no width.
    const Crn j1 = conn(1).crn[0];
    DbHdr().dispMaxX = DbHdr().dispMinX;
    const int32_t highlighted[] = {12, 11}; // J1.GND inside the box, then not
    ASSERT_EQ(Hold(kGndGap, 0), 1); // the objects loaded
    key(kKeyEscape);
    for (int32_t inside = 0; inside < 2; ++inside) {
        const MzBox kept = g_mzGrid.extent;
        const int32_t off = inside == 0 ? 0 : 10000;
        g_mzGrid.extent = MzBox{j1.x - 1 + off, j1.y - 1, j1.x + 1 + off, j1.y + 1};
        edit.lines.clear();
        EXPECT_EQ(Hold(kGndGap, 0), 1);
        g_mzGrid.extent = kept;
        // The piece (corners 0..1) and the two-corner connections drawn.
        EXPECT_EQ(edit.Count("DRAW net=1 0..1 mode=5"), highlighted[inside]) << inside;
        key(kKeyEscape);
    }
}

TEST_F(SplitToolTest, StartChecksAndTheGapHandOver) {
    goal().conn = 0;
    EXPECT_FATAL(SplitInit(), kErrSplitNoConn);
    goal().conn = kSig2;
    goal().crn1Index = 2;
    goal().crn2Index = 3;
    goal().objIndex = 0;
    EXPECT_FATAL(SplitInit(), kErrSplitNoMapObj);
    // A gap goes to manual routing: no split level, no split hook.
    const std::string before = EditDump();
    Hold(kGndGap, 0);
    EXPECT_FALSE(Tracking());
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    // An install that leaves a level open is an internal error.
    AltPush();
    ASSERT_EQ(Hold(kSig2, 2), 1);
    move(120000, 141000);
    EXPECT_FATAL(click(120000, 141000), kErrSplitDepth);
    AltAdjustDepth(0);
}

TEST_F(SplitToolTest, LayerCommandsSwapBySegmentMaskAndVias) {
    // SIG2's net lacks layer 2: a beep, nothing changes, the tool goes on.
    const std::string before = EditDump();
    ASSERT_EQ(Hold(kSig2, 2), 1);
    edit.lines.clear();
    EXPECT_EQ(cmd(kCmdConnDisplay + 2), 1);
    EXPECT_TRUE(edit.Has("BEEP"));
    EXPECT_TRUE(Tracking());
    EXPECT_EQ(AltDepth(), 1);
    EXPECT_EQ(swapSeg(2), 0);
    key(kKeyEscape);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));

    // SIG1's last segment ends on C1.2, an SMD pad on layer 1 only: no via
    // can take it to layer 2.
    ASSERT_EQ(Hold(kSig1, 3), 1);
    EXPECT_EQ(swapSeg(2), 0);
    EXPECT_EQ(AltDepth(), 1);
    key(kKeyEscape);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));

    // With the net allowing layer 2 and the sweep not enabling it, the swap
    // still goes: vias at both ends, installed, undoable.
    NetLayers(kSig2, 3);
    CurSweep().enable[2] = 0;
    const std::string allowed = EditDump();
    ASSERT_EQ(Hold(kSig2, 2), 1);
    move(120000, 141000); // a move the swap replaces
    EXPECT_EQ(cmd(kCmdConnDisplay + 2), 1);
    const Conn c = conn(kSig2);
    ASSERT_EQ(c.head.count, 5);
    EXPECT_EQ(int32_t(c.crn[1].layer), 1);
    EXPECT_EQ(int32_t(c.crn[2].layer), 2);
    EXPECT_EQ(int32_t(c.crn[3].layer), 1);
    EXPECT_EQ(int32_t(c.crn[2].via), 1);
    EXPECT_EQ(int32_t(c.crn[3].via), 1);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_FALSE(Tracking());
    undo();
    EXPECT_TRUE(DumpsEqual(allowed, EditDump()));
}

TEST_F(SplitToolTest, AlternateLevelTriesTheNeighboursThenTheWindowsLayers) {
    // VCC's segment 1 lies between two layer-1 segments: only the window's
    // layers are left; layer 1 and 0 are never tried.
    const std::string before = EditDump();
    win()->activeLayer = 1;
    win()->previousLayer = 0;
    ASSERT_EQ(Hold(kVcc, 1), 1);
    edit.lines.clear();
    EXPECT_EQ(cmd(kCmdAlternateLevel), 1);
    EXPECT_TRUE(edit.Has("BEEP"));
    EXPECT_TRUE(Tracking());
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    win()->previousLayer = 2;
    EXPECT_EQ(cmd(kCmdAlternateLevel), 1);
    const Conn c = conn(kVcc);
    EXPECT_EQ(int32_t(c.crn[1].layer), 2);
    EXPECT_EQ(int32_t(c.crn[1].via), 1);
    EXPECT_EQ(int32_t(c.crn[2].via), 1);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_FALSE(Tracking());
    // Segment 2 now lies after the layer-2 segment: the one before wins.
    const std::string swapped = EditDump();
    win()->activeLayer = 0;
    win()->previousLayer = 0;
    ASSERT_EQ(Hold(kVcc, 2), 1);
    EXPECT_EQ(splitAltLayer(), 1);
    EXPECT_EQ(int32_t(Image(kVcc).crn[2].layer), 2);
    key(kKeyEscape);
    EXPECT_TRUE(DumpsEqual(swapped, EditDump()));
    // Segment 0 has none before it: the segment after the next corner.
    ASSERT_EQ(Hold(kVcc, 0), 1);
    EXPECT_EQ(splitAltLayer(), 1);
    EXPECT_EQ(int32_t(Image(kVcc).crn[0].layer), 2);
    EXPECT_EQ(int32_t(Image(kVcc).crn[1].via), 0); // no layer change left there
    key(kKeyEscape);
}

TEST_F(SplitToolTest, ExchangeEndsRestartsOnTheTurnedPiece) {
    ASSERT_EQ(Hold(kSig2, 1), 1);
    EXPECT_EQ(cmd(kCmdExchangeEnds), 1);
    EXPECT_EQ(goal().crn1Index, 5 - 1 - 2);
    EXPECT_EQ(goal().crn2Index, 3);
    EXPECT_TRUE(Tracking());
    EXPECT_EQ(AltDepth(), 1);
    EXPECT_EQ(conn(kSig2).crn[0].x, 156000); // stored turned round
}

TEST_F(SplitToolTest, AConnectionWithoutRoomForTheCopiesDoesNotStart) {
    // SIG2 with its second segment cut into many short ones.
    Conn c = conn(kSig2);
    const Crn last = c.crn[4], third = c.crn[3];
    const int32_t count = kConnInsertLimit - kSplitCornersAdded + 1;
    for (int32_t k = 2; k < count - 2; ++k) {
        c.crn[k] = c.crn[1];
        c.crn[k].y = 104000 + (k - 1) * 30;
    }
    c.crn[count - 2] = third;
    c.crn[count - 1] = last;
    c.head.count = int16_t(count);
    ConnPut(kSig2, &c);
    urObjInvalidate();
    UrObjValidate(0);
    const std::string before = EditDump();
    edit.lines.clear();
    EXPECT_EQ(Hold(kSig2, count - 3), 0);
    EXPECT_TRUE(edit.Has("BEEP"));
    EXPECT_FALSE(Tracking());
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    // One corner fewer: the tool starts and a move fits.
    c.crn[count - 3] = c.crn[count - 2];
    c.crn[count - 2] = c.crn[count - 1];
    c.head.count = int16_t(count - 1);
    ConnPut(kSig2, &c);
    urObjInvalidate();
    UrObjValidate(0);
    ASSERT_EQ(Hold(kSig2, count - 4), 1);
    move(120000, 141000);
    EXPECT_LE(Image(kSig2).head.count, kConnInsertLimit);
    key(kKeyEscape);
}

} // namespace
