// The doubled grid and the enlarged map, undone and redone around file
// operations. The interactive sweep is read and stored with the header's
// current sweep number set to it, and the design's modified word is kept
// as it was: these states are the views' and not the user's edits.
#include "shell/tempstates.h"

#include <cmath>

#include "db/dbheader.h"
#include "db/err.h"
#include "db/records.h"
#include "db/shellsvc.h"
#include "db/sweeps.h"
#include "router/objvalidate.h"
#include "router/urstate.h"

TempStates g_tempStates;

namespace {

// Runs the change on the interactive sweep with the header's current sweep
// number pointing at it and the modified word kept.
template <class Change>
void WithInteractiveSweep(Change change) {
    DbHeader& h = DbHdr();
    uint8_t sweep = h.sweep;
    int16_t modified = h.modified;
    h.sweep = kInteractiveSweep;
    Sweep s;
    SweepGet(&s);
    change(s);
    SweepPut(&s);
    h.sweep = sweep;
    h.modified = modified;
}

} // namespace

int32_t EnlargedSize(int32_t saved, double factor) {
    double v = std::floor(double(saved) * factor + 0.5);
    return v > double(kEnlargedCellsMax) ? kEnlargedCellsMax : int32_t(v);
}

void GridDoublingSet(bool doubled) {
    if (g_gridDoubling == doubled || !DbIsValid()) return;
    DbHeader h;
    DbGetHeader(&h);
    h.routeGrid = doubled ? h.routeGrid * 2 : h.routeGrid / 2;
    DbPutHeader(&h);
    g_gridDoubling = doubled;
}

void MapEnlarge() {
    if (g_router.fatMap || !DbIsValid()) return;
    TempStates& t = g_tempStates;
    WithInteractiveSweep([&t](Sweep& s) {
        t.savedSizeX = s.box[0];
        t.savedSizeY = s.box[1];
        s.box[0] = int16_t(EnlargedSize(t.savedSizeX, t.factorX));
        s.box[1] = int16_t(EnlargedSize(t.savedSizeY, t.factorY));
    });
    g_router.fatMap = 1;
}

void MapShrink() {
    if (!g_router.fatMap) return;
    g_router.fatMap = 0;
    if (!DbIsValid()) return;
    const TempStates& t = g_tempStates;
    WithInteractiveSweep([&t](Sweep& s) {
        s.box[0] = t.savedSizeX;
        s.box[1] = t.savedSizeY;
    });
}

void checkEnvironment() {
    ++g_tempStates.depth;
    DebugPrint("checkEnvironment: gridDoubled == %d, fatMap == %d", g_gridDoubling ? 1 : 0,
               int(g_router.fatMap));
    if (g_gridDoubling) {
        GridDoublingSet(false);
        g_gridDoubling = false;
        g_tempStates.gridPending = true;
    }
    if (g_router.fatMap) {
        MapShrink();
        g_tempStates.mapPending = true;
    }
}

void envRestore() {
    TempStates& t = g_tempStates;
    if (t.depth > 0) --t.depth;
    if (t.depth > 0) return; // an outer bracket redoes them
    if (t.gridPending) {
        t.gridPending = false;
        GridDoublingSet(true);
    }
    if (t.mapPending) {
        t.mapPending = false;
        MapEnlarge();
    }
}

void envDropPending() {
    if (g_tempStates.depth > 0) --g_tempStates.depth;
    g_tempStates.gridPending = false;
    g_tempStates.mapPending = false;
}

void TempStatesReset() {
    g_tempStates = TempStates{};
}
