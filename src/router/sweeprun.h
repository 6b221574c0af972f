// The sweep router's run over the design, as the "Auto" menu starts it:
// choosing the next sweep, starting it afresh or resuming it at its saved
// window, opening the router on it and handing it to the route loop, and
// ending the run when no sweep is left. Portable: the shell's menu calls
// it, and so does the headless driver; menus, the view and the beep go
// through the shell's services.
#pragma once
#include <cstdint>

#include "db/err.h"

enum : int32_t {
    kCmdStartSweepRouter = 30278,
    kCmdResumeSweepRouter = 30280,
    kCmdStatisticsView = 30830,
    kMsgInitializingSweep = 53215, // "Initializing sweep %d"
    kSweepLast = 8,
    kSweepRunMaxLayers = 2, // sweeps using more layers are passed over
    kSweepDirWhole = 16,    // direction byte: the whole board at once
    kDirCodeMask = 0x1F,    // the direction code of a sweep's direction byte
    kClosingSweepsMax = 2,  // closing sweeps of a run (wholeround.h)
    kSweepNotStarted = 2147483647,
    kFineGridLeast = 2,  // the fine round's routing grid is this at least
    kFineEffortPart = 3, // its takes reckon with 1/this of the run's steps
};

// The run's fine round. When the run's last takes (txnphase.h) leave
// connections open, the last whole-board sweep is opened once more on half
// the routing grid and half the via grid (the header's routeGrid and
// fourthGrid), unless half the routing grid is below kFineGridLeast: a
// finer grid offers leads between the coarse grid's points that no take on
// the coarse grid can find. Its takes are one round of the first form
// (kTxnFineRounds), the shortest gaps first, reckoned on 1/kFineEffortPart
// of the wavefront steps the run spent before them, so that the round adds
// little to the run's time, a take at most 1/kTxnFineTakeShare of those.
// When the fine round too leaves connections open, the last whole-board
// sweep is opened once more on its grids (on the run's own when the grid is
// too coarse for a fine round) for the run's last rounds of takes
// (txnphase.h), after which only the finishing leads onto pins (pintouch.h)
// are laid, and the run's last via reduction runs (FinalViaSweep).
// The header has the run's own grids again however the run ends: at its end,
// when it is stopped (SweepRunRestoreGrid) and when a new run starts.

enum : ErrCode {
    kErrSweepDir = 50137,        // detail 390
    kErrSweepFatMap = 50196,     // detail 418
    kErrSweepNotRoute = 50190,   // detail 419
    kErrSweepNumberZero = 53250, // detail 221
};

// The menu commands 30278 and 30280: 1 when handled, 0 (with the note "No
// database loaded") while no design is valid or for another command. A
// 30280 that the end of a sweep posted (RouterState::sweepPosted) goes on
// with the run (autoResume); any other starts a run first.
int32_t SweepRunCommand(int32_t command);
// A person's let-go (Esc) while the run is between two sweeps: the end of a
// sweep posted the resume and no task or hook of the run is installed yet,
// so the let-go would reach nothing. The run stops there as a let-go stops
// it within a sweep (the route loop's stop: its summary, sweep 0), and the
// posted resume, when it comes, goes on with nothing. False, with nothing
// done, at any other time.
bool SweepRunLetGo();
// A new run: no sweep current or started, both origins at the route
// window's origin, the current sweep's direction copies refreshed.
void autoBoard();
// The next sweep of the run; when every sweep is done and connections are
// left open, the closing sweeps (wholeround.h); then, on a grid finer than
// the track pitch, the run again on a coarser grid (pitchrun.h); then the
// end of the run.
void autoResume();
// True when no sweep after `n` that will run walks windows: the run's last
// windowed sweep, whose walk further windows over the gaps left open
// follow. Sweeps of the whole board after it route on (a design of more
// than two layers ends with its inner layers' whole-board sweeps).
bool SweepWalksLast(int32_t n);
// True while a closing sweep after the run's first runs: the whole-board
// sweep before the last, and on a design of more than two layers the
// sweeps of its other layer pairs.
bool LaterClosingSweep();
// True while the run's final closing sweep runs: when the chain of closing
// sweeps ends with connections still open, the last whole-board sweep is
// opened once more for them.
bool FinalClosingSweep();
// True while the run's last via reduction runs. The via-reduction pass
// runs in its own sweep, before the closing sweeps, the takes and the
// finishing leads: the connections they route it never sees, and the
// routes they move, and those the pass itself moved after a connection's
// turn, leave room it did not have. The run therefore ends with the
// via-reduction passes of its last sweep that has one run once more over
// the complete connections, each given a few attempts (viareduce.h: they
// move routes only, and add no via).
bool FinalViaSweep();
// The run stopped: the grids its fine round halved are the run's own again
// in the header (nothing while no fine round is open).
void SweepRunRestoreGrid();
// The hand-over of the opened sweep to the route loop.
void autoResumeStep();
