// The table engine's record, layout, hit testing, selection, scrolling and
// cell drawing (see the header).
#include "shell/tableengine.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "db/err.h"
#include "db/pool.h"
#include "toolbox/ui/textmeasure.h"

namespace {

// Keeps a table's geometry, scroll position and selection in one record and draws its cells to a
// canvas or hands their text to an export callback. A record is created by TableNew and made
// current; then TableAlloc supplies its arrays, TableAddColumns fills in the columns, and
// TableSetWindowSize derives scroll limits and position from them. Functions without a record
// parameter work on the current one. The selection is one 64-bit word per row with a bit per
// column, and the functions that change it finish in TableRecount, which refreshes the cached row
// count and column union.
TableRec* g_table = nullptr;
// Receives cell text while a table is exporting; when null, that text is dropped.
TableExportProc g_export = nullptr;

constexpr char kTitleSeparator = '|';

TableRec* Need() {
    if (!g_table) ErrReport(kErrTableNoWindow, 0);
    return g_table;
}

// Checks against the capacity of the column arrays, not against the columns added so far.
void CheckColumn(int32_t column) {
    if (column < 0 || column >= kTableColumnMax) ErrReport(kErrTableColumn, column);
}

int32_t Width(const char* text, int32_t count) {
    return MeasureRawWidth(text, count);
}

// The entry after the last column holds that column's right edge, which is the full width. Before
// TableAlloc there is no array and the width is 0.
int32_t TotalWidth(const TableRec* t) {
    return t->left ? t->left[t->columnCount] : 0;
}

// The cast comes before the shift, since a 32-bit 1 could not reach columns 32 and up.
uint64_t ColumnBit(int32_t column) {
    return uint64_t(1) << column;
}

// The rows a group row stands for: the rows after it up to the next group
// row (the flag after the last row is set).
int32_t GroupEnd(const TableRec* t, int32_t row) {
    // With 12 rows in groups of 4, row 4 leads to 8, and row 8 runs on to the end, 12.
    int32_t r = row + 1;
    while (r < t->rows && !(t->rowFlags[r] & kTableRowGroup)) ++r;
    return r;
}

// Where a scroll request leads from the current value, clamped to 0 .. maximum.
int32_t ScrollStep(int32_t current, int32_t request, int32_t value, int32_t line, int32_t page,
                   int32_t maximum) {
    // An unknown request stays at the current value. The clamp needs a maximum of at least 0,
    // which TableScrollSetup ensures for both directions.
    int32_t to = current;
    switch (request) {
    case kTableScrollLineUp: to -= line; break;
    case kTableScrollLineDown: to += line; break;
    case kTableScrollPageUp: to -= page; break;
    case kTableScrollPageDown: to += page; break;
    case kTableScrollThumb: to = value; break;
    default: break;
    }
    return std::clamp(to, 0, maximum);
}

// Flips bits rather than setting them, so a group row inverts each of its rows separately:
// selected ones go off and the others on. The group row's own word is left alone. Callers recount
// afterwards.
void ToggleCells(TableRec* t, int32_t row, uint64_t mask) {
    if (row < 0 || row >= t->rows) ErrReport(kErrTableRow, row);
    if (TableIsGroupRow(t, row)) {
        int32_t end = GroupEnd(t, row);
        for (int32_t r = row + 1; r < end; ++r) t->selection[r] ^= mask;
    } else {
        t->selection[row] ^= mask;
    }
}

} // namespace

TableRec* TableCurrent() {
    return g_table;
}

// Only moves the pointer; the previous table is neither freed nor changed.
void TableSetCurrent(TableRec* table) {
    g_table = table;
}

// The record starts zeroed, so its array pointers stay null until TableAlloc. Returns null when
// memory runs out. The record must be released with TableRecFree.
TableRec* TableNew(int32_t charUnit, int32_t ascent, int32_t descent, int32_t internalLeading) {
    auto* t = static_cast<TableRec*>(std::calloc(1, sizeof(TableRec)));
    if (!t) return nullptr;
    t->charUnit = std::max<int32_t>(1, charUnit);
    t->ascent = ascent;
    t->descent = descent;
    t->internalLeading = internalLeading;
    t->headerRows = 2;
    TableMeasure(t);
    return t;
}

// Ascent 12, descent 3 and internal leading 3 give a row height of 14 and a baseline of 10. The
// minimum of 1 matters because other functions divide by the row height. After a change,
// TableSetWindowSize must run again, as the visible row count depends on it.
void TableMeasure(TableRec* t) {
    t->rowHeight = std::max<int32_t>(1, t->ascent + t->descent - t->internalLeading + 2);
    t->baseline = t->rowHeight - t->descent - 1;
}

// The arrays all come from the pool and go with it. The current pointer is cleared if it names
// this record, so it cannot be left dangling.
void TableRecFree(TableRec* t) {
    if (!t) return;
    if (t->pool) PoolClose(t->pool);
    if (g_table == t) g_table = nullptr;
    std::free(t);
}

// Can be called again on the same record: the old pool is closed, and columns, selection and
// scroll position start over. With groups, the row count must be a whole multiple of the group
// size.
int32_t TableAlloc(int32_t rows, int32_t groupSize) {
    TableRec* t = Need();
    if (rows < 0) ErrReport(kErrTableRow, rows);
    if (groupSize > 0 && rows % groupSize != 0) ErrReport(kErrTableGroup, rows);
    if (t->pool) PoolClose(t->pool);
    t->pool = PoolClaim(kTablePoolOwner);
    // Asks for at least one byte and zeroes the block, so rows start unselected and columns
    // unlocked.
    auto alloc = [t](int32_t bytes) {
        void* p = PoolNewPtr(std::max<int32_t>(bytes, 1), t->pool, kErrTableMemory);
        if (!p) ErrOutOfMemory(kErrTableMemory);
        std::memset(p, 0, size_t(std::max<int32_t>(bytes, 1)));
        return p;
    };
    t->selection = static_cast<uint64_t*>(alloc(int32_t(sizeof(uint64_t)) * (rows + 1)));
    t->rowFlags = static_cast<uint8_t*>(alloc(rows + 2));
    t->titles = static_cast<TableTitleItem*>(alloc(int32_t(sizeof(TableTitleItem)) * kTableTitleSlots));
    // One entry more than the column limit, for the right edge of the last column.
    t->left = static_cast<int16_t*>(alloc(int32_t(sizeof(int16_t)) * (kTableColumnMax + 1)));
    t->width = static_cast<int16_t*>(alloc(int32_t(sizeof(int16_t)) * kTableColumnMax));
    t->columnFlags = static_cast<uint8_t*>(alloc(kTableColumnMax));
    t->rows = rows;
    // Marks the entry after the last row as a group row, so the last group has an end like the
    // others.
    t->rowFlags[rows] = kTableRowGroup;
    if (groupSize > 0)
        for (int32_t r = 0; r < rows; r += groupSize) t->rowFlags[r] |= kTableRowGroup;
    t->firstShown = 0;
    t->scrollH = 0;
    t->selectedRows = 0;
    t->columnUnion = 0;
    t->columnCount = 0;
    t->titleCount = 0;
    t->titleLines = 0;
    t->headerRows = 2;
    t->open = 1;
    return 1;
}

// Adds one column, however many bars the title holds; each bar starts another title line. Needs
// TableAlloc first. "Overlap   |%X    %Y" gives two lines in one column.
int32_t TableAddColumns(const char* title) {
    TableRec* t = Need();
    int32_t column = t->columnCount;
    CheckColumn(column);
    int32_t lines = 0;
    int32_t widest = 0;
    const char* part = title;
    for (;;) {
        const char* bar = std::strchr(part, kTitleSeparator);
        int32_t count = bar ? int32_t(bar - part) : int32_t(std::strlen(part));
        // Tested before the item is written, as the title slots are shared by all columns and
        // fixed in number.
        if (lines >= kTableTitlesPerCall || t->titleCount >= kTableTitleSlots)
            ErrReport(kErrTableTitles, lines + 1);
        // Measured before blanks are skipped, so padding in a title widens the column even though
        // leading blanks are not stored.
        widest = std::max(widest, Width(part, count));
        int32_t skip = 0;
        while (skip < count && part[skip] == ' ') ++skip;
        TableTitleItem& item = t->titles[t->titleCount++];
        item.line = int16_t(lines);
        item.column = int16_t(column);
        int32_t keep = std::min<int32_t>(count - skip, kTableTitleTextMax);
        std::memcpy(item.text, part + skip, size_t(keep));
        item.text[keep] = 0;
        ++lines;
        if (!bar) break;
        part = bar + 1;
    }
    // Adds one character unit of margin on each side of the widest line.
    t->width[column] = int16_t(widest + 2 * t->charUnit);
    t->titleLines = std::max(t->titleLines, lines);
    // Two rows beyond the title lines: one empty row above the grid's top line, and one split into
    // half a row above and half a row below the titles. The tallest column title sets the height
    // for all.
    t->headerRows = t->titleLines + 2;
    t->left[column + 1] = int16_t(t->left[column] + t->width[column]);
    t->columnCount = column + 1;
    return 1;
}

// Needs TableAlloc first, which creates and zeroes the column flags. A locked column drops out of
// the selectable mask.
void TableLockColumn(int32_t column) {
    CheckColumn(column);
    Need()->columnFlags[column] |= kTableColumnLocked;
}

// Cells of such a column are drawn as swatches: TableDrawText reads their text as a decimal
// number.
void TableColourColumn(int32_t column) {
    CheckColumn(column);
    Need()->columnFlags[column] |= kTableColumnColour;
}

void TableSetWindowSize(TableRec* t, int32_t width, int32_t height) {
    t->visibleWidth = width;
    t->visibleHeight = height;
    // A height of 300 with 14-pixel rows gives 21 - 1 = 20. The count includes the header rows.
    t->visibleRows = height / t->rowHeight - 1;
    TableScrollSetup(t);
}

// Centres the table when the window is wide enough, otherwise starts at kTableLeftMin, and then
// shifts it left by the horizontal scroll. Must run again whenever the scroll, the width or the
// columns change.
void TableLayout(TableRec* t) {
    t->tableLeft = std::max<int32_t>(kTableLeftMin, (t->visibleWidth - TotalWidth(t)) / 2) - t->scrollH;
}

void TableScrollSetup(TableRec* t) {
    // Equals rows plus header rows minus visible rows. With 40 rows, 2 title lines and 20 visible
    // rows it is 24: at that position rows 24 to 39 fill the 16 places under the header.
    int32_t maximum = t->rows + t->titleLines - t->visibleRows + 2;
    t->scrollable = maximum > 0;
    t->scrollMax = std::max(0, maximum);
    // Pulls an old position back into range, for instance after the window has grown.
    t->firstShown = std::clamp(t->firstShown, 0, t->scrollMax);
    t->drawWidth = TotalWidth(t) + kTableDrawExtra;
    t->scrollMaxH = std::max(0, t->drawWidth - t->visibleWidth);
    t->scrollH = std::clamp(t->scrollH, 0, t->scrollMaxH);
    TableLayout(t);
}

int32_t TableScrollPage(const TableRec* t) {
    return t->visibleRows - t->titleLines - 1;
}

// Only works out the target; TableScroll is what moves there.
int32_t TableScrollTarget(const TableRec* t, int32_t request, int32_t value) {
    return ScrollStep(t->firstShown, request, value, 1, TableScrollPage(t), t->scrollMax);
}

// Returns the rows actually moved, positive towards the end and 0 when already at the limit.
int32_t TableScroll(TableRec* t, int32_t request, int32_t value) {
    int32_t row = TableScrollTarget(t, request, value);
    int32_t moved = row - t->firstShown;
    t->firstShown = row;
    return moved;
}

int32_t TableScrollLineH(const TableRec* t) {
    return t->rowHeight;
}

int32_t TableScrollPageH(const TableRec* t) {
    // One line step less than the window, so a strip of the old view stays visible; the minimum of
    // 1 keeps very narrow windows moving.
    return std::max<int32_t>(1, t->visibleWidth - TableScrollLineH(t));
}

int32_t TableScrollTargetH(const TableRec* t, int32_t request, int32_t value) {
    return ScrollStep(t->scrollH, request, value, TableScrollLineH(t), TableScrollPageH(t), t->scrollMaxH);
}

int32_t TableScrollH(TableRec* t, int32_t request, int32_t value) {
    int32_t offset = TableScrollTargetH(t, request, value);
    int32_t moved = offset - t->scrollH;
    t->scrollH = offset;
    // The left edge includes the scroll offset, so hit tests and cell rectangles would be off
    // without this.
    TableLayout(t);
    return moved;
}

// A negative row asks for the first selected row, and nothing happens if there is none. Near the
// end the clamp stops the row from reaching the top.
void TableScrollTo(int32_t row) {
    TableRec* t = Need();
    if (row < 0) {
        int32_t count = 0;
        TableSelection(&row, &count);
        if (count == 0) return;
    }
    t->firstShown = std::clamp(row, 0, t->scrollMax);
}

// Window row 0 is no hit, the rest of the header is a title, and rows below it up to visibleRows
// are cells. With 14-pixel rows, 4 header rows and firstShown 5, v = 80 is window row 5 and so
// table row 6. Relies on tableLeft being up to date.
TableHit TableHitTest(const TableRec* t, int32_t h, int32_t v) {
    TableHit hit{kTableHitNone, -1, -1};
    if (!t->left || t->columnCount == 0 || v < 0) return hit;
    int32_t x = h - t->tableLeft;
    if (x < 0 || x >= t->left[t->columnCount]) return hit;
    int32_t column = 0;
    while (column + 1 < t->columnCount && x >= t->left[column + 1]) ++column;
    int32_t windowRow = v / t->rowHeight;
    if (windowRow == 0) return hit;
    if (windowRow < t->headerRows) return TableHit{kTableHitTitle, -1, column};
    if (windowRow >= t->visibleRows) return hit;
    int32_t row = t->firstShown + windowRow - t->headerRows;
    if (row >= t->rows) return hit;
    return TableHit{kTableHitCell, row, column};
}

// Starts at column 1: column 0 names the row and is never selected itself, and a hit on it stands
// for the whole row.
uint64_t TableSelectableMask(const TableRec* t) {
    uint64_t mask = 0;
    for (int32_t c = 1; c < t->columnCount; ++c)
        if (!(t->columnFlags[c] & kTableColumnLocked)) mask |= ColumnBit(c);
    return mask;
}

// Accepts row == rows on purpose, to reach the end mark set by TableAlloc.
bool TableIsGroupRow(const TableRec* t, int32_t row) {
    return row >= 0 && row <= t->rows && (t->rowFlags[row] & kTableRowGroup);
}

// Group rows and locked columns are stripped before counting, so callers may set bits freely and
// leave the cleaning to this pass. Anything that writes the selection must end here, or
// selectedRows and columnUnion go stale.
void TableRecount(TableRec* t) {
    t->selectedRows = 0;
    t->columnUnion = 0;
    uint64_t mask = TableSelectableMask(t);
    for (int32_t r = 0; r < t->rows; ++r) {
        if (TableIsGroupRow(t, r)) t->selection[r] = 0;
        t->selection[r] &= mask;
        if (t->selection[r]) {
            ++t->selectedRows;
            t->columnUnion |= t->selection[r];
        }
    }
}

void TableClearSelection(TableRec* t) {
    for (int32_t r = 0; r < t->rows; ++r) t->selection[r] = 0;
    TableRecount(t);
}

void TableSelectAll(TableRec* t) {
    uint64_t mask = TableSelectableMask(t);
    for (int32_t r = 0; r < t->rows; ++r)
        if (!TableIsGroupRow(t, r)) t->selection[r] = mask;
    TableRecount(t);
}

// Column 3 gives the mask 8; column 0 gives all selectable columns. A title applies the mask to
// every row outside the group rows, so the title of column 0 inverts the whole table. A locked
// column gives an empty mask and changes nothing.
void TableToggleHit(TableRec* t, const TableHit& hit) {
    uint64_t selectable = TableSelectableMask(t);
    if (hit.kind == kTableHitCell) {
        uint64_t mask = hit.column == 0 ? selectable : ColumnBit(hit.column) & selectable;
        ToggleCells(t, hit.row, mask);
    } else if (hit.kind == kTableHitTitle) {
        uint64_t mask = hit.column == 0 ? selectable : ColumnBit(hit.column) & selectable;
        for (int32_t r = 0; r < t->rows; ++r)
            if (!TableIsGroupRow(t, r)) t->selection[r] ^= mask;
    }
    TableRecount(t);
}

// The corners may come in any order. A drag that starts in column 0 takes whole rows wherever it
// ends; otherwise columns 2 to 4 give 4 + 8 + 16 = 28. Repeating the same rectangle undoes it.
void TableToggleRect(TableRec* t, const TableHit& from, const TableHit& to) {
    if (from.kind != kTableHitCell || to.kind != kTableHitCell) return;
    uint64_t selectable = TableSelectableMask(t);
    uint64_t mask = 0;
    if (from.column == 0) {
        mask = selectable;
    } else {
        int32_t c1 = std::min(from.column, to.column), c2 = std::max(from.column, to.column);
        for (int32_t c = c1; c <= c2; ++c) mask |= ColumnBit(c);
        mask &= selectable;
    }
    int32_t r1 = std::min(from.row, to.row), r2 = std::max(from.row, to.row);
    for (int32_t r = r1; r <= r2; ++r)
        if (!TableIsGroupRow(t, r)) t->selection[r] ^= mask;
    TableRecount(t);
}

bool TableCellSelected(const TableRec* t, int32_t row, int32_t column) {
    if (row < 0 || row >= t->rows || column <= 0 || column >= t->columnCount) return false;
    if (t->columnFlags[column] & kTableColumnLocked) return false;
    if (TableIsGroupRow(t, row)) return false;
    return (t->selection[row] & ColumnBit(column)) != 0;
}

// Gives -1 as first when nothing is selected. The count is the cached one from the last
// TableRecount.
int32_t TableSelection(int32_t* first, int32_t* count) {
    TableRec* t = Need();
    *first = -1;
    *count = t->selectedRows;
    for (int32_t r = 0; r < t->rows; ++r)
        if (t->selection[r]) {
            *first = r;
            break;
        }
    return *count;
}

void TableEditSelectRow(int32_t row, bool on) {
    TableRec* t = Need();
    if (row < 0 || row >= t->rows) ErrReport(kErrTableRow, row);
    // Switching on selects every selectable column; a group row always ends up empty.
    t->selection[row] = on && !TableIsGroupRow(t, row) ? TableSelectableMask(t) : 0;
    TableRecount(t);
}

// A miss still records -1 as the clicked row and column, but leaves the selection as it was.
void TableClick(TableRec* t, int32_t h, int32_t v, uint32_t modifiers) {
    TableHit hit = TableHitTest(t, h, v);
    t->clickedRow = hit.row;
    t->clickedColumn = hit.column;
    if (hit.kind == kTableHitNone) return;
    // Cleared before the toggle, so a plain click on a selected cell leaves it selected instead of
    // switching it off. With shift the toggle adds or removes.
    if (!(modifiers & kTableModShift)) TableClearSelection(t);
    TableToggleHit(t, hit);
}

// Returns false, with the selection untouched, unless the drag starts on a cell.
bool TableDragSelect(TableRec* t, int32_t h, int32_t v, int32_t toH, int32_t toV, uint32_t modifiers) {
    TableHit from = TableHitTest(t, h, v);
    t->clickedRow = from.row;
    t->clickedColumn = from.column;
    if (from.kind != kTableHitCell) return false;
    // The far corner: the nearest shown cell.
    int32_t shownEnd = std::min(t->visibleRows, t->headerRows + t->rows - t->firstShown);
    // Dragging outside the table picks the nearest edge cell. The bounds of both clamps are in
    // order because the start point has already hit a cell, so at least one row and column are
    // shown.
    toH = std::clamp(toH, t->tableLeft, t->tableLeft + TotalWidth(t) - 1);
    toV = std::clamp(toV, t->headerRows * t->rowHeight, shownEnd * t->rowHeight - 1);
    TableHit to = TableHitTest(t, toH, toV);
    if (to.kind != kTableHitCell) return false;
    if (!(modifiers & kTableModShift)) TableClearSelection(t);
    TableToggleRect(t, from, to);
    return true;
}

// Fails for rows scrolled out of view and leaves the output unset. The left side starts one pixel
// in, clear of the grid line.
bool TableCellRect(const TableRec* t, int32_t row, int32_t column, TableRect* out) {
    if (column < 0 || column >= t->columnCount) return false;
    if (row < t->firstShown || row >= t->firstShown + t->visibleRows - t->headerRows) return false;
    int32_t top = (row - t->firstShown + t->headerRows) * t->rowHeight;
    *out = TableRect{t->tableLeft + t->left[column] + 1, top, t->tableLeft + t->left[column + 1],
                     top + t->rowHeight};
    return true;
}

void TableSetExport(TableExportProc proc) {
    g_export = proc;
}

void TableDrawText(int32_t row, int32_t column, int32_t mode, int32_t align, const char* format, ...) {
    TableRec* t = Need();
    CheckColumn(column);
    if (column >= t->columnCount) return;
    char text[kTableTextMax + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Handled before the row and visibility checks, so an export also gets rows that are not on
    // screen and needs no canvas.
    if (t->exporting) {
        if (g_export && mode == kTableModeDraw) g_export(row, column, text);
        return;
    }
    if (row < 0 || row >= t->rows) return;
    TableRect cell;
    if (!TableCellRect(t, row, column, &cell) || !t->canvas) return;
    TableCanvas& canvas = *t->canvas;
    bool colour = t->columnFlags[column] & kTableColumnColour;
    bool selected = TableCellSelected(t, row, column);
    TableRect swatch{cell.left + kTableSwatchInset, cell.top + kTableSwatchInset,
                     cell.right - kTableSwatchInset, cell.bottom - kTableSwatchInset};
    // Flips the highlight of a cell already drawn, without touching its text. Cells that cannot be
    // selected are left out.
    if (mode == kTableModeInvert) {
        if (column == 0 || (t->columnFlags[column] & kTableColumnLocked) || TableIsGroupRow(t, row))
            return;
        if (colour) canvas.Frame(swatch, true);
        else canvas.Invert(cell);
        return;
    }
    canvas.Erase(cell);
    if (colour) {
        // The number carries both the colour, under kTableColourMask, and the kTableColourMarked
        // bit. Text that is not a number reads as 0.
        uint32_t value = uint32_t(std::strtoul(text, nullptr, 10));
        canvas.Swatch(swatch, value & kTableColourMask, (value & kTableColourMarked) != 0);
    } else {
        int32_t width = Width(text, kCountToNul);
        int32_t x = align == kTableAlignRight  ? cell.right - kTableTextInset - width
                    : align == kTableAlignLeft ? cell.left + kTableTextInset
                                               : (cell.left + cell.right - width) / 2;
        canvas.Text(x, cell.top + t->baseline, text);
    }
    // Erasing the cell also removed its highlight, so it is put back after the content.
    if (selected) {
        if (colour) canvas.Frame(swatch, false);
        else canvas.Invert(cell);
    }
}

void TablePaintGrid(TableRec* t) {
    if (!t->canvas || !t->left) return;
    TableCanvas& canvas = *t->canvas;
    // Refreshes the left edge first, since every position below is counted from it.
    TableLayout(t);
    int32_t x0 = t->tableLeft;
    int32_t x1 = x0 + t->left[t->columnCount];
    for (int32_t i = 0; i < t->titleCount; ++i) {
        const TableTitleItem& item = t->titles[i];
        int32_t w = Width(item.text, kCountToNul);
        int32_t l = x0 + t->left[item.column], r = x0 + t->left[item.column + 1];
        int32_t y = t->rowHeight / 2 + t->rowHeight * (item.line + 1) + t->baseline;
        canvas.Text((l + r - w) / 2, y, item.text);
    }
    int32_t top = t->rowHeight;
    int32_t bottom = t->rowHeight * t->visibleRows;
    int32_t under = t->rowHeight * t->headerRows;
    canvas.Line(x0, top, x1, top);
    canvas.Line(x0, under - 1, x1, under - 1);
    canvas.Line(x0, under - 2, x1, under - 2);
    canvas.Line(x0, bottom, x1, bottom);
    // Runs one past the last column to draw the table's right edge.
    for (int32_t c = 0; c <= t->columnCount; ++c) canvas.Line(x0 + t->left[c], top, x0 + t->left[c], bottom);
}

// Gives rows counted from the first shown one, end exclusive. With 14-pixel rows and 4 header
// rows, 60 to 100 gives 0 to 4. A strip inside the header gives an end of 0 or less, so nothing is
// painted; the end is not limited to the table's rows, so painters must check.
void TableRepaintRange(const TableRec* t, int32_t top, int32_t bottom, int32_t* first, int32_t* end) {
    *first = std::max(0, top / t->rowHeight - t->headerRows);
    *end = bottom / t->rowHeight - t->headerRows + 1;
}
