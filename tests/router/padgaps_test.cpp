// Narrow pad gaps: the cells between two facing pads that a track of the
// width cannot pass with its pad clearance (600) get the temporary mark,
// measured exactly against the pads' shapes; a wide enough gap, the cells
// beyond the stretch where the pads face each other, and a gap beside a
// pad of the connection's own net stay as they were. The marks made for
// one connection alone are lifted after it, giving back the cells' own
// codes and none a search wrote.
#include "prepfixture.h"
#include "router/maze.h"
#include "router/mzgrid.h"
#include "router/padgaps.h"
#include "router/wave.h"

namespace {

class PadGapsTest : public PrepTest {
  protected:
    // U1 (SQ): square pads 3,000 at (15,000, 30,000) and (21,000, 30,000),
    // a gap of 3,000 across x. U2 (DIP8) at (39,000, 45,000): oblong pads
    // 3,000 x 6,000 at pitch 7,500 down the column, a gap of 1,500 across y
    // between their round ends.
    void SetUp() override {
        PrepTest::SetUp();
        OpenBoard("*COMP U1 [15000, 30000] Symbol=4\r\n*COMP U2 [39000, 45000] Symbol=3\r\n");
    }
    static bool Marked(int32_t x, int32_t y) {
        return (MazeGet(MzX(x), MzY(y), 1) & kCellCodeMask) == kCellTempMark;
    }
};

TEST_F(PadGapsTest, TheCellsOfAGapTooNarrowForTheTrackAreMarked) {
    // half width 300: 2 x (300 + 600) = 1,800 fits the 3,000 between the
    // squares but not the 1,500 between the DIP pins
    MarkNarrowPadGaps(0, 300);
    EXPECT_FALSE(Marked(18000, 30000));
    EXPECT_TRUE(Marked(39000, 41250));
    // off the column's centre the round ends part: 2 x 872 < 1,800 at 750
    // aside, 2 x 1,204 beyond it at 1,500
    EXPECT_TRUE(Marked(39750, 41250));
    EXPECT_FALSE(Marked(40500, 41250));
    EXPECT_FALSE(Marked(39000, 45000)); // the pad itself keeps its code

    // half width 1,000: 3,200 no longer fits between the squares, over the
    // stretch where they face each other (y 28,500 .. 31,500) and no further
    MarkNarrowPadGaps(0, 1000);
    for (int32_t x : {17250, 18000, 18750})
        for (int32_t y : {28500, 30000, 31500})
            EXPECT_TRUE(Marked(x, y)) << x << "," << y;
    EXPECT_FALSE(Marked(18000, 32250));
    EXPECT_FALSE(Marked(18000, 27750));
    EXPECT_FALSE(Marked(16500, 30000));
}

TEST_F(PadGapsTest, APadOfTheConnectionsOwnNetMarksNothing) {
    for (int32_t e = 1; e <= ObjCount(); ++e)
        if (ObjEntry(e)->type == kObjPad && ObjEntry(e)->index == 1 && ObjEntry(e)->link == 1)
            ObjEntry(e)->net = 2; // U1.1
    MarkNarrowPadGaps(2, 1000);
    EXPECT_FALSE(Marked(18000, 30000));
    EXPECT_TRUE(Marked(39000, 41250));
}

TEST_F(PadGapsTest, AConnectionsOwnMarksKeepItsTrackOffEveryPadOfAnotherNet) {
    for (int32_t e = 1; e <= ObjCount(); ++e)
        if (ObjEntry(e)->type == kObjPad && ObjEntry(e)->index == 1 && ObjEntry(e)->link == 1)
            ObjEntry(e)->net = 2; // U1.1
    // half width 1,000: the centre keeps 1,600 from U1.2's copper, less a
    // quarter grid (375) that the rows and columns cannot resolve
    MarkConnPadGaps(2, 1000, true);
    const struct {
        int32_t x, y;
        bool marked;
    } cells[] = {
        {23250, 30000, true},  // 750 right of U1.2
        {24000, 30000, false}, // 1,500
        {23250, 32250, true},  // 1,061 off its corner
        {24000, 32250, false}, // 1,677
        {21000, 32250, true},  // 750 below it
        {21000, 30000, false}, // the copper keeps its code
        {12750, 30000, false}, // beside U1.1, of the connection's own net
    };
    for (const auto& c : cells)
        EXPECT_EQ(Marked(c.x, c.y), c.marked) << c.x << "," << c.y;
    LiftConnPadGaps();
    EXPECT_FALSE(Marked(23250, 30000));
}

TEST_F(PrepTest, AConnectionsOwnMarksKeepItsTrackOffTheBoardsOutline) {
    // a keep-in whose left side (x 10,000) runs between the cell columns
    // at 9,750 and 10,500: with half width 1,000 and the clearance 600 the
    // centre keeps 1,225 (1,600 less a quarter grid) from it on either side
    OpenBoard("*OBS KEEPIN L:0 W:254 NONET\r\n"
              "    [10000, 5000] ARC: N CRNW: 0 &\r\n    [10000, 55000] ARC: N CRNW: 0 &\r\n"
              "    [55000, 55000] ARC: N CRNW: 0 &\r\n    [55000, 5000] ARC: N CRNW: 0\r\n");
    MarkConnPadGaps(2, 1000, true);
    const struct {
        int32_t x;
        bool marked;
    } cells[] = {{8250, false}, {9000, true}, {9750, true}, {10500, true}, {11250, false}};
    for (const auto& c : cells)
        EXPECT_EQ((MazeGet(MzX(c.x), MzY(30000), 1) & kCellCodeMask) == kCellTempMark, c.marked)
            << c.x;
    LiftConnPadGaps();
    EXPECT_NE(MazeGet(MzX(9750), MzY(30000), 1) & kCellCodeMask, kCellTempMark);
}

TEST_F(PadGapsTest, AConnectionsOwnMarksAreLiftedAndTheCellsMarkedBeforeStay) {
    // the DIP gap marked before (a stronger take's marks) is no cell of the
    // connection's: lifting its marks gives back the squares' gap alone
    MarkNarrowPadGaps(0, 300);
    MarkConnPadGaps(0, 1000);
    EXPECT_TRUE(Marked(18000, 30000));
    EXPECT_TRUE(Marked(39000, 41250));
    // a re-route sets them aside and marks its own connection's (narrower:
    // the squares' gap stays open) and lifts them; the connection in hand
    // gets its own marks back
    EXPECT_TRUE(SetAsideConnPadGaps());
    EXPECT_FALSE(Marked(18000, 30000));
    MarkConnPadGaps(0, 300);
    EXPECT_FALSE(Marked(18000, 30000));
    LiftConnPadGaps();
    RestoreConnPadGaps();
    EXPECT_TRUE(Marked(18000, 30000));
    LiftConnPadGaps();
    EXPECT_FALSE(Marked(18000, 30000));
    EXPECT_TRUE(Marked(39000, 41250));
    EXPECT_FALSE(SetAsideConnPadGaps()); // nothing kept: nothing to set aside
    // a cell that took another code since keeps it
    MarkConnPadGaps(0, 1000);
    MazeSet(MzX(18000), MzY(30000), 1, kCellBlocked);
    LiftConnPadGaps();
    EXPECT_EQ(MazeGet(MzX(18000), MzY(30000), 1) & kCellCodeMask, kCellBlocked);
    EXPECT_FALSE(Marked(18750, 30000));
}

// A search's codes under the marks are not given back by the lift: a move
// written by a re-route's search before the connection's marks came back
// would otherwise outlive the maze's next reset, and a later back-track
// would follow it into a cell no search reached. The cell's own codes (a
// rule mark) come back.
TEST_F(PadGapsTest, TheLiftGivesBackTheCellsOwnCodesAndNoSearchsMoves) {
    const int32_t mx = MzX(18000), my = MzY(30000), rx = MzX(18000), ry = MzY(30750);
    MazeSet(mx, my, 1, kMoveToXPlus);
    MazeSet(rx, ry, 1, kCellRuleMark);
    MarkConnPadGaps(0, 1000);
    ASSERT_TRUE(Marked(18000, 30000));
    ASSERT_TRUE(Marked(18000, 30750));
    MazeReset(0, 0);
    LiftConnPadGaps();
    EXPECT_EQ(MazeGet(mx, my, 1) & kCellLow6, 0);
    EXPECT_EQ(MazeGet(rx, ry, 1) & kCellCodeMask, kCellRuleMark);
}

} // namespace
