// The Statistics table on the sample design: its rows, the locked value
// columns, an interrupted computation, a design without pins, the partial
// test of layer changes without a via, vias shared by a net, the stale
// mark of a design change, and the repaint when route time is accounted.
#include <algorithm>
#include <map>
#include <string>

#include "db/conns.h"
#include "db/dbheader.h"
#include "headless/ascio.h"
#include "shell/frametimer.h"
#include "shell/samplefixture.h"
#include "shell/shellids.h"
#include "shell/stattable.h"
#include "shell/tablecells.h"
#include "shell/tablewindow.h"

namespace {

class StatTableTest : public SampleShellTest {
  protected:
    TableRec* Open() {
        EXPECT_EQ(ViewInstall(kKindStatistics), 1);
        TableRec* t = TableCurrent();
        if (t) gCurWin = t->appWindow;
        return t;
    }
    void Export() {
        g_cells.clear();
        TableExportRows(&Collect);
    }
    bool Has(int32_t row) { return g_cells.count({row, 0}) != 0; }
    std::string Cell(int32_t row, int32_t column) { return g_cells[{row, column}]; }
};

TEST_F(StatTableTest, RowsOfTheSample) {
    TableRec* t = Open();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows, kStatRows);
    Export();
    EXPECT_EQ(Cell(0, 0), "Board Area");
    EXPECT_EQ(Cell(28, 0), "Unrouted Dist");
    EXPECT_TRUE(Has(5) && Has(15) && Has(16) && Has(17));
    EXPECT_FALSE(Has(7) || Has(14) || Has(18) || Has(25));
    EXPECT_EQ(Cell(19, 2), std::to_string(ConnCount()));
    DbHdr().timeUsed = 3 * 3600 + 4 * 60 + 5;
    Export();
    EXPECT_EQ(Cell(6, 1), "3:04:05");
    // the value columns are locked: "&Select" selects nothing
    TableCommand(kKindStatistics, 30212);
    EXPECT_EQ(t->selectedRows, 0);
    // a change marks the figures stale; the menu set-up recomputes them
    int32_t connections = g_stats.routed[1] + g_stats.unrouted[1] + g_stats.partial[1];
    g_stats.routed[1] = -1;
    TableCommand(kKindStatistics, kCmdDataChanged);
    EXPECT_TRUE(g_stats.stale);
    EXPECT_EQ(g_stats.routed[1], -1);
    TableCommand(kKindStatistics, kCmdMenuSetup);
    EXPECT_FALSE(g_stats.stale);
    EXPECT_EQ(g_stats.routed[1] + g_stats.unrouted[1] + g_stats.partial[1], connections);
}

// The route time the frame timer accounts after the table was painted (the
// last second of a run that has just ended) paints the table again.
TEST_F(StatTableTest, RouteTimeAccountedRepaintsTheTable) {
    TableRec* t = Open();
    ASSERT_NE(t, nullptr);
    host.seconds = 1000;
    TimeStampReset();
    const int32_t before = DbHdr().timeUsed;
    const std::string repaint = "InvalidateWindow " + std::to_string(t->window);
    host.lines.clear();
    host.seconds += 1; // no route step: the time does not move
    FrameTimer(kFrameTimerAccount);
    EXPECT_EQ(std::count(host.lines.begin(), host.lines.end(), repaint), 0);
    FrameTimerRouteStep();
    host.seconds += 2;
    FrameTimer(kFrameTimerAccount);
    EXPECT_EQ(DbHdr().timeUsed, before + 2);
    EXPECT_EQ(std::count(host.lines.begin(), host.lines.end(), repaint), 1);
}

TEST_F(StatTableTest, AnAbortBlanksTheConnectionAndViaRows) {
    ASSERT_NE(Open(), nullptr);
    ASSERT_GE(ConnCount(), 2);
    HeadlessAbortAfter(0);
    recalc();
    UserAbortReset();
    HeadlessAbortAfter(-1);
    Export();
    for (int32_t row : {5, 8, 9, 10, 11, 12, 13, 15, 16, 17, 26, 27, 28}) EXPECT_FALSE(Has(row)) << row;
    for (int32_t row : {0, 1, 2, 3, 4, 6, 19, 20, 21, 22, 23, 24}) EXPECT_TRUE(Has(row)) << row;
}

TEST_F(StatTableTest, NoPinsShowStars) {
    ASSERT_NE(Open(), nullptr);
    g_stats.pins[0] = g_stats.pins[1] = 0;
    Export();
    EXPECT_EQ(Cell(2, 1), "**");
    EXPECT_EQ(Cell(2, 2), "      **");
    EXPECT_EQ(Cell(2, 0), (DbHdr().flags & 0x40) ? "Sq. cm. per IC" : "Sq. inches per IC");
}

TEST_F(StatTableTest, LayerChangeWithoutViaIsPartialAndSharedViasCountOnce) {
    ASSERT_NE(Open(), nullptr);
    ASSERT_GE(ConnCount(), 2);
    // connections 1 and 2 in one net, each routed on layers 1 and 2
    static Conn c;
    for (int32_t n = 1; n <= 2; ++n) {
        ConnGet(n, &c);
        Crn first = c.crn[0], last = c.crn[c.head.count - 1];
        c.head.count = 3;
        c.head.net = 1;
        c.crn[0] = first;
        c.crn[2] = last;
        c.crn[1] = first;
        c.crn[1].x = last.x;
        c.crn[0].layer = 1;
        c.crn[1].layer = 2;
        c.crn[1].via = 0;
        c.crn[2].layer = 0;
        c.crn[0].via = c.crn[2].via = 0;
        ConnPut(n, &c);
    }
    recalc();
    int32_t partials = g_stats.partial[1];
    int32_t vias = g_stats.vias[1];
    ConnGet(1, &c);
    EXPECT_GE(partials, 1);
    // a via at the corner makes connection 1 routed, unless its net needs a layer
    for (int32_t n = 1; n <= 2; ++n) {
        ConnGet(n, &c);
        c.crn[1].via = 1;
        c.crn[1].x = 777;
        c.crn[1].y = 888;
        ConnPut(n, &c);
    }
    recalc();
    EXPECT_EQ(g_stats.vias[1], vias + 1); // the shared place counts once
}

} // namespace
