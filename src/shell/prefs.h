// The preference dialogs' checks and their effects, over plain values:
// "Units..." (display unit and precision), "Grids..." (the grids, the two
// routing switches and the rotation steps), "Auto Backups..." (interval
// and backup after each sweep), and the item-name pattern with its match.
// Each check answers the first failing item and its alert text and stores
// nothing; each apply stores everything at once.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/records.h"

enum : int32_t {
    kUnitEntries = 7,
    kItemPrecision = 57960,
    kItemRouteGrid = 50320,
    kItemViaGrid = 50330,
    kItemDotGrid = 50370,
    kItemPlaceGrid = 50380,
    kItemDetailGrid = 50390,
    kItemSnap = 50365,
    kItemBackupMinutes = 50317,
    kBackupMinutesMax = 1000,
    kPatternMax = 31,
};

// The entries of the unit popup (57919), in popup order.
struct UnitEntry {
    const char* label;
    int32_t kind;
};
extern const UnitEntry kUnitPopup[kUnitEntries];
// The popup position (0-based) of the unit kind.
int32_t UnitPopupIndex(int32_t kind);
// One user unit with the header's decimals: "%.*fcm" when metric, else
// inches with a closing double quote.
void PrecisionText(const DbHeader& h, char* out, size_t size);
// OK in "Units...": 0 when stored (30046 broadcast, design modified), else
// the alert's catalogue number (nothing stored).
int32_t UnitsApply(const char* precision, int32_t kind);

// The values "Grids..." edits (database units; rotations in arc-minutes).
struct GridValues {
    int32_t route, via;
    bool allowOffGrid, allViaTypes;
    int32_t dotX, dotY, placeX, placeY, detailX, detailY;
    int32_t increment, snap;
};
// The texts of the dialog's items; the rotations as ParseRotation gave them.
struct GridForm {
    const char* route;
    const char* via;
    bool allowOffGrid, allViaTypes;
    const char* dot;
    const char* place;
    const char* detail;
    int32_t increment, snap;
};
struct FormCheck {
    int32_t message; // 0 valid, else the alert's catalogue number
    int32_t item;    // the item that gets the focus
};
GridValues GridsFromHeader(const DbHeader& h);
void GridsToHeader(const GridValues& v, DbHeader* h);
// Checks the form in the dialog's order; out takes the new values.
FormCheck GridsCheck(const GridForm& form, const GridValues& current, GridValues* out);
// The item the focus starts on for the tool (0: the first).
int32_t GridsInitialFocus(int32_t tool);
// A grid value in the display unit ("%ld" in system units).
const char* GridValueText(int32_t value);
// A pair as one value when x equals y, else "x,y".
void GridPairText(int32_t x, int32_t y, char* out, size_t size);
// 1 when a grid the views depend on differs from the header.
int32_t gridChanged(const DbHeader& h, const GridValues& v);
// Stores the values: the running interaction ends, corners move to a new
// routing grid that is not a multiple of the old one, the header is stored
// and the design marked modified, 30046 goes out when a grid changed, and
// the view is reinstalled when the dot grid, the routing grid or any
// corner changed.
void GridsApply(const GridValues& v);
// Around the dialog: the doubled grid is halved first and doubled again
// afterwards when the views want it.
void GridsDialogPrepare();
void GridsDialogFinish();

// Moves the inner corners of every connection onto the routing grid; a
// connection's end corners stay, and a corner that would meet its
// neighbour stays where it is (no zero-length segment). The number of
// corners moved.
int32_t roundCornersToGrid(int32_t grid);

// OK in "Auto Backups...": true when stored (in one journal level);
// false with the alert text in alert.
bool BackupsApply(const char* minutes, bool eachSweep, char* alert, size_t size);

// The kept item-name pattern (at most 31 characters).
void NetPatternSet(const char* pattern);
const char* NetPattern();
// The match of a name against a pattern: without exact, StrMatchWild's;
// with it, each name character equals the pattern's (case counts) or
// meets "?", and only "?" may follow the name's end.
bool NamePatternMatch(const char* name, const char* pattern, bool exact);
// The match against the kept pattern.
bool netNameMatch(const char* name, bool exact);
