// The table windows: opening, the shared commands, the menu state, the
// header title, closing and disposal (see the header).
#include "shell/tablewindow.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "db/altjournal.h"
#include "db/db.h"
#include "db/dbheader.h"
#include "db/err.h"
#include "db/lang.h"
#include "db/markers.h"
#include "shell/dispatch.h"
#include "shell/dlglayer.h"
#include "shell/edithandlers.h"
#include "shell/filemenu.h"
#include "shell/menus.h"
#include "shell/postcmd.h"
#include "shell/shellhost.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "shell/stattable.h"
#include "shell/tableviews.h"
#include "shell/views.h"
#include "toolbox/ui/textmeasure.h"

namespace {

// Stands in until TableSetFontMeasures supplies other measures, and comes back when that is called
// with null.
constexpr TableFontMeasures kFixedMeasures{10, 3, 1};
constexpr uint32_t kTableAttachFlags = 0x10000000;
TableFontMeasures g_measures = kFixedMeasures;
TableWindowOps g_ops;

// Needs both the accepted open command and the selection masks. While the view is still handling
// its own open command the flag is 0, so commands guarded by this test do nothing yet.
bool IsOpen(const TableRec* t) {
    return t && t->open && t->selection;
}

// Weaker than IsOpen: true as soon as the rows are allocated, whether or not the view accepted the
// open command.
bool RowsSetUp(const TableRec* t) {
    return t && t->selection;
}

// Pops until the depth reads 0, so nested levels are closed too and not just the innermost one.
// The loop can end only because each pop lowers the depth.
void RejectOpenLevels() {
    while (AltDepth() > 0) AltPop(false);
}

// A measured width of zero or less becomes 1, so the record never gets a unit that is not
// positive.
int32_t CharUnit() {
    int32_t unit = MeasureRawWidth("f", 1);
    return unit > 0 ? unit : 1;
}

// An installed size operation replaces the default entirely. Otherwise the pane's height comes off
// the content: 400 pixels with a pane of 60 leave 340, and 40 pixels leave 0 and not -20.
void SizeToWindow(TableRec* t) {
    if (g_ops.size) {
        g_ops.size(t);
        return;
    }
    int32_t width = 0, height = 0;
    // Without a content size the table keeps the measures it had.
    if (!Host().ContentSize(t->window, &width, &height)) return;
    TableSetWindowSize(t, width, std::max(0, height - g_ops.paneHeight));
}

// The header titles of the view kinds.
struct HeaderTitle {
    int32_t kind;
    const char* title;
};
constexpr HeaderTitle kHeaderTitles[] = {
    {kKindStatistics, "STATISTICS"}, {kKindLayersView, "LAYERS"},
    {kKindThrucodesView, "THRUCODES"}, {kKindFootprintsView, "SYMBOLS"},
    {kKindPackagesView, "PACKAGES"}, {kKindComponentsView, "COMPONENTS"},
    {kKindNets, "NETS"}, {kKindObstaclesView, "OBSTACLES"},
    {kKindTextView, "TEXT"}, {kKindColor, "COLORS"},
    {kKindLayerCosts, "LAYER COSTS"}, {kKindSpacing, "SPACING"},
    {kKindSweep, "SWEEPS"}, {kKindPass, "PASS STRATEGIES"},
    {kKindErrorMarkers, "DRC ERROR MARKERS"},
};
constexpr const char* kHeaderOther = "EDITOR";

// The view commands of the View menu that a table lists checked.
constexpr int32_t kViewCommands[] = {kKindStatistics, kKindNets, kKindLayerCosts,
                                     kKindSpacing, kKindSweep, kKindPass};
// Enabled whatever the table's state; TableMenuEnable looks here last, once its own cases have not
// matched.
constexpr int32_t kAlwaysEnabled[] = {200, 300, 400, 500, 1000, 1100,
                                      kCmdGridDialog, kCmdUnitsDialog, kCmdBackupDialog,
                                      kCmdResetRouteTime};

bool In(const int32_t* list, size_t n, int32_t value) {
    for (size_t i = 0; i < n; ++i)
        if (list[i] == value) return true;
    return false;
}

} // namespace

// The operations are copied, so the caller's struct need not outlive the call. Null puts back the
// empty set, which is why each operation is tested before it is called.
void TableSetWindowOps(const TableWindowOps* ops) {
    g_ops = ops ? *ops : TableWindowOps{};
}

void TableSetFontMeasures(const TableFontMeasures* measures) {
    g_measures = measures ? *measures : kFixedMeasures;
}

const char* TableHeaderTitle(int32_t kind) {
    for (const HeaderTitle& h : kHeaderTitles)
        if (h.kind == kind) return h.title;
    return kHeaderOther;
}

// Builds the record, makes it current and then sends kCmdViewOpened, which TableCommand answers
// through TableOpen. TableOpen finds the record by TableCurrent, so the record must be current
// before the command goes out. Answers 0 only when there is no board window, view or application
// window; a view that refuses to open still gives 1.
int32_t TableWindowOpen(AppView* view) {
    int32_t window = g_shell.boardWindow;
    if (!window || !view || !view->appWindow) return 0;
    TableRec* t = TableNew(CharUnit(), g_measures.ascent, g_measures.descent, g_measures.internalLeading);
    if (!t) ErrOutOfMemory(kErrTableMemory);
    // The previous table goes; the remembered Design view stays.
    if (TableCurrent()) TableFree();
    // Filled in after the old table is freed, because TableFree clears the current table and may
    // clear the board view as well.
    t->view = view;
    t->appWindow = view->appWindow;
    t->window = window;
    TableSetCurrent(t);
    view->window = window;
    g_shell.boardView = view;
    g_shell.display = nullptr;
    ShellHost& host = Host();
    host.BoardWindowAttach(window, view, kTableAttachFlags);
    // The palette's tools work on the board: a table's rows are never
    // painted over by it.
    host.ToolPaletteShow(false);
    if (g_ops.attach) g_ops.attach(t);
    host.SetIdleInterval(window, -1);
    host.InvalidatePane(window);
    // Read after the old table is freed: TableFree has by then cleared gCurWin if it pointed to
    // the old window, so no freed window is restored below.
    AppWindow* saved = gCurWin;
    gCurWin = view->appWindow;
    windowCommand(kCmdViewOpened);
    // The command may have closed or replaced the table, so the record is touched again only if it
    // is still the current one.
    if (TableCurrent() == t) {
        SizeToWindow(t);
        TableLayout(t);
        TableScrollSetup(t);
    }
    RestoreCurWin(saved);
    return 1;
}

// Always answers 1; success or refusal shows in the record's open flag. It runs the view's own
// open command between measuring the font and sizing to the window.
int32_t TableOpen() {
    TableRec* t = TableCurrent();
    if (t && g_ops.attach) g_ops.attach(t);
    if (!t || !DbIsValid()) return 1;
    TableMeasure(t);
    AppWindow* w = t->appWindow;
    // Only an answer of 1 accepts. A kind without a handler answers 0 and so ends in the refusal
    // too.
    if (TableViewCommand(w->kind, kCmdViewOpened) != 1) {
        // A handler can leave a message number as its reason; without one the general text with
        // the view's title is shown.
        if (w->pendingMessage) {
            Host().Alert(LangString(w->pendingMessage));
            // Cleared so that the same reason is not shown again at a later refusal.
            w->pendingMessage = 0;
        } else {
            char text[LANG_TEXT_MAX + kViewTitleMax + 2];
            std::snprintf(text, sizeof text, LangString(kMsgCannotInitWindow), t->view ? t->view->title : "");
            Host().Alert(text);
        }
        // The window keeps no table callbacks.
        t->open = 0;
        // The record stays current with its flag at 0, so TableCommand passes no further commands
        // on to the view.
        Host().BoardWindowDetach(t->window);
        return 1;
    }
    // Set before the menus are rebuilt, since TableCommand ignores kCmdMenuSetup for a table that
    // is not open.
    t->open = 1;
    SizeToWindow(t);
    Host().MenusRebuild();
    // Updates that came before the table was open painted nothing.
    Host().InvalidateWindow(t->window);
    return 1;
}

// Releases the record and its view without telling the view; TableDispose sends the closing
// command first. The view and window pointers are read beforehand because the record that holds
// them is freed midway.
void TableFree() {
    TableRec* t = TableCurrent();
    if (!t) return;
    AppView* view = t->view;
    AppWindow* w = t->appWindow;
    CancelTracking();
    Host().MenusInvalidate();
    // Cleared before the record is freed, so TableCurrent cannot hand out a dangling pointer.
    TableSetCurrent(nullptr);
    TableRecFree(t);
    if (gCurWin == w) gCurWin = nullptr;
    if (g_shell.boardView == view) g_shell.boardView = nullptr;
    // The remembered Design view is kept. Any other view goes with its display and window, the
    // display first because its pointer is read from the view.
    if (view && view != g_shell.designView) {
        std::free(view->display);
        AppWindowFree(w);
        std::free(view);
    }
}

// The closing command goes out while the record is still current, so the handler can still reach
// its table.
void TableDispose() {
    TableRec* t = TableCurrent();
    if (!t) return;
    TableViewCommand(t->appWindow->kind, kCmdViewClosing);
    TableFree();
}

// A refused save check leaves the database open and answers false. Pending events run before
// DbFree, while the database still exists.
bool TableCloseRequest() {
    if (!SaveChangesCheck()) return false;
    Host().RunPendingEvents();
    DbFree();
    return true;
}

// Widens the repaint range to all rows from the first shown one, has the view redraw, then
// restores the range. With 50 rows and row 20 shown first the end is 30; while exporting it is the
// full 50.
void TablePaintRows() {
    TableRec* t = TableCurrent();
    if (!IsOpen(t)) return;
    int32_t first = t->repaintFirst, end = t->repaintEnd;
    t->repaintFirst = 0;
    t->repaintEnd = t->exporting ? t->rows : t->rows - t->firstShown;
    TableViewCommand(t->appWindow->kind, kCmdRedraw);
    t->repaintFirst = first;
    t->repaintEnd = end;
}

// Runs the ordinary row painting with the cell texts sent to the procedure. Flag and procedure are
// both reset afterwards, or later painting would go on exporting.
void TableExportRows(TableExportProc proc) {
    TableRec* t = TableCurrent();
    if (!IsOpen(t)) return;
    TableSetExport(proc);
    t->exporting = 1;
    TablePaintRows();
    t->exporting = 0;
    TableSetExport(nullptr);
}

void TableMouseDown(int32_t h, int32_t v, uint32_t modifiers, bool doubleClick) {
    TableRec* t = TableCurrent();
    if (!t || !gCurWin) ErrReport(kErrTableNoWindow, 0);
    if (!IsOpen(t)) return;
    // Returns before TableClick, so the selection made by the first click survives for the edit. A
    // double click with a modifier is treated as another single click.
    if (doubleClick && modifiers == 0) {
        if (t->selectedRows) TableViewCommand(t->appWindow->kind, kCmdEdit);
        return;
    }
    TableClick(t, h, v, modifiers);
    TableViewCommand(t->appWindow->kind, kCmdTableSelectionChanged);
    Host().InvalidateWindow(t->window);
}

// Handles the commands shared by the tables here and passes the rest to the view's handler. An
// unshared command answers 0 when the table is not open.
int32_t TableCommand(int32_t kind, int32_t command) {
    TableRec* t = TableCurrent();
    ShellHost& host = Host();
    switch (command) {
    case kCmdTrack:
    case kCmdPickedSize:
        return ToolEventHook ? ToolEventHook(command) : 1;
    case kCmdClick:
    case kCmdExtendClick:
        if (IsOpen(t)) {
            // Clearing first means the toggle below always starts from an unselected cell; the
            // extending click keeps the other cells and can also switch its own cell off.
            if (command == kCmdClick) TableClearSelection(t);
            TableToggleHit(t, TableHit{kTableHitCell, t->clickedRow, t->clickedColumn});
        }
        return 1;
    case kCmdLetGo:
        // An installed hook takes over completely: neither the selection nor the open levels are
        // touched here.
        if (ToolEventHook) return ToolEventHook(command);
        if (IsOpen(t)) TableClearSelection(t);
        RejectOpenLevels();
        return 1;
    case kCmdMenuSetup:
        if (!IsOpen(t)) return 1;
        TableMenuSetup(kind);
        return 1;
    case kCmdViewOpened:
        return TableOpen();
    case kCmdViewClosing:
        if (t) host.EraseWindow(t->window);
        TableDispose();
        return 1;
    case kCmdIdleStep:
        // An idle step without a callback is an internal error, not a command to ignore.
        if (!t || !t->callback) ErrReport(kErrTableNoCallback, 0);
        t->callback(0);
        return 1;
    case kCmdPrint:
        if (!IsOpen(t) || t->selectedRows == 0) host.Alert(LangString(kMsgTableNoItems));
        return 1;
    case kCmdSetupPrinter:
        PrinterSetup();
        return 1;
    case kCmdTableSelect:
        if (IsOpen(t)) {
            TableSelectAll(t);
            host.InvalidateWindow(t->window);
        }
        return 1;
    case kCmdTableClear:
        if (IsOpen(t)) {
            TableClearSelection(t);
            host.InvalidateWindow(t->window);
        }
        return 1;
    case kCmdTablePageUp:
    case kCmdTablePageDown:
        if (IsOpen(t) && TableScroll(t, command == kCmdTablePageUp ? kTableScrollPageUp : kTableScrollPageDown, 0))
            host.InvalidateWindow(t->window);
        return 1;
    case kCmdTablePageRight:
    case kCmdTablePageLeft:
        if (IsOpen(t) &&
            TableScrollH(t, command == kCmdTablePageLeft ? kTableScrollPageUp : kTableScrollPageDown, 0))
            host.InvalidateWindow(t->window);
        return 1;
    case kCmdQueryAtMouse: {
        int32_t v = 0, h = 0;
        // This call fills v first and then h, the reverse of the order TableHitTest takes.
        if (!IsOpen(t) || !host.MouseInContent(t->window, &v, &h)) return 1;
        TableHit hit = TableHitTest(t, h, v);
        TableClearSelection(t);
        if (hit.kind == kTableHitCell) {
            // The 64-bit one is needed because columns run to 32. Column 3 gives the mask 8;
            // column 0 or a locked column is masked to 0. Writing the mask directly bypasses the
            // selection routines, hence the recount.
            t->selection[hit.row] = (uint64_t(1) << hit.column) & TableSelectableMask(t);
            TableRecount(t);
        }
        host.InvalidateWindow(t->window);
        TableViewCommand(kind, kCmdTableSelectionChanged);
        return 1;
    }
    case kCmdResetRouteTime:
        if (host.Confirm(LangString(kMsgResetRouteTime))) {
            DbHdr().timeUsed = 0;
            if (t) host.InvalidateWindow(t->window);
        }
        return 1;
    case kCmdButtonDown:
    case kCmdNothing:
        return 1;
    default:
        break;
    }
    if (!IsOpen(t)) return 0;
    t->busy = 1;
    int32_t answer = TableViewCommand(kind, command);
    // The handler may have freed this record, so the flag is reset only if the table is still
    // current.
    if (TableCurrent() == t) t->busy = 0;
    return answer;
}

void TableMenuSetup(int32_t kind) {
    menuAddCommand(kMenuTool, kCmdInitColor);
    menuAddCommand(kMenuTool, kCmdInitQuery);
    menuAddCommand(kMenuEdit, kCmdTableSelect);
    menuAddCommand(kMenuEdit, kCmdTableClear);
    TableViewCommand(kind, kCmdMenuSetup);
}

// A kind not listed answers 0, the same answer as a command that was not handled.
int32_t TableViewCommand(int32_t kind, int32_t command) {
    switch (kind) {
    case kKindSweep:
        return SweepTable(command);
    case kKindPass:
        return PassTable(command);
    case kKindStatistics:
        return StatisticsTable(command);
    case kKindNets:
        return NetsTable(command);
    case kKindLayerCosts:
        return LayerCostsTable(command);
    case kKindSpacing:
        return SpacingTable(command);
    default:
        return 0;
    }
}

bool TableMenuSetsCheck(int32_t command) {
    return command == kKindDesign || In(kViewCommands, std::size(kViewCommands), command);
}

// Answers 1 for enabled and 0 for disabled. The check mark is cleared first, so only the view
// commands near the end can set it.
int32_t TableMenuEnable(int32_t command, bool* checked) {
    *checked = false;
    TableRec* t = TableCurrent();
    int32_t kind = gCurWin ? gCurWin->kind : 0;
    // Menu entries depend on the rows being allocated, not on the open flag.
    bool rows = RowsSetUp(t);
    bool selected = rows && t->selectedRows > 0;
    switch (command) {
    case kCmdFind:
        return rows && (kind == kKindThrucodesView || kind == kKindFootprintsView ||
                        kind == kKindComponentsView || kind == kKindNets || kind == kKindObstaclesView);
    case kCmdTableModify:
        return kind != kKindFootprintsView && selected;
    case kCmdTableSelect:
        return rows && kind != kKindStatistics && kind != kKindFootprintsView;
    case kCmdUndo:
        return rows && kind != kKindStatistics && kind != kKindFootprintsView && AltHasStep();
    case kCmdTableClear:
        return selected;
    case kKindDesign:
        return 1;
    case kKindDetails:
        return kind == kKindLayersView || kind == kKindThrucodesView || kind == kKindFootprintsView ||
               kind == kKindComponentsView || kind == kKindNets || kind == kKindObstaclesView;
    case kKindErrorMarkers:
        return DbIsValid() && MarkerCount() > 0;
    case kCmdCloseWindow:
        return 0;
    default:
        break;
    }
    if (command >= kCmdTableNetOpFirst && command <= kCmdTableNetOpLast) return selected;
    // Each of these views can be chosen from any table; only the one matching the current window's
    // kind is checked. In a Sweep window kKindSweep is checked and kKindPass is enabled but
    // unchecked.
    if (In(kViewCommands, std::size(kViewCommands), command)) {
        *checked = command == kind;
        return 1;
    }
    return In(kAlwaysEnabled, std::size(kAlwaysEnabled), command) ? 1 : 0;
}
