// The Route view's tools on the sample board through the dispatch: the
// pick under the mouse-down point with its lock check, the let-go, "&Lock
// Route|L", "E&xchange ends|X", "&Next|N", "&Mincon|M", "Insert &Via|V",
// the internal errors of the tool dispatch and the commit test, and the
// Undo of a committed edit.
#include <gtest/gtest.h>

#include "db/names.h"
#include "db/nets.h"
#include "edit/editids.h"
#include "edit/manualtool.h"
#include "edit/urtool.h"
#include "edit/support/editfixture.h"

namespace {

class UrToolTest : public EditTest {
  protected:
    // The Route view with the manual route tool.
    void SetUp() override {
        EditTest::SetUp();
        ASSERT_EQ(open(kKindRoute), 1);
        tool(kToolManualRoute);
        edit.lines.clear();
    }
    // A click on the middle of segment k of connection n.
    void ClickOn(int32_t n, int32_t k) {
        Conn c = conn(n);
        click((c.crn[k].x + c.crn[k + 1].x) / 2, (c.crn[k].y + c.crn[k + 1].y) / 2);
    }
};

TEST_F(UrToolTest, AClickOnTheGndGapTakesItInHand) {
    const int32_t gnd = ConnOfNet("GND");
    ASSERT_NE(gnd, 0);
    const std::string before = EditDump();
    ClickOn(gnd, 0);
    EXPECT_EQ(goal().conn, gnd);
    EXPECT_NE(goal().objIndex, 0);
    EXPECT_EQ(goal().crn1Index, 0);
    EXPECT_TRUE(edit.Has("OBJINFO 11 " + std::to_string(gnd) + " 0 1"));
    EXPECT_EQ(win()->current.kind, 11); // the shell's current object
    EXPECT_EQ(win()->current.number, gnd);
    EXPECT_TRUE(edit.Has("INFO Net \"GND\"  "));
    // The gap is unrouted: the move tool hands it to manual routing.
    EXPECT_FALSE(edit.Has("BEEP"));
    EXPECT_EQ(ToolEventHook, &manualTrack);
    // Esc lets go.
    key(kKeyEscape);
    EXPECT_EQ(goal().conn, 0);
    EXPECT_EQ(ToolEventHook, nullptr);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
}

TEST_F(UrToolTest, NothingNearBeeps) {
    click(239000, 179000);
    EXPECT_EQ(goal().conn, 0);
    EXPECT_TRUE(edit.Has("BEEP"));
    EXPECT_TRUE(edit.With("OBJINFO").empty());
}

TEST_F(UrToolTest, NoAutoPickupPicksNothing) {
    win()->noAutoPickup = 1;
    ClickOn(ConnOfNet("GND"), 0);
    EXPECT_EQ(goal().conn, 0);
    EXPECT_FALSE(edit.Has("BEEP"));
}

TEST_F(UrToolTest, ALockedPieceAsksAndNoPicksNothing) {
    const int32_t gnd = ConnOfNet("GND");
    Straight(gnd, 3, {}, {kCrnLocked, kCrnLocked | kCrnLatched, kCrnLocked});
    const std::string before = EditDump();
    answer(false);
    ClickOn(gnd, 0);
    EXPECT_TRUE(edit.Has("CONFIRM Segment is LOCKED, override? -> no"));
    EXPECT_EQ(goal().conn, 0);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    EXPECT_EQ(AltDepth(), 0);
    // Yes: the marks of the piece go, stored at once; the next corner keeps
    // its lock.
    answer(true);
    ClickOn(gnd, 0);
    EXPECT_EQ(goal().conn, gnd);
    Conn c = conn(gnd);
    EXPECT_EQ(int32_t(c.crn[0].flags), 0);
    EXPECT_EQ(int32_t(c.crn[1].flags), 0);
    EXPECT_EQ(int32_t(c.crn[2].flags), int32_t(kCrnLocked));
}

TEST_F(UrToolTest, ALockedPieceWithoutCopperIsTakenWithoutAsking) {
    const int32_t gnd = ConnOfNet("GND");
    Straight(gnd, 3, {0, 1}, {kCrnLocked, kCrnLocked, 0});
    ClickOn(gnd, 0);
    EXPECT_EQ(goal().conn, gnd);
    EXPECT_TRUE(edit.With("CONFIRM").empty());
}

TEST_F(UrToolTest, LockRouteLocksUpToTheFirstGapAfterThePiece) {
    EXPECT_EQ(cmd(kCmdLockRoute), 1);
    EXPECT_TRUE(edit.Has("NOTE No connection selected"));
    const int32_t gnd = ConnOfNet("GND");
    // Corners 0..5: segments 0, 1, 2 routed, 3 unrouted, 4 routed.
    Straight(gnd, 6, {3});
    // In hand without a click (a click on routed copper starts a move).
    goal().conn = int16_t(gnd);
    goal().crn1Index = 1;
    goal().crn2Index = 2;
    EXPECT_EQ(cmd(kCmdLockRoute), 1);
    Conn c = conn(gnd);
    std::vector<int32_t> locked;
    for (int32_t k = 0; k < c.head.count; ++k) locked.push_back(c.crn[k].flags & kCrnLocked);
    EXPECT_EQ(locked, (std::vector<int32_t>{1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(goal().conn, 0);
    EXPECT_EQ(AltDepth(), 0);
}

TEST_F(UrToolTest, ExchangeEndsMirrorsThePiece) {
    const int32_t gnd = ConnOfNet("GND");
    const int32_t n = 6;
    for (int32_t k : {0, n - 2, 2}) {
        SCOPED_TRACE(k);
        // The piece unrouted: the tool hands it to manual routing as it is.
        Straight(gnd, n, {k, n - k - 2});
        Conn was = conn(gnd);
        ClickOn(gnd, k);
        ASSERT_EQ(goal().conn, gnd);
        ASSERT_EQ(goal().crn1Index, k);
        EXPECT_EQ(cmd(kCmdExchangeEnds), 1);
        Conn c = conn(gnd);
        EXPECT_EQ(int32_t(c.crn[0].x), int32_t(was.crn[n - 1].x));
        EXPECT_EQ(int32_t(c.crn[n - 1].x), int32_t(was.crn[0].x));
        // The tool took the same piece again, now counted from the other end.
        EXPECT_EQ(goal().conn, gnd);
        EXPECT_EQ(goal().crn1Index, n - k - 2);
        EXPECT_EQ(goal().crn2Index, n - k - 1);
        key(kKeyEscape);
    }
    // Without a connection in hand it is not the tool's.
    EXPECT_EQ(urCommand(kCmdExchangeEnds), 0);
}

TEST_F(UrToolTest, NextOnAFullyRoutedBoardAlerts) {
    while (ConnCount() > 0) ConnDelete(ConnCount());
    urObjInvalidate();
    EXPECT_EQ(cmd(kCmdNext), 1);
    EXPECT_TRUE(edit.Has("ALERT Board is fully routed"));
    EXPECT_EQ(goal().conn, 0);
    // "Finish &Next" without the debug switch does nothing.
    edit.lines.clear();
    EXPECT_EQ(urCommand(kCmdFinishNext), 1);
    EXPECT_TRUE(edit.lines.empty());
}

TEST_F(UrToolTest, NextTakesAGap) {
    EXPECT_EQ(cmd(kCmdNext), 1);
    EXPECT_NE(goal().conn, 0);
    EXPECT_FALSE(edit.Has("ALERT Board is fully routed"));
}

TEST_F(UrToolTest, MinconWithAConnectionInHandChangesNothing) {
    const int32_t gnd = ConnOfNet("GND");
    const std::string before = EditDump();
    // While manual routing runs on the gap, "&Mincon|M" is the manual
    // tool's: it would join the open end and asks first; No changes nothing.
    ClickOn(gnd, 0);
    ASSERT_EQ(ToolEventHook, &manualTrack);
    answer(false);
    EXPECT_EQ(cmd(kCmdMincon), 1);
    EXPECT_TRUE(edit.Has("CONFIRM This will create a ring connection.  Continue? -> no"));
    EXPECT_FALSE(edit.Has("NOTE This function applies only to manual re-route mode."));
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    key(kKeyEscape);
    EXPECT_EQ(ToolEventHook, nullptr);
    // A connection in hand with no tool running: the note, nothing else.
    edit.lines.clear();
    goal().conn = int16_t(gnd);
    EXPECT_EQ(cmd(kCmdMincon), 1);
    EXPECT_TRUE(edit.Has("NOTE This function applies only to manual re-route mode."));
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    goal().conn = 0;
    // An open journal level alone refuses too.
    edit.lines.clear();
    AltPush();
    EXPECT_EQ(urCommand(kCmdMincon), 1);
    EXPECT_TRUE(edit.Has("NOTE This function applies only to manual re-route mode."));
    AltPop(false);
}

TEST_F(UrToolTest, AViaThatCannotGoInOffersTheViaTypesOnlyWhenAsked) {
    // SIG2's middle segment, a layer change after it, with no current via
    // type and no test point.
    const int32_t sig2 = ConnOfNet("SIG2");
    Conn s = conn(sig2);
    s.crn[2].layer = 2;
    ConnPut(sig2, &s);
    urObjInvalidate();
    g_edit.viaType = 0;
    struct Case {
        uint16_t flag;
        int16_t viaCount;
        bool dialog;
    } cases[] = {{kHdrAllViaTypes, 2, true}, {kHdrAllViaTypes, 1, false}, {0, 2, false}};
    const uint16_t flags = DbHdr().flags;
    const int16_t vias = DbHdr().viaCount;
    for (const Case& c : cases) {
        for (int32_t command : {kCmdInsertVia, kCmdAddTestPoint}) {
            DbHdr().flags = uint16_t((flags & ~kHdrAllViaTypes) | c.flag);
            DbHdr().viaCount = c.viaCount;
            edit.mouseX = s.crn[1].x;
            edit.mouseY = (s.crn[1].y + s.crn[2].y) / 2;
            edit.lines.clear();
            if (c.dialog) edit.script(56355, {"cancel"});
            EXPECT_EQ(urCommand(command), 1);
            EXPECT_EQ(edit.Has("FORM 56355 Via Selection"), c.dialog) << command;
            EXPECT_EQ(edit.Has("NOTE No available vias"), !c.dialog) << command;
            urEndTool();
        }
    }
    DbHdr().flags = flags;
    DbHdr().viaCount = vias;
}

TEST_F(UrToolTest, InternalErrorsOfTheToolDispatch) {
    ClickOn(ConnOfNet("GND"), 0);
    ASSERT_NE(goal().conn, 0);
    EXPECT_FATAL(urToolDown(30999), kErrToolDownCommand);
    urEndTool();
    win()->toolState = kToolError;
    EXPECT_FATAL(urCommitPath(), kErrCommitTool);
    EXPECT_FATAL(urLockRoute(), kErrLockNoConn);
    goal().conn = int16_t(ConnCount() + 1);
    win()->toolState = kToolManualRoute;
    EXPECT_FATAL(urCommand(kCmdToolStart), kErrConnIndex);
    goal().conn = 0;
}

TEST_F(UrToolTest, CommitPassesUncheckedWithoutTheMap) {
    for (int32_t t : {kToolManualRoute, kToolGridlessRoute}) {
        win()->toolState = t;
        g_router.noCheck = 1;
        EXPECT_EQ(urCommitPath(), 1);
        g_router.noCheck = 0;
    }
}

TEST_F(UrToolTest, UndoOfACommittedEditRestoresTheDesign) {
    const int32_t gnd = ConnOfNet("GND");
    const std::string before = EditDump();
    AltPush();
    Conn c = conn(gnd);
    c.crn[0].flags = kCrnLocked;
    AltPut(kRecConn, gnd, 0, &c);
    AltPop(true);
    ASSERT_FALSE(DumpsEqual(before, EditDump()));
    edit.lines.clear();
    undo();
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_TRUE(edit.Has("PAINTALT")); // the view saw the reopened connection
}

} // namespace
