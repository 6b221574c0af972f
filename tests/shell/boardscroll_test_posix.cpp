// The board paint's tail and a part of the window: the router's map
// waiting to be rebuilt over its own objects is rebuilt by the paint, never
// over the display list, and a strip (the part a
// scroll uncovered) is drawn without building a list of itself.
#include <algorithm>
#include <string>

#include "db/dbheader.h"
#include "headless/ascio.h"
#include "router/mzinit.h"
#include "router/objmap.h"
#include "router/objvalidate.h"
#include "router/urstate.h"
#include "shell/boardzoom.h"
#include "displayfixture.h"

namespace {

class PaintTailTest : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        w->activeLayer = 1;
        Fill();
        LoadSample();
    }
    void TearDown() override {
        // The router's records live in pools the next design frees.
        RouterTestReset();
        DisplayTest::TearDown();
    }
};

TEST_F(PaintTailTest, TheRoutersMapIsRebuiltOverItsOwnObjectsOnly) {
    UrAllocRecords();
    g_router.mazeNeeded = 1;
    BoardZoomTo(0, 0, 0, 0);
    ASSERT_EQ(mzInit(1), 1);
    ASSERT_EQ(MapReady(), 1);
    urObjInvalidate();
    PaintWindow(nullptr);
    EXPECT_EQ(PaintLastRoad(), kRoadFull);
    // The list holds no pads: the router's map is not built over it, the
    // router loads its own objects first.
    EXPECT_EQ(ObjTableHoldsList(), 1);
    EXPECT_EQ(g_windowLoaded, 0);
    const UrLoadBox box = UrLoadingBox();
    ObjTableInit();
    obsAdd(box);
    urPadsAdd(box);
    urConnsAdd(box);
    // Its map waiting to be rebuilt is rebuilt by the next paint.
    PaintWindow(nullptr);
    EXPECT_EQ(PaintLastRoad(), kRoadFast);
    EXPECT_EQ(g_windowLoaded, 1);
    EXPECT_EQ(d->listStale, 0);
    // An abort during the rebuild leaves the map to the next paint and
    // marks the list stale.
    g_windowLoaded = 0;
    HeadlessAbortAfter(0);
    PaintWindow(nullptr);
    HeadlessAbortAfter(-1);
    EXPECT_EQ(g_windowLoaded, 0);
    EXPECT_EQ(d->listStale, 1);
    PaintWindow(nullptr);
    EXPECT_EQ(g_windowLoaded, 1);
}

TEST_F(PaintTailTest, AStripIsDrawnFromTheDatabaseAndBuildsNoList) {
    ASSERT_EQ(ObjTableAlloc(), 1);
    BoardZoomTo(0, 0, 0, 0);
    const CanvasRect strip{0, 0, 40, kHeight};
    PaintWindow(&strip);
    EXPECT_EQ(PaintLastRoad(), kRoadDatabase);
    EXPECT_FALSE(DisplayListValid());
    // The whole window lists the view; a strip then draws from the list.
    PaintWindow(nullptr);
    EXPECT_EQ(PaintLastRoad(), kRoadFull);
    PaintWindow(&strip);
    EXPECT_EQ(PaintLastRoad(), kRoadFast);
    EXPECT_TRUE(DisplayListValid());
}

} // namespace

namespace {

TEST_F(PaintTailTest, ZoomInitSetsUpTheWindowBeforeTheFirstZoom) {
    host.lines.clear();
    ZoomInit();
    const std::string setUp = "BoardViewSetUp " + std::to_string(g_shell.boardWindow) + " 5000";
    auto at = std::find(host.lines.begin(), host.lines.end(), setUp);
    ASSERT_NE(at, host.lines.end());
    // The zoom then sets the bars from the stored view.
    auto bars = std::find_if(host.lines.begin(), host.lines.end(), [](const std::string& l) {
        return l.rfind("SetScrollValues", 0) == 0;
    });
    ASSERT_NE(bars, host.lines.end());
    EXPECT_LT(at, bars);
}

} // namespace
