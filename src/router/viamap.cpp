// The via map's storage and primitives. Row blocks above one pool piece are
// refused before anything is allocated, so a window that does not fit is
// answered 0 rather than ending the program.
#include "router/viamap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "db/altjournal.h"
#include "db/comps.h"
#include "db/dbheader.h"
#include "db/pool.h"
#include "db/symbols.h"
#include "db/thru.h"
#include "router/costs.h"
#include "router/mzgrid.h"
#include "router/mzinit.h"

namespace {

// The allocation code is handed to the pool for each row block; the other two report a via type
// outside 1..types, which is treated as a caller's error, unlike a point off the map.
enum : ErrCode {
    kErrViaRowAlloc = 2185010,
    kErrViaGetType = 2185024,
    kErrViaMarkType = 2185052,
};

// The map holds one byte per via type at each second grid point in x and y. A row block stores the
// types one after another, rowBytes bytes each, so types and rowBytes must match what the blocks
// were allocated for.
struct ViaMapState {
    std::vector<uint8_t*> rows; // ny + 1 row blocks
    int32_t types = 0;
    int32_t rowBytes = 0; // nx + 1
    bool tempMarked = false; // a temporary mark was made since the last clearing
    // The temporary marks lifted for one connection (ViaTempLift), one byte
    // per map byte, empty when none are lifted.
    std::vector<uint8_t> lifted;
    // PadInArray's answers by component, pin and layer since the map was
    // last cleared (its pads are marked from the same placement).
    std::unordered_map<uint64_t, bool> inArray;
};
ViaMapState s;

// Checks nothing, so callers bound x, y and t first. With rowBytes 50, the point x = 7, y = 5 of
// type 2 is byte 1 * 50 + 3 of row block 2; x = 6, y = 4 shares it.
uint8_t* At(int32_t x, int32_t y, int32_t t) {
    return s.rows[size_t(y >> 1)] + (t - 1) * s.rowBytes + (x >> 1);
}

} // namespace

int32_t ViaInit() {
    int32_t n = std::clamp<int32_t>(DbHdr().viaCount, 0, kViaTypeLimit);
    if (g_verbose) DebugPrint("ViaInit: allocating for %d via", int(n));
    // The old state goes before the refusals below, so a 0 from here leaves an empty map, not the
    // previous window's.
    ViaForget();
    const int32_t width = g_mzGrid.nx + 1, rows = g_mzGrid.ny + 1;
    if (int64_t(n) * width >= kViaRowLimit) return 0;
    int32_t pool = MzZonePool(1);
    if (!pool) return 0;
    s.rows.assign(size_t(rows), nullptr);
    for (int32_t y = 0; y < rows && n > 0; ++y) {
        s.rows[size_t(y)] = static_cast<uint8_t*>(PoolAlloc(n * width, pool, kErrViaRowAlloc));
        if (!s.rows[size_t(y)]) {
            ViaForget();
            return 0;
        }
    }
    // These two must be set before ViaMapClear, which takes the length to zero from them; with 0
    // types the rows stay null and the call still succeeds.
    s.types = n;
    s.rowBytes = width;
    ViaMapClear();
    return 1;
}

void ViaForget() {
    // Drops the row pointers without freeing the blocks, which belong to the pool.
    s = ViaMapState{};
}

int32_t ViaMapTypes() {
    return s.types;
}

void ViaMapClear() {
    s.tempMarked = false;
    s.lifted.clear();
    s.inArray.clear();
    for (uint8_t* row : s.rows)
        if (row) std::memset(row, 0, size_t(s.types) * size_t(s.rowBytes));
}

// A point outside the grid or the stored rows reads as 0, unmarked, so callers may probe past the
// border.
int32_t ViaMapGet(int32_t x, int32_t y, int32_t t) {
    if (t < 1 || t > s.types) ErrReport(kErrViaGetType, t);
    if (x < 0 || y < 0 || x > g_mzGrid.w || y > g_mzGrid.r) return 0;
    if ((y >> 1) >= int32_t(s.rows.size()) || (x >> 1) >= s.rowBytes) return 0;
    return *At(x, y, t);
}

// The view points into the row table itself, so it must be fetched again after ViaInit or
// ViaForget.
ViaMapView ViaMapViewOf() {
    return {s.rows.data(), int32_t(s.rows.size()), s.rowBytes, s.types, g_mzGrid.w, g_mzGrid.r};
}

void ViaMapMarkRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t t, int32_t bits) {
    if (t < 1 || t > s.types) ErrReport(kErrViaMarkType, t);
    // The rectangle is cut to stay two grid units inside the grid, then to the last coordinate a
    // row holds: with rowBytes 50 that is x = 99, byte 49.
    x1 = std::max(x1, 2);
    y1 = std::max(y1, 2);
    x2 = std::min(x2, g_mzGrid.w - 2);
    y2 = std::min(y2, g_mzGrid.r - 2);
    x2 = std::min(x2, 2 * s.rowBytes - 1);
    y2 = std::min(y2, 2 * int32_t(s.rows.size()) - 1);
    if (bits & kViaTemp) s.tempMarked = true;
    // Needed because the division below rounds toward zero: x1 = 6, x2 = 5 would give -1 / 2 + 1 =
    // 1 point instead of none. An empty y range simply skips the loop.
    if (x1 > x2) return;
    // The points x1, x1 + 2, .. x2 of a row are consecutive bytes from x1 / 2.
    const int32_t points = (x2 - x1) / 2 + 1;
    // Steps of 2 keep the parity of the start: x from 5 to 10 marks 5, 7 and 9, bytes 2 to 4.
    for (int32_t y = y1; y <= y2; y += 2) {
        uint8_t* const p = At(x1, y, t);
        for (int32_t i = 0; i < points; ++i)
            p[i] |= uint8_t(bits);
    }
}

// Clears only the temporary bit, leaving other marks standing. Lifted marks are dropped too, so a
// later ViaTempRestore brings nothing back.
void ViaReset() {
    if (g_verbose) DebugPrint("ViaReset: reseting");
    const size_t bytes = size_t(s.types) * size_t(s.rowBytes);
    for (uint8_t* row : s.rows)
        if (row)
            for (size_t i = 0; i < bytes; ++i)
                row[i] &= uint8_t(~kViaTemp);
    s.tempMarked = false;
    s.lifted.clear();
}

bool ViaTempAny() {
    return s.tempMarked;
}

void ViaTempLift() {
    if (!s.tempMarked) return;
    const size_t bytes = size_t(s.types) * size_t(s.rowBytes);
    // A second lift before the restore keeps the first one's bytes and adds to them by OR.
    if (s.lifted.empty()) s.lifted.assign(bytes * s.rows.size(), 0);
    for (size_t r = 0; r < s.rows.size(); ++r) {
        uint8_t* row = s.rows[r];
        if (!row) continue;
        uint8_t* keep = s.lifted.data() + r * bytes;
        for (size_t i = 0; i < bytes; ++i) {
            keep[i] |= uint8_t(row[i] & kViaTemp);
            row[i] &= uint8_t(~kViaTemp);
        }
    }
    s.tempMarked = false;
}

void ViaTempRestore() {
    if (s.lifted.empty()) return;
    const size_t bytes = size_t(s.types) * size_t(s.rowBytes);
    for (size_t r = 0; r < s.rows.size(); ++r) {
        uint8_t* row = s.rows[r];
        if (!row) continue;
        const uint8_t* keep = s.lifted.data() + r * bytes;
        // OR keeps whatever was marked while the others were lifted.
        for (size_t i = 0; i < bytes; ++i)
            row[i] |= keep[i];
    }
    s.lifted.clear();
    s.tempMarked = true;
}

// Without a pad the extents are all 0 and so is the code, which lets ViaPadSize answer 0 without a
// test of its own.
int32_t ViaPadShape(int32_t viaType, int32_t layer, int32_t ext[4]) {
    ext[0] = ext[1] = ext[2] = ext[3] = 0;
    const PadShape* s = ViaPadFirst(viaType, layer);
    if (!s) return 0;
    for (int32_t k = 0; k < 4; ++k)
        ext[k] = s->ext[k];
    return s->code;
}

// Only the first shape of the padstack's layer counts. The type must lie within both the padstack
// table and the header's via count.
const PadShape* ViaPadFirst(int32_t viaType, int32_t layer) {
    if (viaType < 1 || viaType > ThruCount() || viaType > DbHdr().viaCount) return nullptr;
    if (layer < 0 || layer >= kLayerSlots) return nullptr;
    const ThruLayer& tl = ThruRef(viaType)->layer[layer];
    if (tl.shapeCount == 0 || tl.shape[0].code == kPadUndef) return nullptr;
    return &tl.shape[0];
}

int32_t ViaPadSize(int32_t viaType, int32_t layer) {
    int32_t ext[4];
    const int32_t code = ViaPadShape(viaType, layer, ext);
    return ViaPadSizeOf(code, ext);
}

int32_t ViaPadSizeOf(int32_t code, const int32_t ext[4]) {
    switch (code) {
    case kPadUndef:
        return 0;
    case kPadRound:
    case kPadSquare:
    case kPadThermal:
    case kPadAnnular:
        return ext[0];
    default:
        return std::max(std::max(ext[0], ext[1]), std::max(ext[2], ext[3]));
    }
}

// The extents are half sizes measured from the pin, the larger side winning: a pin at x = 100 with
// copper from 80 to 130 gives a = 30. A pad without shapes leaves out untouched; an invalid symbol
// number also answers false, but after out is filled.
bool PinPadExtent(int32_t comp, int32_t pin, int32_t layer, PadExtent* out) {
    PlacedPin placed;
    PlacedPad pad;
    CompPinPadGet(comp, pin, layer, &placed, &pad);
    if (pad.count == 0) return false;
    out->x = placed.x;
    out->y = placed.y;
    out->thru = placed.thru;
    out->a = out->b = 0;
    for (int32_t k = 0; k < pad.count; ++k) {
        const PlacedShape& s = pad.shape[k];
        out->a = std::max({out->a, out->x - s.minX, s.maxX - out->x});
        out->b = std::max({out->b, out->y - s.minY, s.maxY - out->y});
    }
    Component r{};
    AltSave(kRecComponent, comp, &r);
    out->symbol = r.symbol;
    return r.symbol >= 1 && r.symbol <= SymCount();
}

namespace {

// True only when all four sides have a near neighbour of the same padstack, so a pad on the edge
// of an array fails.
bool PadInArrayOf(int32_t comp, int32_t pin, int32_t layer) {
    PadExtent e;
    if (!PinPadExtent(comp, pin, layer, &e)) return false;
    const int32_t a = e.a, b = e.b;
    // The nearest pin on each side (left, right, below, above) and its
    // padstack.
    const int64_t reach = int64_t(kArrayPitchPads) * 2 * std::max(a, b);
    // One past the reach stands for no neighbour, which the last loop rejects.
    int64_t nearest[4] = {reach + 1, reach + 1, reach + 1, reach + 1};
    int32_t thru[4] = {};
    auto note = [&](int32_t side, int64_t d, int32_t t) {
        if (d < nearest[side]) nearest[side] = d, thru[side] = t;
    };
    OtherPinsOf(comp, pin, e, [&](int64_t dx, int64_t dy, int32_t t) {
        // A pin is beside the pad when its centre lies within the pad's half height, above or
        // below when within its half width. At equal distance the first pin found stays.
        if (std::abs(dy) <= b && dx != 0) note(dx < 0 ? 0 : 1, std::abs(dx), t);
        if (std::abs(dx) <= a && dy != 0) note(dy < 0 ? 2 : 3, std::abs(dy), t);
    });
    for (int32_t side = 0; side < 4; ++side) {
        // The full pad size along the side's axis; multiplying by 100 and by the percentage keeps
        // the spacing test in integers.
        const int64_t size = 2 * int64_t(side < 2 ? a : b);
        if (nearest[side] > reach || thru[side] != e.thru ||
            nearest[side] * 100 < size * kArrayPitchMinPercent)
            return false;
    }
    return true;
}

} // namespace

bool PadInArray(int32_t comp, int32_t pin, int32_t layer) {
    // Each of the component's other pins is placed to answer, and a seed's
    // exits and the rule checks ask again for the same pads many times: the
    // answers are kept while the via map holds its marks.
    if (s.rows.empty()) return PadInArrayOf(comp, pin, layer);
    // Component from bit 40, pin from bit 8, layer in the low byte: 3, 5, 2 becomes 0x30000000502.
    const uint64_t key =
        uint64_t(uint32_t(comp)) << 40 | uint64_t(uint32_t(pin)) << 8 | uint8_t(layer);
    const auto [at, added] = s.inArray.try_emplace(key, false);
    if (added) at->second = PadInArrayOf(comp, pin, layer);
    return at->second;
}

// Holds for a via off the half grid next to an end corner that sits exactly on its pin, when that
// pin's pad is in an array. With 5 corners only 1 and 3 can qualify.
bool ViaJudgedByCopper(const Conn* c, int32_t i) {
    const int32_t n = c->head.count;
    if (i < 1 || i > n - 2 || !c->crn[i].via || !MzOffHalfGrid(c->crn[i].x, c->crn[i].y))
        return false;
    auto pinAt = [&](int32_t k, int32_t comp, int32_t pin) {
        if (comp < 1) return false;
        PlacedPin at;
        CompPinXY(comp, pin, &at);
        // A corner's layer is that of the segment leaving it, so the pad is looked up on corner
        // 0's layer at the start and on the via corner's at the end.
        return at.x == c->crn[k].x && at.y == c->crn[k].y && c->crn[i].layer &&
               PadInArray(comp, pin, k == 0 ? c->crn[0].layer : c->crn[i].layer);
    };
    return (i == 1 && pinAt(0, c->head.fromComp, c->head.fromPin)) ||
           (i == n - 2 && pinAt(n - 1, c->head.toComp, c->head.toPin));
}
