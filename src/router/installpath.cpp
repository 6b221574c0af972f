// Path installation in one journal level: rip the hops, shove the path,
// re-route the hops (with the maze's saved copy brought back afterwards in
// every case), straighten, clean and check; then commit with the object
// map following the level, or reject with the map restored. The abort key
// ends the body with failure between any two steps. An installation never
// commits a level that leaves a connection that was complete before it
// with a gap, unless that connection is one of its hops, ripped on purpose;
// nor a level that leaves fewer connections complete than before on
// balance (the hops it would break are marked for the next attempt) in the
// pass where its connection first meets such a level, nor in a later pass
// when a hop it would break has used up its re-try of the pass, unless the
// connection is routed on its own. The
// hops a committed level leaves open wait for a re-try in the same pass
// (ripretry.h). A committed level adds its change in complete connections
// to the routed count. Manual installation of a routing-window tool's
// change works in the tool's open level.
#include "router/installpath.h"

#include <algorithm>

#include "db/altjournal.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/pool.h"
#include "db/shellsvc.h"
#include "router/completion.h"
#include "router/connnorm.h"
#include "router/failplace.h"
#include "router/hoprip.h"
#include "router/installguard.h"
#include "router/maze.h"
#include "router/nearest.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "router/padexit.h"
#include "router/path.h"
#include "router/passflags.h"
#include "router/push.h"
#include "router/ripretry.h"
#include "router/routecause.h"
#include "router/rulesvc.h"
#include "router/shove.h"
#include "router/straighten.h"
#include "router/sweeprun.h"
#include "router/txnphase.h"
#include "router/urstate.h"
#include "router/viareduce.h"
#include "router/wave.h"
#include "router/wholeround.h"

namespace {

enum : int32_t {
    kDrcModeChanges = 0, // check the level's changed connections
    kDrcModeNoConn = 1,  // check a level made without a connection in hand
    kTrackErase = 0,
    kViaRipRetryBelow = 100, // a RETRY cost of 100 % allows no rip-up
};

uint16_t PassFlags() {
    return CurSweep().passFlags[std::clamp<int32_t>(Goal()->pass, 0, kPassLast)];
}

// The level's check; false when it failed and Force Install is off.
bool LevelChecks(int32_t mode, const char* warning) {
    if (DrcCheckAlt(mode)) return true;
    if (g_verbose) WarnPrint("%s", warning);
    if (g_forceInstall) return true;
    RouteInstallFailure(RouteCause::kCheckFailed);
    return false;
}

// Clears (or sets) corner flag Latched on every corner.
void SetLatched(Conn* rec, bool on) {
    for (int32_t i = 0; i < rec->head.count; ++i)
        rec->crn[i].flags =
            uint8_t(on ? rec->crn[i].flags | kCrnLatched : rec->crn[i].flags & ~kCrnLatched);
}

// Re-routes every hop with the maze saved; 1 when all were re-routed. A hop
// that finds no re-route is marked, with the stretch of the path that
// pressed it.
int32_t RerouteHops() {
    MzGoal& g = *Goal();
    MazeSave(1);
    for (int32_t h = 1; h <= g.hopCount; ++h) {
        if (!hopPrep(h)) {
            if (g_verbose) DebugPrint("processPath: hop %d not re-routed", int(h));
            RouteInstallFailure(RouteCause::kHopNotRerouted);
            MazeSave(0);
            if (!g_shove.viaRipRetry) {
                hopFail(h);
                hopMarkPress(h, g_router.connPath);
            }
            return 0;
        }
        if (UserAbort()) {
            MazeSave(0);
            return 0;
        }
    }
    MazeSave(0);
    return 1;
}

// Whether connection c is one of the goal's hops.
bool OnHopList(int32_t c) {
    const MzGoal& g = *Goal();
    for (int32_t h = 1; h <= g.hopCount && h <= kHopMax; ++h) {
        const int32_t e = g.hopObj[h];
        if (e >= 1 && e <= ObjCount() && ObjEntry(e)->index == c) return true;
    }
    return false;
}

// The first connection that the open level leaves with a gap although it
// was complete before the level, the hops excepted; 0 when there is none.
int32_t LevelBrokenConn() {
    int32_t broken = 0;
    LevelConnChanges(
        [](const LevelConnChange& c, void* context) {
            if (!c.completeBefore || c.completeAfter) return true;
            if (OnHopList(c.conn)) return true;
            *static_cast<int32_t*>(context) = c.conn;
            return false;
        },
        &broken);
    return broken;
}

// Every hop connection that the open level leaves with a gap waits for a
// re-try in the pass.
void QueueRippedHops() {
    LevelConnChanges(
        [](const LevelConnChange& c, void*) {
            if (!c.completeAfter && OnHopList(c.conn)) RipRetryNote(c.conn);
            return true;
        },
        nullptr);
}

// Whether every hop connection the open level leaves with a gap, complete
// before it, can still wait for a re-try in the pass.
bool BrokenHopsCanWait() {
    bool all = true;
    LevelConnChanges(
        [](const LevelConnChange& c, void* context) {
            if (!c.completeBefore || c.completeAfter || !OnHopList(c.conn)) return true;
            if (RipRetryCanWait(c.conn)) return true;
            *static_cast<bool*>(context) = false;
            return false;
        },
        &all);
    return all;
}

// Flags the hops (1..hopCount) whose connection the open level leaves
// with a gap although it was complete before.
void BrokenHops(int32_t* broken) {
    const MzGoal& g = *Goal();
    struct Ctx {
        int32_t* broken;
        const MzGoal* g;
    } ctx{broken, &g};
    LevelConnChanges(
        [](const LevelConnChange& c, void* context) {
            auto& x = *static_cast<Ctx*>(context);
            if (!c.completeBefore || c.completeAfter) return true;
            for (int32_t h = 1; h <= x.g->hopCount && h <= kHopMax; ++h) {
                const int32_t e = x.g->hopObj[h];
                if (e >= 1 && e <= ObjCount() && ObjEntry(e)->index == c.conn) x.broken[h] = 1;
            }
            return true;
        },
        &ctx);
}

// The latched-path tool's last step outside a sweep: its corners lose the
// Latched flag.
void UnlatchPath() {
    if (FrontAppWindow()->toolState != kToolLatchedPath || DbHdr().sweep != 0) return;
    auto* rec = static_cast<Conn*>(ScratchPush());
    AltSave(kRecConn, Goal()->conn, rec);
    SetLatched(rec, false);
    AltPut(kRecConn, Goal()->conn, 0, rec);
    ScratchPop(rec);
}

} // namespace

// Whether the open level completes the goal's connection, open before it,
// without leaving fewer connections complete on balance, and every hop it
// leaves open can still wait for its re-try in the pass: such a level is a
// gain the via reduction keeps although it may add vias.
bool CompletesOwnConn() {
    struct Ctx {
        int32_t conn;
        bool completes;
    } ctx{Goal()->conn, false};
    LevelConnChanges(
        [](const LevelConnChange& c, void* context) {
            auto& x = *static_cast<Ctx*>(context);
            if (c.conn != x.conn) return true;
            x.completes = !c.completeBefore && c.completeAfter;
            return false;
        },
        &ctx);
    return ctx.completes && LevelCompletionChange() >= 0 && BrokenHopsCanWait();
}

int32_t processPath() {
    MzGoal& g = *Goal();
    Conn* path = g_router.connPath;
    if (!PathFitEnds(path)) {
        RouteInstallFailure(RouteCause::kEndsNotFit);
        return 0;
    }
    if (UserAbort()) return 0;
    if (!mzShovePath(path)) {
        if (g_verbose) DebugPrint("processPath: shove failed");
        RouteInstallFailure(RouteCause::kShoveFailed);
        if (((PassFlags() & kPassNearest) || g.state == kGoalIdle) && !g.hopRouting &&
            !g_shove.viaRipRetry)
            Nearest(path);
        return 0;
    }
    if (UserAbort()) return 0;
    const bool fastCheck = (MzFlags2 & kMz2FastAltcheck) && (PassFlags() & kPassFastRun);
    if (!fastCheck && !LevelChecks(kDrcModeChanges, "processPath: initial altCheck failure"))
        return 0;
    if (UserAbort()) return 0;
    if (g_router.ripUpAllowed && g.hopCount > 0 && !RerouteHops()) return 0;
    if (UserAbort()) return 0;
    StraightenAlt();
    if (UserAbort()) return 0;
    if (!(MzFlags & kMzNoCleanup)) CleanAlt();
    MendAltPadExits();
    if (UserAbort()) return 0;
    if (!LevelChecks(kDrcModeChanges, "processPath: final altCheck failure")) return 0;
    // The shoves, re-routes, straightening, clean-up and exit mends moved
    // copper after the first check: the level keeps its pad exits and its
    // copper within the map's reach, or it is not installed.
    if (!LevelKeepsInstallRules() && !g_forceInstall) {
        RouteInstallFailure(RouteCause::kCheckFailed);
        return 0;
    }
    return UserAbort() ? 0 : 1;
}

namespace {

// One installation of the found path (InstallPath).
int32_t InstallOnce() {
    MzGoal& g = *Goal();
    const int32_t cursor = SetCursorKind(kCursorBusy);
    WaveReset();
    AltPush();
    RouteInstallFailureTake();
    FailPlacesClear();
    bool ok = true;
    for (int32_t h = 1; h <= g.hopCount; ++h)
        if (!hopRip(h)) {
            if (g_verbose) DebugPrint("InstallPath: hop %d not ripped", int(h));
            RouteInstallFailure(RouteCause::kRipRefused);
            if (!g_shove.viaRipRetry) hopFail(h);
            ok = false;
        }
    if (MzFlags & kMzForceRipFail) g.ripFail = 1;
    if (ok) {
        ok = processPath() != 0;
        if (ok && FrontAppWindow()->boardShown) {
            ShowTrackPath(kTrackErase, nullptr);
            PaintAlt();
        }
    }
    g.ripFail = 0;
    UnlatchPath();
    if (AltDepth() < 1) ExpectAlt(kErrInstallDepth, 1);
    if (ok) {
        if (const int32_t broken = LevelBrokenConn()) {
            if (g_verbose) WarnPrint("InstallPath: conn %d would be left with a gap", int(broken));
            RouteInstallFailure(RouteCause::kWouldBreakOther);
            ok = false;
        }
    }
    int32_t brokenHops[kHopMax + 1] = {};
    // A connection routed on its own, on the designer's word, keeps the
    // rip-ups its route needs.
    if (ok && g.state != kGoalOneConn &&
        !(!WholeRoundClosing() && RipRetryLossAllowed(g.conn) && BrokenHopsCanWait()) &&
        !(TxnPhaseTakesConn(g.conn) && BrokenHopsCanWait()) && LevelCompletionChange() < 0) {
        // On balance the level would leave fewer connections complete: it
        // is not kept, and the hops it would leave open are marked, with
        // the stretch of the path that pressed them, so that the next
        // attempt goes round them. A later pass that finds the connection
        // still open keeps such a level, going round the hops did not route
        // it, as long as every hop it leaves open still has its re-try in
        // the pass to come back.
        if (g_verbose) WarnPrint("InstallPath: the level would leave fewer connections complete");
        if (!g_shove.viaRipRetry) RipRetryLossRefused(g.conn);
        RouteInstallFailure(RouteCause::kWouldBreakOther);
        BrokenHops(brokenHops);
        ok = false;
    }
    if (ok && g_shove.viaRipRetry) {
        // A try that rips up for vias is kept only when every connection it
        // ripped up is complete again.
        int32_t broken[kHopMax + 1] = {};
        BrokenHops(broken);
        for (int32_t h = 1; h <= g.hopCount && h <= kHopMax; ++h)
            if (broken[h]) ok = false;
        if (!ok) {
            if (g_verbose) WarnPrint("InstallPath: a connection ripped up for a via is left open");
            RouteInstallFailure(RouteCause::kWouldBreakOther);
        }
    }
    if (ok && !ViaReduceKeeps() && (FinalViaSweep() || !CompletesOwnConn())) {
        // The hops the refused level would leave open are marked as for a
        // level that would leave fewer connections complete, so that the
        // next attempt goes round them instead of finding the same path.
        if (g_verbose) WarnPrint("InstallPath: the via reduction would not reduce");
        RouteInstallFailure(RouteCause::kViaReduceRefused);
        BrokenHops(brokenHops);
        ok = false;
    }
    if (ok) {
        // The hops ripped for this path and left with a gap are tried again
        // in the pass.
        for (int32_t h = 1; h <= g.hopCount && h <= kHopMax; ++h)
            if (g.hopObj[h] >= 1 && g.hopObj[h] <= ObjCount())
                RouteCauseNote(ObjEntry(g.hopObj[h])->index, RouteCause::kRippedUp);
        QueueRippedHops();
        g.routedCount = int16_t(g.routedCount + LevelJoinedChange());
        MapAltOriginals(1);
        MapAltChanges(0);
        BroadcastCommand(kCmdDesignChanged);
        AltPop(true);
    } else {
        MapAltRestore();
        AltPop(false);
        for (int32_t h = 1; h <= g.hopCount && h <= kHopMax && !g_shove.viaRipRetry; ++h)
            if (brokenHops[h]) {
                hopFail(h);
                hopMarkPress(h, g_router.connPath);
            }
    }
    Conn* path = g_router.connPath;
    if (g.conn) {
        ConnReadJournal(g.conn, path);
        if (g.objIndex > 0 && path->head.count > 0)
            ConnMap(path, g.objIndex, 0, path->head.count - 1, 0);
    }
    if (MzFlags & kMzMapTest) mapTest();
    SetCursorKind(cursor);
    return ok ? 1 : 0;
}

// Whether a failed installation may be tried again with the via clearing
// allowed to rip up: only in a closing sweep after the run's first (the
// last of the run's routing, whose installations never leave fewer
// connections complete) and where the router may rip up.
bool ViaRipRetryCanFollow() {
    return WholeRoundClosing() && LaterClosingSweep() && g_router.ripUpAllowed;
}

// Whether this failed installation is tried again so: when besides the
// shove failed at a via, the pass prices hops (RETRY below 100) and no hop
// re-route is running (its hops would never be re-routed).
bool ViaRipRetryWanted() {
    const MzGoal& g = *Goal();
    if (!g_shove.viaFailed || !ViaRipRetryCanFollow() || g.hopRouting || g.savedCopy ||
        g.state == kGoalOneConn || !g.conn)
        return false;
    const int32_t pass = std::clamp<int32_t>(g.pass, 0, kPassLast);
    return CurSweep().retry[pass] < kViaRipRetryBelow;
}

} // namespace

int32_t InstallPath() {
    if (!ViaRipRetryCanFollow()) {
        // No second try can follow: nothing is kept for one.
        g_shove.viaFailed = 0;
        const int32_t ok = InstallOnce();
        g_shove.viaFailed = 0;
        return ok;
    }
    MzGoal& g = *Goal();
    auto* found = static_cast<Conn*>(ScratchPush());
    ConnCopy(found, g_router.connPath);
    const MzGoal before = g;
    g_shove.viaFailed = 0;
    int32_t ok = InstallOnce();
    if (!ok && ViaRipRetryWanted()) {
        // A via of the path found no room: the same path is installed once
        // more with the via clearing allowed to rip up what blocks it. The
        // try leaves nothing behind when it fails: no marks, no nearest
        // candidate, no refusal noted.
        if (g_verbose) DebugPrint("InstallPath: trying again, ripping up for vias");
        const MzGoal failed = g;
        g = before;
        ConnCopy(g_router.connPath, found);
        g_shove.viaRipRetry = 1;
        ok = InstallOnce();
        g_shove.viaRipRetry = 0;
        if (!ok) g = failed;
    }
    g_shove.viaFailed = 0;
    ScratchPop(found);
    return ok;
}

int32_t urInstallManualPath() {
    MzGoal& g = *Goal();
    if (FrontAppWindow()->toolState == kToolShoveRoute && g.conn) {
        const int32_t cursor = SetCursorKind(kCursorBusy);
        auto* rec = static_cast<Conn*>(ScratchPush());
        AltSave(kRecConn, g.conn, rec);
        ConnSplitAtWindow(rec, 0);
        SetLatched(rec, true);
        AltPut(kRecConn, g.conn, 0, rec);
        bool ok = mzShovePath(rec) != 0;
        if (ok) StraightenAlt();
        if (!ok || UserAbort()) {
            ScratchPop(rec);
            SetCursorKind(cursor);
            return 0;
        }
        if (!(MzFlags & kMzNoCleanup)) CleanAlt();
        AltSave(kRecConn, g.conn, rec);
        SetLatched(rec, false);
        connReduce(rec);
        AltPut(kRecConn, g.conn, 0, rec);
        ScratchPop(rec);
        SetCursorKind(cursor);
    }
    if (!(MzFlags2 & kMz2FastAltcheck) && g_router.routeViewMaze &&
        !LevelChecks(g.conn ? kDrcModeChanges : kDrcModeNoConn,
                     "urInstallManualPath: altCheck failure"))
        return 0;
    if (ObjTableValid() && g.conn) {
        MapAltOriginals(1);
        MapAltChanges(0);
    }
    return 1;
}
