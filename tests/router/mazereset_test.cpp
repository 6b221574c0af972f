// The maze reset: its sixteen-cell translation gives, for every cell byte
// and every rule, exactly the reset table's entry (whole lanes and the
// tail), and the rows and cells it skips are only those it would leave
// unchanged.
#include <gtest/gtest.h>

#include <vector>

#include "router/mzgrid.h"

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
        // Runs shorter than a lane, one lane, and a lane and a bit (the
        // last lane overlapping the one before it).
        const int32_t kCounts[] = {1, kResetLanes - 1, kResetLanes, kResetLanes + 1,
                                   2 * kResetLanes + 7};
        for (int32_t count : kCounts) {
            std::vector<uint8_t> run(cells.begin() + 37, cells.begin() + 37 + count);
            std::vector<uint8_t> runWant = run;
            MazeTranslate(runWant.data(), table, count);
            MazeResetCells(run.data(), count, rule, table);
            EXPECT_EQ(run, runWant) << "rule bits " << bits << " count " << count;
        }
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
    // Restoring the saved copy brings back what was written into its rows.
    MazeSet(16, 22, 1, 0xBE);
    MazeSave(1);
    MazeSet(16, 22, 1, 0);
    MazeReset(0, 0);
    MazeSave(0);
    MazeReset(0, 0);
    EXPECT_EQ(MazeGet(16, 22, 1), 0x80);
}

// Every maze row as it stands (read without counting as written).
std::vector<std::vector<uint8_t>> Rows() {
    std::vector<std::vector<uint8_t>> rows;
    const size_t bytes = size_t(g_maze.layers) * size_t(g_mzGrid.w);
    for (int32_t y = 0; y < g_mzGrid.r; ++y)
        rows.emplace_back(g_maze.rows[y], g_maze.rows[y] + bytes);
    return rows;
}

// A reset after writes of any extent leaves the maze exactly as a
// translation of every inner cell by the reset's table would: the cells
// written go through it wherever they lie in their rows (the first and last
// inner columns, a run too short for a lane at a row's end, a box over
// several rows, either maze layer), and a row whose rule the new reset does
// not keep is translated whole.
TEST_F(MazeResetRows, WrittenCellsResetAsAWholeTranslationWould) {
    Open();
    Goal()->pass = 2;
    const int32_t w = g_mzGrid.w, r = g_mzGrid.r;
    const int32_t lo = kMazeBorder, hi = w - kMazeBorder - 1;
    struct Write {
        int32_t x0, x1, y0, y1, layer;
        uint8_t value;
    };
    const Write kWrites[] = {
        {lo, lo, 20, 20, 1, 0xBE},          // first inner column
        {hi, hi, 21, 21, 2, 0x9C},          // last inner column, second layer
        {hi - 2, hi, 22, 22, 1, 0x5B},      // a short run at the row's end
        {lo, lo + 1, 23, 23, 2, 0x7C},      // a short run at the row's start
        {30, 60, 24, 28, 1, 0xFB},          // a box over several rows
        {lo, hi, 29, 29, 2, kCellRuleMark}, // a whole row of rule marks
    };
    // Rounds: the same rule before and after the writes, then a reset that
    // drops rule marks after one that kept them, then the other way round.
    for (int32_t round = 0; round < 3; ++round) {
        MazeReset(0, round == 2 ? 1 : 0);
        for (const Write& k : kWrites)
            for (int32_t y = k.y0; y <= k.y1; ++y)
                for (int32_t x = k.x0; x <= k.x1; ++x)
                    MazeSet(x, y, k.layer, k.value);
        // A box unmarked: its cells count as written too.
        MazeUnmarkRect(40, 31, 44, 33, 1);
        std::vector<std::vector<uint8_t>> want = Rows();
        uint8_t table[256];
        MazeResetTable(MazeResetRuleFor(0, round == 1 ? 1 : 0), table);
        for (int32_t y = 1; y <= r - 2; ++y)
            for (int32_t m = 0; m < g_maze.layers; ++m)
                MazeTranslate(want[y].data() + m * w + 1, table, w - 2);
        MazeReset(0, round == 1 ? 1 : 0);
        EXPECT_EQ(Rows(), want) << "round " << round;
    }
}

// Restoring the saved copy brings back its rows with their states: a reset
// after the restore leaves the maze as a translation of every inner cell of
// the saved copy would, whatever was written and reset in the live rows
// while the copy was kept, and whatever was written into both copies.
TEST_F(MazeResetRows, RestoredRowsResetAsAWholeTranslationWould) {
    Open();
    Goal()->pass = 2;
    const int32_t w = g_mzGrid.w, r = g_mzGrid.r;
    for (int32_t dropRuleMarks = 0; dropRuleMarks < 2; ++dropRuleMarks) {
        MazeReset(0, 0);
        MazeSet(20, 20, 1, 0xBE); // written before the save: in both copies
        MazeSet(21, 24, 2, 0x13);
        MazeSave(1);
        MazeSet(30, 26, 1, 0x14); // only in the live rows, reset before the restore
        MazeReset(0, 0);
        Goal()->savedCopy = 1; // unmarking writes both copies
        MazeUnmarkRect(18, 19, 22, 21, 1);
        Goal()->savedCopy = 0;
        MazeSave(0);
        std::vector<std::vector<uint8_t>> want = Rows(); // (MazeGet would count as a write)
        EXPECT_EQ(want[24][(g_maze.mazeIndex[2] - 1) * w + 21], 0x13);
        uint8_t table[256];
        MazeResetTable(MazeResetRuleFor(0, dropRuleMarks), table);
        for (int32_t y = 1; y <= r - 2; ++y)
            for (int32_t m = 0; m < g_maze.layers; ++m)
                MazeTranslate(want[y].data() + m * w + 1, table, w - 2);
        MazeReset(0, dropRuleMarks);
        EXPECT_EQ(Rows(), want) << "dropRuleMarks " << dropRuleMarks;
    }
}

} // namespace
