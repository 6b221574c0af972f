// Clearing what the anneal left in conflict. A spot is free when the
// component conflicts with nothing there (no pad nearer another part's
// than the pad spacing, no box on another's, inside the outline, no area
// obstacle broken); among free spots the total (crowding included)
// decides. The first stage moves
// each component in conflict to its free spot of least total and keeps
// the move only when the total falls, which it does whenever a conflict is
// cleared at a modest cost in wire, as every conflict pays at least the
// overlap floor or the area penalty. The second stage takes what is still
// in conflict largest first; a component with no free spot displaces
// movable ones (where they overlap it least, nearest first), which queue
// for their own spots; a component never displaces the one that last
// displaced it, and the stage ends after a number of placings in
// proportion to the components. It is kept as a whole only when it lowers
// the total, else every component goes back where the stage found it.
#include "place/pllegal.h"

#include <cstdlib>
#include <queue>
#include <vector>

#include "place/plmodel.h"
#include "place/plmove.h"
#include "place/plrun.h"
#include "place/plscore.h"

namespace {

struct Trial {
    std::vector<int16_t> nets;
    int64_t oldW, oldX, oldY;
};

void TrialStart(int32_t c, Trial& t) {
    const PlaceModel& m = g_placeModel;
    t.nets.clear();
    PlChainNets(c, t.nets);
    t.oldW = 0;
    for (int16_t net : t.nets)
        t.oldW += m.nets[size_t(net)].weight * m.nets[size_t(net)].lengthLast;
    PlSetTerms(&c, 1, &t.oldX, &t.oldY);
}

// The score's change when c stands where it is against the trial's start.
int64_t Change(int32_t c, Trial& t, bool keep) {
    int64_t w = 0, x, y;
    for (int16_t net : t.nets)
        w += PlNetWire(net);
    PlSetTerms(&c, 1, &x, &y);
    if (!keep)
        for (int16_t net : t.nets)
            PlNetWireUndo(net);
    return w - t.oldW + x - t.oldX + y - t.oldY;
}

// The best spot offered: least key, then least distance.
struct Best {
    bool found = false;
    int32_t x = 0, y = 0;
    int64_t key = 0, dist = 0;
    void Offer(int32_t px, int32_t py, int64_t k, int64_t d) {
        if (found && (k > key || (k == key && d >= dist))) return;
        found = true, x = px, y = py, key = k, dist = d;
    }
};

int64_t FloorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The common length of two ranges.
int64_t Span(int32_t a1, int32_t a2, int32_t b1, int32_t b2) {
    const int64_t lo = a1 > b1 ? a1 : b1, hi = a2 < b2 ? a2 : b2;
    return hi > lo ? hi - lo : 0;
}

// The spots of one axis for a scan: the grid positions through v0 that
// keep the box in [lo, hi] (offsets lo and hi from the reference point
// given), every stride-th of them so that at most about kPlLegalScanSide
// are taken, and the last one; when no grid position fits, the two ends.
std::vector<int32_t> Axis(int32_t v0, int64_t lo, int64_t hi, int32_t step) {
    std::vector<int32_t> out;
    const int64_t kLo = -FloorDiv(v0 - lo, step), kHi = FloorDiv(hi - v0, step);
    if (lo > hi) return out;
    if (kLo > kHi) {
        out.push_back(int32_t(lo));
        if (hi != lo) out.push_back(int32_t(hi));
        return out;
    }
    const int64_t stride = (kHi - kLo) / kPlLegalScanSide + 1;
    for (int64_t k = kLo; k <= kHi; k += stride)
        out.push_back(int32_t(v0 + k * step));
    if (out.back() != v0 + kHi * step) out.push_back(int32_t(v0 + kHi * step));
    return out;
}

// Calls spot() at every scan spot of c over the whole area; c is left at
// the last one.
template <typename F> void Scan(int32_t c, int32_t xStep, int32_t yStep, F spot) {
    const PlaceModel& m = g_placeModel;
    const PlaceNode& n = m.nodes[size_t(c)];
    const int32_t x0 = n.x, y0 = n.y;
    const std::vector<int32_t> xs =
        Axis(x0, int64_t(m.area.x1) + (n.x - n.x1), int64_t(m.area.x2) - (n.x2 - n.x), xStep);
    const std::vector<int32_t> ys =
        Axis(y0, int64_t(m.area.y1) + (n.y - n.y1), int64_t(m.area.y2) - (n.y2 - n.y), yStep);
    for (int32_t y : ys)
        for (int32_t x : xs) {
            PlNodeShift(c, x, y, n.x, n.y);
            spot(x, y, std::llabs(int64_t(x) - x0) + std::llabs(int64_t(y) - y0));
        }
}

bool FreeHere(int32_t c) {
    return PlNodeInside(c) && !PlCompConflict(c);
}

// Moves c to its free spot of least total on the grid: the nearest rings
// first, the whole area when they hold none. gain: only when the total
// falls. *change: the total's change taken.
bool Settle(int32_t c, int32_t xStep, int32_t yStep, bool gain, int64_t* change) {
    PlaceNode& n = g_placeModel.nodes[size_t(c)];
    Trial t;
    TrialStart(c, t);
    const int32_t x0 = n.x, y0 = n.y;
    Best best;
    int32_t found = -1, tries = 0;
    for (int32_t r = 1; tries < kPlLegalRingTries; ++r) {
        if (found >= 0 && r > found + kPlLegalExtraRings) break;
        bool anyInside = false;
        for (int32_t j = -r; j <= r; ++j)
            for (int32_t i = -r; i <= r; ++i) {
                if (i != -r && i != r && j != -r && j != r) continue;
                const int32_t x = x0 + i * xStep, y = y0 + j * yStep;
                PlNodeShift(c, x, y, n.x, n.y);
                ++tries;
                if (!PlNodeInside(c)) continue;
                anyInside = true;
                if (PlCompConflict(c)) continue;
                if (found < 0) found = r;
                best.Offer(x, y, Change(c, t, false), r);
            }
        if (!anyInside) break; // the rings have left the area
    }
    if (!best.found)
        Scan(c, xStep, yStep, [&](int32_t x, int32_t y, int64_t dist) {
            if (FreeHere(c)) best.Offer(x, y, Change(c, t, false), dist);
        });
    if (best.found && (!gain || best.key < 0)) {
        PlNodeShift(c, best.x, best.y, n.x, n.y);
        *change = Change(c, t, true);
        return true;
    }
    PlNodeShift(c, x0, y0, n.x, n.y);
    return false;
}

// Settle on the grid, then on a grid four times finer (a tight board may
// leave room only between grid points).
bool SettleAny(int32_t c, int32_t xStep, int32_t yStep, bool gain, int64_t* change) {
    if (Settle(c, xStep, yStep, gain, change)) return true;
    const int32_t fx = xStep / kPlLegalFineSteps, fy = yStep / kPlLegalFineSteps;
    if (fx >= xStep && fy >= yStep) return false;
    return Settle(c, fx > 0 ? fx : 1, fy > 0 ? fy : 1, gain, change);
}

// Who may be displaced: movable components, and not the one that last
// displaced the component that looks for a spot (two parts would take
// each other's spot in turn).
struct Movers {
    std::vector<uint8_t> movable;
    std::vector<int16_t> by;
};

// The order of the displacing stage: larger first (ties by number).
bool Larger(int32_t a, int32_t b) {
    const PlaceModel& m = g_placeModel;
    const int64_t sa = m.nodes[size_t(a)].area, sb = m.nodes[size_t(b)].area;
    return sa != sb ? sa > sb : a < b;
}

// The common box area of c and the components it conflicts with where it
// stands (how far they have to go), when all of them are movable, c stays
// inside and breaks no area obstacle; else -1. Those are listed in *hit
// when given.
int64_t Displaced(int32_t c, const Movers& movers, std::vector<int16_t>* hit) {
    const PlaceNode& n = g_placeModel.nodes[size_t(c)];
    if (!PlNodeInside(c) || PlCompPenalty(c) != 0) return -1;
    static std::vector<int16_t> near;
    PlBucketsNear(c, {n.x1, n.y1, n.x2, n.y2}, near);
    int64_t sum = 0;
    for (int16_t k : near) {
        if (!PlPairConflict(c, k)) continue;
        if (!movers.movable[size_t(k)] || movers.by[size_t(c)] == k) return -1;
        const PlaceNode& o = g_placeModel.nodes[size_t(k)];
        sum += Span(n.x1, n.x2, o.x1, o.x2) * Span(n.y1, n.y2, o.y1, o.y2);
        if (hit) hit->push_back(k);
    }
    return sum;
}

// Puts c where it displaces least; answers false when no spot will do.
bool Displace(int32_t c, int32_t xStep, int32_t yStep, Movers& movers, std::vector<int16_t>& hit) {
    PlaceNode& n = g_placeModel.nodes[size_t(c)];
    const int32_t x0 = n.x, y0 = n.y;
    Best best;
    Scan(c, xStep, yStep, [&](int32_t x, int32_t y, int64_t dist) {
        const int64_t area = Displaced(c, movers, nullptr);
        if (area >= 0) best.Offer(x, y, area, dist);
    });
    PlNodeShift(c, best.found ? best.x : x0, best.found ? best.y : y0, n.x, n.y);
    if (!best.found) return false;
    hit.clear();
    Displaced(c, movers, &hit);
    for (int16_t k : hit)
        movers.by[size_t(k)] = int16_t(c);
    std::vector<int16_t> nets;
    PlChainNets(c, nets);
    for (int16_t net : nets)
        PlNetWire(net);
    return true;
}

bool InConflict(int32_t c) {
    return g_placeModel.nodes[size_t(c)].region != kPlRegionNone && !FreeHere(c);
}

// The second stage; answers the change of the total it kept.
int64_t DisplaceStage(int32_t xStep, int32_t yStep) {
    PlaceModel& m = g_placeModel;
    auto cmp = [](int32_t a, int32_t b) { return Larger(b, a); };
    std::priority_queue<int32_t, std::vector<int32_t>, decltype(cmp)> queue(cmp);
    Movers movers{std::vector<uint8_t>(m.nodes.size(), 0), std::vector<int16_t>(m.nodes.size(), 0)};
    std::vector<PlRunPos> start(m.nodes.size());
    for (int16_t c : m.compList) {
        const PlaceNode& n = m.nodes[size_t(c)];
        movers.movable[size_t(c)] = n.region != kPlRegionNone;
        start[size_t(c)] = {n.x, n.y};
        if (InConflict(c)) queue.push(c);
    }
    if (queue.empty()) return 0;
    const int64_t before = PlScoreFull();
    int64_t budget = int64_t(kPlLegalMovesPerComp) * int64_t(m.compList.size());
    std::vector<int16_t> hit;
    while (!queue.empty() && budget-- > 0) {
        const int32_t c = queue.top();
        queue.pop();
        int64_t change = 0;
        if (!InConflict(c) || SettleAny(c, xStep, yStep, false, &change)) continue;
        if (!Displace(c, xStep, yStep, movers, hit)) continue;
        for (int16_t k : hit)
            queue.push(k);
    }
    const int64_t after = PlScoreFull();
    if (after < before) return after - before;
    for (int16_t c : m.compList) {
        const PlaceNode& n = m.nodes[size_t(c)];
        const PlRunPos p = start[size_t(c)];
        if (n.x != p.x || n.y != p.y) PlNodeShift(c, p.x, p.y, n.x, n.y);
    }
    PlScoreFull();
    return 0;
}

} // namespace

int64_t PlLegalize(int32_t xStep, int32_t yStep) {
    int64_t sum = 0;
    for (int16_t c : g_placeModel.compList) {
        int64_t change = 0;
        if (InConflict(c) && SettleAny(c, xStep, yStep, true, &change)) sum += change;
    }
    return sum + DisplaceStage(xStep, yStep);
}
