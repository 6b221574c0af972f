// The view handlers of the tables: each answers the engine's window
// commands for its view kind (open, menu set-up, redraw, modify, data
// changed, selection changed) and paints its rows through TableDrawText.
// The edit steps that change records are free functions of their own so
// that they run without a dialog.
#pragma once
#include <cstdint>

#include "db/records.h"

enum : int32_t {
    kSweepTableRows = 6,
    kPassTableRows = 24,
    kPassGroup = 4,
    kSweepBoxMin = 50,
    kSweepBoxMax = 500,
    kSweepOverlapMin = 1,
    kSweepOverlapMax = 100,
    kPassNumberMax = 100,
};
// Directions of a sweep (primary and secondary bytes).
enum : uint8_t {
    kSweepUp = 1,
    kSweepDown = 2,
    kSweepLeft = 4,
    kSweepRight = 8,
    kSweepNext = 16,
    kSweepDirTopBits = 0xE0,
};
// Pass flag bits.
enum : uint16_t {
    kPassHeuristics = 0x0001,
    kPassMaze = 0x0002,
    kPassPartial = 0x0010,
    kPassAutoDfm = 0x0040,
    kPassAutoCde = 0x0080,
    kPassSpaceCheck = 0x0100,
    kPassViaReduce = 0x0200,
    kPassFast = 0x0400,
    kPassDispersion = 0x0800,
    kPassEnabled = 0x1000,
    kPassDone = 0x2000,
    kPassTypeMask = 0x0BC3,
};

int32_t SweepTable(int32_t command);
int32_t PassTable(int32_t command);
int32_t NetsTable(int32_t command);

// The Sweep edit's values and which of them were chosen.
struct SweepEditValues {
    char name[32];
    int32_t boxX, boxY;         // column 1
    int32_t overlapX, overlapY; // column 2
    int32_t primary, secondary; // column 3; primary 0: keep each sweep's own
    int32_t diagonal;           // column 4; -1: keep each sweep's own
};
// The first value outside its range, as the text "%s must be between %d
// and %d."; false when all are good.
bool SweepEditCheck(const SweepEditValues& v, uint64_t columns, char* message, int32_t size);
// Applies the edit to one sweep record (sweep number n); `whole` when one
// row with every column is edited.
void SweepEditApply(Sweep* s, int32_t n, uint64_t columns, bool whole, const SweepEditValues& v);
// Edits every selected sweep in one journal level, broadcasts the change
// and commits.
void SweepEditCommit(const SweepEditValues& v);

// The pass edit: check boxes -1 when mixed (left alone).
struct PassEditValues {
    int32_t enabled, done, partial, fast; // 0, 1 or -1
    uint16_t type;                        // 0: keep each pass's own
    int32_t via, retry, limit, attempts;  // 0..100
};
void PassEditApply(Sweep* s, int32_t pass, uint64_t columns, const PassEditValues& v);
// Stores every selected pass with SweepPut (no journal level).
void PassEditCommit(const PassEditValues& v);

// ---- the Layer Costs and Spacing tables ----
enum : int32_t {
    kStrategySweeps = 6,          // the sweeps a strategy table covers
    kLayerCostMax = 100,          // enable, direction, cost, between: 0..100
    kLayerDirAny = 50,            // below: vertical, above: horizontal
    kSweepRoutingLayersMax = 2,   // more used layers than this: a note
    kSpacingColumns = 6,          // the six distances, columns 1..6
    kSpacingTextMax = 100,        // one distance text
    kMsgNoLayersDefined = 58540,  // "No layers defined"
    kMsgTableNoRam = 38290,       // "Not enough RAM"
    kMsgCannotConvertSpacing = 58541, // "Cannot convert %s spacing"
};
// Layer flag bits that keep a layer out of the tables.
enum : uint16_t {
    kLayerNotRouting = 0x02 | 0x04 | 0x20, // hidden in Layer Costs; not a routing layer
    kSpacingHidden = 0x04,
};

int32_t LayerCostsTable(int32_t command);
int32_t SpacingTable(int32_t command);

// The layers a table lists (1-based layer numbers, in layer order) and
// their count; 0 without an open list. Building lists every layer whose
// flags have none of the hidden bits; false with the open failure's
// message number (no memory, no layer) and no list.
bool StrategyLayersBuild(uint16_t hidden, int32_t* message);
void StrategyLayersFree();
int32_t StrategyLayerCount();
int32_t StrategyLayer(int32_t position); // position 1..count

// The layer cost edit: a check box -1 when mixed (left alone), numbers
// kDlgNoValue-like negatives left alone.
struct LayerCostEditValues {
    int32_t enabled;                      // 0, 1 or -1
    int32_t cost, direction, between;     // 0..100; negative: keep
};
// Applies the edit to one layer of a sweep record.
void LayerCostEditApply(Sweep* s, int32_t layer, uint64_t columns, const LayerCostEditValues& v);
// Edits every selected layer row in its own sweep in one journal level,
// broadcasts the change and commits; false when no layer row is selected.
bool LayerCostEditCommit(const LayerCostEditValues& v);

// The spacing edit: a text per distance (track to track, track to via,
// track to pad, via to via, via to pad, pad to pad); an empty text keeps.
struct SpacingEditTexts {
    const char* text[kSpacingColumns];
};
struct SpacingEditValues {
    bool given[kSpacingColumns];
    int32_t value[kSpacingColumns]; // database units
};
// Parses the texts of the selected columns; answers the first column
// (1..6) that cannot be read, with the alert text, else 0.
int32_t SpacingEditCheck(const SpacingEditTexts& texts, uint64_t columns, SpacingEditValues* out,
                         char* alert, int32_t size);
// The Layer record's distance shown in a spacing column (1..6).
int32_t& SpacingField(Layer* layer, int32_t column);
// Stores the given distances of the selected columns in every selected
// layer through the open journal level.
void SpacingEditStore(const SpacingEditValues& v);

// ---- the edit dialogs over the dialog layer ----
// Each runs its dialog for the selection of the current table and carries
// out the edit on OK; "Modifications completed" or "No modifications".
void SweepEditDialog();
void PassEditDialog();
void LayerCostEditDialog();
void SpacingEditDialog();
// After a strategy edit: the board window's Route view (and, with
// designToo, its Design view) is told to switch again, the table is
// repainted and "Modifications completed" goes to the message line.
void StrategyEditFinished(bool designToo);

// ---- the Nets table's Find ----
// The item-name pattern dialog ("Find and Select Item"): the kept pattern
// is shown and, on OK (a pattern is needed), kept again; 1 when accepted.
int32_t netPatternDialog();
// Replaces the selection by the nets whose names match the kept pattern
// (exactly first, else ignoring case) and scrolls it to the top; the
// number of nets selected ("Net not found" when none).
int32_t NetsFindSelect();
