// Pass, window and sweep stepping. The window walk is the serpentine of
// windowwalk.h: rows in the primary direction, rows following one another
// in the secondary direction by the same rule.
#include "router/stepping.h"

#include <algorithm>

#include "db/db.h"
#include "db/dbheader.h"
#include "db/shellsvc.h"
#include "db/sweeps.h"
#include "router/costs.h"
#include "router/loopcommon.h"
#include "router/ripretry.h"
#include "router/loopstate.h"
#include "router/mzgrid.h"
#include "router/objmap.h"
#include "router/objvalidate.h"
#include "router/passflags.h"
#include "router/routestats.h"
#include "router/sweeprun.h"
#include "router/urstate.h"
#include "router/windowwalk.h"
#include "router/windowcells.h"
#include "router/windowrevisit.h"

namespace {

// Each direction is a bit of its own. The walking directions are masked with kDirCodeMask before
// they are compared with these codes.
enum : uint8_t {
    kDirYMinus = 1,
    kDirYPlus = 2,
    kDirXMinus = 4,
    kDirXPlus = 8,
};

enum : int32_t { kMaxOneRowLayers = 2 }; // more active layers: one row per sweep

const char kBackupSweepName[] = "Backup Sweep_%d.ZID";

// The axis a direction code walks on, or false for an invalid code.
bool AxisOf(uint8_t code, const int64_t step[2], WalkAxis* out) {
    DbHeader& h = g_router.header;
    const MzBox& w = g_mzGrid.window;
    // The code must equal one direction bit exactly. Zero or a combination of bits matches neither
    // axis, and nextWindow reports it as an error.
    if (code == kDirXPlus || code == kDirXMinus) {
        *out = WalkAxis{&h.value212[2], h.value212[0], w.minX,    w.maxX,    h.extMinX,
                        h.extMaxX,      step[0],       kDirXPlus, kDirXMinus};
        return true;
    }
    if (code == kDirYPlus || code == kDirYMinus) {
        *out = WalkAxis{&h.value212[3], h.value212[1], w.minY,    w.maxY,    h.extMinY,
                        h.extMaxY,      step[1],       kDirYPlus, kDirYMinus};
        return true;
    }
    return false;
}

} // namespace

int32_t nextPass() {
    MzGoal* goal = Goal();
    if (g_verbose) DebugPrint("nextPass: completed pass %d", int(goal->pass));
    g_loop.disperseList = nullptr;
    const Sweep& s = CurSweep();
    if (g_router.header.sweep == 0) return 0;
    for (int32_t p = goal->pass + 1; p <= kPassLast; ++p) {
        const uint16_t f = s.passFlags[p];
        // The state bits must equal kPassEnable exactly, so a pass with another state bit set
        // beside it is skipped like one that is not enabled.
        if ((f & kPassStateMask) != kPassEnable) continue;
        if (goal->state == kGoalWholeBoard && !(f & kPassMaze)) continue;
        // A further window after the walk routes the connections it was
        // given: the passes that work on the whole window are not run again.
        if (RevisitWalkDone() && (f & kPassWholeWindow)) continue;
        goal->pass = int16_t(p);
        PrepCost(p);
        goal->conn = 0;
        // A pass without work bits still becomes the current pass and gets its costs prepared, but
        // it is not opened: the search goes on to the next one.
        if (!(f & kPassWorkMask)) continue;
        // A new window skips the mapping here. A failed mapping returns 0, which the caller can't
        // tell from a window with no further pass.
        if (!g_loop.newWindow && !MapAll()) return 0;
        goal->nextObj = 0;
        goal->conn = 0;
        g_loop.newPass = 1;
        // Connections are given up for one pass only, so the list is emptied before the new pass
        // is ranked.
        LoopGivenUpClear();
        RipRetryClear();
        return 1;
    }
    return 0;
}

int32_t nextWindow() {
    DbHeader& h = g_router.header;
    if (g_verbose)
        DebugPrint("nextWindow: completed window at [%s,%s]", CoordText(h.value212[2]),
                   CoordText(h.value212[3]));
    Goal()->conn = 0;
    urObjInvalidate();
    // Reads the header back over the router's copy, window position included. A position that was
    // moved but not yet stored would be lost here.
    DbGetHeader(&h);
    Sweep& s = CurSweep();
    const int64_t grid = h.routeGrid;
    const WindowCells cells = SweepWindowCells(s);
    // A step is the window's width less the overlap and the border, in board units: 100 cells with
    // an overlap of 10 leave 100 - 10 - 12 = 78 grids, or 390 units on a grid of 5. The 64-bit
    // product keeps large boards from overflowing.
    const int64_t step[2] = {(int64_t(cells.w) - cells.overlapX - kWindowBorderGrids) * grid,
                             (int64_t(cells.h) - cells.overlapY - kWindowBorderGrids) * grid};
    if (!RevisitWalkDone()) {
        WalkAxis primary, secondary;
        const uint8_t p = s.curPrimary & kDirCodeMask;
        if (!AxisOf(p, step, &primary)) ErrReport(kErrPrimaryDir, s.curPrimary);
        // The row is walked to its end first. The secondary axis is tried only when the primary
        // one has no step left.
        if (WalkStep(primary, &s.curPrimary, s.primary & kDirCodeMask)) return 1;
        if (s.usedLayers <= kMaxOneRowLayers) {
            const uint8_t q = s.curSecondary & kDirCodeMask;
            if (!AxisOf(q, step, &secondary)) ErrReport(kErrSecondaryDir, s.curSecondary);
            if (WalkStep(secondary, &s.curSecondary, s.secondary & kDirCodeMask)) return 1;
        }
        RevisitWalkComplete();
    }
    // The walk is complete: further windows over the gaps it left open.
    const RevisitFrame frame{h.value212[0],
                             h.value212[1],
                             grid,
                             int64_t(cells.w) * grid / 2,
                             int64_t(cells.h) * grid / 2,
                             GridFineness()};
    return RevisitNext(frame, &h.value212[2], &h.value212[3]) ? 1 : 0;
}

int32_t nextSweep() {
    const DbHeader& h = g_router.header;
    if (g_verbose) DebugPrint("nextSweep: completed Sweep %d", int(h.sweep));
    SetIdleTask(nullptr);
    ToolEventHook = nullptr;
    DisperseClose();
    showStatistics();
    Sweep& s = CurSweep();
    SweepGet(&s);
    // The passes are marked on the sweep record just read again and then written back. Only
    // enabled passes are marked, and the loop starts after kPassFirst.
    for (int32_t p = kPassFirst + 1; p <= kPassLast; ++p)
        if (s.passFlags[p] & kPassEnable) s.passFlags[p] = uint16_t(s.passFlags[p] | kPassDone);
    SweepPut(&s);
    if (h.backupEachSweep) {
        if (const FileSpec* design = DesignFileSpec()) {
            // Only the name in the copied file spec changes, so the rest still comes from the
            // design: sweep 3 is written as "Backup Sweep_3.ZID".
            FileSpec target = *design;
            std::snprintf(target.name, sizeof target.name, kBackupSweepName, int(h.sweep));
            BackupWrite(&target);
        }
    }
    g_router.sweepPosted = 1;
    PostAppCommand(kCmdResumeRouting);
    return 1;
}
