// The move tool (see movetool.h): its start, the drag handle, the tries of
// the dragged corner, its hook and the install at the end.
//
// The journal while the tool runs: the level MoveInit opens is the outer
// one and holds every position a click accepted; a handle insert and a try
// each run in a level of their own that is committed into the outer one
// (or, for a pointer move, always rejected). Connections are stored with
// key 0, as the router's own stores of them are (an install that shoves
// may have stored them already, and a put must repeat the key).
#include "edit/movetool.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "db/altjournal.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/layers.h"
#include "edit/editids.h"
#include "edit/edithost.h"
#include "edit/mapinuse.h"
#include "edit/editstate.h"
#include "edit/manualtool.h"
#include "edit/pathcheck.h"
#include "edit/toolgeom.h"
#include "edit/urtool.h"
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
#include "shell/shellstate.h"

namespace {

enum : int32_t {
    kConnKey = 0,          // the journal key of every connection the tool stores
    kNetOthersAlways = 10, // the net's other connections always drawn
    kShowPath = 1,         // showTrackPath: show
};

// Set while moveFinish restarts the move after a retried install.
bool s_restarting = false;

std::unique_ptr<Conn> NewConn() {
    return std::make_unique<Conn>();
}

// The bytes a connection record of its corner count takes.
int32_t ConnBytes(const Conn* c) {
    return int32_t(offsetof(Conn, crn) + sizeof(Crn) * size_t(c->head.count));
}

AppWindow* Win() {
    return FrontAppWindowOf();
}

bool RouteWindow() {
    return Win()->kind == kKindRoute;
}

bool Shove() {
    return Win()->toolState == kToolShoveRoute;
}

GeomBox MazeBox() {
    const MzBox& e = g_mzGrid.extent;
    return GeomBox{e.minX, e.minY, e.maxX, e.maxY};
}

// The journal's image of the connection in hand.
void Image(Conn* c) {
    AltSave(kRecConn, Goal()->conn, c);
}

void PutInHand(const Conn* c) {
    AltPut(kRecConn, Goal()->conn, kConnKey, c);
}

// moveInBox in the Route view with the map in use; elsewhere it passes.
bool InBox(const Conn* c, int32_t k) {
    if (!MapInUse()) return true;
    return moveInBox(c, k, MazeBox());
}

bool PointerOutsideMaze() {
    return MapInUse() && !GeomBoxHolds(MazeBox(), Win()->snapX, Win()->snapY);
}

void HideCorner() {
    if (g_edit.moveShownCorner == kMoveNoCorner) return;
    EHost().showTrackPath(kDrawRubber, g_router.connPath);
    g_edit.moveShownCorner = kMoveNoCorner;
}

// The overlay shows the two segments at corner v of the journal's image.
void ShowCorner(int32_t v) {
    HideCorner();
    auto c = NewConn();
    Image(c.get());
    const int32_t n = c->head.count;
    if (v < 0 || v >= n) return;
    const int32_t first = v > 0 ? v - 1 : 0, last = v + 1 < n ? v + 1 : n - 1;
    Conn* path = g_router.connPath;
    path->head = c->head;
    for (int32_t k = first; k <= last; ++k)
        path->crn[k - first] = c->crn[k];
    path->head.count = int16_t(last - first + 1);
    EHost().showTrackPath(kShowPath, path);
    g_edit.moveShownCorner = int16_t(v);
}

// Whether one of the connection's end pins lies inside the test box of the
// net's further connections (bounds exclusive).
bool NearView(const Conn* c) {
    const DbHeader& h = DbHdr();
    const int64_t wide = int64_t(h.dispMaxX) - h.dispMinX;
    int64_t minX = h.dispMinX, minY = h.dispMinY, maxX = h.dispMaxX, maxY = h.dispMaxY;
    if (MapInUse()) {
        const MzBox& e = g_mzGrid.extent;
        minX = e.minX, minY = e.minY, maxX = e.maxX, maxY = e.maxY;
    }
    minX -= wide, minY -= wide, maxX += wide, maxY += wide;
    auto inside = [&](const Crn& p) {
        return p.x > minX && p.x < maxX && p.y > minY && p.y < maxY;
    };
    return inside(c->crn[0]) || inside(c->crn[c->head.count - 1]);
}

// Draws the net's other connections in the mode (the first 10 always,
// further ones near the view); with store, each is also stored through the
// journal.
void NetOthers(int32_t mode, bool store) {
    const MzGoal* goal = Goal();
    auto c = NewConn();
    Image(c.get());
    const int32_t net = c->head.net;
    int32_t seen = 0;
    for (int32_t n = NetConnFirst(net); n; n = NetConnNext(n)) {
        if (n == goal->conn) continue;
        AltSave(kRecConn, n, c.get());
        if (c->head.count < 2) continue;
        if (store) AltPut(kRecConn, n, kConnKey, c.get());
        if (++seen <= kNetOthersAlways || NearView(c.get()))
            EHost().drawConn(c.get(), 0, c->head.count - 1, mode);
    }
}

void DrawInHand(int32_t mode) {
    auto c = NewConn();
    Image(c.get());
    EHost().drawConn(c.get(), 0, c->head.count - 1, mode);
}

// The snap distance of the tool and the window's snap pitch for the
// dragged corner.
void SetSnap(const Conn* c) {
    const DbHeader& h = DbHdr();
    g_edit.snapDistance = ShellGridDoubling() ? h.routeGrid / 2 : h.routeGrid;
    int32_t pitch = g_edit.snapDistance;
    if (Win()->toolState == kToolGridlessRoute)
        pitch = h.userUnit;
    else if (c->crn[Goal()->crn1Index].via != 0 && h.fourthGrid > 0)
        pitch = h.fourthGrid;
    if (pitch < 1) pitch = 1;
    Win()->gridStepX = pitch;
    Win()->gridStepY = pitch;
}

void ClearLatched(Conn* c) {
    for (int32_t k = 0; k < c->head.count; ++k)
        c->crn[k].flags = uint8_t(c->crn[k].flags & ~kCrnLatched);
}

// Whether the handle corner in hand lies between the connection's ends.
bool HandleMovable() {
    auto c = NewConn();
    Image(c.get());
    const int32_t v = Goal()->crn1Index, n = c->head.count;
    return n >= 3 && v >= 1 && v <= n - 2;
}

void EndHook() {
    EHost().setHook(nullptr);
}

// The finish drops the connection when no move was open: then no tool
// takes it over.
void HandOver() {
    moveFinish(0);
    if (Goal()->conn) ManualInit();
}

// The rule check of a try, with its variants: the segment after v, then the
// segment before v, left unrouted.
bool TryPasses(Conn* c, int32_t v) {
    if (g_router.noCheck || !MapInUse() || Shove()) return true;
    if (DrcCheckAlt(0)) return true;
    const uint8_t after = c->crn[v].layer, before = c->crn[v - 1].layer;
    if (after != 0) {
        c->crn[v].layer = 0;
        PutInHand(c);
        if (DrcCheckAlt(0)) return true;
        c->crn[v].layer = after;
    }
    if (before != 0) {
        c->crn[v - 1].layer = 0;
        PutInHand(c);
        if (DrcCheckAlt(0)) return true;
    }
    return false;
}

// After a click accepted the dragged corner: finish, keep dragging from a new
// handle, or hand over at a free end.
void AfterAcceptedClick() {
    HideCorner();
    if (moveCornerFree()) {
        HandOver();
        return;
    }
    auto c = NewConn();
    Image(c.get());
    if (cornerClass(c.get(), Goal()->crn1Index) == 0) {
        moveFinish(1);
        return;
    }
    if (moveInsertHandle(false, true) && moveCornerFree()) {
        HandOver();
        return;
    }
    ShowCorner(Goal()->crn1Index);
}

// "Insert" and "E&xchange ends|X": a new handle, reversed for the latter.
void NewHandle(bool reverse) {
    if (moveCornerFree()) {
        HandOver();
        return;
    }
    HideCorner();
    if (moveInsertHandle(reverse, false) && moveCornerFree()) {
        HandOver();
        return;
    }
    ShowCorner(Goal()->crn1Index);
}

// The net's other connections held in the journal, each item's image as
// bytes (empty for other items), so the object map can follow what the path
// check changes.
std::vector<std::vector<uint8_t>> OthersBefore(Conn* scratch) {
    std::vector<std::vector<uint8_t>> out(static_cast<size_t>(AltCount()));
    AltItemHeader h{};
    for (int32_t n = 1; n <= AltCount(); ++n) {
        AltGet(n, &h, scratch);
        if (h.type != kRecConn || h.index == Goal()->conn) continue;
        const auto* bytes = reinterpret_cast<const uint8_t*>(scratch);
        out[size_t(n - 1)].assign(bytes, bytes + ConnBytes(scratch));
    }
    return out;
}

void MapFollowUp(const std::vector<std::vector<uint8_t>>& before, Conn* was, Conn* now) {
    if (!g_windowLoaded || !ObjTableValid()) return;
    AltItemHeader h{};
    for (int32_t n = 1; n <= int32_t(before.size()) && n <= AltCount(); ++n) {
        const std::vector<uint8_t>& b = before[size_t(n - 1)];
        if (b.empty()) continue;
        AltGet(n, &h, now);
        if (size_t(ConnBytes(now)) == b.size() && std::memcmp(now, b.data(), b.size()) == 0)
            continue;
        const int32_t e = ObjFindConn(h.index);
        if (!e) continue;
        std::memcpy(was, b.data(), b.size());
        ConnMap(was, e, 0, was->head.count - 1, 1);
        ConnMap(now, e, 0, now->head.count - 1, 0);
    }
}

// The installed move's follow-up: the net's other connections, the path
// check, the repaint and the commit.
void Installed(int32_t clear) {
    MzGoal* goal = Goal();
    NetOthers(kDrawNormal, true);
    auto moved = NewConn(), scratch = NewConn();
    const auto before = OthersBefore(scratch.get());
    Image(moved.get());
    pathCheck(moved.get());
    MapFollowUp(before, scratch.get(), NewConn().get());
    EHost().paintAlt();
    EHost().drawConn(moved.get(), 0, moved->head.count - 1, kDrawNormal);
    EHost().declare(kCmdUndo, true);
    AltPop(true);
    if (clear) {
        goal->conn = 0;
        goal->objIndex = 0;
        EHost().info("");
    }
}

// One install as "Ma&nual Route" of the stored connection.
bool ManualRetry() {
    auto stored = NewConn();
    ConnGet(Goal()->conn, stored.get());
    PutInHand(stored.get());
    // The tool as the window and the router each read it, for this call.
    AppWindow* w = Win();
    AppWindow* routers = FrontAppWindow();
    const int32_t tool = w->toolState, routersTool = routers->toolState;
    w->toolState = kToolManualRoute;
    routers->toolState = kToolManualRoute;
    const int32_t ok = urInstallManualPath();
    routers->toolState = routersTool;
    w->toolState = tool;
    return ok != 0;
}

} // namespace

void validateCrnIndexes(Conn* c) {
    MzGoal* goal = Goal();
    int32_t latched = -1;
    for (int32_t k = 0; k < c->head.count && latched < 0; ++k)
        if (c->crn[k].flags & kCrnLatched) latched = k;
    int32_t from = latched >= 0 ? latched : goal->crn1Index;
    if (from < 0) from = 0;
    if (from > c->head.count - 1) from = c->head.count - 1;
    const Crn at = c->crn[from];
    if (c->head.count > 3) connReduce(c);
    const int32_t n = c->head.count;
    int32_t index = goal->crn1Index;
    for (int32_t k = 0; k < n; ++k)
        if (c->crn[k].x == at.x && c->crn[k].y == at.y && c->crn[k].layer == at.layer) index = k;
    if (index > n - 2) index = n - 2;
    const int32_t least = latched >= 0 ? 1 : 0;
    if (index < least) index = least;
    goal->crn1Index = int16_t(index);
    goal->crn2Index = int16_t(index + 1);
}

int32_t moveInsertHandle(bool forceReversal, bool allowReversal) {
    MzGoal* goal = Goal();
    auto c = NewConn();
    Image(c.get());
    if (c->head.count + 1 > kConnInsertLimit) {
        EHost().beep();
        return 0;
    }
    int32_t k = goal->crn1Index;
    const int32_t cls = cornerClass(c.get(), k);
    if (forceReversal || (allowReversal && cls == 1)) {
        const int32_t reversed = moveReversedIndex(c.get(), k, cls);
        ConnReverse(c.get());
        k = reversed;
    }
    if (k < 0) k = 0;
    if (k > c->head.count - 1) k = c->head.count - 1;
    CrnInsert(c.get(), k, 1);
    if (c->head.count <= 2) ErrReport(kErrMoveHandleShort, c->head.count);
    ClearLatched(c.get());
    c->crn[k].flags |= kCrnLatched;
    c->crn[k + 1].via = 0;
    goal->crn1Index = int16_t(k);
    validateCrnIndexes(c.get());
    AltPush();
    PutInHand(c.get());
    AltPop(true);
    return 1;
}

int32_t MoveInit() {
    MzGoal* goal = Goal();
    if (!goal || goal->conn < 1 || goal->conn > ConnCount())
        ErrReport(kErrMoveConn, goal ? goal->conn : 0);
    if (!s_restarting) g_edit.moveRetries = 0;
    g_edit.moveStartCorner = goal->crn1Index;
    g_edit.moveShownCorner = kMoveNoCorner;
    auto c = NewConn();
    Image(c.get());
    AltPush();
    PutInHand(c.get());
    const int32_t k = goal->crn1Index;
    const int32_t n = c->head.count;
    const bool routed = k >= 0 && k < n - 1 && c->crn[k].layer != 0;
    if (routed && (goal->work == 0 || k == 0 || k == n - 1) && !moveInsertHandle(false, false)) {
        // The handle would pass the corner limit: the move does not start.
        AltPop(false);
        goal->crn1Index = g_edit.moveStartCorner;
        goal->crn2Index = int16_t(goal->crn1Index + 1);
        return 0;
    }
    if (MapInUse() && !goal->objIndex) ErrReport(kErrMoveNoMapObj, goal->conn);
    Image(c.get());
    const int32_t v = goal->crn1Index;
    const bool gap = v < c->head.count - 1 && c->crn[v].layer == 0;
    if (gap || (RouteWindow() && (!InBox(c.get(), v) || Shove()))) {
        AltPop(false);
        goal->crn1Index = g_edit.moveStartCorner;
        goal->crn2Index = int16_t(goal->crn1Index + 1);
        ManualInit();
        return EHost().hook() != nullptr;
    }
    if (c->head.count < 3 || v < 1 || v > c->head.count - 2) {
        // No handle between the ends (a connection the reduction left with
        // two corners): the move does not start.
        AltPop(false);
        goal->crn1Index = g_edit.moveStartCorner;
        goal->crn2Index = int16_t(goal->crn1Index + 1);
        EHost().beep();
        return 0;
    }
    if (MapReady()) PrepNet(c->head.net);
    NetOthers(kDrawHighlight, false);
    DrawInHand(kDrawHighlight);
    SetSnap(c.get());
    ShowCorner(v);
    EHost().cursor(kCursorTrack2);
    EHost().setHook(&moveTrack);
    return 1;
}

int32_t findPath(int32_t x, int32_t y) {
    MzGoal* goal = Goal();
    if (!goal || goal->conn < 1 || goal->conn > ConnCount())
        ErrReport(kErrFindPathConn, goal ? goal->conn : 0);
    auto c = NewConn();
    Image(c.get());
    const int32_t v = goal->crn1Index, n = c->head.count;
    if (n < 3) ErrReport(kErrFindPathShort, n);
    if (v < 1) ErrReport(kErrFindPathLow, v);
    if (v > n - 2) ErrReport(kErrFindPathHigh, v);
    if (MapInUse() && !GeomBoxHolds(MazeBox(), x, y)) return 0;
    if (!InBox(c.get(), v)) return 0;
    int32_t downX = 0, downY = 0;
    EHost().mouseDownPoint(&downX, &downY);
    moveEndSnap(c.get(), v, g_edit.snapDistance, downX, downY, &x, &y);
    c->crn[v].x = x;
    c->crn[v].y = y;
    AltPush();
    PutInHand(c.get());
    if (!TryPasses(c.get(), v)) {
        AltPop(false);
        return 0;
    }
    AltPop(true);
    ShowCorner(v);
    return 1;
}

int32_t moveCornerFree() {
    MzGoal* goal = Goal();
    auto c = NewConn();
    Image(c.get());
    const int32_t v = goal->crn1Index;
    if (v < 0 || v >= c->head.count) return 0;
    const Crn& at = c->crn[v];
    if (at.via != 0) return 0;
    if (at.layer == 0) return 1;
    if (v > 0 && c->crn[v - 1].layer == 0) return moveInsertHandle(true, false);
    return 0;
}

void moveFinish(int32_t clear) {
    MzGoal* goal = Goal();
    EditHost& host = EHost();
    if (!goal || !goal->conn || AltDepth() == 0) {
        while (AltDepth() > 0)
            AltPop(false);
        if (goal) {
            goal->conn = 0;
            goal->objIndex = 0;
        }
        EndHook();
        host.cursor(kCursorInBox);
        host.info("");
        g_edit.moveRetries = 0;
        return;
    }
    auto c = NewConn();
    Image(c.get());
    HideCorner();
    c->crn[0].via = 0;
    int32_t n = c->head.count;
    if (n > 2 && c->crn[n - 1].x == c->crn[n - 2].x && c->crn[n - 1].y == c->crn[n - 2].y) {
        c->crn[n - 2] = c->crn[n - 1];
        c->head.count = int16_t(--n);
    }
    ClearLatched(c.get());
    validateCrnIndexes(c.get());
    PutInHand(c.get());
    bool retry = false;
    if (urInstallManualPath()) {
        Installed(clear);
    } else {
        manualRefusedNote();
        if (Shove() && g_edit.moveRetries < kMoveShoveRetries && ManualRetry()) {
            AltPop(false);
            goal->crn1Index = g_edit.moveStartCorner;
            goal->crn2Index = int16_t(goal->crn1Index + 1);
            retry = true;
        } else {
            host.paintOriginal();
            AltPop(false);
            // The piece in hand indexes the stored connection again.
            goal->crn1Index = g_edit.moveStartCorner;
            goal->crn2Index = int16_t(goal->crn1Index + 1);
        }
    }
    if (AltDepth() != 0) ErrReport(kErrMoveDepth, AltDepth());
    g_edit.moveRetries = retry ? int16_t(g_edit.moveRetries + 1) : 0;
    EndHook();
    host.declare(kCmdLockRoute, false);
    host.declare(kCmdChangeWidth, false);
    host.declare(kCmdExchangeEnds, false);
    host.cursor(kCursorInBox);
    if (retry) {
        s_restarting = true;
        MoveInit();
        s_restarting = false;
    }
}

int32_t moveTrack(int32_t command) {
    MzGoal* goal = Goal();
    AppWindow* w = Win();
    if (!goal->conn && command != kCmdFinish) {
        // Another command let go of the connection (a via placed, the route
        // locked): the tool ends and the command goes on to the window.
        moveFinish(0);
        return 0;
    }
    // A finish run beside the tool (a width or via change) keeps the
    // connection but may leave no handle between its ends: the move
    // starts again on it before the pointer drags anything.
    if ((command == kCmdTrack || command == kCmdButtonDown || command == kCmdClick) &&
        AltDepth() == 0 && !HandleMovable()) {
        MoveInit();
        return 1;
    }
    switch (command) {
    case kCmdTrack:
        if (PointerOutsideMaze()) {
            EHost().cursor(kCursorKind4);
            return 1;
        }
        EHost().cursor(kCursorTrack2);
        AltPush();
        findPath(w->snapX, w->snapY);
        AltPop(false);
        return 1;
    case kCmdButtonDown:
    case kCmdClick:
        if (!findPath(w->snapX, w->snapY)) {
            HideCorner();
            HandOver();
            return 1;
        }
        AfterAcceptedClick();
        return 1;
    case kCmdEdit:
    case kCmdFinishRoute:
        findPath(w->snapX, w->snapY);
        moveFinish(1);
        return 1;
    case kCmdLetGo:
        moveFinish(1);
        return 1;
    case kCmdToolStart:
        if (RouteWindow()) {
            UrObjValidate(0);
            if (goal->conn) goal->objIndex = int16_t(ObjFindConn(goal->conn));
        }
        // A repaint asks for the tool again: a drag under way goes on as it
        // stands (installing it here would put an unfinished, off-angle
        // bend on the board).
        if (AltDepth() > 0) return 1;
        if (goal->conn) MoveInit();
        return 1;
    case kCmdFinish:
        if (goal->conn && AltDepth() > 0) {
            HideCorner();
            // What the clicks accepted is kept, without the drag handle.
            auto c = NewConn();
            Image(c.get());
            ClearLatched(c.get());
            validateCrnIndexes(c.get());
            PutInHand(c.get());
            const bool remap = goal->objIndex && g_windowLoaded && ObjTableValid();
            auto stored = NewConn();
            if (remap && ConnGet(goal->conn, stored.get()))
                ConnMap(stored.get(), goal->objIndex, 0, stored->head.count - 1, 1);
            EHost().drawConn(c.get(), 0, c->head.count - 1, kDrawNormal);
            if (remap) ConnMap(c.get(), goal->objIndex, 0, c->head.count - 1, 0);
        }
        if (!goal->conn) EndHook();
        while (AltDepth() > 0)
            AltPop(true);
        return 1;
    case kCmdInsert:
        NewHandle(false);
        return 1;
    case kCmdExchangeEnds:
        NewHandle(true);
        return 1;
    case kCmdDelete:
    case kCmdConnDisplay:
        HandOver();
        return 1;
    case kCmdSegment:
        moveFinish(0);
        if (goal->conn) SplitInit();
        return 1;
    default:
        if (command > kCmdConnDisplay && command <= kCmdConnDisplay + LayerCount()) {
            moveFinish(0);
            if (!goal->conn) return 1;
            SplitInit();
            EHost().sendWindowCommand(command);
            return 1;
        }
        return 0;
    }
}
