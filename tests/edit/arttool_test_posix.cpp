// The Design view's route-edit tool on the sample board through the
// dispatch: the repaint after an undo (a table), the menu set-up, the pick,
// "E&xchange ends|X", "&Next|N" round robin with its alert, "Insert
// &Via|V" that places nothing, "&Lock Route|L" without a pick, the
// refusals during a sweep run, and every journalled edit (delete, delete
// entire, tack, via, width) undone back to the dump from before.
#include <gtest/gtest.h>

#include <set>

#include "db/names.h"
#include "db/nets.h"
#include "db/value.h"
#include "edit/artcommand.h"
#include "edit/arttool.h"
#include "edit/movetool.h"
#include "edit/support/editfixture.h"
#include "edit/urtool.h"
#include "edit/viaedit.h"
#include "router/maze.h"
#include "support/fatal.h"

namespace {

class ArtToolTest : public EditTest {
  protected:
    // The Design view with the manual route tool.
    void SetUp() override {
        EditTest::SetUp();
        ASSERT_EQ(open(kKindDesign), 1);
        tool(kToolManualRoute);
        ASSERT_EQ(win()->kind, kKindDesign);
        ASSERT_EQ(win()->toolState, kToolManualRoute);
        sig2 = FirstConnOfNet("SIG2");
        ASSERT_EQ(conn(sig2).head.count, 5);
        edit.lines.clear();
    }
    void TearDown() override {
        DbHdr().sweep = 0;
        EditTest::TearDown();
    }
    void Pick(int32_t x, int32_t y) {
        edit.mouseX = x;
        edit.mouseY = y;
    }
    // A pick may turn the connection to start at the nearer end: one pick
    // and let-go first, so that the dumps compare the same orientation.
    std::string Settled() {
        Pick(kSig2MidX, kSig2MidY);
        artGrabSomething();
        goal().conn = 0;
        edit.lines.clear();
        return EditDump();
    }
    // SIG2: U1.7 -(1)- (95000,104000) -(1)- (95000,135000) -(1)-
    // (156000,135000) -(1)- U2.7; the middle of its second segment.
    enum : int32_t { kSig2MidX = 95000, kSig2MidY = 120000 };
    int32_t sig2 = 0;
};

TEST_F(ArtToolTest, RepaintAfterUndoByRecordType) {
    struct Case {
        int32_t type;
        uint16_t flags;
        ArtRepaint repaint;
    } cases[] = {
        {kRecLayer, kAltCreated, kArtRepaintFull},  {kRecLayer, kAltDeleted, kArtRepaintFull},
        {kRecLayer, 0, kArtRepaintNone},            {kRecLayer, 4, kArtRepaintNone},
        {kRecThruCode, 0, kArtRepaintFull},         {kRecSymbol, 0, kArtRepaintFull},
        {kRecNet, 0, kArtRepaintFull},              {kRecColorEntry, 0, kArtRepaintFull},
        {kRecNameString, 0, kArtRepaintFull},       {kRecHeader, 0, kArtRepaintFull},
        {19, 0, kArtRepaintFull},                   {kRecTable23, 0, kArtRepaintFull},
        {kRecComponent, 0, kArtRepaintEdited},      {kRecConn, kAltDeleted, kArtRepaintEdited},
        {kRecObstacle, 0, kArtRepaintEdited},       {kRecBoardText, 0, kArtRepaintEdited},
        {kRecSweep, 0, kArtRepaintNone},            {kRecPlaceStrategy, 0, kArtRepaintNone},
        {kRecPackage, 0, kArtRepaintNone},          {kRecNote, 0, kArtRepaintNone},
        {kRecAttribute, 0, kArtRepaintNone},        {kRecPlotReport, 0, kArtRepaintNone},
        {kRecErrorMarker, kAltCreated, kArtRepaintNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArtRepaintOfItem(c.type, c.flags), c.repaint) << c.type << " " << c.flags;

    // Through Undo: a connection repaints the edited set, a net the view.
    const std::string before = EditDump();
    AltPush();
    Conn s = conn(sig2);
    s.crn[1].layer = 2;
    AltPut(kRecConn, sig2, 0, &s);
    AltPop(true);
    edit.lines.clear();
    undo();
    EXPECT_TRUE(edit.Has("PAINTALT"));
    EXPECT_FALSE(edit.Has("REFRESH 1"));
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    AltPush();
    Net net{};
    NetGet(s.head.net, &net);
    net.width = int16_t(net.width + 1);
    AltPut(kRecNet, s.head.net, 0, &net);
    AltPop(true);
    edit.lines.clear();
    undo();
    EXPECT_TRUE(edit.Has("REFRESH 1"));
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
}

TEST_F(ArtToolTest, MenuSetUpListsTheToolsCommandsInOrder) {
    EXPECT_EQ(artToolCommand(kCmdMenuSetup), 1);
    std::vector<std::string> menu;
    for (const std::string& l : edit.lines)
        if (l.rfind("MENU ", 0) == 0 || l.rfind("DECLARE ", 0) == 0) menu.push_back(l);
    const std::vector<std::string> expected = {
        "MENU Delete",           "MENU Change &Width|W",        "MENU Change &Via",
        "MENU &Delete Entire|D", "MENU &Tack Conn|T",           "MENU -",
        "MENU &Finish|F",        "MENU Insert &Via|V",          "MENU &Lock Route|L",
        "MENU &Next|N",          "MENU E&xchange ends|X",       "MENU &Segment|S",
        "MENU &Mincon|M",        "DECLARE &Lock Route|L off",   "DECLARE E&xchange ends|X off",
    };
    EXPECT_EQ(menu, expected);
}

TEST_F(ArtToolTest, AClickPicksADatabaseConnectionAndNothingNearBeeps) {
    // The pick itself, before the move tool splits a handle off the corner.
    Pick(kSig2MidX, kSig2MidY);
    ASSERT_EQ(artGrabSomething(), 1);
    EXPECT_EQ(goal().conn, sig2);
    EXPECT_EQ(goal().work, 0);
    EXPECT_TRUE(edit.Has("OBJINFO 11 " + std::to_string(sig2) + " " +
                         std::to_string(goal().crn1Index) + " 1"));
    goal().conn = 0;
    edit.lines.clear();
    // A click picks the same and starts the move there, with the maze still
    // allocated from the Route view.
    ASSERT_TRUE(MazeActive());
    click(kSig2MidX, kSig2MidY);
    EXPECT_EQ(goal().conn, sig2);
    EXPECT_EQ(edit.With("OBJINFO 11 " + std::to_string(sig2) + " ").size(), 1u);
    EXPECT_TRUE(edit.Has("INFO Net \"SIG2\"  "));
    EXPECT_EQ(ToolEventHook, &moveTrack);
    cmd(kCmdLetGo);
    EXPECT_EQ(ToolEventHook, nullptr);
    EXPECT_EQ(AltDepth(), 0);
    goal().conn = 0;
    edit.lines.clear();
    click(239000, 179000);
    EXPECT_EQ(goal().conn, 0);
    EXPECT_TRUE(edit.Has("BEEP"));
    EXPECT_TRUE(edit.With("OBJINFO").empty());
    // No auto pickup: nothing picked, no beep.
    edit.lines.clear();
    win()->noAutoPickup = 1;
    Pick(kSig2MidX, kSig2MidY);
    EXPECT_EQ(artGrabSomething(), 0);
    EXPECT_FALSE(edit.Has("BEEP"));
    win()->noAutoPickup = 0;
    // A mouse action the tool does not serve.
    Pick(kSig2MidX, kSig2MidY);
    EXPECT_FATAL(artToolDown(30999), kErrArtMouseAction);
    goal().conn = 0;
}

TEST_F(ArtToolTest, ExchangeEndsMirrorsThePickedRange) {
    Settled();
    const Conn was = conn(sig2);
    const int32_t n = was.head.count;
    // Without a connection in hand it is not the tool's.
    EXPECT_EQ(artToolCommand(kCmdExchangeEnds), 0);
    // The move tool then starts on the mirrored range; with a standing pick
    // (work word set) on a corner between the ends it splits no handle off,
    // so the range it holds is the mirrored one.
    struct Range {
        int32_t a, b;
    } ranges[] = {{0, 1}, {1, 3}, {2, 3}};
    ConnPut(sig2, &was);
    for (const Range& r : ranges) {
        SCOPED_TRACE(r.a);
        goal().conn = int16_t(sig2);
        goal().crn1Index = int16_t(r.a);
        goal().crn2Index = int16_t(r.b);
        goal().objIndex = 0;
        goal().work = 1;
        EXPECT_EQ(cmd(kCmdExchangeEnds), 1);
        const Conn c = conn(sig2);
        EXPECT_EQ(c.head.count, n);
        EXPECT_EQ(c.crn[0].x, was.crn[n - 1].x);
        EXPECT_EQ(c.crn[n - 1].x, was.crn[0].x);
        EXPECT_EQ(goal().crn1Index, n - r.b - 1);
        EXPECT_EQ(goal().crn2Index, n - r.a - 1);
        EXPECT_EQ(ToolEventHook, &moveTrack);
        cmd(kCmdLetGo);
        EXPECT_EQ(ToolEventHook, nullptr);
        EXPECT_EQ(AltDepth(), 0);
        goal().conn = 0;
        ConnPut(sig2, &was);
    }
}

TEST_F(ArtToolTest, NextPicksEveryGapInTurnThenAlertsWhenNoneIsLeft) {
    // The connections with an unrouted gap that Next may pick.
    std::set<int32_t> gaps;
    for (int32_t n = 1; n <= ConnCount(); ++n) {
        const Conn c = conn(n);
        if ((c.head.flags & kConnNotSelected) || !c.head.fromComp || !c.head.toComp) continue;
        for (int32_t k = 0; k + 1 < c.head.count; ++k)
            if (c.crn[k].layer == 0) gaps.insert(n);
    }
    ASSERT_GE(gaps.size(), 2u);
    std::vector<int32_t> picked;
    for (size_t i = 0; i <= gaps.size(); ++i) {
        goal().deleteEntire = 1;
        edit.lines.clear();
        EXPECT_EQ(cmd(kCmdNext), 1);
        ASSERT_NE(goal().conn, 0);
        picked.push_back(goal().conn);
        EXPECT_EQ(goal().deleteEntire, 0);
        // The view centres on the middle of the gap.
        const Conn c = conn(goal().conn);
        const Crn &a = c.crn[goal().crn1Index], &b = c.crn[goal().crn2Index];
        EXPECT_EQ(a.layer, 0);
        EXPECT_TRUE(edit.Has("ZOOM " + std::to_string((a.x + b.x) / 2) + " " +
                             std::to_string((a.y + b.y) / 2)));
        cmd(kCmdLetGo);
        goal().conn = 0;
    }
    // Round robin: reading starts at the second connection after the last
    // pick and wraps, so the one right after it is read last.
    const int32_t count = ConnCount();
    int32_t last = 0;
    for (int32_t p : picked) {
        int32_t want = 0;
        for (int32_t step = 2; step <= count + 1 && !want; ++step) {
            const int32_t c = (last + step - 1) % count + 1;
            if (gaps.count(c)) want = c;
        }
        EXPECT_EQ(p, want);
        last = p;
    }
    EXPECT_NE(picked[0], picked[1]);
    EXPECT_FALSE(edit.Has("ALERT Board is fully routed"));

    for (int32_t n : gaps) {
        Conn c = conn(n);
        for (int32_t k = 0; k + 1 < c.head.count; ++k) c.crn[k].layer = 1;
        ConnPut(n, &c);
    }
    edit.lines.clear();
    EXPECT_EQ(cmd(kCmdNext), 1);
    EXPECT_TRUE(edit.Has("ALERT Board is fully routed"));
    EXPECT_EQ(goal().conn, 0);
}

TEST_F(ArtToolTest, LockRouteWithoutAPickBeepsAndMinconKeepsAnOpenLevel) {
    EXPECT_EQ(cmd(kCmdLockRoute), 1);
    EXPECT_TRUE(edit.Has("BEEP"));
    // With a piece in hand the route is locked up to the first gap after it.
    const std::string before = Settled();
    goal().conn = int16_t(sig2);
    goal().crn1Index = 1;
    goal().crn2Index = 2;
    EXPECT_EQ(artToolCommand(kCmdLockRoute), 1);
    EXPECT_EQ(goal().conn, 0);
    EXPECT_TRUE(conn(sig2).crn[0].flags & kCrnLocked);
    // "&Mincon|M" inside an open level does nothing.
    AltPush();
    const std::string locked = EditDump();
    EXPECT_EQ(artToolCommand(kCmdMincon), 1);
    EXPECT_EQ(AltDepth(), 1);
    AltPop(false);
    EXPECT_TRUE(DumpsEqual(locked, EditDump()));
    EXPECT_FALSE(DumpsEqual(before, locked));
}

TEST_F(ArtToolTest, EditsAreRefusedWhileASweepRuns) {
    const std::string before = Settled();
    DbHdr().sweep = 1;
    for (int32_t command : {kCmdDelete, kCmdDeleteEntire, kCmdLockRoute, kCmdTackConn}) {
        SCOPED_TRACE(command);
        goal().conn = int16_t(sig2);
        goal().crn1Index = 1;
        goal().crn2Index = 2;
        Pick(kSig2MidX, kSig2MidY);
        edit.lines.clear();
        EXPECT_EQ(artToolCommand(command), 0);
        EXPECT_EQ(ToolEventHook, nullptr);
        EXPECT_EQ(AltDepth(), 0);
        EXPECT_TRUE(DumpsEqual(before, EditDump()));
    }
    goal().conn = 0;
}

TEST_F(ArtToolTest, InsertViaThatPlacesNothing) {
    // A layer change after SIG2's second segment, with no current via type.
    Conn s = conn(sig2);
    s.crn[2].layer = 2;
    ConnPut(sig2, &s);
    const std::string before = Settled();
    g_edit.viaType = 0;
    struct Case {
        uint16_t flag;
        int16_t viaCount;
        bool dialog;
    } cases[] = {{kHdrAllViaTypes, 2, true}, {kHdrAllViaTypes, 1, false}, {0, 2, false}};
    const uint16_t flags = DbHdr().flags;
    const int16_t vias = DbHdr().viaCount;
    for (const Case& c : cases) {
        DbHdr().flags = uint16_t((flags & ~kHdrAllViaTypes) | c.flag);
        DbHdr().viaCount = c.viaCount;
        Pick(kSig2MidX, kSig2MidY);
        edit.lines.clear();
        if (c.dialog) edit.script(kFormViaSelection, {"cancel"});
        EXPECT_EQ(cmd(kCmdInsertVia), 1);
        EXPECT_EQ(edit.Has("FORM 56355 Via Selection"), c.dialog);
        EXPECT_EQ(edit.Has("NOTE No available vias"), !c.dialog);
        EXPECT_EQ(goal().conn, 0);
        DbHdr().flags = flags;
        DbHdr().viaCount = vias;
        EXPECT_TRUE(DumpsEqual(before, EditDump()));
    }
}

TEST_F(ArtToolTest, EveryJournalledEditIsUndoneToTheDumpFromBefore) {
    // Delete and delete entire: the piece becomes a gap, or the whole route.
    for (int32_t command : {kCmdDelete, kCmdDeleteEntire}) {
        SCOPED_TRACE(command);
        const std::string before = Settled();
        Pick(kSig2MidX, kSig2MidY);
        EXPECT_EQ(cmd(command), 1);
        EXPECT_FALSE(DumpsEqual(before, EditDump()));
        EXPECT_EQ(goal().conn, 0);
        undo();
        EXPECT_TRUE(DumpsEqual(before, EditDump()));
    }
    // The tack: the piece bends through the point of the second click.
    {
        const std::string before = Settled();
        Pick(kSig2MidX, kSig2MidY);
        EXPECT_EQ(cmd(kCmdTackConn), 1);
        ASSERT_NE(ToolEventHook, nullptr);
        click(kSig2MidX + 5000, kSig2MidY);
        EXPECT_EQ(ToolEventHook, nullptr);
        EXPECT_FALSE(DumpsEqual(before, EditDump()));
        undo();
        EXPECT_TRUE(DumpsEqual(before, EditDump()));
    }
    // A via at the layer change.
    {
        Conn s = conn(sig2);
        s.crn[2].layer = 2;
        ConnPut(sig2, &s);
        const std::string before = Settled();
        g_edit.viaType = 1;
        Pick(kSig2MidX, kSig2MidY);
        EXPECT_EQ(cmd(kCmdInsertVia), 1);
        EXPECT_FALSE(DumpsEqual(before, EditDump()));
        undo();
        EXPECT_TRUE(DumpsEqual(before, EditDump()));
    }
    // A width: cancelled changes nothing; confirmed is undone.
    {
        const std::string before = Settled();
        Pick(kSig2MidX, kSig2MidY);
        edit.script(kFormTrackWidth, {"cancel"});
        EXPECT_EQ(cmd(kCmdChangeWidth), 1);
        EXPECT_TRUE(DumpsEqual(before, EditDump()));
        EXPECT_EQ(goal().conn, 0);
        Pick(kSig2MidX, kSig2MidY);
        edit.script(kFormTrackWidth,
                    {"New Width:=" + std::string(ValueFormat(20 * DbHdr().connGrid)), "Segment=1"});
        EXPECT_EQ(cmd(kCmdChangeWidth), 1);
        EXPECT_FALSE(DumpsEqual(before, EditDump()));
        undo();
        EXPECT_TRUE(DumpsEqual(before, EditDump()));
    }
    // A refused delete entire (a locked inner corner) leaves it unchanged.
    {
        Conn s = conn(sig2);
        s.crn[2].flags = kCrnLocked;
        ConnPut(sig2, &s);
        const std::string before = Settled();
        Pick(kSig2MidX, kSig2MidY);
        EXPECT_EQ(cmd(kCmdDeleteEntire), 1);
        EXPECT_TRUE(DumpsEqual(before, EditDump()));
        EXPECT_EQ(AltDepth(), 0);
    }
}

} // namespace
