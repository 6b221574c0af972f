// The GDI back end on a free-standing bitmap state: exact pixels of lines,
// frames, fills by verb, modes, patterns, clipping, origins, scaled ports
// and bits; properties of ovals, arcs and rotated shapes; and the
// discipline counters.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/pixel_canvas_win32.h"
#include "toolbox/core/icon_win32.h"
#include "toolbox/core/icondir.h"
#include "toolbox/core/picture.h"
#include "toolbox/core/region.h"
#include "toolbox/core/windowobject.h"
#include "toolbox/ui/colour.h"
#include "toolbox/ui/drawclip.h"
#include "toolbox/ui/drawcounters.h"
#include "toolbox/ui/drawprocs.h"
#include "toolbox/ui/drawsetters.h"
#include "toolbox/ui/gdicontext.h"
#include "toolbox/ui/gditext_win32.h"
#include "toolbox/ui/portwindow.h"
#include "toolbox/ui/systemlook.h"
#include "toolbox/ui/textmeasure.h"
#include "toolbox/ui/transfermode.h"

namespace {

// Colours are written as 0xRRGGBB. A Windows COLORREF has red in the low byte, which is why system
// colours go through RgbFromColorRef before they are compared.
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;

TEST(GdiDraw, OnePixelHorizontalLineColoursBothEnds) {
    PixelCanvas canvas(32, 8);
    // GDI's own LineTo leaves out the end point, but here both ends count: 10 to 20 is eleven
    // pixels. The checked area starts at column 8, so the line begins at its third character.
    MovePenTo(10, 2);
    DrawLineToPoint(20, 2);
    EXPECT_TRUE(canvas.Check(8, 1, {"..............", "..###########.", ".............."}));
    EXPECT_EQ(canvas.state()->settings.penLocation.h, 20);
}

// The end pixel must be added on a diagonal as well, and only that one: (6, 6) is black and (7, 7)
// stays white.
TEST(GdiDraw, SlantedLineGetsItsLastPixel) {
    PixelCanvas canvas(16, 16);
    MovePenTo(2, 2);
    DrawLineToPoint(6, 6);
    EXPECT_EQ(canvas.Pixel(6, 6), kCanvasBlack);
    EXPECT_EQ(canvas.Pixel(2, 2), kCanvasBlack);
    EXPECT_EQ(canvas.Pixel(7, 7), kCanvasWhite);
}

TEST(GdiDraw, WideLinesHangBelowRightUnlessCentredOr32Bit) {
    PixelCanvas canvas(40, 40);
    // A pen three wide can lie around the path in two ways. The plain line at 5 covers rows 5 to
    // 7, while the other two, at 20 and 30, cover 19 to 21 and 29 to 31.
    SetPenSize(3, 3);
    MovePenTo(10, 5);
    DrawLineToPoint(30, 5); // slot 1: hangs down and right
    EXPECT_EQ(canvas.Pixel(20, 4), kCanvasWhite);
    EXPECT_EQ(canvas.Pixel(20, 5), kCanvasBlack);
    EXPECT_EQ(canvas.Pixel(20, 7), kCanvasBlack);
    EXPECT_EQ(canvas.Pixel(20, 8), kCanvasWhite);
    MovePenTo(10, 20);
    CurrentProcs().lineTo32(30, 20); // slot 11: on its path
    EXPECT_EQ(canvas.Pixel(20, 18), kCanvasWhite);
    EXPECT_EQ(canvas.Pixel(20, 19), kCanvasBlack);
    EXPECT_EQ(canvas.Pixel(20, 21), kCanvasBlack);
    EXPECT_EQ(canvas.Pixel(20, 22), kCanvasWhite);
    MovePenTo(10, 30);
    DrawCentredLineTo(30, 30, 0); // slot 9: centred on the path
    EXPECT_EQ(canvas.Pixel(20, 28), kCanvasWhite);
    EXPECT_EQ(canvas.Pixel(20, 29), kCanvasBlack);
    EXPECT_EQ(canvas.Pixel(20, 31), kCanvasBlack);
    EXPECT_EQ(canvas.Pixel(20, 32), kCanvasWhite);
    EXPECT_EQ(canvas.state()->settings.penLocation.h, 30);
}

TEST(GdiDraw, WideFrameLiesInsideItsRectangle) {
    PixelCanvas canvas(16, 16);
    // The device position is the port position minus the origin, so port 0 lands on 0 - (-2) = 2.
    SetStateOrigin(-2, -2); // the rectangle at device (2, 2)
    SetPenSize(3, 3);
    Rect16 r{0, 0, 10, 10};
    // The pen hangs inward from each edge: ten pixels less three on either side leave a hollow of
    // four by four. The check starts one pixel outside to show that nothing spills over.
    DrawRectShape(&r, kVerbFrame);
    EXPECT_TRUE(canvas.Check(1, 1,
                             {"............", ".##########.", ".##########.", ".##########.",
                              ".###....###.", ".###....###.", ".###....###.", ".###....###.",
                              ".##########.", ".##########.", ".##########.", "............"}));
}

TEST(GdiDraw, TransparentPatternPaintTakesTwoPasses) {
    PixelCanvas canvas(8, 4);
    canvas.Fill(kBlue);
    SetForegroundColour(kRed);
    SetPenStandardPattern(2); // grey: AA 55
    // In this mode the clear pattern bits leave the blue pixels alone, where a plain copy would
    // paint them in the background colour.
    ExchangePenMode(1);
    // Rect16 lists top, left, bottom, right, so this is four rows of eight columns, the whole
    // canvas.
    Rect16 r{0, 0, 4, 8};
    DrawRectShape(&r, kVerbPaint);
    EXPECT_TRUE(canvas.Check(0, 0, {"RBRBRBRB", "BRBRBRBR", "RBRBRBRB", "BRBRBRBR"},
                             {{'R', kRed}, {'B', kBlue}}));
}

TEST(GdiDraw, ModesFollowTheTableOnBlackAndWhite) {
    // Destination: left column white, right column black; the pen black
    // (source 1 in the pattern model).
    const char* expected[8] = {"##", "##", "#.", ".#", "..", "..", ".#", "#."};
    // Each string gives the result over white, then over black. Modes 0 and 1 blacken both pixels,
    // 2 and 7 swap them, 3 and 6 leave them, and 4 and 5 whiten both.
    for (int mode = 0; mode < 8; ++mode) {
        PixelCanvas canvas(2, 1);
        canvas.SetPixel(1, 0, kCanvasBlack);
        ExchangePenMode(int16_t(mode));
        Rect16 r{0, 0, 1, 2};
        DrawRectShape(&r, kVerbPaint);
        EXPECT_TRUE(canvas.Check(0, 0, {expected[mode]})) << "mode " << mode;
    }
    PixelCanvas canvas(4, 1);
    canvas.SetPixel(1, 0, kCanvasBlack);
    // Mode 2 inverts under a black pen, so painting the same rectangle twice gives back the first
    // picture.
    ExchangePenMode(2);
    Rect16 r{0, 0, 1, 4};
    DrawRectShape(&r, kVerbPaint);
    DrawRectShape(&r, kVerbPaint);
    EXPECT_TRUE(canvas.Check(0, 0, {".#.."}));
}

TEST(GdiDraw, EraseInvertAndRegionVerbs) {
    PixelCanvas canvas(8, 2);
    canvas.SetPixel(0, 0, kCanvasBlack);
    SetBackgroundColour(kBlue);
    Rect16 left{0, 0, 1, 2};
    DrawRectShape(&left, kVerbErase);
    Rect16 right{0, 4, 1, 8};
    canvas.SetPixel(5, 0, kCanvasBlack);
    // Inverting columns 4 to 7 turns the black pixel at 5 white and its white neighbours black,
    // whatever the pen or background colour is.
    DrawRectShape(&right, kVerbInvert);
    EXPECT_TRUE(canvas.Check(0, 0, {"BB..#.##", "........"}, {{'B', kBlue}}));

    Rect16 area{0, 0, 2, 8};
    RegionRecord* region = NewRectRegion(&area);
    // Indexed by verb number. Only the third entry is blue, since erasing uses the background
    // colour and not the pen.
    const char* rows[4] = {"########", "########", "BBBBBBBB", "########"};
    for (int verb = 0; verb <= 3; ++verb) {
        PixelCanvas c(8, 2);
        if (verb == kVerbInvert) c.Fill(kCanvasWhite);
        SetBackgroundColour(kBlue);
        DrawRegionShape(region, verb);
        std::string row = rows[verb];
        // The region is two rows high, so a frame one pixel wide has no inside left and fills both
        // rows. The frame is therefore checked on both, the other verbs on the lower row.
        if (verb == kVerbFrame)
            EXPECT_TRUE(c.Check(0, 0, {row, row}, {{'B', kBlue}}));
        else
            EXPECT_TRUE(c.Check(0, 1, {row}, {{'B', kBlue}})) << verb;
    }
    PixelCanvas c(8, 2);
    // A verb outside the known ones draws nothing.
    DrawRegionShape(region, 5);
    EXPECT_TRUE(c.Check(0, 0, {"........", "........"}));
    DisposeRegion(region);
}

TEST(GdiDraw, OldSystemPatternsGoThroughRegionsAndSolidPens) {
    PixelCanvas canvas(8, 12);
    // CurrentDrawing is shared by the whole process, so the flag has to be cleared again before
    // other cases draw.
    CurrentDrawing.oldSystem = 1;
    SetPenStandardPattern(2);
    Rect16 r{0, 0, 2, 8};
    DrawRectShape(&r, kVerbPaint);
    SetPenSize(2, 2);
    // The pattern keeps to the port's rows and does not start afresh at the frame. Row 3 is odd
    // and begins with a clear pixel. Two pixels of frame on each side leave columns 2 and 3 hollow
    // in rows 5 and 6.
    Rect16 frame{3, 0, 9, 6};
    DrawRectShape(&frame, kVerbFrame);
    SetPenSize(1, 1);
    MovePenTo(0, 10);
    DrawLineToPoint(7, 10); // a pattern pen is drawn solid
    CurrentDrawing.oldSystem = 0;
    EXPECT_TRUE(
        canvas.Check(0, 0,
                     {"#.#.#.#.", ".#.#.#.#", "........", ".#.#.#..", "#.#.#...", ".#...#..",
                      "#...#...", ".#.#.#..", "#.#.#...", "........", "########", "........"}));
}

TEST(GdiDraw, PatternKeepsItsPhaseToThePort) {
    PixelCanvas canvas(8, 2);
    SetPenStandardPattern(2);
    SetStateOrigin(1, 0); // port h 1 at device 0
    // Port columns 1 to 8 land on device columns 0 to 7 and fill the canvas.
    Rect16 r{0, 1, 2, 9};
    DrawRectShape(&r, kVerbPaint);
    // Port pixel (1, 0) has pattern bit 1 of row 0 (0xAA: clear).
    EXPECT_TRUE(canvas.Check(0, 0, {".#.#.#.#", "#.#.#.#."}));
}

TEST(GdiDraw, ClipLimitsDrawing) {
    PixelCanvas canvas(8, 1);
    // Columns 2, 3 and 4 are inside, as the right edge 5 is not part of the rectangle.
    Rect16 clip{0, 2, 1, 5};
    SetDrawingClipRect(&clip);
    Rect16 r{0, 0, 1, 8};
    DrawRectShape(&r, kVerbPaint);
    EXPECT_TRUE(canvas.Check(0, 0, {"..###..."}));
    // A null rectangle takes the clip away, so the same paint now reaches the whole row.
    SetDrawingClipRect(nullptr);
    DrawRectShape(&r, kVerbPaint);
    EXPECT_TRUE(canvas.Check(0, 0, {"########"}));
}

TEST(GdiDraw, NothingForHiddenPenEmptyShapesAndShortPolygons) {
    PixelCanvas canvas(8, 8);
    // A hidden pen stops the ink but not the movement: the line below still takes the pen to 7.
    HidePen();
    Rect16 r{0, 0, 8, 8};
    DrawRectShape(&r, kVerbPaint);
    MovePenTo(0, 0);
    DrawLineToPoint(7, 0);
    EXPECT_EQ(canvas.state()->settings.penLocation.h, 7);
    ShowPen();
    // Top and bottom are equal, so the rectangle has no rows and must leave no trace, even though
    // its width is four.
    Rect16 empty{2, 2, 2, 6};
    DrawRectShape(&empty, kVerbPaint);
    Point32 one[1] = {{3, 3}};
    CurrentProcs().polygon32(one, nullptr, 1, kVerbPaint);
    RECT bounds;
    EXPECT_FALSE(canvas.BoundsOfNot(kCanvasWhite, &bounds));
    // A framed 32-bit polygon is an open chain.
    Point32 chain[3] = {{1, 1}, {1, 6}, {6, 6}};
    // Point32 has v before h, so the chain runs along row 1 from column 1 to 6 and then down
    // column 6. A closing side would run along the diagonal through (3, 3).
    CurrentProcs().polygon32(chain, nullptr, 3, kVerbFrame);
    EXPECT_EQ(canvas.Pixel(3, 1), kCanvasBlack);
    EXPECT_EQ(canvas.Pixel(6, 3), kCanvasBlack);
    EXPECT_EQ(canvas.Pixel(3, 3), kCanvasWhite); // on the diagonal: not closed
}

// Wraps the canvas's state in a scaled port, so that drawing calls take port units and the canvas
// shows device pixels.
class ScaledPort : public ::testing::Test {
  protected:
    // Called after the canvas is built, since the port borrows its state. The same factor is used
    // both ways, and 100 percent leaves it unchanged.
    void Start(PixelCanvas& canvas, int32_t factor) {
        port_.type = kWindowTypeOffscreen;
        port_.port = canvas.state();
        port_.flags = kWindowFlagScaled;
        port_.horizontalScale = port_.verticalScale = factor;
        port_.percentHorizontal = port_.percentVertical = 100;
        SetCurrentPort(&port_);
    }
    WindowObject port_{};
};

TEST_F(ScaledPort, HalfScaleKeepsAOneRowRectangle) {
    PixelCanvas canvas(16, 8);
    Start(canvas, kScaleOne / 2);
    // At half scale the top edge 3 becomes 1.5 and the bottom edge 4 becomes 2, so plain rounding
    // could leave no height. One full row is expected, at device row 2.
    Rect16 r{3, 0, 4, 8};
    DrawRectShape(&r, kVerbPaint);
    RECT bounds;
    ASSERT_TRUE(canvas.BoundsOfNot(kCanvasWhite, &bounds));
    EXPECT_EQ(bounds.bottom - bounds.top, 1);
    EXPECT_EQ(bounds.top, 2);
}

TEST_F(ScaledPort, RegionsAndClipsAreScaledToTheDevice) {
    PixelCanvas canvas(32, 16);
    Start(canvas, kScaleOne / 2);
    // 16 columns by 8 rows in port units come out as 8 by 4 on the device.
    Rect16 half{0, 0, 8, 16};
    RegionRecord* region = NewRectRegion(&half);
    DrawRegionShape(region, kVerbPaint);
    RECT bounds;
    ASSERT_TRUE(canvas.BoundsOfNot(kCanvasWhite, &bounds));
    EXPECT_EQ(bounds.right, 8);
    EXPECT_EQ(bounds.bottom, 4);
    // Wiped so that the next bounds measure only the clipped paint and not the region drawn
    // before.
    canvas.Fill(kCanvasWhite);
    // The clip in port units: GetDrawingClip answers it unscaled.
    Rect16 clip{0, 0, 4, 8};
    SetDrawingClipRect(&clip);
    RegionRecord* back = NewRegion();
    GetDrawingClip(back);
    EXPECT_EQ(back->bounds.bottom, 4);
    EXPECT_EQ(back->bounds.right, 8);
    // The paint is larger than the clip, so the ink shows the clip alone: 8 by 4 port units become
    // 4 columns and 2 rows.
    Rect16 all{0, 0, 16, 32};
    DrawRectShape(&all, kVerbPaint);
    ASSERT_TRUE(canvas.BoundsOfNot(kCanvasWhite, &bounds));
    EXPECT_EQ(bounds.right, 4);
    EXPECT_EQ(bounds.bottom, 2);
    SetDrawingClip(nullptr);
    // Taking the clip away must also clear the region held by the port itself.
    EXPECT_EQ(port_.region, nullptr);
    DisposeRegion(back);
    DisposeRegion(region);
}

TEST_F(ScaledPort, PenScalesWithTheVerticalFactor) {
    PixelCanvas canvas(40, 20);
    Start(canvas, 2 * kScaleOne);
    SetPenSize(2, 2);
    MovePenTo(2, 2);
    DrawLineToPoint(15, 2);
    // Counts the black pixels down one device column through the line. A pen of 2 at double scale
    // is 4 rows thick, while the setting itself stays 2 in port units.
    int rows = 0;
    for (int y = 0; y < 20; ++y)
        rows += canvas.Pixel(15, y) == kCanvasBlack;
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(canvas.state()->settings.penSize, 2);
}

TEST(GdiDraw, BitsByMode) {
    PixelCanvas canvas(8, 2);
    // A one-bit source: 1 bits white, 0 bits black (left half set).
    uint16_t rows[2] = {0x00F0, 0x00F0}; // rows are words
    // Rows of such a bitmap are aligned to words and read byte by byte. The low byte F0 is stored
    // first, so the left four of the eight pixels are 1.
    HBITMAP mono = CreateBitmap(8, 2, 1, 1, rows);
    canvas.Fill(kBlue);
    SetForegroundColour(kRed);
    Rect16 dst{0, 0, 2, 8};
    CopyBitsThroughPort(mono, nullptr, &dst, 1);
    // Source 0 bits (black) take the foreground; 1 bits leave the pixels.
    EXPECT_TRUE(canvas.Check(0, 0, {"BBBBRRRR", "BBBBRRRR"}, {{'R', kRed}, {'B', kBlue}}));
    CopyBitsThroughPort(canvas.bitmap(), nullptr, &dst, 0); // its own port: nothing
    EXPECT_TRUE(canvas.Check(0, 0, {"BBBBRRRR", "BBBBRRRR"}, {{'R', kRed}, {'B', kBlue}}));
    DeleteObject(mono);
}

TEST(GdiDraw, TextMovesThePenByItsWidth) {
    PixelCanvas canvas(120, 30);
    MovePenTo(5, 20);
    // Measured with the same text settings as the drawing below, so the pen must move by just this
    // amount.
    int32_t width = MeasureRawWidth("Wine", 4);
    ASSERT_GT(width, 0);
    DrawTextRun("Wine", 4);
    EXPECT_EQ(canvas.state()->settings.penLocation.h, 5 + width);
    EXPECT_EQ(canvas.state()->settings.penLocation.v, 20);
    RECT bounds;
    ASSERT_TRUE(canvas.BoundsOfNot(kCanvasWhite, &bounds));
    // Glyphs may reach a little outside their advance width, so one pixel is allowed on each side.
    EXPECT_GE(bounds.left, 4);
    EXPECT_LE(bounds.right, 5 + width + 1);
    EXPECT_LE(bounds.bottom, 20 + 8);
    // A new canvas becomes the current one, so this run goes to a clean bitmap. The hidden pen
    // leaves no ink on it but moves as far as before.
    PixelCanvas hidden(120, 30);
    MovePenTo(5, 20);
    HidePen();
    DrawTextRun("Wine", 4);
    EXPECT_EQ(hidden.state()->settings.penLocation.h, 5 + width);
    EXPECT_FALSE(hidden.BoundsOfNot(kCanvasWhite, &bounds));
    ShowPen();
}

TEST(GdiDraw, DimmedTextUsesTheGreyTextColour) {
    PixelCanvas canvas(120, 30);
    SetTextPointSize(18);
    ExchangeTextMode(kTextModeDimmed);
    MovePenTo(2, 24);
    DrawTextRun("WWW", 3);
    uint32_t grey = RgbFromColorRef(GetSysColor(COLOR_GRAYTEXT));
    int greyPixels = 0, blackPixels = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x) {
            greyPixels += canvas.Pixel(x, y) == grey;
            blackPixels += canvas.Pixel(x, y) == kCanvasBlack;
        }
    EXPECT_GT(greyPixels, 0);
    // If the system's grey text colour happens to be black, the two counts are the same pixels and
    // the check would fail for no reason.
    if (grey != kCanvasBlack) {
        EXPECT_EQ(blackPixels, 0);
    }
}

TEST(GdiDraw, OvalsArcsAndRotatedShapesStayInTheirBounds) {
    PixelCanvas canvas(64, 64);
    // Columns 8 to 55 and rows 10 to 49. The left and right ends add up to 63, which is why the
    // symmetry check pairs x with 63 - x.
    Rect16 r{10, 8, 50, 56};
    DrawOvalShape(&r, kVerbPaint);
    RECT b;
    ASSERT_TRUE(canvas.BoundsOfNot(kCanvasWhite, &b));
    EXPECT_NEAR(b.left, 8, 1);
    EXPECT_NEAR(b.top, 10, 1);
    EXPECT_NEAR(b.right, 56, 1);
    EXPECT_NEAR(b.bottom, 50, 1);
    EXPECT_EQ(canvas.Pixel(32, 30), kCanvasBlack); // filled inside
    EXPECT_EQ(canvas.Pixel(9, 11), kCanvasWhite);  // the corner outside
    // Symmetric left to right.
    for (int y = 10; y < 50; y += 3)
        for (int x = 8; x < 32; ++x)
            EXPECT_EQ(canvas.Pixel(x, y), canvas.Pixel(63 - x, y));

    PixelCanvas wedge(64, 64);
    Rect16 circle{0, 0, 64, 64};
    // One point is tested in the wanted quarter and one in each quarter beside it, which tells a
    // wrong start angle from a wrong direction.
    DrawArcShape(&circle, 0, 90, kVerbPaint); // the upper right quarter
    EXPECT_EQ(wedge.Pixel(45, 15), kCanvasBlack);
    EXPECT_EQ(wedge.Pixel(15, 15), kCanvasWhite);
    EXPECT_EQ(wedge.Pixel(45, 45), kCanvasWhite);

    PixelCanvas rotated(64, 64);
    // The extents are given v first, so the shape is 10 high and 40 wide before it is turned. 900
    // is a quarter turn in tenths of a degree.
    CurrentProcs().rotatedRect(Point32{32, 32}, Point32{10, 40}, 0, 900, kVerbPaint);
    ASSERT_TRUE(rotated.BoundsOfNot(kCanvasWhite, &b));
    EXPECT_NEAR(b.right - b.left, 10, 1); // turned a quarter: 40 tall, 10 wide
    EXPECT_NEAR(b.bottom - b.top, 40, 1);
}

TEST(GdiDraw, ThemeBackgroundsAndVisibleRegion) {
    PixelCanvas canvas(20, 10);
    // The menu colour comes from the system settings, so it is compared with what Windows reports
    // and not with a fixed value. Kind 0 gives white again.
    SetBackgroundForThemeKind(kThemeBackMenu);
    EXPECT_EQ(GetBackgroundColourValue(), RgbFromColorRef(GetSysColor(COLOR_MENU)));
    SetBackgroundForThemeKind(0);
    EXPECT_EQ(GetBackgroundColourValue(), kCanvasWhite);
    RegionRecord* visible = NewRegion();
    GetStateVisibleRegion(canvas.state(), visible);
    Rect16 bounds;
    RegionBounds(visible, &bounds);
    EXPECT_EQ(bounds.right, 20);
    EXPECT_EQ(bounds.bottom, 10);
    DisposeRegion(visible);
    SetStateOrigin(4, 5);
    // A null state means the current one, so both calls read the same origin.
    EXPECT_EQ(GetStateOrigin(nullptr).h, 4);
    EXPECT_EQ(GetStateOrigin(canvas.state()).v, 5);
}

// The ink of text drawn at the pen, normal or mirrored (on the old system
// through the bitmap path): a mirrored text is the normal one reflected
// about the pen, and the pen moves back by the text's width.
std::vector<std::string> TextInk(bool mirrored, bool oldSystem, int32_t* penAfter) {
    PixelCanvas canvas(120, 30);
    // Set only once the canvas exists and cleared before the return, so the flag covers just this
    // one text.
    CurrentDrawing.oldSystem = oldSystem;
    SetTextPointSize(14);
    SetTextMirroring(mirrored);
    // 60 is half the width of 120, which leaves equal room for normal text to the right of the pen
    // and mirrored text to its left.
    MovePenTo(60, 20);
    DrawTextRun("Fly", 3);
    *penAfter = canvas.state()->settings.penLocation.h;
    CurrentDrawing.oldSystem = 0;
    std::vector<std::string> rows;
    for (int y = 0; y < 30; ++y) {
        std::string row;
        for (int x = 0; x < 120; ++x)
            row += canvas.Pixel(x, y) == kCanvasWhite ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

TEST(GdiDraw, MirroredTextReflectsAboutThePen) {
    InstallGdiTextServices(); // the GDI fonts (earlier cases may drop them)
    int32_t normalPen = 0, mirroredPen = 0, bitmapPen = 0;
    std::vector<std::string> normal = TextInk(false, false, &normalPen);
    std::vector<std::string> mirrored = TextInk(true, false, &mirroredPen);
    std::vector<std::string> bitmap = TextInk(true, true, &bitmapPen);
    // Normal text started at 60, so what lies beyond that is the width. Mirrored text has to end
    // the same distance on the other side.
    int32_t width = normalPen - 60;
    ASSERT_GT(width, 0);
    EXPECT_EQ(mirroredPen, 60 - width);
    EXPECT_EQ(bitmapPen, 60 - width);
    // The transform path renders as the normal text does, pixel for pixel
    // but a few; the one-bit rendering of the bitmap path has its own
    // glyph edges, so only its extent is compared.
    int ink = 0, transformMisses = 0;
    // Both boxes start inside out, with the left and top at their highest and the right and bottom
    // at -1, so the first ink pixel sets all four sides.
    RECT want{120, 30, -1, -1}, got{120, 30, -1, -1};
    // Right and bottom are kept one past the last pixel, as in other Windows rectangles.
    auto grow = [](RECT& r, int x, int y) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
    };
    for (int y = 0; y < 30; ++y)
        for (int x = 1; x < 120; ++x) {
            // The pen lies on the edge between columns 59 and 60, so column x mirrors 119 - x: 60
            // pairs with 59, and 70 with 49.
            bool mirror = normal[size_t(y)][size_t(119 - x)] == '#';
            ink += mirror;
            transformMisses += mirror != (mirrored[size_t(y)][size_t(x)] == '#');
            if (mirror) grow(want, x, y);
            if (bitmap[size_t(y)][size_t(x)] == '#') grow(got, x, y);
        }
    // Without ink the comparisons below would hold for blank pictures and prove nothing.
    ASSERT_GT(ink, 0);
    EXPECT_LE(transformMisses, ink / 10);
    EXPECT_NEAR(got.left, want.left, 2);
    EXPECT_NEAR(got.right, want.right, 2);
    EXPECT_NEAR(got.top, want.top, 2);
    EXPECT_NEAR(got.bottom, want.bottom, 2);
}

TEST(GdiDraw, DisciplineCounters) {
    PixelCanvas canvas(64, 64);
    ResetDrawingCounters();
    // The pen's colour and size stay the same through all the lines, so one GDI pen has to serve
    // the thousand of them.
    for (int i = 0; i < 1000; ++i) {
        MovePenTo(0, i % 64);
        DrawLineToPoint(63, i % 64);
    }
    EXPECT_EQ(DrawingCounters().pensCreated, 1);
    ResetDrawingCounters();
    for (int i = 0; i < 10; ++i) {
        // The colour changes on each pass, and ten pens for only two colours show that just the
        // latest pen is kept.
        SetForegroundColour(i % 2 ? kRed : kBlue);
        MovePenTo(0, i);
        DrawLineToPoint(63, i);
    }
    EXPECT_EQ(DrawingCounters().pensCreated, 10);
    // Drawing moves to a second canvas and back to the first. The first state's context must be
    // let go before the next one is taken, so no more than one is held at a time.
    PixelCanvas other(8, 8);
    MovePenTo(0, 0);
    DrawLineToPoint(7, 7);
    MakeStateCurrent(canvas.state());
    DrawLineToPoint(5, 5);
    EXPECT_LE(DrawingCounters().mostContextsHeld, 1);
    ResetDrawingCounters();
    for (int i = 0; i < 20; ++i) {
        MovePenTo(0, 20);
        DrawTextRun("abc", 3);
    }
    // At most one and not exactly one, as a fitting font may already be in the cache from earlier.
    EXPECT_LE(DrawingCounters().fontsCreated, 1);
}

} // namespace

namespace {

// Counts the pixels that are no longer white, either inside the rectangle or outside it as `in`
// says. It is only meaningful on a canvas that started out white; the right and bottom edges count
// as outside.
int CountChanged(const PixelCanvas& canvas, const Rect16& inside, bool in) {
    int changed = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            bool within =
                y >= inside.top && y < inside.bottom && x >= inside.left && x < inside.right;
            if (within == in && canvas.Pixel(x, y) != kCanvasWhite) ++changed;
        }
    return changed;
}

TEST(GdiDraw, AnIconDrawsInsideItsRectangleOnly) {
    PixelCanvas canvas(64, 64);
    InstallIconLoader();
    const Rect16 box{10, 12, 42, 44};
    DrawIconInPortRect(9399, &box); // no such family
    // Top and bottom are both 10, so there is no height to draw an icon into.
    const Rect16 flat{10, 12, 10, 44};
    DrawIconInPortRect(kSystemIconFirst, &flat); // an empty rectangle
    // Inside and outside together cover the whole canvas, so the sum of 0 means neither call left
    // a mark.
    EXPECT_EQ(CountChanged(canvas, box, true) + CountChanged(canvas, box, false), 0);
    DrawIconInPortRect(kSystemIconFirst, &box); // the application icon
    // The icon's artwork depends on the system, so the test asks only for a fair amount of ink and
    // not for given pixels.
    EXPECT_GT(CountChanged(canvas, box, true), 20);
    EXPECT_EQ(CountChanged(canvas, box, false), 0);
}

TEST(GdiDraw, TheStatesBoundsAsARectangle) {
    PixelCanvas canvas(48, 30);
    Rect16 bounds{};
    // The canvas is given as width, then height, while the rectangle has bottom 30 and right 48.
    // The unequal sides would show up a swap.
    GetStateBoundsRect(canvas.state(), &bounds);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.bottom, 30);
    EXPECT_EQ(bounds.right, 48);
}

} // namespace
