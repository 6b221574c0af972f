// The Spacing table: one row per listed layer (every layer that is not a
// plane) with its six clearance distances in user units; the reading of
// the edit's texts and the storing of the distances.
//
// Guarantees: a text that cannot be read as a distance stores nothing and
// names its item; an empty text keeps the distance; only the distances of
// the chosen columns change, in the selected layers, through the journal.
#include <climits>
#include <cstdio>

#include "db/altjournal.h"
#include "db/db.h"
#include "db/lang.h"
#include "db/names.h"
#include "db/records.h"
#include "db/value.h"
#include "shell/menus.h"
#include "shell/msgline.h"
#include "shell/shellids.h"
#include "shell/tablewindow.h"
#include "shell/tableviews.h"
#include "shell/views.h"

namespace {

// The Layer record's spacing slots.
enum : int32_t {
    // These index Layer::spacing and follow the record's order, not the table's. Changing a number
    // would make the table read and write another distance.
    kSlotPadPad = 0,
    kSlotTrackPad = 1,
    kSlotTrackTrack = 2,
    kSlotViaVia = 3,
    kSlotViaPad = 4,
    kSlotTrackVia = 5,
};

// Ties a table column to its slot in the record and to its name in the alert, so painting,
// checking and storing agree on the order.
struct SpacingColumn {
    int32_t slot;
    const char* name; // as the conversion alert names it
};
// Columns 1..6 in table order.
constexpr SpacingColumn kSpacingColumn[kSpacingColumns] = {
    {kSlotTrackTrack, "Track to Track"}, {kSlotTrackVia, "Track to Via"}, {kSlotTrackPad, "Track to Pad"},
    {kSlotViaVia, "Via to Via"},         {kSlotViaPad, "Via to Pad"},     {kSlotPadPad, "Pad to Pad"},
};

// Column 0 is the layer name; titles 1 to 6 must keep the order of kSpacingColumn, because
// PaintRow fills the cells by column number.
constexpr const char* kSpacingTitles[] = {"Layer             |Name", "Track to |Track", "Track to |Via",
                                          "Track to |Pad",           "Via to |Via",     "Via to |Pad",
                                          "Pad to |Pad"};

// Bit n stands for column n, so a mask of 10 (binary 1010) means columns 1 and 3.
bool Has(uint64_t columns, int32_t column) {
    return (columns >> column) & 1;
}

// Table rows count from 0 but StrategyLayer counts from 1, hence row + 1 here and wherever a row
// is turned into a layer.
void PaintRow(int32_t row) {
    Layer layer;
    AltSave(kRecLayer, StrategyLayer(row + 1), &layer);
    const int32_t draw = kTableModeDraw;
    TableDrawText(row, 0, draw, kTableAlignLeft, "%s", NameText(layer.name));
    for (int32_t c = 1; c <= kSpacingColumns; ++c)
        TableDrawText(row, c, draw, kTableAlignCentre, "%s", CoordText(SpacingField(&layer, c)));
}

int32_t Open() {
    int32_t message = 0;
    if (!StrategyLayersBuild(kSpacingHidden, &message)) {
        // The reason for the failure is left on the view record, and the 0 returned reports that
        // the view did not open.
        TableCurrent()->appWindow->pendingMessage = message;
        return 0;
    }
    // The table starts with no columns; the loop below adds them title by title.
    TableAlloc(StrategyLayerCount(), 0);
    for (const char* title : kSpacingTitles) TableAddColumns(title);
    return 1;
}

// One selected row shows its layer's name, three show "3 layers", and none sends an empty text.
void SelectionNote() {
    int32_t first = 0, count = 0;
    TableSelection(&first, &count);
    char text[96] = "";
    if (count == 1) {
        Layer layer;
        AltSave(kRecLayer, StrategyLayer(first + 1), &layer);
        std::snprintf(text, sizeof text, "%s", NameText(layer.name));
    } else if (count > 1) {
        std::snprintf(text, sizeof text, "%d layers", count);
    }
    MessageLineNote(text);
}

} // namespace

int32_t& SpacingField(Layer* layer, int32_t column) {
    // Clamping keeps the lookup inside the table: 0 is taken as 1 and 9 as 6. Column 3 reads
    // kSpacingColumn[2], which is slot 1.
    int32_t c = column < 1 ? 1 : column > kSpacingColumns ? kSpacingColumns : column;
    return layer->spacing[kSpacingColumn[c - 1].slot];
}

// Returns 0 when all texts pass, or the number of the first column that fails. On failure the
// earlier columns are already in out, so store it only after a 0.
int32_t SpacingEditCheck(const SpacingEditTexts& texts, uint64_t columns, SpacingEditValues* out,
                         char* alert, int32_t size) {
    *out = SpacingEditValues{};
    for (int32_t c = 1; c <= kSpacingColumns; ++c) {
        const char* text = texts.text[c - 1];
        if (!Has(columns, c) || !text || !*text) continue;
        int32_t value = ValueParse(text, false);
        // INT_MAX is taken as unreadable and negative distances are refused too, while 0 passes.
        if (value == INT_MAX || value < 0) {
            std::snprintf(alert, size_t(size), LangString(kMsgCannotConvertSpacing), kSpacingColumn[c - 1].name);
            return c;
        }
        out->given[c - 1] = true;
        out->value[c - 1] = value;
    }
    return 0;
}

void SpacingEditStore(const SpacingEditValues& v) {
    TableRec* t = TableCurrent();
    if (!t || !t->selection) return;
    for (int32_t r = 0; r < t->rows; ++r) {
        if (!t->selection[r]) continue;
        int32_t l = StrategyLayer(r + 1);
        Layer layer;
        // Each layer is read afresh and only the given columns are overwritten, so its other
        // distances and fields go back unchanged.
        AltSave(kRecLayer, l, &layer);
        for (int32_t c = 1; c <= kSpacingColumns; ++c)
            if (Has(t->columnUnion, c) && v.given[c - 1]) SpacingField(&layer, c) = v.value[c - 1];
        // The edit so far is only in the local copy; this call hands it back under the layer's own
        // number.
        AltPut(kRecLayer, l, 0, &layer);
    }
}

// Returns 1 for a command it handled and 0 for one it does not know; a failed Open also gives 0.
int32_t SpacingTable(int32_t command) {
    TableRec* t = TableCurrent();
    switch (command) {
    case kCmdViewOpened:
        return Open();
    case kCmdMenuSetup:
        menuAddCommand(kMenuEdit, kCmdTableModify);
        return 1;
    case kCmdRedraw:
        for (int32_t i = t->repaintFirst; i < t->repaintEnd; ++i) {
            // On screen i counts from the first row shown: with firstShown 10, i = 2 is row 12.
            // When exporting, i is the row itself.
            int32_t row = t->exporting ? i : t->firstShown + i;
            // The repaint range may reach beyond the last row, so rows outside the table are
            // skipped.
            if (row >= 0 && row < t->rows) PaintRow(row);
        }
        return 1;
    case kCmdTableModify:
    case kCmdEdit:
        if (t->selectedRows == 0) MessageLineNote("No layers selected");
        else SpacingEditDialog();
        return 1;
    case kCmdDataChanged:
        // The view is rebuilt only when the journal holds a layer record, as other changes do not
        // touch these distances.
        if (AltFindType(kRecLayer)) ViewRefresh(true);
        return 1;
    case kCmdViewClosing:
        // Releases the layer list that Open built. PaintRow and SpacingEditStore look layers up in
        // it, so neither may run afterwards.
        StrategyLayersFree();
        return 1;
    case kCmdTableSelectionChanged:
        SelectionNote();
        return 1;
    default:
        return 0;
    }
}
