// The Sweep and Pass tables: the first six sweeps' names, route boxes,
// overlaps, directions and diagonal routing, and their passes 1 to 3 with
// the pass flags and the four per-pass numbers; the edit steps of both.
//
// Guarantees: a sweep edit changes only the fields of the chosen columns
// (the overlap units always follow the box and percentages) and runs in one
// journal level; a pass edit keeps the bits outside the pass type when the
// type changes and leaves a mixed check box's bit alone.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "db/altjournal.h"
#include "db/dbheader.h"
#include "db/err.h"
#include "db/records.h"
#include "db/shellsvc.h"
#include "db/sweeps.h"
#include "router/objvalidate.h"
#include "router/urstate.h"
#include "shell/dispatch.h"
#include "shell/menus.h"
#include "shell/msgline.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "shell/views.h"
#include "shell/postcmd.h"
#include "shell/shellids.h"
#include "shell/tablewindow.h"
#include "shell/tableviews.h"
#include "shell/tempstates.h"

namespace {

// Shows and edits sweep records through the table engine's current table. SweepTable and PassTable
// answer the shell's commands: on opening they allocate rows and columns, on redraw they run a row
// painter over the repaint range. In the first table the row number is the sweep number; in the
// second it packs sweep and pass as sweep * kPassGroup + pass. An edit goes through a commit
// function, which reads each selected row's record into a copy, lets the matching apply function
// change it, writes it back and ends in StrategyEditFinished. The column ids double as bit
// positions in the table's columnUnion.
enum : int32_t {
    kSweepColName = 0,
    kSweepColBox,
    kSweepColOverlap,
    kSweepColDir,
    kSweepColDiagonal,
    kSweepColumns,
    kPassColEnable = 1,
    kPassColVia,
    kPassColRetry,
    kPassColLimit,
    kPassColAttempts,
    kPassColType,
    kErrSweepEditNone = 81420,
    kDiagonalOn = 1,
    kDiagonalZid = 2,
    kDiagonalBits = 3,
    kSweepOptionsCleared = 0x30,
    kPercent = 100,
};

// One entry per column, in the order of the kSweepCol ids. TableAddColumns splits at each bar into
// title lines and sizes the column by the widest part, blanks included, so the padding here sets
// the column widths.
constexpr const char* kSweepTitles[] = {"Sweep                          |Name", "Route Box   |X     Y",
                                        "Overlap   |%X    %Y", "|Dir   ", "|45s   "};
// Entry 0 is the name column; the rest must stay in the order of the kPassCol ids, because
// painting and the edit masks use those ids as column numbers. A leading bar leaves the upper
// title line empty.
constexpr const char* kPassTitles[] = {"|Name                          ", "|Enable ", "Via   |Cost", "Retry |Cost",
                                       "Route   |Limit", "Route   |Attempt", "Pass Type|& Options                      "};

struct FlagName {
    uint16_t bit;
    const char* name;
};
// PaintPassRow appends the names of the set bits in this order. Their trailing blanks are the only
// separators, so a new entry needs its own.
constexpr FlagName kPassFlagNames[] = {
    {kPassHeuristics, "Heuristics "}, {kPassDispersion, "Dispersion "}, {kPassMaze, "Maze    "},
    {kPassAutoDfm, "Auto DFM "},      {kPassViaReduce, "Via Reduce "},  {kPassAutoCde, "Auto CDE "},
    {kPassSpaceCheck, "Space Check "}, {kPassPartial, "Partial  "},     {kPassFast, "Fast"},
};

// While this holds, the record stores the route box multiplied by kEnlargeFactor. Painting divides
// by the factor and SweepEditApply multiplies by it, so both must ask the same question.
bool Enlarged(int32_t sweep) {
    return sweep == kInteractiveSweep && g_router.fatMap;
}

bool Has(uint64_t columns, int32_t column) {
    return (columns >> column) & 1;
}

// Reads by sweep number, so unlike SweepGet it needs no DbHdr().sweep set beforehand.
void ReadSweep(int32_t n, Sweep* out) {
    AltSave(kRecSweep, n, out);
}

// The first set bit wins, in the order up, down, left, right. The primary letter brings the comma,
// so up then right joins to "U,R"; NXT is tested last and only for the primary.
const char* DirLetter(uint8_t bits, bool primary) {
    if (bits & kSweepUp) return primary ? "U," : "U";
    if (bits & kSweepDown) return primary ? "D," : "D";
    if (bits & kSweepLeft) return primary ? "L," : "L";
    if (bits & kSweepRight) return primary ? "R," : "R";
    if (primary && (bits & kSweepNext)) return "NXT";
    return "";
}

void PaintSweepRow(int32_t r) {
    Sweep s;
    ReadSweep(r, &s);
    const int32_t draw = kTableModeDraw;
    TableDrawText(r, kSweepColName, draw, kTableAlignLeft, "%d %.24s", r, s.name);
    int32_t x = s.box[0], y = s.box[1];
    // Only the local x and y are converted for display; the record copy is never written back from
    // here.
    if (Enlarged(r)) {
        x = int32_t(x / kEnlargeFactor + 1);
        y = int32_t(y / kEnlargeFactor + 1);
    }
    TableDrawText(r, kSweepColBox, draw, kTableAlignCentre, "%5d,%5d", x, y);
    TableDrawText(r, kSweepColOverlap, draw, kTableAlignCentre, "%4d,%4d", s.boxPercent[0], s.boxPercent[1]);
    const char* first = DirLetter(s.primary, true);
    // With kSweepNext set the second letter is suppressed, so the cell does not show a direction
    // after NXT.
    const char* second = (s.primary & kSweepNext) ? "" : DirLetter(s.secondary, false);
    TableDrawText(r, kSweepColDir, draw, kTableAlignCentre, "%s%s", first, second);
    // The two bits can be set together; ZID is tested first, so a value of 3 shows as ZID and not
    // ON.
    const char* diagonal = (s.diagonal & kDiagonalZid) ? "ZID" : (s.diagonal & kDiagonalOn) ? "ON" : "OFF";
    TableDrawText(r, kSweepColDiagonal, draw, kTableAlignCentre, "%s", diagonal);
}

void PaintPassRow(int32_t row) {
    // Undoes the row packing: were kPassGroup 4, row 9 would be sweep 2, pass 1. Remainder 0 is
    // the group row that heads the passes.
    int32_t k = row / kPassGroup, pass = row % kPassGroup;
    Sweep s;
    ReadSweep(k, &s);
    const int32_t draw = kTableModeDraw;
    // The heading row carries just the sweep's name, without a number for sweep 0. The return
    // keeps it from being painted as a pass.
    if (pass == 0) {
        if (k == 0) TableDrawText(row, 0, draw, kTableAlignLeft, "%s", s.name);
        else TableDrawText(row, 0, draw, kTableAlignLeft, "%d %s", k, s.name);
        return;
    }
    uint16_t flags = s.passFlags[pass];
    TableDrawText(row, 0, draw, kTableAlignLeft, "Pass %d", pass);
    // Done outranks enabled: a pass with both bits set reads "Done".
    const char* enable = (flags & kPassDone) ? "Done" : (flags & kPassEnabled) ? "Yes" : "No ";
    TableDrawText(row, kPassColEnable, draw, kTableAlignCentre, "%s", enable);
    TableDrawText(row, kPassColVia, draw, kTableAlignCentre, " %d", s.via[pass]);
    TableDrawText(row, kPassColRetry, draw, kTableAlignCentre, " %d", s.retry[pass]);
    TableDrawText(row, kPassColLimit, draw, kTableAlignCentre, " %d", s.limit[pass]);
    TableDrawText(row, kPassColAttempts, draw, kTableAlignCentre, " %d", s.attempts[pass]);
    // Allows 16 bytes for each flag name. strcat checks no bounds, so the names together, plus the
    // terminating zero, must fit; the present ones add up to 84 characters in 144 bytes.
    char names[sizeof kPassFlagNames / sizeof kPassFlagNames[0] * 16] = "";
    for (const FlagName& f : kPassFlagNames)
        if (flags & f.bit) std::strcat(names, f.name);
    TableDrawText(row, kPassColType, draw, kTableAlignLeft, "%s", names);
}

// The repaint range counts from the first shown row on screen, but from row 0 while exporting.
// With firstShown 5, a screen range of 0 to 3 paints rows 5, 6 and 7. The range may run past the
// table's end, so each row is checked.
void PaintRange(void (*paint)(int32_t)) {
    TableRec* t = TableCurrent();
    for (int32_t i = t->repaintFirst; i < t->repaintEnd; ++i) {
        int32_t row = t->exporting ? i : t->firstShown + i;
        if (row >= 0 && row < t->rows) paint(row);
    }
}

// The passes flag must agree with the format in one: true supplies a name and a pass number, false
// only a name. The count is of rows with any cell selected, not of cells.
void SelectionNote(const char* one, const char* many, const char* none, bool passes) {
    int32_t first = 0, count = 0;
    TableSelection(&first, &count);
    char text[80];
    if (count == 1) {
        Sweep s;
        ReadSweep(passes ? first / kPassGroup : first, &s);
        if (passes) std::snprintf(text, sizeof text, one, s.name, first % kPassGroup);
        else std::snprintf(text, sizeof text, one, s.name);
    } else if (count > 1) {
        std::snprintf(text, sizeof text, many, count);
    } else {
        std::snprintf(text, sizeof text, "%s", none);
    }
    MessageLineNote(text);
}

} // namespace

// Sends the view switch command to the design view's window if it is a route window, or a design
// window when designToo is set. Both commits here pass false, so after them only a route window
// gets it.
void StrategyEditFinished(bool designToo) {
    AppWindow* board = g_shell.designView ? g_shell.designView->appWindow : nullptr;
    bool route = board && board->kind == kKindRoute;
    bool design = designToo && board && board->kind == kKindDesign;
    if (route || design) {
        board->routeView = design ? 1 : 0;
        AppWindow* saved = gCurWin;
        // The command is run with the board as the current window, and the caller's window is put
        // back straight afterwards so the refresh below runs with it.
        gCurWin = board;
        designCommand(kCmdViewSwitch);
        RestoreCurWin(saved);
    }
    ViewRefresh(false);
    MessageLineNote("Modifications completed");
}

// Returns true when a value is out of range, with the message filled in; on false the message is
// left untouched. Only selected columns are tested, limits are inclusive, and the first failure in
// list order is the one named.
bool SweepEditCheck(const SweepEditValues& v, uint64_t columns, char* message, int32_t size) {
    struct Range {
        int32_t column;
        const char* name;
        int32_t value, low, high;
    } ranges[] = {
        {kSweepColBox, "X", v.boxX, kSweepBoxMin, kSweepBoxMax},
        {kSweepColBox, "Y", v.boxY, kSweepBoxMin, kSweepBoxMax},
        {kSweepColOverlap, "Overlap X", v.overlapX, kSweepOverlapMin, kSweepOverlapMax},
        {kSweepColOverlap, "Overlap Y", v.overlapY, kSweepOverlapMin, kSweepOverlapMax},
    };
    for (const Range& r : ranges) {
        if (!Has(columns, r.column) || (r.value >= r.low && r.value <= r.high)) continue;
        std::snprintf(message, size_t(size), "%s must be between %d and %d.", r.name, r.low, r.high);
        return true;
    }
    return false;
}

// Works on the caller's copy and does no range checks, so values should have passed SweepEditCheck
// first. The name changes only for a whole-row edit, and an empty name keeps the old one.
void SweepEditApply(Sweep* s, int32_t n, uint64_t columns, bool whole, const SweepEditValues& v) {
    if (whole && v.name[0]) std::snprintf(s->name, sizeof s->name, "%s", v.name);
    if (Has(columns, kSweepColBox)) {
        if (Enlarged(n)) {
            // The product is capped before it is narrowed to 16 bits. The size as entered, before
            // enlarging, is kept in g_tempStates.
            s->box[0] = int16_t(std::min<int32_t>(kEnlargedCellsMax, int32_t(v.boxX * kEnlargeFactor)));
            s->box[1] = int16_t(std::min<int32_t>(kEnlargedCellsMax, int32_t(v.boxY * kEnlargeFactor)));
            g_tempStates.savedSizeX = int16_t(v.boxX);
            g_tempStates.savedSizeY = int16_t(v.boxY);
        } else {
            s->box[0] = int16_t(v.boxX);
            s->box[1] = int16_t(v.boxY);
        }
    }
    if (Has(columns, kSweepColOverlap)) {
        s->boxPercent[0] = uint8_t(v.overlapX);
        s->boxPercent[1] = uint8_t(v.overlapY);
    }
    // Must come after both the box and percentage steps, since either alone changes the result.
    // The division drops the remainder: a box of 45 at 25 percent gives 1125 / 100 = 11.
    s->box[2] = int16_t(s->boxPercent[0] * s->box[0] / kPercent);
    s->box[3] = int16_t(s->boxPercent[1] * s->box[1] / kPercent);
    // A primary of 0 means no direction was chosen and leaves both directions alone. Choosing
    // kSweepNext keeps the stored secondary.
    if (Has(columns, kSweepColDir) && v.primary) {
        s->primary = uint8_t((s->primary & kSweepDirTopBits) | v.primary);
        if (v.primary != kSweepNext) s->secondary = uint8_t((s->secondary & kSweepDirTopBits) | v.secondary);
    }
    // A negative value keeps the present setting. Otherwise only the low two bits are replaced:
    // 0x41 with a new value of 2 becomes 0x42.
    if (Has(columns, kSweepColDiagonal) && v.diagonal >= 0)
        s->diagonal = int16_t((s->diagonal & ~kDiagonalBits) | (v.diagonal & kDiagonalBits));
    s->diagonal = int16_t(s->diagonal & ~kSweepOptionsCleared);
    s->primary = uint8_t(s->primary & ~kSweepDirTopBits);
}

void SweepEditCommit(const SweepEditValues& v) {
    TableRec* t = TableCurrent();
    if (!t || t->selectedRows == 0) ErrReport(kErrSweepEditNone, 0);
    // Column 0 is never selectable, so its bit is missing from the union and is added before
    // comparing. With all four others selected the union is 30, and 30 | 1 equals 31, the mask of
    // five columns.
    bool whole = t->selectedRows == 1 && (t->columnUnion | 1) == (uint64_t(1) << kSweepColumns) - 1;
    AltPush();
    for (int32_t r = 0; r < t->rows; ++r) {
        if (!t->selection[r]) continue;
        Sweep s;
        ReadSweep(r, &s);
        // Every selected row gets the union of the columns, not its own cells: selecting the box
        // in one row and the direction in another edits both columns in both rows.
        SweepEditApply(&s, r, t->columnUnion, whole, v);
        AltPut(kRecSweep, r, 0, &s);
    }
    // Sent before the level is closed, because SweepTable answers it by asking the journal for
    // sweep records with AltFindType.
    ShellBroadcastCommand(kCmdDataChanged);
    AltPop(true);
    menuEnableCommand(kCmdUndo, 1);
    StrategyEditFinished(false);
}

void PassEditApply(Sweep* s, int32_t pass, uint64_t columns, const PassEditValues& v) {
    uint16_t& flags = s->passFlags[pass];
    // Works on the record through the flags reference. State 1 sets the bit, 0 clears it, and any
    // other value does nothing.
    auto box = [&flags](int32_t state, uint16_t bit) {
        if (state == 1) flags = uint16_t(flags | bit);
        else if (state == 0) flags = uint16_t(flags & ~bit);
    };
    if (Has(columns, kPassColEnable)) {
        box(v.enabled, kPassEnabled);
        box(v.done, kPassDone);
    }
    if (Has(columns, kPassColType)) {
        box(v.partial, kPassPartial);
        box(v.fast, kPassFast);
        // A type of 0 means none was chosen and keeps the present type bits.
        if (v.type) flags = uint16_t((flags & ~kPassTypeMask) | (v.type & kPassTypeMask));
    }
    // A number left empty in the dialog (negative) keeps the pass's own.
    if (Has(columns, kPassColVia) && v.via >= 0) s->via[pass] = uint8_t(v.via);
    if (Has(columns, kPassColRetry) && v.retry >= 0) s->retry[pass] = uint8_t(v.retry);
    if (Has(columns, kPassColLimit) && v.limit >= 0) s->limit[pass] = uint8_t(v.limit);
    // The four numbers are stored in one byte each without a check here, so the caller must keep
    // them at 255 or below; 300 would be stored as 44.
    if (Has(columns, kPassColAttempts) && v.attempts >= 0) s->attempts[pass] = uint8_t(v.attempts);
}

// Changes passes through SweepGet and SweepPut, which work on the sweep named in the database
// header, so the header's sweep is moved for each row and restored at the end. No journal level is
// opened here; the database is marked modified directly.
void PassEditCommit(const PassEditValues& v) {
    TableRec* t = TableCurrent();
    if (!t || t->selectedRows == 0) ErrReport(kErrSweepEditNone, 0);
    uint8_t saved = DbHdr().sweep;
    for (int32_t r = 0; r < t->rows; ++r) {
        if (!t->selection[r] || TableIsGroupRow(t, r)) continue;
        DbHdr().sweep = uint8_t(r / kPassGroup);
        Sweep s;
        // Read afresh for each row: several selected passes can belong to one sweep, and a copy
        // from before the previous put would undo that pass's change.
        SweepGet(&s);
        PassEditApply(&s, r % kPassGroup, t->columnUnion, v);
        SweepPut(&s);
    }
    DbHdr().sweep = saved;
    urObjInvalidate();
    DbSetModified();
    StrategyEditFinished(false);
}

// Returns 1 for a command it handles and 0 for the others.
int32_t SweepTable(int32_t command) {
    switch (command) {
    case kCmdViewOpened:
        TableAlloc(kSweepTableRows, 0);
        // Columns must follow TableAlloc, which creates the title storage and resets the column
        // count.
        for (const char* title : kSweepTitles) TableAddColumns(title);
        return 1;
    case kCmdRedraw:
        PaintRange(&PaintSweepRow);
        return 1;
    case kCmdTableModify:
    case kCmdEdit:
        if (TableCurrent()->selectedRows == 0) MessageLineNote("No sweeps selected");
        else SweepEditDialog();
        return 1;
    case kCmdDataChanged:
        if (AltFindType(kRecSweep)) Host().InvalidateWindow(TableCurrent()->window);
        return 1;
    case kCmdTableSelectionChanged:
        SelectionNote("%s", "%d sweeps", "Select one or more sweeps", false);
        return 1;
    case kCmdMenuSetup:
        menuAddCommand(kMenuEdit, kCmdTableModify);
        return 1;
    case kCmdViewClosing:
        return 1;
    default:
        return 0;
    }
}

int32_t PassTable(int32_t command) {
    switch (command) {
    case kCmdViewOpened:
        // The group size makes each kPassGroup-th row a group row, the same rows PaintPassRow
        // treats as headings. Those rows cannot be selected themselves.
        TableAlloc(kPassTableRows, kPassGroup);
        for (const char* title : kPassTitles) TableAddColumns(title);
        return 1;
    case kCmdRedraw:
        PaintRange(&PaintPassRow);
        return 1;
    case kCmdTableModify:
    case kCmdEdit:
        if (TableCurrent()->selectedRows == 0) MessageLineNote("No passes selected");
        else PassEditDialog();
        return 1;
    case kCmdTableSelectionChanged:
        SelectionNote("%s Pass %d", "%d passes", "", true);
        return 1;
    case kCmdMenuSetup:
        menuAddCommand(kMenuEdit, kCmdTableModify);
        return 1;
    case kCmdViewClosing:
        return 1;
    default:
        return 0;
    }
}
