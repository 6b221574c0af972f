// The Layer Costs table: for each of the six sweeps a group row and one
// row per listed layer (every layer that is neither hidden nor a plane)
// with the sweep's per-layer enable, cost, primary direction and
// between-pins preference; the edit of the selected layer rows.
//
// Guarantees: an edit changes only the bytes of the chosen columns of the
// selected layers, each in its own sweep, in one journal level; group rows
// are never edited; the layer list lives from the open command to the
// close command.
#include <cstdio>

#include "db/altjournal.h"
#include "db/err.h"
#include "db/layers.h"
#include "db/names.h"
#include "db/records.h"
#include "db/shellsvc.h"
#include "shell/menus.h"
#include "shell/msgline.h"
#include "shell/postcmd.h"
#include "shell/shellids.h"
#include "shell/tablewindow.h"
#include "shell/tableviews.h"
#include "shell/views.h"

namespace {

// The column numbers serve three ways: as the column argument of TableDrawText, as the index of
// the title in kCostTitles, and as the bit position in a column mask. kCostColumns follows the
// last column and so equals their count, 5; a new column belongs before it.
enum : int32_t {
    kCostColName = 0,
    kCostColEnabled,
    kCostColCost,
    kCostColDirection,
    kCostColBetween,
    kCostColumns,
    kErrLayerCostList = 81430, // a listed-layer count outside 1 .. the layer count
};

constexpr const char* kCostTitles[] = {"Sweep/Layer Name        ", "Enabled  ", "Cost      ", "Direction ",
                                       "Between   "};

// A mask of 4 (binary 100) holds column 2, the cost, and no other.
bool Has(uint64_t columns, int32_t column) {
    return (columns >> column) & 1;
}

// Rows are decoded with this size: row / size is the sweep, row % size the place in its group, 0
// being the group row. With three listed layers the size is 4, so row 6 is sweep 1, second listed
// layer. The result holds as long as the layer list stays unchanged.
int32_t GroupSize() {
    return StrategyLayerCount() + 1;
}

const char* DirectionWord(int32_t dir) {
    if (dir == kLayerDirAny) return "Any  ";
    return dir < kLayerDirAny ? "Vert." : "Horz.";
}

// Run before a repaint decodes rows, since the row arithmetic rests on this count. The bad count
// itself is passed as the error detail.
void CheckList() {
    int32_t n = StrategyLayerCount();
    if (n < 1 || n > LayerCount()) ErrReport(kErrLayerCostList, n);
}

void PaintRow(int32_t row, const Sweep& s) {
    const int32_t draw = kTableModeDraw;
    int32_t k = row / GroupSize(), p = row % GroupSize();
    if (p == 0) {
        // Sweep 0 shows its bare name; the others are prefixed with their number and cut to 22
        // characters.
        if (k == 0) TableDrawText(row, kCostColName, draw, kTableAlignLeft, "%s", s.name);
        else TableDrawText(row, kCostColName, draw, kTableAlignLeft, "%d %.22s", k, s.name);
        return;
    }
    // p is a place in the list, l the layer's own number; the sweep's arrays are indexed by l.
    int32_t l = StrategyLayer(p);
    Layer layer;
    AltSave(kRecLayer, l, &layer);
    TableDrawText(row, kCostColName, draw, kTableAlignLeft, "   %s", NameText(layer.name));
    TableDrawText(row, kCostColEnabled, draw, kTableAlignCentre, "%s", s.enable[l] ? "Yes" : "No ");
    TableDrawText(row, kCostColCost, draw, kTableAlignCentre, "%d", s.cost[l]);
    TableDrawText(row, kCostColDirection, draw, kTableAlignCentre, "%d %s", s.dir[l], DirectionWord(s.dir[l]));
    TableDrawText(row, kCostColBetween, draw, kTableAlignCentre, "%d", s.between[l]);
}

void PaintRows() {
    CheckList();
    TableRec* t = TableCurrent();
    // No sweep is read yet. Neighbouring rows mostly share a sweep, so its record is fetched again
    // just when k changes.
    int32_t readSweep = -1;
    Sweep s{};
    for (int32_t i = t->repaintFirst; i < t->repaintEnd; ++i) {
        int32_t row = t->exporting ? i : t->firstShown + i;
        if (row < 0 || row >= t->rows) continue;
        int32_t k = row / GroupSize();
        if (k != readSweep) {
            AltSave(kRecSweep, k, &s);
            readSweep = k;
        }
        PaintRow(row, s);
    }
}

int32_t Open() {
    int32_t message = 0;
    // The list must exist before GroupSize is used below. On failure the message number is left
    // for the window and 0 refuses the opening.
    if (!StrategyLayersBuild(kLayerNotRouting, &message)) {
        TableCurrent()->appWindow->pendingMessage = message;
        return 0;
    }
    TableAlloc(kStrategySweeps * GroupSize(), GroupSize());
    for (const char* title : kCostTitles) TableAddColumns(title);
    return 1;
}

void SelectionNote() {
    int32_t first = 0, count = 0;
    TableSelection(&first, &count);
    char text[96];
    if (count == 1) {
        Sweep s;
        AltSave(kRecSweep, first / GroupSize(), &s);
        Layer layer;
        AltSave(kRecLayer, StrategyLayer(first % GroupSize()), &layer);
        std::snprintf(text, sizeof text, "%s: %s", s.name, NameText(layer.name));
    } else if (count > 1) {
        std::snprintf(text, sizeof text, "%d strategy layers", count);
    } else {
        std::snprintf(text, sizeof text, "Select one or more layers");
    }
    MessageLineNote(text);
}

} // namespace

// A field is written when its column is chosen and its value is not negative; a cost of -1 leaves
// the stored cost alone. Values are kept as single bytes, so they have to fit 0 to 255.
void LayerCostEditApply(Sweep* s, int32_t layer, uint64_t columns, const LayerCostEditValues& v) {
    if (layer < 0 || layer >= kLayerSlots) return;
    if (Has(columns, kCostColEnabled) && v.enabled >= 0) s->enable[layer] = v.enabled ? 1 : 0;
    if (Has(columns, kCostColCost) && v.cost >= 0) s->cost[layer] = uint8_t(v.cost);
    if (Has(columns, kCostColDirection) && v.direction >= 0) s->dir[layer] = uint8_t(v.direction);
    if (Has(columns, kCostColBetween) && v.between >= 0) s->between[layer] = uint8_t(v.between);
}

bool LayerCostEditCommit(const LayerCostEditValues& v) {
    TableRec* t = TableCurrent();
    if (!t || t->selectedRows == 0) return false;
    // Five columns give (1 << 5) - 1 = 31, one bit for each.
    const uint64_t all = (uint64_t(1) << kCostColumns) - 1;
    bool tooMany = false;
    AltPush();
    for (int32_t r = 0; r < t->rows; ++r) {
        if (!t->selection[r] || TableIsGroupRow(t, r)) continue;
        int32_t k = r / GroupSize();
        Sweep s;
        // Read afresh for each row, so that a second selected layer of the same sweep builds on
        // the change just put for the first.
        AltSave(kRecSweep, k, &s);
        LayerCostEditApply(&s, StrategyLayer(r % GroupSize()), t->columnUnion, v);
        if (!(t->columnUnion & all)) continue;
        AltPut(kRecSweep, k, 0, &s);
        // Read back so that the limit is tested on the stored record's usedLayers, not on the
        // edited copy. Exceeding it brings a note; the edit stays.
        AltSave(kRecSweep, k, &s);
        if (s.usedLayers > kSweepRoutingLayersMax) tooMany = true;
    }
    if (tooMany) MessageLineNote("Two routing layers maximum");
    // Sent while the journal level is still open: this table's kCmdDataChanged case looks in the
    // journal for layer and sweep records to decide whether to refresh.
    ShellBroadcastCommand(kCmdDataChanged);
    AltPop(true);
    return true;
}

// Returns 1 for a handled command and 0 for one it doesn't know; for kCmdViewOpened, 0 means that
// the table could not be set up.
int32_t LayerCostsTable(int32_t command) {
    TableRec* t = TableCurrent();
    switch (command) {
    case kCmdViewOpened:
        return Open();
    case kCmdMenuSetup:
        menuAddCommand(kMenuEdit, kCmdTableModify);
        return 1;
    case kCmdRedraw:
        PaintRows();
        return 1;
    case kCmdTableModify:
    case kCmdEdit:
        if (t->selectedRows == 0) MessageLineNote("No layers selected");
        else LayerCostEditDialog();
        return 1;
    case kCmdDataChanged:
        // A change to neither layers nor sweeps leaves the view alone; the argument tells
        // ViewRefresh whether layer records are among the changes.
        if (AltFindType(kRecLayer) || AltFindType(kRecSweep)) ViewRefresh(AltFindType(kRecLayer) != 0);
        return 1;
    case kCmdViewClosing:
        // Row decoding and painting depend on this list, so it is released at closing and not
        // earlier.
        StrategyLayersFree();
        return 1;
    case kCmdTableSelectionChanged:
        SelectionNote();
        return 1;
    default:
        return 0;
    }
}
