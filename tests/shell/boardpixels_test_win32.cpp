// The board display's pixels under Wine: the shell's own paint code draws
// through the drawing layer into a 32-bit bitmap (a free-standing drawing
// state made current), and the test reads the pixels back.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "db/attrs.h"
#include "shell/colourentry.h"
#include "db/conns.h"
#include "db/db.h"
#include "db/dbheader.h"
#include "db/nets.h"
#include "router/viewzoom.h"
#include "shell/boardcanvas_win32.h"
#include "shell/boarddraw.h"
#include "shell/boardpaint.h"
#include "shell/boardzoom.h"
#include "shell/routingbox.h"
#include "shell/shellstate.h"
#include "support/pixel_canvas_win32.h"
#include "toolbox/core/panehost_win32.h"

namespace {

constexpr int kW = 200, kH = 150;
constexpr uint32_t kBackground = 0x00336699; // a colour word of top byte 0: RGB
constexpr uint32_t kLayer1 = 0x00C00000;

class BoardPixelsTest : public ::testing::Test {
  protected:
    PixelCanvas pixels{kW, kH};
    DrawingLayerCanvas canvas{nullptr, false};
    DisplaySettings* display = nullptr;
    AppWindow* win = nullptr;

    void SetUp() override {
        DbRegisterBuiltins();
        DbFree();
        DbHeaderReset();
        DbInit();
        DbHeader& h = DbHdr();
        h.valid = 1;
        h.grid2X = h.grid2Y = 0; // no dot grid
        h.extMinX = h.extMinY = 0;
        h.extMaxX = 20000;
        h.extMaxY = 15000;
        AddColourEntry(0, 0, 255, kBackground);
        AddColourEntry(4, 0, 1, kLayer1);
        display = static_cast<DisplaySettings*>(std::calloc(1, sizeof(DisplaySettings)));
        g_shell.display = display;
        win = AppWindowNew();
        win->activeLayer = 1;
        gCurWin = win;
        ViewZoomTestReset();
        RoutingBoxReset();
        TrackPathReset();
        DisplayListInvalidate();
        BoardCanvasInstall(&canvas);
        BoardContentSet(kW, kH);
        DisplayColorsFill(display);
        BoardZoomTo(10000, 7500, 20000, 15000); // scale 100, origin (0, 0)
        ASSERT_EQ(ViewZoomLast().scale, 100);
    }
    void TearDown() override {
        BoardCanvasInstall(nullptr);
        DisplayColorsClose(display);
        g_shell.display = nullptr;
        gCurWin = nullptr;
        AppWindowFree(win);
        std::free(display);
        DbFree();
        // The canvas's start of the drawing layer handed windows the control
        // layer's scroll bars: the native ones back, which the board window's
        // tests read.
        SetPaneBarProcs(nullptr);
    }
    // A routed connection on layer 1: (2000, 3000) - (2000, 10000) - (15000, 10000).
    static void AddConnection() {
        DbSetTrusted(true);
        int32_t net = NetAdd();
        Net n{};
        n.width = n.minWidth = n.maxWidth = 5;
        NetPut(net, &n);
        int32_t c = ConnAdd();
        Conn conn{};
        conn.head.count = 3;
        conn.head.net = int16_t(net);
        const int32_t xy[3][2] = {{2000, 3000}, {2000, 10000}, {15000, 10000}};
        for (int i = 0; i < 3; ++i)
            conn.crn[i] = Crn{xy[i][0], xy[i][1], uint16_t(i < 2 ? 5 : 0), uint8_t(i < 2 ? 1 : 0),
                              0, 0, 0};
        conn.head.minX = 2000;
        conn.head.minY = 3000;
        conn.head.maxX = 15000;
        conn.head.maxY = 10000;
        ConnPut(c, &conn);
        DbSetTrusted(false);
    }
    std::vector<uint32_t> Snapshot() const {
        std::vector<uint32_t> all;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                all.push_back(pixels.Pixel(x, y));
        return all;
    }
    int Count(uint32_t rgb) const {
        int n = 0;
        for (uint32_t p : Snapshot())
            n += p == rgb;
        return n;
    }
};

TEST_F(BoardPixelsTest, TheBackgroundFillsAnEmptyBoard) {
    PaintWindow(nullptr);
    EXPECT_EQ(Count(kBackground), kW * kH);
}

TEST_F(BoardPixelsTest, ARoutedConnectionShowsItsLayerColourAlongItsPath) {
    AddConnection();
    PaintWindow(nullptr);
    // Pixel (20, 30) .. (20, 100) .. (150, 100); width 5 x 60 / 100 = 3 pixels.
    for (int v = 35; v <= 95; v += 10)
        EXPECT_EQ(pixels.Pixel(20, v), kLayer1) << v;
    for (int h = 30; h <= 145; h += 15)
        EXPECT_EQ(pixels.Pixel(h, 100), kLayer1) << h;
    EXPECT_EQ(pixels.Pixel(100, 50), kBackground);
    EXPECT_EQ(pixels.Pixel(5, 5), kBackground);
}

TEST_F(BoardPixelsTest, OverlaysAndTheRoutingBoxLeaveThePixelsAsTheyWere) {
    AddConnection();
    PaintWindow(nullptr);
    const std::vector<uint32_t> before = Snapshot();
    BoardShowTrackPath(1, ConnRef(1));
    EXPECT_NE(Snapshot(), before);
    BoardShowTrackPath(1, ConnRef(1)); // still one overlay
    BoardShowTrackPath(0, nullptr);
    EXPECT_EQ(Snapshot(), before);
    BoardRoutingBoxShow(1);
    EXPECT_TRUE(RoutingBoxShown());
    BoardRoutingBoxShow(0);
    EXPECT_EQ(Snapshot(), before);
    // A far corner at high zoom: drawn twice in XOR it still cancels.
    BoardZoomTo(10000, 7500, 200, 150); // scale 1
    PaintWindow(nullptr);
    const std::vector<uint32_t> zoomed = Snapshot();
    BoardShowTrackPath(1, ConnRef(1));
    BoardShowTrackPath(0, nullptr);
    EXPECT_EQ(Snapshot(), zoomed);
}

TEST_F(BoardPixelsTest, EraseScreenLeavesTheBackgroundOnly) {
    AddConnection();
    PaintWindow(nullptr);
    ASSERT_GT(Count(kLayer1), 100);
    DisplayCommand(kCmdEraseScreen);
    EXPECT_EQ(Count(kBackground), kW * kH);
}

TEST_F(BoardPixelsTest, AScrollMovesThePixelsAndPaintsTheUncoveredStrip) {
    AddConnection();
    PaintWindow(nullptr);
    ASSERT_EQ(pixels.Pixel(20, 50), kLayer1);
    const int64_t drawnBefore = canvas.Primitives();
    // The same size with the centre 30 pixels right: the content moves left.
    BoardZoomTo(13000, 7500, 20000, 15000);
    const std::vector<uint32_t> scrolled = Snapshot();
    EXPECT_EQ(pixels.Pixel(20, 50), kBackground); // the vertical run left the window
    EXPECT_EQ(pixels.Pixel(118, 100), kLayer1);   // the row's end, moved from 150 to 120
    EXPECT_EQ(pixels.Pixel(126, 100), kBackground);
    EXPECT_GT(canvas.Primitives(), drawnBefore);  // the strip was painted
    PaintWindow(nullptr);
    EXPECT_EQ(Snapshot(), scrolled); // the same as painting the whole view
}

} // namespace
