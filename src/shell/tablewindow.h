// The table windows in the board window: opening a table view, the
// commands every table shares (TableCommand), the menu state while a table
// is in front (TableMenuEnable), the header pane's title, the close request
// and the disposal, and the dispatch to the view handler of each table.
//
// Guarantees: the table record lives from TableWindowOpen to TableFree and
// is the current table while its window serves a command; a view that
// refuses to open keeps no table; commands that need an open table are
// ignored before the view accepted the open command.
#pragma once
#include <cstdint>

#include "shell/tableengine.h"

struct AppView;

enum : int32_t {
    kCmdTableSelect = 30212,      // "&Select"
    kCmdTableClear = 30214,       // "&Clear Selections"
    kCmdTableModify = 30204,      // "Modify"
    kCmdTableSelectionChanged = 30010,
    kCmdTableJournal = 30048,
    kCmdTableRecalc = 30198,      // "&Recalc"
    kCmdTableHotLink = 30216,     // "&Hot Link"
    kCmdTableNetOpFirst = 30360,  // the net operations
    kCmdTableNetOpLast = 30376,
    kCmdTablePageUp = 30310,
    kCmdTablePageDown = 30312,
    kCmdTablePageRight = 30314,
    kCmdTablePageLeft = 30316,
    kCmdEditMenu = 300,
};
// The view kinds the menu state names beside the tables.
enum : int32_t {
    kKindLayersView = 30842,
    kKindThrucodesView = 30844,
    kKindFootprintsView = 30846,
    kKindPackagesView = 30848,
    kKindComponentsView = 30850,
    kKindObstaclesView = 30854,
    kKindTextView = 30856,
};
// The "&Tool" menu a table's menu set-up lists its Tool commands in.
enum : int32_t { kMenuTool = 600 };
// Catalogue numbers of the tables' messages.
enum : int32_t {
    kMsgTableNoItems = 58501,     // "No items selected."
};

// The font measures of the cells: the Win32 build installs GDI's, natively
// fixed numbers stand (ascent 10, descent 3, internal leading 1).
struct TableFontMeasures {
    int32_t ascent, descent, internalLeading;
};
void TableSetFontMeasures(const TableFontMeasures* measures); // null: the fixed ones

// What the program's windows add to a table window (natively nothing):
// attach takes the board window over for the table before its view is
// asked to open (the event procedure, the cells' font, measures and
// canvas); size gives the table the window's size less its bars and pane
// (null: the host's content size less paneHeight); paneHeight is the board
// window's pane below the table.
struct TableWindowOps {
    void (*attach)(TableRec* t) = nullptr;
    void (*size)(TableRec* t) = nullptr;
    int32_t paneHeight = 0;
};
void TableSetWindowOps(const TableWindowOps* ops); // null: none

// Opens the table of the view in the board window: 1 done, 0 without an
// open board window.
int32_t TableWindowOpen(AppView* view);
// The open step (30032): asks the view, alerts when it refuses.
int32_t TableOpen();
int32_t TableCommand(int32_t kind, int32_t command);
// The state of a command while a table is in front: 1 enabled, 0 disabled;
// *checked for the view commands.
int32_t TableMenuEnable(int32_t command, bool* checked);
// Whether the command's check mark is set by TableMenuEnable (the views).
bool TableMenuSetsCheck(int32_t command);
// The header pane's title of a view kind.
const char* TableHeaderTitle(int32_t kind);
// The window's close request: false when the user cancelled.
bool TableCloseRequest();
// The window's disposal: the view lets go and the table is freed.
void TableDispose();
void TableFree();
// The menu set-up (30030): the engine's Tool and Edit commands, then the
// view's own.
void TableMenuSetup(int32_t kind);
// Sends a command to the table's view handler; 0 when unanswered.
int32_t TableViewCommand(int32_t kind, int32_t command);
// Paints every row of the table (the repaint range set to all rows).
void TablePaintRows();
// Sends every row's cells to the procedure (the export flag set while the
// rows paint); nothing without an open table.
void TableExportRows(TableExportProc proc);
// Mouse-down on the table with the toolbox's modifiers; a double click
// with selected rows sends the edit command.
void TableMouseDown(int32_t h, int32_t v, uint32_t modifiers, bool doubleClick);
