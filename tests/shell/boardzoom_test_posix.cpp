// The board window's zoom: ZoomTo on the pane, the Zoom menu and page
// commands, the scroll bars, the pan and routing-box tools and the
// marching routing box.
#include <string>

#include "db/memstat.h"
#include "db/sweeps.h"
#include "headless/headless.h"
#include "router/mzgrid.h"
#include "shell/boardzoom.h"
#include "shell/shellids.h"
#include "displayfixture.h"

namespace {

class ZoomTest : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        DbHeader& h = DbHdr();
        h.extMinX = h.extMinY = 0;
        h.extMaxX = h.extMaxY = 100000;
        h.routeGrid = 100;
        Fill();
    }
    void TearDown() override {
        MemStatusSetOverride(nullptr);
        DisplayTest::TearDown();
    }
    const DbHeader& H() { return DbHdr(); }
};

TEST_F(ZoomTest, WholeBoardAndTheScaleOfTheView) {
    DbHeader& h = DbHdr();
    h.extMaxY = 50000;
    BoardZoomTo(-5, 10, 0, 0);
    EXPECT_EQ(H().width, 120000);
    EXPECT_EQ(H().height, 60000);
    EXPECT_EQ(H().centreX, 50000);
    EXPECT_EQ(H().centreY, 25000);
    // 1,000 x 500 pixels: the height decides.
    BoardContentSet(1000, 500);
    BoardZoomTo(50000, 50000, 2000, 2000);
    EXPECT_EQ(ViewZoomLast().scale, 4);
    BoardZoomTo(50000, 50000, 100, 100);
    EXPECT_EQ(ViewZoomLast().scale, 1);
    EXPECT_EQ(d->visRight - d->visLeft, 1000);
    EXPECT_EQ(d->visBottom - d->visTop, 500);
}

TEST_F(ZoomTest, ASameSizeZoomWithAShiftedCentreScrollsInsteadOfRepainting) {
    BoardZoomTo(50000, 50000, 10000, 8000); // scale 10
    ASSERT_EQ(ViewZoomLast().scale, 10);
    const int32_t ox = ViewZoomLast().originX;
    canvas.Clear();
    host.lines.clear();
    BoardZoomTo(50000 + 205, 50000 - 100, 10000, 8000);
    EXPECT_EQ((ViewZoomLast().originX - ox) % 10, 0); // on the old lattice
    EXPECT_TRUE(canvas.Has("Scroll -20 10")) << canvas.lines.size();
    EXPECT_FALSE(host.Has("InvalidateWindow " + std::to_string(g_shell.boardWindow)));
    // Another size repaints.
    BoardZoomTo(50000, 50000, 20000, 16000);
    EXPECT_TRUE(host.Has("InvalidateWindow " + std::to_string(g_shell.boardWindow)));
    EXPECT_EQ(canvas.CountStarting("Scroll"), 1);
}

TEST_F(ZoomTest, ZoomCommands) {
    BoardZoomTo(50000, 50000, 40000, 40000);
    EXPECT_EQ(ZoomCommand(kCmdZoomIn), 1);
    EXPECT_EQ(H().width, 20000);
    EXPECT_EQ(ZoomCommand(kCmdZoomPrevious), 1);
    EXPECT_EQ(H().width, 40000);
    EXPECT_EQ(ZoomCommand(kCmdZoomPrevious), 1);
    EXPECT_EQ(H().width, 20000);
    // Out: at exactly twice the board's width it still doubles; wider is
    // refused.
    BoardZoomTo(50000, 50000, 200000, 200000);
    ZoomCommand(kCmdZoomOut);
    EXPECT_EQ(H().width, 400000);
    ZoomCommand(kCmdZoomOut);
    EXPECT_EQ(H().width, 400000);
    // The window is told the tool may start again.
    EXPECT_FATAL(ZoomCommand(30399), kErrZoomCommand);
    // Without a design: the note and 0.
    DbHdr().valid = 0;
    host.lines.clear();
    EXPECT_EQ(ZoomCommand(kCmdZoomIn), 0);
    EXPECT_TRUE(host.Has("Note No database loaded"));
    EXPECT_EQ(H().width, 400000);
}

TEST_F(ZoomTest, ShowBoardMakesEveryLayerVisibleAndShowsTheWholeBoard) {
    d->visible[1] = 0;
    BoardZoomTo(10, 10, 100, 100);
    ZoomCommand(kCmdShowBoard);
    EXPECT_EQ(d->visible[1], 1);
    EXPECT_EQ(H().width, DbHdr().extMaxX / 5 * 6);
}

TEST_F(ZoomTest, ScrollBarsAndPageSteps) {
    BoardZoomTo(50000, 40000, 10000, 8000); // scale 10, visible 10,000 x 8,000
    EXPECT_TRUE(host.Has("SetScrollValues " + std::to_string(g_shell.boardWindow) + " 50 40"));
    struct Case {
        bool across;
        int32_t part, value;
        int32_t wantX, wantY;
    } cases[] = {
        {false, kScrollPartLineForward, 0, 50000, 40400},   // a twentieth of 8,000
        {false, kScrollPartPageBack, 0, 50000, 32400},      // 8,000 - 400 back
        {true, kScrollPartLineBack, 0, 49500, 40000},       // a twentieth of 10,000
        {true, kScrollPartThumb, 25, 25000, 40000},         // 25 % of 100,000
        {true, kScrollPartThumb, 100, 100000, 40000},
        {false, kScrollPartThumb, 0, 50000, 0},
    };
    for (const Case& c : cases) {
        BoardZoomTo(50000, 40000, 10000, 8000);
        if (c.across)
            ZoomScrollHorizontal(c.part, c.value);
        else
            ZoomScrollVertical(c.part, c.value);
        EXPECT_EQ(H().centreX, c.wantX) << c.part << " " << c.value;
        EXPECT_EQ(H().centreY, c.wantY) << c.part << " " << c.value;
    }
    // The centre is cut to a multiple of the scale; an unchanged centre
    // does nothing.
    EXPECT_EQ(ScrollCentreCut(12345, 10, 100000), 12340);
    EXPECT_EQ(ScrollCentreCut(-50, 10, 100000), 0);
    EXPECT_EQ(ScrollCentreCut(200000, 10, 100000), 100000);
    BoardZoomTo(50000, 40000, 10000, 8000);
    canvas.Clear();
    ZoomScrollHorizontal(kScrollPartThumb, 50);
    EXPECT_TRUE(canvas.lines.empty());
    // A board maximum of 0 gives the value 0 (no division by zero).
    EXPECT_EQ(ScrollValueOf(500, 0), 0);
    EXPECT_EQ(ScrollValueOf(INT32_MAX, 1), INT32_MAX);
    // The page commands: the visible size less a tenth of the view; in the
    // Route view the map less its border.
    EXPECT_EQ(ZoomPageStep(false), 8000 - 800);
    ZoomCommand(kCmdDownPage);
    EXPECT_EQ(H().centreY, 40000 + 7200);
    w->kind = kKindRoute;
    Sweep s;
    SweepGet(&s);
    EXPECT_EQ(ZoomPageStep(true), (s.box[0] - 24) * 100);
}

TEST_F(ZoomTest, PanTool) {
    BoardZoomTo(50000, 50000, 10000, 8000);
    ZoomCommand(kCmdPanTool);
    ASSERT_EQ(ToolEventHook, &PanTool);
    w->queryX = 30000;
    w->queryY = 20000;
    EXPECT_EQ(ToolEventHook(kCmdClick), 1);
    EXPECT_EQ(H().centreX, 30000);
    EXPECT_EQ(ToolEventHook, &PanTool); // the tool stays
    // A rectangle under 1/50 of the view is too small.
    w->pickX1 = 100;
    w->pickY1 = 100;
    w->pickX2 = 150;
    w->pickY2 = 5000;
    ToolEventHook(kCmdButtonDown);
    EXPECT_TRUE(host.Has("Note Area too small"));
    EXPECT_EQ(ToolEventHook, &PanTool);
    w->pickX2 = 4100;
    ToolEventHook(kCmdButtonDown);
    EXPECT_EQ(H().width, 4000);
    EXPECT_EQ(H().centreX, 2100);
    EXPECT_EQ(ToolEventHook, nullptr);
    ZoomCommand(kCmdPanTool);
    ToolEventHook(kCmdLetGo);
    EXPECT_EQ(ToolEventHook, nullptr);
}

TEST_F(ZoomTest, RoutingBoxToolSizesAndMemory) {
    BoardZoomTo(50000, 50000, 10000, 8000);
    Sweep before;
    SweepGet(&before);
    struct Case {
        int32_t u, o;
        std::string alert;
    } cases[] = {
        {300, 5000, "Routing Box too small"},       // 3 pitches
        {47700, 5000, "Routing Box too large"},     // 477 + 24 = 501 columns
        {5000, 47700, "Routing Box too large"},
    };
    for (const Case& c : cases) {
        const size_t alerts = HeadlessMessages(kHeadlessAlert).size();
        ZoomCommand(kCmdBoxTool);
        w->pickX1 = 1000;
        w->pickY1 = 1000;
        w->pickX2 = 1000 + c.u;
        w->pickY2 = 1000 + c.o;
        ToolEventHook(kCmdButtonDown);
        const auto& all = HeadlessMessages(kHeadlessAlert);
        ASSERT_EQ(all.size(), alerts + 1);
        EXPECT_EQ(all.back(), c.alert) << c.u << " " << c.o;
        Sweep now;
        SweepGet(&now);
        EXPECT_EQ(now.box[0], before.box[0]);
        EXPECT_EQ(ToolEventHook, &moveBoxDrag);
        ToolEventHook(kCmdLetGo);
    }
    // Too little memory for the growth, or an estimate above the physical
    // memory: refused.
    MemStatus tight{};
    tight.totalPhys = 1u << 30;
    tight.availPhys = 600000;
    MemStatusSetOverride(&tight);
    EXPECT_EQ(BoxSizeCheck(40000, 40000), kMsgRoutingBoxTooLarge);
    MemStatus small{};
    small.totalPhys = 1000;
    small.availPhys = 1u << 30;
    MemStatusSetOverride(&small);
    EXPECT_EQ(BoxSizeCheck(5000, 5000), kMsgRoutingBoxTooLarge);
    MemStatusSetOverride(nullptr);
    // A box that fits: the sweep takes its size and the map is centred on
    // the rectangle.
    ZoomCommand(kCmdBoxTool);
    w->pickX1 = 10000;
    w->pickY1 = 20000;
    w->pickX2 = 30000;
    w->pickY2 = 30000;
    ToolEventHook(kCmdButtonDown);
    Sweep now;
    SweepGet(&now);
    EXPECT_EQ(now.box[0], 200 + 24);
    EXPECT_EQ(now.box[1], 100 + 24);
    EXPECT_EQ(H().width, 20000);
    EXPECT_EQ(H().centreX, 20000);
    EXPECT_EQ(ToolEventHook, nullptr);
}

TEST_F(ZoomTest, RoutingBoxPickUpAndPutDownCentreTheMap) {
    BoardZoomTo(50000, 50000, 10000, 8000);
    ZoomCommand(kCmdBoxTool);
    w->queryX = 40000;
    w->queryY = 40000;
    canvas.Clear();
    ToolEventHook(kCmdClick); // picked up: the outline in XOR
    EXPECT_EQ(canvas.CountStarting("Rect"), 1);
    w->queryX = 60000;
    ToolEventHook(kCmdTrack); // carried: removed and drawn again
    EXPECT_EQ(canvas.CountStarting("Rect"), 3);
    ToolEventHook(kCmdClick); // put down
    Sweep s;
    SweepGet(&s);
    EXPECT_EQ(H().centreX, 60000);
    EXPECT_EQ(H().width, (s.box[0] - 24) * 100);
    EXPECT_EQ(H().height, (s.box[1] - 24) * 100);
    EXPECT_EQ(ToolEventHook, nullptr);
}

TEST_F(ZoomTest, TheRoutingBoxMarchesAtMostEveryEightTicks) {
    BoardZoomTo(50000, 50000, 10000, 8000);
    BoardRoutingBoxShow(0);
    canvas.Clear();
    host.ticks = 100;
    BoardRoutingBoxShow(1);
    EXPECT_TRUE(RoutingBoxShown());
    EXPECT_TRUE(canvas.Has("PatternRows 0F 1E 3C 78 F0 E1 C3 87"));
    EXPECT_TRUE(canvas.Has("PenSize 2 2"));
    EXPECT_TRUE(canvas.Has("Mode 2"));
    canvas.Clear();
    for (int i = 0; i < 7; ++i) {
        ++host.ticks;
        BoardRoutingBoxShow(1);
    }
    EXPECT_TRUE(canvas.lines.empty());
    EXPECT_EQ(RoutingBoxPhase(), 0);
    ++host.ticks;
    BoardRoutingBoxShow(1);
    EXPECT_EQ(RoutingBoxPhase(), 1);
    EXPECT_TRUE(canvas.Has("PatternRows 3C 78 F0 E1 C3 87 0F 1E")); // two rows on
    EXPECT_EQ(canvas.CountStarting("Rect"), 2); // removed, drawn in the new phase
    canvas.Clear();
    BoardRoutingBoxShow(0);
    EXPECT_FALSE(RoutingBoxShown());
    EXPECT_EQ(canvas.CountStarting("Rect"), 1);
    canvas.Clear();
    BoardRoutingBoxShow(0);
    EXPECT_TRUE(canvas.lines.empty());
    // The routing-box colour off, or no design: nothing.
    d->routingBox.on = 0;
    BoardRoutingBoxShow(1);
    EXPECT_TRUE(canvas.lines.empty());
    d->routingBox.on = 1;
    DbHdr().valid = 0;
    BoardRoutingBoxShow(1);
    EXPECT_TRUE(canvas.lines.empty());
}

} // namespace
