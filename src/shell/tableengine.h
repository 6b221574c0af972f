// The table engine: the record of one open table window (its columns,
// titles, rows, group rows and the selection of cells), the layout of the
// grid in pixels, hit testing of a mouse position, the selection rules, the
// scroll arithmetic on both axes and the drawing of one cell through a
// canvas. The view
// handlers of the tables fill it (TableAlloc, TableAddColumns) and paint
// their rows through TableDrawText.
//
// Guarantees: a table has at most kTableColumnMax columns and every row
// keeps a 64-bit selection mask, so every column's cell has its own bit; a
// group row, column 0 and a locked column are never selected; the first
// shown row always lies in 0 .. the scroll maximum and the sideways offset
// in 0 .. the sideways maximum. A column or row outside
// the table in the drawing and selection routines, too many title items, a
// row count that is not a multiple of the group size: internal errors.
#pragma once
#include <cstdint>

struct AppWindow;
struct AppView;

enum : int32_t {
    kTableColumnMax = 33,       // columns 0..32
    kTableTitleSlots = 31,      // title items of one table
    kTableTitlesPerCall = 30,   // title lines in one TableAddColumns
    kTableTitleTextMax = 101,   // characters of one title line
    kTablePoolOwner = 34423,    // the owner code of a table's pool
    kTableLeftMin = 10,         // the centred table's least left edge
    kTableTextInset = 3,        // aligned text keeps this far from the edge
    kTableSwatchInset = 2,      // a colour swatch inside its cell
    kTableSwatchPattern = 8,    // the pattern of a marked colour swatch
    kTableDrawExtra = 20,       // drawing width beyond the columns
    kTableTextMax = 255,        // one formatted cell text
};
// Error codes of the engine's internal errors.
enum : int32_t {
    kErrTableColumn = 81401,
    kErrTableTitles = 81402,
    kErrTableGroup = 81403,
    kErrTableNoWindow = 81404,
    kErrTableNoCallback = 81405,
    kErrTableRow = 81406,
    kErrTableMemory = 81407,
};
enum : uint8_t {
    kTableRowGroup = 0x01,      // a row flag: a group row
    kTableColumnLocked = 0x01,  // a column flag: not selectable
    kTableColumnColour = 0x02,  // a column flag: the text is a colour number
};
enum : int32_t {
    kTableAlignRight = 0,
    kTableAlignLeft = 1,
    kTableAlignCentre = 2,
    kTableModeInvert = 2,       // selection feedback only
    kTableModeDraw = 3,         // the text, with the selection shown
};
constexpr uint32_t kTableColourMarked = 1u << 28; // a colour cell painted with the pattern
constexpr uint32_t kTableColourMask = 0x00FFFFFF;

struct TableTitleItem {
    int16_t line;   // 0 the top line
    int16_t column;
    char text[kTableTitleTextMax + 1];
};

// A pixel rectangle, right and bottom exclusive.
struct TableRect {
    int32_t left, top, right, bottom;
};

// Where the cells go: the screen (the Win32 canvas) or a test recording.
class TableCanvas {
  public:
    virtual ~TableCanvas() = default;
    virtual void Erase(const TableRect& r) = 0;
    virtual void Text(int32_t x, int32_t y, const char* text) = 0;
    virtual void Swatch(const TableRect& r, uint32_t rgb, bool pattern) = 0;
    // A frame drawn with a 2 by 2 pen, in XOR mode when xorMode.
    virtual void Frame(const TableRect& r, bool xorMode) = 0;
    virtual void Invert(const TableRect& r) = 0;
    virtual void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
};

typedef int32_t (*TableCallback)(int32_t value);
typedef void (*TableExportProc)(int32_t row, int32_t column, const char* text);

struct TableRec {
    AppWindow* appWindow;
    AppView* view;
    int32_t window;
    // measures of the cell font
    int32_t charUnit;            // the width of "f"
    int32_t ascent, descent, internalLeading;
    int32_t rowHeight, baseline;
    int32_t visibleWidth, visibleHeight, visibleRows;
    int16_t open;                // the view accepted the open command
    int16_t exporting;           // cell texts go to the export procedure
    int16_t scrollable;
    int16_t busy;                // a command runs
    int32_t headerRows;          // title lines plus 2
    int32_t titleLines;          // the greatest line count of any column
    int32_t columnCount;
    int32_t rows;
    int32_t scrollMax;
    int32_t drawWidth;           // the columns' total width plus kTableDrawExtra
    int32_t scrollH;             // pixels the columns are scrolled sideways
    int32_t scrollMaxH;          // drawing width beyond the visible width
    int32_t clickedRow, clickedColumn;
    int32_t titleCount;
    int32_t pool;
    uint8_t* rowFlags;           // rows + 2 entries
    TableTitleItem* titles;      // kTableTitleSlots entries
    int16_t* left;               // kTableColumnMax + 1 edges (relative to the table)
    int16_t* width;              // kTableColumnMax entries
    uint8_t* columnFlags;        // kTableColumnMax entries
    int32_t tableLeft;           // the table's left edge in the window (scrolled)
    // the selection and the shown rows
    uint64_t* selection;         // one mask per row, bit n = column n
    uint64_t columnUnion;
    int32_t selectedRows;
    int32_t firstShown;
    int32_t repaintFirst, repaintEnd; // counted from the first shown row
    TableCallback callback;      // run by 30052
    TableCanvas* canvas;         // null: nothing is drawn
};

// The table of the front table window (null when the front window is none).
TableRec* TableCurrent();
void TableSetCurrent(TableRec* table);

// A zeroed record with the font measures; null without memory.
TableRec* TableNew(int32_t charUnit, int32_t ascent, int32_t descent, int32_t internalLeading);
// Row height and baseline from the font measures.
void TableMeasure(TableRec* t);
// Closes the pool and frees the record (null: nothing).
void TableRecFree(TableRec* t);

int32_t TableAlloc(int32_t rows, int32_t groupSize);
int32_t TableAddColumns(const char* title);
void TableLockColumn(int32_t column);
void TableColourColumn(int32_t column);
// The window's content size: visible rows, then centring and scrolling.
void TableSetWindowSize(TableRec* t, int32_t width, int32_t height);
// The column edges in the window: centred, at least kTableLeftMin, moved
// left by the sideways offset.
void TableLayout(TableRec* t);
// The scroll maximum (0 and not scrollable when the rows fit) with the first
// shown row clamped to it; the drawing width and the sideways maximum (0
// when the drawing width fits the window) with the offset clamped to it.
void TableScrollSetup(TableRec* t);
int32_t TableScrollPage(const TableRec* t);
enum : int32_t {
    kTableScrollLineUp = 1,
    kTableScrollLineDown,
    kTableScrollPageUp,
    kTableScrollPageDown,
    kTableScrollThumb,
};
// The first shown row a scroll request leads to, clamped to 0 .. maximum.
int32_t TableScrollTarget(const TableRec* t, int32_t request, int32_t value);
// Applies a scroll request; answers the rows scrolled (0 none).
int32_t TableScroll(TableRec* t, int32_t request, int32_t value);
// Sideways: a line is a row height of pixels, a page the visible width less
// a line; the thumb's value is the offset in pixels.
int32_t TableScrollLineH(const TableRec* t);
int32_t TableScrollPageH(const TableRec* t);
int32_t TableScrollTargetH(const TableRec* t, int32_t request, int32_t value);
// Applies a sideways request; answers the pixels scrolled (0 none).
int32_t TableScrollH(TableRec* t, int32_t request, int32_t value);
// Brings a row to the top (-1 the first selected row).
void TableScrollTo(int32_t row);

// A mouse position in the window.
enum : int32_t {
    kTableHitNone = 0,
    kTableHitCell,   // row, column
    kTableHitTitle,  // column
};
struct TableHit {
    int32_t kind;
    int32_t row;
    int32_t column;
};
TableHit TableHitTest(const TableRec* t, int32_t h, int32_t v);

// Selection rules (every change recounts).
uint64_t TableSelectableMask(const TableRec* t);
bool TableIsGroupRow(const TableRec* t, int32_t row);
void TableClearSelection(TableRec* t);
void TableSelectAll(TableRec* t);
void TableToggleHit(TableRec* t, const TableHit& hit);
// Toggles every selectable cell of the rectangle of two cell hits (a
// rectangle starting in column 0 takes whole rows).
void TableToggleRect(TableRec* t, const TableHit& from, const TableHit& to);
bool TableCellSelected(const TableRec* t, int32_t row, int32_t column);
void TableRecount(TableRec* t);
int32_t TableSelection(int32_t* first, int32_t* count);
void TableEditSelectRow(int32_t row, bool on);
// Mouse-down in a body or title position; modifiers as the toolbox's
// mouse event gives them. Answers whether a double click asks for 30038.
enum : uint32_t {
    kTableModShift = 1,
    kTableModOption = 2,
};
// Plain click: clear first; shift: toggle only.
void TableClick(TableRec* t, int32_t h, int32_t v, uint32_t modifiers);
// The end of an option drag from (h, v) to (toH, toV): nothing when it
// started outside the cells; else the selection is cleared unless shift is
// held and the rectangle's cells toggled, its far corner taken to the
// nearest shown cell when the mouse came up outside them. Answers whether
// the selection was touched.
bool TableDragSelect(TableRec* t, int32_t h, int32_t v, int32_t toH, int32_t toV, uint32_t modifiers);

// The cell rectangle of a shown row (false when not shown).
bool TableCellRect(const TableRec* t, int32_t row, int32_t column, TableRect* out);
// Formats and draws (or exports) a cell.
void TableDrawText(int32_t row, int32_t column, int32_t mode, int32_t align, const char* format,
                   ...) __attribute__((format(printf, 5, 6)));
void TableSetExport(TableExportProc proc);
// The grid: title lines and rules through the canvas.
void TablePaintGrid(TableRec* t);
// The repaint row range of an update rectangle's top and bottom.
void TableRepaintRange(const TableRec* t, int32_t top, int32_t bottom, int32_t* first, int32_t* end);
