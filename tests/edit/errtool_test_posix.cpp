// The error-marker tool on the sample board through the tool driver: the
// nearest-marker rule (limit, ties, layers), Next with its wrap, rectangle
// select, abort and Delete with Undo.
#include <gtest/gtest.h>

#include "db/markers.h"
#include "edit/errtool.h"
#include "edit/support/editfixture.h"

namespace {

class ErrToolTest : public EditTest {
  protected:
    void SetUp() override {
        EditTest::SetUp();
        ASSERT_EQ(open(kKindDesign), 1);
        while (MarkerCount() > 0) MarkerDelete(MarkerCount());
        tool(kToolError);
        edit.lines.clear();
    }
    int32_t addMarker(int32_t x, int32_t y, int32_t layer = 0) {
        ErrorMarker m{};
        m.x = x;
        m.y = y;
        m.type = 1;
        m.layer = uint8_t(layer);
        int32_t n = MarkerAdd();
        MarkerPut(n, &m);
        return n;
    }
    int32_t limit() const { return (DbHdr().extMaxX - DbHdr().extMinX) / 25; }
    // The marker selected last, 0 when none.
    int32_t selected() {
        std::vector<std::string> shown = edit.With("OBJINFO 18 ");
        return shown.empty() ? 0 : std::atoi(shown.back().c_str() + 11);
    }
};

TEST_F(ErrToolTest, NearestMarkerKeepsTheLimitTiesAndLayers) {
    const int32_t x = DbHdr().extMinX + 1000, y = DbHdr().extMinY + 1000;
    addMarker(x + limit() + 1, y);
    click(x, y);
    EXPECT_TRUE(edit.Has("NOTE No Error Selected"));
    EXPECT_EQ(AltDepth(), 0);
    addMarker(x + limit(), y);
    click(x, y);
    EXPECT_EQ(selected(), 2);
    cmd(kCmdLetGo);
    EXPECT_EQ(AltDepth(), 0);
    edit.lines.clear();
    // A tie goes to the lower number; the active layer wins at equal distance.
    const int32_t a = addMarker(x, y + 100), b = addMarker(x, y - 100);
    click(x, y);
    EXPECT_EQ(selected(), a);
    cmd(kCmdLetGo);
    MarkerDelete(a);
    MarkerDelete(a);
    const int32_t other = addMarker(x, y + 100, win()->activeLayer + 2);
    const int32_t same = addMarker(x, y - 100, win()->activeLayer);
    (void)b;
    click(x, y);
    EXPECT_EQ(selected(), same);
    EXPECT_NE(selected(), other);
    cmd(kCmdLetGo);
}

TEST_F(ErrToolTest, NextWrapsAndRectangleTakesTheEdges) {
    EXPECT_EQ(cmd(kCmdMarkerNext), 1);
    EXPECT_TRUE(edit.Has("NOTE No DRC Errors Found"));
    const int32_t x = DbHdr().extMinX + 1000, y = DbHdr().extMinY + 1000;
    addMarker(x, y);
    addMarker(x + 500, y + 500);
    cmd(kCmdMarkerNext);
    EXPECT_EQ(selected(), 1);
    cmd(kCmdLetGo);
    cmd(kCmdMarkerNext);
    EXPECT_EQ(selected(), 2);
    cmd(kCmdLetGo);
    cmd(kCmdMarkerNext);
    EXPECT_EQ(selected(), 1);
    cmd(kCmdLetGo);
    win()->pickX1 = x;
    win()->pickY1 = y;
    win()->pickX2 = x + 500;
    win()->pickY2 = y + 500;
    cmd(kCmdButtonDown);
    EXPECT_EQ(AltCount(), 2);
    cmd(kCmdLetGo);
}

TEST_F(ErrToolTest, AbortKeepsAndDeleteUndoesTheMarkers) {
    const int32_t x = DbHdr().extMinX + 1000, y = DbHdr().extMinY + 1000;
    addMarker(x, y);
    addMarker(x + 200, y);
    const std::string before = EditDump();
    click(x, y);
    click(x + 200, y, kExtend);
    EXPECT_EQ(AltCount(), 2);
    cmd(kCmdLetGo);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_EQ(win()->highlightOff, 1);
    EXPECT_EQ(EditDump(), before);
    click(x, y);
    cmd(kCmdDelete);
    EXPECT_EQ(MarkerCount(), 1);
    EXPECT_EQ(ToolEventHook, nullptr);
    undo();
    // Undo brings the deleted marker back at its old place.
    ASSERT_EQ(MarkerCount(), 2);
    EXPECT_EQ(EditDump(), before);
    // Two of three, the later ones moving down: each comes back to its place.
    addMarker(x + 400, y);
    const std::string three = EditDump();
    click(x, y);
    click(x + 400, y, kExtend);
    cmd(kCmdDelete);
    ASSERT_EQ(MarkerCount(), 1);
    undo();
    EXPECT_EQ(EditDump(), three);
}

TEST_F(ErrToolTest, HiddenMarkersAreSkippedByTheClickNotByNext) {
    const int32_t x = DbHdr().extMinX + 1000, y = DbHdr().extMinY + 1000;
    addMarker(x, y, 2);
    // Layer 2 hidden: no colour entry of kind 1 or 9 shows it.
    for (int32_t n = 1; n <= ColorCount(); ++n) {
        ColorEntry e{};
        ColorGet(n, &e);
        if (e.kind == 1 || e.kind == 9) {
            e.layer = 1;
            ColorPut(n, &e);
        }
    }
    ErrorMarker m{};
    MarkerGet(1, &m);
    ASSERT_EQ(MarkerShown(&m), 0);
    click(x, y);
    EXPECT_EQ(selected(), 0);
    EXPECT_TRUE(edit.Has("NOTE No Error Selected"));
    cmd(kCmdMarkerNext);
    EXPECT_EQ(selected(), 1);
    EXPECT_TRUE(edit.Has("ZOOM " + std::to_string(x) + " " + std::to_string(y)));
    cmd(kCmdLetGo);
}

TEST_F(ErrToolTest, TheHighlightIsDrawnOnceAndByTheHighlightOffFlag) {
    const int32_t x = DbHdr().extMinX + 1000, y = DbHdr().extMinY + 1000;
    addMarker(x, y);
    click(x, y);
    EXPECT_EQ(edit.With("DRAWALT"), std::vector<std::string>{"DRAWALT 5"});
    // A second "highlight on" while shown draws nothing.
    cmd(kCmdToolStart);
    EXPECT_EQ(edit.Count("DRAWALT 5"), 1);
    cmd(kCmdFinish);
    EXPECT_TRUE(edit.Has("DRAWALT 2"));
    cmd(kCmdFinish); // hidden already: nothing
    EXPECT_EQ(edit.With("DRAWALT").size(), 2u);
    // 30640 is refused while a selection is open.
    edit.lines.clear();
    EXPECT_EQ(errToolCommand(kCmdConnDisplay), 1);
    EXPECT_TRUE(edit.Has("NOTE Select from Menu or use Accelerator"));
    cmd(kCmdLetGo);
    EXPECT_EQ(win()->highlightOff, 1);
    EXPECT_EQ(errToolCommand(kCmdConnDisplay), 0);
    // After an abort the highlight-off flag draws the selection in mode 0.
    edit.lines.clear();
    cmd(kCmdMarkerNext);
    EXPECT_EQ(edit.With("DRAWALT"), std::vector<std::string>{"DRAWALT 0"});
    cmd(kCmdLetGo);
}

TEST_F(ErrToolTest, MenuAndRefusals) {
    win()->gridStepX = win()->gridStepY = 1;
    cmd(kCmdMenuSetup);
    const std::vector<std::string> menu = {"MENU Modify", "MENU Delete", "MENU -", "MENU &Next"};
    EXPECT_EQ(edit.With("MENU"), menu);
    const int32_t place = DbHdr().grid3X > 0 ? DbHdr().grid3X : DbHdr().routeGrid;
    EXPECT_EQ(win()->gridStepX, place);
    win()->noAutoPickup = 1;
    EXPECT_EQ(cmd(kCmdDelete), 1);
    EXPECT_TRUE(edit.Has("NOTE Use accelerator key for auto pickup"));
}

} // namespace
