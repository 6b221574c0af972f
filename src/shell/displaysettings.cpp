// The board view's colour tables and pen set-up. The tables are one block
// from the colour pool; a fill starts from the defaults and applies the
// ColorEntry records in their sorted order, a later record overriding an
// earlier one. A record never writes outside the tables: its layer must be
// 255 or a layer of the design (0..layer count), else it is ignored with a
// warning line in the activity log.
#include "shell/displaysettings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "db/attrs.h"
#include "db/dbheader.h"
#include "db/dblog.h"
#include "db/pool.h"
#include "db/thru.h"
#include "shell/boardcanvas.h"
#include "shell/shellstate.h"

namespace {

enum : ErrCode { kErrColourTablesAlloc = 35018 };
enum : int32_t { kWarningMax = 120 };

// The colour pool (one pool per owner code) and its generation: a record
// that allocates opens a fresh pool, and the tables of any other record,
// which carry an older generation, count as not allocated from then on.
int32_t s_pool = 0;
uint32_t s_generation = 0;

const uint32_t kPalette[kPaletteSize] = {kColourBlack,  kColourBlue, kColourRed,
                                         kColourGreen,  kColourYellow, kColourCyan,
                                         kColourMagenta, kColourWhite};

// Clamps the design's layer count to 0..kMaxLayers; the setters, the record check and the via-type
// table all use this as their upper bound.
int32_t Layers() {
    int32_t n = DbHdr().layerCount;
    return n < 0 ? 0 : (n > kMaxLayers ? int32_t(kMaxLayers) : n);
}

// Every layer of a table: the colour, on where the layer is visible.
void TableAll(DisplaySettings* d, int32_t table, uint32_t word) {
    ColorTableSet(d, table, kColourLayerAll, word);
}

// Unlike TableAll, this writes every slot of the table, those above the layer count too, and does
// not look at the visibility flags.
void TableFill(DisplaySettings* d, int32_t table, bool on, uint32_t word) {
    for (int32_t l = 0; l < kLayerSlots; ++l)
        TableSlot(d, table, l) = ColourSlot{uint8_t(on ? 1 : 0), word};
}

// The per-layer table of a kind that colours one table.
int32_t TableOfKind(int32_t kind) {
    switch (kind) {
    case kColourVia: return kTableVia;
    case kColourViaPad: return kTableViaPad;
    case kColourConn: return kTableConn;
    case kColourConn2: return kTableConn2;
    default: return kTableMarker;
    }
}

// The fixed colour of a kind (routing box, fourth colour, grid).
ColourSlot* FixedOfKind(DisplaySettings* d, int32_t kind) {
    switch (kind) {
    case kColourRoutingBox: return &d->routingBox;
    case kColourFourth: return &d->fourth;
    default: return &d->grid;
    }
}

// Applies one record on top of what the defaults and the earlier records left, so the result
// depends on the order of the calls.
void ApplyEntry(DisplaySettings* d, const ColorEntry& e) {
    const int32_t layer = e.layer;
    const uint32_t word = uint32_t(e.color);
    if (e.kind > kColourKindMax) ErrReport(kErrColourKind, e.kind);
    if (e.kind == kColourObstacle && e.subKind > kObstacleKindAll)
        ErrReport(kErrColourObstacleKind, e.subKind);
    if (e.kind == kColourText && e.subKind > kTextKindAll) ErrReport(kErrColourTextKind, e.subKind);
    // Kinds 1 to 9 except the routing box (8) use the layer field; for the others it is not looked
    // at, so an odd layer there gives no warning.
    const bool perLayer = e.kind >= kColourLayer && e.kind <= kColourMarker &&
                          e.kind != kColourRoutingBox;
    // In a design of 4 layers a record for layer 6 is dropped here, while 255 passes and reaches
    // layers 0 to 4.
    if (perLayer && layer != kColourLayerAll && layer > Layers()) {
        char text[kWarningMax];
        std::snprintf(text, sizeof text, "colour entry of kind %d for layer %d ignored",
                      int(e.kind), layer);
        LogAppend("*** Warning:", text);
        DebugPrint("*** Warning: %s", text);
        return;
    }
    switch (e.kind) {
    case kColourBackground:
        ColorTableEnable(&d->background, word);
        ColorTableEnable(&d->contrast, word == 0 ? kColourWhite : kColourBlack);
        break;
    case kColourLayer:
        // Goes through all 34 tables (5 single ones, 21 obstacle, 8 text). This also switches on
        // the second connection table, which starts off, where the layer is visible.
        for (int32_t t = 0; t < kColourTables; ++t)
            ColorTableSet(d, t, layer, word);
        break;
    case kColourObstacle:
        if (e.subKind == kObstacleKindAll) {
            for (int32_t k = 0; k < kObstacleKinds; ++k)
                ColorTableSet(d, kTableObstacle + k, layer, word);
        } else {
            // The sub-kind is an offset from the first obstacle table: kind 5 lands in table 5 + 5
            // = 10.
            ColorTableSet(d, kTableObstacle + e.subKind, layer, word);
        }
        break;
    case kColourText:
        if (e.subKind == kTextKindAll) {
            for (int32_t k = 0; k < kTextTables; ++k)
                ColorTableSet(d, kTableText + k, layer, word);
            // Text obstacles have their colour in an obstacle table, outside the text range, so
            // the all-texts record has to set it separately. A record for a single text kind
            // leaves it alone.
            ColorTableSet(d, int32_t(kTableObstacle) + kObstacleKindText, layer, word);
        } else {
            ColorTableSet(d, kTableText + e.subKind, layer, word);
        }
        if (e.subKind == kTextKindPinName) d->pinNames = 1;
        break;
    case kColourVia:
    case kColourViaPad:
    case kColourConn:
    case kColourConn2:
    case kColourMarker:
        ColorTableSet(d, TableOfKind(e.kind), layer, word);
        break;
    default:
        ColorTableEnable(FixedOfKind(d, e.kind), word);
        break;
    }
}

} // namespace

DisplaySettings* Display() {
    return g_shell.display;
}

uint32_t PaletteColour(int32_t index) {
    return index >= 0 && index < kPaletteSize ? kPalette[index] : kColourBlack;
}

// A non-null pointer is not enough: when another record allocates, it closes the pool this
// record's tables were in and leaves the pointer standing. The older generation is what tells such
// a record apart.
bool TablesLive(const DisplaySettings* d) {
    return d && d->tables && d->poolGeneration == s_generation && s_pool > 0 &&
           PoolOwner(s_pool) == kPoolOwnerColours;
}

// Closes the current pool before opening the next, which ends the tables of whichever record held
// it. Pointers into the old tables must not be kept across this call.
void allocColorAssignmentTables(DisplaySettings* d) {
    if (s_pool > 0 && PoolOwner(s_pool) == kPoolOwnerColours) PoolClose(s_pool);
    s_pool = PoolOpen(kPoolOwnerColours);
    if (s_pool <= 0) ErrFatal(kErrColourPool);
    const int32_t pool = s_pool;
    d->poolGeneration = ++s_generation;
    d->tables = static_cast<ColourTables*>(
        PoolNewPtr(int32_t(sizeof(ColourTables)), pool, kErrColourTablesAlloc));
    int32_t vias = ViaTypeSlots();
    // One byte more than the count, because padstacks are numbered from 1 and the last number is
    // itself an index.
    d->viaTypes = static_cast<uint8_t*>(PoolNewPtr(vias + 1, pool, kErrColourTablesAlloc));
    std::memset(d->tables, 0, sizeof(ColourTables));
    std::memset(d->viaTypes, 0, size_t(vias) + 1);
    d->viaTypeCount = int16_t(vias);
    // A new allocation makes hidden layers visible again; only a refill keeps the flags.
    for (int32_t l = 0; l < kLayerSlots; ++l)
        d->visible[l] = 1;
    // The slots are zeroed at this point, so DisplayPrepare must see the record as unfilled and
    // run the fill before painting.
    d->tablesFilled = 0;
    if (g_verbose) DebugPrint("allocColorAssignmentTables: Done");
}

// The pool is closed only if it is this record's; one taken over by another record stays open. The
// pointers are cleared either way, so a second call does nothing more.
void DisplayColorsClose(DisplaySettings* d) {
    if (TablesLive(d)) {
        PoolClose(s_pool);
        s_pool = 0;
        // Raised on closing as well, so a record that still carries the old number cannot match.
        ++s_generation;
    }
    d->tables = nullptr;
    d->viaTypes = nullptr;
    d->tablesReady = 0;
    d->tablesFilled = 0;
}

void DisplayColorsInit(DisplaySettings* d) {
    allocColorAssignmentTables(d);
    if (BoardCanvas* c = Canvas()) {
        c->PenSize(1, 1);
        c->Mode(kPenModeCopy);
        c->Pattern(1);
    }
}

void ColorTableEnable(ColourSlot* slot, uint32_t word) {
    slot->on = 1;
    slot->word = word;
}

// The colour is stored for a hidden layer too, with the slot off. The on flag is a copy of the
// visibility at this moment, so a later change of visibility shows only after the tables are
// filled again.
void ColorTableSet(DisplaySettings* d, int32_t table, int32_t layer, uint32_t word) {
    const int32_t layers = Layers();
    if (layer == kColourLayerAll) {
        for (int32_t l = 0; l <= layers; ++l)
            TableSlot(d, table, l) = ColourSlot{uint8_t(d->visible[l] ? 1 : 0), word};
        return;
    }
    if (layer < 0 || layer > layers) return;
    TableSlot(d, table, layer) = ColourSlot{uint8_t(d->visible[layer] ? 1 : 0), word};
}

void DisplayColorsFill(DisplaySettings* d) {
    if (!TablesLive(d)) allocColorAssignmentTables(d);
    // Stays 0 until the last table is written, so that a half-built set of colours is not taken as
    // ready to draw.
    d->tablesReady = 0;
    // Has to come before the loop over the records, which reads them by number from 1 and lets the
    // last one win.
    ColorSort();
    d->background = ColourSlot{1, kColourWhite};
    d->contrast = ColourSlot{1, kColourBlack};
    d->routingBox = ColourSlot{1, kColourBlack};
    d->fourth = ColourSlot{1, kColourBlack};
    d->grid = ColourSlot{1, kColourGrey};
    // These two differ from the defaults below: the second connection table is off until a record
    // colours it, and the marker table is on for all slots, hidden layers included.
    TableFill(d, kTableConn2, false, kColourWhite);
    TableFill(d, kTableMarker, true, kColourRed);
    d->pinNames = 0;
    TableAll(d, kTableConn, 0);
    TableAll(d, kTableVia, 0);
    TableAll(d, kTableViaPad, 0);
    for (int32_t k = 0; k < kObstacleKinds; ++k)
        TableAll(d, kTableObstacle + k, 0);
    for (int32_t k = 0; k < kTextTables; ++k)
        TableAll(d, kTableText + k, 0);
    for (int32_t n = 1, count = ColorCount(); n <= count; ++n) {
        ColorEntry e;
        ColorGet(n, &e);
        ApplyEntry(d, e);
    }
    // Comes after the records because a layer record or an all-obstacles record has coloured this
    // table as well.
    TableAll(d, int32_t(kTableObstacle) + kObstacleKindNull, 0);
    d->tablesFilled = 1;
    d->tablesReady = 1;
}

namespace {

} // namespace

// The via-type table has a slot for every padstack, the pads of
// component pins as well as the vias: a pin whose padstack lay beyond the
// vias' count had no layer beneath the active one, and its pads (those of
// a surface-mount pin on another layer) were not drawn at all.
int32_t ViaTypeSlots() {
    // The upper limit is there because the count is kept in an int16_t. With 40 vias and 55
    // padstacks the result is 55.
    return std::clamp<int32_t>(std::max<int32_t>(DbHdr().viaCount, ThruCount()), 0, INT16_MAX);
}

namespace {

// The bounding box of a padstack's shapes on one layer. When any is false there is no pad and the
// other fields mean nothing.
struct PadBox {
    bool any;
    int32_t minX, minY, maxX, maxY;
    uint8_t code;
};

// Joins the boxes of the defined shapes. The extents are distances from the shape's own point: x
// 10 with ext[0] 5 and ext[2] 7 spans 5 to 17. The code kept is that of the first defined shape,
// even when others follow.
PadBox PadBoxOf(int32_t viaType, int32_t layer) {
    PadBox b{};
    if (!PadstackOnLayer(viaType, layer)) return b;
    const ThruLayer* block = ThruPadRef(viaType, layer);
    for (int32_t j = 0; j < block->shapeCount && j < kThruShapes; ++j) {
        const PadShape& s = block->shape[j];
        if (s.code == kPadUndef) continue;
        int32_t x1 = s.x - s.ext[0], y1 = s.y - s.ext[1], x2 = s.x + s.ext[2], y2 = s.y + s.ext[3];
        if (!b.any) {
            b = PadBox{true, x1, y1, x2, y2, s.code};
        } else {
            b.minX = std::min(b.minX, x1);
            b.minY = std::min(b.minY, y1);
            b.maxX = std::max(b.maxX, x2);
            b.maxY = std::max(b.maxY, y2);
        }
    }
    return b;
}

// True when the outer pad hides the inner one. A round outer pad counts only against another round
// one, since the corners of a different shape could show although its box fits. An empty outer box
// hides nothing.
bool Within(const PadBox& inner, const PadBox& outer) {
    return outer.any && inner.minX >= outer.minX && inner.minY >= outer.minY &&
           inner.maxX <= outer.maxX && inner.maxY <= outer.maxY &&
           (inner.code == outer.code || outer.code != kPadRound);
}

} // namespace

// Starts from the pad on the active layer and walks the others upwards; each pad that sticks out
// of the chosen one replaces it. With the same shape, 20 wide on active layer 1, 30 on layer 2 and
// 25 on layer 3, the entry is 2, because layer 3 fits inside layer 2.
void ViaTypeTableCompute(DisplaySettings* d, int32_t activeLayer) {
    if (!TablesLive(d) || !d->viaTypes) return;
    const int32_t layers = Layers();
    // Bounded by both counts, as the table was sized earlier and the number of padstacks may have
    // changed since.
    for (int32_t t = 1; t <= d->viaTypeCount && t <= ThruCount(); ++t) {
        d->viaTypes[t] = 0;
        PadBox chosen = activeLayer >= 0 && activeLayer <= layers ? PadBoxOf(t, activeLayer)
                                                                   : PadBox{};
        for (int32_t l = 1; l <= layers; ++l) {
            if (l == activeLayer || !TableSlot(d, kTableViaPad, l).on) continue;
            PadBox pad = PadBoxOf(t, l);
            if (!pad.any || Within(pad, chosen)) continue;
            d->viaTypes[t] = uint8_t(l);
            chosen = pad;
        }
    }
}

// The order matters: an allocation marks the tables unfilled, which triggers the fill, and the
// via-type table reads the via-pad slots that the fill has set.
void DisplayPrepare(DisplaySettings* d) {
    if (!TablesLive(d) || ViaTypeSlots() != d->viaTypeCount) allocColorAssignmentTables(d);
    if (!d->tablesFilled) DisplayColorsFill(d);
    AppWindow* w = FrontAppWindowOf();
    ViaTypeTableCompute(d, w->activeLayer);
}

// Colour, size and mode are set on each call. Only the pattern can carry over from an earlier
// call, when the kind is negative, so a routine that needs a solid pen has to pass 0.
void SetDrawPenEx(int32_t patternKind, int32_t penWidth, int32_t penHeight, uint32_t word,
                  int32_t mode) {
    BoardCanvas* c = Canvas();
    if (!c) return;
    c->Colour(word);
    c->PenSize(penWidth < 1 ? 1 : penWidth, penHeight < 1 ? 1 : penHeight);
    if (mode == 3 || mode == 4)
        c->Mode(kPenModeXorRaw);
    else if (mode == 0)
        c->Mode(kPenModeXor);
    else
        c->Mode(kPenModeCopy);
    if (patternKind > 0)
        c->Pattern(2);
    else if (patternKind == 0)
        c->Pattern(1);
}

void SetDrawPen(int32_t patternKind, int32_t penSize, uint32_t word, int32_t mode) {
    SetDrawPenEx(patternKind, penSize, penSize, word, mode);
}
