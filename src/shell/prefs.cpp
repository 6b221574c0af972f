// The preference dialogs' checks and effects. Grid values live in the
// header: routing grid, via grid (kept even), dot grid, place grid (0: the
// routing grid), detail grid, the off-grid switch (bit 0x1 set = not
// allowed), all via types (bit 0x8) and the rotation increment and snap.
#include "shell/prefs.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "db/altjournal.h"
#include "db/conns.h"
#include "db/db.h"
#include "db/dbheader.h"
#include "db/lang.h"
#include "db/pool.h"
#include "db/strutil.h"
#include "db/value.h"
#include "shell/dispatch.h"
#include "shell/placeholders.h"
#include "shell/postcmd.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "shell/tempstates.h"
#include "shell/viewswitch.h"
#include "shell/views.h"

// Turns the dialogs' texts into header values and carries out what a change brings with it.
// UnitsApply and BackupsApply check and store in one call, while the grids take two steps:
// GridsCheck fills a GridValues without touching the header, and GridsApply stores it later. A
// blank text keeps the current value throughout. GridsDialogPrepare has to run before the grid
// values are read, with GridsDialogFinish after the dialog. The name pattern is kept here between
// NetPatternSet and netNameMatch.
const UnitEntry kUnitPopup[kUnitEntries] = {
    {"Mils (m)        ", 1}, {"Inches (in)     ", 2}, {"Centimeters (cm)", 3},
    {"Millimeters (mm)", 4}, {"Microns (u)     ", 5}, {"User Units (uu) ", 0},
    {"System (s)      ", 6},
};

namespace {

enum : int32_t {
    kMsgCannotConvertPrecision = 31945,
    kMsgCannotConvertRoute = 31948,
    kMsgCannotConvertVia = 31949,
    kMsgCannotConvertDot = 31950,
    kMsgCannotConvertPlace = 31951,
    kMsgCannotConvertDetail = 31952,
    kMsgSnapNegative = 31953,
    kMsgRange = 31954,
    kMsgBackupLabel = 31955,
    kUnitSystem = 6,
    kGridTextMax = 40,
};
enum : uint16_t { kHdrPlaceLibraryGrid = 0x30 };
constexpr double kCmPerInch = 2.54;

const int32_t kPlaceFocusTools[] = {kToolExtra1, kToolComponent, kToolGate, kToolPin, kToolMatrix};
const int32_t kDetailFocusTools[] = {kToolExtra2, kToolExtra3, kToolObstacle, kToolText};

char s_pattern[kPatternMax + 1] = "";

// Null, "" and a text of spaces alone all count as blank, which the callers take as "keep the
// value".
bool Empty(const char* t) {
    if (!t) return true;
    while (*t == ' ')
        ++t;
    return *t == 0;
}

// A pair "x,y" or one value for both, each 0 or more.
bool ParsePair(const char* text, int32_t* x, int32_t* y) {
    int32_t a = INT_MAX, b = INT_MAX;
    ValueParsePair(text, &a, &b);
    // INT_MAX marks a part that was not read. "100" has no comma, so y takes 100 too; "100," with
    // its second part unread stays at INT_MAX and is refused below.
    if (b == INT_MAX && !std::strchr(text, ',')) b = a;
    if (a == INT_MAX || b == INT_MAX || a < 0 || b < 0) return false;
    *x = a;
    *y = b;
    return true;
}

// Nearest multiple counted from 0, halves going up: with a grid of 10, 25 gives 30 and -25 gives
// -20. The grid must be above 0.
int64_t RoundToGrid(int64_t v, int64_t g) {
    return int64_t(std::floor(double(v) / double(g) + 0.5)) * g;
}

} // namespace

int32_t UnitPopupIndex(int32_t kind) {
    for (int32_t i = 0; i < kUnitEntries; ++i)
        if (kUnitPopup[i].kind == kind) return i;
    // A kind that is not in the table gets position 0, the same answer as kind 1.
    return 0;
}

void PrecisionText(const DbHeader& h, char* out, size_t size) {
    // The product is in inches; the metric branch converts it, so 1 inch with two digits reads
    // 2.54cm.
    double inches = double(h.dispUserUnit) * h.unitSize;
    int digits = h.digits[0];
    if (h.flags & kHdrMetric)
        std::snprintf(out, size, "%.*fcm", digits, inches * kCmPerInch);
    else
        std::snprintf(out, size, "%.*f\"", digits, inches);
}

int32_t UnitsApply(const char* precision, int32_t kind) {
    DbHeader h;
    DbGetHeader(&h);
    if (!Empty(precision)) {
        int32_t v = ValueParse(precision, false);
        // Refusal comes before the first header write, so the unit kind is not stored either.
        if (v == INT_MAX || v <= 0) return kMsgCannotConvertPrecision;
        h.dispUserUnit = v;
    }
    h.unitKind = uint8_t(kind);
    DbPutHeader(&h);
    DbGetHeader(&h);
    // Goes out after the header is stored, so that handlers reading it find the new unit.
    ShellBroadcastCommand(kCmdReset);
    DbSetModified();
    return 0;
}

// The header's names do not follow the dialog's: fourthGrid is the via grid, grid88 and grid92 the
// dots, grid3 the place grid and grid2 the detail grid. GridsToHeader must keep the same pairing.
GridValues GridsFromHeader(const DbHeader& h) {
    GridValues v{};
    v.route = h.routeGrid;
    v.via = h.fourthGrid;
    v.allowOffGrid = !(h.flags & kHdrNoOffGrid);
    v.allViaTypes = (h.flags & kHdrMultiVia) != 0;
    v.dotX = h.grid88;
    v.dotY = h.grid92;
    v.placeX = h.grid3X;
    v.placeY = h.grid3Y;
    v.detailX = h.grid2X;
    v.detailY = h.grid2Y;
    v.increment = h.value272;
    v.snap = h.value276;
    return v;
}

void GridsToHeader(const GridValues& v, DbHeader* h) {
    h->routeGrid = v.route;
    h->fourthGrid = v.via;
    // The header bit means "not allowed", so it is cleared when the switch is on. The other flags
    // stay as they are.
    h->flags = uint16_t(v.allowOffGrid ? h->flags & ~kHdrNoOffGrid : h->flags | kHdrNoOffGrid);
    h->flags = uint16_t(v.allViaTypes ? h->flags | kHdrMultiVia : h->flags & ~kHdrMultiVia);
    h->grid88 = v.dotX;
    h->grid92 = v.dotY;
    h->grid3X = v.placeX;
    h->grid3Y = v.placeY;
    h->grid2X = v.detailX;
    h->grid2Y = v.detailY;
    h->value272 = v.increment;
    h->value276 = v.snap;
}

// Works on a copy of the current values and writes out only after the last check, so a refused
// form leaves out as it was. The first failing item decides the alert and the focus.
FormCheck GridsCheck(const GridForm& f, const GridValues& current, GridValues* out) {
    GridValues v = current;
    if (!Empty(f.route)) {
        int32_t r = ValueParse(f.route, true);
        if (r == INT_MAX || r <= 0) return {kMsgCannotConvertRoute, kItemRouteGrid};
        v.route = r;
    }
    if (!Empty(f.via)) {
        int32_t g = ValueParse(f.via, true);
        if (g == INT_MAX || g < 0) return {kMsgCannotConvertVia, kItemViaGrid};
        // Clearing the lowest bit keeps the via grid even: 25 becomes 24, and 1 becomes 0, which
        // is allowed here but not for the routing grid.
        v.via = g & ~1;
    }
    v.allowOffGrid = f.allowOffGrid;
    v.allViaTypes = f.allViaTypes;
    if (!Empty(f.dot) && !ParsePair(f.dot, &v.dotX, &v.dotY)) return {kMsgCannotConvertDot, kItemDotGrid};
    if (!Empty(f.place) && !ParsePair(f.place, &v.placeX, &v.placeY))
        return {kMsgCannotConvertPlace, kItemPlaceGrid};
    if (!Empty(f.detail) && !ParsePair(f.detail, &v.detailX, &v.detailY))
        return {kMsgCannotConvertDetail, kItemDetailGrid};
    v.increment = f.increment;
    if (f.snap < 0) return {kMsgSnapNegative, kItemSnap};
    v.snap = f.snap;
    *out = v;
    return {0, 0};
}

int32_t GridsInitialFocus(int32_t tool) {
    for (int32_t t : kPlaceFocusTools)
        if (t == tool) return kItemPlaceGrid;
    for (int32_t t : kDetailFocusTools)
        if (t == tool) return kItemDetailGrid;
    return 0;
}

// The text lies in one static buffer that the next call overwrites; copy it before asking for
// another.
const char* GridValueText(int32_t value) {
    static char text[kGridTextMax];
    if (DbHdr().unitKind == kUnitSystem)
        std::snprintf(text, sizeof text, "%ld", long(value));
    else
        std::snprintf(text, sizeof text, "%s", ValueFormat(value));
    return text;
}

void GridPairText(int32_t x, int32_t y, char* out, size_t size) {
    char a[kGridTextMax];
    // Copied because the call for y reuses the buffer that holds the text of x.
    std::snprintf(a, sizeof a, "%s", GridValueText(x));
    if (x == y)
        std::snprintf(out, size, "%s", a);
    else
        std::snprintf(out, size, "%s,%s", a, GridValueText(y));
}

// The dot grid, the two switches and the rotation steps are left out, so changing only those sends
// no reset broadcast.
int32_t gridChanged(const DbHeader& h, const GridValues& v) {
    return v.route != h.routeGrid || v.via != h.fourthGrid || v.placeX != h.grid3X ||
                   v.placeY != h.grid3Y || v.detailX != h.grid2X || v.detailY != h.grid2Y
               ? 1
               : 0;
}

int32_t roundCornersToGrid(int32_t grid) {
    // A grid of 0 would make RoundToGrid divide by zero.
    if (grid <= 0) return 0;
    int32_t moved = 0;
    auto* conn = static_cast<Conn*>(ScratchPush());
    for (int32_t n = 1; n <= ConnCount(); ++n) {
        ConnGet(n, conn);
        int32_t count = conn->head.count;
        int32_t here = 0;
        // Skips the first and last corner: of four corners only 1 and 2 can move, and a connection
        // of two has none to move.
        for (int32_t k = 1; k + 1 < count; ++k) {
            Crn& c = conn->crn[k];
            int32_t x = int32_t(RoundToGrid(c.x, grid)), y = int32_t(RoundToGrid(c.y, grid));
            if (x == c.x && y == c.y) continue;
            const Crn& prev = conn->crn[k - 1];
            const Crn& next = conn->crn[k + 1];
            // The previous corner may already have moved in this pass, while the next still has
            // its old place. It is tested against this one's new place on its own turn.
            if ((x == prev.x && y == prev.y) || (x == next.x && y == next.y)) continue;
            c.x = x;
            c.y = y;
            ++here;
        }
        // The record is edited in the scratch copy and written back only when a corner moved.
        if (here) {
            ConnPut(n, conn);
            moved += here;
        }
    }
    ScratchPop(conn);
    return moved;
}

void GridsApply(const GridValues& v) {
    CancelTracking();
    DbHeader h;
    DbGetHeader(&h);
    if (v.dotX != h.grid88 || v.dotY != h.grid92) ViewRefresh(true);
    // This and the old routing grid must be taken before GridsToHeader overwrites h.
    int32_t changed = gridChanged(h, v);
    int32_t oldRoute = h.routeGrid;
    GridsToHeader(v, &h);
    DbPutHeader(&h);
    int32_t rounded = 0;
    // The test for an old grid above 0 also keeps the remainder from dividing by zero.
    if (oldRoute > 0 && v.route % oldRoute != 0) rounded = roundCornersToGrid(v.route);
    DbSetModified();
    if (AltDepth() == 0) DbValidate();
    AppWindow* w = gCurWin;
    // Set in the live header after DbPutHeader, since the local copy h has already been stored.
    if (w && (w->kind == kKindPlace || w->kind == kKindLibrary)) DbHdr().flags |= kHdrPlaceLibraryGrid;
    if (changed) ShellBroadcastCommand(kCmdReset);
    if (v.route != oldRoute || rounded) ViewRefresh(true);
    StatusLineParts(kStatusAll);
}

void GridsDialogPrepare() {
    GridDoublingSet(false);
}

void GridsDialogFinish() {
    // Prepare switched doubling off, so this toggle turns it on again unless something changed it
    // meanwhile.
    if (checkGridScale()) GridDoublingSet(!g_gridDoubling);
}

bool BackupsApply(const char* minutes, bool eachSweep, char* alert, size_t size) {
    // Each return below must pop this journal level: false on refusal, true once stored.
    AltPush();
    DbHeader h;
    DbGetHeader(&h);
    if (!Empty(minutes)) {
        char* end = nullptr;
        long m = std::strtol(minutes, &end, 10);
        while (end && *end == ' ')
            ++end;
        // Refuses a text without digits, anything but spaces after the number ("15 " passes, "15x"
        // does not) and values outside 0 to 1000. The limit also makes the int16_t cast below fit.
        if (end == minutes || (end && *end) || m < 0 || m > kBackupMinutesMax) {
            char format[LANG_TEXT_MAX + 1];
            // The format is copied first, so it holds even if the next LangString call reuses its
            // buffer.
            std::snprintf(format, sizeof format, "%s", LangString(kMsgRange));
            std::snprintf(alert, size, format, LangString(kMsgBackupLabel), 0, int(kBackupMinutesMax));
            AltPop(false);
            return false;
        }
        h.backupMinutes = int16_t(m);
    }
    h.backupEachSweep = eachSweep ? 1 : 0;
    DbPutHeader(&h);
    DbSetModified();
    AltPop(true);
    return true;
}

void NetPatternSet(const char* pattern) {
    // Null clears the pattern; a longer text is cut to 31 characters.
    std::snprintf(s_pattern, sizeof s_pattern, "%s", pattern ? pattern : "");
}

const char* NetPattern() {
    return s_pattern;
}

// With exact, the pattern "AB?" takes "AB1" and also "AB", because a "?" may be left over; the
// pattern "AB" refuses "AB1".
bool NamePatternMatch(const char* name, const char* pattern, bool exact) {
    if (!exact) return StrMatchWild(name, pattern);
    size_t i = 0;
    for (; name[i]; ++i) {
        if (!pattern[i]) return false;
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    }
    for (; pattern[i]; ++i)
        if (pattern[i] != '?') return false;
    return true;
}

bool netNameMatch(const char* name, bool exact) {
    return NamePatternMatch(name, s_pattern, exact);
}
