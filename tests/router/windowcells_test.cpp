// The routing window in grid cells: the sweep's BOX counts cells of the
// design's track pitch (narrowest net width plus track clearance), so a
// grid finer than that pitch widens the window by the whole cells a pitch
// spans to keep at least its board area, within the BOX limits, and a
// coarser grid or a design without net widths keeps the BOX as stored. The
// fineness says how many grid cells one pitch spans. A whole-board sweep's
// window holds the board.
#include "db/dbheader.h"
#include "db/nets.h"
#include "router/sweeprun.h"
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

// A whole-board sweep routes the board at once: its window holds the
// board's extent and the 12 cells of maze border, within the BOX limits and
// never smaller than its BOX gives; a sweep with windows keeps its BOX, and
// so does the interactive strategy (no sweep in progress), whose window is
// the person's.
TEST_F(WindowCellsTest, AWholeBoardWindowHoldsTheBoard) {
    const struct {
        const char* what;
        int32_t grid;
        uint8_t sweep, primary; // the sweep in progress (0 none) and its direction
        int32_t maxX, maxY;     // the extent from 0, 0
        int32_t w, h;
    } cases[] = {
        {"wider than the box", 1500, 3, kSweepDirWhole, 600000, 90000, 412, 180},
        {"taller than the box", 1500, 3, kSweepDirWhole, 30000, 600000, 210, 412},
        {"past the width limit", 1500, 3, kSweepDirWhole, 900000, 300000, 500, 212},
        {"past the height limit", 1500, 3, kSweepDirWhole, 30000, 1800000, 210, 1000},
        {"a finer grid", 750, 3, kSweepDirWhole, 330000, 60000, 452, 360},
        {"windows keep the box", 1500, 3, 8, 600000, 600000, 210, 180},
        {"no extent", 1500, 3, kSweepDirWhole, -1, -1, 210, 180},
        {"no sweep in progress", 1500, 0, kSweepDirWhole, 600000, 600000, 210, 180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.grid);
        DbHeader& h = DbHdr();
        h.extMinX = h.extMinY = 0;
        h.extMaxX = c.maxX;
        h.extMaxY = c.maxY;
        h.sweep = c.sweep;
        Sweep s = Box(210, 180, 60, 50);
        s.primary = c.primary;
        const WindowCells got = SweepWindowCells(s);
        EXPECT_EQ(got.w, c.w);
        EXPECT_EQ(got.h, c.h);
        // The overlaps are the BOX's (on the grid in hand).
        EXPECT_EQ(got.overlapX, 60 * 1500 / c.grid);
        EXPECT_EQ(got.overlapY, 50 * 1500 / c.grid);
    }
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
