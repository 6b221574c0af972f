// The component table in pages of 256 records from pool 2, the box of a
// component from its pads, and the pads of placed pins.
#include "db/comps.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/altjournal.h"
#include "db/db.h"
#include "db/dbheader.h"
#include "db/err.h"
#include "db/geom.h"
#include "db/lang.h"
#include "db/layers.h"
#include "db/names.h"
#include "db/pool.h"
#include "db/shellsvc.h"
#include "db/tablemodule.h"
#include "db/thru.h"

namespace {

// Most of these go to ErrReport together with the value at fault. kErrTooMany is also the key of
// its message in the language table, and the kErrPut... codes are first returned by CompPutCheck
// and reported by CompPut.
enum : ErrCode {
    kErrInitPages = 21400,
    kErrPage = 21410,
    kErrTooMany = 21412,
    kErrGetIndex = 21420,
    kErrGetPage = 21422,
    kErrRefIndex = 21424,
    kErrRefPage = 21426,
    kErrPutIndex = 21427,
    kErrPutSymbol = 21434,
    kErrPutCompRef = 21435,
    kErrDeleteIndex = 21450,
    kErrNextAfter = 21493,
    kErrNextSymbol = 21494,
    kErrPinAtPosition = 5230040,
    kErrPinAtLayer = 5230042,
    kErrPadGetIndex = 5230054,
    kErrRotateUndef = 5230097,
    kErrRotateCode = 5230098,
};

// Component n sits in page n / 256 at slot n % 256. Numbers start at 1, so slot 0 of the first
// page stays unused and component 256 opens the second page.
Component* g_page[kCompPages] = {};
int32_t g_count = 0;
// The hooks stay null until set, and each is tested before its call, so the table also works
// alone.
CompRenumberHook g_connHook = nullptr;
CompRenumberHook g_ownerHook = nullptr;
void (*g_rebuildHook)() = nullptr;

Component* Slot(int32_t n) {
    return &g_page[n / kCompPageSize][n % kCompPageSize];
}

// Keeps the header's 16-bit count in step with g_count; changes to the count go through here,
// except in CompReset, which leaves the header as it is.
void SetCount(int32_t count) {
    g_count = count;
    DbHdr().compCount = int16_t(count);
}

int32_t Trunc(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return int32_t(v);
}

// Round shapes look the same at every angle; UNDEF has no shape to turn.
bool TurnsFreely(uint8_t code) {
    return code == kPadUndef || code == kPadRound || code == kPadThermal || code == kPadAnnular;
}

} // namespace

// The four quarter turns get exact values, because a computed cosine of a right angle would be a
// tiny nonzero number and could shift a truncated coordinate by one.
void PadCosSin(int32_t angle, double* c, double* s) {
    int32_t a = AngNormalize(angle);
    switch (a) {
    case 0:
        *c = 1;
        *s = 0;
        return;
    case 5400:
        *c = 0;
        *s = 1;
        return;
    case 10800:
        *c = -1;
        *s = 0;
        return;
    case 16200:
        *c = 0;
        *s = -1;
        return;
    default:
        break;
    }
    // 10800 units make a half turn, so there are 60 to the degree: 2700 is 45 degrees.
    double t = double(a) * 3.1415926535 / 10800;
    *c = GeomCos(t);
    *s = GeomSin(t);
}

// Turns the shape's centre about the pin at (px, py), then finds its box. `turned` becomes true
// only when PadRotate had to compute the box of an oblique shape; CompPinPadGet uses that to
// decide whether the pad needs an angle.
void PadShapePlace(int32_t px, int32_t py, const PadShape* shape, int32_t angle, PlacedShape* out,
                   bool* turned) {
    int32_t a = AngNormalize(angle);
    int32_t cx = shape->x, cy = shape->y;
    PtRotateExact(px, py, a, &cx, &cy);
    out->cx = cx;
    out->cy = cy;
    out->code = shape->code;
    *turned = false;
    // Shapes that turn freely skip PadRotate at oblique angles too, and take the extents of the
    // quarter turn below: a round pad at 2700 gets q = 0 and keeps its extents unchanged.
    if (a % kAngRight != 0 && !TurnsFreely(shape->code)) {
        PadRotate(cx, cy, shape, a, &out->minX, &out->minY, &out->maxX, &out->maxY);
        *turned = true;
        return;
    }
    // A quarter turn q exchanges the extents (left, bottom, right, top):
    // the side that faces direction k on the board is extent (k - q) mod 4.
    int32_t q = a / kAngRight;
    // With extents (10, 20, 30, 40) about centre (0, 0) and q = 1, the indices are 3, 0, 1, 2 and
    // the box runs from (-40, -10) to (20, 30): the old top now faces left.
    int32_t e[4];
    std::memcpy(e, shape->ext, sizeof e);
    out->minX = cx - e[(4 - q) % 4];
    out->minY = cy - e[(5 - q) % 4];
    out->maxX = cx + e[(6 - q) % 4];
    out->maxY = cy + e[(7 - q) % 4];
}

// Box of a shape turned about the middle of its extents, which differs from (cx, cy) when opposite
// extents are unequal. The angle goes to PadCosSin, which normalizes it.
void PadRotate(int32_t cx, int32_t cy, const PadShape* shape, int32_t angle, int32_t* minX,
               int32_t* minY, int32_t* maxX, int32_t* maxY) {
    if (shape->code == kPadUndef) ErrReport(kErrRotateUndef, cx);
    if (shape->code > kPadAnnular) ErrReport(kErrRotateCode, shape->code);
    double x1 = double(cx) - shape->ext[0], y1 = double(cy) - shape->ext[1];
    double x2 = double(cx) + shape->ext[2], y2 = double(cy) + shape->ext[3];
    double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
    double hx = (x2 - x1) / 2, hy = (y2 - y1) / 2;
    double c, s;
    PadCosSin(angle, &c, &s);
    // The box must cover all four turned corners. Each offset is truncated before the middle is
    // added: half sizes 50 and 20 at 45 degrees give a largest offset of 49.49, hence 49 both
    // ways.
    if (shape->code == kPadSquare || shape->code == kPadRect) {
        // The outputs may come in uninitialized, so the first corner sets them without a
        // comparison.
        bool first = true;
        for (int sx = -1; sx <= 1; sx += 2) {
            for (int sy = -1; sy <= 1; sy += 2) {
                double dx = sx * hx, dy = sy * hy;
                int32_t x = Trunc(mx + Trunc(dx * c - dy * s));
                int32_t y = Trunc(my + Trunc(dx * s + dy * c));
                if (first || x < *minX) *minX = x;
                if (first || y < *minY) *minY = y;
                if (first || x > *maxX) *maxX = x;
                if (first || y > *maxY) *maxY = y;
                first = false;
            }
        }
        return;
    }
    // The stadium shapes: a straight part of length 2d along the longer side
    // with round ends of radius r.
    double r = hx < hy ? hx : hy;
    // Half sizes 50 and 20 give r = 20 and d = 30. At 45 degrees a and b are both 21, so the box
    // reaches 41 from the middle each way. Equal half sizes give d = 0, a circle whose box doesn't
    // depend on the angle.
    double d = std::fabs(hx - hy);
    double a, b;
    if (hx >= hy) {
        a = Trunc(std::fabs(c) * d);
        b = Trunc(std::fabs(s) * d);
    } else {
        a = Trunc(std::fabs(s) * d);
        b = Trunc(std::fabs(c) * d);
    }
    *minX = Trunc(mx - r - a);
    *minY = Trunc(my - r - b);
    *maxX = Trunc(mx + r + a);
    *maxY = Trunc(my + r + b);
}

// ---- the table ----------------------------------------------------------------

void CompInit() {
    // Pages must have been dropped by CompReset before a new start; a page still set here is
    // reported.
    for (Component* page : g_page)
        if (page) ErrReport(kErrInitPages, 0);
    SetCount(0);
}

// Only forgets the page pointers. The pages belong to the database pool and aren't released here.
void CompReset() {
    for (Component*& page : g_page)
        page = nullptr;
    g_count = 0;
}

int32_t CompCount() {
    return g_count;
}

// Returns the number of a new, zeroed record at the end. Its recordId stays 0 until the first
// CompPut assigns one.
int32_t CompAdd() {
    if (g_count >= kCompMax) {
        char text[LANG_TEXT_MAX + 1];
        if (!LangIsLoaded() || !LangGetString(kErrTooMany, LANG_TEXT_MAX, text))
            std::strcpy(text, "Too many components");
        FatalErrorAlert(kErrTooMany, text);
    }
    int32_t n = g_count + 1;
    Component*& page = g_page[n / kCompPageSize];
    // A page is allocated when the first number in it is reached, and CompDelete keeps it, so a
    // later add may find it already there. The record is therefore cleared explicitly below.
    if (!page)
        page = static_cast<Component*>(
            PoolAlloc(int32_t(sizeof(Component)) * kCompPageSize, kPoolDb, kErrPage));
    std::memset(Slot(n), 0, sizeof(Component));
    SetCount(n);
    DbSetModified();
    return n;
}

void CompGet(int32_t c, Component* out) {
    if (c < 1 || c > g_count) ErrReport(kErrGetIndex, c);
    if (!g_page[c / kCompPageSize]) ErrReport(kErrGetPage, c);
    std::memcpy(out, Slot(c), sizeof(Component));
}

// The pointer leads into the table itself. CompDelete and CompSort move records between slots, so
// after either call it may show another component; use CompGet for a copy that must last.
const Component* CompRef(int32_t c) {
    if (c < 1 || c > g_count) ErrReport(kErrRefIndex, c);
    if (!g_page[c / kCompPageSize]) ErrReport(kErrRefPage, c);
    return Slot(c);
}

// Works from a record rather than a number, so that CompPut can measure a component before storing
// it. When no pad is found it returns false and leaves the outputs unset.
bool CompPadBox(const Component* record, int32_t* minX, int32_t* minY, int32_t* maxX,
                int32_t* maxY) {
    int32_t s = record->symbol;
    if (s < 1) return false;
    int32_t pins = SymPinCount(s);
    int32_t layers = LayerCount();
    bool any = false;
    for (int32_t p = 1; p <= pins; ++p) {
        PlacedPin pin;
        SymPinGet(record, p, &pin);
        for (int32_t l = 1; l <= layers; ++l) {
            const ThruLayer* block = ThruPadRef(pin.thru, l);
            // A layer whose first shape is UNDEF counts as having no pad, whatever shapes follow.
            // CompPinAt applies the same test.
            if (block->shapeCount == 0 || block->shape[0].code == kPadUndef) continue;
            int32_t a = AngNormalize(int32_t(block->rotation) + record->angle);
            int32_t shapes =
                block->shapeCount > kThruShapes ? int32_t(kThruShapes) : int32_t(block->shapeCount);
            for (int32_t j = 0; j < shapes; ++j) {
                PlacedShape box;
                bool turned;
                PadShapePlace(pin.x, pin.y, &block->shape[j], a, &box, &turned);
                if (!any || box.minX < *minX) *minX = box.minX;
                if (!any || box.minY < *minY) *minY = box.minY;
                if (!any || box.maxX > *maxX) *maxX = box.maxX;
                if (!any || box.maxY > *maxY) *maxY = box.maxY;
                any = true;
            }
        }
    }
    return any;
}

// Checks without storing anything: returns 0 when CompPut would accept the record. compRef is held
// against kCompMax, not the current count, so it may name a component that hasn't been added yet.
ErrCode CompPutCheck(int32_t c, const Component* record, int32_t* number) {
    PutRefusal fail(number);
    if (c < 1 || c > g_count) return fail(kErrPutIndex, c);
    if (record->symbol < 0 || record->symbol > SymCount())
        return fail(kErrPutSymbol, record->symbol);
    if (record->compRef < 0 || record->compRef > kCompMax)
        return fail(kErrPutCompRef, record->compRef);
    return 0;
}

// Stores a copy with normalized angle and, unless the database is trusted, a box recomputed from
// the pads. The caller's record isn't updated; read the component again to see the new box, as
// MakeOutline does.
void CompPut(int32_t c, const Component* record) {
    int32_t number = 0;
    if (ErrCode code = CompPutCheck(c, record, &number)) ErrReport(code, number);
    Component comp;
    std::memcpy(&comp, record, sizeof comp);
    comp.angle = int16_t(AngNormalize(comp.angle));
    if (DbIsTrusted()) {
        DbExtentAdd(comp.minX, comp.minY, comp.maxX, comp.maxY);
    } else if (comp.symbol > 0) {
        int32_t x1, y1, x2, y2;
        if (CompPadBox(&comp, &x1, &y1, &x2, &y2)) {
            comp.minX = x1;
            comp.minY = y1;
            comp.maxX = x2;
            comp.maxY = y2;
        } else {
            // A symbol without pads shrinks the box to the component's position, so a stale box
            // can't survive.
            comp.minX = comp.maxX = comp.x;
            comp.minY = comp.maxY = comp.y;
        }
        DbExtentAdd(comp.minX, comp.minY, comp.maxX, comp.maxY);
    }
    // A nonzero id is kept, so storing a component again doesn't change its identity.
    if (comp.recordId == 0) comp.recordId = DbNextRecordId();
    std::memcpy(Slot(c), &comp, sizeof comp);
    DbSetModified();
}

// Compares name ids instead of texts; a text unknown to the name table can't belong to a
// component. With duplicate names the lowest number wins.
int32_t CompFind(const char* text) {
    NameId id = NameLookup(text);
    if (id == 0) return 0;
    for (int32_t c = 1; c <= g_count; ++c)
        if (Slot(c)->name == id) return c;
    return 0;
}

// Start with 0 and pass each answer back as `after` to visit the components of symbol s in
// ascending order; 0 ends the walk.
int32_t CompNextWithSym(int32_t after, int32_t s) {
    if (after < 0) ErrReport(kErrNextAfter, after);
    if (s < 1 || s > SymCount()) ErrReport(kErrNextSymbol, s);
    for (int32_t c = after + 1; c <= g_count; ++c)
        if (Slot(c)->symbol == s) return c;
    return 0;
}

void CompHook(int32_t) {}

// ---- renumbering ------------------------------------------------------------------

namespace {

// Every reference to components through the map (old 0..count -> new);
// `live` records are in the table now.
void CompRenumber(const std::vector<int16_t>& map, int32_t count, int32_t live) {
    // `map` holds count + 1 entries, where entry 0 stands for no component and a target of 0 means
    // the component is gone.
    if (g_connHook) g_connHook(map.data(), count);
    // Only compRef changes below, so the boxes needn't be measured again; CompPut keeps the stored
    // box while the database is trusted.
    DbTrustedScope trusted;
    for (int32_t c = 1; c <= live; ++c) {
        const Component* ref = Slot(c);
        int32_t r = ref->compRef;
        if (r < 1 || r > count || map[size_t(r)] == r) continue;
        Component comp;
        std::memcpy(&comp, ref, sizeof comp);
        comp.compRef = map[size_t(r)];
        CompPut(c, &comp);
    }
    if (g_ownerHook) g_ownerHook(map.data(), count);
}

} // namespace

// Closes the gap by moving every later record down one, which changes their numbers; references,
// attributes and the journal then follow through the map.
void CompDelete(int32_t c) {
    if (c < 1 || c > g_count) ErrReport(kErrDeleteIndex, c);
    int32_t old = g_count;
    for (int32_t i = c; i < old; ++i)
        std::memcpy(Slot(i), Slot(i + 1), sizeof(Component));
    std::memset(Slot(old), 0, sizeof(Component));
    // Deleting 3 of 5 gives 0, 1, 2, 0, 3, 4: references to 3 are cleared, 4 becomes 3 and 5
    // becomes 4. For the journal, entry 3 is then changed to 5.
    std::vector<int16_t> map(size_t(old) + 1);
    for (int32_t i = 0; i <= old; ++i)
        map[size_t(i)] = int16_t(i < c ? i : i - 1);
    map[size_t(c)] = 0;
    CompRenumber(map, old, old - 1);
    SetCount(old - 1);
    DbSetModified();
    DbAttrRenumber(kRecComponent, map.data(), old);
    // In the journal the deleted component moves one past the new last
    // index, where an undo finds it again.
    map[size_t(c)] = int16_t(old);
    AltRenumber(kRecComponent, map.data(), old);
    // The rebuild comes last, when the records, the count, the attributes and the journal already
    // agree on the new numbers.
    if (g_rebuildHook) g_rebuildHook();
}

// Sorts by name and returns the new number of component c, so a caller can keep hold of it. A c
// outside the table, such as 0, comes back unchanged.
int32_t CompSort(int32_t c) {
    int32_t count = g_count;
    // The second callback swaps whole records only; compRef values still hold old numbers until
    // CompRenumber runs.
    std::vector<int16_t> map = DbSortIndex(
        count, [](int32_t row) { return NameText(Slot(row)->name); },
        [](int32_t a, int32_t b) {
            Component t;
            std::memcpy(&t, Slot(a), sizeof t);
            std::memcpy(Slot(a), Slot(b), sizeof t);
            std::memcpy(Slot(b), &t, sizeof t);
        });
    // An empty map means there is nothing to renumber, so the hooks and the modified mark are
    // skipped.
    if (map.empty()) return c;
    CompRenumber(map, count, count);
    DbSetModified();
    DbAttrRenumber(kRecComponent, map.data(), count);
    AltRenumber(kRecComponent, map.data(), count);
    if (g_rebuildHook) g_rebuildHook();
    PoolReset(kPoolRenumber);
    return (c >= 1 && c <= count) ? map[size_t(c)] : c;
}

void CompSetConnRenumberHook(CompRenumberHook hook) {
    g_connHook = hook;
}
void CompSetOwnerRenumberHook(CompRenumberHook hook) {
    g_ownerHook = hook;
}
void CompSetConnRebuildHook(void (*hook)()) {
    g_rebuildHook = hook;
}

// ---- placed pins -------------------------------------------------------------------

int32_t CompPinAt(int32_t x, int32_t y, int32_t layer, int32_t* position, int32_t* pin) {
    // `position` and `pin` are both input and output: start with position 0, and pass the last
    // answer back unchanged to continue. When nothing more is found, 0 is returned and both keep
    // their values.
    if (*position < 0 || *position > g_count) ErrReport(kErrPinAtPosition, *position);
    if (layer < 0 || layer > LayerCount()) ErrReport(kErrPinAtLayer, layer);
    // After an answer the search goes on with the next pin of the same
    // component, so that every pin at the point is met.
    int32_t c = *position;
    int32_t firstPin = 1;
    // After an answer of component 3, pin 2, the search resumes at component 3, pin 3. A position
    // with pin 0 resumes at the following component instead.
    if (c >= 1 && *pin >= 1)
        firstPin = *pin + 1;
    else
        ++c;
    // firstPin applies only to the component being resumed; the loop step resets it, on `continue`
    // as well.
    for (; c <= g_count; ++c, firstPin = 1) {
        const Component* comp = Slot(c);
        if (comp->symbol < 1 || x < comp->minX || x > comp->maxX || y < comp->minY ||
            y > comp->maxY)
            continue;
        int32_t pins = SymPinCount(comp->symbol);
        for (int32_t p = firstPin; p <= pins; ++p) {
            PlacedPin placed;
            SymPinGet(comp, p, &placed);
            if (placed.x != x || placed.y != y) continue;
            // Layer 0 accepts a pin at the point whether or not it has a pad.
            if (layer != 0) {
                const ThruLayer* block = ThruPadRef(placed.thru, layer);
                if (block->shapeCount == 0 || block->shape[0].code == kPadUndef) continue;
            }
            *position = c;
            *pin = p;
            return 1;
        }
    }
    return 0;
}

// True when the whole disc lies inside the shape, touching the edge included. The 64-bit values
// keep sums and squares of coordinates from overflowing 32 bits.
bool PlacedShapeHoldsDisc(const PlacedShape& shape, int64_t x, int64_t y, int64_t r) {
    const int64_t x1 = shape.minX, y1 = shape.minY, x2 = shape.maxX, y2 = shape.maxY;
    const int64_t midX = (x1 + x2) / 2, midY = (y1 + y2) / 2;
    // The disc lies within the shape's core (a point, or the axis of an
    // oblong) grown by `grown`.
    const auto nearCore = [&](int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t grown) {
        // A disc larger than the shape must be refused first: `inner` would be negative, and its
        // square could still pass the test.
        if (grown < r) return false;
        const int64_t dx = x - std::clamp(x, std::min(ax, bx), std::max(ax, bx));
        const int64_t dy = y - std::clamp(y, std::min(ay, by), std::max(ay, by));
        const int64_t inner = grown - r;
        return dx * dx + dy * dy <= inner * inner;
    };
    switch (shape.code) {
    case kPadSquare:
    case kPadRect:
        return x - r >= x1 && x + r <= x2 && y - r >= y1 && y + r <= y2;
    case kPadRound:
        return nearCore(midX, midY, midX, midY, std::min(x2 - x1, y2 - y1) / 2);
    case kPadOblong:
    case kPadOval: {
        // A 100 by 40 box from (0, 0) has half = 20 and an axis from (20, 20) to (80, 20). A disc
        // of radius 5 at (90, 20) is 10 from the axis, within 20 - 5 = 15, so it is held.
        const int64_t half = std::min(x2 - x1, y2 - y1) / 2;
        if (x2 - x1 >= y2 - y1) return nearCore(x1 + half, midY, x2 - half, midY, half);
        return nearCore(midX, y1 + half, midX, y2 - half, half);
    }
    default:
        return false;
    }
}

void CompPinPadGet(int32_t c, int32_t pin, int32_t layer, PlacedPin* placed, PlacedPad* pad) {
    if (c < 1 || c > g_count) ErrReport(kErrPadGetIndex, c);
    const auto* comp = static_cast<const Component*>(AltRef(kRecComponent, c));
    SymPinGet(comp, pin, placed);
    // Read in place: the stack's layer block is only looked at.
    const ThruLayer& block = *ThruPadRef(placed->thru, layer);
    // Clearing first leaves unused shapes zero and the angle 0; the angle is set only when a shape
    // was turned obliquely.
    std::memset(pad, 0, sizeof *pad);
    pad->flags = block.flags;
    pad->count =
        uint8_t(block.shapeCount > kThruShapes ? int32_t(kThruShapes) : int32_t(block.shapeCount));
    int32_t a = AngNormalize(int32_t(block.rotation) + comp->angle);
    for (int32_t j = 0; j < pad->count; ++j) {
        bool turned;
        PadShapePlace(placed->x, placed->y, &block.shape[j], a, &pad->shape[j], &turned);
        if (turned) pad->angle = int16_t(a);
    }
}

// A pin counts as surface-mount when its padstack has a pad on exactly one layer without flag 4. A
// padstack with pads on several such layers, or on none, does not.
bool CompPinIsSmt(int32_t c, int32_t pin) {
    const Component* comp = CompRef(c);
    int32_t t = SymPinThru(comp->symbol, pin);
    int32_t layers = LayerCount();
    int32_t on = 0;
    for (int32_t l = 1; l <= layers; ++l) {
        if (LayerRef(l)->flags & kLayerNoRoute4) continue;
        if (PadstackOnLayer(t, l)) ++on;
    }
    return on == 1;
}

void CompRegister() {
    // Makes the table reachable by record kind. CompReset serves as the free step, which must come
    // before CompInit runs again.
    DbRegisterTable<&CompGet, &CompPut, &CompRef>(
        kRecComponent,
        {.init = &CompInit, .free = &CompReset, .add = &CompAdd, .del = &CompDelete});
}
