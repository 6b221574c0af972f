// The routing window in grid cells: the sweep's BOX counts cells of the
// design's track pitch (narrowest net width plus track clearance), so a
// grid finer than that pitch widens the window by the whole cells a pitch
// spans to keep at least its board area, within the BOX limits, and a
// coarser grid or a design without net widths keeps the BOX as stored. The
// fineness says how many grid cells one pitch spans.
#include "db/dbheader.h"
#include "db/nets.h"
#include "router/windowcells.h"
#include "routerfixture.h"

namespace {

class WindowCellsTest : public RouterTest {
  protected:
    // Two layers of track clearance 600 and nets of widths 120 and 90 at a
    // connection grid of 10: the pitch is 90 x 10 + 600 = 1,500.
    void Load(int32_t grid) {
        LoadBoard("", "*LAYER 2\r\n*GRID " + std::to_string(grid) + "\r\n*CONN 10\r\n");
        for (const int32_t width : {120, 90}) {
            const int32_t n = NetAdd();
            Net rec;
            NetGet(n, &rec);
            rec.minWidth = rec.width = rec.maxWidth = uint16_t(width);
            NetPut(n, &rec);
        }
    }
    static Sweep Box(int16_t w, int16_t h, int16_t ox, int16_t oy) {
        Sweep s;
        SweepGet(&s);
        s.box[0] = w;
        s.box[1] = h;
        s.box[2] = ox;
        s.box[3] = oy;
        return s;
    }
};

TEST_F(WindowCellsTest, AFinerGridKeepsTheWindowsBoardArea) {
    const struct {
        int32_t grid;
        int16_t box[4];
        WindowCells want;
    } cases[] = {
        {1500, {210, 180, 60, 50}, {210, 180, 60, 50}}, // on the pitch
        {3000, {210, 180, 60, 50}, {210, 180, 60, 50}}, // coarser
        {750, {210, 180, 60, 50}, {420, 360, 120, 100}},
        // Half of a grid of 2,000, coarser than the pitch: 2 whole cells per
        // pitch keep that grid's window, not the pitch's (315 by 270).
        {1000, {210, 180, 60, 50}, {420, 360, 120, 100}},
        {500, {210, 180, 60, 50}, {500, 428, 142, 119}}, // width at its limit
        {500, {100, 400, 10, 40}, {250, 1000, 25, 100}}, // height at its limit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid);
        Load(c.grid);
        EXPECT_EQ(DesignTrackPitch(), 1500);
        const WindowCells got = SweepWindowCells(Box(c.box[0], c.box[1], c.box[2], c.box[3]));
        EXPECT_EQ(got.w, c.want.w);
        EXPECT_EQ(got.h, c.want.h);
        EXPECT_EQ(got.overlapX, c.want.overlapX);
        EXPECT_EQ(got.overlapY, c.want.overlapY);
    }
}

TEST_F(WindowCellsTest, TheFinenessCountsGridCellsPerTrackPitchRoundedUp) {
    const struct {
        int32_t grid, want;
    } cases[] = {{1500, 1}, {3000, 1}, {750, 2}, {1000, 2}, {500, 3}, {50, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid);
        Load(c.grid);
        EXPECT_EQ(GridFineness(), c.want);
    }
}

TEST_F(WindowCellsTest, WithoutNetWidthsTheBoxStands) {
    LoadBoard("", "*LAYER 2\r\n*GRID 500\r\n*CONN 10\r\n");
    while (NetCount() > 0)
        NetDelete(NetCount());
    EXPECT_EQ(DesignTrackPitch(), 0);
    const WindowCells got = SweepWindowCells(Box(210, 180, 60, 50));
    EXPECT_EQ(got.w, 210);
    EXPECT_EQ(got.h, 180);
    EXPECT_EQ(GridFineness(), 1);
}

// A whole-board window centred on a picked gap moves as little as holds the
// whole connection, with up to the margin of room at either edge as far as
// the extent leaves room; a window holding it already, or a connection
// longer than the window, keeps the gap's centre.
TEST(WindowCentreHolding, MovesAsLittleAsHoldsTheSpan) {
    const struct {
        const char* what;
        int64_t lo, hi, want;
    } cases[] = {
        {"held with the margin", 200, 700, 500},
        {"held without the margin", 50, 600, 450},
        {"past the right edge", 300, 1200, 750},
        {"past the left edge", -200, 400, 200},
        {"as long as the window", 100, 1100, 600},
        {"longer than the window", 0, 1200, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int64_t got = WindowCentreHolding(500, 1000, c.lo, c.hi, 100);
        EXPECT_EQ(got, c.want);
        if (c.hi - c.lo <= 1000) {
            EXPECT_LE(got - 500, c.lo);
            EXPECT_GE(got + 500, c.hi);
        }
    }
}

} // namespace
