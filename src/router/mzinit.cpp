// mzInit and MazeRelease: the three memory zones and the set-up steps, run
// in a fixed order and released in the reverse order. A second mzInit only
// rereads the current sweep; MazeRelease may run any number of times.
#include "router/mzinit.h"

#include <cstring>

#include "db/dbheader.h"
#include "db/layers.h"
#include "db/pool.h"
#include "db/sweeps.h"
#include "router/costs.h"
#include "router/layertab.h"
#include "router/maze.h"
#include "router/mzgrid.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "router/push.h"
#include "router/rulesvc.h"
#include "router/urstate.h"
#include "router/viamap.h"
#include "router/nearest.h"
#include "router/seed.h"
#include "router/wave.h"
#include "router/windowcells.h"

namespace {

// Drives set-up and release of the router's memory through a table of procedure pairs, filled with
// the built-in steps on first use so that single entries can be replaced. mzInit opens the zones,
// builds the cost and layer tables and then runs the allocating half of the table. MazeRelease
// walks the releasing half whether or not a step ever ran, so a release procedure must accept
// having nothing to release. The memory estimate stands apart: it only counts layers, vias and
// window cells.
enum : ErrCode {
    kErrGeometryValid = 2163532,
    kErrSecondFlag = 2163533,
};

const ErrCode kZoneOwners[kZoneCount] = {kOwnerZone1, kOwnerZone2, kOwnerZone3};

struct MzInitState {
    bool ready = false;
    int32_t zones[kZoneCount] = {};
    uint8_t status[kStatusBlockBytes] = {};
    MzInitStepOps steps[kStepCount];
};
MzInitState s;

int32_t StitchStep() {
    return StitchAlloc();
}
void StitchStepRelease() {
    StitchRelease();
}
void ObjStepRelease() {
    ObjTableFree();
}

MzInitStepOps BuiltIn(int32_t step) {
    MzInitStepOps ops;
    switch (step) {
    case kStepPushTables:
        ops.alloc = [] {
            // Wrapped to fit the step signature; the step reports success whatever happens inside.
            PushTablesAlloc();
            return int32_t(1);
        };
        ops.release = &PushTablesRelease;
        break;
    case kStepObjTable:
        ops.alloc = &ObjTableAlloc;
        ops.release = &ObjStepRelease;
        break;
    case kStepStitch:
        ops.alloc = &StitchStep;
        ops.release = &StitchStepRelease;
        break;
    case kStepMapAlloc:
        ops.alloc = &MapAlloc;
        ops.release = &MapForget;
        break;
    case kStepViaInit:
        ops.alloc = &ViaInit;
        ops.release = &ViaForget;
        break;
    case kStepWavePool:
        ops.alloc = &WavePoolAlloc;
        ops.release = &WavePoolRelease;
        break;
    case kStepMazeAlloc:
        ops.alloc = &MazeAlloc;
        ops.release = &MazeForget;
        break;
    // A step without a case keeps null procedures, which RunStep counts as success.
    default:
        break;
    }
    return ops;
}

bool s_stepsSet = false;

void EnsureSteps() {
    if (s_stepsSet) return;
    MzInitDefaultSteps();
}

int32_t RunStep(int32_t step) {
    return s.steps[step].alloc ? s.steps[step].alloc() : 1;
}

} // namespace

void MzInitSetStep(MzInitStep step, const MzInitStepOps& ops) {
    // The defaults must be in place before one entry is replaced; otherwise the first mzInit would
    // fill the whole table and wipe the replacement.
    EnsureSteps();
    if (step >= 0 && step < kStepCount) s.steps[step] = ops;
}

void MzInitDefaultSteps() {
    for (int32_t i = 0; i < kStepCount; ++i)
        s.steps[i] = BuiltIn(i);
    s_stepsSet = true;
}

int32_t MzMemoryReady() {
    return s.ready ? 1 : 0;
}

int32_t MzZonePool(int32_t zone) {
    // Zones count from 1. A number out of range answers 0, the same as a closed zone, so callers
    // need one test only.
    if (zone < 1 || zone > kZoneCount) return 0;
    return s.zones[zone - 1];
}

int32_t mzInit(int32_t full) {
    EnsureSteps();
    SweepGet(&CurSweep());
    if (s.ready) return 1;
    s.ready = true;
    // The zones open before any step runs: MapAlloc takes its rows from zone 1 and fails while
    // that zone is closed.
    for (int32_t z = 0; z < kZoneCount; ++z)
        if (!s.zones[z]) s.zones[z] = PoolOpen(kZoneOwners[z]);
    std::memset(s.status, 0, sizeof s.status);
    if (g_verbose) DebugPrint("mzInit: Map is %d by %d", int(g_mzGrid.nx), int(g_mzGrid.ny));
    DbGetHeader(&g_router.header);
    if (!ViaCostTableAlloc()) return 0;
    if (!LayerTableBuild()) return 0;
    if (full) {
        RunStep(kStepPushTables);
        RunStep(kStepObjTable);
        // Runs by enum order from kStepStitch on, so a new step placed before it in the enum would
        // not be run here.
        for (int32_t step = kStepStitch; step < kStepCount; ++step)
            if (!RunStep(step)) return 0;
    } else {
        if (g_router.mapGeometryValid) ErrReport(kErrGeometryValid, 0);
        if (g_router.secondRouterFlag) ErrReport(kErrSecondFlag, 0);
    }
    if (!mzLayerPairInit()) return 0;
    if (g_verbose) DebugPrint("mzInit: Initialization Complete");
    return 1;
}

void MazeRelease() {
    EnsureSteps();
    // Releases come before the zones close. MapForget, for one, merely drops its row pointers; the
    // rows themselves go with zone 1.
    for (int32_t step = kStepCount - 1; step >= 0; --step)
        if (s.steps[step].release) s.steps[step].release();
    CostTablesForget();
    LayerTableForget();
    for (int32_t z = 0; z < kZoneCount; ++z)
        if (s.zones[z]) {
            PoolClose(s.zones[z]);
            // A zeroed number keeps a repeated call from closing the pool twice and makes the next
            // mzInit open a new one.
            s.zones[z] = 0;
        }
    s.ready = false;
}

void MzInitTestReset() {
    // The pools were reset under the zones: forget them without closing.
    MazeForget();
    ObjMapTestReset();
    ObjTableFree();
    PushTestReset();
    StitchRelease();
    WavePoolRelease();
    SeedTestReset();
    NearestTestReset();
    CostTablesForget();
    LayerTableForget();
    s = MzInitState{};
    // The assignment above emptied the step table as well, so the flag must drop with it, or
    // mzInit would run with null steps and allocate nothing.
    s_stepsSet = false;
}

uint32_t MapCalcEstimatedMem(const Sweep* sweep) {
    int32_t layers = LayerCount();
    if (layers > kMaxLayers) layers = kMaxLayers;
    uint32_t b = 0, a = 0;
    for (int32_t l = 1; l <= layers; ++l) {
        // Layers that are not routable count in neither sum, even when the sweep enables them.
        if (LayerRef(l)->flags & kLayerNotRoutable) continue;
        ++b;
        if (sweep->enable[l]) ++a;
    }
    uint32_t n = uint32_t(DbHdr().viaCount > 0 ? DbHdr().viaCount : 0);
    // Bytes per window cell: 8 for each enabled layer, 6 for each routable one, 1 for each via.
    // With 2 enabled of 4 routable layers and 3 vias that is 16 + 24 + 3 = 43, so 20000 cells give
    // 860000 plus the fixed 2000000.
    uint32_t e = 8 * a + 6 * b + n;
    const WindowCells window = SweepWindowCells(*sweep);
    uint32_t cells = uint32_t(window.w) * uint32_t(window.h);
    uint32_t estimate = cells * e + kEstimateBaseBytes;
    if (g_verbose) {
        DebugPrint("MapCalcEstimatedMem: Map %d, Maze %d, Via %d, Wave %d", int(6 * b), int(8 * a),
                   int(n), 0);
        DebugPrint("MapCalcEstimatedMem: %ld * %ld + %ldK = %ldK", long(e), long(cells),
                   long(kEstimateBaseBytes / 1000), long(estimate / 1000));
    }
    return estimate;
}
