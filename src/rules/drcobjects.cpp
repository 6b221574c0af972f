// The object sub-checks of the connection rule check: a corner range
// against one pad (every shape of the pin's padstack on every active
// layer), one other connection (shared pins, vias, segments), and one
// obstacle (edges and inside tests by kind; straight edges as segments,
// arcs and circles as the curves they are; an edge that stays clear of the
// box of the range's copper on the layer is passed without its check).
// Other records are read into scratch records; the record under test is
// only read.
#include <algorithm>
#include <cstdint>

#include "db/comps.h"
#include "db/layers.h"
#include "db/obstacles.h"
#include "db/symbols.h"
#include "db/thru.h"
#include "router/connnorm.h"
#include "router/layertab.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "rules/drcconn.h"
#include "rules/drcerror.h"

namespace {

// The end of a connection as the shared-pin test sees it: its pin, its
// corner and the first segment leaving it.
struct ConnEnd {
    int32_t comp, pin, corner;
    int32_t x, y, dx, dy, layer;
};

ConnEnd EndOf(const Conn* c, bool to) {
    ConnEnd e{};
    const int32_t n = c->head.count;
    e.comp = to ? c->head.toComp : c->head.fromComp;
    e.pin = to ? c->head.toPin : c->head.fromPin;
    e.corner = to ? n - 1 : 0;
    const Crn& a = c->crn[e.corner];
    e.x = a.x;
    e.y = a.y;
    if (n >= 2) {
        const Crn& b = c->crn[to ? n - 2 : 1];
        e.dx = b.x - a.x;
        e.dy = b.y - a.y;
        e.layer = to ? b.layer : a.layer;
    }
    return e;
}

int32_t Sign(int64_t v) {
    return (v > 0) - (v < 0);
}

// Both ends at one point, leaving along one direction on one routed layer.
bool LeaveAlike(const ConnEnd& a, const ConnEnd& b) {
    return a.layer != 0 && a.layer == b.layer && Sign(a.dx) == Sign(b.dx) &&
           Sign(a.dy) == Sign(b.dy) && int64_t(a.dx) * b.dy - int64_t(a.dy) * b.dx == 0;
}

// The via of corner c measured against the other record's corners j0..j1
// on the layer: round pads as a point of their radius, the others by box.
// A reach that is not known measures every via.
int32_t ViaAgainst(const Conn* other, int32_t j0, int32_t j1, const Crn& c, int32_t layer,
                   const DrcCopperReach& reach = DrcCopperReach{}) {
    if (PadIsRound(ViaPadCode(c.via, layer))) {
        const int32_t r = ViaPadRadius(c.via, layer);
        if (DrcCopperApart(reach, c.x, c.y, c.x, c.y, r)) return 1;
        return DrcConnVsSeg(other, j0, j1, c.x, c.y, c.x, c.y, layer, r);
    }
    int32_t b[4];
    ViaPadBox(c.via, layer, c.x, c.y, b);
    if (DrcCopperApart(reach, b[0], b[1], b[2], b[3], 0)) return 1;
    return DrcConnVsBox(other, j0, j1, b[0], b[1], b[2], b[3], layer);
}

// While it lives, the sub-checks walk the other record of a pair.
struct WalkOtherScope {
    bool saved = DrcWalkingOther;
    WalkOtherScope() { DrcWalkingOther = true; }
    ~WalkOtherScope() { DrcWalkingOther = saved; }
};

// While it lives, the markers of a measure within one net say so.
struct SameNetScope {
    explicit SameNetScope(bool on) {
        if (on) DrcCurrentError.markerFlags = kMarkerSameNetRule;
    }
    ~SameNetScope() { DrcCurrentError.markerFlags = 0; }
};

// Same-net via spacing only: each via of the range against each via of the
// other at another point or of another type, where both have pads. Its
// markers say that they measure one net on purpose.
int32_t SameNetVias(const Conn* conn, int32_t first, int32_t last, const Conn* other) {
    DrcSpacingClass = 2;
    const SameNetScope sameNet(true);
    const WalkOtherScope walking;
    for (int32_t i = first; i <= last; ++i) {
        const Crn& c = conn->crn[i];
        if (!c.via) continue;
        DrcCurrentError.corner = int16_t(i);
        DrcCurrentError.piece = kPieceVia;
        for (int32_t j = 0; j < other->head.count; ++j) {
            const Crn& o = other->crn[j];
            if (!o.via || (o.x == c.x && o.y == c.y && o.via == c.via)) continue;
            for (int32_t l = 1; l <= LayerCount(); ++l) {
                if (!LayerActive(l) || !ViaPadCode(c.via, l) || !ViaPadCode(o.via, l)) continue;
                if (!ViaAgainst(other, j, j, c, l)) return 0;
            }
        }
    }
    return 1;
}

// Records kind 5 at this end's corner on layer 0 against the component,
// leaving the current error as it was.
void PinTwoNets(const ConnEnd& e) {
    const DrcError saved = DrcCurrentError;
    Component comp;
    CompReadJournal(e.comp, &comp);
    DrcError& d = DrcCurrentError;
    d.kind = kErrKindPinTwoNets;
    d.x = e.x;
    d.y = e.y;
    d.layer = 0;
    d.found = 0;
    d.required = 0;
    d.corner = int16_t(e.corner);
    d.otherObject = comp.recordId;
    d.otherType = kErrObjComponent;
    d.otherSub = int16_t(e.pin);
    CheckAddError(e.x, e.y, 0);
    DrcCurrentError = saved;
}

bool CornerOnLayer(const Conn* conn, int32_t i, int32_t layer) {
    const Crn& c = conn->crn[i];
    if (c.layer == layer && i < conn->head.count - 1) return true;
    if (i > 0 && conn->crn[i - 1].layer == layer) return true;
    return c.via && ViaPadCode(c.via, layer) != kPadUndef;
}

} // namespace

int32_t DrcConnVsConn(const Conn* conn, int32_t first, int32_t last, int32_t otherEntry) {
    const MapObj* e = ObjEntry(otherEntry);
    ScratchRecord<Conn> other;
    ConnReadJournal(e->index, other.get());
    const int32_t net = conn->head.net, onet = other->head.net;
    DrcCurrentError.otherObject = e->index;
    DrcCurrentError.otherType = kErrObjConn;
    DrcCurrentError.otherSub = 0;
    if (net == onet) {
        if (CheckOptions == kCheckSameNetViasOnly)
            return SameNetVias(conn, first, last, other.get());
        if (!(NetFlagsOf(net) & kNetNoShare)) return 1;
    }
    // A net that tests its own copper: its markers say so.
    const SameNetScope sameNet(net != 0 && net == onet);
    const bool noShare = (NetFlagsOf(net) & kNetNoShare) || (NetFlagsOf(onet) & kNetNoShare);
    int32_t f = first, l = last;
    if (conn->head.count >= 1 && other->head.count >= 1) {
        for (int32_t te = 0; te < 2; ++te) {
            const ConnEnd mine = EndOf(conn, te == 1);
            for (int32_t oe = 0; oe < 2; ++oe) {
                const ConnEnd theirs = EndOf(other.get(), oe == 1);
                if (!mine.comp || !mine.pin || mine.comp != theirs.comp || mine.pin != theirs.pin)
                    continue;
                if (DrcMode == kDrcRecord && net != onet) PinTwoNets(mine);
                if (!noShare) return 1;
                const bool samePoint = mine.x == theirs.x && mine.y == theirs.y;
                if (!samePoint || LeaveAlike(mine, theirs)) continue;
                if (te == 0 && f == 0) f = 1;
                if (te == 1 && l == conn->head.count - 1) l = conn->head.count - 2;
            }
        }
    }
    if (f > l) return 1;
    const int32_t on = other->head.count;
    if (on < 1) return 1;
    // The other record's reach lets the copper of the range that stays
    // clear of it pass unmeasured; a range of one piece of copper is
    // measured at once.
    int32_t pieces = l - f;
    for (int32_t i = f; i <= l && pieces < 2; ++i)
        if (conn->crn[i].via) ++pieces;
    DrcCopperReach reach;
    if (pieces >= 2) reach = DrcCopperReachOf(other.get());
    // The other record is walked: each violation names its corner there,
    // and this record's corner and piece are set before each measure.
    const WalkOtherScope walking;
    DrcSpacingClass = 2;
    DrcCopperReachClass(&reach);
    for (int32_t i = f; i <= l; ++i) {
        const Crn& c = conn->crn[i];
        if (!c.via) continue;
        DrcCurrentError.corner = int16_t(i);
        DrcCurrentError.piece = kPieceVia;
        for (int32_t ly = 1; ly <= LayerCount(); ++ly) {
            if (!LayerActive(ly) || !ViaPadCode(c.via, ly)) continue;
            if (!ViaAgainst(other.get(), 0, on - 1, c, ly, reach)) return 0;
        }
    }
    DrcSpacingClass = 0;
    DrcCopperReachClass(&reach);
    for (int32_t i = f; i < l; ++i) {
        const Crn &a = conn->crn[i], &b = conn->crn[i + 1];
        if (!a.layer) continue;
        DrcCurrentError.corner = int16_t(i);
        DrcCurrentError.piece = kPieceTrack;
        const int32_t half = HalfWidth(a);
        if (DrcIsArc(conn, i)) {
            ArcSpec arc;
            ConnArcGet(i, conn, &arc);
            int32_t ab[4];
            ArcBox(&arc, &ab[0], &ab[1], &ab[2], &ab[3]);
            if (!DrcCopperApart(reach, ab[0], ab[1], ab[2], ab[3], half) &&
                !DrcConnVsArc(other.get(), 0, on - 1, &arc, a.layer, half))
                return 0;
            ++i;
            continue;
        }
        if (DrcCopperApart(reach, a.x, a.y, b.x, b.y, half)) continue;
        if (!DrcConnVsSeg(other.get(), 0, on - 1, a.x, a.y, b.x, b.y, a.layer, half)) return 0;
    }
    return 1;
}

int32_t DrcConnVsPad(const Conn* conn, int32_t first, int32_t last, int32_t pad) {
    const MapObj* e = ObjEntry(pad);
    const int32_t comp = e->index, pin = e->link;
    if (comp == 0) return 1;
    const ConnHead& h = conn->head;
    if ((h.fromComp == comp && h.fromPin == pin) || (h.toComp == comp && h.toPin == pin)) return 1;
    Component rec;
    CompReadJournal(comp, &rec);
    PlacedPin pp;
    SymPinGet(&rec, pin, &pp);
    if (pp.thru < 1 || pp.thru > ThruCount()) return 1;
    DrcCurrentError.otherObject = rec.recordId;
    DrcCurrentError.otherType = kErrObjComponent;
    DrcCurrentError.otherSub = int16_t(pin);
    DrcCurrentError.otherPiece = kPiecePad;
    for (int32_t l = 1; l <= LayerCount(); ++l) {
        if (!LayerActive(l)) continue;
        const ThruLayer* tl = ThruPadRef(pp.thru, l);
        for (int32_t k = 0; k < tl->shapeCount && k < kThruShapes; ++k) {
            const PadShape& shape = tl->shape[k];
            if (shape.code == kPadUndef) break;
            if (shape.code > kPadAnnular) ErrReport(kErrDrcPadCode, shape.code);
        }
        // Every piece of the pad on the layer, turned or not, by its true
        // outline.
        PadPieces pieces;
        PadPiecesGet(comp, pin, l, &pieces);
        if (!DrcConnVsPadPieces(conn, first, last, pieces, l)) return 0;
    }
    return 1;
}

namespace {

enum : int32_t {
    kReachKindSeg = 0, // the spacing block's column of a segment
    kReachKindVia = 2, // ... of a via
};

// The box of a corner range's copper on one layer, each via's pad and each
// segment's copper widened by the clearance the segment check measures it
// with (empty when the range has none there): an obstacle edge whose box,
// widened by the edge's half width, stays clear of it by more than a unit
// passes that check, which need not run for it.
struct ReachBox {
    int64_t x1 = INT64_MAX, y1 = INT64_MAX, x2 = INT64_MIN, y2 = INT64_MIN;

    void Add(int64_t ax1, int64_t ay1, int64_t ax2, int64_t ay2) {
        x1 = std::min(x1, ax1);
        y1 = std::min(y1, ay1);
        x2 = std::max(x2, ax2);
        y2 = std::max(y2, ay2);
    }
    bool Clear(const ObsPoint& a, const ObsPoint& b, int32_t h) const {
        const int64_t ax = a.x, ay = a.y, bx = b.x, by = b.y;
        return std::max(ax, bx) + h + 1 < x1 || std::min(ax, bx) - h - 1 > x2 ||
               std::max(ay, by) + h + 1 < y1 || std::min(ay, by) - h - 1 > y2;
    }
};

ReachBox RangeReach(const Conn* conn, int32_t first, int32_t last, int32_t layer) {
    const int64_t sv = LayerSpacing(layer, kReachKindVia, nullptr, DrcSpacingClass);
    const int64_t s = LayerSpacing(layer, kReachKindSeg, nullptr, DrcSpacingClass);
    ReachBox box;
    for (int32_t i = first; i <= last; ++i) {
        const Crn& c = conn->crn[i];
        if (!c.via) continue;
        const int32_t code = ViaPadCode(c.via, layer);
        if (code == kPadUndef) continue;
        if (PadIsRound(code)) {
            const int64_t w = sv + ViaPadRadius(c.via, layer);
            box.Add(c.x - w, c.y - w, c.x + w, c.y + w);
        } else {
            int32_t pb[4];
            ViaPadBox(c.via, layer, c.x, c.y, pb);
            box.Add(pb[0] - sv, pb[1] - sv, pb[2] + sv, pb[3] + sv);
        }
    }
    for (int32_t i = first; i < last; ++i) {
        const Crn &a = conn->crn[i], &b = conn->crn[i + 1];
        const int64_t w = HalfWidth(a) + s;
        if (DrcIsArc(conn, i)) {
            if (a.layer == layer) {
                ArcSpec arc;
                ConnArcGet(i, conn, &arc);
                int32_t ab[4];
                ArcBox(&arc, &ab[0], &ab[1], &ab[2], &ab[3]);
                box.Add(ab[0] - w, ab[1] - w, ab[2] + w, ab[3] + w);
            }
            ++i;
            continue;
        }
        if (a.layer != layer) continue;
        const int64_t ax = a.x, ay = a.y, bx = b.x, by = b.y;
        box.Add(std::min(ax, bx) - w, std::min(ay, by) - w, std::max(ax, bx) + w,
                std::max(ay, by) + w);
    }
    return box;
}

// True when segment i of the connection is copper that lies wholly inside a
// pad of the pin (component comp) on the segment's layer, with no via at
// either corner: it adds nothing to the pad's own copper.
bool SegInPad(const Conn* conn, int32_t i, int32_t comp, int32_t pin) {
    const Crn &a = conn->crn[i], &b = conn->crn[i + 1];
    if (comp < 1 || comp > CompCount() || a.layer == 0 || a.via || b.via || DrcIsArc(conn, i) ||
        (i > 0 && DrcIsArc(conn, i - 1)))
        return false;
    PlacedPin placed;
    PlacedPad pad;
    CompPinPadGet(comp, pin, a.layer, &placed, &pad);
    if (pad.angle != 0) return false;
    const int64_t r = HalfWidth(a);
    for (int32_t k = 0; k < pad.count; ++k)
        if (PlacedShapeHoldsDisc(pad.shape[k], a.x, a.y, r) &&
            PlacedShapeHoldsDisc(pad.shape[k], b.x, b.y, r))
            return true;
    return false;
}

// The outline's edges on the layer against the range: straight edges as
// segments, arcs (and circles) as the curves they are, each of half width
// h; false at the first edge the range comes too near.
bool ObsEdgesKept(const Conn* conn, int32_t first, int32_t last, const Obstacle* ob, bool closed,
                  int32_t l, int32_t h) {
    const int32_t n = ob->head.count;
    if (n == 1)
        return DrcConnVsSeg(conn, first, last, ob->pt[0].x, ob->pt[0].y, ob->pt[0].x, ob->pt[0].y,
                            l, h) != 0;
    const ReachBox reach = RangeReach(conn, first, last, l);
    for (int32_t k = 0; k < n; ++k) {
        DrcCurrentError.otherSub = int16_t(k);
        if (k + 2 < n && (ob->pt[k + 1].flags & kObsPtArc)) {
            // An arc, or a whole circle (its start on its end): measured
            // to its curve.
            const ObsPoint &s = ob->pt[k], &c = ob->pt[k + 1], &e = ob->pt[k + 2];
            const ArcSpec arc{s.x, s.y, c.x, c.y, e.x, e.y, int32_t(c.flags & kObsPtArc)};
            int32_t box[4];
            DrcArcCurveBox(&arc, box);
            const ObsPoint lo{box[0], box[1], 0, 0}, hi{box[2], box[3], 0, 0};
            if (!reach.Clear(lo, hi, h) && !DrcConnVsArc(conn, first, last, &arc, l, h))
                return false;
            ++k; // the centre; the arc's end starts the next edge
            continue;
        }
        const int32_t k2 = k + 1 < n ? k + 1 : 0;
        if (k2 == 0 && !closed) break;
        if (ob->pt[k].x == ob->pt[k2].x && ob->pt[k].y == ob->pt[k2].y) continue;
        if (reach.Clear(ob->pt[k], ob->pt[k2], h)) continue;
        if (!DrcConnVsSeg(conn, first, last, ob->pt[k].x, ob->pt[k].y, ob->pt[k2].x, ob->pt[k2].y,
                          l, h))
            return false;
    }
    return true;
}

} // namespace

int32_t DrcConnVsObstacle(const Conn* conn, int32_t first, int32_t last, int32_t obs) {
    const MapObj* e = ObjEntry(obs);
    ScratchRecord<Obstacle> ob;
    ObsPlaceOnComp(e->index, e->link, ob.get());
    const int32_t kind = ob->head.kind;
    switch (kind) {
    case kObsOutline:
    case kObsCopper:
    case kObsNoVia:
    case kObsBoardOutline:
    case kObsRouteKeepout:
    case kObsShavable: // copper that may be shaved: checked like Copper
        break;
    default: // Avoid and every kind the router does not block with
        return 1;
    }
    // The end segments that lie inside the pad of their end's pin are the
    // pad's copper: a pad the designer placed within an obstacle's reach is
    // left by a lead that starts on its far side, whose stretch across the
    // pad is not measured again.
    if (first < last) {
        const ConnHead& hd = conn->head;
        int32_t f = first, t = last;
        if (f == 0)
            while (f < t && SegInPad(conn, f, hd.fromComp, hd.fromPin))
                ++f;
        if (t == hd.count - 1)
            while (t > f && SegInPad(conn, t - 1, hd.toComp, hd.toPin))
                --t;
        if (f == t) return 1;
        first = f;
        last = t;
    }
    DrcCurrentError.otherObject = e->index;
    DrcCurrentError.otherType = kErrObjObstacle;
    DrcCurrentError.otherPiece = kPieceEdge;
    const int32_t h = ob->head.width / 2;
    const int32_t n = ob->head.count;
    const bool closed = ObsIsClosed(ob.get()) && n > 2;
    const int32_t l0 = ob->head.layer ? ob->head.layer : 1;
    const int32_t l1 = ob->head.layer ? ob->head.layer : LayerCount();
    for (int32_t l = l0; l <= l1; ++l) {
        if (!ob->head.layer && !LayerActive(l)) continue;
        if (kind != kObsNoVia && !ObsEdgesKept(conn, first, last, ob.get(), closed, l, h)) return 0;
        if (kind == kObsOutline) continue;
        for (int32_t i = first; i <= last; ++i) {
            const Crn& c = conn->crn[i];
            if ((c.flags & kCrnArc) || !CornerOnLayer(conn, i, l)) continue;
            if (kind == kObsNoVia && !c.via) continue;
            const bool inside = ObsContainsPt(c.x, c.y, ob.get()) != 0;
            if (inside == (kind == kObsBoardOutline)) continue;
            const uint8_t ek = c.via ? kErrKindViaSpacing : kErrKindRouteSpacing;
            DrcNoteWalkedPiece(c.via ? kPieceVia : kPieceTrack);
            if (!DrcViolation(ek, c.x, c.y, l, 0, 0, i, c.x, c.y, c.x, c.y)) return 0;
        }
    }
    return 1;
}

int32_t DrcViaInObstacle(const Conn* conn, int32_t corner, int32_t obs, int32_t owner) {
    ScratchRecord<Obstacle> ob;
    ObsPlaceOnComp(obs, owner, ob.get());
    ObsOutlineOnly(ob.get());
    const Crn& c = conn->crn[corner];
    const int32_t la = corner < conn->head.count - 1 ? c.layer : 0;
    const int32_t lb = corner > 0 ? conn->crn[corner - 1].layer : 0;
    const int32_t ol = ob->head.layer;
    if (ol != 0 && ol != la && ol != lb) return 0;
    return ObsContainsPt(c.x, c.y, ob.get()) != 0 ? 1 : 0;
}
