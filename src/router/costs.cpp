// CostScale and PrepCost: every percentage of the current sweep becomes a
// cost once per pass, so that pricing a wavefront step is one table index
// by cost class. Via costs are summed over the layers in 32 bits and only
// then bounded to 4,086.
#include "router/costs.h"

#include <algorithm>
#include <cstring>

#include "db/dbheader.h"
#include "db/err.h"
#include "db/pool.h"
#include "db/thru.h"
#include "router/layertab.h"
#include "router/mzinit.h"
#include "router/txnphase.h"
#include "router/urstate.h"
#include "router/windowcells.h"

namespace {

enum : ErrCode {
    kErrPercent = 2164040,
    kErrNegativeBase = 2164042,
    kErrViaTypes = 2164020,
    kErrViaAreaAlloc = 2164072,
    kErrViaCostAlloc = 2163410,
    kErrNotSetUp = 2164021,
};

enum : int32_t {
    kCostLayerLow = 1,
    kCostLayerBase = 11,
    kDirLow = 2,
    kAttemptsBase = 50,
    kHopBaseFactor = 10,
    kViaShareNum = 65,
    kViaShareDen = 50,
};

enum : int32_t {
    kClassBottleneckV = 0x10, // the class of a cell in a vertical bottleneck
    kClassBottleneckH = 0x20,
    kClassMarks = 0xC0,
    kClassHop = 0x40,
    kClassRoute = 0x80,
};

// Entry 0 holds the pass's price for a via of no particular type, and entries 1 up hold one price
// per via type. The table comes from the first zone's pool and is not freed here. CostTablesForget
// just drops the pointer.
int16_t* s_viaCost = nullptr; // entries 0..count
int32_t s_viaCostCount = 0;
int32_t* s_viaArea = nullptr; // kViaAreaEntries

// A cost that grows with the cells a length spans, taken at the design's
// track pitch where the grid is finer than it: the cells crossing another
// net's track grow with a finer grid, and a price per cell that grew with
// them too would make rip-up dearer the finer the grid.
int64_t PitchShare(int64_t cost, int64_t grid) {
    // With a cost of 400, a grid of 5 and a pitch of 20 the share is 400 * 5 / 20 = 100. A grid as
    // coarse as the pitch, or coarser, keeps the full cost.
    const int64_t pitch = DesignTrackPitch();
    if (pitch <= grid) return cost;
    return cost * grid / pitch;
}

int32_t ViaTypeCount() {
    int32_t n = DbHdr().viaCount;
    return n < 0 ? 0 : n;
}

} // namespace

int32_t g_hopCost = 0;

// The curve is linear up to 50, where it meets base, and hyperbolic above it. With base 11, p = 25
// gives 5, p = 75 gives 22 and p = 99 gives 550, while p = 100 jumps straight to high. The low
// bound is applied before the high one, so high wins if the two ever cross.
int32_t CostScale(int32_t p, int32_t low, int32_t base, int32_t high) {
    if (p < 0 || p > 100) ErrReport(kErrPercent, p);
    if (base < 0) ErrReport(kErrNegativeBase, base);
    int64_t v;
    if (p <= 50)
        v = int64_t(base) * p / 50;
    else if (p < 100)
        v = int64_t(base) * 50 / (100 - p);
    else
        v = high;
    if (v < low) v = low;
    if (v > high) v = high;
    return int32_t(v);
}

// Must run before PrepCost, which reports kErrNotSetUp while the table is missing. The count is
// fixed here, and PrepCost later limits its own type count to it so that its writes stay inside
// the table.
int32_t ViaCostTableAlloc() {
    int32_t n = std::min(ViaTypeCount(), int32_t(kViaTypeLimit));
    int32_t bytes = int32_t(sizeof(int16_t)) * (n + 1);
    s_viaCost = static_cast<int16_t*>(PoolAlloc(bytes, MzZonePool(1), kErrViaCostAlloc));
    s_viaCostCount = s_viaCost ? n + 1 : 0;
    return s_viaCost ? 1 : 0;
}

int32_t ViaCost(int32_t type) {
    // An unknown type, or a call before set-up, is priced like an unusable via, so a caller needs
    // no check of its own.
    if (!s_viaCost || type < 0 || type >= s_viaCostCount) return kViaCostMax;
    return s_viaCost[type];
}

int32_t ViaArea(int32_t type) {
    if (!s_viaArea || type < 0 || type >= kViaAreaEntries) return 0;
    return s_viaArea[type];
}

int32_t PrepCost(int32_t pass) {
    const Sweep& s = CurSweep();
    if (g_verbose)
        DebugPrint("PrepCost: Preparing costs for sweep=%d, pass=%d", int(DbHdr().sweep),
                   int(pass));
    if (!s_viaCost || !g_layerRecs) ErrReport(kErrNotSetUp, pass);
    if (!s_viaArea) {
        s_viaArea = static_cast<int32_t*>(
            PoolAlloc(int32_t(sizeof(int32_t)) * kViaAreaEntries, MzZonePool(1), kErrViaAreaAlloc));
        if (!s_viaArea) ErrOutOfMemory(kErrViaAreaAlloc);
    }
    UrAllocRecords();
    MzGoal& goal = *Goal();
    // An attempts percentage of 50 gives 50 iterations, 75 gives 100 and 100 gives the full
    // kIterateMax. The pad fan-out also reads this limit, as its number of rounds.
    goal.iterateLimit =
        int16_t(std::max(1, CostScale(s.attempts[pass], 1, kAttemptsBase, kIterateMax)));
    goal.pass = int16_t(pass);

    int32_t n = ViaTypeCount();
    if (n > kViaTypeLimit) ErrReport(kErrViaTypes, n);
    if (n >= s_viaCostCount) n = s_viaCostCount - 1; // the table of this set-up
    int32_t cost[kViaAreaEntries];
    for (int32_t v = 1; v <= n; ++v) {
        cost[v] = 1;
        s_viaArea[v] = 0;
    }
    // Record 0 collects the cheapest step in each direction over the enabled layers. It starts at
    // the maximum so that the first enabled layer replaces it.
    LayerRec& zero = g_layerRecs[0];
    zero.vert[0] = kCostMax;
    zero.horz[0] = kCostMax;
    int32_t g = DbHdr().routeGrid > 0 ? DbHdr().routeGrid : 1;

    for (int32_t l = 1; l < g_layerRecCount; ++l) {
        LayerRec& r = g_layerRecs[l];
        if (r.flags & kLayerNotRoutable) continue;
        int32_t c = CostScale(s.cost[l], kCostLayerLow, kCostLayerBase, kCostMax);
        // The direction percentage pulls the two costs apart around c. With c = 11 and dir = 25, a
        // vertical step costs 5 and a horizontal one 22, and at 50 both cost 11. The floor of 2
        // keeps a step at 1 or more when the route classes halve it below.
        int32_t vb = CostScale(s.dir[l], kDirLow, c, kCostMax);
        int32_t hb = CostScale(100 - s.dir[l], kDirLow, c, kCostMax);
        r.vert[0] = int16_t(vb);
        r.horz[0] = int16_t(hb);
        if (g_verbose)
            DebugPrint("PrepCost: Costs for lev=%d, h:%d, v:%d", int(l), int(hb), int(vb));
        for (int32_t v = 1; v <= n; ++v) {
            if (!g_viaUsable[v]) {
                cost[v] = kViaCostMax;
                continue;
            }
            const PadShape& pad = ThruPadRef(v, l)->shape[0];
            if (pad.code == kPadUndef) continue;
            // The radius in cells is the pad's extent plus half the clearance, rounded up to whole
            // grid steps. With clearance 10, extent 20 and grid 8 it is (5 + 20 + 7) / 8 = 4
            // cells. At step costs 5 and 22 that adds 2 * 4 * 27 = 216 to the area and 216 * 65 /
            // 50 = 280 to the cost.
            int64_t cells = (int64_t(r.spacing[0][2]) / 2 + pad.ext[0] + g - 1) / g;
            int64_t m = 2 * cells * (vb + hb);
            int64_t area = int64_t(s_viaArea[v]) + m;
            s_viaArea[v] = int32_t(std::clamp<int64_t>(area, INT32_MIN, INT32_MAX));
            int64_t share = std::min<int64_t>(m * kViaShareNum / kViaShareDen, kViaCostMax);
            cost[v] = int32_t(std::min<int64_t>(int64_t(cost[v]) + share, INT32_MAX));
        }
        // A routable layer that is not enabled still adds to the via costs above, but it must not
        // lower the minimum step costs.
        if (r.enabled) {
            zero.vert[0] = int16_t(std::min<int32_t>(zero.vert[0], vb));
            zero.horz[0] = int16_t(std::min<int32_t>(zero.horz[0], hb));
        }
    }

    s_viaCost[0] = kViaCostMax;
    for (int32_t v = 1; v <= n; ++v) {
        if (g_viaUsable[v]) {
            int32_t scaled = CostScale(s.via[pass], 1, std::max(cost[v], 0), kViaCostMax);
            s_viaCost[v] = int16_t(scaled);
            if (g_verbose) DebugPrint("PrepCost: via%d cost = %ld", int(v), long(scaled));
            if (scaled < s_viaCost[0]) s_viaCost[0] = int16_t(scaled);
        } else {
            s_viaCost[v] = kViaCostMax;
        }
    }
    // Without the multi-via flag, type 1 sets the general via price even if another usable type
    // came out cheaper.
    if (!(DbHdr().flags & kHdrMultiVia) && n >= 1) s_viaCost[0] = s_viaCost[1];

    // A hop starts at ten times the cheapest horizontal and vertical steps together, and is raised
    // to twice the pitch-adjusted via price if that is more. The low bound of 0 lets a retry
    // percentage of 0 make hops free.
    int32_t hopBase = kHopBaseFactor * (zero.horz[0] + zero.vert[0]);
    if (n >= 1) hopBase = std::max(hopBase, int32_t(2 * PitchShare(s_viaCost[0], g)));
    g_hopCost = CostScale(s.retry[pass], 0, hopBase, kCostMax);
    // The run's last take crosses other connections' tracks more readily:
    // what it crosses is ripped up and routed again inside the take.
    if (const MzGoal* goal = Goal(); goal && TxnPhaseTakesConn(goal->conn))
        g_hopCost = g_hopCost * kTxnHopCostPercent / 100;
    if (g_verbose) DebugPrint("PrepCost: hop cost = %ld", long(g_hopCost));

    for (int32_t l = 1; l < g_layerRecCount; ++l) {
        LayerRec& r = g_layerRecs[l];
        if (!r.enabled) continue;
        int32_t vb = r.vert[0], hb = r.horz[0];
        int32_t preferred = s.dir[l] < 50 ? vb : hb;
        int32_t cross = s.dir[l] < 50 ? hb : vb;
        // The preferred direction is the cheaper one, so cross - preferred is not negative and
        // CostScale accepts it as a base. With costs 5 and 22, a between percentage of 50 gives 5
        // + 17 = 22 and 75 gives 5 + 34 = 39. The high bound keeps the sum within kCostMax.
        int32_t bottle =
            preferred + CostScale(s.between[l], 0, cross - preferred, kCostMax - preferred);
        if (g_verbose) DebugPrint("PrepCost: L%d bottle cost = %ld", int(l), long(bottle));
        for (int32_t k = 1; k < kCostClasses; ++k) {
            // The test needs the hop mark alone. A class with both marks set fails it and is
            // priced below as a route class, at half cost.
            if ((k & kClassMarks) == kClassHop) {
                r.vert[k] = r.horz[k] = int16_t(g_hopCost);
                continue;
            }
            int32_t v = vb, h = hb;
            // A bottleneck raises the price when it lies along the layer's cheaper direction. The
            // other direction is then lifted to the same price if it was lower, so that turning
            // across the bottleneck does not become the bargain.
            if ((k & kClassBottleneckV) && hb >= vb) {
                v = bottle;
                if (cross < bottle) h = bottle;
            } else if ((k & kClassBottleneckH) && vb >= hb) {
                h = bottle;
                if (cross < bottle) v = bottle;
            }
            if (k & kClassRoute) {
                v /= 2;
                h /= 2;
            }
            r.vert[k] = int16_t(v);
            r.horz[k] = int16_t(h);
        }
    }
    if (g_verbose) {
        DebugPrint("PrepCost: iterate limit = %d", int(goal.iterateLimit));
        DebugPrint("PrepCost: min horz=%d, min vert=%d, min via=%d", int(zero.horz[0]),
                   int(zero.vert[0]), int(s_viaCost[0]));
    }
    return PrepViaTable(0);
}

// Drops the pointers without freeing anything, since the memory belongs to the zone pool.
// ViaCostTableAlloc has to run again before the next PrepCost, whereas the area table is allocated
// again by PrepCost itself.
void CostTablesForget() {
    s_viaCost = nullptr;
    s_viaCostCount = 0;
    s_viaArea = nullptr;
}

void CostTestReset() {
    CostTablesForget();
    LayerTableForget();
    std::memset(g_viaPair, 0, sizeof g_viaPair);
    std::memset(g_viaUsable, 0, sizeof g_viaUsable);
    g_viaUsableCount = 0;
    g_viaTableNet = 0;
    g_hopCost = 0;
}
