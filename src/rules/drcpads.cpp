// Pad clearances: a component's pins against the pads of other components,
// against the interior vias of connections of other nets and, in the
// recording modes, against the board outline (its edges, arcs to within a
// unit or two, at the pad's spacing, and the pad inside it). Pad checks
// record in DrcMode 0 and 3 only; they never mark the maze.
#include <algorithm>
#include <cmath>

#include "db/comps.h"
#include "db/geom.h"
#include "db/layers.h"
#include "db/obstacles.h"
#include "db/paddist.h"
#include "db/symbols.h"
#include "db/thru.h"
#include "router/gather.h"
#include "router/layertab.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "rules/drcboard.h"
#include "rules/drcerror.h"
#include "rules/padtrue.h"
#include "rules/ruleadapt.h"

namespace {

enum : int32_t {
    kKindPad = 1,               // spacing matrix element kind and class of pads
    kKindVia = 2,               // ... of vias
    kClassEdge = 0,             // spacing class of obstacles (the board outline's edges)
    kOutlineChordTolerance = 1, // how far an outline arc's chords may stray
};

bool Recording() {
    return DrcMode == kDrcRecord || DrcMode == kDrcCount;
}

// What a pad violation names besides its kind and place.
struct PadFault {
    int32_t found, required;
    int32_t other, otherSub;
    uint8_t otherType, otherPiece;
};

// Hands the pad's violation on (the current error names the pad's
// component and pin).
void PadError(uint8_t kind, int32_t x, int32_t y, int32_t layer, const PadFault& f) {
    DrcError& e = DrcCurrentError;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.layer = uint8_t(layer);
    e.found = f.found;
    e.required = f.required;
    e.otherObject = f.other;
    e.otherType = f.otherType;
    e.otherSub = int16_t(f.otherSub);
    e.piece = kPiecePad;
    e.otherPiece = f.otherPiece;
    CheckAddError(x, y, layer);
}

struct Box {
    int32_t x1, y1, x2, y2;
};

int64_t Half(int64_t a, int64_t b) {
    return (a + b) / 2;
}

// The union of the pin's pad shapes on the layer, placed by the record;
// false when the pin has no pad there.
bool PinPadBox(const Component* rec, const PlacedPin& pp, int32_t layer, Box* out) {
    if (pp.thru < 1 || pp.thru > ThruCount()) return false;
    const ThruLayer* tl = ThruPadRef(pp.thru, layer);
    bool any = false;
    const int32_t angle = int32_t(tl->rotation) + rec->angle;
    for (int32_t k = 0; k < tl->shapeCount && k < kThruShapes; ++k) {
        const PadShape& shape = tl->shape[k];
        if (shape.code == kPadUndef) continue;
        PlacedShape ps;
        bool turned = false;
        PadShapePlace(pp.x, pp.y, &shape, angle, &ps, &turned);
        if (!any) {
            *out = Box{ps.minX, ps.minY, ps.maxX, ps.maxY};
            any = true;
        } else {
            out->x1 = std::min(out->x1, ps.minX);
            out->y1 = std::min(out->y1, ps.minY);
            out->x2 = std::max(out->x2, ps.maxX);
            out->y2 = std::max(out->y2, ps.maxY);
        }
    }
    return any;
}

bool BoxesMeet(const Box& a, const PlacedShape& s, int32_t widen) {
    return int64_t(s.minX) - widen <= a.x2 && int64_t(s.maxX) + widen >= a.x1 &&
           int64_t(s.minY) - widen <= a.y2 && int64_t(s.maxY) + widen >= a.y1;
}

// This pin (of the net, 0 none) against the other component's pin on the
// layer: 1 pass.
int32_t PadVsPad(int32_t comp, int32_t pin, int32_t net, const PlacedPin& pp, const Box& box,
                 int32_t layer, const MapObj* o) {
    const int32_t space = LayerSpacing(layer, kKindPad, nullptr, kKindPad);
    PlacedPin other;
    PlacedPad pad;
    CompPinPadGet(o->index, o->link, layer, &other, &pad);
    bool near = false;
    for (int32_t k = 0; k < pad.count; ++k) {
        const PlacedShape& s = pad.shape[k];
        if (s.code == kPadUndef) continue; // an empty shape slot
        if (s.code > kPadAnnular) ErrReport(kErrPadViaShape, s.code);
        near = near || BoxesMeet(box, s, space);
    }
    if (!near) return 1;
    // The two pads' pieces by their true outlines, turned or not.
    PadPieces mine, theirs;
    PadPiecesGet(comp, pin, layer, &mine);
    PadPiecesGet(o->index, o->link, layer, &theirs);
    const double d = PiecesPiecesDist(mine, theirs);
    if (d >= space) return 1;
    if (Recording()) {
        // Pads of one net on two components keep the pad spacing on
        // purpose: the marker says so.
        DrcCurrentError.markerFlags =
            net > 0 && o->net == net ? uint8_t(kMarkerSameNetRule) : uint8_t(0);
        Component oc;
        CompReadJournal(o->index, &oc);
        PadError(
            kErrKindPadToPad, int32_t(Half(pp.x, other.x)), int32_t(Half(pp.y, other.y)), layer,
            {int32_t(std::floor(d)), space, oc.recordId, o->link, kErrObjComponent, kPiecePad});
        DrcCurrentError.markerFlags = 0;
    }
    return 0;
}

// The least distance from the pin's pads on the layer to the outline's
// edges, its arcs taken as chains of chords within the chord tolerance.
int32_t OutlineDist(int32_t comp, int32_t pin, int32_t layer, const Obstacle* ob) {
    const int32_t n = ob->head.count;
    const bool closed = ObsIsClosed(ob) && n > 2;
    int32_t best = kDistNone;
    void* chords = ScratchPush();
    for (int32_t k = 0; k < n && best > 0; ++k) {
        if (k + 2 < n && (ob->pt[k + 1].flags & kObsPtArc)) {
            const ObsPoint &s = ob->pt[k], &c = ob->pt[k + 1], &e = ob->pt[k + 2];
            const ArcSpec arc{s.x, s.y, c.x, c.y, e.x, e.y, int32_t(c.flags & kObsPtArc)};
            ArcToSegs(kOutlineChordTolerance, &arc, chords);
            int32_t px = 0, py = 0;
            SegListPoint(chords, 0, &px, &py);
            for (int32_t i = 1; i < SegListCount(chords); ++i) {
                int32_t qx = 0, qy = 0;
                SegListPoint(chords, i, &qx, &qy);
                best = std::min(best, PadSegDist(comp, pin, layer, px, py, qx, qy));
                px = qx;
                py = qy;
            }
            ++k; // the centre; the arc's end starts the next edge
            continue;
        }
        const int32_t k2 = k + 1 < n ? k + 1 : 0;
        if (k2 == 0 && !closed) break;
        const ObsPoint &a = ob->pt[k], &b = ob->pt[k2];
        best = std::min(best, PadSegDist(comp, pin, layer, a.x, a.y, b.x, b.y));
    }
    ScratchPop(chords);
    return best;
}

// This pin against a board outline on the layer: its pads keep the pad
// spacing from the outline's edges and lie inside it. 1 pass; a failure is
// recorded (kind "Pad Spacing Error", the outline the other object).
int32_t PadVsOutline(int32_t comp, int32_t pin, const PlacedPin& pp, int32_t layer,
                     const MapObj* o) {
    ScratchRecord<Obstacle> ob;
    ObsPlaceOnComp(o->index, o->link, ob.get());
    if (ob->head.kind != kObsBoardOutline || ob->head.count < 2) return 1;
    if (ob->head.layer != 0 && ob->head.layer != layer) return 1;
    const int32_t half = ob->head.width / 2;
    const int32_t space = LayerSpacing(layer, kKindPad, nullptr, kClassEdge);
    const int32_t d = OutlineDist(comp, pin, layer, ob.get());
    const bool inside = ObsContainsPt(pp.x, pp.y, ob.get()) != 0;
    const int32_t found = inside ? d - half : 0;
    if (found >= space) return 1;
    PadError(kErrKindPadSpacing, pp.x, pp.y, layer,
             {found, space, o->index, 0, kErrObjObstacle, kPieceEdge});
    return 0;
}

} // namespace

int32_t DrcCheckCompPads(int32_t comp, const Component* record) {
    for (int32_t p = SymPinCount(record->symbol); p >= 1; --p)
        if (!DrcCheckPadVia(comp, p, 0, record)) return 0;
    return 1;
}

int32_t DrcCheckPadVia(int32_t comp, int32_t pin, int32_t net, const Component* record) {
    if (comp == 0) ErrReport(kErrPadViaComp, 0);
    if (Recording()) {
        DrcCurrentError = DrcError{};
        DrcCurrentError.object = record->recordId;
        DrcCurrentError.objectType = kErrObjComponent;
        DrcCurrentError.corner = int16_t(pin);
    }
    if (!ObjTableValid() || !MapReady()) return 1;
    PlacedPin pp;
    SymPinGet(record, pin, &pp);
    int32_t result = 1;
    ScratchRecord<ObjList> list;
    for (int32_t l = 1; l <= LayerCount(); ++l) {
        Box box;
        if (!LayerActive(l) || l > MapLayerCount() || !PinPadBox(record, pp, l, &box)) continue;
        const int64_t w = int64_t(box.x2) - box.x1, h = int64_t(box.y2) - box.y1;
        const int32_t hs = int32_t(std::min(w, h) / 2);
        const int32_t cx = int32_t(Half(box.x1, box.x2)), cy = int32_t(Half(box.y1, box.y2));
        if (w >= h)
            GatherBox(box.x1 + hs, cy, box.x2 - hs, cy, kProbePad, l, hs, list.get());
        else
            GatherBox(cx, box.y1 + hs, cx, box.y2 - hs, kProbePad, l, hs, list.get());
        for (int32_t j = list->count - 1; j >= 0; --j) {
            const MapObj* o = ObjEntry(list->entry[j]);
            int32_t ok = 1;
            switch (o->type) {
            case kObjPad:
                if (o->index == 0 || o->link == 0) ErrReport(kErrPadViaPad, list->entry[j]);
                // (A whole-board run measures a pair of pads from the pad of
                // the first component only.)
                if (o->index != comp && !(DrcWholeRun && o->index < comp))
                    ok = PadVsPad(comp, pin, net, pp, box, l, o);
                break;
            case kObjConn:
                // (A whole-board run measures vias in the connection check.)
                if (DrcWholeRun || DrcPadVsConnVias(comp, pin, net, o->index)) break;
                ok = 0;
                if (Recording())
                    PadError(net ? kErrKindPadSpacing : kErrKindBadViaLocation, pp.x, pp.y, l,
                             {0, 0, o->index, 0, kErrObjConn, kPieceVia});
                break;
            case kObjEdge:
                ok = 0;
                break;
            case kObjObstacle:
                if (Recording()) ok = PadVsOutline(comp, pin, pp, l, o);
                break;
            default: // texts
                break;
            }
            if (!ok) {
                result = 0;
                if (!Recording()) return 0;
            }
        }
    }
    return result;
}

int32_t DrcPadVsConnVias(int32_t comp, int32_t pin, int32_t net, int32_t conn) {
    ScratchRecord<Conn> rec;
    ConnReadJournal(conn, rec.get());
    if (net > 0 && rec->head.net == net) return 1;
    for (int32_t i = 1; i < rec->head.count - 1; ++i) {
        const Crn& c = rec->crn[i];
        if (!c.via) continue;
        for (int32_t l = 1; l <= LayerCount(); ++l) {
            if (!LayerActive(l) || !ViaPadCode(c.via, l)) continue;
            const int32_t reach =
                ViaPadRadius(c.via, l) + LayerSpacing(l, kKindPad, nullptr, kKindVia);
            if (PtPadDist(comp, pin, l, c.x, c.y) < reach) return 0;
        }
    }
    return 1;
}
