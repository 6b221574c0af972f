// The board view's wheel and scrolling keys on the sample: a notch is
// three of the scroll bar's line steps and a turn back undoes it; Shift
// scrolls sideways; Ctrl zooms about the pointer, the point under it
// staying under it; the arrow and page keys take the bars' steps and other
// keys are left alone.
#include <cstdlib>

#include "db/dbheader.h"
#include "router/viewzoom.h"
#include "shell/boardwheel.h"
#include "shell/boardzoom.h"
#include "displayfixture.h"

namespace {

struct WheelView {
    int32_t cx, cy, w, h;
    bool operator==(const WheelView&) const = default;
};

WheelView CurrentWheelView() {
    const DbHeader& h = DbHdr();
    return WheelView{h.centreX, h.centreY, h.width, h.height};
}

// The sample on layer 1, zoomed in once so that every way is open.
class BoardWheelTest : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // Layer 1 active, the display filled, then the sample.
        w->activeLayer = 1;
        Fill();
        LoadSample();
        BoardZoomTo(DbHdr().centreX, DbHdr().centreY, DbHdr().width / 2, DbHdr().height / 2);
    }
};

TEST_F(BoardWheelTest, ANotchIsThreeLineStepsAndATurnBackUndoesIt) {
    const WheelView start = CurrentWheelView();
    WheelView bars = start;
    for (int i = 0; i < kWheelLinesPerNotch; ++i)
        BoardScrollEvent(0, kScrollPartLineForward, 0);
    bars = CurrentWheelView();
    BoardZoomTo(start.cx, start.cy, start.w, start.h);
    BoardWheel(-kWheelNotch, false, false, 10, 10);
    EXPECT_EQ(CurrentWheelView(), bars);
    EXPECT_GT(CurrentWheelView().cy, start.cy);
    // Back, to a pixel a step (each step cuts the centre to a pixel).
    const int32_t pixel = ViewZoomLast().scale;
    BoardWheel(kWheelNotch, false, false, 10, 10);
    EXPECT_LE(std::abs(CurrentWheelView().cy - start.cy), kWheelLinesPerNotch * pixel);
    EXPECT_LE(std::abs(CurrentWheelView().cx - start.cx), kWheelLinesPerNotch * pixel);
    // Shift: sideways, the other axis kept.
    const WheelView back = CurrentWheelView();
    BoardWheel(-kWheelNotch, true, false, 10, 10);
    EXPECT_GT(CurrentWheelView().cx, back.cx + pixel);
    EXPECT_LT(std::abs(CurrentWheelView().cy - back.cy), pixel);
}

TEST_F(BoardWheelTest, ControlZoomsAboutThePointer) {
    const WheelView start = CurrentWheelView();
    const int32_t v = 40, h = 60;
    auto under = [&] {
        const ViewMapping& m = ViewZoomLast();
        return std::pair<int64_t, int64_t>{int64_t(h) * m.scale + m.originX,
                                           int64_t(v) * m.scale + m.originY};
    };
    const auto before = under();
    BoardWheel(kWheelNotch, false, true, v, h);
    EXPECT_LE(CurrentWheelView().w * 2, start.w + 1);
    const auto in = under();
    const int64_t scale = ViewZoomLast().scale;
    EXPECT_LE(std::llabs(in.first - before.first), 2 * scale);
    EXPECT_LE(std::llabs(in.second - before.second), 2 * scale);
    BoardWheel(-kWheelNotch, false, true, v, h);
    EXPECT_GE(CurrentWheelView().w + 1, start.w);
}

TEST_F(BoardWheelTest, ArrowAndPageKeysTakeTheBarsSteps) {
    struct Case {
        int32_t code, bar, part;
    } const cases[] = {
        {kKeyCodeDown, 0, kScrollPartLineForward}, {kKeyCodeUp, 0, kScrollPartLineBack},
        {kKeyCodeRight, 1, kScrollPartLineForward}, {kKeyCodeLeft, 1, kScrollPartLineBack},
        {kKeyCodePageDown, 0, kScrollPartPageForward}, {kKeyCodePageUp, 0, kScrollPartPageBack},
    };
    const WheelView start = CurrentWheelView();
    for (const Case& c : cases) {
        BoardZoomTo(start.cx, start.cy, start.w, start.h);
        BoardScrollEvent(c.bar, c.part, 0);
        const WheelView bars = CurrentWheelView();
        BoardZoomTo(start.cx, start.cy, start.w, start.h);
        EXPECT_TRUE(BoardScrollKey(c.code)) << c.code;
        EXPECT_EQ(CurrentWheelView(), bars) << c.code;
    }
    BoardZoomTo(start.cx, start.cy, start.w, start.h);
    EXPECT_FALSE(BoardScrollKey('a'));
    EXPECT_EQ(CurrentWheelView(), start);
}

} // namespace
