// Mapping the board's objects: pads by their pieces (quarter-turn boxes,
// oblongs as round-ended segments, turned pieces by their box or axis),
// components with their pads and obstacles, connections by corner range
// (segments, arcs, vias and the vias of free ends), and the passes that map
// every component and every connection. Pads take their nets from the
// connections that end on them.
#include <algorithm>
#include <cstring>

#include "db/altjournal.h"
#include "db/comps.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/names.h"
#include "db/obstacles.h"
#include "db/pool.h"
#include "db/shellsvc.h"
#include "db/thru.h"
#include "router/connnorm.h"
#include "router/layertab.h"
#include "router/maze.h"
#include "router/mzgrid.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "router/urstate.h"

namespace {

enum : ErrCode {
    kErrConnEntry = 2160010,
    kErrConnType = 2160011,
};

// Any nonzero unmap means removal. Pads and vias get no other choice than fixed, since only the
// connection segments in ConnMap can be mapped as rippable.
int32_t Mode(int32_t unmap) {
    return unmap ? kMapRemove : kMapFixed;
}

// Either flag is enough to pin a corner, but ConnMap treats a segment as fixed only when both of
// its corners are pinned.
bool Pinned(const Crn& c) {
    return (c.flags & (kCrnLocked | kCrnLatched)) != 0;
}

// Maps one piece of a pad stack on one layer. PadShapePlace reports whether the angle left the
// piece turned off the axes. Unturned pieces are mapped by their own shape and also mark the half
// grid, while turned ones take their placed box or, for oblongs, a segment along the turned axis.
// Undefined codes and codes past kPadAnnular map nothing.
void MapPiece(const PadShape& shape, int32_t px, int32_t py, int32_t angle, int32_t layer,
              int32_t entry, int32_t mode) {
    const int32_t code = shape.code;
    if (code == kPadUndef || code > kPadAnnular) return;
    PlacedShape p;
    bool turned;
    PadShapePlace(px, py, &shape, angle, &p, &turned);
    const bool oblong = code == kPadOblong || code == kPadOval;
    if (!turned) {
        // Each quarter-turn piece also marks its copper on the half grid,
        // at every fineness: the grid-line marking leaves the half-grid
        // cells beside its lines free, and on a grid finer than the pitch a
        // path run along such a row over the pad's copper is one the shove
        // and the rule check refuse after the search took it, so the finer
        // grid would route fewer connections than the coarser one.
        const bool mark = mode != kMapRemove && LayerRoutable(layer);
        // The net is read from the entry at the moment of marking, so a pad whose net is about to
        // change must get the new one first, as padPrep does.
        const int32_t net = ObjEntry(entry)->net;
        if (code == kPadRound || code == kPadThermal || code == kPadAnnular) {
            const int32_t r = shape.ext[0];
            MapRectShape(entry, p.cx - r, p.cy - r, p.cx + r, p.cy + r, layer, 0, mode);
            if (mark) MazeMarkPadCells(p.cx, p.cy, p.cx, p.cy, layer, r, net);
        } else if (oblong) {
            // The cap radius is half the shorter side, and the axis ends are drawn in by it so
            // that the caps just reach the box. A box of 0..100 by 0..40 gives d = 20 and a
            // segment from (20,20) to (80,20).
            const int32_t d = std::min(p.maxX - p.minX, p.maxY - p.minY) / 2;
            MapRound(entry, p.minX + d, p.minY + d, p.maxX - d, p.maxY - d, layer, d, mode);
            if (mark)
                MazeMarkPadCells(p.minX + d, p.minY + d, p.maxX - d, p.maxY - d, layer, d, net);
        } else {
            MapRectShape(entry, p.minX, p.minY, p.maxX, p.maxY, layer, 0, mode);
            if (mark) MazeMarkPadCells(p.minX, p.minY, p.maxX, p.maxY, layer, 0, net);
        }
        return;
    }
    if (!oblong) {
        MapRectShape(entry, p.minX, p.minY, p.maxX, p.maxY, layer, 0, mode);
        return;
    }
    // The turned oblong: a round-ended segment along its turned axis.
    const int32_t cx = p.cx + (shape.ext[2] - shape.ext[0]) / 2;
    const int32_t cy = p.cy + (shape.ext[3] - shape.ext[1]) / 2;
    // Half sizes of the piece before turning; the larger one tells which way the oblong's axis
    // ran.
    const int32_t w = (shape.ext[0] + shape.ext[2]) / 2, h = (shape.ext[1] + shape.ext[3]) / 2;
    double co, si;
    PadCosSin(angle, &co, &si);
    int32_t ox, oy;
    if (w < h) {
        // The axis ran along y, so it turns to (-sin, cos). With w = 10, h = 30 and a turn of 45
        // degrees, len is 20 and the offset (-14, 14), the fraction being cut off. The segment
        // then runs between centre plus and centre minus that offset, with half width 10.
        const double len = h - w;
        ox = int32_t(-len * si);
        oy = int32_t(len * co);
    } else {
        const double len = w - h;
        ox = int32_t(len * co);
        oy = int32_t(len * si);
    }
    MapRound(entry, cx + ox, cy + oy, cx - ox, cy - oy, layer, std::min(w, h), mode);
}

} // namespace

// The journal image holds the corners packed right behind the head, so only the corners in use are
// copied. Entries of out->crn past the count keep whatever they held before.
void ConnReadJournal(int32_t c, Conn* out) {
    const auto* bytes = static_cast<const uint8_t*>(AltRef(kRecConn, c));
    std::memcpy(&out->head, bytes, sizeof out->head);
    const int32_t n = std::clamp<int32_t>(out->head.count, 0, kMaxCorners);
    std::memcpy(out->crn, bytes + sizeof out->head, size_t(n) * sizeof(Crn));
}

void CompReadJournal(int32_t c, Component* out) {
    std::memcpy(out, AltRef(kRecComponent, c), sizeof *out);
}

// Maps a placed pin on every routable layer. A pin without a valid thru code maps nothing, and a
// layer whose first piece is undefined is taken as having no pad, whatever pieces follow.
void PadMap(const PlacedPin* pin, int32_t angle, int32_t entry, int32_t mode) {
    if (pin->thru < 1 || pin->thru > ThruCount()) return;
    const ThruCode* t = ThruRef(pin->thru);
    for (int32_t l = 1; l <= MapLayerCount(); ++l) {
        if (!LayerRoutable(l)) continue;
        const ThruLayer& tl = t->layer[l];
        if (tl.shapeCount == 0 || tl.shape[0].code == kPadUndef) continue;
        // The second remainder brings a negative sum into 0 up to a full turn: a sum of -1 becomes
        // a full turn less 1.
        const int32_t a = ((angle + tl.rotation) % kAngFullTurn + kAngFullTurn) % kAngFullTurn;
        for (int32_t k = 0; k < tl.shapeCount && k < kThruShapes; ++k)
            MapPiece(tl.shape[k], pin->x, pin->y, a, l, entry, mode);
    }
}

// Positions come from the record passed in, not from the database. To unmap, pass the image the
// component was mapped from, because a moved record would clear the wrong cells. MapImage relies
// on this to unmap one image and map another.
void CompMap(int32_t comp, const Component* record, int32_t unmap) {
    if (g_verbose) DebugPrint("CompMap: %s %s", NameText(record->name), unmap ? "Unmap" : "Map");
    int32_t n;
    const int16_t* entries = ObjCompEntries(comp, &n);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t e = entries[i];
        const MapObj& o = *ObjEntry(e);
        if (o.type == kObjPad) {
            PlacedPin p;
            SymPinGet(record, o.link, &p);
            PadMap(&p, record->angle, e, Mode(unmap));
        } else if (o.type == kObjObstacle) {
            auto* obs = static_cast<Obstacle*>(ScratchPush());
            AltSave(kRecObstacle, o.index, obs);
            ObsPlace(obs, record->x, record->y, record->angle);
            ObsMap(e, obs, unmap);
            ScratchPop(obs);
        }
    }
}

// Maps pads only; obstacle entries are passed over here. The component is read again only when the
// owner changes from one entry to the next, so runs of pads of one component cost one read.
int32_t MapAllComps() {
    Component comp{};
    int32_t current = 0;
    for (int32_t e = 2; e <= ObjCount(); ++e) {
        const MapObj& o = *ObjEntry(e);
        // An index below 1 must be skipped: 0 would match the starting value of current and use
        // the blank component.
        if (o.type != kObjPad || o.index < 1) continue;
        if (o.index != current) {
            current = o.index;
            AltSave(kRecComponent, current, &comp);
        }
        PlacedPin p;
        SymPinGet(&comp, o.link, &p);
        PadMap(&p, comp.angle, e, kMapFixed);
    }
    return 1;
}

// Gives the pad the net of the current goal's object, or 0 without a valid goal, and maps it. The
// net is set first because the maze marks take it from the entry. Returns 0 when the pad has no
// entry in the table.
int32_t padPrep(int32_t comp, int32_t pin, const Component* record) {
    const int32_t e = ObjFindPad(comp, pin);
    if (!e) return 0;
    const MzGoal* goal = Goal();
    const int32_t goalNet = goal && goal->objIndex > 0 && goal->objIndex <= ObjCount()
                                ? ObjEntry(goal->objIndex)->net
                                : 0;
    if (ObjEntry(e)->net != goalNet) ObjSetNet(e, goalNet);
    PlacedPin p;
    SymPinGet(record, pin, &p);
    PadMap(&p, record->angle, e, kMapFixed);
    return 1;
}

// Maps or unmaps corners first to last of a connection. The range is clipped to the corners
// present, and the via of a free end is touched only when the range reaches that end, so part of a
// path can be handled alone.
void ConnMap(const Conn* record, int32_t entry, int32_t first, int32_t last, int32_t unmap) {
    if (entry < ObjFirstConn() || entry > ObjLastConn()) ErrReport(kErrConnEntry, entry);
    if (ObjEntry(entry)->type != kObjConn) ErrReport(kErrConnType, entry);
    const ConnHead& h = record->head;
    const int32_t segMode = unmap ? kMapRemove : ((h.flags & kConnNoRipup) ? kMapFixed : kMapRipup);
    const int32_t fixed = Mode(unmap);
    const int32_t lastCrn = h.count - 1;
    if (lastCrn < 0) return;
    if (first <= 0) {
        first = 0;
        // With no component at the end, a positive pin number is the via type of the free end.
        if (h.fromComp == 0 && h.fromPin > 0)
            ViaShapeMap(h.fromPin, record->crn[0].x, record->crn[0].y, entry, fixed);
    }
    if (last >= lastCrn) {
        last = lastCrn;
        if (h.toComp == 0 && h.toPin > 0)
            ViaShapeMap(h.toPin, record->crn[last].x, record->crn[last].y, entry, fixed);
    }
    const int32_t unit = DbHdr().connGrid;
    for (int32_t i = first; i < last; ++i) {
        const Crn& a = record->crn[i];
        if (a.layer == 0) continue;
        // Widths are stored in connGrid units and the product is formed in 64 bits. Width 5 with a
        // unit of 3 gives 15 / 2 = 7.
        const int32_t hw = int32_t(int64_t(a.width) * unit / 2);
        // The flag sits on the arc's middle corner, so an arc takes up corners i to i + 2 and the
        // extra step skips the middle. With corners 0 to 3 and the flag on 1, the arc is mapped at
        // i = 0 and the straight segment 2-3 next. Arcs go in as fixed even when the connection
        // may be ripped up.
        if (i < lastCrn - 1 && (record->crn[i + 1].flags & kCrnArc)) {
            ArcSpec arc;
            ConnArcGet(i, record, &arc);
            MapArc(entry, &arc, a.layer, hw, fixed);
            ++i;
            continue;
        }
        const Crn& b = record->crn[i + 1];
        MapRound(entry, a.x, a.y, b.x, b.y, a.layer, hw, Pinned(a) && Pinned(b) ? fixed : segMode);
    }
    // Vias belong to corners rather than segments, so this loop includes last.
    for (int32_t i = first; i <= last; ++i)
        if (record->crn[i].via)
            ViaShapeMap(record->crn[i].via, record->crn[i].x, record->crn[i].y, entry, fixed);
}

// Recomputes three flags from the record and leaves the entry's others alone. One segment that
// meets the area is enough for kObjFlagInside; a connection of fewer than two corners cannot get
// it.
void ConnObjFlags(int32_t entry, const Conn* record) {
    MapObj& o = *ObjEntry(entry);
    uint8_t f = uint8_t(o.flags & ~(kObjFlagInside | kObjFlagNoRoute | kObjFlagNetAttr));
    for (int32_t i = 0; i + 1 < record->head.count; ++i) {
        const Crn &a = record->crn[i], &b = record->crn[i + 1];
        if (MzClipSeg(a.x, a.y, b.x, b.y, 0)) {
            f |= kObjFlagInside;
            break;
        }
    }
    if (record->head.flags & kConnNotSelected) f |= kObjFlagNoRoute;
    if (record->head.flags & kConnNetAttr) f |= kObjFlagNetAttr;
    o.flags = f;
}

// A free end or a pad outside the table is ignored. When several connections end on one pad, the
// last one handled sets its net, while the net attribute flag is only ever added.
void PadNetFromConn(int32_t comp, int32_t pin, int32_t connEntry) {
    if (comp == 0) return;
    const int32_t pad = ObjFindPad(comp, pin);
    if (!pad) return;
    const MapObj& c = *ObjEntry(connEntry);
    ObjSetNet(pad, c.net);
    ObjEntry(pad)->flags |= uint8_t(c.flags & kObjFlagNetAttr);
}

int32_t MapAllConns() {
    const int32_t first = ObjFirstConn(), last = ObjLastConn();
    auto* c = static_cast<Conn*>(ScratchPush());
    for (int32_t e = first; e <= last; ++e) {
        // The first entry polls too. On abort the connections already done stay mapped, and the
        // caller learns of the partial map only from the 0 returned.
        if ((e - first) % kMapAbortPoll == 0 && UserAbort()) {
            ScratchPop(c);
            return 0;
        }
        const MapObj& o = *ObjEntry(e);
        if (o.type != kObjConn) continue;
        ConnReadJournal(o.index, c);
        PadNetFromConn(c->head.fromComp, c->head.fromPin, e);
        PadNetFromConn(c->head.toComp, c->head.toPin, e);
        ConnMap(c, e, 0, c->head.count - 1, 0);
        ConnObjFlags(e, c);
    }
    ScratchPop(c);
    return 1;
}
