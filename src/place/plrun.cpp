// The annealing run. Score changes are exact: the totals are kept
// undivided and every move changes them by the exact change of the moved
// components' nets, overlaps and group distances, so the totals after a
// move equal the totals recomputed from scratch. The score divisor only
// sets the temperature's units: a change d is judged against T x D, and at
// T <= 1 only changes that do not raise the score are kept. The run keeps
// the best placement it has seen and ends on it; the components still in
// conflict then move to the nearest free spot and the small parts beside
// their partners, each only when the total does not rise. A full run that
// still leaves parts in conflict starts again from a fresh scatter (a
// few times at most) and keeps the better of its runs. The acceptance test is integer only, on the precomputed table,
// with the change, the temperature and the table index in 64 bits (a
// large change never wraps into an accepted one). The run's option bit is
// set from the caller's bits for the run and cleared on every exit; the
// run's pool and the model are released on every exit.
#include "place/plrun.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "db/comps.h"
#include "db/lang.h"
#include "db/pool.h"
#include "files/ascshell.h"
#include "place/plcaps.h"
#include "place/plclassify.h"
#include "place/pllegal.h"
#include "place/plmodel.h"
#include "place/plmove.h"
#include "place/plrandom.h"
#include "place/plscore.h"
#include "place/plshell.h"

PlRunState g_plRun;

namespace {

int64_t WireOf(const std::vector<int16_t>& nets) {
    int64_t sum = 0;
    for (int16_t net : nets) {
        const PlNetTable& t = g_placeModel.nets[size_t(net)];
        sum += t.weight * t.lengthLast;
    }
    return sum;
}

int64_t Rewire(const std::vector<int16_t>& nets) {
    int64_t sum = 0;
    for (int16_t net : nets)
        sum += PlNetWire(net);
    return sum;
}

void Unwire(const std::vector<int16_t>& nets) {
    for (int16_t net : nets)
        PlNetWireUndo(net);
}

void ShowProgress(int32_t percent) {
    char format[LANG_TEXT_MAX + 1];
    char text[LANG_TEXT_MAX + 16];
    if (!LangGetString(kPlProgressMsg, LANG_TEXT_MAX, format)) return;
    std::snprintf(text, sizeof text, format, int(percent));
    MsgPrompt(text);
}

void MarkMoved(const int32_t* comps, int32_t n) {
    PlRunState& s = g_plRun;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t c = comps[k];
        if (s.dirty[size_t(c)]) continue;
        s.dirty[size_t(c)] = 1;
        s.dirtyList.push_back(int16_t(c));
    }
}

// A total below the best makes the present placement the best.
void NoteBest() {
    PlRunState& s = g_plRun;
    const int64_t total = s.W + s.X + s.Y;
    if (total >= s.best) return;
    s.best = total;
    for (int16_t c : s.dirtyList) {
        const PlaceNode& n = g_placeModel.nodes[size_t(c)];
        s.bestPos[size_t(c)] = {n.x, n.y};
        s.dirty[size_t(c)] = 0;
    }
    s.dirtyList.clear();
}

void BestStart() {
    PlRunState& s = g_plRun;
    const PlaceModel& m = g_placeModel;
    s.best = s.W + s.X + s.Y;
    s.bestPos.assign(m.nodes.size(), PlRunPos{});
    for (size_t c = 1; c < m.nodes.size(); ++c)
        s.bestPos[c] = {m.nodes[c].x, m.nodes[c].y};
    s.dirty.assign(m.nodes.size(), 0);
    s.dirtyList.clear();
}

// Puts every node moved since the best back where it was then.
void BestRestore() {
    PlRunState& s = g_plRun;
    for (int16_t c : s.dirtyList) {
        const PlaceNode& n = g_placeModel.nodes[size_t(c)];
        const PlRunPos p = s.bestPos[size_t(c)];
        if (n.x != p.x || n.y != p.y) PlNodeShift(c, p.x, p.y, n.x, n.y);
        s.dirty[size_t(c)] = 0;
    }
    s.dirtyList.clear();
}

// The acceptance test of a move already made: the exact change of the
// score over the moved chains' nets and the moved components' terms
// (overlap x 10 in phase 2). Accepted: the totals take the changes;
// rejected: the net lengths are put back and the caller undoes the move.
bool Judge(const int32_t* comps, int32_t n, int64_t oldX, int64_t oldY,
           std::vector<int16_t>& nets) {
    PlRunState& s = g_plRun;
    nets.clear();
    for (int32_t k = 0; k < n; ++k)
        PlChainNets(comps[k], nets);
    const int64_t before = WireOf(nets);
    const int64_t dW = Rewire(nets) - before;
    int64_t newX, newY;
    PlSetTerms(comps, n, &newX, &newY);
    const int64_t dX = newX - oldX;
    const int64_t dY = newY - oldY;
    const int64_t d = dW + (s.phase == 2 ? kPlPhase2Factor * dX : dX) + dY;
    if (d < 1 || (s.T > 1 && PlAccept(d, s.T * g_placeModel.scoreDivisor))) {
        s.W += dW;
        s.X += dX;
        s.Y += dY;
        MarkMoved(comps, n);
        NoteBest();
        return true;
    }
    Unwire(nets);
    return false;
}

// One attempt on listed component a: a swap with a drawn partner or a
// single move, kept or undone by the acceptance test.
void Attempt(int32_t a, bool trySwap, std::vector<int16_t>& nets) {
    PlRunState& s = g_plRun;
    PlaceModel& m = g_placeModel;
    PlaceNode& na = m.nodes[size_t(a)];
    int64_t oldX, oldY;
    if (trySwap) {
        const int32_t b = m.compList[size_t(PlRandom() % int32_t(m.compList.size()))];
        PlaceNode& nb = m.nodes[size_t(b)];
        if (b == a || nb.region == kPlRegionNone) return;
        const int32_t pair[2] = {a, b};
        PlSetTerms(pair, 2, &oldX, &oldY);
        const int32_t ax = na.x, ay = na.y, bx = nb.x, by = nb.y;
        PlNodeShift(a, bx, by, ax, ay);
        PlNodeShift(b, ax, ay, bx, by);
        if (PlNodeInside(a) && PlNodeInside(b) && Judge(pair, 2, oldX, oldY, nets)) return;
        PlNodeShift(a, ax, ay, bx, by);
        PlNodeShift(b, bx, by, ax, ay);
        return;
    }
    PlSetTerms(&a, 1, &oldX, &oldY);
    const int32_t ox = na.x, oy = na.y;
    int32_t x, y;
    PlRandomSpot(a, s.phase, &x, &y);
    PlNodeShift(a, x, y, ox, oy);
    if (PlNodeInside(a) && Judge(&a, 1, oldX, oldY, nets)) return;
    PlNodeShift(a, ox, oy, x, y);
}

// The three totals from scratch (undivided).
void Recompute() {
    PlRunState& s = g_plRun;
    s.W = 0;
    for (int32_t net = 1; net <= g_placeModel.netCount; ++net)
        s.W += PlNetWire(net);
    s.X = 0;
    s.Y = 0;
    for (int32_t c = 1; c <= g_placeModel.compCount; ++c) {
        s.X += PlCompOverlap(c);
        s.Y += PlCompGroup(c);
    }
}

// Releases what the run holds.
void RunEnd() {
    PlSetRunOptions(0);
    if (g_plRun.pool) PoolClose(g_plRun.pool);
    g_plRun.pool = 0;
    g_plRun.mask = nullptr;
    PlModelFree();
}

bool AnyConflict() {
    for (int16_t c : g_placeModel.compList)
        if (PlCompConflict(c)) return true;
    return false;
}

// A full run that still ends with parts in conflict starts again from a
// fresh scatter, up to kPlConflictRetries times, and keeps the run of the
// lower total (its lowest and final figures with it). 0 on an abort.
bool Retry(int32_t attempts) {
    PlRunState& s = g_plRun;
    PlaceModel& m = g_placeModel;
    for (int32_t k = 0; k < kPlConflictRetries && AnyConflict(); ++k) {
        std::vector<PlRunPos> kept(m.nodes.size());
        for (size_t c = 1; c < m.nodes.size(); ++c)
            kept[c] = {m.nodes[c].x, m.nodes[c].y};
        const int64_t keptLowest = s.lowest, keptFinal = s.final;
        PlScatter();
        PlWriteBack(0);
        PlNetPinPoints();
        PlScoreStart();
        if (!PlAnneal(attempts)) return false;
        if (s.final <= keptFinal) continue;
        for (int16_t c : m.compList) {
            const PlaceNode& n = m.nodes[size_t(c)];
            const PlRunPos p = kept[size_t(c)];
            if (n.x != p.x || n.y != p.y) PlNodeShift(c, p.x, p.y, n.x, n.y);
        }
        s.lowest = keptLowest;
        s.final = keptFinal;
        Recompute();
    }
    return true;
}

} // namespace

void PlAcceptTableBuild() {
    for (int32_t i = 0; i < kPlAcceptSize; ++i) {
        const int64_t e = int64_t(std::exp(double(i + 1) / double(kPlAcceptScale)));
        g_plRun.acceptTable[i] = int32_t(kPlAcceptMax / (e < 1 ? 1 : e));
    }
}

bool PlAccept(int64_t d, int64_t T) {
    if (d < 1) return true;
    if (T <= 1) return false;
    // d >= 8 T puts k at 4,096 or beyond: rejected before d x 512 could
    // overflow.
    if (d / kPlAcceptMaxRatio >= T) return false;
    const int64_t k = d * kPlAcceptScale / T;
    if (k >= kPlAcceptSize || k < 0) return false;
    return PlRandom() < g_plRun.acceptTable[k];
}

double PlCoolingFactor(int32_t p) {
    if (p < 0 || p > kPlCoolingMaxPercent) ErrReport(kErrPlCooling, p);
    if (p == 0) return 0;
    if (p == kPlCoolingMaxPercent) return 0.99;
    const double r = p <= 50 ? p * 0.9 / 50 : 1 - (100 - p) * 0.1 / 50;
    if (r >= 1) return 0.95;
    return r <= 0 ? 0 : r;
}

int64_t PlNextTemperature(double r, int64_t T) {
    int64_t v = std::llround(r * double(T));
    if (v > T - 1) v = T - 1;
    return v < 0 ? 0 : v;
}

void PlScoreStart() {
    PlRunState& s = g_plRun;
    Recompute();
    const int32_t D = g_placeModel.scoreDivisor;
    s.T = s.W / D + s.X / D;
}

int32_t PlAnneal(int32_t attempts) {
    PlRunState& s = g_plRun;
    PlaceModel& m = g_placeModel;
    const int32_t listed = int32_t(m.compList.size());
    const int64_t n = int64_t(listed) * attempts;
    const int32_t G = s.selectedOnly ? kPlStepsSelected : kPlStepsFull;
    PlAcceptTableBuild();
    const double r = PlCoolingFactor(s.coolingPercent);
    const int64_t L = r > 0 && s.T >= 1 ? std::llround(std::log(double(s.T)) / std::log(1 / r)) : 0;
    const int64_t M = kPlProgressStepFactor * G + L;
    int64_t R = M;
    s.phase = 1;
    int32_t zeroSteps = 0, stall = 0;
    std::vector<int16_t> nets;
    BestStart();
    for (;;) {
        const int64_t before = s.W + (s.phase == 2 ? kPlPhase2Factor * s.X : s.X) + s.Y;
        for (int64_t k = 0; k < n; ++k) {
            if (UserAbort()) return 0;
            const int32_t a = m.compList[size_t(PlRandom() % listed)];
            if (m.nodes[size_t(a)].region == kPlRegionNone) continue;
            const bool trySwap = !s.selectedOnly && s.phase == 1 && s.T < kPlSwapBelowT &&
                                 PlRandom() < kPlSwapChance;
            Attempt(a, trySwap, nets);
        }
        Recompute();
        NoteBest();
        R -= (s.phase == 2 || s.T != 0) ? 1 : kPlProgressZeroSteps;
        if (R < 0) R = 0;
        if (!s.selectedOnly) ShowProgress(int32_t(100 - R * 100 / M));
        if (s.T == 0) {
            ++zeroSteps;
            const int64_t now = s.W + (s.phase == 2 ? kPlPhase2Factor * s.X : s.X) + s.Y;
            stall = now < before ? 0 : stall + 1;
        }
        if (stall >= kPlStallSteps || zeroSteps > G) {
            if (s.phase == 2) break;
            s.phase = 2;
            s.xRange = kPlPhase2Steps * s.xStep;
            s.yRange = kPlPhase2Steps * s.yStep;
            zeroSteps = 0;
            stall = 0;
        }
        s.T = PlNextTemperature(r, s.T);
    }
    BestRestore();
    Recompute();
    s.lowest = s.W + s.X + s.Y;
    PlLegalize(s.xStep, s.yStep);
    PlaceCaps();
    Recompute();
    s.final = s.W + s.X + s.Y;
    return 1;
}

int32_t PlRun(const uint8_t* selection, int16_t attempts, int16_t coolingPercent, int32_t options) {
    PlRunState& s = g_plRun;
    s.beforeW = s.beforeX = s.beforeY = s.lowest = s.final = 0;
    s.coolingPercent = coolingPercent;
    s.pool = PoolOpen(kErrPlRunPool);
    s.mask = nullptr;
    s.selectedOnly = selection != nullptr;
    const int32_t comps = CompCount();
    if (selection) {
        auto* copy = static_cast<uint8_t*>(PoolAlloc(comps + 1, s.pool, kErrPlRunPool));
        std::memcpy(copy, selection, size_t(comps) + 1);
        s.mask = copy;
    }
    if (!PlModelOpen(s.mask)) {
        RunEnd();
        return 1;
    }
    PlaceModel& m = g_placeModel;
    bool classes = false;
    for (int32_t c = 1; c <= m.compCount && !classes; ++c)
        classes = (PlCompRef(c)->flags & (kPlCompClass1024 | kPlCompClass2048)) != 0;
    if (!classes) PlClassify();
    // The start's figures, measured as the job's result will be: after
    // the classification, with the run's wire form.
    PlSetRunOptions(options & kPlRunRecon ? kPlOptHalfPerimeter : 0);
    Recompute();
    s.beforeW = s.W / m.scoreDivisor;
    s.beforeX = s.X / m.scoreDivisor;
    s.beforeY = s.Y / m.scoreDivisor;
    PlSetRunOptions(0);
    // A grid finer than a placement unit steps by one unit.
    s.xStep = m.xStep < 1 ? 1 : m.xStep;
    s.yStep = m.yStep < 1 ? 1 : m.yStep;
    s.xRange = kPlPhase2Steps * s.xStep;
    s.yRange = kPlPhase2Steps * s.yStep;
    if (!s.selectedOnly) {
        PlScatter();
    } else {
        if (!s.mask) ErrReport(kErrPlNoMask, 0);
        for (int16_t c : m.compList)
            m.nodes[size_t(c)].flags &= uint16_t(~kPlCompUnplaced);
    }
    PlWriteBack(0);
    PlSetRunOptions(options & kPlRunRecon ? kPlOptHalfPerimeter : 0);
    PlNetPinPoints();
    PlScoreStart();
    if (s.selectedOnly) s.T = kPlSelectedStartT;
    if (m.compList.empty() || !PlAnneal(attempts)) {
        const bool empty = m.compList.empty();
        RunEnd();
        return empty ? 1 : 0;
    }
    if (!s.selectedOnly && !Retry(attempts)) {
        RunEnd();
        return 0;
    }
    for (int32_t c = 1; c <= m.compCount; ++c) {
        PlaceNode& node = m.nodes[size_t(c)];
        if (node.region != kPlRegionNone && PlNodeSelected(c)) node.region = 0;
    }
    PlWriteBack(0);
    RunEnd();
    return 1;
}
