// The split tool and the layer swap (see splittool.h).
//
// The tool keeps one journal level of its own, opened by SplitInit: every
// accepted move or swap is tried in a nested level and committed into it;
// the install commits it to the design, an abort rejects it.
#include "edit/splittool.h"

#include <cstring>
#include <memory>
#include <vector>

#include "db/altjournal.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/nets.h"
#include "edit/editids.h"
#include "edit/edithost.h"
#include "edit/mapinuse.h"
#include "edit/editstate.h"
#include "edit/netothers.h"
#include "edit/pathcheck.h"
#include "edit/toolgeom.h"
#include "edit/urtool.h"
#include "edit/viaedit.h"
#include "router/connnorm.h"
#include "router/installpath.h"
#include "router/maze.h"
#include "router/mzgrid.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "router/objvalidate.h"
#include "router/prep.h"
#include "router/rulesvc.h"
#include "router/urstate.h"
#include "router/viamap.h"
#include "shell/shellstate.h"

namespace {

enum : int32_t {
    kSplitPathCorners = 5, // the overlay: the corner before the segment and four more
};

std::unique_ptr<Conn> NewConn() {
    return std::unique_ptr<Conn>(new Conn{});
}

AppWindow* Win() {
    return FrontAppWindowOf();
}

int32_t Tool() {
    return Win()->toolState;
}

int32_t InHandNet() {
    if (!Goal()->conn) return 0;
    const Conn* c = ConnRef(Goal()->conn);
    if (!c) return 0;
    ConnHead head{};
    std::memcpy(&head, c, sizeof head); // stored records lie packed
    return head.net;
}

bool Routed(const Conn* c, int32_t k) {
    return c->crn[k].layer != 0;
}

// Room for `more` corners below the insertion limit.
bool Room(const Conn* c, int32_t more) {
    return c->head.count + more <= kConnInsertLimit;
}

bool InExtent(const Crn& k) {
    const MzBox& b = g_mzGrid.extent;
    return k.x >= b.minX && k.x <= b.maxX && k.y >= b.minY && k.y <= b.maxY;
}

// The tentative change must pass the design-rule check unless the check
// is off, the map unused or the tool shoves.
bool RuleCheckPasses() {
    if (g_router.noCheck || !MapInUse() || Tool() == kToolShoveRoute) return true;
    return DrcCheckAlt(0) != 0;
}

// Bits 1 and 2 of the sweep's diagonal mode allow the 45-degree join.
bool DiagonalAllowed() {
    const int16_t mode = CurSweep().diagonal;
    return mode == 1 || mode == 2;
}

void RejectAll() {
    while (AltDepth() > 0) AltPop(false);
}

// Erases the overlay and redraws the stored connection in hand.
void RedrawStored() {
    EditHost& host = EHost();
    Conn* path = g_router.connPath;
    host.showTrackPath(kDrawRubber, path);
    // A command that let go of the connection (the lock) leaves none in hand.
    if (Goal()->conn && ConnGet(Goal()->conn, path))
        host.drawConn(path, 0, path->head.count - 1, kDrawNormal);
}

void DropInHand() {
    MzGoal* goal = Goal();
    goal->conn = 0;
    goal->objIndex = 0;
}

void SetSnap() {
    const int32_t grid = DbHdr().routeGrid;
    g_edit.snapDistance = ShellGridDoubling() ? grid / 2 : grid;
    AppWindow* w = Win();
    const int32_t pitch = Tool() == kToolGridlessRoute ? DbHdr().userUnit : g_edit.snapDistance;
    w->gridStepX = pitch;
    w->gridStepY = pitch;
}

// Inserts, right after corner s, a corner at E's position (corner s + 1)
// carrying the segment's layer and width without a via, so the moving
// segment gets an end of its own and E stays where it is.
void DoubleEnd(Conn* c, int32_t s) {
    const Crn e = c->crn[s + 1];
    CrnInsert(c, s, 1);
    Crn& k = c->crn[s + 1];
    k.x = e.x;
    k.y = e.y;
    k.via = 0;
    k.flags = 0;
}

// A corner into the normalised frame and back (its fields lie packed).
void CornerToFrame(const SplitTransform& t, Crn& k) {
    int32_t x = k.x, y = k.y;
    splitToFrame(t, &x, &y);
    k.x = x;
    k.y = y;
}
void CornerFromFrame(const SplitTransform& t, Crn& k) {
    int32_t x = k.x, y = k.y;
    splitFromFrame(t, &x, &y);
    k.x = x;
    k.y = y;
}

// Cuts the path down to its corners first..last.
void Keep(Conn* c, int32_t first, int32_t last) {
    const int32_t n = last - first + 1;
    std::memmove(&c->crn[0], &c->crn[first], sizeof(Crn) * size_t(n));
    c->head.count = int16_t(n);
}

// The other connections that pathCheck changed follow in the object map.
void RemapChanged(int32_t net, int32_t inHand) {
    if (!ObjTableValid() || !g_windowLoaded) return;
    auto stored = NewConn(), image = NewConn();
    for (int32_t k = NetConnFirst(net); k; k = NetConnNext(k)) {
        if (k == inHand || !ConnGet(k, stored.get())) continue;
        if (!AltSave(kRecConn, k, image.get())) continue;
        const int32_t count = stored->head.count;
        if (image->head.count == count &&
            std::memcmp(stored->crn, image->crn, sizeof(Crn) * size_t(count)) == 0)
            continue;
        const int32_t entry = ObjFindConn(k);
        if (!entry) continue;
        ConnMap(stored.get(), entry, 0, stored->head.count - 1, 1);
        ConnMap(image.get(), entry, 0, image->head.count - 1, 0);
    }
}

// The stretch of the connection the tool shows: the picked segment, one
// corner further back when crn1Index has no via and the segment before it
// is routed, one further on when crn2Index has no via and the segment
// after it is routed.
void MovingPiece(const Conn* c, int32_t* first, int32_t* last) {
    const MzGoal* goal = Goal();
    const int32_t n = c->head.count;
    *first = goal->crn1Index;
    *last = goal->crn2Index;
    if (*first > 0 && c->crn[*first].via == 0 && Routed(c, *first - 1)) --*first;
    if (*last < n - 1 && c->crn[*last].via == 0 && Routed(c, *last)) ++*last;
}

} // namespace

int32_t SplitInit() {
    EditHost& host = EHost();
    MzGoal* goal = Goal();
    if (!goal || !goal->conn) ErrReport(kErrSplitNoConn, 0);
    if (MapInUse() && !goal->objIndex) ErrReport(kErrSplitNoMapObj, goal->conn);
    Conn* path = g_router.connPath;
    const int32_t n = ConnGet(goal->conn, path) ? path->head.count : 0;
    const int32_t k = goal->crn1Index;
    if (k < 0 || k >= n - 1 || goal->crn2Index <= k || goal->crn2Index >= n) {
        host.beep();
        return 0;
    }
    if (!Routed(path, k)) return ManualInit();
    // A move inserts corners: a connection too full for them does not start.
    if (!Room(path, kSplitCornersAdded)) {
        host.beep();
        return 0;
    }
    const int32_t net = path->head.net;
    PrepNet(net);
    AltPush();
    AltPut(kRecConn, goal->conn, uint16_t(goal->objIndex), path);

    int32_t first = 0, last = 0;
    MovingPiece(path, &first, &last);
    NetOthersDraw(net, goal->conn, kDrawHighlight);
    host.drawConn(path, first, last, kDrawHighlight);
    host.drawConn(path, 0, first, kDrawNormal);
    host.drawConn(path, last, n - 1, kDrawNormal);
    Keep(path, first, last);
    host.showTrackPath(1, path);

    SetSnap();
    host.cursor(kCursorTracking);
    host.setHook(&splitTrack);
    return 1;
}

int32_t splitMove(int32_t x, int32_t y, bool straightEnds, bool diagonal) {
    if (diagonal && !DiagonalAllowed()) return 0;
    MzGoal* goal = Goal();
    auto rec = NewConn();
    if (!goal || !goal->conn || !ConnGet(goal->conn, rec.get())) return 0;
    int32_t s = goal->crn1Index;
    int32_t e = goal->crn2Index;
    if (s < 0 || e <= s || e >= rec->head.count) return 0;
    if (e > s + 1) CrnDelete(rec.get(), s + 1, e - s - 1);
    s = ConnSplitAtWindow(rec.get(), s);
    if (s < 0 || s >= rec->head.count - 1 || !Routed(rec.get(), s)) return 0;

    // The segment gets a corner of its own at each end.
    if (s == 0 || !Routed(rec.get(), s - 1)) {
        if (!Room(rec.get(), 1)) return 0;
        const uint8_t flags = rec->crn[s].flags; // the corner that stays keeps its marks
        CrnInsert(rec.get(), s, 1);
        rec->crn[s].flags = flags;
        rec->crn[s + 1].via = 0;
        rec->crn[s + 1].flags = 0;
        ++s;
    }
    const int32_t end = s + 1;
    if (rec->crn[end].via != 0 || end == rec->head.count - 1 || !Routed(rec.get(), end)) {
        if (!Room(rec.get(), 1)) return 0;
        DoubleEnd(rec.get(), s);
    }

    // The normalised frame: the segment runs level towards greater x.
    const DbHeader& hdr = DbHdr();
    const SplitTransform t = splitNormalise(rec->crn[s].x, rec->crn[s].y, rec->crn[s + 1].x,
                                            rec->crn[s + 1].y, hdr.extMinX, hdr.extMaxX);
    const int32_t n0 = rec->head.count;
    for (int32_t i = 0; i < n0; ++i) CornerToFrame(t, rec->crn[i]);
    splitToFrame(t, &x, &y);

    // S and two copies of it: the moved start, the jog's top and its foot.
    if (!Room(rec.get(), 2)) return 0;
    rec->crn[s].width = uint16_t(goal->goalWidth);
    CrnInsert(rec.get(), s, 2);
    for (int32_t i = s + 1; i <= s + 2; ++i) {
        rec->crn[i].via = 0;
        rec->crn[i].flags = 0;
    }
    const Crn &a = rec->crn[s - 1], &sc = rec->crn[s], &ec = rec->crn[s + 3],
              &b = rec->crn[s + 4];
    const SplitFrame f{a.x, a.y, sc.x, sc.y, ec.x, ec.y, b.x, b.y};
    SplitResult r{};
    if (!splitGeometry(f, x, y, g_edit.snapDistance, diagonal && !straightEnds, &r)) return 0;
    rec->crn[s].x = r.sx;
    rec->crn[s].y = r.sy;
    rec->crn[s + 1].x = r.jogX;
    rec->crn[s + 1].y = r.jogY;
    rec->crn[s + 2].x = r.footX;
    rec->crn[s + 2].y = r.footY;
    const int32_t n = rec->head.count;
    for (int32_t i = 0; i < n; ++i) CornerFromFrame(t, rec->crn[i]);

    if (MapInUse())
        for (int32_t i = s; i <= s + 2; ++i)
            if (!InExtent(rec->crn[i])) return 0;

    const int32_t from = s - 1;
    const int32_t to = s + 4 < n - 1 ? s + 4 : n - 1;
    ConnRemoveLoops(rec.get(), from, to);
    connReduce(rec.get());
    AltPush();
    AltPut(kRecConn, goal->conn, uint16_t(goal->objIndex), rec.get());
    if (!RuleCheckPasses()) {
        AltPop(false);
        return 0;
    }
    AltPop(true);

    // The overlay: the changed stretch from the corner before the segment.
    Conn* path = g_router.connPath;
    EHost().showTrackPath(kDrawRubber, path);
    ConnCopy(path, rec.get());
    const int32_t start = from < path->head.count - 1 ? from : path->head.count - 2;
    const int32_t stop = start + kSplitPathCorners - 1;
    Keep(path, start, stop < path->head.count - 1 ? stop : path->head.count - 1);
    if (!g_verbose) ConnRemoveLoops(path, 0, path->head.count - 1);
    EHost().showTrackPath(1, path);
    return 1;
}

int32_t splitPreview() {
    AppWindow* w = Win();
    if (splitMove(w->snapX, w->snapY, false, true)) return 1;
    return splitMove(w->snapX, w->snapY, true, false);
}

int32_t splitInstall() {
    EditHost& host = EHost();
    MzGoal* goal = Goal();
    host.showTrackPath(kDrawRubber, g_router.connPath);
    auto rec = NewConn(), kept = NewConn();
    AltSave(kRecConn, goal->conn, kept.get());
    ConnCopy(rec.get(), kept.get());
    pathTrimEnds(rec.get());
    AltPut(kRecConn, goal->conn, uint16_t(goal->objIndex), rec.get());
    if (!urInstallManualPath()) {
        // Whatever the refused install left in the tool's level goes; the
        // level holds the accepted shape again.
        AltPop(false);
        AltPush();
        AltPut(kRecConn, goal->conn, uint16_t(goal->objIndex), kept.get());
        host.beep();
        host.info("");
        host.showTrackPath(1, g_router.connPath);
        return 0;
    }
    const int32_t net = InHandNet();
    NetOthersDraw(net, goal->conn, kDrawNormal);
    NetOthersStore(net, goal->conn);
    AltSave(kRecConn, goal->conn, rec.get());
    pathCheck(rec.get());
    RemapChanged(net, goal->conn);
    host.paintAlt();
    host.declare(kCmdUndo, true);
    AltPop(true);
    if (AltDepth() != 0) ErrReport(kErrSplitDepth, AltDepth());
    host.cursor(kCursorInBox);
    host.setHook(nullptr);
    DropInHand();
    host.info("");
    return 1;
}

void splitCancel() {
    EditHost& host = EHost();
    RejectAll();
    RedrawStored();
    host.declare(kCmdLockRoute, false);
    host.declare(kCmdChangeWidth, false);
    host.declare(kCmdExchangeEnds, false);
    NetOthersDraw(InHandNet(), Goal()->conn, kDrawNormal);
    host.setHook(nullptr);
    host.info("");
    host.cursor(kCursorInBox);
}

int32_t swapSeg(int32_t layer) {
    MzGoal* goal = Goal();
    auto rec = NewConn();
    if (!goal || !goal->conn || !ConnGet(goal->conn, rec.get())) return 0;
    const int32_t k = goal->crn1Index;
    if (k < 0 || k >= rec->head.count - 1) return 0;
    if (layer < 1 || layer > DbHdr().layerCount) return 0;
    rec->crn[k].layer = uint8_t(layer);
    rec->crn[k].width = uint16_t(goal->goalWidth);
    // A layer the sweep does not enable still swaps; the net must allow it.
    const Net* net = NetRef(rec->head.net);
    if (!net || !NetAllowsLayer(net, layer)) return 0;
    if (!ConnAssignVias(rec.get(), k, k + 1)) return 0;
    connReduce(rec.get());
    AltPush();
    AltPut(kRecConn, goal->conn, uint16_t(goal->objIndex), rec.get());
    ConnFixWidth(rec.get(), 1);
    AltPut(kRecConn, goal->conn, uint16_t(goal->objIndex), rec.get());
    if (!RuleCheckPasses()) {
        AltPop(false);
        return 0;
    }
    EHost().declare(kCmdUndo, true);
    AltPop(true);
    return 1;
}

int32_t splitAltLayer() {
    MzGoal* goal = Goal();
    auto rec = NewConn();
    if (!goal || !goal->conn || !ConnGet(goal->conn, rec.get())) return 0;
    const int32_t k = goal->crn1Index;
    const int32_t n = rec->head.count;
    if (k < 0 || k >= n - 1) return 0;
    const int32_t present = rec->crn[k].layer;
    std::vector<int32_t> tries;
    if (k > 0) tries.push_back(rec->crn[k - 1].layer);
    if (k < n - 2) tries.push_back(rec->crn[k + 1].layer);
    tries.push_back(Win()->activeLayer);
    tries.push_back(Win()->previousLayer);
    for (int32_t layer : tries) {
        if (layer == present || layer == 0) continue;
        if (swapSeg(layer)) return 1;
    }
    return 0;
}

int32_t splitTrack(int32_t command) {
    EditHost& host = EHost();
    MzGoal* goal = Goal();
    // After a finish the tool's level is gone while the hook waits for the
    // end of the tool: a move or a click then must not reach the design, so
    // only the abort, the finish and a restart stay the tool's.
    const bool inHand = goal && goal->conn;
    if ((!inHand || AltDepth() == 0) && command != kCmdLetGo && command != kCmdFinish &&
        !(command == kCmdToolStart && inHand))
        return 0;
    const int32_t layers = DbHdr().layerCount;
    if (command > kCmdConnDisplay && command <= kCmdConnDisplay + layers) {
        if (swapSeg(command - kCmdConnDisplay))
            splitInstall();
        else
            host.beep();
        return 1;
    }
    switch (command) {
    case kCmdTrack: {
        const AppWindow* w = Win();
        const MzBox& b = g_mzGrid.extent;
        const bool outside =
            w->snapX < b.minX || w->snapX > b.maxX || w->snapY < b.minY || w->snapY > b.maxY;
        if (MapInUse() && outside) {
            host.cursor(kCursorOutsideMaze);
            return 1;
        }
        host.cursor(kCursorTracking);
        splitPreview();
        return 1;
    }
    case kCmdButtonDown:
    case kCmdClick:
    case kCmdEdit:
    case kCmdFinishRoute:
        splitInstall();
        return 1;
    case kCmdLetGo:
        splitCancel();
        DropInHand();
        return 1;
    case kCmdToolStart:
        // A restart on the object in hand: the running split ends first, so
        // no second tool level nests in the first (and none while the
        // tool's own dialog runs).
        if (g_edit.dialogRunning) return 1;
        if (Win()->kind == kKindRoute) {
            UrObjValidate(0);
            goal->objIndex = int16_t(ObjFindConn(goal->conn));
        }
        splitCancel();
        SplitInit();
        return 1;
    case kCmdFinish:
        RejectAll();
        RedrawStored();
        return 1;
    case kCmdInsert:
    case kCmdDelete:
    case kCmdConnDisplay:
        splitCancel();
        ManualInit();
        return 1;
    case kCmdChangeWidth:
        g_edit.dialogRunning = 1;
        trackWidthDialog();
        g_edit.dialogRunning = 0;
        host.cursor(kCursorTracking);
        splitPreview();
        return 1;
    case kCmdExchangeEnds: {
        splitCancel();
        auto rec = NewConn();
        if (ConnGet(goal->conn, rec.get())) {
            ConnReverse(rec.get());
            ConnPut(goal->conn, rec.get());
            goal->crn1Index = int16_t(rec->head.count - goal->crn1Index - 2);
            goal->crn2Index = int16_t(goal->crn1Index + 1);
        }
        SplitInit();
        return 1;
    }
    case kCmdAlternateLevel:
        if (splitAltLayer())
            splitInstall();
        else
            host.beep();
        return 1;
    default:
        return 0;
    }
}
