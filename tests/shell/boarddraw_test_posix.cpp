// The board display's drawing routines on the recording canvas, at scale 1
// with the origin at (0, 0) so that board units are pixels.
#include <string>
#include <vector>

#include "db/conns.h"
#include "db/obstacles.h"
#include "db/thru.h"
#include "rules/routecopyshell.h"
#include "shell/boardmap.h"
#include "shell/boardzoom.h"
#include "shell/shellids.h"
#include "displayfixture.h"

namespace {

class DrawTest : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        NoColours();
        w->activeLayer = 1;
        BoardZoomTo(kWidth / 2, kHeight / 2, kWidth, kHeight);
        ASSERT_EQ(ViewZoomLast().scale, 1);
        ASSERT_EQ(ViewZoomLast().originX, 0);
        Fill();
        canvas.Clear();
    }
    static Conn* Path(std::vector<Crn> corners, uint16_t flags = 0) {
        static Conn c;
        c = Conn{};
        c.head.count = int16_t(corners.size());
        c.head.flags = flags;
        for (size_t i = 0; i < corners.size(); ++i)
            c.crn[i] = corners[i];
        return &c;
    }
    static Crn At(int32_t x, int32_t y, uint8_t layer = 1, uint16_t width = 0, uint8_t via = 0,
                  uint8_t flags = 0) {
        return Crn{x, y, width, layer, flags, via, 0};
    }
    // Via type 1's pad on layer 1: one shape.
    static void ViaShape(uint8_t code, int32_t half) {
        ThruCode t;
        ThruGet(1, &t);
        ThruLayer& b = t.layer[1];
        b.shapeCount = 1;
        b.shape[0] = PadShape{0, 0, {half, half, half, half}, code, 0};
        ThruPut(1, &t);
    }
    static PlacedPad Pad(uint8_t code, int16_t angle, PlacedShape s) {
        PlacedPad p{};
        p.angle = angle;
        p.count = 1;
        s.code = code;
        p.shape[0] = s;
        return p;
    }
};

TEST_F(DrawTest, LongRunsSplitIntoPolylinesOfSixtySharingTheirEnds) {
    std::vector<Crn> corners;
    for (int i = 0; i < 121; ++i)
        corners.push_back(At(i, i % 2));
    DrawConnection(Path(corners), kDrawNormal, 0, -1, 0);
    std::vector<std::string> polys = canvas.Starting("Polyline");
    ASSERT_EQ(polys.size(), 3u);
    EXPECT_EQ(polys[0].rfind("Polyline 60 0,0 ", 0), 0u);
    EXPECT_NE(polys[0].find(" 59,1"), std::string::npos);
    EXPECT_EQ(polys[1].rfind("Polyline 60 59,1 ", 0), 0u); // starts where the first ended
    EXPECT_EQ(polys[2], "Polyline 3 118,0 119,1 120,0");
}

TEST_F(DrawTest, PenWidthsAndUnroutedRuns) {
    // Width 10 (x 60 connection-grid units) at scale 1 is 600 pixels; at
    // scale 1,000 it is under one pixel and draws 1.
    DrawConnection(Path({At(0, 0, 1, 10), At(100, 0, 1, 10)}), kDrawNormal, 0, -1, 0);
    EXPECT_TRUE(canvas.Has("PenSize 600 600"));
    BoardZoomTo(500000, 400000, 1000000, 800000);
    canvas.Clear();
    DrawConnection(Path({At(0, 0, 1, 10), At(100000, 0, 1, 10)}), kDrawNormal, 0, -1, 0);
    EXPECT_TRUE(canvas.Has("PenSize 1 1"));
    BoardZoomTo(kWidth / 2, kHeight / 2, kWidth, kHeight);
    // An unrouted run: skipped for a not-selected connection, else 1 pixel.
    canvas.Clear();
    DrawConnection(Path({At(0, 0, 0, 10), At(50, 50, 0, 10)}, kConnNotSelected), kDrawNormal, 0,
                   -1, 0);
    EXPECT_EQ(canvas.CountStarting("Polyline"), 0);
    DrawConnection(Path({At(0, 0, 0, 10), At(50, 50, 0, 10)}), kDrawNormal, 0, -1, 0);
    EXPECT_TRUE(canvas.Has("PenSize 1 1"));
    EXPECT_TRUE(canvas.Has("Polyline 2 0,0 50,50"));
    // Erase takes the background, highlight the second table.
    canvas.Clear();
    DrawConnection(Path({At(0, 0), At(10, 0)}), kDrawErase, 0, -1, 0);
    EXPECT_TRUE(canvas.Has("Colour 0xbffffff"));
}

TEST_F(DrawTest, ArcsGoThroughTheArcPrimitive) {
    // From (200, 100) around (100, 100) to (100, 0): a quarter turn.
    DrawConnection(Path({At(200, 100), At(100, 100, 1, 0, 0, kCrnArc), At(100, 0)}, kConnArc),
                   kDrawNormal, 0, -1, 0);
    std::vector<std::string> arcs = canvas.Starting("Arc");
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0].rfind("Arc 0 0 200 200 90 ", 0), 0u) << arcs[0];
    EXPECT_EQ(canvas.CountStarting("Polyline"), 0);
}

TEST_F(DrawTest, ViaShapes) {
    struct Case {
        uint8_t code;
        std::string want;
    } cases[] = {
        {1, "Oval 40 40 60 60 paint"},
        {2, "Rect 40 40 60 60 paint"},
        {6, "Oval 40 40 60 60 frame"},
    };
    for (const Case& c : cases) {
        ViaShape(c.code, 10);
        canvas.Clear();
        DrawConnection(Path({At(0, 50), At(50, 50, 1, 0, 1), At(100, 50)}), kDrawNormal, 0, -1, 0);
        EXPECT_TRUE(canvas.Has(c.want)) << int(c.code);
    }
    EXPECT_TRUE(canvas.Has("PenSize 4 4")); // a ring's pen: a fifth of the pad
    ViaShape(3, 10);
    EXPECT_FATAL(DrawConnection(Path({At(0, 50), At(50, 50, 1, 0, 1)}), kDrawNormal, 0, -1, 0),
                 kErrBadViaShape);
}

TEST_F(DrawTest, PadShapes) {
    PlacedShape box{50, 50, 40, 45, 60, 55, 0};
    struct Case {
        uint8_t code;
        int16_t angle;
        std::string prefix;
        int32_t count;
    } cases[] = {
        {2, 0, "Rect 40 45 60 55 paint", 1},
        {2, 2700, "Polygon 4 ", 1}, // turned: a polygon of the turned corners
        {1, 0, "Oval 40 45 60 55 paint", 1},
        {3, 0, "Oval", 2},          // oblong: two round ends
        {5, 2700, "Oval", 2},       // a turned oval as an oblong
        {6, 0, "Arc", 4},           // thermal: four arcs
        {7, 0, "Oval", 1},          // ring
    };
    for (const Case& c : cases) {
        canvas.Clear();
        DrawPlacedPad(Pad(c.code, c.angle, box), 1, kDrawNormal);
        EXPECT_EQ(canvas.CountStarting(c.prefix), c.count) << int(c.code) << " " << c.angle;
    }
    EXPECT_FATAL(DrawPlacedPad(Pad(8, 0, box), 1, kDrawNormal), kErrPadShape);
    EXPECT_FATAL(DrawPlacedPad(Pad(1, 0, box), 1, 3), kErrPadMode);
}

TEST_F(DrawTest, ObstacleAndTextErrors) {
    Obstacle obs{};
    obs.head.kind = 21;
    EXPECT_FATAL(DrawObstacle(&obs, kDrawNormal), kErrObstacleKind);
    obs.head.kind = 0;
    EXPECT_FATAL(DrawObstacle(&obs, 3), kErrObstacleMode);
    BoardText text{};
    EXPECT_FATAL(DrawBoardText(&text, 4), kErrTextMode);
    EXPECT_FATAL(DrawPinPad(0, 1, kDrawNormal), kErrPinPadComp);
}

TEST_F(DrawTest, PinPadsOutsideTheComponentsRangeAreInternalErrors) {
    LoadSample();
    Fill();
    EXPECT_FATAL(DrawPinPad(CompCount() + 1, 1, kDrawNormal), kErrPinPadComp);
    EXPECT_FATAL(DrawPinPad(1, 0, kDrawNormal), kErrPinPadPin);
    EXPECT_FATAL(DrawPinPad(1, SymPinCount(CompRef(1)->symbol) + 1, kDrawNormal), kErrPinPadPin);
    BoardZoomTo(30000, 150000, 10000, 8000);
    canvas.Clear();
    DrawPinPad(1, 1, kDrawHighlight);
    EXPECT_GT(canvas.CountStarting("Rect") + canvas.CountStarting("Oval") +
                  canvas.CountStarting("Polygon"),
              0);
}

TEST_F(DrawTest, ObstaclesByForm) {
    Obstacle obs{};
    obs.head.kind = kObsCopper;
    obs.head.layer = 1;
    obs.head.count = 4;
    const int32_t pts[4][2] = {{10, 10}, {90, 10}, {90, 90}, {10, 10}};
    for (int i = 0; i < 4; ++i)
        obs.pt[i] = ObsPoint{pts[i][0], pts[i][1], 0, 0};
    DrawObstacle(&obs, kDrawNormal);
    // A closed copper obstacle: filled first (grey pattern), then framed.
    EXPECT_TRUE(canvas.Has("Pattern 2"));
    EXPECT_EQ(canvas.CountStarting("Polygon 4"), 1);
    EXPECT_EQ(canvas.CountStarting("Polyline 4"), 1);
    // A layer whose entry is off draws nothing.
    d->tables->slot[kTableObstacle + kObsCopper][1].on = 0;
    canvas.Clear();
    DrawObstacle(&obs, kDrawNormal);
    EXPECT_TRUE(canvas.lines.empty());
}

TEST_F(DrawTest, MarkersAreACircleWithBlackRings) {
    ErrorMarker m{};
    m.x = 500;
    m.y = 400;
    m.layer = 1;
    DrawMarker(&m, kDrawNormal);
    const int32_t r = MarkerRadius(); // 0.1 user unit: 60 / 10
    ASSERT_EQ(r, 6);
    std::vector<std::string> ovals = canvas.Starting("Oval");
    ASSERT_EQ(ovals.size(), 3u);
    EXPECT_EQ(ovals[0], "Oval 494 394 506 406 frame");
    EXPECT_EQ(ovals[1], "Oval 493 393 507 407 frame");
    EXPECT_EQ(ovals[2], "Oval 495 395 505 405 frame");
    EXPECT_TRUE(canvas.Has("Colour 0x1ff0000")); // red, then black
    EXPECT_TRUE(canvas.Has("Colour 0x7000000"));
    d->tables->slot[kTableMarker][1].on = 0;
    canvas.Clear();
    DrawMarker(&m, kDrawNormal);
    EXPECT_TRUE(canvas.lines.empty());
}

TEST_F(DrawTest, MapCellsInPaletteColours) {
    for (int32_t code : {0, 2, 7}) {
        canvas.Clear();
        BoardPaintMapCell(30, 40, code);
        EXPECT_TRUE(canvas.Has("Pixel 30 40"));
        char colour[32];
        std::snprintf(colour, sizeof colour, "Colour 0x%x", unsigned(PaletteColour(code)));
        EXPECT_TRUE(canvas.Has(colour)) << code;
    }
}

TEST_F(DrawTest, PathSegmentsToggleAndTheOverlayStaysSingle) {
    Conn* path = Path({At(0, 0), At(100, 0), At(100, 100)});
    BoardDrawPathSegments(path, kPenToggle);
    std::vector<std::string> first = canvas.lines;
    canvas.Clear();
    BoardDrawPathSegments(path, kPenToggle);
    EXPECT_EQ(canvas.lines, first); // the same XOR figure: drawn twice, nothing left
    EXPECT_NE(std::find(first.begin(), first.end(), "Mode 258"), first.end());
    // ShowTrackPath: mode 1 twice leaves one overlay, mode 0 removes it.
    canvas.Clear();
    BoardShowTrackPath(1, path);
    EXPECT_EQ(canvas.CountStarting("Polyline"), 1);
    BoardShowTrackPath(1, path);
    EXPECT_EQ(canvas.CountStarting("Polyline"), 3); // removed, drawn again
    EXPECT_TRUE(TrackPathShown());
    BoardShowTrackPath(0, nullptr);
    EXPECT_EQ(canvas.CountStarting("Polyline"), 4);
    EXPECT_FALSE(TrackPathShown());
    canvas.Clear();
    BoardShowTrackPath(0, nullptr); // none shown: nothing
    EXPECT_TRUE(canvas.lines.empty());
    // After a repaint mode 3 puts it back and it stays shown.
    BoardShowTrackPath(1, path);
    canvas.Clear();
    BoardShowTrackPath(3, nullptr);
    EXPECT_EQ(canvas.CountStarting("Polyline"), 1);
    EXPECT_TRUE(TrackPathShown());
}

TEST_F(DrawTest, CoincidingFlightLinesLieSideBySide) {
    w->kind = kKindPlace;
    RatLine lines[3] = {{100, 200, 300, 200, 0}, {100, 200, 300, 200, 0}, {300, 200, 100, 200, 0}};
    DrawRatLines(lines, 3, kDrawNormal);
    std::vector<std::string> drawn = canvas.Starting("Line");
    EXPECT_EQ(drawn, (std::vector<std::string>{"Line 100 200 300 200", "Line 100 196 300 196",
                                               "Line 100 204 300 204"}));
    // Outside the Place view nothing is drawn.
    w->kind = kKindDesign;
    canvas.Clear();
    DrawRatLines(lines, 1, kDrawNormal);
    EXPECT_TRUE(canvas.lines.empty());
    // A negative coordinate falls in a bucket of the table.
    EXPECT_EQ(RatBucket(-1), 996);
    EXPECT_EQ(RatBucket(-997), 0);
    EXPECT_EQ(RatBucket(998), 1);
}

TEST_F(DrawTest, FarPointsAreClippedTheSameWayInEveryPaint) {
    // A segment from inside the window to a point far beyond 16,000 pixels:
    // clipped to the window grown by 4,096 pixels, never wrapped.
    DrawConnection(Path({At(500, 400), At(5000000, 400)}), kDrawNormal, 0, -1, 0);
    std::vector<std::string> first = canvas.Starting("Line");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], "Line 500 400 5096 400");
    canvas.Clear();
    DrawConnection(Path({At(500, 400), At(5000000, 400)}), kDrawNormal, 0, -1, 0);
    EXPECT_EQ(canvas.Starting("Line"), first);
    // Entirely outside the clip box: nothing.
    canvas.Clear();
    BoardLine(-9000000, -9000000, -8000000, -9000000);
    EXPECT_TRUE(canvas.Starting("Line").empty());
    // A polygon with a far corner is clipped edge by edge.
    const int64_t xy[] = {100, 100, 9000000, 100, 100, 300};
    canvas.Clear();
    BoardPolygon(xy, 3, kVerbPaint);
    std::vector<std::string> polys = canvas.Starting("Polygon");
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0].find("9000000"), std::string::npos);
    EXPECT_NE(polys[0].find("5096,"), std::string::npos) << polys[0];
}

} // namespace
