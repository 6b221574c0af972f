// The table engine natively: layout of columns and titles, hit testing, the
// selection rules, the scroll arithmetic and cell drawing through a
// recording canvas, with every character 6 pixels wide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/pool.h"
#include "shell/tableengine.h"
#include "support/fatal.h"
#include "toolbox/ui/textmeasure.h"

namespace {

constexpr int32_t kCharW = 6;

int32_t FixedWidth(void*, const char* text, int32_t count) {
    int32_t n = 0;
    while ((count == kCountToNul || n < count) && text[n]) ++n;
    return n * kCharW;
}

struct RecordingCanvas : TableCanvas {
    std::vector<std::string> ops;
    void Erase(const TableRect& r) override { Add("erase", r); }
    void Text(int32_t x, int32_t y, const char* text) override {
        ops.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + text);
    }
    void Swatch(const TableRect& r, uint32_t rgb, bool pattern) override {
        Add("swatch " + std::to_string(rgb) + (pattern ? " p8" : ""), r);
    }
    void Frame(const TableRect& r, bool xorMode) override { Add(xorMode ? "xorframe" : "frame", r); }
    void Invert(const TableRect& r) override { Add("invert", r); }
    void Line(int32_t, int32_t, int32_t, int32_t) override { ops.push_back("line"); }
    void Add(const std::string& what, const TableRect& r) {
        ops.push_back(what + " " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                      std::to_string(r.right) + "," + std::to_string(r.bottom));
    }
};

class TableEngine : public CoreTest {
  protected:
    TableRec* t = nullptr;
    RecordingCanvas canvas;
    TextMeasurer saved{};
    void SetUp() override {
        CoreTest::SetUp();
        saved = GetTextMeasurer();
        TextMeasurer m{nullptr, FixedWidth};
        SetTextMeasurer(&m);
        // ascent 10, descent 3, internal leading 1: row height 14, baseline 10
        t = TableNew(kCharW, 10, 3, 1);
        t->canvas = &canvas;
        TableSetCurrent(t);
    }
    void TearDown() override {
        TableRecFree(t);
        SetTextMeasurer(&saved);
        CoreTest::TearDown();
    }
    // rows in groups, columns "A|B" style: column 0 and n more of 4 chars
    void Make(int32_t rows, int32_t group, int32_t columns, int32_t height = 400) {
        TableAlloc(rows, group);
        TableAddColumns("Name");
        for (int32_t c = 1; c < columns; ++c) TableAddColumns("Col |  x ");
        TableSetWindowSize(t, 600, height);
    }
    // the pixel position of a body cell's middle
    int32_t H(int32_t column) { return t->tableLeft + (t->left[column] + t->left[column + 1]) / 2; }
    int32_t V(int32_t row) { return (row - t->firstShown + t->headerRows) * t->rowHeight + 2; }
};

TEST_F(TableEngine, ColumnsTitlesAndMeasures) {
    EXPECT_EQ(t->rowHeight, 14);
    EXPECT_EQ(t->baseline, 10);
    TableAlloc(6, 0);
    TableAddColumns("Sweep                          |Name");
    TableAddColumns("|Dir   ");
    TableAddColumns("Route Box   |X     Y");
    // every character counts for the width, plus twice the "f" unit
    EXPECT_EQ(t->width[0], 31 * kCharW + 2 * kCharW);
    EXPECT_EQ(t->width[1], 6 * kCharW + 2 * kCharW);
    EXPECT_EQ(t->left[1], t->width[0]);
    EXPECT_EQ(t->left[3], t->width[0] + t->width[1] + t->width[2]);
    EXPECT_EQ(t->titleLines, 2);
    EXPECT_EQ(t->headerRows, 4);
    ASSERT_EQ(t->titleCount, 6);
    EXPECT_STREQ(t->titles[2].text, "");      // the empty top line of "|Dir   "
    EXPECT_STREQ(t->titles[3].text, "Dir   "); // trailing blanks stay
    EXPECT_STREQ(t->titles[5].text, "X     Y");
    EXPECT_EQ(t->titles[5].line, 1);
    EXPECT_EQ(t->titles[5].column, 2);
    // centring with a least left edge
    TableSetWindowSize(t, 1000, 300);
    EXPECT_EQ(t->tableLeft, (1000 - t->left[3]) / 2);
    TableSetWindowSize(t, 100, 300);
    EXPECT_EQ(t->tableLeft, kTableLeftMin);
    EXPECT_EQ(t->visibleRows, 300 / 14 - 1);
    EXPECT_EQ(PoolOwner(t->pool), kTablePoolOwner);
}

TEST_F(TableEngine, InternalErrors) {
    EXPECT_FATAL(TableAlloc(10, 4), kErrTableGroup);
    Make(8, 4, 3);
    EXPECT_TRUE(TableIsGroupRow(t, 0) && TableIsGroupRow(t, 4) && TableIsGroupRow(t, 8));
    EXPECT_FALSE(TableIsGroupRow(t, 1));
    EXPECT_FATAL(TableLockColumn(33), kErrTableColumn);
    EXPECT_FATAL(TableDrawText(0, -1, kTableModeDraw, 0, "x"), kErrTableColumn);
    std::string many(30, '|'); // 31 title lines in one call
    EXPECT_FATAL(TableAddColumns(many.c_str()), kErrTableTitles);
    // the running total of title items counts across calls
    TableAlloc(4, 0);
    for (int32_t i = 0; i < 15; ++i) TableAddColumns("a|b");
    TableAddColumns("c");
    EXPECT_FATAL(TableAddColumns("d"), kErrTableTitles);
}

TEST_F(TableEngine, WideTablesKeepABitPerColumn) {
    // as many one-line columns as there are title slots
    TableAlloc(2, 0);
    for (int32_t c = 0; c < kTableTitleSlots; ++c) TableAddColumns("x");
    TableSetWindowSize(t, 2000, 400);
    TableToggleHit(t, {kTableHitCell, 1, 30});
    TableToggleHit(t, {kTableHitCell, 1, 9});
    EXPECT_TRUE(TableCellSelected(t, 1, 30));
    EXPECT_TRUE(TableCellSelected(t, 1, 9));
    EXPECT_FALSE(TableCellSelected(t, 1, 1));
    EXPECT_EQ(t->columnUnion, (uint64_t(1) << 30) | (uint64_t(1) << 9));
}

TEST_F(TableEngine, ClickSelectionCases) {
    Make(8, 4, 4); // group rows 0 and 4; columns 0..3
    struct Case {
        const char* what;
        int32_t row, column; // -1 row: a title click
        std::vector<std::pair<int32_t, int32_t>> selected;
    };
    std::vector<Case> cases = {
        {"body cell", 2, 2, {{2, 2}}},
        {"group row cell: its group's rows", 0, 1, {{1, 1}, {2, 1}, {3, 1}}},
        {"row label", 5, 0, {{5, 1}, {5, 2}, {5, 3}}},
        {"column title", -1, 3, {{1, 3}, {2, 3}, {3, 3}, {5, 3}, {6, 3}, {7, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t v = c.row < 0 ? t->rowHeight + 2 : V(c.row);
        TableClick(t, H(c.column), v, 0);
        int32_t count = 0;
        for (int32_t r = 0; r < t->rows; ++r)
            for (int32_t col = 0; col < t->columnCount; ++col) count += TableCellSelected(t, r, col);
        EXPECT_EQ(count, int32_t(c.selected.size()));
        for (auto [r, col] : c.selected) EXPECT_TRUE(TableCellSelected(t, r, col)) << r << "," << col;
    }
    // the title of column 0: every selectable cell; a plain click cleared first
    TableClick(t, H(0), t->rowHeight + 2, 0);
    EXPECT_EQ(t->selectedRows, 6);
    EXPECT_EQ(t->columnUnion, 0xEu);
    // shift only toggles
    TableClick(t, H(1), V(1), kTableModShift);
    EXPECT_FALSE(TableCellSelected(t, 1, 1));
    EXPECT_TRUE(TableCellSelected(t, 1, 2));
    // nothing happens: left of the table, right of it, the top row, below the rows
    for (auto [h, v] : std::vector<std::pair<int32_t, int32_t>>{
             {t->tableLeft - 1, V(1)}, {t->tableLeft + t->left[4], V(1)}, {H(1), 2}, {H(1), V(8)}}) {
        TableHit hit = TableHitTest(t, h, v);
        EXPECT_EQ(hit.kind, kTableHitNone) << h << "," << v;
    }
}

TEST_F(TableEngine, SelectAllLeavesLockedColumnsAndRectangles) {
    Make(4, 0, 4);
    TableLockColumn(2);
    TableSelectAll(t);
    EXPECT_EQ(t->columnUnion, 0xAu);
    EXPECT_EQ(t->selectedRows, 4);
    TableClearSelection(t);
    EXPECT_EQ(t->selectedRows, 0);
    TableToggleRect(t, {kTableHitCell, 1, 1}, {kTableHitCell, 2, 2});
    EXPECT_TRUE(TableCellSelected(t, 1, 1) && TableCellSelected(t, 2, 1));
    EXPECT_FALSE(TableCellSelected(t, 1, 2));
    TableToggleRect(t, {kTableHitCell, 3, 0}, {kTableHitCell, 3, 1});
    EXPECT_TRUE(TableCellSelected(t, 3, 3));
    // all columns past 0 locked: nothing can be selected
    TableAlloc(3, 0);
    TableAddColumns("a");
    TableAddColumns("b");
    TableLockColumn(1);
    TableSelectAll(t);
    EXPECT_EQ(t->selectedRows, 0);
    TableEditSelectRow(1, true);
    EXPECT_EQ(t->selectedRows, 0);
}

// The option drag: the rectangle between the press and the release, with a
// cell (6, 2) selected beforehand.
TEST_F(TableEngine, DragSelectionCases) {
    Make(8, 4, 4); // group rows 0 and 4; columns 0..3
    using Cells = std::vector<std::pair<int32_t, int32_t>>;
    const int32_t below = V(7) + 10 * t->rowHeight;
    const int32_t right = t->tableLeft + t->left[4] + 50;
    struct Case {
        const char* what;
        int32_t h, v, toH, toV;
        uint32_t modifiers;
        bool touched;
        Cells selected;
    };
    std::vector<Case> cases = {
        {"down and right", H(1), V(1), H(2), V(3), 0, true, {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}}},
        {"up and left", H(2), V(3), H(1), V(1), 0, true, {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}}},
        {"across a group row", H(1), V(3), H(1), V(5), 0, true, {{3, 1}, {5, 1}}},
        {"from column 0: whole rows", H(0), V(1), H(1), V(2), 0, true,
         {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}}},
        {"shift keeps and toggles", H(2), V(6), H(2), V(7), kTableModShift, true, {{7, 2}}},
        {"released below the rows", H(1), V(6), H(1), below, 0, true, {{6, 1}, {7, 1}}},
        {"released right of the table", H(2), V(5), right, V(5), 0, true, {{5, 2}, {5, 3}}},
        {"released above the rows", H(1), V(2), H(1), 2, 0, true, {{1, 1}, {2, 1}}},
        {"pressed on a title", H(1), t->rowHeight + 2, H(2), V(3), 0, false, {{6, 2}}},
        {"pressed left of the table", t->tableLeft - 2, V(1), H(2), V(3), 0, false, {{6, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableClearSelection(t);
        TableToggleHit(t, {kTableHitCell, 6, 2});
        EXPECT_EQ(TableDragSelect(t, c.h, c.v, c.toH, c.toV, c.modifiers), c.touched);
        Cells got;
        for (int32_t r = 0; r < t->rows; ++r)
            for (int32_t col = 0; col < t->columnCount; ++col)
                if (TableCellSelected(t, r, col)) got.push_back({r, col});
        EXPECT_EQ(got, c.selected);
    }
    // a locked column stays out of a rectangle across it
    TableLockColumn(2);
    TableDragSelect(t, H(1), V(1), H(3), V(1), 0);
    EXPECT_EQ(t->selection[1], (uint64_t(1) << 1) | (uint64_t(1) << 3));
    EXPECT_EQ(t->selectedRows, 1);
}

// A table wider than its window scrolls sideways over its drawing width
// (the columns plus 20 pixels); hits and cells follow the offset.
TEST_F(TableEngine, SidewaysScrolling) {
    Make(10, 0, 5, 400);
    const int32_t total = t->left[5];
    EXPECT_EQ(t->drawWidth, total + 20);
    EXPECT_EQ(t->scrollMaxH, 0); // 600 wide: it fits, centred
    EXPECT_EQ(t->tableLeft, (600 - total) / 2);
    EXPECT_EQ(TableScrollH(t, kTableScrollPageDown, 0), 0);
    const int32_t width = total - 60;
    TableSetWindowSize(t, width, 400);
    EXPECT_EQ(t->scrollMaxH, total + 20 - width);
    EXPECT_EQ(t->tableLeft, kTableLeftMin);
    // a line is a row height; a page the width less a line; clamped
    EXPECT_EQ(TableScrollH(t, kTableScrollLineDown, 0), 14);
    EXPECT_EQ(t->tableLeft, kTableLeftMin - 14);
    EXPECT_EQ(TableScrollTargetH(t, kTableScrollPageDown, 0), std::min(14 + width - 14, t->scrollMaxH));
    EXPECT_EQ(TableScrollTargetH(t, kTableScrollThumb, -5), 0);
    EXPECT_EQ(TableScrollH(t, kTableScrollLineUp, 0), -14);
    // the same pixel hits the next column once the columns moved by one
    const int32_t x = kTableLeftMin + t->left[1] + 1;
    EXPECT_EQ(TableHitTest(t, x, V(0)).column, 1);
    TableScrollH(t, kTableScrollThumb, t->width[1]);
    EXPECT_EQ(TableHitTest(t, x, V(0)).column, 2);
    TableClick(t, x, V(3), 0);
    EXPECT_TRUE(TableCellSelected(t, 3, 2));
    // at the end the last column's right edge is 10 pixels inside the window
    TableScrollH(t, kTableScrollThumb, 10000);
    EXPECT_EQ(t->scrollH, t->scrollMaxH);
    TableRect cell;
    ASSERT_TRUE(TableCellRect(t, 0, 4, &cell));
    EXPECT_EQ(cell.right, width - kTableLeftMin);
    canvas.ops.clear();
    TableDrawText(0, 4, kTableModeDraw, kTableAlignLeft, "ab");
    EXPECT_EQ(canvas.ops.back(), "text " + std::to_string(cell.left + 3) + "," + std::to_string(4 * 14 + 10) + " ab");
    // a wider window takes the offset back to its new maximum; a new table starts at 0
    TableSetWindowSize(t, width + 30, 400);
    EXPECT_EQ(t->scrollH, total + 20 - width - 30);
    EXPECT_EQ(t->tableLeft, kTableLeftMin - t->scrollH);
    TableAlloc(4, 0);
    EXPECT_EQ(t->scrollH, 0);
}

TEST_F(TableEngine, ScrollArithmetic) {
    // 400 high: 27 visible rows; 2 title lines
    Make(100, 0, 2, 400);
    EXPECT_EQ(t->visibleRows, 27);
    EXPECT_EQ(t->scrollMax, 100 + 2 - 27 + 2);
    EXPECT_EQ(TableScrollPage(t), 27 - 2 - 1);
    EXPECT_EQ(TableScrollTarget(t, kTableScrollLineUp, 0), 0);
    EXPECT_EQ(TableScroll(t, kTableScrollPageDown, 0), 24);
    EXPECT_EQ(TableScrollTarget(t, kTableScrollThumb, 500), t->scrollMax);
    EXPECT_EQ(TableScrollTarget(t, kTableScrollThumb, -3), 0);
    EXPECT_EQ(TableScroll(t, kTableScrollLineDown, 0), 1);
    EXPECT_EQ(t->firstShown, 25);
    TableEditSelectRow(60, true);
    TableScrollTo(-1);
    EXPECT_EQ(t->firstShown, 60);
    // a short table does not scroll
    Make(5, 0, 2, 400);
    EXPECT_EQ(t->scrollMax, 0);
    EXPECT_FALSE(t->scrollable);
    EXPECT_EQ(TableScroll(t, kTableScrollPageDown, 0), 0);
}

TEST_F(TableEngine, CellDrawing) {
    Make(30, 0, 4, 200); // 13 visible rows, header 4: rows 0..8 shown
    TableColourColumn(3);
    TableRect cell;
    ASSERT_TRUE(TableCellRect(t, 0, 1, &cell));
    int32_t top = 4 * 14;
    EXPECT_EQ(cell.top, top);
    EXPECT_EQ(cell.left, t->tableLeft + t->left[1] + 1);
    // right, left and centred
    TableDrawText(0, 1, kTableModeDraw, kTableAlignRight, "%d", 42);
    TableDrawText(0, 1, kTableModeDraw, kTableAlignLeft, "%s", "ab");
    TableDrawText(0, 1, kTableModeDraw, kTableAlignCentre, "abcd");
    std::vector<std::string> expect = {
        "text " + std::to_string(cell.right - 3 - 12) + "," + std::to_string(top + 10) + " 42",
        "text " + std::to_string(cell.left + 3) + "," + std::to_string(top + 10) + " ab",
        "text " + std::to_string((cell.left + cell.right - 24) / 2) + "," + std::to_string(top + 10) +
            " abcd"};
    std::vector<std::string> texts;
    for (auto& op : canvas.ops)
        if (op.rfind("text", 0) == 0) texts.push_back(op);
    EXPECT_EQ(texts, expect);
    // a colour cell with bit 28: pattern 8, inset by 2; selected: framed
    TableEditSelectRow(1, true);
    canvas.ops.clear();
    TableDrawText(1, 3, kTableModeDraw, 0, "%u", kTableColourMarked | 0x102030u);
    ASSERT_TRUE(TableCellRect(t, 1, 3, &cell));
    ASSERT_EQ(canvas.ops.size(), 3u);
    EXPECT_EQ(canvas.ops[1].substr(0, 18), "swatch 1056816 p8 ");
    EXPECT_EQ(canvas.ops[2], "frame " + std::to_string(cell.left + 2) + "," + std::to_string(cell.top + 2) +
                                 "," + std::to_string(cell.right - 2) + "," + std::to_string(cell.bottom - 2));
    // a selected text cell is inverted after the text
    canvas.ops.clear();
    TableDrawText(1, 1, kTableModeDraw, 0, "x");
    ASSERT_EQ(canvas.ops.size(), 3u);
    EXPECT_EQ(canvas.ops[2].substr(0, 6), "invert");
    // mode 2: nothing for column 0 or a locked column; a colour cell frames in XOR
    TableLockColumn(2);
    canvas.ops.clear();
    TableDrawText(1, 0, kTableModeInvert, 0, "x");
    TableDrawText(1, 2, kTableModeInvert, 0, "x");
    EXPECT_TRUE(canvas.ops.empty());
    TableDrawText(1, 3, kTableModeInvert, 0, "1");
    ASSERT_EQ(canvas.ops.size(), 1u);
    EXPECT_EQ(canvas.ops[0].substr(0, 8), "xorframe");
    // outside the shown rows, or a column at or past the count: nothing
    canvas.ops.clear();
    TableDrawText(9, 1, kTableModeDraw, 0, "x");
    TableDrawText(2, 4, kTableModeDraw, 0, "x");
    TableDrawText(30, 1, kTableModeDraw, 0, "x");
    t->firstShown = 3;
    TableDrawText(2, 1, kTableModeDraw, 0, "x");
    EXPECT_TRUE(canvas.ops.empty());
    // exporting reaches every row
    static std::vector<std::string> exported;
    exported.clear();
    TableSetExport([](int32_t row, int32_t column, const char* text) {
        exported.push_back(std::to_string(row) + ":" + std::to_string(column) + " " + text);
    });
    t->exporting = 1;
    TableDrawText(25, 1, kTableModeDraw, 0, "far");
    t->exporting = 0;
    TableSetExport(nullptr);
    EXPECT_EQ(exported, std::vector<std::string>{"25:1 far"});
}

TEST_F(TableEngine, RepaintRange) {
    Make(30, 0, 2, 400);
    int32_t first = 0, end = 0;
    TableRepaintRange(t, 0, 400, &first, &end);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(end, 400 / 14 - 4 + 1);
    TableRepaintRange(t, 14 * 10, 14 * 12, &first, &end);
    EXPECT_EQ(first, 6);
    EXPECT_EQ(end, 9);
}

} // namespace
