// PlImprove and its chain. Scores are the placement tree's overlap cost
// with the spacing terms. The placement model follows the design: every
// visit runs in a journal level of its own, the model's nodes are moved to
// where the visit left the components it changed, and the exact change of
// the full score decides: a rise drops the level (the tree and the nodes go
// back with it). Every pass runs in a level too, dropped when the pass's
// summed tree score rose. Every visit marks the component done, also when
// there is no grid to step on, so a chain always moves on; without any
// grid the passes do not start. A visit opens the journal level it needs
// when none is open. The pool is closed on every exit; the model and the
// tree stay for the caller.
#include "place/plimprove.h"

#include <cstring>
#include <memory>

#include "db/altjournal.h"
#include "db/comps.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/obstacles.h"
#include "db/pool.h"
#include "db/symbols.h"
#include "files/ascshell.h"
#include "place/plclear.h"
#include "place/plcompoutline.h"
#include "place/plmodel.h"
#include "place/plmove.h"
#include "place/plscore.h"
#include "place/plshove.h"
#include "place/pltree.h"

// Walks movable components along a chain of picks and lets each take a few grid steps that lower
// its tree score. PlImprove fills this shared state and drives the passes: PlImproveTotal
// refreshes the scores, the two pick functions read them to choose the next component, and Visit
// runs minimizeCompScore and then brings the model's nodes after the records. The records must
// therefore be filled before a pick or a visit, and the scores measured before the first pick of a
// pass. The done flags are outside the journal, so a dropped level does not clear them.
PlImproveState g_plImprove;

namespace {

// Each axis falls back to the routing grid on its own, so one axis can use its placement grid
// while the other uses the routing grid. An axis stays 0 when both its sources are 0.
void Grids(int32_t* gx, int32_t* gy) {
    DbHeader h;
    DbGetHeader(&h);
    *gx = h.grid3X != 0 ? h.grid3X : h.routeGrid;
    *gy = h.grid3Y != 0 ? h.grid3Y : h.routeGrid;
}

bool Candidate(int32_t c) {
    const PlImproveRecord& r = g_plImprove.recs[size_t(c)];
    return r.movable && !r.done;
}

double ScoreOf(int32_t c, const Component* rec) {
    return PlTreeOverlapCost(c, rec, 1);
}

// The step of a direction code.
void Step(int32_t dir, int32_t gx, int32_t gy, int32_t* dx, int32_t* dy) {
    switch (dir) {
    case kPlMoveUp:
        *dx = 0, *dy = gy;
        return;
    case kPlMoveRight:
        *dx = gx, *dy = 0;
        return;
    case kPlMoveDown:
        *dx = 0, *dy = -gy;
        return;
    case kPlMoveLeft:
        *dx = -gx, *dy = 0;
        return;
    default:
        ErrReport(kErrPlImproveDirection, dir);
    }
}

int32_t Reverse(int32_t dir) {
    switch (dir) {
    case kPlMoveUp:
        return kPlMoveDown;
    case kPlMoveDown:
        return kPlMoveUp;
    case kPlMoveRight:
        return kPlMoveLeft;
    case kPlMoveLeft:
        return kPlMoveRight;
    default:
        return 0;
    }
}

int32_t PinsOf(int32_t c) {
    const Component* r = PlCompRef(c);
    return r->symbol >= 1 ? SymPinCount(r->symbol) : 0;
}

// The components the items of the current journal level hold.
void LevelComps(std::vector<int32_t>& out) {
    // Must run while the level is still open, since it selects items by the current depth. Each
    // component is listed once however many items it has there.
    out.clear();
    const int32_t depth = AltDepth(), count = AltCount();
    AltItemHeader h;
    for (int32_t n = 1; n <= count; ++n) {
        AltGetHeader(n, &h);
        if (h.level != depth || h.type != kRecComponent) continue;
        if (h.index < 1 || h.index > g_placeModel.compCount) continue;
        bool seen = false;
        for (int32_t c : out)
            seen = seen || c == h.index;
        if (!seen) out.push_back(h.index);
    }
}

// What following the design moved on the model, to undo it.
struct Followed {
    // fromX and fromY run parallel to comps and hold the node points before the move. nets are the
    // ones whose wire was measured again.
    std::vector<int32_t> comps;
    std::vector<int32_t> fromX, fromY;
    std::vector<int16_t> nets;
};

// The model point of a component where its record stands.
void PointOf(int32_t c, int32_t* x, int32_t* y) {
    // The division drops fractions of a placement unit, so a record can move by less than one unit
    // without its node moving.
    int64_t rx, ry;
    PlCompRefPoint(*PlCompRef(c), &rx, &ry);
    *x = int32_t(rx / g_placeModel.placeUnit);
    *y = int32_t(ry / g_placeModel.placeUnit);
}

// Moves the nodes of the components to their records' places; answers
// the exact change of the full score.
int64_t Follow(const std::vector<int32_t>& comps, Followed& f) {
    PlaceModel& m = g_placeModel;
    f = Followed{};
    for (int32_t c : comps) {
        int32_t x, y;
        PointOf(c, &x, &y);
        const PlaceNode& n = m.nodes[size_t(c)];
        // Components whose node already stands at the record's point are left out; when none
        // remain, the change is 0 and no net is measured.
        if (n.x != x || n.y != y) f.comps.push_back(c);
    }
    if (f.comps.empty()) return 0;
    const int32_t count = int32_t(f.comps.size());
    int64_t oldX, oldY, newX, newY, oldW = 0, newW = 0;
    // The old terms and old wire lengths have to be read before the first node shifts, because
    // PlNetWire later replaces lengthLast.
    PlSetTerms(f.comps.data(), count, &oldX, &oldY);
    for (int32_t c : f.comps)
        PlChainNets(c, f.nets);
    for (int16_t net : f.nets)
        oldW += m.nets[size_t(net)].weight * m.nets[size_t(net)].lengthLast;
    for (int32_t c : f.comps) {
        int32_t x, y;
        PointOf(c, &x, &y);
        const PlaceNode& n = m.nodes[size_t(c)];
        f.fromX.push_back(n.x);
        f.fromY.push_back(n.y);
        PlNodeShift(c, x, y, n.x, n.y);
    }
    // Wires are measured only after all the nodes have moved, since a net may join several of
    // them. With wire going from 500 to 480 and the other terms rising by 15 in sum, the answer is
    // -5.
    for (int16_t net : f.nets)
        newW += PlNetWire(net);
    PlSetTerms(f.comps.data(), count, &newX, &newY);
    return newW - oldW + newX - oldX + newY - oldY;
}

void Unfollow(const Followed& f) {
    // Needs the Followed that the latest Follow filled: the nodes go back first, then each net's
    // previous wire is restored.
    for (size_t k = 0; k < f.comps.size(); ++k) {
        const PlaceNode& n = g_placeModel.nodes[size_t(f.comps[k])];
        PlNodeShift(f.comps[k], f.fromX[k], f.fromY[k], n.x, n.y);
    }
    for (int16_t net : f.nets)
        PlNetWireUndo(net);
}

// One visit in a level of its own, kept when the full score does not
// rise.
void Visit(int32_t c, int64_t* full) {
    // This level makes the depth nonzero, so minimizeCompScore opens no outer level of its own and
    // everything it changes can be dropped here.
    AltPush();
    minimizeCompScore(c, PlCompRef(c));
    std::vector<int32_t> comps;
    LevelComps(comps);
    Followed f;
    const int64_t d = Follow(comps, f);
    // A change of exactly 0 is kept. On a rise the nodes are put back by hand, because they are
    // not journal records, and PlTreeMapTop has to run while the level still exists.
    if (d > 0) {
        Unfollow(f);
        PlTreeMapTop();
        AltPop(false);
        ++g_plImprove.visitsUndone;
        return;
    }
    *full += d;
    AltPop(true);
}

} // namespace

int32_t PlCompBond(int32_t a, int32_t b) {
    if (PlCompRef(b)->compRef != 0) return 0;
    int32_t sum = 0;
    // Each connection between the two counts, in either direction, so a net of weight 3 that joins
    // them by two connections adds 6.
    for (int16_t net : g_placeModel.nodes[size_t(a)].nets)
        for (int32_t k = NetConnFirst(net); k != 0; k = NetConnNext(k)) {
            const Conn* r = ConnRef(k);
            if (!r) continue;
            const int32_t f = r->head.fromComp, t = r->head.toComp;
            if ((f == a && t == b) || (f == b && t == a)) sum += PlNetWeight(net);
        }
    return sum;
}

double PlImproveTotal() {
    double sum = 0;
    // Stores each movable component's fresh score as it sums, which the pick functions then read;
    // the others keep the score they had.
    for (int32_t c = 1; c < int32_t(g_plImprove.recs.size()); ++c) {
        PlImproveRecord& r = g_plImprove.recs[size_t(c)];
        if (!r.movable) continue;
        r.score = ScoreOf(c, PlCompRef(c));
        sum += r.score;
    }
    return sum;
}

int32_t PlImprovePickFirst() {
    const int32_t n = int32_t(g_plImprove.recs.size()) - 1;
    // The anchor is the lowest-numbered component that is fixed or locked, not movable in this
    // run, and has the anchor footprint shape. If it has bonds to candidates, the strongest bond
    // wins before any score is considered.
    int32_t anchor = 0;
    for (int32_t c = 1; c <= n && !anchor; ++c) {
        const Component* r = PlCompRef(c);
        if (g_plImprove.recs[size_t(c)].movable || !(r->flags & (kPlCompFixed | kPlCompLocked)))
            continue;
        SymbolInfo info{};
        if (r->symbol >= 1) SymInfoGet(r->symbol, &info);
        if (info.byte10 == kPlShapeAnchor) anchor = c;
    }
    if (anchor) {
        int32_t best = 0, bond = 0;
        for (int32_t c = 1; c <= n; ++c) {
            if (!Candidate(c)) continue;
            const int32_t b = PlCompBond(anchor, c);
            if (b > bond) bond = b, best = c;
        }
        if (bond > 0) return best;
    }
    // Without a bonded candidate the highest positive score wins, ties going to the lower number.
    int32_t best = 0;
    double score = 0;
    for (int32_t c = 1; c <= n; ++c)
        if (Candidate(c) && g_plImprove.recs[size_t(c)].score > score)
            score = g_plImprove.recs[size_t(c)].score, best = c;
    if (best) return best;
    // Starting at -1 lets a candidate without pins still be picked, so the result is 0 only when
    // no candidate is left, which ends the pass.
    int32_t pins = -1;
    for (int32_t c = 1; c <= n; ++c)
        if (Candidate(c) && PinsOf(c) > pins) pins = PinsOf(c), best = c;
    return best;
}

int32_t PlImprovePickNext(int32_t c) {
    const Component* rec = PlCompRef(c);
    const PlCompOutlines ol = PlCompOutlinesOf(c, rec);
    if (!ol.place) return PlImprovePickFirst();
    int32_t gx, gy;
    Grids(&gx, &gy);
    const ObsHead& p = ol.place->head;
    // The window widens the outline on every side: with a grid of 50, an outline from 1000 to 1400
    // is searched from 900 to 1500.
    const int32_t wx = kPlImproveWindowGrids * gx, wy = kPlImproveWindowGrids * gy;
    auto hits = std::make_unique<PlTreeHits>();
    auto b = std::make_unique<Obstacle>();
    PlTreeQuery(p.minX - wx, p.minY - wy, p.maxX + wx, p.maxY + wy, p.layer, hits.get());
    int32_t bondWinner = 0, bond = 0, scoreWinner = 0;
    double score = 0;
    for (int32_t k = 0; k < hits->count; ++k) {
        const PlTreeHit& hit = hits->hit[k];
        if (hit.owner == 0 || hit.owner == c || !Candidate(hit.owner)) continue;
        PlTreeObsPlaced(hit, b.get());
        // Only a neighbour's place outline counts as a hit; its other obstacles in the window are
        // passed over.
        if (b->head.kind != kObsPlaceOutline) continue;
        const int32_t bd = PlCompBond(c, hit.owner);
        if (bd > bond) bond = bd, bondWinner = hit.owner;
        const double s = g_plImprove.recs[size_t(hit.owner)].score;
        if (s > score) score = s, scoreWinner = hit.owner;
    }
    // Any bond beats any score: a neighbour with bond 1 and score 0 is taken before an unbonded
    // one with score 50. With neither, the chain restarts from the whole set of candidates.
    if (bond >= 1) return bondWinner;
    if (score > 0) return scoreWinner;
    return PlImprovePickFirst();
}

void minimizeCompScore(int32_t c, const Component* record) {
    (void)record;
    PlImproveState& st = g_plImprove;
    // The caller must pass a movable component that is not yet done in this pass; the record
    // argument is not used, as the current one is read from the journal below.
    if (c < 1 || c >= int32_t(st.recs.size()) || !st.recs[size_t(c)].movable)
        ErrReport(kErrPlImproveMovable, c);
    PlImproveRecord& me = st.recs[size_t(c)];
    if (me.done) ErrReport(kErrPlImproveDone, c);
    int32_t gx, gy;
    Grids(&gx, &gy);
    if (gx == 0 && gy == 0) {
        DebugPrint("minimizeCompScore: No grid!");
        me.done = true;
        return;
    }
    Component rec;
    AltSave(kRecComponent, c, &rec);
    if (!PlTreeCheckComp(c, &rec)) PlUnoverlap(c, &rec, 3, 1);
    // Read again because PlUnoverlap may have moved the component, and the steps must start from
    // where it now stands.
    AltSave(kRecComponent, c, &rec);
    double s = ScoreOf(c, &rec);
    const bool outer = AltDepth() == 0;
    if (outer) AltPush();
    // The steps get a level of their own, which is dropped below when none was taken.
    AltPush();
    bool taken = false;
    int32_t last = 0;
    const int32_t order[] = {kPlMoveUp, kPlMoveRight, kPlMoveDown, kPlMoveLeft};
    for (int32_t i = 0; i < kPlImproveSteps && s != 0; ++i) {
        int32_t pick = 0;
        double best = s;
        for (int32_t dir : order) {
            // Stepping back would only return to the place just left, which scored higher.
            if (last && dir == Reverse(last)) continue;
            int32_t dx, dy;
            Step(dir, gx, gy, &dx, &dy);
            Component trial = rec;
            PlCompShift(&trial, dx, dy);
            const double t = ScoreOf(c, &trial);
            // Strictly lower, so ties go to the earlier direction and a zero step on an axis
            // without grid is never picked. From 40, with up 35, right 30, down 45 and left 30,
            // right is taken; the next round starts at 30 and skips left.
            if (t < best) best = t, pick = dir;
        }
        if (!pick) break;
        int32_t dx, dy;
        Step(pick, gx, gy, &dx, &dy);
        // The tree is given the record with 1 while it still holds the old position and with 0
        // after the shift, so this call must come before PlCompShift.
        PlTreeAdd(kRecComponent, c, &rec, 1);
        PlCompShift(&rec, dx, dy);
        AltPut(kRecComponent, c, 0, &rec);
        PlTreeAdd(kRecComponent, c, &rec, 0);
        s = best;
        last = pick;
        taken = true;
    }
    AltPop(taken);
    AltSave(kRecComponent, c, &rec);
    if (!PlTreeCheckComp(c, &rec)) PlUnoverlap(c, &rec, 4, 0);
    if (outer) AltPop(true);
    me.score = s;
    me.done = true;
}

void PlImprove(const uint8_t* mask) {
    PlImproveState& st = g_plImprove;
    st.passes = 0;
    st.aborted = false;
    DbHeader h;
    DbGetHeader(&h);
    if (h.grid3X == 0 && h.grid3Y == 0 && h.routeGrid == 0) return;
    const int32_t n = CompCount();
    if (n < 1) return;
    st.pool = PoolOpen(kErrPlImprovePool);
    uint8_t* copy = nullptr;
    if (mask) {
        // The mask is indexed by component number, so it must hold n + 1 bytes; a null mask
        // restricts nothing.
        copy = static_cast<uint8_t*>(PoolAlloc(n + 1, st.pool, kErrPlImprovePool));
        std::memcpy(copy, mask, size_t(n) + 1);
    }
    if (!g_placeModel.open) PlModelOpen(copy);
    PlTreeInit();
    // Entry 0 stays not movable, so component numbers index the records directly.
    st.recs.assign(size_t(n) + 1, PlImproveRecord{});
    for (int32_t c = 1; c <= n; ++c) {
        const uint16_t f = PlCompRef(c)->flags;
        st.recs[size_t(c)].movable =
            !(f & (kPlCompNoMove | kPlCompLocked | kPlCompFixed)) && (!copy || copy[c] != 0);
    }
    // The model follows the design from here on.
    for (int32_t c = 1; c <= g_placeModel.compCount; ++c) {
        int32_t x, y;
        // A model that was already open may have nodes away from their records; they are aligned
        // before PlScoreFull gives the starting score, as later changes are only added to it.
        PointOf(c, &x, &y);
        const PlaceNode& n = g_placeModel.nodes[size_t(c)];
        if (n.x != x || n.y != y) PlNodeShift(c, x, y, n.x, n.y);
    }
    Followed f;
    int64_t full = PlScoreFull();
    st.fullScores.assign(1, full);
    st.visitsUndone = st.passesUndone = 0;
    bool aborted = false;
    for (int32_t pass = 0; pass < kPlImprovePasses && !aborted; ++pass) {
        ++st.passes;
        AltPush();
        const double total0 = PlImproveTotal();
        for (int32_t c = PlImprovePickFirst(); c > 0; c = PlImprovePickNext(c)) {
            if ((aborted = UserAbort())) break;
            Visit(c, &full);
        }
        if (aborted) {
            // An aborted pass keeps the visits made so far but adds no entry to fullScores.
            AltPop(true);
            break;
        }
        const double total1 = PlImproveTotal();
        if (total1 > total0) {
            std::vector<int32_t> comps;
            // The list has to be taken before the level is dropped; afterwards Follow moves those
            // nodes to the restored records and its change corrects the running full score.
            LevelComps(comps);
            PlTreeMapTop();
            AltPop(false);
            full += Follow(comps, f);
            PlImproveTotal();
            ++st.passesUndone;
            st.fullScores.push_back(full);
            break;
        }
        AltPop(true);
        st.fullScores.push_back(full);
        // An equal total is kept but ends the passes: 120 to 120 stops here, while 120 to 118
        // clears the done flags and goes on, up to the pass limit.
        if (total1 >= total0) break;
        for (PlImproveRecord& r : st.recs)
            r.done = false;
    }
    st.aborted = aborted;
    PoolClose(st.pool);
    st.pool = 0;
}
