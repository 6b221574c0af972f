// The run's grids (pitchrun.h): the image of the design the run started
// from, the image of the most complete routing so far, and the design's own
// grids while the run is on a coarser one.
#include "router/pitchrun.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "db/altjournal.h"
#include "db/conns.h"
#include "db/db.h"
#include "db/dbheader.h"
#include "db/dblog.h"
#include "db/markers.h"
#include "db/sweeps.h"
#include "router/completion.h"
#include "router/connimage.h"
#include "router/objvalidate.h"
#include "router/routecause.h"
#include "router/wholeround.h"
#include "router/windowcells.h"

namespace {

// What a run changes in the design: the connection records (with their
// noted causes), the error markers and the sweeps' pass states.
struct Image {
    DbHeader header{}; // the run's state in it: its sweep, origins and window
    int32_t complete = -1;
    int32_t routeGrid = 0;
    ConnImages conns;
    std::vector<ErrorMarker> markers;
    std::vector<Sweep> sweeps;
};

struct State {
    bool active = false;
    int32_t runs = 0;                         // runs ended since the start
    int32_t ownRouteGrid = 0, ownViaGrid = 0; // the design's own grids
    int32_t afterPitch = 0; // while the run is on the pitch: the grid it goes on with
    Image start, best;
} s;

void Take(Image* image) {
    DbGetHeader(&image->header);
    image->complete = DesignCompleteCount();
    image->routeGrid = DbHdr().routeGrid;
    ConnImagesTake(&image->conns);
    image->markers.resize(size_t(MarkerCount()));
    for (int32_t n = 1; n <= MarkerCount(); ++n)
        MarkerGet(n, &image->markers[size_t(n - 1)]);
    image->sweeps.clear();
    for (int32_t n = 0; n < kSweepCount; ++n)
        image->sweeps.push_back(*SweepSlot(n));
}

bool MarkersAsIn(const Image& image) {
    if (size_t(MarkerCount()) != image.markers.size()) return false;
    ErrorMarker m;
    for (int32_t n = 1; n <= MarkerCount(); ++n) {
        MarkerGet(n, &m);
        if (std::memcmp(&m, &image.markers[size_t(n - 1)], sizeof m) != 0) return false;
    }
    return true;
}

// Puts the design's records back as the image has them.
void PutBack(const Image& image) {
    bool changed = ConnImagesPutBack(image.conns);
    if (!MarkersAsIn(image)) {
        while (MarkerCount() > 0)
            MarkerDelete(MarkerCount());
        for (const ErrorMarker& m : image.markers) {
            const int32_t n = MarkerAdd();
            if (n == 0) break;
            MarkerPut(n, &m);
        }
        changed = true;
    }
    for (int32_t n = 0; n < kSweepCount && size_t(n) < image.sweeps.size(); ++n)
        *SweepSlot(n) = image.sweeps[size_t(n)];
    if (!changed) return;
    urObjInvalidate();
    // The undo journal holds edits of a routing the design no longer has.
    AltDropUndo();
}

void SetGrids(int32_t routeGrid, int32_t viaGrid) {
    DbHeader h;
    DbGetHeader(&h);
    h.routeGrid = routeGrid;
    h.fourthGrid = viaGrid;
    DbPutHeader(&h);
}

// The most complete routing stays, the finest grid's of equals (best is
// replaced only by a routing that completes more), on the design's own
// grids.
void Finish() {
    if (s.best.complete > DesignCompleteCount() ||
        (s.best.complete == DesignCompleteCount() && s.best.routeGrid != DbHdr().routeGrid)) {
        PutBack(s.best);
        if (g_verbose)
            DebugPrint("pitchRun: the routing on grid %d kept (%d complete)", int(s.best.routeGrid),
                       int(s.best.complete));
    }
    SetGrids(s.ownRouteGrid, s.ownViaGrid);
    s = State{};
}

// Twice the grid, or 0 when it would not fit the header's grid rules.
int32_t Doubled(int32_t grid) {
    if (grid <= 0 || grid > INT32_MAX / 2) return 0;
    return grid * 2;
}

// The pitch (rounded up to even) when a run on it comes between the run on
// grid and the one on twice the grid, else 0. It comes where twice the grid
// passes kPitchPassPercent of the pitch, so that a grid a little finer than
// the pitch is not followed by one much coarser alone. A design's own grid
// is mostly its pitch rounded up a little: halving it doubles back onto it
// with no run between. Only where the design lets copper lie off its grid
// and sets no via grid, as copper routed on the pitch lies off the design's
// grid.
int32_t PitchBetween(int32_t grid, int32_t twice) {
    const int64_t pitch = (DesignTrackPitch() + 1) / 2 * 2;
    if (twice == 0 || pitch <= grid || pitch >= twice) return 0;
    if (int64_t(twice) * 100 <= pitch * kPitchPassPercent) return 0;
    if ((DbHdr().flags & kHdrNoOffGrid) || DbHdr().fourthGrid > 0) return 0;
    return int32_t(pitch);
}

} // namespace

void PitchRunStart() {
    s = State{};
    if (GridFineness() <= 1) return;
    s.active = true;
    s.ownRouteGrid = DbHdr().routeGrid;
    s.ownViaGrid = DbHdr().fourthGrid;
    Take(&s.start);
}

void PitchRunForget() {
    s = State{};
}

bool PitchRunNext() {
    if (!s.active) return false;
    ++s.runs;
    const int32_t complete = DesignCompleteCount();
    if (complete > s.best.complete) Take(&s.best);
    DbHeader h;
    DbGetHeader(&h);
    const bool onPitch = s.afterPitch > 0;
    const int32_t twice = onPitch ? s.afterPitch : Doubled(h.routeGrid);
    const int32_t pitch = onPitch ? 0 : PitchBetween(h.routeGrid, twice);
    s.afterPitch = pitch > 0 ? twice : 0;
    h.routeGrid = pitch > 0 ? pitch : twice;
    // (The via grid is never set where the run goes over the pitch.)
    h.fourthGrid = h.fourthGrid > 0 ? Doubled(h.fourthGrid) : 0;
    const bool further = WholeRoundRemaining() > 0 && (onPitch || GridFineness() > 1) &&
                         s.runs < kPitchRunsMax && h.routeGrid > 0 &&
                         (DbHdr().fourthGrid == 0 || h.fourthGrid > 0) && DbGridsCombine(&h);
    if (!further) {
        Finish();
        return false;
    }
    if (g_verbose)
        DebugPrint("pitchRun: %d complete on grid %d; routing again on grid %d", int(complete),
                   int(DbHdr().routeGrid), int(h.routeGrid));
    PutBack(s.start);
    // The header as the run found it (its window and origins), on the
    // coarser grids; what tells of the session (the design modified, the
    // time used, the record ids handed out) goes on as it is.
    DbHeader start = s.start.header;
    start.routeGrid = h.routeGrid;
    start.fourthGrid = h.fourthGrid;
    start.modified = h.modified;
    start.timeUsed = h.timeUsed;
    start.recordId = h.recordId;
    DbPutHeader(&start);
    return true;
}

void PitchRunStop() {
    if (!s.active) return;
    if (DesignCompleteCount() > s.best.complete) Take(&s.best);
    Finish();
}

bool PitchRunCoarser() {
    return s.active && DbHdr().routeGrid != s.ownRouteGrid;
}
