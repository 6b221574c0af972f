// The edit dialogs of the strategy tables over the dialog layer: "Sweep
// Edit", "Edit Route Pass", "Edit Layer Strategy" and "Edit Spacing". Each
// fills its items from the selection of the current table (an item is
// enabled only when its column is selected), checks the entries on OK and
// hands the values to the table's edit step.
//
// Guarantees: a refused entry keeps the dialog open with an alert and
// changes nothing; Cancel changes nothing ("No modifications"); a popup's
// first "current settings" entry (several rows selected) and its
// separators keep each row's own value.
#include <cstdio>
#include <cstring>

#include "db/altjournal.h"
#include "db/db.h"
#include "db/records.h"
#include "db/shellsvc.h"
#include "router/urstate.h"
#include "shell/dispatch.h"
#include "shell/dlglayer.h"
#include "shell/msgline.h"
#include "shell/postcmd.h"
#include "shell/shellids.h"
#include "shell/tablewindow.h"
#include "shell/tableviews.h"
#include "shell/tempstates.h"
#include "shell/views.h"

namespace {

// Dialog and control keys.
enum : int32_t {
    kDlgSweepEdit = 54719,
    kKeySweepName = 54700,
    kKeySweepDirection = 54738,
    kKeySweepDiagonal = 54752,
    kKeySweepBoxX = 54742,
    kKeySweepBoxY = 54744,
    kKeySweepOverlapX = 54748,
    kKeySweepOverlapY = 54750,
    kDlgPassEdit = 54439,
    kKeyPassType = 55295,
    kKeyPassEnabled = 55250,
    kKeyPassDone = 55297,
    kKeyPassPartial = 55285,
    kKeyPassFast = 55280,
    kKeyPassVia = 55210,
    kKeyPassLimit = 55220,
    kKeyPassAttempts = 55230,
    kKeyPassRetry = 55240,
    kDlgLayerCostEdit = 54871,
    kKeyLayerEnabled = 54810,
    kKeyLayerCost = 54820,
    kKeyLayerDirection = 54830,
    kKeyLayerBetween = 54840,
    kDlgSpacingEdit = 54541,
};
// Column c of the table uses kSpacingKeys[c - 1]; SpacingInit and the focus step in SpacingOk both
// rely on this order.
constexpr int32_t kSpacingKeys[kSpacingColumns] = {54510, 54515, 54520, 54525, 54530, 54535};

enum : int32_t {
    kSweepColBox = 1,
    kSweepColOverlap = 2,
    kSweepColDir = 3,
    kSweepColDiagonal = 4,
    // Bits 0 to 4, one for each column of the sweep table including column 0.
    kSweepAllColumns = 0x1F,
    kPassColEnable = 1,
    kPassColType = 6,
    kCostColEnabled = 1,
    kCheckMixed = 2,         // a check box's mixed value and state
    kEntrySeparator = 0,     // a popup separator's value
    // Starting at 1 keeps a real entry apart from the separator's 0: table index 0 is stored as 1
    // and index 10 as 11. FillPopup adds the base and PopupChoice takes it off again.
    kEntryBase = 1,          // a popup entry's value: kEntryBase + its table index
    kNumberAny = 0,          // DlgGetRangedNumber bounds that accept any number
    kSweepNameRoom = 32,
};
constexpr char kSeparatorText[] = "-";

// Tests one bit of a column mask: 0x0A holds columns 1 and 3. The column must lie between 0 and 63
// for the shift to be defined.
bool Has(uint64_t columns, int32_t column) {
    return (columns >> column) & 1;
}

// ---- popups with a "current settings" entry ----

// Fills a popup with the entries; several selected rows put the
// current-settings entry and a separator first; `current` (an index, -1
// none) is selected when one row is selected. A null entry is a separator.
void FillPopup(int32_t key, const char* const* entries, int32_t count, bool several, int32_t current) {
    if (several) {
        // The current-settings entry carries kDlgNoValue and is the one preselected, so accepting
        // the dialog untouched makes PopupChoice answer -1.
        DlgAddPopupEntry(nullptr, key, nullptr, kDlgNoValue, 1);
        DlgAddPopupEntry(nullptr, key, kSeparatorText, kEntrySeparator, 0);
    }
    for (int32_t i = 0; i < count; ++i) {
        // A separator uses up its index, so the entries after it keep the value that matches their
        // place in the parallel table. PopupChoice would return the wrong entry if separators were
        // skipped in the numbering.
        if (!entries[i]) DlgAddPopupEntry(nullptr, key, kSeparatorText, kEntrySeparator, 0);
        else DlgAddPopupEntry(nullptr, key, entries[i], kEntryBase + i, !several && i == current);
    }
}

// The chosen entry's index, -1 for "keep each row's own".
int32_t PopupChoice(DlgWindow* dialog, int32_t key, int32_t count) {
    int32_t value = DlgGetPopupValue(dialog, key);
    // Rejects the current-settings entry, the separators and anything beyond the table, so a
    // result of 0 or more can be used as an index without another check.
    if (value == kDlgNoValue || value < kEntryBase || value >= kEntryBase + count) return -1;
    return value - kEntryBase;
}

// A check box from the states of the selected rows (mixed when they
// differ), disabled when its column is not selected.
void SetCheck(int32_t key, bool enabled, int32_t on, int32_t off) {
    int32_t value = on > 0 ? 1 : 0;
    int32_t state = !enabled ? 0 : (on > 0 && off > 0) ? kCheckMixed : 1;
    DlgSetButton(kDlgStyleCheckBox, key, 0, value, state);
}

// A check box's answer: 0, 1, or -1 when mixed or not enabled.
int32_t CheckAnswer(DlgWindow* dialog, int32_t key) {
    int32_t v = DlgGetItemValue(dialog, key);
    return v == 0 || v == 1 ? v : -1;
}

// A number 0..maximum of a scroll bar; -1 when left empty; false after the
// dialog layer's range alert.
bool BarNumber(DlgWindow* dialog, int32_t key, int32_t maximum, int32_t* out) {
    // Preset to kDlgNoValue so that an item left empty can be told from an entered 0, which is a
    // valid number here.
    int32_t v = kDlgNoValue;
    if (!DlgGetRangedNumber(dialog, key, &v, 0, maximum)) return false;
    *out = v == kDlgNoValue ? -1 : v;
    return true;
}

// Ends an edit with either the table's finishing step or the note. designToo is passed on to
// StrategyEditFinished and has no effect when nothing was accepted.
void Finish(bool accepted, bool designToo) {
    if (accepted) StrategyEditFinished(designToo);
    else MessageLineNote("No modifications");
}

// ---- Sweep Edit ----

struct DirectionEntry {
    uint8_t primary, secondary;
};
// Runs in parallel with kDirections: the same index must mean the same direction in both, and the
// null texts at 4 and 9 stand opposite the {0, 0} pairs. An entry added to one table needs its
// partner in the other.
constexpr const char* kDirectionTexts[] = {
    "Up,    Left", "Up,    Right", "Down,  Left", "Down,  Right", nullptr,
    "Right, Up",   "Right, Down",  "Left,  Up",   "Left,  Down",  nullptr,
    "Route Next Connection",
};
constexpr DirectionEntry kDirections[] = {
    {kSweepUp, kSweepLeft},    {kSweepUp, kSweepRight},   {kSweepDown, kSweepLeft}, {kSweepDown, kSweepRight},
    {0, 0},                    {kSweepRight, kSweepUp},   {kSweepRight, kSweepDown}, {kSweepLeft, kSweepUp},
    {kSweepLeft, kSweepDown},  {0, 0},                    {kSweepNext, 0},
};
constexpr int32_t kDirectionCount = int32_t(std::size(kDirections));
constexpr const char* kDiagonalTexts[] = {"Off", "On", "Maximize"};
// The stored values for the texts above, in the same order. They are not consecutive, so the popup
// index must be translated both ways: index 2 stands for the value 3.
constexpr int16_t kDiagonalValues[] = {0, 1, 3};
constexpr int32_t kDiagonalCount = int32_t(std::size(kDiagonalValues));

// Carries the accepted values from SweepOk to SweepEditDialog. It is written only after the check
// has passed and read only after the dialog ended with OK; g_pass and g_cost are handed over in
// the same way.
SweepEditValues g_sweep;

int32_t DirectionIndex(const Sweep& s) {
    // The top bits are masked off first, since the table holds plain directions and a record with
    // those bits set would match nothing.
    uint8_t primary = s.primary & ~kSweepDirTopBits, secondary = s.secondary & ~kSweepDirTopBits;
    for (int32_t i = 0; i < kDirectionCount; ++i) {
        const DirectionEntry& d = kDirections[i];
        // Skips the separators, whose zero primary would otherwise match a record without a
        // direction and select a separator line.
        if (!d.primary) continue;
        // kSweepNext has no second direction, so whatever the record holds in secondary is ignored
        // for it.
        if (d.primary == primary && (d.primary == kSweepNext || d.secondary == secondary)) return i;
    }
    return -1;
}

// Compares the low two bits only, so a stored 5 is read as 1 and gives index 1. The value 2 has no
// entry and returns -1, which leaves no popup entry selected.
int32_t DiagonalIndex(const Sweep& s) {
    for (int32_t i = 0; i < kDiagonalCount; ++i)
        if ((s.diagonal & 3) == kDiagonalValues[i]) return i;
    return -1;
}

// Fills the items from the first selected sweep, even when several are selected. The other rows do
// not influence the numbers shown, while the popups offer the current-settings entry in that case.
void SweepInit() {
    TableRec* t = TableCurrent();
    int32_t first = 0, count = 0;
    TableSelection(&first, &count);
    Sweep s;
    AltSave(kRecSweep, first, &s);
    uint64_t cols = t->columnUnion;
    bool several = count > 1;
    // The name can be edited only with a single sweep whose columns 1 to 4 are all selected.
    // Setting bit 0 before comparing makes column 0 optional: 0x1E and 0x1F both pass, 0x0E does
    // not.
    if (count == 1 && (cols | 1) == kSweepAllColumns) DlgSetText(kKeySweepName, 0, s.name);
    else DlgItemSetEnabled(0, kKeySweepName, 0);
    if (Has(cols, kSweepColDir)) FillPopup(kKeySweepDirection, kDirectionTexts, kDirectionCount, several, DirectionIndex(s));
    else DlgItemSetEnabled(0, kKeySweepDirection, 0);
    if (Has(cols, kSweepColDiagonal)) FillPopup(kKeySweepDiagonal, kDiagonalTexts, kDiagonalCount, several, DiagonalIndex(s));
    else DlgItemSetEnabled(0, kKeySweepDiagonal, 0);
    int32_t x = s.box[0], y = s.box[1];
    // For the interactive sweep under a fat map the box is shown divided by kEnlargeFactor, plus
    // one. The conversion touches the local x and y only; the record copy in s keeps its stored
    // size.
    if (first == kInteractiveSweep && g_router.fatMap) {
        x = int32_t(x / kEnlargeFactor + 1);
        y = int32_t(y / kEnlargeFactor + 1);
    }
    // Both box items hang on one column and both overlap items on another, so X and Y are enabled
    // or disabled together.
    int32_t boxMode = Has(cols, kSweepColBox) ? 1 : 0, overlapMode = Has(cols, kSweepColOverlap) ? 1 : 0;
    DlgSetItem(0, kKeySweepBoxX, "", x, boxMode);
    DlgSetItem(0, kKeySweepBoxY, "", y, boxMode);
    DlgSetItem(0, kKeySweepOverlapX, "", s.boxPercent[0], overlapMode);
    DlgSetItem(0, kKeySweepOverlapY, "", s.boxPercent[1], overlapMode);
}

int32_t SweepOk(DlgWindow* dialog) {
    SweepEditValues v{};
    DlgGetItemText(dialog, kKeySweepName, v.name, kSweepNameRoom);
    const struct {
        int32_t key;
        int32_t* out;
    } numbers[] = {{kKeySweepBoxX, &v.boxX}, {kKeySweepBoxY, &v.boxY},
                   {kKeySweepOverlapX, &v.overlapX}, {kKeySweepOverlapY, &v.overlapY}};
    // The answers are not tested because the bounds accept any number; judging the values is left
    // to SweepEditCheck, which sees all of them at once.
    for (const auto& n : numbers) DlgGetRangedNumber(dialog, n.key, n.out, kNumberAny, kNumberAny);
    int32_t dir = PopupChoice(dialog, kKeySweepDirection, kDirectionCount);
    // Without a choice both directions stay 0 from the initialisation, which no real entry has as
    // its primary. The diagonal below needs -1 for the same purpose, because 0 there is the entry
    // Off.
    if (dir >= 0) {
        v.primary = kDirections[dir].primary;
        v.secondary = kDirections[dir].secondary;
    }
    int32_t diagonal = PopupChoice(dialog, kKeySweepDiagonal, kDiagonalCount);
    v.diagonal = diagonal >= 0 ? kDiagonalValues[diagonal] : -1;
    char message[96];
    // A non-zero answer is a refusal: the alert shows the message, and returning 0 keeps the
    // dialog open with g_sweep unchanged.
    if (SweepEditCheck(v, TableCurrent()->columnUnion, message, sizeof message)) {
        AlertMessage(message);
        return 0;
    }
    g_sweep = v;
    return 1;
}

int32_t SweepHandler(DlgWindow* dialog, int32_t code, int32_t) {
    if (code == kDlgCodeInit) SweepInit();
    else if (code == kDlgCodeOk) return SweepOk(dialog);
    return 1;
}

// ---- Edit Route Pass ----

constexpr const char* kTypeTexts[] = {"Heuristics", "Dispersion", "Maze", "Via Reduce",
                                      "Auto DFM",   "Auto CDE",   "Space Check"};
// Parallel to kTypeTexts, so both must keep the same order and length. PassInit turns a bit into
// an index and PassOk turns the index back into a bit.
constexpr uint16_t kTypeBits[] = {kPassHeuristics, kPassDispersion, kPassMaze, kPassViaReduce,
                                  kPassAutoDfm,    kPassAutoCde,    kPassSpaceCheck};
constexpr int32_t kTypeCount = int32_t(std::size(kTypeBits));
struct PassBar {
    int32_t key, column;
    int32_t PassEditValues::*value;
};
// PassInit reads its numbers array by the same index, so the order via, retry, limit, attempts
// must be kept in both places. The member pointer lets PassOk store all four values in one loop.
constexpr PassBar kPassBars[] = {
    {kKeyPassVia, 2, &PassEditValues::via},
    {kKeyPassRetry, 3, &PassEditValues::retry},
    {kKeyPassLimit, 4, &PassEditValues::limit},
    {kKeyPassAttempts, 5, &PassEditValues::attempts},
};

PassEditValues g_pass;

void PassInit() {
    TableRec* t = TableCurrent();
    uint64_t cols = t->columnUnion;
    int32_t first = -1, count = 0;
    const uint16_t bits[] = {kPassEnabled, kPassDone, kPassPartial, kPassFast};
    int32_t on[4] = {}, off[4] = {};
    for (int32_t r = 0; r < t->rows; ++r) {
        // Group rows are headings without a pass behind them and would distort the counts, so they
        // are passed over even when selected.
        if (!t->selection[r] || TableIsGroupRow(t, r)) continue;
        Sweep s;
        // A row number splits into the sweep, row / kPassGroup, and the pass within it, row %
        // kPassGroup.
        AltSave(kRecSweep, r / kPassGroup, &s);
        uint16_t flags = s.passFlags[r % kPassGroup];
        // Adds to on or off for each of the four flags. If three rows are selected and two have
        // kPassDone, on[1] is 2 and off[1] is 1, which SetCheck shows as mixed.
        for (int32_t b = 0; b < 4; ++b) (flags & bits[b] ? on : off)[b]++;
        if (first < 0) first = r;
        ++count;
    }
    if (first < 0) return;
    // The check boxes reflect all selected rows, but the type and the four numbers come from the
    // first one.
    Sweep s;
    AltSave(kRecSweep, first / kPassGroup, &s);
    int32_t pass = first % kPassGroup;
    // Column 1 governs both the enabled and the done box, and column 6 governs partial and fast as
    // well as the type popup.
    bool enable = Has(cols, kPassColEnable), type = Has(cols, kPassColType);
    SetCheck(kKeyPassEnabled, enable, on[0], off[0]);
    SetCheck(kKeyPassDone, enable, on[1], off[1]);
    SetCheck(kKeyPassPartial, type, on[2], off[2]);
    SetCheck(kKeyPassFast, type, on[3], off[3]);
    int32_t current = -1;
    // The first bit found in table order decides, so a pass with more than one type bit shows the
    // earliest. With none of them current stays -1 and no type is preselected.
    for (int32_t i = 0; i < kTypeCount; ++i)
        if (s.passFlags[pass] & kTypeBits[i]) {
            current = i;
            break;
        }
    if (type) FillPopup(kKeyPassType, kTypeTexts, kTypeCount, count > 1, current);
    else DlgItemSetEnabled(0, kKeyPassType, 0);
    const uint8_t* numbers[] = {s.via, s.retry, s.limit, s.attempts};
    for (size_t i = 0; i < std::size(kPassBars); ++i)
        DlgSetScrollValue(0, kPassBars[i].key, numbers[i][pass], kPassNumberMax, Has(cols, kPassBars[i].column) ? 1 : 0);
}

int32_t PassOk(DlgWindow* dialog) {
    PassEditValues v{};
    // The first number out of range ends the check; BarNumber has already raised the alert. The
    // values are gathered in a local, so g_pass stays as it was.
    for (const PassBar& b : kPassBars)
        if (!BarNumber(dialog, b.key, kPassNumberMax, &(v.*b.value))) return 0;
    v.enabled = CheckAnswer(dialog, kKeyPassEnabled);
    v.done = CheckAnswer(dialog, kKeyPassDone);
    v.partial = CheckAnswer(dialog, kKeyPassPartial);
    v.fast = CheckAnswer(dialog, kKeyPassFast);
    int32_t type = PopupChoice(dialog, kKeyPassType, kTypeCount);
    // 0 stands for keeping each row's type, which works because every table entry is a type bit.
    v.type = type >= 0 ? kTypeBits[type] : 0;
    g_pass = v;
    return 1;
}

int32_t PassHandler(DlgWindow* dialog, int32_t code, int32_t) {
    if (code == kDlgCodeInit) PassInit();
    else if (code == kDlgCodeOk) return PassOk(dialog);
    return 1;
}

// ---- Edit Layer Strategy ----

struct CostBar {
    int32_t key, column;
    int32_t LayerCostEditValues::*value;
};
constexpr CostBar kCostBars[] = {
    {kKeyLayerCost, 2, &LayerCostEditValues::cost},
    {kKeyLayerDirection, 3, &LayerCostEditValues::direction},
    {kKeyLayerBetween, 4, &LayerCostEditValues::between},
};

LayerCostEditValues g_cost;

void LayerCostInit() {
    TableRec* t = TableCurrent();
    uint64_t cols = t->columnUnion;
    // Each sweep takes one row per strategy layer plus its group row. With 4 layers the group is 5
    // rows, so row 12 belongs to sweep 12 / 5 = 2 at position 12 % 5 = 2.
    int32_t group = StrategyLayerCount() + 1;
    int32_t first = -1;
    for (int32_t r = 0; r < t->rows && first < 0; ++r)
        if (t->selection[r] && !TableIsGroupRow(t, r)) first = r;
    if (first < 0) return;
    Sweep s;
    AltSave(kRecSweep, first / group, &s);
    int32_t l = StrategyLayer(first % group);
    bool enable = Has(cols, kCostColEnabled);
    // The box shows the first selected row's state alone. It has no mixed state, unlike the boxes
    // of the pass dialog.
    DlgSetButton(kDlgStyleCheckBox, kKeyLayerEnabled, 0, s.enable[l], enable ? 1 : 0);
    // Must stay in the order of kCostBars, since the loop below pairs the two by index.
    const uint8_t values[] = {s.cost[l], s.dir[l], s.between[l]};
    for (size_t i = 0; i < std::size(kCostBars); ++i)
        DlgSetScrollValue(0, kCostBars[i].key, values[i], kLayerCostMax, Has(cols, kCostBars[i].column) ? 1 : 0);
}

int32_t LayerCostOk(DlgWindow* dialog) {
    LayerCostEditValues v{};
    for (const CostBar& b : kCostBars)
        if (!BarNumber(dialog, b.key, kLayerCostMax, &(v.*b.value))) return 0;
    // A disabled box whose value is neither 0 nor 1 comes back as -1, so 0 and 1 are left to mean
    // a definite answer.
    v.enabled = CheckAnswer(dialog, kKeyLayerEnabled);
    g_cost = v;
    return 1;
}

int32_t LayerCostHandler(DlgWindow* dialog, int32_t code, int32_t) {
    if (code == kDlgCodeInit) LayerCostInit();
    else if (code == kDlgCodeOk) return LayerCostOk(dialog);
    return 1;
}

// ---- Edit Spacing ----

SpacingEditValues g_spacing;

void SpacingInit() {
    TableRec* t = TableCurrent();
    int32_t first = 0, count = 0;
    TableSelection(&first, &count);
    Layer layer;
    // This table has no group rows, so row 0 is strategy layer 1. The texts come from the first
    // selected layer even when several are selected.
    AltSave(kRecLayer, StrategyLayer(first + 1), &layer);
    for (int32_t c = 1; c <= kSpacingColumns; ++c) {
        int32_t mode = Has(t->columnUnion, c) ? 1 : 0;
        DlgSetItem(0, kSpacingKeys[c - 1], CoordText(SpacingField(&layer, c)), 0, mode);
    }
}

int32_t SpacingOk(DlgWindow* dialog) {
    char texts[kSpacingColumns][kSpacingTextMax + 1];
    SpacingEditTexts form{};
    for (int32_t c = 0; c < kSpacingColumns; ++c) {
        DlgGetItemText(dialog, kSpacingKeys[c], texts[c], sizeof texts[c]);
        form.text[c] = texts[c];
    }
    char alert[96];
    // The answer is the column at fault, counted from 1, or 0 when the entries are accepted. A 3
    // puts the focus on kSpacingKeys[2], so the user lands on the item the alert is about.
    int32_t bad = SpacingEditCheck(form, TableCurrent()->columnUnion, &g_spacing, alert, sizeof alert);
    if (bad) {
        AlertMessage(alert);
        DlgFocusItem(dialog, kSpacingKeys[bad - 1]);
        return 0;
    }
    return 1;
}

int32_t SpacingHandler(DlgWindow* dialog, int32_t code, int32_t) {
    if (code == kDlgCodeInit) SpacingInit();
    else if (code == kDlgCodeOk) return SpacingOk(dialog);
    return 1;
}

// True only when the dialog opened and was accepted. A dialog that could not be opened therefore
// looks like Cancel to the callers, and no commit runs on values left over from an earlier edit.
bool Run(DlgHandlerProc handler, int32_t key) {
    return DlgOpen(handler, key, nullptr) && DlgRunModal();
}

} // namespace

void SweepEditDialog() {
    CancelTracking();
    if (!Run(&SweepHandler, kDlgSweepEdit)) {
        Finish(false, false);
        return;
    }
    SweepEditCommit(g_sweep);
}

void PassEditDialog() {
    if (!Run(&PassHandler, kDlgPassEdit)) {
        Finish(false, false);
        return;
    }
    PassEditCommit(g_pass);
}

void LayerCostEditDialog() {
    // The && keeps the commit from running after a cancel. A commit that returns false also ends
    // with the "No modifications" note.
    bool accepted = Run(&LayerCostHandler, kDlgLayerCostEdit) && LayerCostEditCommit(g_cost);
    Finish(accepted, true);
}

void SpacingEditDialog() {
    CancelTracking();
    // Opened before the dialog runs, so both ways out must close it exactly once: AltPop(false)
    // after a cancel, AltPop(true) after the store. A new early return needs its own pop.
    AltPush();
    if (!Run(&SpacingHandler, kDlgSpacingEdit)) {
        AltPop(false);
        Finish(false, false);
        return;
    }
    SpacingEditStore(g_spacing);
    menuEnableCommand(kCmdUndo, 1);
    // Sent while the journal level is still open. The statistics table answers this command by
    // marking its figures stale, so it does not start a computation at this point.
    ShellBroadcastCommand(kCmdDataChanged);
    AltPop(true);
    // Follows the pop, so the view is redrawn once the journal level has been closed.
    ViewRefresh(false);
    MessageLineNote("Modifications completed");
}
