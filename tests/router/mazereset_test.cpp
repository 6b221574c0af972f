// The maze reset: its sixteen-cell translation gives, for every cell byte
// and every rule, exactly the reset table's entry (whole lanes and the
// tail), and the rows it skips are only those it would leave unchanged.
#include <gtest/gtest.h>

#include <vector>

#include "router/maze.h"
#include "router/urstate.h"
#include "routerfixture.h"

TEST(MazeResetCells, EveryByteEveryRuleAsTheTable) {
    for (int32_t bits = 0; bits < 8; ++bits) {
        MazeResetRule rule;
        rule.dropTemporary = bits & 1;
        rule.dropRuleMarks = bits & 2;
        rule.hops = bits & 4;
        uint8_t table[256];
        MazeResetTable(rule, table);
        // Every byte value at every lane position, then a tail shorter than
        // a lane.
        std::vector<uint8_t> cells;
        for (int32_t shift = 0; shift < kResetLanes; ++shift)
            for (int32_t v = 0; v < 256; ++v)
                cells.push_back(uint8_t(v + shift));
        for (int32_t v = 0; v < kResetLanes - 1; ++v)
            cells.push_back(uint8_t(0xC0 + v * 3));
        std::vector<uint8_t> want = cells;
        MazeTranslate(want.data(), table, int32_t(want.size()));
        MazeResetCells(cells.data(), int32_t(cells.size()), rule, table);
        EXPECT_EQ(cells, want) << "rule bits " << bits;
    }
}

namespace {

class MazeResetRows : public RouterTest {
  protected:
    void Open() {
        LoadBoard();
        SetBox(40, 30);
        ASSERT_EQ(OpenMaze(30000, 30000), 1);
        MazeBorder();
    }
};

} // namespace

// A row no one wrote since the last reset is skipped only where the new
// reset would leave it as it is: a rule mark kept by one reset still goes
// under a reset that drops rule marks, and a cell written after a reset is
// translated by the next.
TEST_F(MazeResetRows, UntouchedRowsSkippedOnlyWhenTheResultStands) {
    Open();
    Goal()->pass = 2;
    MazeSet(14, 20, 1, kCellRuleMark);
    MazeReset(0, 0);
    EXPECT_EQ(MazeGet(14, 20, 1), kCellRuleMark);
    MazeReset(0, 0); // nothing written: the row stands
    EXPECT_EQ(MazeGet(14, 20, 1), kCellRuleMark);
    MazeReset(0, 1);
    EXPECT_EQ(MazeGet(14, 20, 1), 0);
    MazeSet(15, 21, 1, 0xBE);
    MazeReset(0, 0);
    EXPECT_EQ(MazeGet(15, 21, 1), 0x80);
    // Restoring the saved copy replaces every row.
    MazeSet(16, 22, 1, 0xBE);
    MazeSave(1);
    MazeSet(16, 22, 1, 0);
    MazeReset(0, 0);
    MazeSave(0);
    MazeReset(0, 0);
    EXPECT_EQ(MazeGet(16, 22, 1), 0x80);
}
