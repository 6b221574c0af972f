// Undo of the hand edits in the Route view as a person uses them: the Edit
// menu's Undo is enabled exactly while the journal holds the last edit's
// step, and undoes it right away, after Esc let the tool go, and after a
// full repaint of the board window (which rebuilds the display list in the
// router's object table: the journal keeps its undo step and the router
// reloads its objects before it uses them again); Undo again redoes it.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "db/altjournal.h"
#include "db/layers.h"
#include "db/value.h"
#include "edit/manualtool.h"
#include "edit/viaedit.h"
#include "edit/support/editfixture.h"
#include "edit/support/gndgap.h"
#include "router/objmap.h"
#include "router/objvalidate.h"
#include "shell/boardpaint.h"
#include "shell/boardcanvas.h"
#include "shell/displaysettings.h"
#include "shell/menuenable.h"
#include "shell/recordingcanvas.h"

// The router's object table (its header clashes with the shell's object kinds).
int32_t ObjTableValid();
int32_t ObjCount();
int32_t ObjFindConn(int32_t c);

namespace {

// clang-format off
enum : int32_t {
    kGapX = 114000, kGapY = 101000,       // on the GND gap U1.4-U2.4
    kBendX = 105000, kBendY = 47000,      // a routing-grid point
};
// clang-format on

class HandUndoTest : public EditTest {
  protected:
    RecordingCanvas canvas;
    void SetUp() override {
        EditTest::SetUp();
        BoardCanvasInstall(&canvas);
        BoardContentSet(1000, 800);
        ASSERT_EQ(open(kKindRoute), 1);
        sample = EditDump();
        gnd = ConnOfNet("GND");
        ASSERT_NE(gnd, 0);
        tool(kToolManualRoute);
    }
    void TearDown() override {
        DisplayListInvalidate();
        BoardCanvasInstall(nullptr);
        EditTest::TearDown();
    }
    // The GND gap picked, the pointer through a routing-grid point to
    // U2.4, clicked there: one install.
    void Route() {
        click(kGapX, kGapY);
        ASSERT_EQ(ToolEventHook, &manualTrack);
        move(kBendX, kBendY);
        click(kTargetX, kTargetY);
        ASSERT_EQ(ToolEventHook, nullptr) << "the route did not end on U2.4";
        ASSERT_FALSE(DumpsEqual(sample, EditDump())) << "nothing was routed";
    }
    // A paint of the whole window that lists the objects anew.
    static void FullRepaint() {
        DisplayListInvalidate();
        PaintWindow(nullptr);
        ASSERT_EQ(PaintLastRoad(), kRoadFull);
    }
    static bool UndoEnabled() {
        return BoardMenuDecide(MenuSnapshotTake(nullptr), kCmdUndo).enabled;
    }
    // Edit > Undo as the menu gives it: refused while disabled.
    void MenuUndo() {
        ASSERT_TRUE(UndoEnabled()) << "Edit > Undo is disabled";
        undo();
    }
    std::string sample;
    int32_t gnd = 0;
};

TEST_F(HandUndoTest, EditUndoTakesBackAHandRouteRightAwayAfterEscAndAfterAFullRepaint) {
    struct Case {
        const char* name;
        bool esc, repaint;
    } cases[] = {{"right away", false, false},
                 {"after Esc", true, false},
                 {"after a full repaint", false, true},
                 {"after Esc and a full repaint", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Route();
        if (c.esc) key(kKeyEscape);
        if (c.repaint) FullRepaint();
        EXPECT_EQ(AltDepth(), 0);
        MenuUndo();
        EXPECT_TRUE(DumpsEqual(sample, EditDump()));
        EXPECT_FALSE(AltCanUndo() && AltDepth() != 0);
    }
}

// Every hand edit of the Route view is one step of Edit > Undo: the item
// is enabled exactly while the journal holds the step, stays so through
// Esc and a full repaint, Undo gives the design from before the edit and
// Undo again (the step turned round) gives the edit back.
TEST_F(HandUndoTest, EveryHandEditIsOneUndoStepAndUndoAgainRedoesIt) {
    struct Case {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"Delete of a segment",
         [this] {
             edit.mouseX = 125000, edit.mouseY = 135000;
             cmd(kCmdDelete);
         }},
        {"manual route", [this] { Route(); }},
        {"move: a corner dragged, then Esc",
         [this] {
             click(125500, 135000);
             win()->gridStepX = win()->gridStepY = 500;
             click(110000, 150000);
             key(kKeyEscape);
         }},
        {"Delete Entire",
         [this] {
             edit.mouseX = 125000, edit.mouseY = 135000;
             cmd(kCmdDeleteEntire);
         }},
        {"Change Width of a segment",
         [this] {
             click(125000, 135000);
             edit.script(kFormTrackWidth,
                         {"New Width:=" + std::string(ValueFormat(20 * DbHdr().connGrid)),
                          "Segment=1"});
             cmd(kCmdChangeWidth);
             key(kKeyEscape);
         }},
        {"Segment: a run moved",
         [this] {
             click(125000, 135000); // the move tool takes it in hand
             cmd(kCmdSegment);
             move(125000, 141000);
             click(125000, 141000);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = EditDump();
        c.run();
        const std::string after = EditDump();
        ASSERT_FALSE(DumpsEqual(before, after)) << "the edit changed nothing";
        EXPECT_EQ(AltDepth(), 0);
        EXPECT_TRUE(UndoEnabled());
        key(kKeyEscape);
        FullRepaint();
        MenuUndo();
        EXPECT_TRUE(DumpsEqual(before, EditDump()));
        MenuUndo();
        EXPECT_TRUE(DumpsEqual(after, EditDump()));
        EXPECT_TRUE(UndoEnabled());
        MenuUndo(); // the sample again for the next case
        ASSERT_TRUE(DumpsEqual(before, EditDump()));
    }
}

// An undo whose step leaves the router's objects stale (here a layer's
// spacing, as the layer dialog stores it) is committed whole: the object
// table is emptied only once the reopened step has closed, and the view
// asked for by a net's image is opened again then too (by the view's next
// command).
TEST_F(HandUndoTest, AnUndoThatLeavesTheRoutersObjectsStaleIsCommittedWhole) {
    const std::string before = EditDump();
    AltPush();
    Layer layer{};
    AltSave(kRecLayer, 1, &layer);
    layer.spacing[0] += 100;
    AltPut(kRecLayer, 1, 0, &layer);
    Net net{};
    AltSave(kRecNet, 1, &net);
    AltPut(kRecNet, 1, 0, &net);
    AltPop(true);
    ASSERT_FALSE(DumpsEqual(before, EditDump()));
    edit.lines.clear();
    MenuUndo();
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    // The view's next command (the pointer moving on) does what waited.
    move(kPinX, kPinY);
    EXPECT_TRUE(edit.Has("REFRESH 1"));
    EXPECT_EQ(g_windowLoaded, 0) << "the object table was not emptied";
}

// The repaint lists the view's objects in the router's object table: the
// router's loaded objects are stale then, and its map is built again over
// what the table now holds before the router uses it.
TEST_F(HandUndoTest, AFullRepaintLeavesTheRouterNoMapIntoAnotherTable) {
    ASSERT_EQ(UrObjValidate(0), 1);
    ASSERT_EQ(g_windowLoaded, 1);
    FullRepaint();
    // Every object the map holds at U1.4 is an entry of the table as it is
    // now, and the GND connection's entry is the one the map gives it.
    for (int32_t layer = 1; layer <= 2; ++layer) {
        ObjList list;
        MapCellObjects(kPinX, kPinY, layer, &list);
        for (int32_t k = 0; k < list.count; ++k)
            EXPECT_LE(list.entry[k], ObjCount()) << "layer " << layer;
    }
    // The router's next use finds the connection where the table has it.
    ASSERT_EQ(UrObjValidate(0), 1);
    EXPECT_NE(ObjFindConn(gnd), 0);
    Route();
    MenuUndo();
    EXPECT_TRUE(DumpsEqual(sample, EditDump()));
}

} // namespace
