// The Nets table on the sample design: sorted rows, the routing column,
// the selection of the current object on opening, and journalling the
// selected nets; the mouse on the table and its sideways pages.
#include <map>
#include <string>
#include <vector>

#include "db/altjournal.h"
#include "db/conns.h"
#include "db/names.h"
#include "db/nets.h"
#include "shell/edithandlers.h"
#include "shell/samplefixture.h"
#include "shell/shellids.h"
#include "shell/tablecells.h"
#include "shell/tablewindow.h"

namespace {

std::vector<int32_t> g_dialogs;
int32_t RecordDialog(int32_t command) {
    g_dialogs.push_back(command);
    return 1;
}

class NetsTableTest : public SampleShellTest {
  protected:
    TableRec* Open() {
        EXPECT_EQ(ViewInstall(kKindNets), 1);
        TableRec* t = TableCurrent();
        if (t) gCurWin = t->appWindow;
        return t;
    }
    std::string Cell(int32_t row, int32_t column) {
        g_cells.clear();
        TableExportRows(&Collect);
        return g_cells[{row, column}];
    }
};

TEST_F(NetsTableTest, SortedRowsAndTheRoutingColumn) {
    ASSERT_GE(NetCount(), 2);
    TableRec* t = Open();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows, NetCount());
    for (int32_t r = 1; r < t->rows; ++r) EXPECT_LE(Cell(r - 1, 0), Cell(r, 0));
    Net n;
    NetGet(1, &n);
    n.flags = 0;
    n.netLevel = 0; // no layer allowed
    NetPut(1, &n);
    EXPECT_EQ(Cell(0, 2), "No ");
    n.flags = 0x0001; // not routed, all layers allowed
    n.netLevel = -1;
    NetPut(1, &n);
    NetGet(1, &n);
    EXPECT_EQ(Cell(0, 2), (n.flags & 0x1000) ? "No*" : "No ");
    n.flags = 0;
    NetPut(1, &n);
    NetGet(1, &n);
    EXPECT_EQ(Cell(0, 2), (n.flags & 0x1000) ? "Yes*" : "Yes");
    n.flags = 0;
    n.netLevel = 1;
    NetPut(1, &n);
    EXPECT_EQ(Cell(0, 2), DbHdr().layerCount > 1 ? "**" : "Yes");
}

TEST_F(NetsTableTest, OpeningSelectsTheCurrentConnectionsNet) {
    ASSERT_GE(ConnCount(), 1);
    AppWindow* board = BoardWindowAppWindow();
    ASSERT_NE(board, nullptr);
    // the current object carries over to the table's window through the view switch
    EXPECT_EQ(ViewInstall(kKindNets), 1);
    TableRec* t = TableCurrent();
    ASSERT_NE(t, nullptr);
    gCurWin = t->appWindow;
    Conn* c = new Conn;
    ConnGet(1, c);
    t->appWindow->current = ObjRef{11, 1, 0, 0};
    TableCommand(kKindNets, kCmdTableHotLink);
    ASSERT_EQ(t->selectedRows, 1);
    int32_t first = 0, count = 0;
    TableSelection(&first, &count);
    EXPECT_EQ(first, c->head.net - 1);
    EXPECT_EQ(t->firstShown, std::min(first, t->scrollMax));
    EXPECT_EQ(t->columnUnion, 63u);
    delete c;
    // 30048 journals the selection; with none it answers 0 and leaves no level
    EXPECT_EQ(TableCommand(kKindNets, kCmdTableJournal), 1);
    EXPECT_EQ(AltDepth(), 1);
    EXPECT_EQ(AltCount(), 1);
    TableCommand(kKindNets, kCmdTableHotLink); // rejects open levels first
    EXPECT_EQ(AltDepth(), 0);
    TableCommand(kKindNets, 30214);
    EXPECT_EQ(TableCommand(kKindNets, kCmdTableJournal), 0);
    EXPECT_EQ(AltDepth(), 0);
}

// A double click edits only a selection; a click selects and repaints;
// page right and left scroll a table wider than its window sideways; a
// mouse-down with no current window is an internal error.
TEST_F(NetsTableTest, MouseDownsAndSidewaysPages) {
    TableRec* t = Open();
    ASSERT_NE(t, nullptr);
    g_dialogs.clear();
    g_editHandlers.NetsDialog = &RecordDialog;
    int32_t h = t->tableLeft + (t->left[1] + t->left[2]) / 2, v = (t->headerRows + 1) * t->rowHeight + 2;
    TableMouseDown(h, v, 0, true);
    EXPECT_TRUE(g_dialogs.empty());
    TableMouseDown(h, v, 0, false);
    EXPECT_TRUE(TableCellSelected(t, 1, 1));
    EXPECT_TRUE(host.Has("InvalidateWindow " + std::to_string(t->window)));
    TableMouseDown(h, v, 0, true);
    EXPECT_EQ(g_dialogs, std::vector<int32_t>{kCmdEdit});
    // a window half as wide as the columns: pages right stop at the end
    const int32_t total = t->left[t->columnCount];
    TableSetWindowSize(t, total / 2, 400);
    const int32_t maximum = total + kTableDrawExtra - total / 2;
    ASSERT_EQ(t->scrollMaxH, maximum);
    TableCommand(kKindNets, kCmdTablePageRight);
    EXPECT_EQ(t->scrollH, std::min(TableScrollPageH(t), maximum));
    for (int32_t i = 0; i <= maximum; ++i) TableCommand(kKindNets, kCmdTablePageRight);
    EXPECT_EQ(t->scrollH, maximum);
    EXPECT_EQ(t->tableLeft, kTableLeftMin - maximum);
    TableCommand(kKindNets, kCmdTablePageLeft);
    EXPECT_EQ(t->scrollH, std::max(0, maximum - TableScrollPageH(t)));
    for (int32_t i = 0; i <= maximum; ++i) TableCommand(kKindNets, kCmdTablePageLeft);
    EXPECT_EQ(t->scrollH, 0);
    gCurWin = nullptr;
    EXPECT_FATAL(TableMouseDown(h, v, 0, false), kErrTableNoWindow);
}

} // namespace
