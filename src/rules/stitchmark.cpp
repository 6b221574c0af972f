// Marking the maze around the stitch points that could not be cleared: the
// cells across each such point from its low to its high edge, widened by
// half a grid on the sides that were not blocked, get the design-rule mark,
// or the temporary mark when the point failed outright. Only the usable
// band of the segment's layer is touched, and the codes that stay are kept
// (see ClearMarkCell). In a sweep before the run's last, once the
// connection in hand has failed many installations, a point that fails
// beside an earlier failure's mark across the same run carries its mark on
// past itself (below).
#include <cstdint>

#include "router/loopstate.h"
#include "router/maze.h"
#include "router/mzgrid.h"
#include "router/windowrevisit.h"
#include "rules/clearcore.h"
#include "rules/stitch.h"

void stitchMarkCell(int32_t shove, int32_t run, int32_t code) {
    int32_t x, y;
    StitchWorld(shove, run, &x, &y);
    ClearMarkCell(MzX(x), MzY(y), g_stitch.layer, code);
}

namespace {

enum : int32_t {
    kCreepCellsMax = 64, // cells an earlier failure's mark is followed across a point
    // Failed installations of the connection in hand before its marks
    // follow an earlier failure's mark.
    kCreepAfterFailures = 50,
};

// True when the cell at the stitch coordinates already carries the
// design-rule mark (a failed installation of the connection before this
// one left it).
bool RuleMarked(int32_t shove, int32_t run) {
    if (!MazeActive() || !g_maze.rows) return false;
    const int32_t m = LayerMazeIndex(g_stitch.layer);
    int32_t x, y;
    StitchWorld(shove, run, &x, &y);
    const int32_t mx = MzX(x), my = MzY(y);
    if (m == 0 || !InUsableBand(mx, my)) return false;
    return (MazeCellRead(mx, my, m) & kCellCodeMask) == kCellRuleMark;
}

// The marked cells in a row from `from` on in steps of `step`.
int32_t MarkedRun(int32_t from, int32_t step, int32_t run) {
    int32_t n = 0;
    while (n < kCreepCellsMax && RuleMarked(from + n * step, run)) ++n;
    return n;
}

} // namespace

void stitchMarkFailures() {
    const StitchPoint* pts = StitchPoints();
    const int32_t h = ClearHalfGrid();
    for (int32_t k = 0; k < g_stitch.count; ++k) {
        const StitchPoint& p = pts[k];
        if (!(p.flags & kStNotCleared)) continue;
        const int32_t low = p.low - ((p.flags & kStLowBlocked) ? 0 : h);
        const int32_t high = p.high + ((p.flags & kStHighBlocked) ? 0 : h);
        const int32_t code = (p.flags & kStFailed) ? kCellTempMark : kCellRuleMark;
        // A point that fails right beside the mark an earlier failure left
        // across the same run meets the same obstacle one step further on:
        // every failed installation's mark is only as wide as its point, and
        // the next search goes just past it, so that beside a long obstacle
        // the shove cannot clear the attempts creep along it, each a full
        // search and shove. After many failures of the connection the mark
        // goes on past the point as far again as the marks behind it reach,
        // and the next search leaves the obstacle in a few attempts. The
        // run's last sweep keeps the marks to the point, where a later sweep
        // cannot try a narrow way this skips.
        const bool creep =
            h > 0 && !RevisitLastSweep() && g_loop.failedInstalls >= kCreepAfterFailures;
        const int32_t above = creep ? MarkedRun(high + h, h, p.run) : 0;
        const int32_t below = creep ? MarkedRun(low - h, -h, p.run) : 0;
        const int32_t from = low - (above > 0 && below == 0 ? above * h : 0);
        const int32_t to = high + (below > 0 && above == 0 ? below * h : 0);
        for (int32_t v = from; v < to + h; v += h)
            stitchMarkCell(v > to ? to : v, p.run, code);
    }
}
