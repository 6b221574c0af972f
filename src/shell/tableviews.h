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
