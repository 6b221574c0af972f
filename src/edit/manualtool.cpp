// The manual route tool's life: its start on the gap in hand (ManualInit),
// its event hook (manualTrack), the install of the tentative path with the
// move on to the next gap, the cancel, and the showing of the net's other
// connections while it runs.
//
// Guarantees: the hook is removed whenever the tool ends (install with no
// gap left, cancel); an abort leaves no journal level open; a click the hook
// handled is taken, so the Route view does not restart a tool over it.
#include <memory>

#include "db/altjournal.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "edit/editids.h"
#include "edit/edithost.h"
#include "edit/mapinuse.h"
#include "edit/editstate.h"
#include "edit/manualcheck.h"
#include "edit/edittexts.h"
#include "edit/manualtool.h"
#include "edit/toolgeom.h"
#include "edit/urtool.h"
#include "edit/viaedit.h"
#include "router/installpath.h"
#include "router/maze.h"
#include "router/mzgrid.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "router/objvalidate.h"
#include "router/pickroute.h"
#include "router/routecause.h"
#include "router/prep.h"
#include "router/urstate.h"
#include "shell/shellstate.h"

namespace {

std::unique_ptr<Conn> NewConn() {
    return std::unique_ptr<Conn>(new Conn{});
}

AppWindow* Win() {
    return FrontAppWindowOf();
}

void RejectAll() {
    while (AltDepth() > 0) AltPop(false);
}

int32_t NetOfHand() {
    const MzGoal* goal = Goal();
    auto c = NewConn();
    if (!goal->conn || !ConnGet(goal->conn, c.get())) return 0;
    return c->head.net;
}

void DeclareTracking(bool on) {
    EditHost& host = EHost();
    host.declare(kCmdLockRoute, on);
    host.declare(kCmdChangeWidth, on);
    host.declare(kCmdExchangeEnds, on);
}

// The box a further connection of the net must reach with an end to be
// shown: the maze extent (map in use) or the header's view box, widened on
// every side by the view box's x extent.
GeomBox TestBox() {
    const DbHeader& h = DbHdr();
    const int32_t grow = h.dispMaxX - h.dispMinX;
    GeomBox b{h.dispMinX, h.dispMinY, h.dispMaxX, h.dispMaxY};
    if (MapInUse()) {
        const MzBox& e = g_mzGrid.extent;
        b = GeomBox{e.minX, e.minY, e.maxX, e.maxY};
    }
    b.minX -= grow;
    b.minY -= grow;
    b.maxX += grow;
    b.maxY += grow;
    return b;
}

bool Inside(const GeomBox& b, const Crn& c) {
    return c.x > b.minX && c.x < b.maxX && c.y > b.minY && c.y < b.maxY;
}

// The tool's end: the map stale (Route view), the net drawn normally again,
// the connection redrawn, the hook removed and the connection let go.
void ManualEnd() {
    EditHost& host = EHost();
    MzGoal* goal = Goal();
    const int32_t net = NetOfHand();
    // The map is marked stale (it is drawn again at the next load); the
    // object table stays, since emptying it rejects the journal and with it
    // the Undo of the route just committed.
    if (Win()->kind == kKindRoute) g_windowLoaded = 0;
    if (goal->conn) {
        manualShowNet(net, goal->conn, kDrawNormal);
        auto c = NewConn();
        if (!manualShove() && ConnGet(goal->conn, c.get()))
            host.drawConn(c.get(), 0, c->head.count - 1, kDrawNormal);
    }
    host.cursor(kCursorInBox);
    host.setHook(nullptr);
    goal->conn = 0;
    goal->objIndex = 0;
    host.info("");
}

void LetGo() {
    MzGoal* goal = Goal();
    manualCancel();
    goal->conn = 0;
    goal->objIndex = 0;
    EHost().info("");
    // The figures the tool took off or drew over (the flight line of the
    // connection it held) are shown as the design holds them.
    EHost().repaintBoard();
}

// A click with no level open (and "&Finish|F"): the stored connection in a
// new level, the step with its completion, the install.
void ClickFresh() {
    MzGoal* goal = Goal();
    AltPush();
    auto c = NewConn();
    if (ConnGet(goal->conn, c.get())) AltPut(kRecConn, goal->conn, UrInHandKey(), c.get());
    manualStep(kManualTracking);
    manualInstall();
}

// A click while the tentative path is open: the final step from the
// stored connection, falling back on the tentative image.
void ClickOpen() {
    MzGoal* goal = Goal();
    auto kept = NewConn(), stored = NewConn();
    AltSave(kRecConn, goal->conn, kept.get());
    if (ConnGet(goal->conn, stored.get()))
        AltPut(kRecConn, goal->conn, UrInHandKey(), stored.get());
    if (!manualStep(kManualFinal))
        AltPut(kRecConn, goal->conn, UrInHandKey(), kept.get());
    manualInstall();
}

void Finish() {
    MzGoal* goal = Goal();
    RejectAll();
    if (!goal->conn) return;
    auto c = NewConn();
    if (!ConnGet(goal->conn, c.get())) return;
    EHost().showTrackPath(0, g_router.connPath);
    EHost().drawConn(c.get(), 0, c->head.count - 1, kDrawNormal);
}

void OpenCurrent() {
    MzGoal* goal = Goal();
    if (g_edit.dialogRunning || !goal->conn) return;
    if (Win()->kind == kKindRoute) {
        UrObjValidate(0);
        if (g_windowLoaded) goal->objIndex = int16_t(ObjFindConn(goal->conn));
    }
    ManualInit();
}

void WidthDialog() {
    EditHost& host = EHost();
    g_edit.dialogRunning = 1;
    trackWidthDialog();
    manualStep(kManualTracking);
    host.runPendingEvents();
    g_edit.dialogRunning = 0;
    host.cursor(kCursorTracking);
}

void Mincon() {
    MzGoal* goal = Goal();
    RejectAll();
    AltPush();
    if (manualMincon()) {
        manualInstall();
        if (!goal->conn) LetGo();
        return;
    }
    Finish();
    OpenCurrent();
}

void BackUp() {
    MzGoal* goal = Goal();
    const int32_t depth = AltDepth();
    if (depth == 0) AltPush();
    // The back up works on the stored connection, whose corners the gap
    // indices count, never on the tentative path to the pointer (which a
    // loop or collinear reduction may have renumbered).
    auto stored = NewConn();
    if (ConnGet(goal->conn, stored.get()))
        AltPut(kRecConn, goal->conn, UrInHandKey(), stored.get());
    if (manualBackUp())
        manualInstall();
    else
        AltAdjustDepth(depth);
}

} // namespace

void manualShowNet(int32_t net, int32_t inHand, int32_t mode) {
    if (net < 1 || net > DbHdr().netCount) return;
    const GeomBox box = TestBox();
    auto c = NewConn();
    int32_t seen = 0;
    for (int32_t n = NetConnFirst(net); n; n = NetConnNext(n)) {
        if (n == inHand || !ConnGet(n, c.get())) continue;
        ++seen;
        const Crn &a = c->crn[0], &b = c->crn[c->head.count - 1];
        if (seen > kNetShownAlways && !Inside(box, a) && !Inside(box, b)) continue;
        EHost().drawConn(c.get(), 0, c->head.count - 1, mode);
    }
}

int32_t ManualInit() {
    manualInitCheck();
    EditHost& host = EHost();
    MzGoal* goal = Goal();
    Conn* path = g_router.connPath;
    if (!ConnGet(goal->conn, path)) return 0;
    const int32_t c1 = goal->crn1Index, c2 = goal->crn2Index;
    const int32_t last = path->head.count - 1;
    if (c1 < 0 || c2 > last) {
        host.beep();
        return 0;
    }
    if (MapReady()) PrepNet(path->head.net);
    manualShowNet(path->head.net, goal->conn, kDrawHighlight);
    host.drawConn(path, c1, c2, kDrawHighlight);
    host.drawConn(path, 0, c1, kDrawNormal);
    host.drawConn(path, c2, last, kDrawNormal);
    // The gap alone: its start and end corners, unrouted.
    path->crn[0] = path->crn[c1];
    path->crn[1] = path->crn[c2];
    path->crn[0].layer = 0;
    path->head.count = 2;
    host.showTrackPath(1, path);

    const int32_t grid = DbHdr().routeGrid;
    g_edit.snapDistance = ShellGridDoubling() ? grid / 2 : grid;
    AppWindow* w = Win();
    const int32_t pitch = manualGridless() ? DbHdr().userUnit : g_edit.snapDistance;
    w->gridStepX = pitch;
    w->gridStepY = pitch;
    g_edit.pendingLayer = kLayerAuto;
    g_edit.lastViaLayer = kLayerAuto;
    host.cursor(kCursorTracking);
    host.setHook(&manualTrack);
    DeclareTracking(true);
    return 1;
}

void manualRefusedNote() {
    EditHost& host = EHost();
    host.beep();
    const char* why = kTextRefusedInstall;
    switch (RouteInstallFailureTake()) {
    case RouteCause::kCheckFailed:
        why = kTextRefusedRules;
        break;
    case RouteCause::kShoveFailed:
        why = kTextRefusedShove;
        break;
    default:
        break;
    }
    // On the message line and on the status line, which stays in sight
    // while the message line is given to the net's name again.
    host.note(why);
    host.statusSay(why);
}

int32_t manualInstall() {
    EditHost& host = EHost();
    MzGoal* goal = Goal();
    Conn* path = g_router.connPath;
    host.showTrackPath(0, path);
    if (!urInstallManualPath()) {
        manualRefusedNote();
        host.showTrackPath(1, path);
        return 0;
    }
    if (manualShove() || !goal->conn) {
        host.paintAlt();
    } else {
        auto c = NewConn();
        AltSave(kRecConn, goal->conn, c.get());
        host.drawConn(c.get(), 0, c->head.count - 1, kDrawHighlight);
    }
    while (AltDepth() > 0) AltPop(true);
    // The installed copper and what it replaced are shown as the design
    // now holds them.
    host.repaintBoard();
    host.declare(kCmdUndo, true);
    if (goal->conn) {
        const AppWindow* w = Win();
        if (mzPickNearestGap(w->snapX, w->snapY, NetOfHand()) && ManualInit()) return 1;
    }
    ManualEnd();
    return 1;
}

void manualCancel() {
    EditHost& host = EHost();
    MzGoal* goal = Goal();
    if (goal->conn) manualShowNet(NetOfHand(), goal->conn, kDrawNormal);
    RejectAll();
    host.showTrackPath(0, g_router.connPath);
    auto c = NewConn();
    if (goal->conn && ConnGet(goal->conn, c.get()))
        host.drawConn(c.get(), 0, c->head.count - 1, kDrawNormal);
    DeclareTracking(false);
    host.setHook(nullptr);
}

int32_t manualTrack(int32_t command) {
    EditHost& host = EHost();
    MzGoal* goal = Goal();
    switch (command) {
    case kCmdTrack: {
        const AppWindow* w = Win();
        const MzBox& e = g_mzGrid.extent;
        if (MapInUse() && !GeomBoxHolds(GeomBox{e.minX, e.minY, e.maxX, e.maxY}, w->snapX, w->snapY)) {
            host.cursor(kCursorOutsideMaze);
            return 1;
        }
        host.cursor(kCursorTracking);
        manualStep(kManualTracking);
        return 1;
    }
    case kCmdButtonDown:
    case kCmdClick:
        if (!goal->conn) return 0;
        if (AltDepth() == 0)
            ClickFresh();
        else
            ClickOpen();
        return 1;
    case kCmdEdit:
    case kCmdFinishRoute:
        if (goal->conn) ClickFresh();
        return 1;
    case kCmdLetGo:
        LetGo();
        return 1;
    case kCmdToolStart:
        OpenCurrent();
        return 1;
    case kCmdFinish:
        Finish();
        return 1;
    case kCmdDelete:
        // With nothing in hand (an install let go of it) the window serves it.
        if (!goal->conn) return 0;
        BackUp();
        return 1;
    case kCmdInsert:
    case kCmdLayerBase:
        g_edit.pendingLayer = kLayerTack;
        manualStep(kManualTracking);
        return 1;
    case kCmdAlternateLevel: {
        const AppWindow* w = Win();
        manualLayer(w->activeLayer == g_edit.lastViaLayer ? w->previousLayer : w->activeLayer);
        return 1;
    }
    case kCmdChangeWidth:
        WidthDialog();
        return 1;
    case kCmdMincon:
        Mincon();
        return 1;
    default:
        if (command > kCmdLayerBase && command <= kCmdLayerBase + DbHdr().layerCount) {
            manualLayer(command - kCmdLayerBase);
            return 1;
        }
        return 0;
    }
}
