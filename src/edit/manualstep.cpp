// The manual route tool's steps after the pointer: the order of the layers
// an automatic step tries, one try on one layer (bend snap, target snap,
// the new corner, its width and vias, the trial completion of the rest of
// the gap, the rule check) and the unrouted tack.
//
// Every try runs in a journal level of its own which is rejected on every
// way out but success, where it is committed into the tool's outer level;
// the overlay (ConnPath) changes only when a try is accepted.
#include <cstdlib>
#include <memory>

#include "db/altjournal.h"
#include "db/attrs.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/nets.h"
#include "edit/editids.h"
#include "edit/edithost.h"
#include "edit/mapinuse.h"
#include "edit/editstate.h"
#include "edit/manualtool.h"
#include "edit/toolgeom.h"
#include "edit/urtool.h"
#include "router/connnorm.h"
#include "router/maze.h"
#include "router/mzgrid.h"
#include "router/padexit.h"
#include "router/rulesvc.h"
#include "router/urstate.h"
#include "router/viamap.h"
#include "shell/shellstate.h"

namespace {

enum : int32_t {
    kAttrNetWidth = 18,    // a net's width on a layer: kind 18 ...
    kAttrKeyNet = 10,      // ... keyed by (net, layer)
    kOverlayCorners = 3,   // the overlay: the fixed corner, the new one, the next
};

std::unique_ptr<Conn> NewConn() {
    return std::unique_ptr<Conn>(new Conn{});
}

// The try's journal level: rejected unless committed.
class TryLevel {
  public:
    TryLevel() {
        if (AltDepth() == 0) AltPush();
        AltPush();
        depth_ = AltDepth();
    }
    ~TryLevel() {
        if (!done_ && AltDepth() == depth_) AltPop(false);
    }
    void commit() {
        AltPop(true);
        done_ = true;
    }
    TryLevel(const TryLevel&) = delete;
    TryLevel& operator=(const TryLevel&) = delete;

  private:
    int32_t depth_ = 0;
    bool done_ = false;
};

bool InMazeExtent(const Crn& c) {
    const MzBox& b = g_mzGrid.extent;
    return c.x >= b.minX && c.x <= b.maxX && c.y >= b.minY && c.y <= b.maxY;
}

int64_t Dist(int32_t a, int32_t b) {
    return std::llabs(int64_t(a) - b);
}

void PointerOf(int32_t* x, int32_t* y) {
    const AppWindow* w = FrontAppWindowOf();
    *x = w->snapX;
    *y = w->snapY;
}

// Inserts a corner at (x, y) after corner k, unrouted and without a via;
// the fixed corner keeps its marks. 0 when the corner limit forbids it.
bool InsertCorner(Conn* path, int32_t k, int32_t x, int32_t y) {
    if (path->head.count + 1 > kConnInsertLimit) return false;
    const uint8_t marks = path->crn[k].flags;
    CrnInsert(path, k, 1);
    path->crn[k].flags = marks;
    Crn& n = path->crn[k + 1];
    n.x = x;
    n.y = y;
    n.layer = 0;
    n.via = 0;
    n.flags = 0;
    return true;
}

int32_t NetLayerWidth(int32_t net, int32_t layer) {
    Attribute a{};
    if (!AttrFind(kAttrNetWidth, kAttrKeyNet, net, layer, &a)) return 0;
    return a.value1;
}

int32_t NetWidth(int32_t net) {
    if (net < 1 || net > NetCount()) return 0;
    return NetRef(net)->width;
}

// Steps 4-7 of a try: the new corner after k on the layer, its width and
// the vias from k to it. 0 when refused.
bool PlaceCorner(Conn* path, int32_t k, int32_t layer, int32_t x, int32_t y) {
    if (!InsertCorner(path, k, x, y)) return false;
    path->crn[k].layer = uint8_t(layer);
    if (MapInUse() && (!InMazeExtent(path->crn[k]) || !InMazeExtent(path->crn[k + 1])))
        return false;
    const MzGoal* goal = Goal();
    SegWidthInput in{};
    in.corner = k;
    in.cornerPick = goal->work;
    in.goalWidth = goal->goalWidth;
    in.cornerWidth = path->crn[k].width;
    in.layerChanges = k > 0 && path->crn[k - 1].layer != layer;
    in.netLayerWidth = NetLayerWidth(path->head.net, layer);
    in.netWidth = NetWidth(path->head.net);
    in.widthUnit = DbHdr().connGrid;
    const int32_t width = segWidth(in);
    path->crn[k].width = uint16_t(width);
    path->crn[k + 1].width = uint16_t(width);
    return ConnAssignVias(path, k, k + 1) != 0;
}

// The trial completion: the segment from the new corner j to the next one
// on the layer of the segment before it, when the pin takes that layer,
// inside the maze extent, on a permitted angle, with its vias and passing
// the rule check. 1 with path completed, 0 with path unchanged.
bool TrialCompletion(Conn* path, int32_t j) {
    if (AltDepth() == 0) ErrReport(kErrCompletionNoLevel, j);
    const int32_t n = path->head.count;
    if (j < 1 || j + 1 > n - 1) ErrReport(kErrCompletionCorner, j);
    const int32_t layer = path->crn[j - 1].layer;
    if (layer == 0) return false;
    const ConnHead& h = path->head;
    if (j + 1 == n - 1 && !PinOnLayer(h.toComp, h.toPin, layer)) return false;
    const Crn &a = path->crn[j], &b = path->crn[j + 1];
    if (MapInUse() && (!InMazeExtent(a) || !InMazeExtent(b))) return false;
    const int64_t dx = Dist(a.x, b.x), dy = Dist(a.y, b.y);
    if (!(dx == 0 || dy == 0 || (manualDiagonal() && dx == dy))) return false;
    auto copy = NewConn();
    ConnCopy(copy.get(), path);
    copy->crn[j].layer = uint8_t(layer);
    if (!ConnAssignVias(copy.get(), j, j + 1)) return false;
    AltPut(kRecConn, Goal()->conn, UrInHandKey(), copy.get());
    if (manualChecks() && !DrcCheckAlt(0)) return false;
    ConnCopy(path, copy.get());
    return true;
}

// The piece of the path the overlay shows: `corners` corners from k (fewer
// when the path ends sooner).
void CutFrom(Conn* path, int32_t k, int32_t corners) {
    const int32_t n = path->head.count;
    if (k > n - corners) k = n - corners;
    if (k < 0) k = 0;
    if (k > 0) CrnDelete(path, 0, k);
    if (path->head.count > corners) path->head.count = int16_t(corners);
}

// Shows path (cut to the overlay's piece from k) in place of the overlay.
void ShowPiece(const Conn* path, int32_t k) {
    Conn* shown = g_router.connPath;
    EHost().showTrackPath(0, shown);
    ConnCopy(shown, path);
    CutFrom(shown, k, kOverlayCorners);
    EHost().showTrackPath(1, shown);
}

} // namespace

bool manualGridless() {
    return FrontAppWindowOf()->toolState == kToolGridlessRoute;
}

bool manualShove() {
    return FrontAppWindowOf()->toolState == kToolShoveRoute;
}

bool manualChecks() {
    return !manualShove() && MapInUse() && !g_router.noCheck;
}

bool manualDiagonal() {
    return (CurSweep().diagonal & 1) != 0;
}

int32_t manualLayerOrder(const Conn* path, int32_t k, int32_t active, int32_t previous,
                         const uint8_t* enable, int32_t layerCount, int32_t* out) {
    const int32_t n = path->head.count;
    int32_t count = 0;
    auto offer = [&](int32_t layer) {
        if (layer < 1 || layer > layerCount || layer >= kLayerSlots || !enable[layer]) return;
        for (int32_t i = 0; i < count; ++i)
            if (out[i] == layer) return;
        out[count++] = layer;
    };
    offer(path->crn[k].layer);
    if (k > 0) offer(path->crn[k - 1].layer);
    offer(active);
    offer(previous);
    if (k + 1 < n - 1) offer(path->crn[k + 1].layer);
    for (int32_t l = 1; l <= layerCount; ++l) offer(l);
    return count;
}

void testOffGridTarget(const Conn* base, int32_t k, int32_t layer, int32_t* x, int32_t* y) {
    const int32_t n = base->head.count;
    const int32_t snap = g_edit.snapDistance;
    if (k == n - 2) {
        const Crn& target = base->crn[n - 1];
        if (!PinOnLayer(base->head.toComp, base->head.toPin, layer)) return;
        int32_t sx = *x, sy = *y;
        if (Dist(sx, target.x) < snap) sx = target.x;
        if (Dist(sy, target.y) < snap) sy = target.y;
        if (sx == *x && sy == *y) return;
        auto trial = NewConn();
        ConnCopy(trial.get(), base);
        AltPush();
        const bool passes = PlaceCorner(trial.get(), k, layer, sx, sy) &&
                            TrialCompletion(trial.get(), k + 1);
        AltPop(false);
        if (!passes) return;
        *x = sx;
        *y = sy;
        return;
    }
    if (manualGridless() && k < n - 2) {
        const Crn& next = base->crn[k + 1];
        if (Dist(*x, next.x) < snap && Dist(*y, next.y) < snap) {
            *x = next.x;
            *y = next.y;
        }
    }
}

int32_t manualAddCorner(const Conn* base, int32_t k, int32_t layer, int32_t mode) {
    MzGoal* goal = Goal();
    TryLevel level;
    int32_t x = 0, y = 0;
    PointerOf(&x, &y);
    const Crn fixed = base->crn[k];
    snapBend(fixed.x, fixed.y, &x, &y, manualDiagonal(), manualGridless());
    testOffGridTarget(base, k, layer, &x, &y);
    auto path = NewConn();
    ConnCopy(path.get(), base);
    if (!PlaceCorner(path.get(), k, layer, x, y)) return 0;
    if (mode == kManualTracking && !manualGridless()) TrialCompletion(path.get(), k + 1);
    const int32_t last = path->head.count - 1;
    ConnRemoveLoops(path.get(), k, k + 2 < last ? k + 2 : last);
    connReduce(path.get());
    AltPut(kRecConn, goal->conn, UrInHandKey(), path.get());
    if (manualChecks() && !DrcCheckAlt(0)) return 0;
    ShowPiece(path.get(), k);
    level.commit();
    g_edit.lastViaLayer = int16_t(layer);
    return 1;
}

int32_t manualTack(const Conn* base, int32_t k) {
    MzGoal* goal = Goal();
    int32_t x = 0, y = 0;
    PointerOf(&x, &y);
    auto path = NewConn();
    ConnCopy(path.get(), base);
    if (!InsertCorner(path.get(), k, x, y)) return 0;
    path->crn[k].layer = 0;
    connReduce(path.get());
    if (AltDepth() == 0) AltPush();
    AltPut(kRecConn, goal->conn, UrInHandKey(), path.get());
    ShowPiece(path.get(), k);
    return 1;
}

int32_t manualStep(int32_t mode) {
    MzGoal* goal = Goal();
    if (!goal || !goal->conn) return 0;
    auto base = NewConn();
    if (!ConnGet(goal->conn, base.get())) return 0;
    const int32_t c1 = goal->crn1Index, c2 = goal->crn2Index;
    if (c1 < 0 || c2 <= c1 || c2 > base->head.count - 1) return 0;
    if (c2 - c1 > 1) CrnDelete(base.get(), c1 + 1, c2 - c1 - 1);
    const int32_t k = ConnSplitAtWindow(base.get(), c1);
    if (k < 0 || k > base->head.count - 2) return 0;
    const int32_t pending = g_edit.pendingLayer;
    if (pending == kLayerTack) return manualTack(base.get(), k);
    if (pending > 0) return manualAddCorner(base.get(), k, pending, mode);
    // The final click keeps the layer the shown path was drawn on: a layer
    // changes only where the user asked for it (a layer command); when the
    // click's corner cannot stand there, the shown path is installed.
    if (mode == kManualFinal && g_edit.lastViaLayer >= 1)
        return manualAddCorner(base.get(), k, g_edit.lastViaLayer, mode);
    const AppWindow* w = FrontAppWindowOf();
    int32_t order[kLayerSlots];
    const int32_t count = manualLayerOrder(base.get(), k, w->activeLayer, w->previousLayer,
                                           CurSweep().enable, DbHdr().layerCount, order);
    for (int32_t i = 0; i < count; ++i)
        if (manualAddCorner(base.get(), k, order[i], mode)) return 1;
    return 0;
}
