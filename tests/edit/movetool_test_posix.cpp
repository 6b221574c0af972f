// The move tool on the sample board in the Route view: the drag handle and
// its index rules (a table), the tool's start with its hand-overs and
// internal errors, the tries of the dragged corner (end snap, rule-check
// variants), clicks that commit, abort, finish, a refused install, the
// Shove retries, the free end and the commands that hand over, the follow-up
// on the net's other connection, and Undo.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "db/names.h"
#include "db/nets.h"
#include "edit/manualtool.h"
#include "edit/movetool.h"
#include "edit/splittool.h"
#include "edit/urtool.h"
#include "edit/support/editfixture.h"
#include "router/maze.h"
#include "router/mzgrid.h"

int32_t ObjFindConn(int32_t c);

namespace {

// SIG2 (conn 5): (78000,104000) (95000,104000) (95000,135000) (156000,135000)
// (156000,128000), every segment on layer 1; U2.8 of VCC lies at
// (150000,128000).
constexpr int32_t kSegX = 125500, kSegY = 135000; // the middle of SIG2's segment 2

class MoveToolTest : public EditTest {
  protected:
    void SetUp() override {
        EditTest::SetUp();
        ASSERT_EQ(open(kKindRoute), 1);
        tool(kToolManualRoute);
        sig2 = ConnOfNet("SIG2");
        ASSERT_NE(sig2, 0);
        edit.lines.clear();
    }
    static int32_t ConnOfNet(const char* name) {
        for (int32_t n = 1; n <= ConnCount(); ++n) {
            Net net{};
            NetGet(conn(n).head.net, &net);
            if (std::string(NameText(net.name)) == name) return n;
        }
        return 0;
    }
    // Connection n in hand at corner k, as a pick leaves it.
    static void Hold(int32_t n, int32_t k) {
        UrObjValidate(0);
        goal() = MzGoal{};
        goal().conn = int16_t(n);
        goal().crn1Index = int16_t(k);
        goal().crn2Index = int16_t(k + 1);
        goal().objIndex = int16_t(ObjFindConn(n));
    }
    // Starts the move on SIG2's segment 2 and drags its corner to
    // (110000, 150000) with one accepted click; the tool keeps dragging.
    void Drag() {
        click(kSegX, kSegY);
        ASSERT_EQ(ToolEventHook, &moveTrack);
        win()->gridStepX = win()->gridStepY = 500;
        click(110000, 150000);
        edit.lines.clear();
    }
    int32_t sig2 = 0;
};


TEST_F(MoveToolTest, TheHandleIndexRules) {
    struct Case {
        const char* name;
        int32_t k;
        bool force, allow;
        int32_t viaAt; // a via on this corner (-1 none)
        int32_t bendX; // corner 1's x (segment 1 off-angle when not 95000: class 1 at 2)
        int32_t nextY; // corner 3's y (segment 2 off-angle when not 135000: class 2 at 2)
        bool reversed;
        int32_t latched, dragged;
    } cases[] = {
        {"plain", 2, false, false, -1, 95000, 135000, false, 2, 3},
        {"first corner", 0, false, false, -1, 95000, 135000, false, 0, 1},
        {"forced", 1, true, false, -1, 95000, 135000, true, 3, 4},
        {"forced after a via", 2, true, false, 1, 95000, 135000, true, 3, 4},
        {"class 1 forced after a via", 2, true, false, 1, 90000, 135000, true, 2, 3},
        {"class 1 allowed", 2, false, true, -1, 90000, 135000, true, 2, 3},
        {"class 1 not allowed", 2, false, false, -1, 90000, 135000, false, 2, 3},
        {"class 0 allowed", 2, false, true, -1, 95000, 135000, false, 2, 3},
        {"class 2 allowed", 2, false, true, -1, 95000, 130000, false, 2, 3},
        {"class 3 allowed", 2, false, true, -1, 90000, 130000, false, 2, 3},
        {"class 2 forced after a via", 2, true, false, 1, 95000, 130000, true, 3, 4},
        {"class 3 forced", 2, true, false, -1, 90000, 130000, true, 2, 3},
    };
    const Conn original = conn(sig2);
    for (const Case& t : cases) {
        Conn c = original;
        c.crn[1].x = t.bendX;
        c.crn[3].y = t.nextY;
        if (t.viaAt >= 0) c.crn[t.viaAt].via = 1;
        ConnPut(sig2, &c);
        const Conn stored = conn(sig2);
        goal().conn = int16_t(sig2);
        goal().crn1Index = int16_t(t.k);
        AltPush();
        ASSERT_EQ(moveInsertHandle(t.force, t.allow), 1) << t.name;
        Conn img{};
        AltSave(kRecConn, sig2, &img);
        EXPECT_EQ(int32_t(img.head.count), int32_t(stored.head.count) + 1) << t.name;
        EXPECT_EQ(int32_t(img.crn[0].x),
                  t.reversed ? int32_t(stored.crn[4].x) : int32_t(stored.crn[0].x))
            << t.name;
        int32_t latchedCount = 0;
        for (int32_t k = 0; k < img.head.count; ++k)
            if (img.crn[k].flags & kCrnLatched) {
                ++latchedCount;
                EXPECT_EQ(k, t.latched) << t.name;
            }
        EXPECT_EQ(latchedCount, 1) << t.name;
        EXPECT_EQ(goal().crn1Index, t.dragged) << t.name;
        EXPECT_EQ(goal().crn2Index, t.dragged + 1) << t.name;
        EXPECT_EQ(int32_t(img.crn[t.latched + 1].via), 0) << t.name; // the copy carries no via
        EXPECT_EQ(int32_t(img.crn[t.dragged].x), int32_t(img.crn[t.latched].x)) << t.name;
        AltAdjustDepth(0);
        ConnPut(sig2, &original);
    }
}

TEST_F(MoveToolTest, TheHandleIsReFoundAndClamped) {
    struct Case {
        int32_t latched, crn1, want;
    } cases[] = {
        {2, 0, 2},  // the last corner at the Latched one's place and layer
        {-1, 0, 0}, // none Latched: crn1Index's own place, at least 0
        {4, 0, 3},  // at most count - 2
        {0, 3, 1},  // Latched at corner 0: at least 1
    };
    for (const Case& t : cases) {
        Conn c = conn(sig2);
        for (int32_t k = 0; k < c.head.count; ++k)
            c.crn[k].flags = 0;
        if (t.latched >= 0) c.crn[t.latched].flags = kCrnLatched;
        goal().crn1Index = int16_t(t.crn1);
        validateCrnIndexes(&c);
        EXPECT_EQ(goal().crn1Index, t.want) << t.latched;
        EXPECT_EQ(goal().crn2Index, t.want + 1) << t.latched;
    }
}

TEST_F(MoveToolTest, DraggingWithClicksCommitsAndUndoRestores) {
    const std::string before = EditDump();
    click(kSegX, kSegY);
    ASSERT_EQ(ToolEventHook, &moveTrack);
    EXPECT_EQ(AltDepth(), 1);
    EXPECT_EQ(goal().crn1Index, 3);
    EXPECT_EQ(edit.cursorKind, 3);
    win()->gridStepX = win()->gridStepY = 500; // the test's points are exact
    // A pointer move only shows the try.
    move(100000, 140000);
    EXPECT_EQ(AltDepth(), 1);
    Conn img{};
    AltSave(kRecConn, sig2, &img);
    EXPECT_EQ(int32_t(img.crn[3].x), 95000);
    EXPECT_TRUE(edit.trackShown);
    // A click on an off-angle bend keeps dragging from a new handle.
    click(110000, 150000);
    ASSERT_EQ(ToolEventHook, &moveTrack);
    AltSave(kRecConn, sig2, &img);
    EXPECT_EQ(int32_t(img.crn[3].x), 110000);
    EXPECT_EQ(goal().crn1Index, 4);
    int32_t latched = 0;
    for (int32_t k = 0; k < img.head.count; ++k)
        latched += (img.crn[k].flags & kCrnLatched) ? 1 : 0;
    EXPECT_EQ(latched, 1);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    // A click where both segments are level or 45 degrees installs.
    click(141000, 150000);
    EXPECT_EQ(ToolEventHook, nullptr);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_EQ(goal().conn, 0);
    EXPECT_EQ(edit.cursorKind, 2);
    EXPECT_TRUE(edit.Has("DECLARE &Undo|U on"));
    const Conn moved = conn(sig2);
    ASSERT_EQ(int32_t(moved.head.count), 7);
    EXPECT_EQ(int32_t(moved.crn[3].x), 110000);
    EXPECT_EQ(int32_t(moved.crn[4].x), 141000);
    EXPECT_EQ(int32_t(moved.crn[4].y), 150000);
    for (int32_t k = 0; k < int32_t(moved.head.count); ++k)
        EXPECT_EQ(int32_t(moved.crn[k].flags) & kCrnLatched, 0);
    EXPECT_FALSE(DumpsEqual(before, EditDump()));
    undo();
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
}

// A click near a corner of the L that SIG2 makes at (95000,135000) drags
// that corner itself: no handle splits off it, so a click where both legs
// run level or at 45 degrees moves the corner and leaves no spike. A click
// along the segment splits a handle off its first corner instead.
TEST_F(MoveToolTest, APickNearACornerDragsThatCornerItself) {
    using Corners = std::vector<std::pair<int32_t, int32_t>>;
    auto corners = [](const Conn& c) {
        Corners out;
        for (int32_t k = 0; k < c.head.count; ++k)
            out.emplace_back(int32_t(c.crn[k].x), int32_t(c.crn[k].y));
        return out;
    };
    click(95000, 134000); // on the vertical leg, next to the corner
    ASSERT_EQ(ToolEventHook, &moveTrack);
    EXPECT_EQ(goal().work, 1);
    // The pick turned the stored connection round to start near the click.
    const Corners picked = corners(conn(sig2));
    Conn img{};
    AltSave(kRecConn, sig2, &img);
    ASSERT_EQ(corners(img), picked) << "a handle was split off the corner";
    const int32_t v = goal().crn1Index;
    EXPECT_EQ(picked[size_t(v)], std::make_pair(95000, 135000));
    win()->gridStepX = win()->gridStepY = 500;
    click(126000, 135000); // level to U2.7's side, 45 degrees to U1.7's
    EXPECT_EQ(ToolEventHook, nullptr);
    EXPECT_EQ(AltDepth(), 0);
    const Corners want = {
        {156000, 128000}, {156000, 135000}, {126000, 135000}, {95000, 104000}, {78000, 104000}};
    EXPECT_EQ(corners(conn(sig2)), want);
    undo();
    EXPECT_EQ(corners(conn(sig2)), picked) << "Undo restores the L";
    // Along the segment, far from both corners: a handle.
    click(95000, 120000);
    ASSERT_EQ(ToolEventHook, &moveTrack);
    EXPECT_EQ(goal().work, 0);
    AltSave(kRecConn, sig2, &img);
    EXPECT_EQ(int32_t(img.head.count), 6);
    key(kKeyEscape);
}

TEST_F(MoveToolTest, AbortInstallsWhatTheClicksAccepted) {
    click(kSegX, kSegY);
    ASSERT_EQ(ToolEventHook, &moveTrack);
    win()->gridStepX = win()->gridStepY = 500;
    click(110000, 150000);
    move(120000, 160000);
    key(kKeyEscape);
    EXPECT_EQ(ToolEventHook, nullptr);
    EXPECT_EQ(AltDepth(), 0);
    const Conn moved = conn(sig2);
    bool atClick = false, atMove = false;
    for (int32_t k = 0; k < moved.head.count; ++k) {
        atClick = atClick || (moved.crn[k].x == 110000 && moved.crn[k].y == 150000);
        atMove = atMove || moved.crn[k].x == 120000;
    }
    EXPECT_TRUE(atClick);
    EXPECT_FALSE(atMove);
}

TEST_F(MoveToolTest, FinishKeepsTheAcceptedPositionsWithoutTheHandle) {
    click(kSegX, kSegY);
    ASSERT_EQ(ToolEventHook, &moveTrack);
    win()->gridStepX = win()->gridStepY = 500;
    click(110000, 150000);
    urFinishTrack();
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_EQ(ToolEventHook, &moveTrack); // the connection is still in hand
    const Conn c = conn(sig2);
    bool atClick = false;
    for (int32_t k = 0; k < c.head.count; ++k) {
        EXPECT_EQ(c.crn[k].flags & kCrnLatched, 0) << k;
        atClick = atClick || (c.crn[k].x == 110000 && c.crn[k].y == 150000);
    }
    EXPECT_TRUE(atClick);
    urEndTool();
    EXPECT_EQ(ToolEventHook, nullptr);
    EXPECT_EQ(goal().conn, 0);
    EXPECT_EQ(AltDepth(), 0);
}

// A repaint's open-current-object during a drag leaves the drag as it
// stands: the off-angle bend a click accepted is not installed by it.
TEST_F(MoveToolTest, OpenCurrentObjectKeepsTheDragGoing) {
    const std::string before = EditDump();
    click(kSegX, kSegY);
    ASSERT_EQ(ToolEventHook, &moveTrack);
    win()->gridStepX = win()->gridStepY = 500;
    click(110000, 150000);
    const int32_t dragged = goal().crn1Index;
    cmd(kCmdToolStart);
    EXPECT_EQ(ToolEventHook, &moveTrack);
    EXPECT_EQ(AltDepth(), 1);
    EXPECT_EQ(goal().crn1Index, dragged);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    key(kKeyEscape);
    EXPECT_EQ(ToolEventHook, nullptr);
    EXPECT_EQ(AltDepth(), 0);
}

TEST_F(MoveToolTest, TheToolEndsWhenAnotherCommandLetGoOfTheConnection) {
    click(kSegX, kSegY);
    ASSERT_EQ(ToolEventHook, &moveTrack);
    urFinishTrack();
    goal().conn = 0; // as a placed via leaves it
    move(100000, 140000);
    EXPECT_EQ(ToolEventHook, nullptr);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_EQ(edit.cursorKind, 2);
}

TEST_F(MoveToolTest, ARefusedInstallRepaintsTheOriginalAndRejects) {
    const std::string before = EditDump();
    g_router.noCheck = 1; // the tries pass; the install's own check refuses
    click(kSegX, kSegY);
    ASSERT_EQ(ToolEventHook, &moveTrack);
    win()->gridStepX = win()->gridStepY = 500;
    edit.lines.clear();
    click(125500, 104500); // the segment after runs over U2.8
    EXPECT_TRUE(edit.Has("BEEP"));
    EXPECT_TRUE(edit.Has("PAINTORIGINAL"));
    EXPECT_EQ(ToolEventHook, nullptr);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_EQ(edit.cursorKind, 2);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    g_router.noCheck = 0;
}

TEST_F(MoveToolTest, ARefusedHandOverKeepsThePieceOfTheStoredConnection) {
    const std::string before = EditDump();
    g_router.noCheck = 1;
    Hold(sig2, 2);
    ASSERT_EQ(MoveInit(), 1);
    ASSERT_EQ(findPath(125500, 104500), 1); // over U2.8: the install refuses
    cmd(kCmdDelete);
    EXPECT_NE(ToolEventHook, &moveTrack);
    EXPECT_EQ(goal().crn1Index, 2);
    EXPECT_EQ(goal().crn2Index, 3);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    g_router.noCheck = 0;
}

TEST_F(MoveToolTest, InsertAndExchangeEndsMakeANewHandle) {
    Hold(sig2, 2);
    goal().work = 1; // picked on corner 2 itself: no handle yet
    ASSERT_EQ(MoveInit(), 1);
    Conn img{};
    auto latched = [&]() {
        AltSave(kRecConn, sig2, &img);
        int32_t at = -1, n = 0;
        for (int32_t k = 0; k < img.head.count; ++k)
            if (img.crn[k].flags & kCrnLatched) at = k, ++n;
        return n == 1 ? at : -1;
    };
    EXPECT_EQ(latched(), -1); // none
    EXPECT_EQ(goal().crn1Index, 2);
    cmd(kCmdInsert);
    EXPECT_EQ(ToolEventHook, &moveTrack);
    EXPECT_EQ(latched(), 2);
    EXPECT_EQ(int32_t(img.head.count), 6);
    EXPECT_EQ(goal().crn1Index, 3);
    cmd(kCmdExchangeEnds);
    EXPECT_EQ(ToolEventHook, &moveTrack);
    EXPECT_EQ(latched(), 2);
    EXPECT_EQ(int32_t(img.crn[0].x), 156000); // turned end for end
    EXPECT_EQ(int32_t(img.crn[2].x), 95000);
    EXPECT_EQ(int32_t(img.crn[2].y), 135000);
    EXPECT_EQ(goal().crn1Index, 3);
    key(kKeyEscape);
    EXPECT_EQ(AltDepth(), 0);
    const Conn c = conn(sig2);
    for (int32_t k = 0; k < c.head.count; ++k)
        EXPECT_EQ(c.crn[k].flags & kCrnLatched, 0);
}

TEST_F(MoveToolTest, ARuleBreakingSegmentIsTriedUnrouted) {
    struct Case {
        int32_t x, y;
        uint8_t before, after; // the layers of the segments at the dragged corner
    } cases[] = {
        {125500, 104500, 1, 0}, // the segment after runs over U2.8
        {155000, 127000, 0, 1}, // the segment before does
    };
    for (const Case& t : cases) {
        Hold(sig2, 2);
        ASSERT_EQ(MoveInit(), 1);
        ASSERT_EQ(goal().crn1Index, 3);
        ASSERT_EQ(findPath(t.x, t.y), 1) << t.x;
        Conn img{};
        AltSave(kRecConn, sig2, &img);
        EXPECT_EQ(int32_t(img.crn[3].x), t.x);
        EXPECT_EQ(int32_t(img.crn[2].layer), t.before) << t.x;
        EXPECT_EQ(int32_t(img.crn[3].layer), t.after) << t.x;
        key(kKeyEscape);
        undo();
    }
}

TEST_F(MoveToolTest, AClickThatLeavesAFreeEndInstallsAndHandsOver) {
    const std::string before = EditDump();
    click(kSegX, kSegY);
    ASSERT_EQ(ToolEventHook, &moveTrack);
    win()->gridStepX = win()->gridStepY = 500;
    click(125500, 104500); // taken with the segment after unrouted: a free end
    EXPECT_NE(ToolEventHook, &moveTrack);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_EQ(goal().conn, sig2); // in hand for manual routing
    const Conn c = conn(sig2);
    const int32_t k = goal().crn1Index;
    ASSERT_LT(k, int32_t(c.head.count) - 1);
    EXPECT_EQ(int32_t(c.crn[k].x), 125500);
    EXPECT_EQ(int32_t(c.crn[k].y), 104500);
    EXPECT_EQ(int32_t(c.crn[k].layer), 0);
    EXPECT_EQ(goal().crn2Index, k + 1);
    urEndTool();
    undo();
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
}

TEST_F(MoveToolTest, TheEndSnapWaitsForHalfTheDistanceBack) {
    g_router.noCheck = 1;
    Hold(sig2, 0);
    ASSERT_EQ(MoveInit(), 1);
    ASSERT_EQ(goal().crn1Index, 1); // corner 0 (104000) lies off the 1500 grid
    struct Case {
        int32_t downY, y, want;
    } cases[] = {
        {103000, 103000, 103000}, // 1000 short of the end, not back at all
        {103400, 103000, 103000}, // back by 400, not more than 500
        {103600, 103000, 104000}, // back by 600: onto the end's y
        {105000, 105000, 105000}, // past the end: beyond by 1000, not back
        {104400, 105000, 104000}, // back by 600 the other way
        {101000, 102000, 102000}, // 2000 away: outside the snap distance
    };
    for (const Case& t : cases) {
        edit.mouseX = 86000;
        edit.mouseY = t.downY;
        ASSERT_EQ(findPath(86000, t.y), 1);
        Conn img{};
        AltSave(kRecConn, sig2, &img);
        EXPECT_EQ(int32_t(img.crn[1].x), 86000);
        EXPECT_EQ(int32_t(img.crn[1].y), t.want) << t.downY << " " << t.y;
    }
    key(kKeyEscape);
    g_router.noCheck = 0;
}

TEST_F(MoveToolTest, GapsShoveAndPiecesOutsideTheMazeGoToManualRouting) {
    const std::string before = EditDump();
    const int32_t gnd = ConnOfNet("GND") + 1; // U1.4-U2.4, unrouted
    auto start = [&](int32_t n, int32_t k) {
        Hold(n, k);
        edit.lines.clear();
        MoveInit();
        EXPECT_NE(ToolEventHook, &moveTrack);
        EXPECT_EQ(AltDepth(), 0);
        EXPECT_EQ(goal().crn1Index, k);
        EXPECT_EQ(goal().crn2Index, k + 1);
        EXPECT_TRUE(DumpsEqual(before, EditDump()));
    };
    start(gnd, 0);
    win()->toolState = kToolShoveRoute;
    start(sig2, 2);
    win()->toolState = kToolManualRoute;
    const MzBox extent = g_mzGrid.extent;
    g_mzGrid.extent.maxX = 150000; // SIG2's corner 3 lies outside
    start(sig2, 2);
    g_mzGrid.extent = extent;
    // The pointer outside the maze extent: cursor 4 and nothing tried.
    Hold(sig2, 0);
    ASSERT_EQ(MoveInit(), 1);
    edit.lines.clear();
    move(extent.maxX + 3000, 100500);
    EXPECT_EQ(edit.cursorKind, 4);
    EXPECT_EQ(findPath(extent.maxX + 3000, 100500), 0);
    key(kKeyEscape);
}

TEST_F(MoveToolTest, TheInstallCarriesTheMoveOntoTheNetsOtherConnection) {
    // GND's two connections share their first run from the in-hand
    // connection's first corner (the path check's own case, here driven
    // through the tool). The rules are off: only the follow-up counts.
    const int32_t a = ConnOfNet("GND"), b = a + 1;
    auto routed = [](Conn c, std::vector<std::pair<int32_t, int32_t>> inner) {
        const Crn first = c.crn[0], last = c.crn[c.head.count - 1];
        c.head.count = int16_t(inner.size() + 2);
        for (size_t k = 0; k < inner.size(); ++k) {
            c.crn[k + 1] = first;
            c.crn[k + 1].x = inner[k].first;
            c.crn[k + 1].y = inner[k].second;
        }
        c.crn[inner.size() + 1] = last;
        for (int32_t k = 0; k < c.head.count; ++k) {
            c.crn[k].layer = k + 1 < c.head.count ? 1 : 0;
            c.crn[k].via = 0;
            c.crn[k].flags = 0;
        }
        return c;
    };
    Conn ca = conn(a);
    ConnReverse(&ca); // from U1.4, where b starts
    const Crn p = ca.crn[0];
    const std::vector<std::pair<int32_t, int32_t>> run = {
        {p.x + 10000, p.y}, {p.x + 10000, p.y - 12000}, {p.x + 20000, p.y - 12000}};
    ca = routed(ca, run);
    ConnPut(a, &ca);
    // b from the same pin along the same run, then on to its other end.
    Conn cb = conn(b);
    const bool turned = !(cb.crn[0].x == p.x && cb.crn[0].y == p.y);
    if (turned) ConnReverse(&cb);
    ASSERT_TRUE(cb.crn[0].x == p.x && cb.crn[0].y == p.y);
    std::vector<std::pair<int32_t, int32_t>> longer = run;
    longer.push_back({p.x + 20000, p.y - 40000});
    cb = routed(cb, longer);
    if (turned) ConnReverse(&cb);
    cb.crn[cb.head.count - 1].layer = 0;
    ConnPut(b, &cb);
    urObjInvalidate();
    const std::string before = EditDump();
    g_router.noCheck = 1;
    g_router.routeViewMaze = 0;
    Hold(a, 2);
    goal().work = 1; // the pick lay on corner 2 itself: no handle
    ASSERT_EQ(MoveInit(), 1);
    ASSERT_EQ(goal().crn1Index, 2);
    ASSERT_EQ(findPath(p.x + 14000, p.y - 12000), 1);
    key(kKeyEscape);
    EXPECT_EQ(AltDepth(), 0);
    bool followed = false;
    const Conn after = conn(b);
    for (int32_t k = 0; k < after.head.count; ++k)
        followed = followed || (after.crn[k].x == p.x + 14000 && after.crn[k].y == p.y - 12000);
    EXPECT_TRUE(followed);
    undo();
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    g_router.noCheck = 0;
}

TEST_F(MoveToolTest, InternalErrors) {
    goal().conn = 0;
    EXPECT_FATAL(MoveInit(), kErrMoveConn);
    goal().conn = int16_t(ConnCount() + 1);
    EXPECT_FATAL(MoveInit(), kErrMoveConn);
    Hold(sig2, 2);
    goal().objIndex = 0;
    EXPECT_FATAL(MoveInit(), kErrMoveNoMapObj);
    AltAdjustDepth(0);
    goal().crn1Index = 0;
    EXPECT_FATAL(findPath(0, 0), kErrFindPathLow);
    goal().crn1Index = 4;
    EXPECT_FATAL(findPath(0, 0), kErrFindPathHigh);
    goal().conn = int16_t(ConnOfNet("GND"));
    goal().crn1Index = 1;
    EXPECT_FATAL(findPath(0, 0), kErrFindPathShort);
    goal().conn = 0;
    EXPECT_FATAL(findPath(0, 0), kErrFindPathConn);
    // A level left open is found by moveFinish.
    Hold(sig2, 2);
    ASSERT_EQ(MoveInit(), 1);
    AltPush();
    EXPECT_FATAL(moveFinish(1), kErrMoveDepth);
    AltAdjustDepth(0);
}

// "Delete" and "&Conn|0" install the drag so far and start manual routing on
// the piece still in hand; Undo takes the drag back.
TEST_F(MoveToolTest, DeleteAndConnInstallThenHandOverToManualRouting) {
    for (int32_t command : {int32_t(kCmdDelete), int32_t(kCmdConnDisplay)}) {
        const std::string before = EditDump();
        Drag();
        cmd(command);
        EXPECT_EQ(ToolEventHook, &manualTrack) << command;
        EXPECT_EQ(AltDepth(), 0) << command;
        EXPECT_EQ(goal().conn, sig2) << command;
        EXPECT_FALSE(DumpsEqual(before, EditDump())) << command;
        EXPECT_FALSE(edit.Has("SEND " + std::to_string(command))) << command;
        urEndTool();
        undo();
        EXPECT_TRUE(DumpsEqual(before, EditDump())) << command;
    }
}

// "&Segment|S" and a layer command install the drag so far and start the
// split tool on the piece in hand, which opens a journal level of its own;
// a layer command is sent to the window again, so that the split tool's
// hook takes it and swaps the segment. The split's level starts a new
// journal, so the drag itself is no longer undone: the connection is put
// back by hand between the cases.
TEST_F(MoveToolTest, SegmentAndLayerCommandsInstallThenHandOverToTheSplitTool) {
    // SIG2 may use layer 2 as well, so that the swap can take place.
    Net net{};
    NetGet(conn(sig2).head.net, &net);
    net.netLevel = 3;
    NetPut(conn(sig2).head.net, &net);
    const Conn was = conn(sig2);
    const std::string before = EditDump();
    auto onLayer2 = [&] {
        const Conn c = conn(sig2);
        bool any = false;
        for (int32_t k = 0; k + 1 < c.head.count; ++k) any = any || c.crn[k].layer == 2;
        return any;
    };

    // "&Segment|S": the split tool holds the piece; abort leaves the drag.
    Drag();
    cmd(kCmdSegment);
    EXPECT_EQ(ToolEventHook, &splitTrack);
    EXPECT_EQ(AltDepth(), 1);
    EXPECT_EQ(goal().conn, sig2);
    const std::string moved = EditDump();
    EXPECT_FALSE(DumpsEqual(before, moved));
    EXPECT_FALSE(edit.Has("SEND " + std::to_string(kCmdSegment)));
    urEndTool();
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_TRUE(DumpsEqual(moved, EditDump()));
    ConnPut(sig2, &was);
    urObjInvalidate();
    ASSERT_TRUE(DumpsEqual(before, EditDump()));

    // Layer 2: sent again, swapped and installed by the split tool; Undo
    // takes back the swap alone.
    Drag();
    const int32_t layer2 = kCmdConnDisplay + 2;
    cmd(layer2);
    EXPECT_TRUE(edit.Has("SEND " + std::to_string(layer2)));
    EXPECT_FALSE(edit.Has("BEEP"));
    EXPECT_EQ(ToolEventHook, nullptr);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_EQ(goal().conn, 0);
    EXPECT_TRUE(onLayer2());
    undo();
    EXPECT_FALSE(onLayer2());
    EXPECT_TRUE(DumpsEqual(moved, EditDump()));
    ConnPut(sig2, &was);
    urObjInvalidate();
}

TEST_F(MoveToolTest, ShoveRetriesAsAManualInstallAtMostTwice) {
    const std::string before = EditDump();
    for (int16_t done : {int16_t(0), int16_t(kMoveShoveRetries)}) {
        Hold(sig2, 2);
        g_router.noCheck = 1;
        ASSERT_EQ(MoveInit(), 1);
        ASSERT_EQ(findPath(125500, 104500), 1);
        win()->toolState = kToolShoveRoute;
        FrontAppWindow()->toolState = kToolShoveRoute; // the router's view of the tool
        g_edit.moveRetries = done;
        edit.lines.clear();
        moveFinish(1);
        EXPECT_TRUE(edit.Has("BEEP"));
        EXPECT_EQ(edit.Has("PAINTORIGINAL"), done == kMoveShoveRetries) << done;
        // A retry restarts the move, which "&Shove Route" hands to manual
        // routing; the count goes up by one. Otherwise it returns to 0.
        EXPECT_EQ(g_edit.moveRetries, done == 0 ? 1 : 0) << done;
        EXPECT_EQ(AltDepth(), 0);
        EXPECT_TRUE(DumpsEqual(before, EditDump())) << done;
        win()->toolState = kToolManualRoute;
        FrontAppWindow()->toolState = kToolManualRoute;
        g_router.noCheck = 0;
    }
}

} // namespace
