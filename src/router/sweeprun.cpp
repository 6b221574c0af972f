// The sweep run. The header carries its state: the current sweep, the last
// started sweep, the sweep start origin (x 2,147,483,647 while no run has
// started) and the saved window origin; a run can therefore be resumed
// after the design was saved and loaded again. The router is closed and
// opened again for every sweep.
#include "router/sweeprun.h"

#include <algorithm>
#include <cstdio>

#include "db/altjournal.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/dblog.h"
#include "db/lang.h"
#include "db/runopt.h"
#include "db/shellsvc.h"
#include "db/sweeps.h"
#include "router/completion.h"
#include "router/islands.h"
#include "router/loopcommon.h"
#include "router/loopstate.h"
#include "router/passflags.h"
#include "router/pickroute.h"
#include "router/pitchrun.h"
#include "router/ripretry.h"
#include "router/routecause.h"
#include "router/routeloop.h"
#include "router/txnphase.h"
#include "router/uralloc.h"
#include "router/wave.h"
#include "router/urmsg.h"
#include "router/urstate.h"
#include "router/windowrevisit.h"
#include "router/wholeround.h"
#include "router/windowcells.h"

namespace {

bool s_finalSweep = false; // the closing sweep open is the run's final one
bool s_takesSweep = false; // the sweep open routes the run's last takes (txnphase.h)
bool s_lastSweep = false;  // the sweep open routes the run's last rounds (txnphase.h)
bool s_postedStopped = false; // the run stopped while its posted resume was still to come
// The run's fine round (sweeprun.h): open, and the grids it halved.
bool s_fineSweep = false;
int32_t s_ownRouteGrid = 0;
int32_t s_ownViaGrid = 0;

// The fine round's grids halved back in the header: the run's own again.
void RestoreOwnGrid(DbHeader* h) {
    if (!s_fineSweep) return;
    h->routeGrid = s_ownRouteGrid;
    h->fourthGrid = s_ownViaGrid;
    s_fineSweep = false;
}

enum : uint8_t {
    kDirAxisY = 0x03,
    kDirAxisX = 0x0C,
};
enum : int32_t {
    kDetailSweepDir = 390,
    kDetailFatMap = 418,
    kDetailNotRoute = 419,
    kDetailSweepZero = 221,
    kPassOfSweepFirst = 1,
};

const char kSkippedLayers[] = "Sweep %d skipped: Two routing layers maximum";

bool HasOpenPass(const Sweep& s) {
    for (int32_t p = kPassOfSweepFirst; p <= kPassLast; ++p)
        if ((s.passFlags[p] & kPassStateMask) == kPassEnable) return true;
    return false;
}

// Whether the sweep resumes (true) or starts afresh; a direction byte
// outside the walkable values is an internal error.
bool Resumes(const Sweep& s) {
    const uint8_t dir = s.primary & kDirCodeMask, copy = s.curPrimary & kDirCodeMask;
    const uint8_t second = s.curSecondary & kDirCodeMask;
    if (dir == kSweepDirWhole) return true;
    if (dir & kDirAxisY) return (copy & kDirAxisY) && (second & kDirAxisX);
    if (dir & kDirAxisX) return (copy & kDirAxisX) && (second & kDirAxisY);
    ErrReport(kErrSweepDir, kDetailSweepDir);
}

void CopyDirections(Sweep* s) {
    s->curPrimary = s->primary;
    s->curSecondary = s->secondary;
}

// The run is over: back at the start origin, the statistics view asked
// for (of the application: the board window's views have no row for it),
// one beep.
void EndRun(DbHeader* h) {
    g_loop.closingRound = 0;
    s_finalSweep = false;
    s_takesSweep = false;
    s_lastSweep = false;
    TxnPhaseEnd();
    // The pads the run could not leave are named for the designer, and the
    // copper its incomplete connections left touching nothing is taken out.
    AltPush();
    RouteReportPadsWithoutExit();
    IslandsEndOfRun();
    AltPop(true);
    RestoreOwnGrid(h);
    h->sweep = 0;
    h->centreX = h->value212[0];
    h->centreY = h->value212[1];
    DbPutHeader(h);
    SweepGet(&CurSweep());
    LoopSetQuiet(false);
    batchRefresh();
    ViewReinstall();
    PostFrameCommand(kCmdStatisticsView);
    SystemBeep();
}

// The closing sweeps the run has opened; the last one opened by the chain
// of closing sweeps below and the connections complete when it began.
int32_t s_closingSweeps = 0;
int32_t s_closingSweep = 0;
int32_t s_closingComplete = 0;
// The layer sets (bit l: layer l enabled) the closing sweeps routed on.
uint32_t s_closedLayers[kSweepLast + 1] = {};
int32_t s_closedLayerSets = 0;
int64_t s_runStartSteps = 0; // the program's wavefront steps when the run started
bool s_viaSweepRan = false;  // the run's last via reduction has been opened
bool s_viaSweepOpen = false; // and runs

// The layers sweep s routes on, bit l for layer l.
uint32_t LayerSet(const Sweep& s) {
    uint32_t set = 0;
    for (int32_t l = 1; l <= kMaxLayers && l < 32; ++l)
        if (s.enable[l]) set |= 1u << l;
    return set;
}

bool LayerSetClosed(uint32_t set) {
    return std::find(s_closedLayers, s_closedLayers + s_closedLayerSets, set) !=
           s_closedLayers + s_closedLayerSets;
}

// Whether the sweep has an enabled pass of the kind (kPassMaze,
// kPassViaReduce).
bool HasPass(const Sweep& s, uint16_t kind) {
    for (int32_t p = kPassOfSweepFirst; p <= kPassLast; ++p)
        if ((s.passFlags[p] & kPassEnable) && (s.passFlags[p] & kind)) return true;
    return false;
}

// The sweep's enabled passes of the kind are to run again.
void OpenPasses(Sweep* s, uint16_t kind) {
    for (int32_t p = kPassOfSweepFirst; p <= kPassLast; ++p)
        if ((s->passFlags[p] & kPassEnable) && (s->passFlags[p] & kind))
            s->passFlags[p] = uint16_t(s->passFlags[p] & ~kPassDone);
}

// The last sweep before sweep `below` that `fits`, 0 none. Each sweep is
// read as the current one; the header's sweep is put back.
template <class Fits> int32_t LastSweepWhere(int32_t below, Fits fits) {
    DbHeader h;
    DbGetHeader(&h);
    const uint8_t current = h.sweep;
    int32_t last = 0;
    for (int32_t m = 1; m < below && m <= kSweepLast; ++m) {
        h.sweep = uint8_t(m);
        DbPutHeader(&h);
        Sweep s;
        SweepGet(&s);
        if (fits(s)) last = m;
    }
    h.sweep = current;
    DbPutHeader(&h);
    return last;
}

// The run's whole-board sweeps that route on at most two layers with a
// maze pass: the last one before sweep `below`, 0 none. With `fresh` only
// a sweep whose layers no closing sweep has routed on yet counts.
int32_t LastWholeSweep(int32_t below, bool fresh = false) {
    return LastSweepWhere(below, [fresh](const Sweep& s) {
        return (s.primary & kDirCodeMask) == kSweepDirWhole && s.usedLayers <= kSweepRunMaxLayers &&
               !(fresh && LayerSetClosed(LayerSet(s))) && HasPass(s, kPassMaze);
    });
}

// Opens the via-reduction passes of the run's last sweep that has one
// (routing on at most two layers) once more and makes it the current sweep,
// started afresh: the run's last via reduction. False when it has run or
// the run has no such sweep.
bool OpenFinalViaSweep(DbHeader* h) {
    if (s_viaSweepRan) return false;
    s_viaSweepRan = true;
    const int32_t n = LastSweepWhere(kSweepLast + 1, [](const Sweep& s) {
        return s.usedLayers <= kSweepRunMaxLayers && HasPass(s, kPassViaReduce);
    });
    if (n == 0) return false;
    h->sweep = uint8_t(n);
    h->byte233 = 0; // the sweep starts afresh
    DbPutHeader(h);
    Sweep s;
    SweepGet(&s);
    OpenPasses(&s, kPassViaReduce);
    SweepPut(&s);
    s_viaSweepOpen = true;
    if (g_verbose) DebugPrint("autoResume: last via reduction in sweep %d", int(n));
    return true;
}

// Opens the maze passes of a whole-board sweep again and makes it the
// current sweep: the closing sweep. The first is the run's last
// whole-board sweep; when it made connections complete and left others
// open, the whole-board sweep before it follows. A design of more than
// two layers routes its whole-board sweeps on different pairs of layers
// (a connection whose pads one pair cannot reach, or whose vias fail
// between one pair, may route on another): when that chain ends, every
// whole-board sweep on a pair of layers no closing sweep has routed on
// yet follows, the last first, each whatever the one before it gained.
// When the chain has ended and connections are still open, the last
// whole-board sweep routes once more as the run's final closing sweep: the
// closing sweeps after the first may leave room (their rips, their routes
// moved) that the connections they passed over can now take.
// When the final closing sweep too leaves connections open, the last
// whole-board sweep is opened once more for the run's last takes
// (txnphase.h); when they too leave connections open, once more for the
// fine round (sweeprun.h) on half the grids, and when it too leaves some
// open, once more for the last rounds on the same grids; only their
// finishing leads onto pins (pintouch.h) follow them.
// False when the run has no closing sweep left to open (none gained, no
// whole-board sweep, or no connection left open).
bool OpenClosingSweep(DbHeader* h) {
    if (WholeRoundRemaining() == 0) return false;
    if (s_takesSweep) {
        if (s_lastSweep) return false;
        const int32_t n = LastWholeSweep(kSweepLast + 1);
        if (n == 0) return false;
        if (s_fineSweep || h->routeGrid / 2 < kFineGridLeast) {
            // The run's last rounds, on the fine round's grids.
            s_lastSweep = true;
            if (g_verbose) DebugPrint("autoResume: last rounds in sweep %d", int(n));
        } else {
            s_ownRouteGrid = h->routeGrid;
            s_ownViaGrid = h->fourthGrid;
            h->routeGrid = s_ownRouteGrid / 2;
            h->fourthGrid = s_ownViaGrid / 2;
            s_fineSweep = true;
            if (g_verbose)
                DebugPrint("autoResume: fine round in sweep %d on grid %d", int(n),
                           int(h->routeGrid));
        }
        h->sweep = uint8_t(n);
        DbPutHeader(h);
        Sweep s;
        SweepGet(&s);
        OpenPasses(&s, kPassMaze);
        SweepPut(&s);
        return true;
    }
    const bool first = s_closingSweeps == 0;
    int32_t n = 0;
    if (first) s_closedLayerSets = 0;
    if (first || (s_closingSweeps < kClosingSweepsMax && s_closingSweep != 0 &&
                  DesignCompleteCount() > s_closingComplete)) {
        n = LastWholeSweep(first ? kSweepLast + 1 : s_closingSweep);
        s_closingSweep = n;
    }
    if (n == 0 && !first && h->layerCount > kSweepRunMaxLayers)
        n = LastWholeSweep(kSweepLast + 1, true);
    if (n == 0 && !first && !s_finalSweep) {
        n = LastWholeSweep(kSweepLast + 1);
        s_finalSweep = n != 0;
    } else if (n == 0 && !first && s_finalSweep) {
        n = LastWholeSweep(kSweepLast + 1);
        s_takesSweep = n != 0;
    }
    if (n == 0) return false;
    ++s_closingSweeps;
    s_closingComplete = DesignCompleteCount();
    h->sweep = uint8_t(n);
    DbPutHeader(h);
    Sweep s;
    SweepGet(&s);
    if (!LayerSetClosed(LayerSet(s)) && s_closedLayerSets <= kSweepLast)
        s_closedLayers[s_closedLayerSets++] = LayerSet(s);
    OpenPasses(&s, kPassMaze);
    SweepPut(&s);
    if (g_verbose)
        DebugPrint(s_takesSweep   ? "autoResume: last takes in sweep %d"
                   : s_finalSweep ? "autoResume: final closing sweep %d"
                                  : "autoResume: closing sweep %d",
                   int(n));
    return true;
}

} // namespace

void SweepRunRestoreGrid() {
    if (!s_fineSweep) return;
    DbHeader h;
    DbGetHeader(&h);
    RestoreOwnGrid(&h);
    DbPutHeader(&h);
}

bool LaterClosingSweep() {
    return s_closingSweeps > 1;
}

bool FinalClosingSweep() {
    return s_finalSweep;
}

bool FinalViaSweep() {
    return s_viaSweepOpen;
}

bool SweepWalksLast(int32_t n) {
    DbHeader h;
    DbGetHeader(&h);
    const uint8_t current = h.sweep;
    bool last = true;
    for (int32_t m = n + 1; m <= kSweepLast && last; ++m) {
        h.sweep = uint8_t(m);
        DbPutHeader(&h);
        Sweep s;
        SweepGet(&s);
        last = !HasOpenPass(s) || s.usedLayers > kSweepRunMaxLayers ||
               (s.primary & kDirCodeMask) == kSweepDirWhole;
    }
    h.sweep = current;
    DbPutHeader(&h);
    return last;
}

namespace {

// A run starts, or starts again on a coarser grid (pitchrun.h): nothing
// of the run before it carries over. It starts with no installation
// refused on balance: what an earlier run refused (perhaps on another
// design) allows nothing in this one.
void RunStart() {
    RipRetryForgetRefusals();
    RevisitRunStart();
    SweepRunRestoreGrid();
    s_closingSweeps = 0;
    s_finalSweep = false;
    s_takesSweep = false;
    s_lastSweep = false;
    TxnPhaseForget();
    s_runStartSteps = WaveStepsTotal();
}

} // namespace

int32_t SweepRunCommand(int32_t command) {
    if (command != kCmdStartSweepRouter && command != kCmdResumeSweepRouter) return 0;
    // The resume that the end of a sweep posted goes on with the run; a
    // person's Start or Resume starts one. The note is taken by the first
    // command that comes, so that it never outlives its run.
    const bool posted = g_router.sweepPosted != 0;
    g_router.sweepPosted = 0;
    const bool stopped = s_postedStopped;
    s_postedStopped = false;
    if (!DbHdr().valid) {
        UrMsgNote(kMsgNoDatabase);
        return 0;
    }
    if (command == kCmdResumeSweepRouter && posted) {
        if (!stopped) autoResume();
        return 1;
    }
    RunStart();
    if (command == kCmdStartSweepRouter || DbHdr().value212[0] == kSweepNotStarted) {
        // A run from the start knows nothing of what an earlier run (perhaps
        // on another design) noted about its connections: the further
        // windows take up only connections this run has tried.
        RouteCausesClear();
        PickRunStart();
        PitchRunStart();
        autoBoard();
        // The run's last via reduction is still to come. (A person's
        // Resume keeps what the run did of it: it is opened once per run.)
        s_viaSweepRan = false;
        s_viaSweepOpen = false;
    } else {
        PitchRunForget();
    }
    autoResume();
    return 1;
}

bool SweepRunLetGo() {
    if (!g_router.sweepPosted || s_postedStopped || ToolEventHook) return false;
    s_postedStopped = true;
    routeChoice(kCmdLetGo);
    return true;
}

void autoBoard() {
    if (g_verbose) DebugPrint("autoBoard: Initiating AUTO BOARD");
    DbHeader h;
    DbGetHeader(&h);
    h.sweep = 0;
    h.byte233 = 0;
    h.value212[0] = h.value212[2] = h.centreX;
    h.value212[1] = h.value212[3] = h.centreY;
    DbPutHeader(&h);
    Sweep s;
    SweepGet(&s);
    CopyDirections(&s);
    SweepPut(&s);
}

void autoResume() {
    g_router.sweepPosted = 0;
    LoopSetQuiet(true);
    DbHeader h;
    DbGetHeader(&h);
    h.sweep = 0;
    for (int32_t n = 1; n <= kSweepLast; ++n) {
        h.sweep = uint8_t(n);
        DbPutHeader(&h);
        Sweep s;
        SweepGet(&s);
        if (!HasOpenPass(s)) continue;
        if (s.usedLayers > kSweepRunMaxLayers) {
            char line[64];
            std::snprintf(line, sizeof line, kSkippedLayers, int(n));
            LogWrite(line);
            continue;
        }
        const bool resumes = Resumes(s) && h.byte233 == n;
        if (!resumes) {
            if (h.byte233 == n && g_verbose) DebugPrint("autoResume: Bad sweepDir");
            if (g_verbose) DebugPrint("autoResume: Starting sweep %d", int(n));
            h.byte233 = uint8_t(n);
            h.value212[2] = h.value212[0];
            h.value212[3] = h.value212[1];
            DbPutHeader(&h);
            CopyDirections(&s);
            SweepPut(&s);
        } else if (g_verbose) {
            DebugPrint("autoResume: Resuming sweep %d", int(n));
        }
        const int64_t grid = h.routeGrid;
        h.centreX = h.value212[2];
        h.centreY = h.value212[3];
        const WindowCells cells = SweepWindowCells(s);
        h.width = int32_t(cells.w * grid);
        h.height = int32_t(cells.h * grid);
        DbPutHeader(&h);
        UrClose();
        if (g_router.fatMap) ErrReport(kErrSweepFatMap, kDetailFatMap);
        if (FrontAppWindow()->kind != kWindowRouteView)
            ErrReport(kErrSweepNotRoute, kDetailNotRoute);
        if (UrAlloc()) {
            ZoomTo(h.centreX, h.centreY, h.width, h.height);
            autoResumeStep();
        } else {
            LoopSetQuiet(false);
            SweepRunRestoreGrid();
            PitchRunStop();
            DbGetHeader(&h);
            h.sweep = 0;
            DbPutHeader(&h);
        }
        return;
    }
    // The run's last via reduction ends the run.
    if (s_viaSweepOpen) {
        s_viaSweepOpen = false;
        s_viaSweepRan = false;
        DbGetHeader(&h);
        EndRun(&h);
        return;
    }
    // Every sweep is done: the closing sweep, if the run has one, routes
    // before the run ends.
    if (OpenClosingSweep(&h)) {
        autoResume();
        return;
    }
    // On a grid finer than the track pitch the run goes on once more on a
    // coarser grid, from where it started (the fine round's grids are the
    // run's own again first).
    SweepRunRestoreGrid();
    if (PitchRunNext()) {
        g_loop.closingRound = 0;
        RunStart();
        RouteCausesClear();
        PickRunStart();
        autoBoard();
        autoResume();
        return;
    }
    DbGetHeader(&h);
    if (OpenFinalViaSweep(&h)) {
        autoResume();
        return;
    }
    EndRun(&h);
}

void autoResumeStep() {
    const int32_t n = DbHdr().sweep;
    if (n == 0) ErrReport(kErrSweepNumberZero, kDetailSweepZero);
    char line[96];
    std::snprintf(line, sizeof line, LangString(kMsgInitializingSweep), int(n));
    MsgNote(line);
    MzGoal& g = *Goal();
    const bool whole = (CurSweep().primary & kDirCodeMask) == kSweepDirWhole;
    g.state = whole ? kGoalWholeBoard : kGoalSweepWindows;
    RevisitReset(SweepWalksLast(n));
    urStartBatchRouting();
    if (!whole) return;
    g.remainingCount = int16_t(WholeRoundRemaining());
    // A closing sweep's share of the run's steps before it: the second gets
    // half of what the first would, the final one as much as the first.
    const int64_t runSteps = WaveStepsTotal() - s_runStartSteps;
    const int32_t parts = s_finalSweep ? 1 : s_closingSweeps;
    WholeRoundStart(parts > 0 ? std::max<int64_t>(runSteps / parts, 1) : 0,
                    LaterClosingSweep() && !s_takesSweep);
    if (s_takesSweep)
        TxnPhaseStart(s_fineSweep && !s_lastSweep ? runSteps / kFineEffortPart : runSteps,
                      s_fineSweep, s_lastSweep);
}
