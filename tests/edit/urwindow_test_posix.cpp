// The Route and Design views' window handlers on the sample board: the
// opening and closing with the router, the "Auto" rows, the cursor at the
// routing box's edge, the menu set-up, and the repaint decision after an
// undo.
#include <gtest/gtest.h>

#include "db/sweeps.h"
#include "edit/artcommand.h"
#include "edit/editids.h"
#include "edit/urtool.h"
#include "router/mzgrid.h"
#include "edit/support/editfixture.h"

namespace {

using UrWindowTest = EditTest;

// The modified mark is cleared before the open, so the zero read back shows that the open itself
// left it alone. The open must also copy the header's routeGrid into both grid steps and leave the
// routing box set.
TEST_F(UrWindowTest, RouteViewOpensWithTheRouter) {
    DbHdr().modified = 0;
    ASSERT_EQ(open(kKindRoute), 1);
    EXPECT_EQ(DbHdr().modified, 0); // opening a view changes nothing of the user's
    AppWindow* w = win();
    EXPECT_EQ(w->kind, kKindRoute);
    EXPECT_EQ(w->routerOpen, 1);
    EXPECT_EQ(w->flags & kWindowRouterClosed, 0);
    EXPECT_EQ(w->gridStepX, DbHdr().routeGrid);
    EXPECT_EQ(w->gridStepY, DbHdr().routeGrid);
    EXPECT_TRUE(UrBoxSet());
}

// The window is opened as Design and then dressed as a closed Route view, so that kCmdViewOpened
// and kCmdViewClosing go straight to urWindowProc and their work is seen apart from that of
// open().
TEST_F(UrWindowTest, OpeningAndClosingTheRouteViewByHand) {
    ASSERT_EQ(open(kKindDesign), 1);
    win()->kind = kKindRoute;
    win()->flags = kWindowRouterClosed;
    // A sweep number left in the header must not survive the opening: while it is not 0, urCommand
    // refuses the edit commands, as the sweep test further down shows.
    DbHdr().sweep = 3;
    EXPECT_EQ(urWindowProc(kCmdViewOpened), 1);
    EXPECT_EQ(DbHdr().sweep, 0);
    EXPECT_EQ(win()->flags & kWindowRouterClosed, 0);
    EXPECT_TRUE(edit.Has("MENUS"));
    EXPECT_EQ(edit.cursorKind, int32_t(kCursorInBox));
    // With the trace emptied here, the DECLARE line checked below can come only from the closing.
    edit.lines.clear();
    EXPECT_EQ(urWindowProc(kCmdViewClosing), 1);
    EXPECT_EQ(win()->flags & kWindowRouterClosed, kWindowRouterClosed);
    EXPECT_TRUE(edit.Has("DECLARE &Lock Route|L off")); // urEndTool ran
}

// The failing path: the handler answers 0, leaves routerOpen at 0 and sets up no menus. With the
// kind turned back to Design, artAlloc(1) meets the same unusable boxes and answers 0 as well.
TEST_F(UrWindowTest, ARouterThatCannotOpenLeavesNoView) {
    ASSERT_EQ(open(kKindDesign), 1);
    // The loop spoils all the slots, so the router has no other sweep's box to fall back on.
    for (int32_t i = 0; i < kSweepCount; ++i) {
        Sweep* s = SweepSlot(i);
        s->box[2] = s->box[0]; // a window that does not advance
    }
    win()->kind = kKindRoute;
    // Put to 0 first, so that the check after the call tells whether the handler set it.
    win()->routerOpen = 0;
    EXPECT_EQ(urWindowProc(kCmdViewOpened), 0);
    EXPECT_EQ(win()->routerOpen, 0);
    EXPECT_FALSE(edit.Has("MENUS"));
    win()->kind = kKindDesign;
    EXPECT_EQ(artAlloc(1), 0);
}

// The tool fields and the closed flag get values the opening has to undo. On a window fresh from
// open() the checks could pass without kCmdViewOpened doing anything.
TEST_F(UrWindowTest, DesignViewOpensWithNoTool) {
    ASSERT_EQ(open(kKindDesign), 1);
    AppWindow* w = win();
    w->toolState = kToolManualRoute;
    w->highlightOff = 1;
    w->toolWord = 5;
    w->flags = kWindowRouterClosed;
    EXPECT_EQ(artCommand(kCmdViewOpened), 1);
    EXPECT_EQ(w->toolState, 0);
    EXPECT_EQ(w->highlightOff, 0);
    EXPECT_EQ(w->toolWord, 0);
    EXPECT_EQ(w->routerOpen, 1);
    EXPECT_EQ(w->flags & kWindowRouterClosed, 0);
    EXPECT_TRUE(edit.Has("MENUS"));
}

// A hook that records what it hears.
std::vector<int32_t> g_heard;
// The answer 1 counts as handled: with this hook set, the dispatch returns 1 for kCmdMincon and no
// note is written.
int32_t Listen(int32_t command) {
    g_heard.push_back(command);
    return 1;
}

// Closing sends kCmdLetGo through the dispatch, where ToolEventHook hears it before anything else.
// No tool has been chosen in this test, so the hook is set by hand.
TEST_F(UrWindowTest, DesignViewClosingLetsTheToolGoThroughTheDispatch) {
    ASSERT_EQ(open(kKindDesign), 1);
    g_heard.clear();
    ToolEventHook = &Listen;
    EXPECT_EQ(artCommand(kCmdViewClosing), 1);
    ASSERT_FALSE(g_heard.empty());
    EXPECT_EQ(g_heard.front(), kCmdLetGo);
    EXPECT_TRUE(edit.Has("SEND 30026"));
    // The hook is a global and would go on recording if it stayed set. Without it the two tool
    // commands still answer 1 but leave no trace line.
    ToolEventHook = nullptr;
    edit.lines.clear();
    EXPECT_EQ(artCommand(kCmdToolFeedback), 1);
    EXPECT_EQ(artCommand(kCmdLetGo), 1);
    EXPECT_TRUE(edit.lines.empty());
}

TEST_F(UrWindowTest, OpenReachesTheViewHandlersThroughTheDispatch) {
    ASSERT_EQ(open(kKindRoute), 1);
    g_heard.clear();
    ToolEventHook = &Listen;
    // The hook sees each command first.
    EXPECT_EQ(SendWindowCommand(kCmdMincon), 1);
    EXPECT_EQ(g_heard, std::vector<int32_t>{kCmdMincon});
    EXPECT_FALSE(edit.Has("NOTE " + std::string(kTextManualRerouteOnly)));
    g_heard.clear();
    // Cancelling has to send the let-go while the hook is still set and clear the hook afterwards.
    // Listen only records, so the null pointer checked below is not its doing.
    edit.cancelTracking();
    EXPECT_EQ(g_heard, std::vector<int32_t>{kCmdLetGo});
    EXPECT_EQ(ToolEventHook, nullptr);
}

// Each row clears the tool after keeping it in savedTool, then starts its run. The whole trace is
// compared, so GRIDSCALE must come before AUTO and nothing else may be written.
TEST_F(UrWindowTest, RouteViewAutoRowsClearTheTool) {
    ASSERT_EQ(open(kKindRoute), 1);
    for (int32_t command : {30244, 30246, 30278, 30280, 30286, 30288, 30298}) {
        SCOPED_TRACE(command);
        win()->toolState = kToolManualRoute;
        g_shell.savedTool = 0;
        edit.lines.clear();
        EXPECT_EQ(urWindowProc(command), 1);
        EXPECT_EQ(win()->toolState, 0);
        EXPECT_EQ(g_shell.savedTool, kToolManualRoute);
        EXPECT_EQ(edit.lines, (std::vector<std::string>{"GRIDSCALE", "AUTO " + std::to_string(command)}));
        // No tool: the saved one stays.
        EXPECT_EQ(urWindowProc(command), 1);
        // toolState is already 0 on this second call; saving it without a test would replace
        // kToolManualRoute with 0.
        EXPECT_EQ(g_shell.savedTool, kToolManualRoute);
    }
    edit.lines.clear();
    // Batch place goes without the GRIDSCALE step that the rows above take.
    EXPECT_EQ(urWindowProc(kCmdBatchPlace), 1);
    EXPECT_EQ(edit.lines, std::vector<std::string>{"AUTO 30174"});
}

// The Design handler saves and clears the tool, remembers its own kind, switches the window to
// Route and then sends the same command again for the new view to handle.
TEST_F(UrWindowTest, DesignViewAutoRowsSwitchToRouteFirst) {
    for (int32_t command : {30178, 30180, 30244, 30246, 30278, 30280, 30286, 30288, 30298}) {
        SCOPED_TRACE(command);
        // Opened anew for each command, because the pass before leaves the window as a Route view.
        ASSERT_EQ(open(kKindDesign), 1);
        win()->toolState = kToolError;
        win()->rememberedKind = 0;
        g_shell.savedTool = 0;
        EXPECT_EQ(artCommand(command), 1);
        EXPECT_EQ(g_shell.savedTool, kToolError);
        EXPECT_EQ(win()->rememberedKind, kKindDesign);
        EXPECT_EQ(win()->toolState, 0);
        std::vector<std::string> sent = edit.With("SEND");
        // The first send is the switch and the last is the command itself. Just these two ends are
        // checked, so other commands may be sent between them.
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(sent.front(), "SEND 30446");
        EXPECT_EQ(sent.back(), "SEND " + std::to_string(command));
        EXPECT_EQ(win()->kind, kKindRoute);
        // The Route view runs its own rows (30178 and 30180 go on past it).
        if (UrAutoRunCommand(command)) EXPECT_TRUE(edit.Has("AUTO " + std::to_string(command)));
    }
    edit.lines.clear();
    EXPECT_EQ(artCommand(kCmdBatchPlace), 1);
    EXPECT_TRUE(edit.Has("AUTO 30174"));
}

// The box limits are inclusive on both sides: minX and maxY still give the box cursor, while minX
// - 1 and maxY + 1 give the normal one.
TEST_F(UrWindowTest, CursorCountsTheRoutingBoxEdgeAsInside) {
    ASSERT_EQ(open(kKindRoute), 1);
    tool(kToolManualRoute);
    const MzBox b = g_mzGrid.window;
    struct Case {
        int32_t x, y, cursor;
    } cases[] = {
        {b.minX, b.minY, kCursorInBox},       {b.maxX, b.maxY, kCursorInBox},
        {(b.minX + b.maxX) / 2, b.maxY, kCursorInBox}, {b.minX - 1, b.minY, kCursorNormal},
        {b.maxX, b.maxY + 1, kCursorNormal},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UrCursorAt(c.x, c.y), c.cursor) << c.x << "," << c.y;
    }
    // Through the dispatch at a grid point inside.
    win()->gridStepX = win()->gridStepY = 1;
    // With both grid steps at 1 each whole coordinate is a grid point, so a point one unit outside
    // the box can be tried as it stands.
    move(b.minX, b.minY);
    EXPECT_EQ(edit.cursorKind, int32_t(kCursorInBox));
    move(b.minX - 1, b.minY);
    EXPECT_EQ(edit.cursorKind, int32_t(kCursorNormal));
}

TEST_F(UrWindowTest, MenuSetupOffersTheRouteMenu) {
    ASSERT_EQ(open(kKindRoute), 1);
    tool(kToolManualRoute);
    // Opening the view and choosing the tool write trace lines too; they are dropped so that the
    // list below can be compared whole, order included.
    edit.lines.clear();
    EXPECT_EQ(urCommand(kCmdMenuSetup), 1);
    std::vector<std::string> want = {
        "MENU Delete",         "MENU Insert",      "MENU Change &Width|W",   "MENU Change &Via",
        "MENU &Delete Entire|D", "MENU &Tack Conn|T", "MENU &Mirror",           "MENU -",
        "MENU &Finish|F",      "MENU Insert &Via|V", "MENU &Lock Route|L",   "MENU E&xchange ends|X",
        "MENU &Next|N",        "MENU &Segment|S",  "MENU &Mincon|M",         "MENU &Rotate|R",
        "DECLARE &Lock Route|L off", "DECLARE E&xchange ends|X off",
        "PROMPT Gridded Manual Route without shove"};
    EXPECT_EQ(edit.lines, want);
}

// A sweep number other than 0 makes urCommand answer 0 for these commands before they write a
// trace line, change data or open an alteration.
TEST_F(UrWindowTest, EditCommandsAreRefusedDuringASweep) {
    ASSERT_EQ(open(kKindRoute), 1);
    tool(kToolManualRoute);
    const std::string before = EditDump();
    DbHdr().sweep = 2;
    for (int32_t command : {30022, 30208, 30260, 30252, 30256, 30258, 30264, 30266, 30282, 30296,
                            30328, 30368, 30928}) {
        SCOPED_TRACE(command);
        edit.lines.clear();
        EXPECT_EQ(urCommand(command), 0);
        EXPECT_TRUE(edit.lines.empty());
    }
    // The sweep goes back to 0 before the second dump, since the first was taken with it at 0.
    DbHdr().sweep = 0;
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    EXPECT_EQ(AltDepth(), 0);
}

// The record type alone does not decide. A layer needs no repaint unless flag 1 is set or the
// layer differs; a connection goes from the map to a full repaint with flag 2; an obstacle needs
// the changed set, and stale, only when it is not mapped.
TEST_F(UrWindowTest, RepaintAfterUndoByRecordType) {
    struct Case {
        int32_t type;
        uint16_t flags;
        bool layerDiffers, mapped;
        UrRepaint repaint;
        bool stale;
    } cases[] = {
        {1, 0, false, false, kRepaintFull, false},  {19, 0, false, false, kRepaintFull, false},
        {kRecSweep, 0, false, false, kRepaintFull, false},
        {kRecNameString, 0, false, false, kRepaintFull, false},
        {kRecNet, 0, false, false, kRepaintFull, false},
        {kRecLayer, 0, false, false, kRepaintNone, true},
        {kRecLayer, 1, false, false, kRepaintFull, false},
        {kRecLayer, 0, true, false, kRepaintFull, false},
        {kRecComponent, 0, false, false, kRepaintView, true},
        {kRecConn, 0, false, false, kRepaintMap, false},
        {kRecConn, 2, false, false, kRepaintFull, false},
        {kRecObstacle, 0, false, true, kRepaintMap, false},
        {kRecObstacle, 0, false, false, kRepaintChangedSet, true},
        {kRecBoardText, 1, false, true, kRepaintMap, true},
        {kRecAttribute, 0, false, false, kRepaintNone, true},
        {kRecErrorMarker, 0, false, false, kRepaintView, false},
        {kRecPackage, 0, false, false, kRepaintNone, false},
        {kRecNote, 3, false, false, kRepaintNone, false},
    };
    for (const Case& c : cases) {
        // Starts false for each case, so a true left by the row before cannot pass for this one's
        // result.
        bool stale = false;
        EXPECT_EQ(UrRepaintOfItem(c.type, c.flags, c.layerDiffers, c.mapped, &stale), c.repaint)
            << "type " << c.type << " flags " << c.flags;
        EXPECT_EQ(stale, c.stale) << "type " << c.type;
    }
    // The Design view's own decision.
    EXPECT_EQ(ArtRepaintOfItem(kRecLayer, 0), kArtRepaintNone);
    EXPECT_EQ(ArtRepaintOfItem(kRecLayer, 2), kArtRepaintFull);
    EXPECT_EQ(ArtRepaintOfItem(kRecConn, 0), kArtRepaintEdited);
    EXPECT_EQ(ArtRepaintOfItem(kRecSweep, 0), kArtRepaintNone);
    EXPECT_EQ(ArtRepaintOfItem(20, 0), kArtRepaintFull);
}

} // namespace
