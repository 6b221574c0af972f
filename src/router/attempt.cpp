// One attempt on the connection in hand (seed, expand, find the path, the
// repeat guard, install), the preparation of a connection for its attempts,
// and the straight-line heuristic route with its direct install. The
// previous attempt's path is kept in one record allocated on first use; an
// attempt allocates nothing.
#include <algorithm>
#include <utility>

#include "db/altjournal.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/pool.h"
#include "db/shellsvc.h"
#include "router/completion.h"
#include "router/failplace.h"
#include "router/goalends.h"
#include "router/installguard.h"
#include "router/installpath.h"
#include "router/loopcommon.h"
#include "router/loopstate.h"
#include "router/maze.h"
#include "router/mzgrid.h"
#include "router/memroute.h"
#include "router/nearest.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "router/padexit.h"
#include "router/objvalidate.h"
#include "router/padgaps.h"
#include "router/passflags.h"
#include "router/path.h"
#include "router/prep.h"
#include "router/push.h"
#include "router/routecause.h"
#include "router/routeloop.h"
#include "router/rulesvc.h"
#include "router/seed.h"
#include "router/shove.h"
#include "router/sweeprun.h"
#include "router/txnphase.h"
#include "router/urstate.h"
#include "router/viareduce.h"
#include "router/viamap.h"
#include "router/wave.h"
#include "router/wholeround.h"
#include "router/windowrevisit.h"

namespace {

enum : int32_t {
    kConnAllCorners = kMaxCorners, // ConnMap's last corner for a whole connection
    kHeurStraight = 1,             // MemRoute's straight variant
    kHeurJog = 0,                  // ... with the jog around a pad
    kOverlayShow = 1,
    kOverlayNoWidths = 2,
    kObjFlagHopped = 0x02, // cleared on every connection entry for a new connection
    // Installations failed on account of hops, in a row, that met no hop
    // the connection's failed installations had not met before: the
    // connection is given up for the pass.
    kStaleHopFailuresMax = 20,
    // Times a connection's rule marks may be dropped in the run's last
    // sweep when they leave the search no way between its ends.
    kMarkDropsMax = 2,
};

// Whether the last search joined the connection's two ends.
bool WavesMet(const MzGoal& g) {
    return g.meetDir[0] && g.meetDir[1];
}

// Seeds the ends afresh and searches once more; ran stands when no end can
// be seeded.
int32_t SearchAgain(int32_t ran) {
    WaveReset();
    return SeedExits() == 1 ? WaveRunPass(kAttemptBudget) : ran;
}

// Loads the objects when the table went stale and finds the connection's
// entry again.
void Revalidate() {
    MzGoal& g = *Goal();
    if (ObjTableValid()) return;
    UrObjValidate(1);
    g.objIndex = int16_t(ObjFindConn(g.conn));
}

// The fast bits as the Debug Options left them before a fast pass set
// them, so that a verbose run, which keeps the dialog's values, gets those
// back after the pass instead of the pass's own.
struct DialogFastBits {
    bool held = false;
    uint16_t mz = 0, mz2 = 0;
    int16_t force = 0;
};
DialogFastBits g_dialogFast;

void SetFastOptions() {
    const bool fast = Goal()->state != kGoalOneConn && (LoopPassFlags() & kPassFastRun);
    DialogFastBits& d = g_dialogFast;
    if (fast) {
        if (!d.held) d = {true, uint16_t(MzFlags & kMzFastBits), uint16_t(MzFlags2 & kMz2FastAltcheck),
                          g_forceInstall};
        MzFlags2 = uint16_t(MzFlags2 | kMz2FastAltcheck);
        MzFlags = uint16_t(MzFlags | kMzFastBits);
        g_forceInstall = 1;
    } else if (!g_verbose) {
        MzFlags2 = uint16_t(MzFlags2 & ~kMz2FastAltcheck);
        MzFlags = uint16_t(MzFlags & ~kMzFastBits);
        g_forceInstall = 0;
        d.held = false;
    } else if (d.held) {
        MzFlags2 = uint16_t((MzFlags2 & ~kMz2FastAltcheck) | d.mz2);
        MzFlags = uint16_t((MzFlags & ~kMzFastBits) | d.mz);
        g_forceInstall = d.force;
        d.held = false;
    }
}

} // namespace

// The repeat guard; 0 when the path is not installed: the connection is
// given up for looping, or, in the run's last sweep, the path repeated once
// more was marked near the places where its installation failed
// (failplace.h) and the next attempt searches again.
bool RepeatGuard() {
    MzGoal& g = *Goal();
    Conn* path = g_router.connPath;
    if (!g_loop.lastPath) ErrReport(kErrLoopNoLastPath, g.conn);
    if (!ConnSamePath(path, g_loop.lastPath)) {
        // Two paths that fail in turn, the marks of each lifted when the
        // other's ends are seeded, come back for as long as attempts are
        // left: a connection whose path has been the one two attempts back
        // kRepeatGiveUp times is given up for the pass.
        if (ConnSamePath(path, g_loop.priorPath) && ++g_loop.alternations >= kRepeatGiveUp) {
            if (g_verbose) WarnPrint("UrRoute: two paths in turn");
            g.totalCost = kGivenUpCost;
            return false;
        }
        std::swap(g_loop.lastPath, g_loop.priorPath);
        g_loop.repeatCount = 0;
        ConnCopy(g_loop.lastPath, path);
        return true;
    }
    ++g_loop.repeatCount;
    if (g_loop.repeatCount == 1) {
        MzFlags = uint16_t(MzFlags | kMzLoopPrevent);
        if (g_verbose) WarnPrint("UrRoute: MZ_LOOP_PREVENT flag being set");
    } else if (g_loop.repeatCount == kRepeatNearest) {
        g.useNearest = 1;
        if (g_verbose) WarnPrint("UrRoute: Using nearest to prevent loop");
    } else if (RevisitLastSweep() &&
               (FailPlacesMarkPath(path) > 0 || FailPathMarkWhole(path) > 0)) {
        // The same path as the failed one before: its cells near the places
        // where that installation failed are marked, or the whole path when
        // it comes near none of them, and the search runs again; the path it
        // finds is installed whole or not at all, as a fresh one is.
        if (g_verbose) DebugPrint("UrRoute: repeated path marked near its failure");
        FailPlacesClear();
        g_loop.repeatCount = 0;
        g.useNearest = 0;
        MazeReset(0, 0);
        return false;
    } else {
        if (g_verbose) WarnPrint("UrRoute: Infinite loop");
        g.totalCost = kGivenUpCost;
        return false;
    }
    return true;
}

namespace {

// The exit cells that hold their end's seed (held) and the exit nodes
// listed (listed), by end: [1] the first end, [0] the second.
struct SeedCount {
    int32_t held[2] = {}, listed[2] = {};
};

SeedCount CountSeeds() {
    SeedCount s;
    for (const ExitNode* n = ExitListHead(); n; n = n->next) {
        const int32_t side = n->side ? kDirSide : 0;
        ++s.listed[n->side ? 1 : 0];
        if (LayerMazeIndex(n->layer) &&
            (MazeGet(n->x, n->y, n->layer) & kCellLow6) == (side | kDirSeed))
            ++s.held[n->side ? 1 : 0];
    }
    return s;
}

void TraceSeeds(const SeedCount& s) {
    DebugPrint("oneAttempt: conn %d gap %d-%d seeds first %d of %d, second %d of %d",
               int(Goal()->conn), int(Goal()->crn1Index), int(Goal()->crn2Index), s.held[1],
               s.listed[1], s.held[0], s.listed[0]);
}

// The cause of a search that found no meeting: an end without a seed
// first, then a spent step budget, then the cost bound cutting the
// wavefront short, else the ends are cut apart.
RouteCause NoMeetingCause(const SeedCount& s, int32_t ran) {
    if (!s.held[0] && !s.held[1]) return RouteCause::kNoSeedBoth;
    if (!s.held[1]) return RouteCause::kNoSeedFirst;
    if (!s.held[0]) return RouteCause::kNoSeedSecond;
    if (ran != 1) return RouteCause::kStepBudget;
    return WaveBoundCut() ? RouteCause::kCostBound : RouteCause::kNoMeeting;
}

// True when an end listed no exit at all because its pad has no copper on
// the layers of this window (a sweep over other layers of a multi-layer
// board): the attempt could not reach the end, and the cause noted where
// its layers were routed still names why the connection is open, unless
// none was noted yet.
bool EndOffLayers(const SeedCount& s) {
    const MzGoal& g = *Goal();
    if (RouteCauseOf(g.conn) == RouteCause::kNotTried) return false;
    auto* c = static_cast<Conn*>(ScratchPush());
    ConnGet(g.conn, c);
    const ConnHead& h = c->head;
    const bool off = (!s.listed[1] && !PadOnGapLayers(h.fromComp, h.fromPin)) ||
                     (!s.listed[0] && !PadOnGapLayers(h.toComp, h.toPin));
    ScratchPop(c);
    return off;
}

// Counts an installation that failed on account of its hops (the hops
// would stay open, or could not be routed again) when every hop is one
// that an earlier failure of the connection's attempts already met; true
// when so many such failures came without a new hop that the attempts keep
// meeting the same connections in the way.
bool StaleHopFailure(RouteCause failed) {
    const MzGoal& g = *Goal();
    if (failed != RouteCause::kWouldBreakOther && failed != RouteCause::kHopNotRerouted)
        return false;
    const int32_t n = std::clamp<int32_t>(g.hopCount, 0, kHopMax);
    if (n == 0) return false;
    bool fresh = false;
    for (int32_t h = 1; h <= n; ++h) {
        const int16_t e = g.hopObj[h];
        bool known = false;
        for (int32_t i = 0; i < g_loop.failedHopCount && !known; ++i)
            known = g_loop.failedHops[i] == e;
        if (known) continue;
        fresh = true;
        if (g_loop.failedHopCount < kFailedHopsMax) g_loop.failedHops[g_loop.failedHopCount++] = e;
    }
    g_loop.staleFailures = int16_t(fresh ? 0 : g_loop.staleFailures + 1);
    return g_loop.staleFailures >= kStaleHopFailuresMax;
}

} // namespace

int32_t oneAttempt() {
    MzGoal& g = *Goal();
    Conn* path = g_router.connPath;
    SetCursorKind(kCursorBusy);
    Revalidate();
    SetFastOptions();
    if (g_verbose) DebugPrint("oneAttempt: GridDoubled == %d", int(g_gridDoubling));
    if (--g_loop.attemptsLeft < 0) return kAttemptGiveUp;
    const int32_t attempts = CurSweep().attempts[std::clamp<int32_t>(g.pass, 0, 4)];
    if (attempts > kRipFailAttemptsAbove && !(MzFlags & kMzNoRipFail) && g_router.ripUpAllowed &&
        NearestPop(path)) {
        if (g_verbose) ConnDump(path, "UrRoute: starting RIP-FAIL", 0);
        g.ripFail = 1;
        g.hopCount = 0;
    } else {
        if (g_verbose) DebugPrint("UrRoute: retrying");
        g.ripFail = 0;
        if (g.totalCost == kGivenUpCost) return kAttemptGiveUp;
        WaveReset();
        if (SeedExits() != 1) {
            RouteCauseNote(g.conn, RouteCause::kNoSeedBoth);
            return kAttemptNoSeed;
        }
        const SeedCount seeds = CountSeeds();
        if (g_verbose) {
            DebugPrint("oneAttempt: After mzSeed");
            TraceSeeds(seeds);
        }
        int32_t ran = WaveRunPass(kAttemptBudget);
        if (ran == 1 && !WavesMet(g) && NoMeetingCause(seeds, ran) == RouteCause::kCostBound &&
            mzGoalBoundWiden()) {
            // A route just over the bound is searched for once more within
            // the wider bound, which the connection's later attempts of the
            // pass keep.
            MazeReset(0, 0);
            ran = SearchAgain(ran);
        }
        if (ran == 1 && !WavesMet(g) && RevisitLastSweep() && seeds.held[0] && seeds.held[1]) {
            // Both ends took seeds, yet the wavefronts never met: the rule
            // marks of the connection's failed installations may wall an
            // end's seeds in (the box of a violation beside a fine-pitch pad
            // covers the pad's other ways out). In the run's last sweep the
            // ends are walked once more with those marks yielding to leads
            // that keep the rules, before any mark is dropped; the marks
            // farther out still steer the search. (In an earlier sweep the
            // connection is given up for the pass: a later sweep tries it
            // again with the marks gone.)
            MazeReset(0, 0);
            WaveReset();
            if (SeedExits(true) == 1) ran = WaveRunPass(kAttemptBudget);
        }
        if (ran == 1 && !WavesMet(g) && RevisitLastSweep() && ViaTempAny() &&
            !(WholeRoundClosing() && g_loop.viaMarksLifted)) {
            // The vias kept off the places where the clearing of earlier
            // vias failed (in the window, of any connection) left no route:
            // in the run's last sweep the search runs once more with those
            // places open to the connection in hand; the marks come back
            // when the next connection is prepared. In the closing sweep
            // this happens once per connection: lifting the marks its own
            // failed vias left would send it back to the same places.
            ViaTempLift();
            g_loop.viaMarksLifted = 1;
            MazeReset(0, 0);
            ran = SearchAgain(ran);
        }
        if (ran == 1 && !WavesMet(g) && RevisitLastSweep() && g_loop.marksDropped < kMarkDropsMax) {
            // The rule marks the connection's failed installations left
            // wall its ends in: in the run's last sweep, which leaves no
            // later sweep to try the connection again, the marks are
            // dropped and the connection prepared and searched anew, a
            // bounded number of times.
            ++g_loop.marksDropped;
            const int32_t bound = g.costLimit; // a widened bound is kept
            MazeReset(0, 1);
            if (PrepConn(path)) {
                g.costLimit = std::max(g.costLimit, bound);
                ran = SearchAgain(ran);
            }
        }
        if (ran != 1 || !WavesMet(g)) {
            const RouteCause cause = NoMeetingCause(seeds, ran);
            if (!UserAbort() && !EndOffLayers(seeds)) RouteCauseNote(g.conn, cause);
            if (g_verbose)
                DebugPrint("oneAttempt: conn %d no meeting (run %d): %s", int(g.conn), int(ran),
                           RouteCauseName(cause));
            g.totalCost = kGivenUpCost;
            return UserAbort() ? kAttemptAborted : kAttemptRetry;
        }
        const int32_t found = PathFind(path);
        if (g_verbose) DebugPrint("oneAttempt: After PathFind");
        if (found == kPathBroken) {
            // The maze led the back-track astray: this connection is given
            // up for the pass, the run goes on.
            const BackTrackFault& f = PathLastFault();
            if (g_verbose)
                DebugPrint("oneAttempt: conn %d given up, back track %02x at [%d,%d]L%d = %02x",
                           int(g.conn), f.move, f.x, f.y, f.layer, f.cell);
            LoopLogGiveUp(g.conn, f.code, f.move);
            RouteCauseNote(g.conn, RouteCause::kBackTrack);
            g.totalCost = kGivenUpCost;
            return kAttemptGiveUp;
        }
        if (found != 1) {
            RouteCauseNote(g.conn, RouteCause::kBackTrack);
            g.totalCost = kGivenUpCost;
            return kAttemptRetry;
        }
        if (!RepeatGuard()) {
            // A repeated path that was marked is searched for again; one
            // that could not be gives the connection up.
            if (g.totalCost == kGivenUpCost) RouteCauseNote(g.conn, RouteCause::kRepeats);
            return kAttemptRetry;
        }
    }
    ShowTrackPath(kOverlayNoWidths, path);
    if (g_verbose) DebugPrint("oneAttempt: Before InstallPath");
    if (InstallPath()) return kAttemptRouted;
    const RouteCause failed = RouteInstallFailureTake();
    RouteCauseNote(g.conn, failed == RouteCause::kNotTried ? RouteCause::kShoveFailed : failed);
    if (g_loop.failedInstalls < INT16_MAX) ++g_loop.failedInstalls;
    if (StaleHopFailure(failed)) {
        // The next call gives the connection up for the pass.
        if (g_verbose) DebugPrint("oneAttempt: conn %d keeps meeting the same hops", int(g.conn));
        g.totalCost = kGivenUpCost;
    }
    if (g_verbose)
        DebugPrint("oneAttempt: conn %d install failed: %s", int(g.conn), RouteCauseName(failed));
    if (UserAbort()) return kAttemptAborted;
    if (g_verbose) DebugPrint("oneAttempt: Before MazeReset");
    MazeReset(0, 0);
    if (g_verbose) DebugPrint("oneAttempt: After MazeReset");
    return kAttemptRetry;
}

int32_t prepAttempt() {
    MzGoal& g = *Goal();
    Conn* path = g_router.connPath;
    Revalidate();
    if (!g_windowLoaded) return 0;
    MazeReset(0, 1);
    ViaTempRestore();
    MzFlags = uint16_t(MzFlags & ~kMzLoopPrevent);
    if (!PrepConn(path)) {
        if (RouteCauseOf(g.conn) == RouteCause::kNotTried)
            RouteCauseNote(g.conn, RouteCause::kNotPrepared);
        return 0;
    }
    // A last take of the stronger form finds the pad gaps its copper cannot
    // pass marked before its first search. A track wider than the design's
    // narrowest, for which the grid and the pad marks are set, finds them
    // marked in every take, for its own searches alone.
    LiftConnPadGaps();
    const int32_t halfWidth = int32_t(int64_t(g.goalWidth) * DbHdr().connGrid / 2);
    if (TxnPhaseStrong() && TxnPhaseTakesConn(g.conn) && g.objIndex > 0)
        MarkNarrowPadGaps(ObjEntry(g.objIndex)->net, halfWidth);
    else if (g.objIndex > 0)
        MarkWideConnPadGaps(ObjEntry(g.objIndex)->net, g.goalWidth, true);
    const int32_t pass = std::clamp<int32_t>(g.pass, 0, 4);
    g.viasAllowed = CurSweep().via[pass] < 100 ? 1 : 0;
    g.hopCount = 0;
    ObjClearConnFlags(kObjFlagHopped);
    g_loop.repeatCount = 0;
    g_loop.alternations = 0;
    g_loop.staleFailures = 0;
    g_loop.failedInstalls = 0;
    g_loop.failedHopCount = 0;
    g_loop.marksDropped = 0;
    g_loop.viaMarksLifted = 0;
    for (Conn** kept : {&g_loop.lastPath, &g_loop.priorPath}) {
        if (!*kept) {
            *kept = static_cast<Conn*>(PoolNewPtr(int32_t(sizeof(Conn)), kPoolScratch, kOwnerLastPath));
            if (!*kept) ErrOutOfMemory(kOwnerLastPath);
        }
        (*kept)->head.count = 0;
    }
    NearestInit();
    g_loop.attemptsLeft = g.iterateLimit;
    if (LoopPassFlags() & kPassFastRun) {
        g_loop.attemptsLeft = int16_t(std::min<int32_t>(g_loop.attemptsLeft, kFastAttemptsMax));
        g.forceFast = 1;
    } else if (g.forceFast) {
        g_loop.attemptsLeft = int16_t(std::min<int32_t>(g_loop.attemptsLeft, kFastAttemptsMax));
    }
    if (WholeRoundClosing())
        g_loop.attemptsLeft = int16_t(std::min<int32_t>(g_loop.attemptsLeft, kClosingAttemptsMax));
    if (FinalViaSweep())
        g_loop.attemptsLeft = int16_t(std::min<int32_t>(g_loop.attemptsLeft, kFinalViaAttemptsMax));
    g.totalCost = 0;
    DrawBoardObject(path, 0, g.crn1Index, g.crn2Index, 1);
    DrawBoardObject(path, 1, g.crn1Index, g.crn2Index, 0);
    ShowTrackPath(kOverlayShow, path);
    return 1;
}

int32_t heurInstall(int32_t noShove) {
    MzGoal& g = *Goal();
    Conn* path = g_router.connPath;
    if (g_verbose) ConnDump(path, "heurInstall: attempting", 0);
    AltPush();
    AltPut(kRecConn, g.conn, 0, path);
    Conn* old = static_cast<Conn*>(ScratchPush());
    ConnGet(g.conn, old);
    ConnMap(old, g.objIndex, 0, kConnAllCorners, 1);
    ScratchPop(old);
    ConnMap(path, g.objIndex, 0, kConnAllCorners, 0);
    const bool checked = DrcCheckAlt(0) != 0;
    if (checked) {
        if (g_verbose) DebugPrint("heurInstall:  PASSED");
        if (!(MzFlags & kMzNoCleanup)) CleanAlt();
        MendAltPadExits();
    }
    // The clean-up and the exit mends move copper after the check: the
    // level is kept only when it still passes with them.
    if (checked && (g_forceInstall || (DrcCheckAlt(0) && LevelKeepsInstallRules()))) {
        if (LoopBoardShown()) PaintAlt();
        menuEnableCommand(kCmdUndo, 1);
        BroadcastCommand(kCmdChanged);
        g.routedCount = int16_t(g.routedCount + LevelJoinedChange());
        AltPop(true);
        return 1;
    }
    MapAltRestore();
    AltPop(false);
    if (!noShove && InstallPath()) {
        if (g_verbose) DebugPrint("heurInstall:  PASSED with shove");
        return 1;
    }
    if (g_verbose) DebugPrint("heurInstall:  FAILED");
    ConnReadJournal(g.conn, path);
    DrawBoardObject(path, 1, g.crn1Index, g.crn2Index, 0);
    return 0;
}

int32_t heurAttempt() {
    MzGoal& g = *Goal();
    Conn* path = g_router.connPath;
    g.crn1Index = 0;
    g.crn2Index = 1;
    g.hopCount = 0;
    NearestInit();
    ConnReadJournal(g.conn, path);
    const int32_t noShove = g.iterateLimit <= 1 ? 1 : 0;
    if (!MemClassify(noShove, path) || !PrepConn(path)) return 0;
    DrawBoardObject(path, 1, g.crn1Index, g.crn2Index, 0);
    bool installed = MemRoute(kHeurStraight, path) && heurInstall(noShove);
    if (!installed && !noShove) {
        ConnReadJournal(g.conn, path);
        installed = MemRoute(kHeurJog, path) && heurInstall(noShove);
    }
    if (installed) {
        if (g_verbose) DebugPrint("heurAttempt:  installed");
        RouteCauseNoteRouted(g.conn);
        ++g.attemptCount;
        ObjSetConnFlag(g.objIndex, kObjFlagLeftOut);
        return 1;
    }
    if (g_verbose) DebugPrint("heurAttempt:  failed");
    if (RouteCauseOf(g.conn) == RouteCause::kNotTried)
        RouteCauseNote(g.conn, RouteCause::kHeuristicFailed);
    LoopRereadGap();
    return 0;
}
