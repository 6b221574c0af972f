// The steering tools: start, the hook, the idle task, the path to the
// pointer, the drag onto another layer and the end. The wavefront, its
// seeding, the path trace and the installation are the router's own
// (WaveRunPass, SeedExits, PathFind, InstallPath); this file only decides
// when each runs and what the user sees.
#include "edit/steertool.h"

#include <cstring>

#include "db/altjournal.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/nets.h"
#include "db/shellsvc.h"
#include "edit/editids.h"
#include "edit/edithost.h"
#include "edit/editstate.h"
#include "edit/urtool.h"
#include "edit/viaedit.h"
#include "router/costs.h"
#include "router/installpath.h"
#include "router/layertab.h"
#include "router/maze.h"
#include "router/mzgrid.h"
#include "router/nearest.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "router/objvalidate.h"
#include "router/path.h"
#include "router/pickroute.h"
#include "router/prep.h"
#include "router/seed.h"
#include "router/urstate.h"
#include "router/viamap.h"
#include "router/wave.h"
#include "shell/shellstate.h"
#include "shell/viewswitch.h"

namespace {

enum : int32_t {
    kCodeReachedLast = 25, // codes 1..25: reached from the side without 0x20
    kCodeSideFirst = 32,   // codes 32..63: reached from the side with 0x20
    kCodeSideLast = 63,
    kCodeSeed = 25,   // a seeded cell
    kDragViaType = 1, // the via type whose map may forbid the drag via
    kDragViaCost = 0,
    kSeedFreeVias = 0, // waveAddSeed: the goal's full via allowance
    kMazeResetKeep = 0,
    kMazeResetDropRules = 1,
};

// Working records of one thread: the saved goal and path of steerPoint's
// layer tries, and the stored connection read for the Latched marks.
Conn s_bestPath, s_savedPath, s_work, s_latched;

MzGoal& G() {
    return *Goal();
}

AppWindow* Win() {
    return FrontAppWindowOf();
}

int32_t LayerCount() {
    return DbHdr().layerCount;
}

int32_t ConnNet(int32_t conn) {
    ConnHead head{};
    if (const Conn* c = ConnRef(conn)) std::memcpy(&head, c, sizeof head);
    return head.net;
}

void ShowPath() {
    EHost().showTrackPath(kSteerOverlay, g_router.connPath);
}

void EraseOverlay() {
    EHost().showTrackPath(kDrawRubber, g_router.connPath);
}

void HighlightGap() {
    const MzGoal& g = G();
    EHost().drawConn(g_router.connPath, g.crn1Index, g.crn2Index, kDrawHighlight);
}

void DeclareTools(bool enabled) {
    EditHost& host = EHost();
    host.declare(kCmdLockRoute, enabled);
    host.declare(kCmdChangeWidth, enabled);
    host.declare(kCmdExchangeEnds, enabled);
}

bool IdleInstalled() {
    return EHost().idle() == &steerIdle;
}

// Whether the router still holds what the wave was seeded on: the loaded
// objects and the connection's entry (a zoom or a pass edit makes them
// stale under the tool).
bool RouterLive() {
    const MzGoal& g = G();
    return g_windowLoaded && ObjTableValid() && WaveQueueReady() && g.conn && g.objIndex;
}

// "Latc&hed Path": the copper before the gap (corners 0 .. crn1Index - 2)
// stays fixed while the path goes in; stored directly, steerEnd clears it.
void LatchBeforeGap() {
    const MzGoal& g = G();
    if (Win()->toolState != kToolLatchedPath || !ConnGet(g.conn, &s_work)) return;
    bool changed = false;
    for (int32_t k = 0; k <= g.crn1Index - 2 && k < s_work.head.count; ++k) {
        if (s_work.crn[k].flags & kCrnLatched) continue;
        s_work.crn[k].flags = uint8_t(s_work.crn[k].flags | kCrnLatched);
        changed = true;
    }
    if (changed) ConnPut(g.conn, &s_work);
}

// The maze point of a database point inside the routing box (edges
// count); false outside it.
bool MazePointOf(int32_t x, int32_t y, int32_t* mx, int32_t* my) {
    const MzBox& b = g_mzGrid.window;
    if (x < b.minX || x > b.maxX || y < b.minY || y > b.maxY) return false;
    *mx = MzX(x);
    *my = MzY(y);
    return *mx >= 1 && *mx < g_mzGrid.w - 1 && *my >= 1 && *my < g_mzGrid.r - 1;
}

// Starts the wave afresh on the gap in hand (the goal's connection read,
// the maze and via map prepared); 1 on success.
int32_t PrepareGap() {
    MzGoal& g = G();
    g.autoVia = Win()->toolState == kToolAutoViaPath ? 1 : 0;
    EHost().setIdle(&steerIdle);
    MazeReset(kMazeResetKeep, kMazeResetDropRules);
    LatchBeforeGap();
    if (!PrepConn(g_router.connPath)) return 0;
    HighlightGap();
    return steerSeed();
}

// Clears the Latched marks of the record; true when it had any.
bool Unlatch(Conn* rec) {
    bool had = false;
    for (int32_t k = 0; k < rec->head.count; ++k) {
        if (!(rec->crn[k].flags & kCrnLatched)) continue;
        rec->crn[k].flags = uint8_t(rec->crn[k].flags & ~kCrnLatched);
        had = true;
    }
    return had;
}

// Installs ConnPath (again from the nearest attempt when that fails); 1
// when installed. The Latched marks stored on the copper before the gap
// are the tool's, not the design's: for the install they stand in an
// outer journal level over the unmarked record, so that Undo of the
// install gives back the connection without them.
int32_t SteerInstall() {
    const MzGoal& g = G();
    Conn* path = g_router.connPath;
    bool outer = false;
    if (Win()->toolState == kToolLatchedPath && ConnGet(g.conn, &s_work)) {
        ConnCopy(&s_latched, &s_work);
        if (Unlatch(&s_work)) {
            ConnPut(g.conn, &s_work);
            AltPush();
            AltPut(kRecConn, g.conn, 0, &s_latched);
            outer = true;
        }
    }
    int32_t ok = InstallPath();
    if (!ok && NearestRestore(path)) ok = InstallPath();
    if (outer) {
        AltPop(ok != 0);
        if (!ok) LatchBeforeGap();
    }
    return ok;
}

// A click once a path is shown: install, then the next gap or the end.
void SteerClick() {
    EditHost& host = EHost();
    MzGoal& g = G();
    const int32_t ok = SteerInstall();
    if (!ok) {
        EraseOverlay();
        MazeReset(kMazeResetKeep, kMazeResetKeep);
        if (steerSeed())
            host.setIdle(&steerIdle);
        else
            steerEnd(1);
        return;
    }
    host.declare(kCmdUndo, true);
    int32_t x = 0, y = 0;
    host.mouseDownPoint(&x, &y);
    if (!mzPickNearestGap(x, y, 0)) {
        steerEnd(1);
        return;
    }
    if (g_verbose)
        DebugPrint("Restarting steering on conn %d gap %d-%d", int(g.conn), int(g.crn1Index),
                   int(g.crn2Index));
    if (!PrepareGap()) steerEnd(1);
}

} // namespace

bool SteerCellReached(int32_t code) {
    code &= kCellLow6;
    return (code >= 1 && code <= kCodeReachedLast) ||
           (code >= kCodeSideFirst && code <= kCodeSideLast);
}

void SteerMeetDirs(int32_t code, uint8_t dirs[2]) {
    code &= kCellLow6;
    if (code & kCellSide) {
        dirs[0] = uint8_t(code);
        dirs[1] = 0;
    } else {
        dirs[0] = kCellSide;
        dirs[1] = uint8_t(code);
    }
}

int32_t SteerCheapestLayer(const int32_t* cost, int32_t count) {
    int32_t best = 0;
    for (int32_t l = 1; l <= count; ++l)
        if (cost[l] >= 0 && (!best || cost[l] < cost[best])) best = l;
    return best;
}

const char* SteerLayerRefusal(int32_t layer) {
    if (layer == 0) return kSteerNoLayer;
    if (!CurSweep().enable[layer]) return kSteerLayerNotEnabled;
    if (!LayerRoutable(layer)) return kSteerNotRoutingLayer;
    const int32_t net = ConnNet(G().conn);
    if (net >= 1 && net <= NetCount() && !NetAllowsLayer(NetRef(net), layer))
        return kSteerNetNotOnLayer;
    return nullptr;
}

int32_t SteerInit() {
    EditHost& host = EHost();
    MzGoal& g = G();
    if (!g.objIndex) ErrReport(kErrSteerNoObj, g.conn);
    if (g.conn < 1 || g.conn > ConnCount()) ErrReport(kErrSteerConn, g.conn);
    if (!g_router.mazeNeeded) {
        host.beep();
        return 0;
    }
    host.cursor(kCursorTrack2);
    AppWindow* w = Win();
    const int32_t half = DbHdr().routeGrid / 2 > 0 ? DbHdr().routeGrid / 2 : 1;
    w->gridStepX = half;
    w->gridStepY = half;
    host.userAbortReset();
    g.attemptCount = 0;
    g.forceFast = (MzFlags & kSteerFailFirst) ? 1 : 0;
    if (g.pass != 0) PrepCost(0);
    MazeReset(kMazeResetKeep, kMazeResetDropRules);
    ViaReset();
    LatchBeforeGap();
    if (!PrepConn(g_router.connPath)) {
        steerEnd(1);
        return 0;
    }
    HighlightGap();
    g.autoVia = w->toolState == kToolAutoViaPath ? 1 : 0;
    if (!steerSeed()) {
        if (g_verbose) WarnPrint("%s", kSteerUnableToSeed);
        steerEnd(1);
        return 0;
    }
    host.setHook(&steerTrack);
    host.setIdle(&steerIdle);
    DeclareTools(true);
    return 1;
}

int32_t steerSeed() {
    MzGoal& g = G();
    g_edit.steerDragLayer = 0;
    g_edit.steerShownLayer = 0;
    g_edit.steerPathShown = 0;
    g.dragX = g.dragY = 0;
    g.dragLayer = 0;
    NearestInit();
    WaveReset();
    return SeedExits() == 1 ? 1 : 0;
}

void steerIdle() {
    if (MzFlags & kSteerSlowMotion) return;
    steerWaveStep(kSteerIdleBudget);
}

int32_t steerWaveStep(int32_t budget) {
    MzGoal& g = G();
    if (!RouterLive()) {
        // The router's objects went stale under the tool: nothing to grow.
        if (IdleInstalled()) EHost().setIdle(nullptr);
        return 0;
    }
    const int32_t ran = WaveRunPass(budget);
    if (ran != 1) return ran;
    if (g.meetDir[0] && g.meetDir[1]) {
        if (!g_edit.steerPathShown && PathFind(g_router.connPath) == 1) {
            ShowPath();
            g_edit.steerPathShown = 1;
            if (g_verbose) DebugPrint("First path found");
        }
    } else {
        if (g_verbose) DebugPrint("Wavefront exhausted");
        if (IdleInstalled()) EHost().setIdle(nullptr);
    }
    return ran;
}

int32_t steerCell(int32_t layer, int32_t x, int32_t y) {
    MzGoal& g = G();
    if (layer < 1 || layer > LayerCount() || !CurSweep().enable[layer] || !LayerRoutable(layer))
        return 0;
    if (!LayerMazeIndex(layer)) return 0;
    const int32_t code = MazeGet(x, y, layer) & kCellLow6;
    if (!SteerCellReached(code)) return 0;
    g.meetX = int16_t(x);
    g.meetY = int16_t(y);
    g.meetLayer = int16_t(layer);
    SteerMeetDirs(code, g.meetDir);
    return PathFind(g_router.connPath) == 1 ? 1 : 0;
}

void steerPoint() {
    MzGoal& g = G();
    const AppWindow* w = Win();
    const int32_t x = w->snapX, y = w->snapY;
    int32_t mx = 0, my = 0;
    if (!MazePointOf(x, y, &mx, &my)) return;
    Conn* path = g_router.connPath;
    const MzGoal saved = g;
    ConnCopy(&s_savedPath, path);
    int32_t layer = 0;
    if (g_edit.steerDragLayer > 0) {
        if (steerCell(g_edit.steerDragLayer, mx, my)) layer = g_edit.steerDragLayer;
    } else {
        int32_t cost[kLayerSlots];
        MzGoal found[kLayerSlots];
        const int32_t count = LayerCount() < kLayerSlots - 1 ? LayerCount() : kLayerSlots - 1;
        for (int32_t l = 1; l <= count; ++l) {
            cost[l] = -1;
            g = saved;
            if (l >= int32_t(sizeof g.layerAllowed) || !g.layerAllowed[l]) continue;
            if (!steerCell(l, mx, my)) continue;
            cost[l] = g.totalCost;
            found[l] = g;
            if (SteerCheapestLayer(cost, l) == l) ConnCopy(&s_bestPath, path);
        }
        layer = SteerCheapestLayer(cost, count);
        if (layer) {
            g = found[layer];
            ConnCopy(path, &s_bestPath);
        }
    }
    if (!layer) {
        g = saved;
        ConnCopy(path, &s_savedPath);
        return;
    }
    g_edit.steerShownLayer = int16_t(layer);
    g_edit.steerPathShown = 1;
    g.dragX = x;
    g.dragY = y;
    g.dragLayer = int16_t(layer);
    ShowPath();
}

void DragThru(int32_t n) {
    EditHost& host = EHost();
    MzGoal& g = G();
    if (n < 0 || n > LayerCount()) ErrReport(kErrSteerDragLayer, n);
    if (const char* refusal = SteerLayerRefusal(n)) {
        host.note(refusal);
        return;
    }
    EraseOverlay();
    g_edit.steerPathShown = 0;
    if (Win()->toolState == kToolAutoViaPath) {
        g_edit.steerDragLayer = int16_t(n);
        steerPoint();
        return;
    }
    const int32_t m = g.dragLayer;
    if (m <= 0) {
        g_edit.steerDragLayer = int16_t(n);
        return;
    }
    const int32_t dragX = g.dragX, dragY = g.dragY;
    host.setIdle(&steerIdle);
    MazeReset(kMazeResetKeep, kMazeResetKeep);
    if (!steerSeed()) {
        steerEnd(1);
        return;
    }
    g_edit.steerDragLayer = int16_t(n);
    if (n == m) return;
    int32_t mx = 0, my = 0;
    if (!MazePointOf(dragX, dragY, &mx, &my) || !LayerMazeIndex(m) || !LayerMazeIndex(n)) return;
    if ((MazeGet(mx, my, m) & kCellCodeMask) == kCodeSeed &&
        (ViaMapGet(mx, my, kDragViaType) & kViaOnPad))
        return; // the via map forbids a via here
    if (SteerCellReached(MazeGet(mx, my, n))) return;
    if (g_verbose)
        DebugPrint("DragThru: Seeding via from [%d,%d]L%d to L%d", int(mx), int(my), int(m),
                   int(n));
    // The branch from the drag point stays on the new layer: a via back
    // would mark the drag point on the old layer from this side before the
    // wave from the gap's end got there, and the path trace would circle.
    const int16_t vias = g.viasAllowed;
    g.viasAllowed = 0;
    waveAddSeed(mx, my, n, LayerMazeIndex(m) | kDirSide, kDragViaCost, kSeedFreeVias);
    g.viasAllowed = vias;
}

void steerEnd(int32_t clear) {
    EditHost& host = EHost();
    MzGoal* goal = Goal();
    Conn* path = g_router.connPath;
    EraseOverlay();
    WaveReset();
    if (goal && goal->conn && path && ConnGet(goal->conn, path)) {
        if (Unlatch(path)) ConnPut(goal->conn, path);
        // An install may have left fewer corners than the gap's indexes.
        const int32_t last = path->head.count - 1;
        const int32_t first = goal->crn1Index < last ? goal->crn1Index : last;
        const int32_t second = goal->crn2Index < last ? goal->crn2Index : last;
        host.drawConn(path, first, second, kDrawNormal);
        if (goal->objIndex && ObjTableValid()) ConnMap(path, goal->objIndex, first, second, 0);
    }
    if (clear && goal) {
        goal->conn = 0;
        goal->objIndex = 0;
        host.info("");
    }
    host.cursor(kCursorTrack);
    DeclareTools(false);
    if (IdleInstalled()) host.setIdle(nullptr);
    if (host.hook() == &steerTrack) host.setHook(nullptr);
}

int32_t steerTrack(int32_t command) {
    EditHost& host = EHost();
    const bool pointerWork =
        command == kCmdTrack || command == kCmdButtonDown || command == kCmdClick ||
        command == kCmdChangeWidth || command == kSteerCmdAlternateLevel ||
        (command > kSteerCmdLayerBase && command <= kSteerCmdLayerBase + LayerCount());
    if (pointerWork && !RouterLive()) {
        // Nothing left to steer on: the tool ends and the view serves the
        // command as without it.
        steerEnd(1);
        return 0;
    }
    switch (command) {
    case kCmdTrack:
        host.cursor(kCursorTrack2);
        steerPoint();
        if (IdleInstalled()) steerWaveStep(kSteerMoveBudget);
        return 1;
    case kCmdButtonDown:
    case kCmdClick:
        if (!g_edit.steerPathShown) return 0;
        SteerClick();
        return 1;
    case kCmdLetGo:
        steerEnd(1);
        return 1;
    case kCmdFinish:
        steerEnd(0);
        return 1;
    case kCmdChangeWidth:
        trackWidthDialog();
        host.cursor(kCursorTrack2);
        steerPoint();
        return 1;
    case kSteerCmdAlternateLevel: {
        const AppWindow* w = Win();
        DragThru(w->activeLayer == g_edit.steerShownLayer ? w->previousLayer : w->activeLayer);
        return 1;
    }
    default:
        if (command > kSteerCmdLayerBase && command <= kSteerCmdLayerBase + LayerCount()) {
            const int32_t n = command - kSteerCmdLayerBase;
            setActiveLayer(n);
            DragThru(n);
            return 1;
        }
        return 0;
    }
}
