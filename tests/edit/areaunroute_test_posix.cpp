// The area unroute, the track delete and the tack on the sample board in
// the Route view: the scans of one connection against a rectangle (a
// table), the whole command with its beep and its Undo, "Delete" and
// "&Delete Entire|D" on a picked segment, and the tack committed and
// aborted.
#include <gtest/gtest.h>

#include "db/names.h"
#include "db/nets.h"
#include "edit/areaunroute.h"
#include "edit/urtool.h"
#include "router/mzgrid.h"
#include "edit/support/editfixture.h"

namespace {

// Fixture for tests that cut, delete or bend the routed SIG2 connection. A segment's layer is
// stored on the corner where it starts, and layer 0 marks a gap, so the tests read results from
// the corner count and these layers. Some tests call the scan functions on copies of the
// connection, others run whole commands on the database and compare dumps before and after Undo.
class AreaUnrouteTest : public EditTest {
  protected:
    void SetUp() override {
        EditTest::SetUp();
        ASSERT_EQ(open(kKindRoute), 1);
        tool(kToolManualRoute);
        sig2 = ConnOf("SIG2");
        // The tests index corners 0 to 4 directly, so a sample with another shape stops here.
        ASSERT_EQ(conn(sig2).head.count, 5);
        edit.lines.clear();
    }
    static int32_t ConnOf(const char* name) { return FirstConnOfNet(name); }
    // Only layer 2 shown as editable.
    static void OnlyLayerTwoEditable() {
        // Entries of kind 1 are switched off first and the layer 2 entry is added afterwards;
        // added earlier, it would be switched off by this loop too. SIG2 runs on layer 1, so none
        // of it stays editable.
        for (int32_t n = 1; n <= ColorCount(); ++n) {
            ColorEntry e{};
            ColorGet(n, &e);
            if (e.kind == 1) {
                e.kind = 0;
                ColorPut(n, &e);
            }
        }
        ColorEntry e{};
        e.kind = 1;
        e.layer = 2;
        ColorPut(ColorAdd(), &e);
    }
    // Sets only the mouse position. Nothing is grabbed until grabSomething() or a command uses it.
    void Pick(int32_t x, int32_t y) {
        edit.mouseX = x;
        edit.mouseY = y;
    }
    // The pick turns SIG2 to start at the end nearer the pick: a first
    // pick and let-go so that the dumps compare the same orientation.
    std::string Settled() {
        Pick(95000, 120000);
        grabSomething();
        urEndTool();
        // Drops what the settling pick recorded, so that later edit.Has() checks see only the
        // command under test.
        edit.lines.clear();
        return EditDump();
    }
    // The layer of the segment between the two points (either way), -1
    // when the connection has no such segment.
    static int32_t LayerBetween(const Conn& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        // The last corner starts no segment, so the loop stops one short. Since a missing segment
        // gives -1, expecting 0 or 1 also proves that both end points are corners next to each
        // other.
        for (int32_t k = 0; k + 1 < c.head.count; ++k) {
            const Crn &a = c.crn[k], &b = c.crn[k + 1];
            if ((a.x == x1 && a.y == y1 && b.x == x2 && b.y == y2) ||
                (a.x == x2 && a.y == y2 && b.x == x1 && b.y == y1))
                return a.layer;
        }
        return -1;
    }
    int32_t sig2 = 0;
};

// SIG2: U1.7 -(1)- (95000,104000) -(1)- (95000,135000) -(1)- (156000,135000) -(1)- U2.7.
TEST_F(AreaUnrouteTest, TheScansOfOneConnection) {
    const Conn base = conn(sig2);
    Conn thirty = base;
    // A 30-degree piece from (95000,135000) that leaves the rectangle at y 130000.
    thirty.crn[2].x = 95000 + 17321;
    thirty.crn[2].y = 135000 - 10000;
    thirty.crn[1].flags = kCrnLocked;
    struct Case {
        const char* what;
        Conn conn;
        int32_t x1, y1, x2, y2;
        bool layerTwoOnly;
        // changed is the expected return value and corners the head.count left behind.
        int32_t changed, corners;
    } cases[] = {
        {"wholly inside", base, 0, 0, 240000, 180000, false, 1, 2},
        {"horizontal across", base, 130000, 130000, 110000, 140000, false, 1, 7},
        {"layer not editable", base, 0, 0, 240000, 180000, true, 0, 5},
        {"thirty degrees not cut", thirty, 105000, 120000, 120000, 140000, false, 0, 5},
    };
    for (Case& c : cases) {
        if (c.layerTwoOnly) OnlyLayerTwoEditable();
        // The scan edits its argument in place, so each case works on its own copy and the
        // database connection stays as it was.
        Conn work = c.conn;
        EXPECT_EQ(UnrutConn(&work, kCmdDelete, c.x1, c.y1, c.x2, c.y2), c.changed) << c.what;
        EXPECT_EQ(int32_t(work.head.count), c.corners) << c.what;
        if (std::string(c.what) == "wholly inside") {
            // With all the track inside the rectangle the inner corners go, leaving one gap
            // straight from pin to pin.
            const Crn& last = base.crn[base.head.count - 1];
            EXPECT_EQ(int32_t(work.crn[1].x), last.x);
            EXPECT_EQ(int32_t(work.crn[1].y), last.y);
            for (int32_t k = 0; k < 2; ++k) {
                EXPECT_EQ(work.crn[k].layer, 0);
                EXPECT_EQ(work.crn[k].via, 0);
                EXPECT_EQ(work.crn[k].flags, 0);
            }
        }
        // The rectangle, given with its larger x first, cuts the track at y 135000 twice, at x
        // 110000 and x 130000. Two new corners make 5 into 7.
        if (std::string(c.what) == "horizontal across") {
            // ... (95000,135000) -(1)- (110000,135000) -gap- (130000,135000) -(1)- (156000,135000) ...
            EXPECT_EQ(int32_t(work.crn[3].x), 110000);
            EXPECT_EQ(work.crn[3].layer, 0);
            EXPECT_EQ(int32_t(work.crn[4].x), 130000);
            EXPECT_EQ(work.crn[4].layer, 1);
            EXPECT_EQ(work.crn[2].layer, 1);
        }
    }
}

TEST_F(AreaUnrouteTest, DeleteEntireCutsAtTheRoutersWindow) {
    Conn work = conn(sig2);
    const MzBox was = g_mzGrid.window;
    // The window, not the rectangle passed in, decides the cuts here. The track crosses it at
    // (90000,104000) and (120000,135000); the two corners inside go and two cut corners come, so
    // the count is 5 again, with one slanting gap between the cuts.
    g_mzGrid.window = MzBox{90000, 100000, 120000, 140000};
    EXPECT_EQ(UnrutConn(&work, kCmdDeleteEntire, 0, 0, 240000, 180000), 1);
    // Restored before the ASSERT, which would leave the test on failure with the global still
    // changed.
    g_mzGrid.window = was;
    ASSERT_EQ(int32_t(work.head.count), 5);
    EXPECT_EQ(LayerBetween(work, 90000, 104000, 120000, 135000), 0);
    EXPECT_EQ(LayerBetween(work, 78000, 104000, 90000, 104000), 1);
    EXPECT_EQ(LayerBetween(work, 120000, 135000, 156000, 135000), 1);
    // A routed segment that is not usable leaves it unchanged.
    Conn locked = conn(sig2);
    locked.crn[1].flags = kCrnLocked;
    EXPECT_EQ(UnrutConn(&locked, kCmdDeleteEntire, 0, 0, 240000, 180000), 0);
    EXPECT_EQ(int32_t(locked.head.count), 5);
}

TEST_F(AreaUnrouteTest, TheAreaCommandBeepsOnNothingAndUndoesWhatItChanged) {
    const std::string before = Settled();
    AppWindow* w = win();
    w->pickShown = 1;
    w->pickX1 = 200000, w->pickY1 = 170000, w->pickX2 = 210000, w->pickY2 = 175000;
    EXPECT_EQ(UnrutArea(kCmdDelete), 0);
    EXPECT_TRUE(edit.Has("BEEP"));
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));

    // This rectangle crosses only the run at y 135000, so two cuts give 7 corners, this time
    // through the command and with an Undo step.
    w->pickX1 = 110000, w->pickY1 = 130000, w->pickX2 = 130000, w->pickY2 = 140000;
    cmd(kCmdDelete);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_EQ(conn(sig2).head.count, 7);
    EXPECT_TRUE(edit.Has("PAINTALT"));
    EXPECT_TRUE(edit.Has("DECLARE &Undo|U on"));
    undo();
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
}

TEST_F(AreaUnrouteTest, DeleteTurnsThePickedSegmentIntoAGap) {
    const std::string before = Settled();
    const Conn was = conn(sig2);
    Pick(95000, 120000);
    cmd(kCmdDelete);
    const Conn c = conn(sig2);
    ASSERT_EQ(int32_t(c.head.count), 5);
    EXPECT_EQ(LayerBetween(c, 95000, 104000, 95000, 135000), 0);
    // Skips the one segment with both ends at x 95000, the deleted one. Comparing by index works
    // because Settled() fixed the orientation before the copy was taken.
    for (int32_t k = 0; k < 4; ++k)
        if (c.crn[k].x != 95000 || c.crn[k + 1].x != 95000)
            EXPECT_EQ(c.crn[k].layer, was.crn[k].layer) << k;
    EXPECT_EQ(goal().conn, 0);
    EXPECT_EQ(AltDepth(), 0);
    undo();
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
}

TEST_F(AreaUnrouteTest, DeleteEntireRefusesALockedInnerCornerAndElseUnroutesAll) {
    Conn c = conn(sig2);
    // Corner 2 is the middle of five, so it is an inner corner whichever end comes first.
    c.crn[2].flags = kCrnLocked;
    ConnPut(sig2, &c);
    urObjInvalidate();
    const std::string before = Settled();
    Pick(95000, 120000);
    cmd(kCmdDeleteEntire);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    EXPECT_EQ(AltDepth(), 0);

    urEndTool();
    c = conn(sig2);
    // Clears every corner, so the unlocking does not depend on the connection's orientation.
    for (int32_t k = 0; k < c.head.count; ++k) c.crn[k].flags = 0;
    ConnPut(sig2, &c);
    urObjInvalidate();
    Pick(95000, 120000);
    cmd(kCmdDeleteEntire);
    EXPECT_EQ(conn(sig2).head.count, 2);
    EXPECT_EQ(conn(sig2).crn[0].layer, 0);
}

TEST_F(AreaUnrouteTest, TheStretchGrowsOverNeighbouringGaps) {
    Conn c = conn(sig2);
    c.crn[0].layer = 0;
    c.crn[2].layer = 0;
    int32_t first = 1, last = 2;
    // Starting from corners 1 to 2, the gaps on either side take the stretch to 0 and 3; it stops
    // there because segment 3 to 4 is still routed. With true, as below, routed segments are
    // crossed as well, up to both ends.
    ExtendStretch(&c, &first, &last, false);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 3);
    first = 1, last = 2;
    Conn routed = conn(sig2);
    ExtendStretch(&routed, &first, &last, true);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, int32_t(routed.head.count) - 1);
}

TEST_F(AreaUnrouteTest, TheTackBendsTheStretchThroughTheDraggedPoint) {
    const std::string before = Settled();
    Pick(95000, 120000);
    cmd(kCmdTackConn);
    ASSERT_NE(ToolEventHook, nullptr);
    // Three corners: the two ends of the picked segment and the dragged point between them.
    EXPECT_TRUE(edit.Has("TRACK 1 shown=1 corners=3"));
    key(kKeyEscape); // abort: as it was
    EXPECT_EQ(ToolEventHook, nullptr);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));

    Pick(95000, 120000);
    cmd(kCmdTackConn);
    ASSERT_NE(ToolEventHook, nullptr);
    click(100500, 121500);
    EXPECT_EQ(ToolEventHook, nullptr);
    const Conn c = conn(sig2);
    // The clicked point is the one corner added, 5 to 6. Both halves of the bent segment become
    // gaps, while the neighbouring track keeps its layer.
    ASSERT_EQ(int32_t(c.head.count), 6);
    EXPECT_EQ(LayerBetween(c, 95000, 104000, 100500, 121500), 0);
    EXPECT_EQ(LayerBetween(c, 100500, 121500, 95000, 135000), 0);
    EXPECT_EQ(LayerBetween(c, 95000, 135000, 156000, 135000), 1);
    EXPECT_EQ(AltDepth(), 0);
    undo();
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
}

TEST_F(AreaUnrouteTest, TheTackAtTheCornerLimitBeepsAndChangesNothing) {
    Conn c{};
    c.head.count = kConnInsertLimit;
    for (int32_t k = 0; k < c.head.count; ++k) c.crn[k].x = k;
    // Corners 3 and 4 are neighbours, so the tack would need a new corner and is refused at the
    // limit. Between 3 and 5 it can take the place of corner 4, so the count stays the same and it
    // succeeds.
    EXPECT_EQ(TackApply(&c, 3, 4, 0, 0), 0);
    EXPECT_EQ(int32_t(c.head.count), kConnInsertLimit);
    EXPECT_EQ(TackApply(&c, 3, 5, 0, 0), 1);
    EXPECT_EQ(int32_t(c.head.count), kConnInsertLimit);
}

TEST_F(AreaUnrouteTest, MissingPickIsAnInternalError) {
    // Both functions need a picked connection, and both report its absence with the same error
    // code.
    goal().conn = 0;
    EXPECT_FATAL(urTrackDelete(), kErrDeleteNoPick);
    EXPECT_FATAL(urTack(), kErrDeleteNoPick);
}

} // namespace
