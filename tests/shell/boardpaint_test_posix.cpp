// Painting the board window: the roads, the display list, the journal
// repaints, the dot grid and the display commands, on the recording
// canvas.
#include <algorithm>
#include <string>
#include <vector>

#include "db/altjournal.h"
#include "db/conns.h"
#include "db/nets.h"
#include "db/obstacles.h"
#include "headless/ascio.h"
#include "shell/boardzoom.h"
#include "shell/paintalt.h"
#include "displayfixture.h"

namespace {

class PaintTest : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        w->activeLayer = 1;
        Fill();
    }
    // Sets journal item flags on the newest item.
    static void FlagNewest(uint16_t flags) {
        std::vector<uint8_t> image(kRecordImageMax);
        AltItemHeader h;
        AltGet(AltCount(), &h, image.data());
        h.flags = uint16_t(h.flags | flags);
        AltItemPut(&h, image.data());
    }
    void WholeBoard() {
        BoardZoomTo(0, 0, 0, 0);
        canvas.Clear();
    }
    // Lines that draw objects (not the background, the grid or the pen).
    int32_t Shapes() const {
        int32_t n = 0;
        for (const std::string& l : canvas.lines)
            if (l.rfind("Polyline", 0) == 0 || l.rfind("Line", 0) == 0 ||
                l.rfind("Oval", 0) == 0 || l.rfind("Polygon", 0) == 0 || l.rfind("Arc", 0) == 0)
                ++n;
        return n + canvas.CountStarting("Rect") - canvas.Count(Background());
    }
    std::string Background() const {
        return "Rect 0 0 " + std::to_string(kWidth) + " " + std::to_string(kHeight) + " paint";
    }
};

TEST_F(PaintTest, AnEmptyDesignPaintsTheBackgroundAndTheGridOnly) {
    DbHdr().grid2X = DbHdr().grid2Y = 10000;
    BoardZoomTo(50000, 40000, 100000, 80000); // scale 100: a pitch of 100 pixels
    canvas.Clear();
    PaintWindow(nullptr);
    EXPECT_EQ(canvas.Count(Background()), 1);
    EXPECT_EQ(Shapes(), 0);
    EXPECT_GT(canvas.CountStarting("Pixel"), 0);
    EXPECT_EQ(PaintLastRoad(), kRoadDatabase); // no object table: from the database
    // The first paint of a new view record fills its colours first: the
    // background is white, not the zeroed record's black.
    DisplaySettings fresh{};
    g_shell.display = &fresh;
    canvas.Clear();
    PaintWindow(nullptr);
    g_shell.display = d;
    auto at = std::find(canvas.lines.begin(), canvas.lines.end(), Background());
    ASSERT_NE(at, canvas.lines.end());
    EXPECT_NE(std::find(canvas.lines.begin(), at, "Colour 0xbffffff"), at);
    DisplayColorsClose(&fresh);
}

TEST_F(PaintTest, TheDotGridNeedsSevenPixelsAndStopsOnEsc) {
    BoardZoomTo(50000, 40000, 100000, 80000); // scale 100
    struct Case {
        int32_t pitch;
        bool dots;
    } cases[] = {{600, false}, {700, true}};
    for (const Case& c : cases) {
        DbHdr().grid2X = DbHdr().grid2Y = c.pitch;
        canvas.Clear();
        PaintGrid();
        EXPECT_EQ(canvas.CountStarting("Pixel") > 0, c.dots) << c.pitch;
    }
    // Esc during the grid: one row, and the latch is clear after the paint.
    DbHdr().grid2X = DbHdr().grid2Y = 1000;
    canvas.Clear();
    PaintGrid();
    const int32_t all = canvas.CountStarting("Pixel");
    HeadlessAbortAfter(0);
    canvas.Clear();
    PaintWindow(nullptr);
    EXPECT_GT(canvas.CountStarting("Pixel"), 0);
    EXPECT_LT(canvas.CountStarting("Pixel"), all / 5);
    EXPECT_FALSE(HeadlessAbortLatched());
    HeadlessAbortAfter(-1);
}

TEST_F(PaintTest, TheFirstPaintAfterAZoomListsTheNextRepaintsFromTheList) {
    LoadSample();
    ASSERT_EQ(ObjTableAlloc(), 1);
    WholeBoard();
    PaintWindow(nullptr);
    EXPECT_EQ(PaintLastRoad(), kRoadFull);
    EXPECT_TRUE(DisplayListValid());
    const int32_t listed = PaintLastListed(), drawn = PaintLastObjects();
    EXPECT_GT(listed, 5);
    const int32_t shapes = Shapes();
    EXPECT_GT(shapes, 10);
    canvas.Clear();
    PaintWindow(nullptr);
    EXPECT_EQ(PaintLastRoad(), kRoadFast);
    EXPECT_EQ(PaintLastObjects(), drawn);
    EXPECT_EQ(Shapes(), shapes);
    // A zoom invalidates the list.
    BoardZoomTo(DbHdr().centreX, DbHdr().centreY, DbHdr().width / 2, DbHdr().height / 2);
    EXPECT_FALSE(DisplayListValid());
    PaintWindow(nullptr);
    EXPECT_EQ(PaintLastRoad(), kRoadFull);
}

TEST_F(PaintTest, WhileARunIsIdleThePaintLeavesTheRoutersTableAlone) {
    LoadSample();
    ASSERT_EQ(ObjTableAlloc(), 1);
    ObjTableInit();
    const int32_t before = ObjCount();
    WholeBoard();
    ShellSetIdleTask([] {});
    PaintWindow(nullptr);
    ShellSetIdleTask(nullptr);
    EXPECT_EQ(PaintLastRoad(), kRoadDatabase);
    EXPECT_EQ(ObjCount(), before);
    EXPECT_GT(Shapes(), 10);
    // The window's draw-from-database flag takes the same road.
    w->flags = kWindowDrawFromDb;
    PaintWindow(nullptr);
    EXPECT_EQ(PaintLastRoad(), kRoadDatabase);
}

TEST_F(PaintTest, AnEditedObstacleIsDrawnOnceByTheJournalRepaint) {
    LoadSample();
    WholeBoard();
    const int32_t o = ObsBoardFirst();
    ASSERT_GT(o, 0);
    Obstacle obs;
    ObsGet(o, &obs);
    PaintWindow(nullptr);
    const int32_t before = PaintLastObjects();
    AltPush();
    for (int32_t i = 0; i < obs.head.count; ++i)
        obs.pt[i].x += 1000;
    AltPut(kRecObstacle, o, 0, &obs);
    canvas.Clear();
    PaintWindow(nullptr);
    EXPECT_EQ(PaintLastObjects(), before - 1); // left to the journal repaint
    canvas.Clear();
    BoardPaintAlt();
    EXPECT_EQ(PaintAltErased(), 1);
    EXPECT_EQ(PaintAltDrawn(), 1);
    EXPECT_TRUE(canvas.Has("Colour 0xbffffff")); // the old place erased
    AltPop(false);
}

TEST_F(PaintTest, JournalRepaintRules) {
    LoadSample();
    WholeBoard();
    // No open level: one is opened.
    BoardPaintAlt();
    EXPECT_EQ(AltDepth(), 1);
    // A new record is not erased; a deleted one is erased, not drawn.
    Obstacle obs;
    ObsGet(ObsBoardFirst(), &obs);
    AltPut(kRecObstacle, ObsBoardFirst(), 0, &obs);
    FlagNewest(kAltCreated);
    BoardPaintAlt();
    EXPECT_EQ(PaintAltErased(), 0);
    EXPECT_EQ(PaintAltDrawn(), 1);
    FlagNewest(kAltDeleted);
    BoardPaintAlt();
    EXPECT_EQ(PaintAltDrawn(), 0);
    AltPop(false);
    // A component image equal in place to the one before it is not drawn
    // again.
    AltPush();
    Component comp = *CompRef(1);
    AltPut(kRecComponent, 1, 0, &comp);
    AltPut(kRecComponent, 2, 0, &comp);
    canvas.Clear();
    DrawAlt(kDrawNormal);
    EXPECT_EQ(PaintAltDrawn(), 1);
    AltPop(false);
    // An unknown record type at the level is an internal error.
    AltPush();
    Note note{};
    AltPut(kRecNote, 1, 0, &note);
    EXPECT_FATAL(BoardPaintAlt(), kErrPaintAltType);
    EXPECT_FATAL(PaintAltLast(), kErrPaintAltLastType);
    AltPop(false);
}

TEST_F(PaintTest, AListingThatOverflowsTheObjectTableLeavesTheListInvalid) {
    // More objects than the table's 32,760 entries: the table resets
    // itself during the listing, and the next paint lists again instead of
    // a fast repaint on a broken list.
    DbSetTrusted(true);
    const int32_t net = NetAdd();
    Net n{};
    n.width = n.minWidth = n.maxWidth = 10;
    NetPut(net, &n);
    std::vector<uint8_t> buffer(sizeof(Conn));
    Conn* conn = reinterpret_cast<Conn*>(buffer.data());
    conn->head.net = int16_t(net);
    conn->head.count = 2;
    conn->crn[0] = Crn{1000, 1000, 10, 1, 0, 0, 0};
    conn->crn[1] = Crn{2000, 1000, 0, 0, 0, 0, 0};
    conn->head.minX = conn->head.minY = 1000;
    conn->head.maxX = 2000;
    conn->head.maxY = 1000;
    constexpr int32_t kConns = 31000, kObstacles = kObjEntries - kConns + 10;
    for (int32_t i = 0; i < kConns; ++i)
        ConnPut(ConnAdd(), conn);
    std::vector<uint8_t> obsBuffer(sizeof(Obstacle));
    Obstacle* obs = reinterpret_cast<Obstacle*>(obsBuffer.data());
    obs->head.kind = kObsAvoid;
    obs->head.layer = 1;
    obs->head.net = kObsNoNet;
    obs->head.count = 2;
    obs->pt[0] = ObsPoint{1000, 2000, 0, 0};
    obs->pt[1] = ObsPoint{2000, 2000, 0, 0};
    obs->head.minX = 1000;
    obs->head.maxX = 2000;
    obs->head.minY = obs->head.maxY = 2000;
    for (int32_t i = 0; i < kObstacles; ++i)
        ObsPut(ObsAppend(), obs);
    DbSetTrusted(false);
    ASSERT_EQ(ObjTableAlloc(), 1);
    BoardZoomTo(1500, 1000, 10000, 8000);
    PaintWindow(nullptr);
    EXPECT_EQ(PaintLastRoad(), kRoadFull);
    EXPECT_FALSE(DisplayListValid());
    PaintWindow(nullptr);
    EXPECT_EQ(PaintLastRoad(), kRoadFull);
}

TEST_F(PaintTest, EraseScreenThenALayersItemShowsThatLayerAlone) {
    LoadSample();
    WholeBoard();
    PaintWindow(nullptr);
    const int32_t all = Shapes();
    DisplayCommand(kCmdEraseScreen);
    canvas.Clear();
    PaintWindow(nullptr); // the invalidated window repaints: a blank board
    EXPECT_EQ(Shapes(), 0);
    DisplayCommand(kCmdLayerItem + 2);
    canvas.Clear();
    PaintWindow(nullptr); // the item repaints the window with the layer shown
    const int32_t layer2 = Shapes();
    EXPECT_GT(layer2, 0);
    EXPECT_LT(layer2, all);
    EXPECT_EQ(w->activeLayer, 2);
    EXPECT_EQ(d->visible[2], 1);
    EXPECT_EQ(d->visible[1], 0);
    // Layer 0 (unrouted segments) leaves the active layer alone.
    DisplayCommand(kCmdLayerItem);
    EXPECT_EQ(w->activeLayer, 2);
    EXPECT_FATAL(DisplayCommand(kCmdLayerItem + 3), kErrLayerItem);
    // Redraw makes every layer visible again.
    w->activeLayer = 1;
    DisplayCommand(kCmdRedrawScreen);
    canvas.Clear();
    PaintWindow(nullptr);
    EXPECT_EQ(Shapes(), all);
    // Without a design the command beeps.
    DbHdr().valid = 0;
    host.lines.clear();
    DisplayCommand(kCmdRedrawScreen);
    EXPECT_TRUE(host.Has("Beep"));
}

} // namespace
