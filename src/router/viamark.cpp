// Marking the via map around pads. The pad's own mark and the corridors are
// whole rectangles written two cells at a time (ViaMapMarkRect); the via's
// reach is marked on the grid points that lie within it, tested against
// each placed pad shape. The pin's box on a layer is the union of its
// placed pad shapes. A pin whose placed flags carry 0x100 and a via type
// without a pad on the layer leave the map untouched. While
// ViaMapBlockAreas runs, every pad entry's box on a layer is placed once
// and kept for all via types and for the corridors of its neighbours.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "db/comps.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/shellsvc.h"
#include "db/symbols.h"
#include "db/thru.h"
#include "router/completion.h"
#include "router/gather.h"
#include "router/layertab.h"
#include "router/maze.h"
#include "router/mzgrid.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "router/padexit.h"
#include "router/viamap.h"
#include "router/windowcells.h"
#include "router/windowrevisit.h"

namespace {

enum : int32_t {
    kViaAbortPoll = 32,       // pad entries between two polls of the abort key
    kPinNoViaMark = 0x100,    // placed pin flag: no via marks around it
    kViaPadInset = 2,         // the pad's own mark keeps 2 cells inside its box
    kViaPadClearRow = 2,      // via-to-pad clearance: row 2 ...
    kViaPadClearColumn = 1,   // ... column 1 of the layer's block
    kCorridorReachFactor = 4, // gathering reach around the pin, in via reaches
    kViaBlockColumn = 0x20,   // maze via-block bit of a corridor along y
    kViaBlockRow = 0x10,      // ... along x
};

struct PinBox {
    int32_t cx, cy;
    int32_t minX, minY, maxX, maxY;
};

enum : uint8_t {
    kBoxUnknown = 0,
    kBoxShapes = 1, // the pin has shapes on the layer
    kBoxNone = 2,   // it has none
    kBoxShapeBits = 3,
    kBoxTightKnown = 0x20, // whether the pad stands in a tight row is known ...
    kBoxTight = 0x40,      // ... and it does
    kBoxNoMark = 0x80,     // the placed pin's flags carry 0x100
};

// The boxes of pad entries per layer while ViaMapBlockAreas runs, and
// whether each pad stands in a tight row: neither depends on the via type,
// and the marking changes no pad, net or rule.
struct BoxCache {
    bool on = false;
    int32_t layers = 0;
    int64_t halfWidth = 0;      // half the design's narrowest track
    std::vector<PinBox> box;    // [entry x (layers + 1) + layer]
    std::vector<uint8_t> state; // kBox... of each slot
};
BoxCache s_cache;

size_t CacheSlot(int32_t entry, int32_t layer) {
    return size_t(entry) * size_t(s_cache.layers + 1) + size_t(layer);
}

// The pin's centre and the union of its pad shapes on the layer; false
// without a shape.
bool PinBoxOn(int32_t comp, int32_t pin, int32_t layer, PinBox* out, int32_t* pinFlags) {
    PlacedPin placed;
    PlacedPad pad;
    CompPinPadGet(comp, pin, layer, &placed, &pad);
    if (pinFlags) *pinFlags = uint16_t(placed.word);
    if (pad.count == 0 || pad.shape[0].code == kPadUndef) return false;
    out->cx = placed.x;
    out->cy = placed.y;
    return PlacedPadDefinedBox(pad, &out->minX, &out->minY, &out->maxX, &out->maxY);
}

// PinBoxOn for pad entry e, through the cache while it is on.
bool EntryBox(int32_t e, int32_t layer, PinBox* out, int32_t* pinFlags) {
    const MapObj& o = *ObjEntry(e);
    if (!s_cache.on) return PinBoxOn(o.index, o.link, layer, out, pinFlags);
    const size_t slot = CacheSlot(e, layer);
    uint8_t& st = s_cache.state[slot];
    if ((st & kBoxShapeBits) == kBoxUnknown) {
        int32_t flags = 0;
        const bool shapes = PinBoxOn(o.index, o.link, layer, &s_cache.box[slot], &flags);
        st = uint8_t((st & (kBoxTightKnown | kBoxTight)) | (shapes ? kBoxShapes : kBoxNone) |
                     ((flags & kPinNoViaMark) ? kBoxNoMark : 0));
    }
    if (pinFlags) *pinFlags = (st & kBoxNoMark) ? kPinNoViaMark : 0;
    *out = s_cache.box[slot];
    return (st & kBoxShapeBits) == kBoxShapes;
}

// The pads that face the pin across a corridor: on its column or its row.
struct CorridorPin {
    int32_t entry, layer;
    const PinBox* box;
};

bool FacesPin(int32_t e, void* context) {
    const auto& c = *static_cast<const CorridorPin*>(context);
    if (e <= 0 || e == c.entry) return false;
    PinBox n;
    if (!EntryBox(e, c.layer, &n, nullptr)) return false;
    return n.cx == c.box->cx || n.cy == c.box->cy;
}

void MarkCorridors(int32_t entry, const PinBox& b, int32_t layer, int32_t t, int32_t reach) {
    ObjList list;
    list.count = 0;
    const int32_t extra = kCorridorReachFactor * reach + std::min(b.cx - b.minX, b.cy - b.minY);
    CorridorPin facing{entry, layer, &b};
    GatherBoxPads(b.cx, b.cy, b.cx, b.cy, kProbeVia, layer, extra, &list, &FacesPin, &facing);
    for (int32_t i = 0; i < list.count; ++i) {
        const int32_t e = list.entry[i];
        PinBox n;
        EntryBox(e, layer, &n, nullptr);
        if (n.cx == b.cx) {
            const int32_t lo = std::max(b.minX, n.minX), hi = std::min(b.maxX, n.maxX);
            const int32_t y1 = std::min(b.cy, n.cy), y2 = std::max(b.cy, n.cy);
            ViaMapMarkRect(MzSnapXDown(lo), MzSnapYDown(y1) + kViaPadInset, MzSnapXUp(hi),
                           MzSnapYUp(y2) - kViaPadInset, t, kViaFillBits);
            ViaBlockMarkRect(MzSnapXDown(lo) + 1, MzSnapYDown(y1), MzSnapXUp(hi) - 1, MzSnapYUp(y2),
                             layer, kViaBlockColumn);
        } else {
            const int32_t lo = std::max(b.minY, n.minY), hi = std::min(b.maxY, n.maxY);
            const int32_t x1 = std::min(b.cx, n.cx), x2 = std::max(b.cx, n.cx);
            ViaMapMarkRect(MzSnapXDown(x1) + kViaPadInset, MzSnapYDown(lo),
                           MzSnapXUp(x2) - kViaPadInset, MzSnapYUp(hi), t, kViaFillBits);
            ViaBlockMarkRect(MzSnapXDown(x1), MzSnapYDown(lo) + 1, MzSnapXUp(x2), MzSnapYUp(hi) - 1,
                             layer, kViaBlockRow);
        }
    }
}

// True when a via centred at (x, y) comes closer than `reach` to the shape:
// a round shape by its circle, any other by its box, measured to the
// via's centre as a circle when the via's pad is round and as a square
// otherwise.
bool WithinReach(const PlacedShape& sh, int32_t x, int32_t y, int64_t reach, bool roundVia) {
    if (sh.code == kPadRound) {
        const int64_t r = (int64_t(sh.maxX) - sh.minX) / 2 + reach;
        const int64_t dx = 2 * int64_t(x) - sh.minX - sh.maxX,
                      dy = 2 * int64_t(y) - sh.minY - sh.maxY;
        return roundVia ? dx * dx + dy * dy < 4 * r * r
                        : std::max(std::abs(dx), std::abs(dy)) < 2 * r;
    }
    const int64_t dx = std::max<int64_t>({int64_t(sh.minX) - x, int64_t(x) - sh.maxX, 0});
    const int64_t dy = std::max<int64_t>({int64_t(sh.minY) - y, int64_t(y) - sh.maxY, 0});
    return roundVia ? dx * dx + dy * dy < reach * reach : std::max(dx, dy) < reach;
}

// Keeps vias of type t off every grid point where the via's pad would come
// within its via-to-pad clearance of the pin's pads on the layer (`reach`
// is the via's pad plus that clearance). The points are tested one by one
// against the shapes, so that a point just beyond the reach stays open to
// a via; a pad turned by an angle that is not a quarter turn is kept off
// over its whole box widened by the reach.
void MarkReach(const MapObj& o, const PinBox& b, int32_t layer, int32_t t, int32_t reach,
               bool roundVia, uint8_t bits) {
    const int32_t x1 = MzSnapXDown(b.minX - reach), y1 = MzSnapYDown(b.minY - reach);
    const int32_t x2 = MzSnapXUp(b.maxX + reach), y2 = MzSnapYUp(b.maxY + reach);
    PlacedPin placed;
    PlacedPad pad;
    CompPinPadGet(o.index, o.link, layer, &placed, &pad);
    if (pad.angle != 0) {
        ViaMapMarkRect(x1, y1, x2, y2, t, bits);
        return;
    }
    for (int32_t y = y1; y <= y2; y += 2)
        for (int32_t x = x1; x <= x2; x += 2) {
            const int32_t wx = MzWorldX(x), wy = MzWorldY(y);
            for (int32_t j = 0; j < pad.count; ++j) {
                if (pad.shape[j].code == kPadUndef ||
                    !WithinReach(pad.shape[j], wx, wy, reach, roundVia))
                    continue;
                ViaMapMarkRect(x, y, x, y, t, bits);
                break;
            }
        }
}

// The gap between the pin's pad and the nearest pad of its component beside
// it in its row or its column (within kArrayPitchPads pad sizes); false
// when no pad stands beside it.
bool PadRowGap(int32_t comp, int32_t pin, int32_t layer, int64_t* gap) {
    PadExtent e;
    if (!PinPadExtent(comp, pin, layer, &e)) return false;
    const int64_t reach = int64_t(kArrayPitchPads) * 2 * std::max(e.a, e.b);
    bool found = false;
    OtherPinsOf(comp, pin, e, [&](int64_t ox, int64_t oy, int32_t) {
        const int64_t dx = std::llabs(ox), dy = std::llabs(oy);
        int64_t g = -1;
        if (dy <= e.b && dx != 0 && dx <= reach)
            g = dx - 2 * int64_t(e.a);
        else if (dx <= e.a && dy != 0 && dy <= reach)
            g = dy - 2 * int64_t(e.b);
        if (g < 0 || (found && g >= *gap)) return;
        *gap = g;
        found = true;
    });
    return found;
}

int64_t HalfTrackWidth() {
    return DesignTrackWidth() * DbHdr().connGrid / 2;
}

// True when the pad stands in a row of its component's pads too tight for a
// track of the design's narrowest width with its pad clearance between two
// of them: such a row leaves a via near its pads no way clear along it.
bool PadInTightRowNow(int32_t entry, int32_t layer, int64_t halfWidth) {
    const MapObj& o = *ObjEntry(entry);
    int64_t gap = 0;
    if (!PadRowGap(o.index, o.link, layer, &gap)) return false;
    return gap < 2 * (halfWidth + LayerSpacing(layer, kProbePad, nullptr, 0));
}

// PadInTightRowNow, through the cache while it is on.
bool PadInTightRow(int32_t entry, int32_t layer) {
    if (!s_cache.on) return PadInTightRowNow(entry, layer, HalfTrackWidth());
    uint8_t& st = s_cache.state[CacheSlot(entry, layer)];
    if (!(st & kBoxTightKnown))
        st = uint8_t(st | kBoxTightKnown |
                     (PadInTightRowNow(entry, layer, s_cache.halfWidth) ? kBoxTight : 0));
    return (st & kBoxTight) != 0;
}

} // namespace

void ViaMapPad(int32_t entry, int32_t t) {
    const MapObj& o = *ObjEntry(entry);
    if (o.type != kObjPad) return;
    for (int32_t l = 1; l <= MapLayerCount(); ++l) {
        if (!LayerRoutable(l)) continue;
        int32_t ext[4];
        const int32_t viaCode = ViaPadShape(t, l, ext);
        if (!viaCode) continue;
        PinBox b;
        int32_t pinFlags = 0;
        const bool shapes = EntryBox(entry, l, &b, &pinFlags);
        if (pinFlags & kPinNoViaMark) return;
        if (!shapes) continue;
        ViaMapMarkRect(MzSnapXDown(b.minX) + kViaPadInset, MzSnapYDown(b.minY) + kViaPadInset,
                       MzSnapXUp(b.maxX) - kViaPadInset, MzSnapYUp(b.maxY) - kViaPadInset, t,
                       kViaFillBits);
        const int32_t h =
            ViaPadSize(t, l) + LayerSpacing(l, kViaPadClearColumn, nullptr, kViaPadClearRow);
        MarkReach(o, b, l, t, h, viaCode == kPadRound,
                  PadInTightRow(entry, l) ? uint8_t(kViaBlocked | kViaTightReach)
                                          : uint8_t(kViaBlocked));
        MarkCorridors(entry, b, l, t, h);
    }
}

int32_t ViaMapBlockAreas() {
    const int32_t types = ViaMapTypes(), count = ObjCount();
    s_cache.layers = MapLayerCount();
    const size_t slots = size_t(count + 1) * size_t(s_cache.layers + 1);
    s_cache.box.resize(slots);
    s_cache.state.assign(slots, kBoxUnknown);
    s_cache.halfWidth = HalfTrackWidth();
    s_cache.on = true;
    int32_t result = 1;
    for (int32_t t = 1; t <= types && result; ++t)
        for (int32_t e = 1; e <= count; ++e) {
            if (e % kViaAbortPoll == 0 && UserAbort()) {
                result = 0;
                break;
            }
            if (ObjEntry(e)->type == kObjPad) ViaMapPad(e, t);
        }
    s_cache.on = false;
    return result;
}

namespace {

// True when the pin's pad on the layer stands in a row of its component's
// pins: a pin of the component on both sides of it in its row or in its
// column, at most kArrayPitchPads pad sizes away.
bool PadInRow(int32_t comp, int32_t pin, int32_t layer) {
    PadExtent e;
    if (!PinPadExtent(comp, pin, layer, &e)) return false;
    const int32_t a = e.a, b = e.b;
    const int64_t reach = int64_t(kArrayPitchPads) * 2 * std::max(a, b);
    bool side[4] = {}; // left, right, below, above
    OtherPinsOf(comp, pin, e, [&](int64_t dx, int64_t dy, int32_t) {
        if (std::abs(dy) <= b && dx != 0 && std::abs(dx) <= reach) side[dx < 0 ? 0 : 1] = true;
        if (std::abs(dx) <= a && dy != 0 && std::abs(dy) <= reach) side[dy < 0 ? 2 : 3] = true;
    });
    return (side[0] && side[1]) || (side[2] && side[3]);
}

// True when every connection of the net that ends at pin (comp, pin) is
// complete: the pad needs no way out any more.
bool PadJoined(int32_t net, int32_t comp, int32_t pin) {
    for (int32_t k = NetConnFirst(net); k; k = NetConnNext(k)) {
        const Conn* r = ConnRef(k);
        if (r &&
            ((r->head.fromComp == comp && r->head.fromPin == pin) ||
             (r->head.toComp == comp && r->head.toPin == pin)) &&
            !ConnComplete(r))
            return false;
    }
    return true;
}

// Which pads of a connection's net a via may come within reach of.
enum class NetPads {
    kEnds,   // the pins at the connection's ends only
    kNoRow,  // also the net's pads in no row of their component's pins
    kJoined, // kNoRow whose connections are all complete
};

// True when every pad within a via's reach at (x, y) is a pad of connection
// c's net that `which` lets the via come near.
bool ReachClearBut(int32_t x, int32_t y, int32_t t, const Conn* c, NetPads which) {
    if (c->head.net <= 0) return false;
    ObjList list;
    for (int32_t l = 1; l <= MapLayerCount(); ++l) {
        if (!LayerRoutable(l)) continue;
        int32_t ext[4];
        const int32_t viaCode = ViaPadShape(t, l, ext);
        if (!viaCode) continue;
        const int32_t reach =
            ViaPadSize(t, l) + LayerSpacing(l, kViaPadClearColumn, nullptr, kViaPadClearRow);
        list.count = 0;
        list.truncated = 0;
        GatherBox(x, y, x, y, kProbeVia, l, reach, &list);
        if (list.truncated) return false;
        for (int32_t i = 0; i < list.count; ++i) {
            const int32_t e = list.entry[i];
            if (e <= 0 || ObjEntry(e)->type != kObjPad) continue;
            const MapObj& o = *ObjEntry(e);
            PlacedPin placed;
            PlacedPad pad;
            CompPinPadGet(o.index, o.link, l, &placed, &pad);
            if ((uint16_t(placed.word) & kPinNoViaMark) || pad.count == 0) continue;
            if (o.net == c->head.net &&
                ((o.index == c->head.fromComp && o.link == c->head.fromPin) ||
                 (o.index == c->head.toComp && o.link == c->head.toPin) ||
                 (which != NetPads::kEnds && !PadInRow(o.index, o.link, l) &&
                  (which == NetPads::kNoRow || PadJoined(o.net, o.index, o.link)))))
                continue;
            for (int32_t j = 0; j < pad.count; ++j) {
                const PlacedShape& sh = pad.shape[j];
                if (sh.code == kPadUndef) continue;
                if (pad.angle != 0) {
                    if (x > sh.minX - reach && x < sh.maxX + reach && y > sh.minY - reach &&
                        y < sh.maxY + reach)
                        return false;
                    continue;
                }
                if (WithinReach(sh, x, y, reach, viaCode == kPadRound)) return false;
            }
        }
    }
    return true;
}

} // namespace

bool ViaReachEndsOnly(int32_t x, int32_t y, int32_t t, const Conn* c) {
    return ReachClearBut(x, y, t, c, NetPads::kEnds);
}

bool ViaReachNetOnly(int32_t x, int32_t y, int32_t t, const Conn* c, bool joined) {
    return ReachClearBut(x, y, t, c, joined ? NetPads::kJoined : NetPads::kNoRow);
}

bool ViaLaid(int32_t entry, int32_t x, int32_t y, int32_t t) {
    if (entry < 1 || entry > ObjCount() || ObjEntry(entry)->type != kObjConn) return false;
    const Conn* stored = ConnRef(ObjEntry(entry)->index);
    if (!stored) return false;
    for (int32_t j = 0; j < stored->head.count; ++j) {
        const Crn& s = stored->crn[j];
        if (s.via == t && s.x == x && s.y == y) return true;
    }
    return false;
}

bool ViaEndsReachAllowed(int32_t entry, int32_t x, int32_t y, int32_t t, const Conn* c,
                         bool clearing) {
    const bool laid = ViaLaid(entry, x, y, t);
    if (!RevisitLastSweep() && !laid) return false;
    if (ViaReachEndsOnly(x, y, t, c)) return true;
    // On a grid finer than the track pitch the search has via sites enough
    // between the pads: the other pads of the net keep their reach there.
    if (!laid && GridFineness() > 1) return false;
    return ViaReachNetOnly(x, y, t, c, !clearing && !laid);
}
