// The gathering: candidates from the object map along the probe, widened
// by the extra clearance and the layer's widest clearance, then the exact
// test of each by its type. Connections are read through the journal
// without copying; pads are measured by their placed pieces; obstacles are
// placed on their component in a scratch record. The blocker search of
// both sides of one probe, and the searches of a probe shared by its
// directions, gather its candidates once and measure each candidate once:
// the directions then only set aside what lies behind them.
#include <algorithm>
#include <bit>

#include "db/altjournal.h"
#include "db/comps.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/geom.h"
#include "db/obstacles.h"
#include "db/paddist.h"
#include "db/pool.h"
#include "db/symbols.h"
#include "db/thru.h"
#include "router/connnorm.h"
#include "router/gather.h"
#include "router/layertab.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "router/push.h"
#include "router/urstate.h"
#include "router/viamap.h"

namespace {

enum : ErrCode {
    kErrBoxInvalid = 2167011,
    kErrBoxLayer = 2167012,
    kErrBoxResult = 2167014,
    kErrBoxType = 2167021,
    kErrBlockEntry = 2167020,
    kErrBlockLayer = 2167022,
    kErrBlockDirection = 2167023,
    kErrBlockType = 2167009,
    kErrEmptyInvalid = 2167030,
    kErrEmptyEntry = 2167031,
    kErrEmptyLayer = 2167032,
    kErrObsKind = 2167091,
    kErrNbFirst = 2167080,
    kErrNbInvalid = 2167081,
    kErrNbLast = 2167082,
};

enum : int32_t {
    kBoxInvalidNumber = 255,
    kEmptyInvalidNumber = 600,
    kNbFirstNumber = 1144,
    kNbInvalidNumber = 1145,
    kClearRowAny = 4,         // the clearance block's row taken for candidates
    kClearRowVia = 2,         // ... for via neighbours
    kSpacingRowsMeasured = 3, // classes 0..2 hold measured clearances
    kSpacingLargest = 3,      // kind 3: the largest of a class's kinds 0..2
};

const Conn* s_shove[2] = {nullptr, nullptr};
// Set while a link is tested: segments keep off the square-cornered
// widening of square and rectangular pad pieces (NearSquarePiece).
bool s_squareCorners = false;

struct Probe {
    int32_t x1, y1, x2, y2;
    int32_t minX, minY, maxX, maxY;
};

Probe MakeProbe(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return Probe{
        x1, y1, x2, y2, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// True when the mask tells to ignore what lies wholly in the box.
bool Masked(const Probe& p, int32_t mask, int64_t bx1, int64_t by1, int64_t bx2, int64_t by2) {
    if ((mask & kDirBelowY) && by2 < p.minY) return true;
    if ((mask & kDirAboveY) && by1 > p.maxY) return true;
    if ((mask & kDirBelowX) && bx2 < p.minX) return true;
    if ((mask & kDirAboveX) && bx1 > p.maxX) return true;
    return false;
}

// True when the segment from (ax, ay) to (bx, by) lies so far from the
// probe's box that their distance cannot come below reach: it never falls
// below the floor of the larger axis gap of the two boxes (DistFloorOfGap).
bool FarApart(const Probe& p, int32_t ax, int32_t ay, int32_t bx, int32_t by, int64_t reach) {
    const int64_t gap =
        std::max({int64_t(std::min(ax, bx)) - p.maxX, int64_t(p.minX) - std::max(ax, bx),
                  int64_t(std::min(ay, by)) - p.maxY, int64_t(p.minY) - std::max(ay, by)});
    return gap > 0 && DistFloorOfGap(gap) >= reach;
}

// Direction masks taken together: bit m of a set stands for mask m.
uint32_t MaskBit(int32_t mask) {
    return 1u << (mask & 15);
}

// The masks of the set that keep the box (Masked).
uint32_t KeptBy(const Probe& p, uint32_t masks, int64_t bx1, int64_t by1, int64_t bx2,
                int64_t by2) {
    uint32_t kept = 0;
    for (uint32_t rest = masks; rest; rest &= rest - 1) {
        const int32_t m = std::countr_zero(rest);
        if (!Masked(p, m, bx1, by1, bx2, by2)) kept |= 1u << m;
    }
    return kept;
}

// The masks of the set under which the via's pad on the layer at (x, y)
// comes within the margin (the clearance and the probe's half width) of the
// probe.
uint32_t ViaTouches(const Probe& p, uint32_t masks, int32_t layer, int64_t margin, int32_t via,
                    int32_t x, int32_t y) {
    int32_t ext[4];
    const int32_t code = ViaPadShape(via, layer, ext);
    if (!code) return 0;
    const int64_t reach = margin + ViaPadSizeOf(code, ext);
    if (!(x > p.minX - reach && x < p.maxX + reach && y > p.minY - reach && y < p.maxY + reach))
        return 0;
    const uint32_t kept = KeptBy(p, masks, x, y, x, y);
    if (!kept) return 0;
    if ((code == kPadRound || code == kPadThermal || code == kPadAnnular) &&
        PtSegDist(x, y, p.x1, p.y1, p.x2, p.y2) > reach)
        return 0;
    return kept;
}

// The masks of the set under which the arc drawn by corners i to i + 2 of
// the record comes within reach of the probe.
uint32_t ArcTouches(const Probe& p, uint32_t masks, const Conn* rec, int32_t i, int64_t reach) {
    ArcSpec spec;
    ConnArcGet(i, rec, &spec);
    int32_t bx1, by1, bx2, by2;
    ArcBox(&spec, &bx1, &by1, &bx2, &by2);
    if (!(bx1 - reach < p.maxX && bx2 + reach > p.minX && by1 - reach < p.maxY &&
          by2 + reach > p.minY))
        return 0;
    const uint32_t kept = KeptBy(p, masks, bx1, by1, bx2, by2);
    if (!kept) return 0;
    return SegArcDist(p.x1, p.y1, p.x2, p.y2, &spec) < reach ? kept : 0;
}

// How a connection that touches the probe blocks it: a connection the shove
// may not move is fixed, any other can be pushed.
int32_t ConnTouchKind(const Conn* rec) {
    return (rec->head.flags & kConnNoShove) ? kTouchFixed : kTouchPush;
}

// The masks of the set under which the connection's copper on the layer
// comes too close to the probe (GatherTestConn for several masks at once:
// the distances are measured once for all of them).
uint32_t ConnTouches(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t kind, int32_t layer,
                     int32_t extra, const Conn* rec, int32_t probing, uint32_t masks) {
    if (probing > 0 && ObjEntry(probing)->type == kObjConn &&
        ConnSameEnd(ObjEntry(probing)->index, rec))
        return 0;
    const Probe p = MakeProbe(x1, y1, x2, y2);
    const int32_t count = rec->head.count;
    const int64_t viaMargin = LayerSpacing(layer, kProbeVia, rec, kind) + int64_t(extra);
    const int64_t segSpacing = LayerSpacing(layer, kProbeSeg, rec, kind);
    uint32_t open = masks; // the masks no copper has touched yet
    // Every corner's via, the last one's too, and the vias standing at free
    // ends (a free node whose pin names a via type).
    for (int32_t i = 0; i < count; ++i) {
        const Crn& c = rec->crn[i];
        if (c.via && !(open &= ~ViaTouches(p, open, layer, viaMargin, c.via, c.x, c.y)))
            return masks;
    }
    if (count > 0 && rec->head.fromComp == 0 && rec->head.fromPin > 0 &&
        !(open &=
          ~ViaTouches(p, open, layer, viaMargin, rec->head.fromPin, rec->crn[0].x, rec->crn[0].y)))
        return masks;
    if (count > 0 && rec->head.toComp == 0 && rec->head.toPin > 0 &&
        !(open &= ~ViaTouches(p, open, layer, viaMargin, rec->head.toPin, rec->crn[count - 1].x,
                              rec->crn[count - 1].y)))
        return masks;
    const int32_t unit = DbHdr().connGrid;
    const int64_t margin = extra + segSpacing;
    for (int32_t i = 0; i + 1 < count; ++i) {
        const Crn& a = rec->crn[i];
        const Crn& b = rec->crn[i + 1];
        const bool arc = i + 2 < count && (b.flags & kCrnArc);
        if (a.layer != layer) {
            if (arc) ++i;
            continue;
        }
        const int64_t reach = a.width == 0 ? 1 : (int64_t(a.width) * unit >> 1) + margin;
        if (arc) {
            if (!(open &= ~ArcTouches(p, open, rec, i, reach))) return masks;
            ++i;
            continue;
        }
        const int32_t ax = a.x, ay = a.y, bx = b.x, by = b.y; // packed corners: by value
        const int32_t bx1 = std::min(ax, bx), by1 = std::min(ay, by);
        const int32_t bx2 = std::max(ax, bx), by2 = std::max(ay, by);
        if (!(bx1 - reach < p.maxX && bx2 + reach > p.minX && by1 - reach < p.maxY &&
              by2 + reach > p.minY))
            continue;
        const uint32_t kept = KeptBy(p, open, bx1, by1, bx2, by2);
        if (!kept) continue;
        const int32_t d = SegSegDist(x1, y1, x2, y2, ax, ay, bx, by);
        if (d >= reach) continue;
        // A touch at distance 0, or under no mask, stands; else the nearest
        // point decides.
        uint32_t touched = d == 0 ? kept : kept & MaskBit(0);
        if (d != 0 && (kept & ~MaskBit(0))) {
            int32_t nx, ny;
            SegNearestPt(&nx, &ny, x1, y1, ax, ay, bx, by);
            touched |= KeptBy(p, kept & ~MaskBit(0), nx, ny, nx, ny);
        }
        if (!(open &= ~touched)) return masks;
    }
    return masks & ~open;
}

int32_t Layers() {
    return MapLayerCount();
}

// The clearance a candidate search widens by: the entry asked for, but at
// least the layer's largest clearance (the block's attribute row is 0 on a
// design without spacing attributes, and the exact tests reach that far).
int32_t SearchClearance(int32_t layer, int32_t row, int32_t column) {
    int32_t c = LayerSpacingByKind(layer, row, nullptr, column);
    for (int32_t cls = 0; cls < kSpacingRowsMeasured; ++cls)
        c = std::max(c, LayerSpacingByKind(layer, cls, nullptr, kSpacingLargest));
    return c;
}

int32_t Candidates(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t kind, int32_t layer,
                   int32_t extra, ObjList* list) {
    ObjListClear(list);
    MapSegObjects(x1, y1, x2, y2, layer, extra + SearchClearance(layer, kClearRowAny, kind), list);
    return list->count;
}

// The candidate connection as the edit sees it, read in place: the tests
// only read it, and its image stays put while they run.
const Conn* ConnOf(int32_t entry) {
    return static_cast<const Conn*>(AltRef(kRecConn, ObjEntry(entry)->index));
}

// The test of one candidate by its type; -1 for a type no test knows.
int32_t TestByType(int32_t e, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t kind,
                   int32_t layer, int32_t extra, int32_t probing, int32_t mask) {
    switch (ObjEntry(e)->type) {
    case kObjPad:
        return GatherTestPad(x1, y1, x2, y2, kind, layer, extra, e, probing, mask);
    case kObjConn:
        return GatherTestConn(x1, y1, x2, y2, kind, layer, extra, ConnOf(e), probing, mask);
    case kObjObstacle:
        return GatherTestObs(x1, y1, x2, y2, kind, layer, extra, e, probing, mask);
    case kObjEdge:
        return kTouchFixed;
    default:
        return -1;
    }
}

bool SameNet(int32_t e, int32_t entry) {
    if (e == entry) return true;
    const int32_t n = ObjEntry(entry)->net;
    return n > 0 && ObjEntry(e)->net == n;
}

// Steps 2 and 3 shared by the blocker search and the free test: the
// transposition, then contact with the shove's path copies (true).
int32_t Direction(int32_t transposed, int32_t direction) {
    if (direction != 0 && direction != kDirAboveX && direction != kDirBelowX)
        ErrReport(kErrBlockDirection, direction);
    if (!transposed) return direction;
    return direction == kDirAboveX ? kDirAboveY : direction == kDirBelowX ? kDirBelowY : 0;
}

bool TouchesShove(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t kind, int32_t layer,
                  int32_t extra, int32_t entry) {
    const MzGoal* goal = Goal();
    if (!goal || entry == goal->objIndex) return false;
    for (const Conn* path : s_shove)
        if (path && GatherTestConn(x1, y1, x2, y2, kind, layer, extra, path, 0, 0) != kTouchNone)
            return true;
    return false;
}

// Whether a segment probe of half width `extra` comes nearer than the
// spacing to a square or rectangular piece of the pin standing at a quarter
// turn, measured as the rule check measures it: the piece widened by the
// spacing with square corners. A slanted segment past such a corner that
// keeps the spacing in true distance is refused there all the same.
bool NearSquarePiece(int32_t comp, int32_t pin, int32_t layer, int32_t x1, int32_t y1, int32_t x2,
                     int32_t y2, int32_t extra, int32_t spacing) {
    Component rec;
    CompReadJournal(comp, &rec);
    PlacedPin pp;
    SymPinGet(&rec, pin, &pp);
    if (pp.thru < 1 || pp.thru > ThruCount()) return false;
    const ThruLayer* tl = ThruPadRef(pp.thru, layer);
    const int32_t angle = int32_t(tl->rotation) + rec.angle;
    for (int32_t k = 0; k < tl->shapeCount && k < kThruShapes; ++k) {
        const PadShape& shape = tl->shape[k];
        if (shape.code == kPadUndef) break;
        if (shape.code != kPadSquare && shape.code != kPadRect) continue;
        PlacedShape ps;
        bool turned = false;
        PadShapePlace(pp.x, pp.y, &shape, angle, &ps, &turned);
        if (turned) continue;
        if (SegBoxDist(x1, y1, x2, y2, ps.minX - spacing, ps.minY - spacing, ps.maxX + spacing,
                       ps.maxY + spacing) < extra)
            return true;
    }
    return false;
}

// A pad entry's component as it stands (*now) and, when the entry's
// component moved within the current level (kObjFlagLatest), where it stood
// before (*was); true when it moved.
bool PadMoved(const MapObj& o, Component* now, Component* was) {
    CompReadJournal(o.index, now);
    if (!(o.flags & kObjFlagLatest)) return false;
    AltGetLatest(kRecComponent, o.index, was);
    return was->x != now->x || was->y != now->y || was->angle != now->angle;
}

void Transpose(int32_t transposed, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) {
    if (!transposed) return;
    std::swap(*x1, *y1);
    std::swap(*x2, *y2);
}

} // namespace

void GatherSetShovePaths(const Conn* first, const Conn* second) {
    s_shove[0] = first;
    s_shove[1] = second;
}

int32_t GatherTestPad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t kind, int32_t layer,
                      int32_t extra, int32_t padEntry, int32_t, int32_t mask) {
    const MapObj& o = *ObjEntry(padEntry);
    const Probe p = MakeProbe(x1, y1, x2, y2);
    // The component is read only where the probe moves or the mask asks
    // for the pin.
    if ((o.flags & kObjFlagLatest) || mask) {
        Component comp, latest;
        if (PadMoved(o, &comp, &latest)) {
            // The pad where its component stood before the current level: the
            // distances are measured in the component's present frame, so the
            // probe is moved from the older placement into it.
            auto into = [&](int32_t* x, int32_t* y) {
                int32_t dx = *x - latest.x, dy = *y - latest.y;
                PtRotate(&dx, &dy, comp.angle - latest.angle);
                *x = comp.x + dx;
                *y = comp.y + dy;
            };
            into(&x1, &y1);
            into(&x2, &y2);
            comp = latest;
        }
        if (mask) {
            PlacedPin pin;
            SymPinGet(&comp, o.link, &pin);
            if (Masked(p, mask, pin.x, pin.y, pin.x, pin.y)) return kTouchNone;
        }
    }
    const int32_t spacing = LayerSpacingByKind(layer, kProbePad, nullptr, kind);
    // The square-cornered widening reaches past the true distance by at
    // most 0.42 of the spacing, at a corner.
    const bool corners = s_squareCorners && kind == kProbeSeg;
    // Every answer is read off below this limit: a distance at or past it
    // touches nowhere, so pieces that far off go unmeasured.
    const int64_t limit = int64_t(extra) + spacing + (corners ? std::max(spacing / 2, 0) : 0);
    const int32_t d = PadSegDistBelow(o.index, o.link, layer, x1, y1, x2, y2, limit);
    if (int64_t(d) < int64_t(extra) + spacing) return kTouchPad;
    if (!corners || int64_t(d) >= int64_t(extra) + spacing + spacing / 2) return kTouchNone;
    return NearSquarePiece(o.index, o.link, layer, x1, y1, x2, y2, extra, spacing) ? kTouchPad
                                                                                   : kTouchNone;
}

int32_t GatherTestConn(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t kind, int32_t layer,
                       int32_t extra, const Conn* rec, int32_t probing, int32_t mask) {
    if (!ConnTouches(x1, y1, x2, y2, kind, layer, extra, rec, probing, MaskBit(mask)))
        return kTouchNone;
    return ConnTouchKind(rec);
}

int32_t GatherTestObs(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t kind, int32_t layer,
                      int32_t extra, int32_t obsEntry, int32_t, int32_t mask) {
    const MapObj& o = *ObjEntry(obsEntry);
    auto* obs = static_cast<Obstacle*>(ScratchPush());
    ObsPlaceOnComp(o.index, o.link, obs);
    const ObsHead& h = obs->head;
    int32_t result = kTouchNone;
    const Probe p = MakeProbe(x1, y1, x2, y2);
    if ((h.layer == 0 || h.layer == layer) && h.kind != kObsAvoid &&
        !Masked(p, mask, h.minX, h.minY, h.maxX, h.maxY)) {
        if (obs->head.flags & (kObsHasArcs | kObsCircle)) ObsArcsToSegs(obs);
        const int64_t reach =
            int64_t(LayerSpacingByKind(layer, kProbeSeg, nullptr, kind)) + h.width / 2 + extra;
        bool touch = false;
        const int32_t n = h.count;
        const bool close = ObsIsClosed(obs) && n > 2;
        // Every kind's edges are measured, a board outline's too: copper
        // inside the board keeps its clearance from the board's edge.
        const int32_t edges = n + (close ? 1 : 0);
        for (int32_t i = 0; i + 1 < edges && !touch; ++i) {
            const ObsPoint& a = obs->pt[i];
            const ObsPoint& b = obs->pt[(i + 1) % n];
            // (Most of a large outline's edges lie far from a short probe.)
            if (FarApart(p, a.x, a.y, b.x, b.y, reach)) continue;
            touch = SegSegDist(x1, y1, x2, y2, a.x, a.y, b.x, b.y) < reach;
        }
        auto inside = [&](int32_t x, int32_t y) { return ObsContainsPt(x, y, obs) != 0; };
        switch (h.kind) {
        case kObsOutline:
        case kObsCopperVoid:
            break;
        case kObsCopper:
        case kObsRouteKeepout:
        case kObsShavable:
            touch = touch || inside(x1, y1) || inside(x2, y2);
            break;
        case kObsBoardOutline:
            touch = touch || !(inside(x1, y1) && inside(x2, y2));
            break;
        default:
            ScratchPop(obs);
            ErrReport(kErrObsKind, h.kind);
        }
        if (touch) result = h.kind == kObsShavable ? kTouchPush : kTouchFixed;
    }
    ScratchPop(obs);
    return result;
}

int32_t GatherBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t kind, int32_t layer,
                  int32_t extra, ObjList* list) {
    if (!ObjTableValid()) ErrReport(kErrBoxInvalid, kBoxInvalidNumber);
    if (layer < 1 || layer > Layers()) ErrReport(kErrBoxLayer, layer);
    Candidates(x1, y1, x2, y2, kind, layer, extra, list);
    for (int32_t i = 0; i < list->count;) {
        const int32_t e = list->entry[i];
        const int32_t r = TestByType(e, x1, y1, x2, y2, kind, layer, extra, 0, 0);
        if (r < 0) ErrReport(kErrBoxType, e);
        if (r > kTouchFixed) ErrReport(kErrBoxResult, r);
        if (r == kTouchNone)
            list->entry[i] = list->entry[--list->count];
        else
            ++i;
    }
    return list->count;
}

int32_t GatherBoxPads(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t kind, int32_t layer,
                      int32_t extra, ObjList* list, bool (*wanted)(int32_t entry, void* context),
                      void* context) {
    if (!ObjTableValid()) ErrReport(kErrBoxInvalid, kBoxInvalidNumber);
    if (layer < 1 || layer > Layers()) ErrReport(kErrBoxLayer, layer);
    Candidates(x1, y1, x2, y2, kind, layer, extra, list);
    int32_t kept = 0;
    for (int32_t i = 0; i < list->count; ++i) {
        const int32_t e = list->entry[i];
        switch (ObjEntry(e)->type) {
        case kObjPad:
            break;
        case kObjConn:
        case kObjObstacle:
        case kObjEdge:
            continue;
        default:
            ErrReport(kErrBoxType, e);
        }
        if (!wanted(e, context)) continue;
        if (GatherTestPad(x1, y1, x2, y2, kind, layer, extra, e, 0, 0) != kTouchNone)
            list->entry[kept++] = int16_t(e);
    }
    list->count = int16_t(kept);
    return kept;
}

namespace {

// What the tests without a mask left to the masks of a candidate that
// touches: for a pad, its pin, where the pad test reads it and by which a
// mask sets the pad aside (GatherTestPad); for a connection, the masks that
// keep a touch (ConnTouches) and the contact.
struct Known {
    int32_t x, y;
    uint32_t masks;
    int32_t touch;
};

// The exact tests of the gathered candidates for one direction mask: the
// list keeps the blockers to push, pads first; 0 when a fixed blocker (then
// the list's only entry) stops the search, else 1. With `known`, every
// entry of the list touches the probe without a mask, and known[i] decides
// a pad or a connection under the mask.
int32_t KeepBlockers(ObjList* list, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t kind,
                     int32_t layer, int32_t extra, int32_t entry, int32_t mask,
                     const Known* known = nullptr) {
    const int32_t n = list->count;
    const Probe p = MakeProbe(x1, y1, x2, y2);
    int32_t kept = 0, pads = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t e = list->entry[i];
        const uint8_t type = ObjEntry(e)->type;
        int32_t r = kTouchSameNet;
        if (known && type == kObjPad) {
            const Known& k = known[i];
            r = mask && Masked(p, mask, k.x, k.y, k.x, k.y) ? kTouchNone : kTouchPad;
        } else if (known && type == kObjConn) {
            r = (known[i].masks & MaskBit(mask)) ? known[i].touch : kTouchNone;
        } else if (!SameNet(e, entry)) {
            r = TestByType(e, x1, y1, x2, y2, kind, layer, extra, entry, mask);
            if (r < 0) ErrReport(kErrBlockType, e);
        }
        // A connection held by a push further out cannot move.
        if (r == kTouchPush && type == kObjConn && (ObjEntry(e)->flags & kObjFlagPushed))
            r = kTouchFixed;
        if (r == kTouchPush) {
            list->entry[kept++] = int16_t(e);
        } else if (r == kTouchPad) {
            list->entry[kept] = list->entry[pads];
            list->entry[pads++] = int16_t(e);
            ++kept;
        } else if (r == kTouchFixed) {
            list->count = 1;
            list->entry[0] = int16_t(e);
            return 0;
        }
    }
    list->count = int16_t(kept);
    return 1;
}

void CheckBlockerProbe(int32_t entry, int32_t layer) {
    if (entry < 1 || entry > ObjCount()) ErrReport(kErrBlockEntry, entry);
    if (layer < 1 || layer > Layers()) ErrReport(kErrBlockLayer, layer);
}

// The shove's path as the one blocker of a probe that touches it.
void ShoveBlocks(ObjList* list) {
    list->count = 1;
    list->entry[0] = int16_t(Goal()->objIndex);
}

// The gathering a GatherShareScope shares: its probe, whether the probe
// touches the shove's path copies, and the candidates that may block it
// with what decides each under a mask.
struct SharedProbe {
    bool open = false;
    bool named = false;  // the probe below is the scope's
    bool filled = false; // shove, list and known hold the gathering at `stores`
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, kind = 0, layer = 0, extra = 0, entry = 0;
    uint32_t stores = 0;
    bool shove = false;
    ObjList list;
    Known known[kObjListMax];
};
SharedProbe s_share;

// True when the probe is the open scope's (the scope's first search names
// it).
bool SharedProbeOf(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t kind, int32_t layer,
                   int32_t extra, int32_t entry) {
    SharedProbe& s = s_share;
    if (!s.open) return false;
    if (!s.named) {
        s.named = true;
        s.x1 = x1, s.y1 = y1, s.x2 = x2, s.y2 = y2;
        s.kind = kind, s.layer = layer, s.extra = extra, s.entry = entry;
    }
    return s.x1 == x1 && s.y1 == y1 && s.x2 == x2 && s.y2 == y2 && s.kind == kind &&
           s.layer == layer && s.extra == extra && s.entry == entry;
}

// The scope's gathering is made now, at the present store count; shove:
// the probe touches the shove's path copies (the list is then not kept).
void SharedFilled(bool shove) {
    s_share.filled = true;
    s_share.stores = PushStoreCount();
    s_share.shove = shove;
}

void CopyList(const ObjList& from, ObjList* to) {
    to->count = from.count;
    to->truncated = from.truncated;
    std::copy(from.entry, from.entry + from.count, to->entry);
}

// Drops the candidates that block under no mask: those of the entry's own
// net, and those the test without a mask finds clear (a mask only sets
// contacts aside, so no masked test finds them). known[i] takes what decides
// kept entry i under a mask: a pad's pin, a connection's masks among those
// a direction gives. KeepBlockers on the kept list with `known` answers, for
// any direction, as it does on the whole list.
void KeepMayBlock(ObjList* list, Known* known, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                  int32_t kind, int32_t layer, int32_t extra, int32_t entry) {
    constexpr uint32_t kDirectionMasks =
        1u << 0 | 1u << kDirBelowY | 1u << kDirAboveY | 1u << kDirAboveX | 1u << kDirBelowX;
    int32_t kept = 0;
    for (int32_t i = 0; i < list->count; ++i) {
        const int32_t e = list->entry[i];
        if (SameNet(e, entry)) continue;
        const MapObj& o = *ObjEntry(e);
        Known& k = known[kept];
        if (o.type == kObjConn) {
            const Conn* rec = ConnOf(e);
            k.masks = ConnTouches(x1, y1, x2, y2, kind, layer, extra, rec, entry, kDirectionMasks);
            if (!(k.masks & MaskBit(0))) continue;
            k.touch = ConnTouchKind(rec);
        } else {
            if (TestByType(e, x1, y1, x2, y2, kind, layer, extra, entry, 0) == kTouchNone) continue;
            if (o.type == kObjPad) {
                Component comp, latest;
                if (PadMoved(o, &comp, &latest)) comp = latest;
                PlacedPin pin;
                SymPinGet(&comp, o.link, &pin);
                k.x = pin.x;
                k.y = pin.y;
            }
        }
        list->entry[kept++] = int16_t(e);
    }
    list->count = int16_t(kept);
}

// What the two sides of GatherSegBlockerSides know of their candidates.
Known s_sidesKnown[kObjListMax];

} // namespace

int32_t GatherSegBlockers(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t kind,
                          int32_t layer, int32_t extra, int32_t entry, ObjList* list,
                          int32_t transposed, int32_t direction) {
    CheckBlockerProbe(entry, layer);
    Transpose(transposed, &x1, &y1, &x2, &y2);
    const int32_t mask = Direction(transposed, direction);
    const bool shared = SharedProbeOf(x1, y1, x2, y2, kind, layer, extra, entry);
    if (shared && s_share.filled && s_share.stores == PushStoreCount()) {
        if (s_share.shove) {
            ShoveBlocks(list);
            return 0;
        }
        CopyList(s_share.list, list);
        return KeepBlockers(list, x1, y1, x2, y2, kind, layer, extra, entry, mask, s_share.known);
    }
    if (TouchesShove(x1, y1, x2, y2, kind, layer, extra, entry)) {
        if (shared) SharedFilled(true);
        ShoveBlocks(list);
        return 0;
    }
    Candidates(x1, y1, x2, y2, kind, layer, extra, list);
    if (!shared) return KeepBlockers(list, x1, y1, x2, y2, kind, layer, extra, entry, mask);
    KeepMayBlock(list, s_share.known, x1, y1, x2, y2, kind, layer, extra, entry);
    CopyList(*list, &s_share.list);
    SharedFilled(false);
    return KeepBlockers(list, x1, y1, x2, y2, kind, layer, extra, entry, mask, s_share.known);
}

GatherShareScope::GatherShareScope() {
    s_share.open = true;
    s_share.named = false;
    s_share.filled = false;
}

GatherShareScope::~GatherShareScope() {
    s_share.open = false;
}

void GatherSegBlockerSides(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t kind,
                           int32_t layer, int32_t extra, int32_t entry, int32_t transposed,
                           ObjList* below, int32_t* freeBelow, ObjList* above, int32_t* freeAbove) {
    CheckBlockerProbe(entry, layer);
    Transpose(transposed, &x1, &y1, &x2, &y2);
    const int32_t maskBelow = Direction(transposed, kDirBelowX);
    const int32_t maskAbove = Direction(transposed, kDirAboveX);
    if (TouchesShove(x1, y1, x2, y2, kind, layer, extra, entry)) {
        ShoveBlocks(below);
        ShoveBlocks(above);
        *freeBelow = *freeAbove = 0;
        return;
    }
    Candidates(x1, y1, x2, y2, kind, layer, extra, below);
    KeepMayBlock(below, s_sidesKnown, x1, y1, x2, y2, kind, layer, extra, entry);
    CopyList(*below, above);
    *freeBelow =
        KeepBlockers(below, x1, y1, x2, y2, kind, layer, extra, entry, maskBelow, s_sidesKnown);
    *freeAbove =
        KeepBlockers(above, x1, y1, x2, y2, kind, layer, extra, entry, maskAbove, s_sidesKnown);
}

int32_t GatherIsEmpty(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t kind, int32_t layer,
                      int32_t extra, int32_t entry, int32_t transposed) {
    if (!ObjTableValid()) ErrReport(kErrEmptyInvalid, kEmptyInvalidNumber);
    if (entry < 1 || entry > ObjCount()) ErrReport(kErrEmptyEntry, entry);
    if (layer < 1 || layer > Layers()) ErrReport(kErrEmptyLayer, layer);
    Transpose(transposed, &x1, &y1, &x2, &y2);
    if (TouchesShove(x1, y1, x2, y2, kind, layer, extra, entry)) {
        if (g_verbose) DebugPrint("*GatherIsEmpty: goal blocks obj=%d", int(Goal()->objIndex));
        return 0;
    }
    auto* list = static_cast<ObjList*>(ScratchPush());
    Candidates(x1, y1, x2, y2, kind, layer, extra, list);
    int32_t result = 1;
    for (int32_t i = 0; i < list->count && result; ++i) {
        const int32_t e = list->entry[i];
        if (SameNet(e, entry)) continue;
        const int32_t r = TestByType(e, x1, y1, x2, y2, kind, layer, extra, entry, 0);
        if (r >= kTouchPush) result = 0;
    }
    ScratchPop(list);
    return result;
}

int32_t GatherLinkIsEmpty(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t kind,
                          int32_t layer, int32_t extra, int32_t entry, int32_t transposed) {
    struct Scope {
        Scope() { s_squareCorners = true; }
        ~Scope() { s_squareCorners = false; }
    } scope;
    return GatherIsEmpty(x1, y1, x2, y2, kind, layer, extra, entry, transposed);
}

bool GatherViaPadsEmpty(int32_t x, int32_t y, int32_t via, int32_t entry,
                        bool (*counts)(int32_t layer)) {
    for (int32_t l = 1; l <= MapLayerCount(); ++l) {
        if (!counts(l)) continue;
        const int32_t size = ViaPadSize(via, l);
        if (size > 0 && !GatherIsEmpty(x, y, x, y, kProbeVia, l, size, entry, 0)) return false;
    }
    return true;
}

void GatherNeighbours(const Conn* rec, int32_t first, int32_t last, ObjList* list) {
    if (first < 0) ErrReport(kErrNbFirst, kNbFirstNumber);
    if (!ObjTableValid()) ErrReport(kErrNbInvalid, kNbInvalidNumber);
    const int32_t count = rec->head.count;
    if (last < first || last > count - 1) ErrReport(kErrNbLast, last);
    ObjListClear(list);
    for (int32_t i = first; i <= last; ++i) {
        const Crn& c = rec->crn[i];
        if (!c.via) continue;
        for (int32_t l = 1; l <= Layers(); ++l) {
            if (!LayerRoutable(l)) continue;
            int32_t ext[4];
            const int32_t code = ViaPadShape(c.via, l, ext);
            if (!code) continue;
            const int32_t size = ViaPadSize(c.via, l);
            const int32_t clear = SearchClearance(l, kClearRowVia, kProbeAny);
            if (code == kPadSquare)
                MapBoxObjects(c.x - 2 * size, c.y - 2 * size, c.x + 2 * size, c.y + 2 * size, l,
                              clear, list);
            else
                MapSegObjects(c.x, c.y, c.x, c.y, l, size + clear, list);
        }
    }
    const int32_t unit = DbHdr().connGrid;
    for (int32_t i = first; i < last; ++i) {
        const Crn& a = rec->crn[i];
        const bool arc = i + 2 < count && (rec->crn[i + 1].flags & kCrnArc);
        if (a.layer && a.layer <= Layers()) {
            const int32_t reach =
                int32_t(int64_t(a.width) * unit / 2) + SearchClearance(a.layer, 0, kProbeAny);
            if (arc) {
                ArcSpec spec;
                ConnArcGet(i, rec, &spec);
                MapArcObjects(&spec, a.layer, reach, list);
            } else {
                const Crn& b = rec->crn[i + 1];
                MapSegObjects(a.x, a.y, b.x, b.y, a.layer, reach, list);
            }
        }
        if (arc) ++i;
    }
}
