// The goal ends walk from the gap's corners outward over routed pieces that
// join the gap (partial mode) and unrouted segments, stopping at pinned
// corners and at the maze box (12 cells inside the maze on every side). An
// end outside the box is clipped to it; a source end whose clip fails
// refuses the gap, a target end's failed clip is fatal.
#include "router/goalends.h"

#include <algorithm>
#include <cstdlib>

#include "db/comps.h"
#include "db/conns.h"
#include "db/layers.h"
#include "db/shellsvc.h"
#include "db/symbols.h"
#include "db/thru.h"
#include "router/costs.h"
#include "router/layertab.h"
#include "router/mzgrid.h"
#include "router/urstate.h"

namespace {

// A sector is a column from 1 to 3 plus a row add of 0 at the top, 3 in the middle or 6 at the
// bottom, so the right end of the bottom row is 3 + 6 = 9.
enum : int32_t {
    kSectorLeftColumn = 1,
    kSectorRightColumn = 3,
    kSectorMiddleColumn = 2,
    kSectorBottomAdd = 6,
    kSectorMiddleAdd = 3,
    kSectorRowStep = 3,
    kWindowUp = 1,
    kWindowDown = 2,
    kWindowLeft = 4,
    kWindowRight = 8,
    kWindowDirBits = 0x0F,
    kSlackVias = 3, // vias the slack allows for
    kWidenShare = 4, // a bound that cut the search short grows by a quarter
    kPassLast = 4,
};

bool Pinned(const Crn& c) {
    return (c.flags & (kCrnLocked | kCrnLatched)) != 0;
}

// Layer 0 and the negative numbers that stand for a free node's pin are refused before any record
// is looked up.
bool Enabled(int32_t layer) {
    const LayerRec* r = layer > 0 ? LayerRecOf(layer) : nullptr;
    return r && r->enabled != 0;
}

bool OnGrid(const Crn& c) {
    const int32_t g = g_mzGrid.g;
    return c.x % g == 0 && c.y % g == 0;
}
bool OnHalfGrid(const Crn& c) {
    const int32_t h = g_mzGrid.h;
    return c.x % h == 0 && c.y % h == 0;
}

bool InBox(int32_t mx, int32_t my) {
    const MzBox b = MzClipBox();
    return mx >= b.minX && mx <= b.maxX && my >= b.minY && my <= b.maxY;
}
// Compares each limit alone, so a point beyond the box can match too; Walk asks only after InBox
// has passed.
bool OnBoxEdge(int32_t mx, int32_t my) {
    const MzBox b = MzClipBox();
    return mx == b.minX || mx == b.maxX || my == b.minY || my == b.maxY;
}

// Segment a..b routed, leaving the partial gap search at corner c: the
// tests both walks of mzGapWindow share. 1 skip, 0 stop.
bool GapSkips(const Crn& a, const Crn& b, const Crn& c) {
    // This test comes first, so even an unrouted segment does not stop the walk when MzClipSeg
    // refuses it.
    if (!MzClipSeg(a.x, a.y, b.x, b.y, a.layer)) return true;
    const bool routed = a.layer != 0;
    if (!routed) return false;
    if (Pinned(a) && Pinned(b)) return true;
    // Without grid doubling c must pass both grid tests to stop the walk; with it the half grid
    // alone decides.
    if (!OnGrid(c) && !ShellGridDoubling()) return true;
    return !OnHalfGrid(c);
}

// With edge set, k is already one corner past the edge corner, whose maze point survives only in
// edgeX and edgeY.
struct End {
    int32_t k;
    bool edge = false;
    int32_t edgeX = 0, edgeY = 0; // the maze point of the corner on the box edge
};

// The walk of the source end (step -1) or the target end (step +1) from
// corner k.
End Walk(const Conn* rec, int32_t k, int32_t step) {
    const int32_t count = rec->head.count;
    const bool partial = Goal()->partialMode != 0;
    End e{k};
    while (step < 0 ? e.k > 0 : e.k < count - 1) {
        const Crn& c = rec->crn[e.k];
        const int32_t mx = MzX(c.x), my = MzY(c.y);
        // Breaking before k moves makes the pinned or outside corner itself the end; mzGoalEnds
        // then clips an outside one.
        if (Pinned(c) || !InBox(mx, my)) break;
        // A corner holds the layer of the segment that follows it: from corner 4 a step back reads
        // corner 3, a step forward reads corner 4.
        const Crn& first = rec->crn[step < 0 ? e.k - 1 : e.k];
        if (first.layer != 0) {
            if (!partial) break;
            if (!OnGrid(c) && !ShellGridDoubling()) break;
            if (!OnHalfGrid(c)) break;
            e.k += step;
            continue;
        }
        // The unrouted segment beyond an edge corner is still crossed, so the goal's corner lies
        // past the edge while its maze cell stays on it.
        if (OnBoxEdge(mx, my)) {
            e.edge = true;
            e.edgeX = mx;
            e.edgeY = my;
            e.k += step;
            break;
        }
        e.k += step;
    }
    return e;
}

// An edge end: layer 0, the sector and the cell of the corner on the box
// edge. False for any other end.
bool EdgeEnd(const End& e, int16_t* layer, int16_t* sector, int32_t* mx, int32_t* my) {
    // The outputs stay untouched here, so the caller's maze point of the corner remains valid for
    // the other branches.
    if (!e.edge) return false;
    *layer = 0;
    *sector = int16_t(mzEdgeSector(e.edgeX, e.edgeY));
    *mx = e.edgeX;
    *my = e.edgeY;
    return true;
}

int32_t Bounded(int32_t v, int32_t hi) {
    return std::clamp(v, 0, hi);
}

} // namespace

int32_t mzEdgeSector(int32_t x, int32_t y) {
    const int32_t nx2 = 2 * g_mzGrid.nx, ny2 = 2 * g_mzGrid.ny;
    const int32_t col = x <= kMazeBorder         ? kSectorLeftColumn
                        : x >= nx2 - kMazeBorder ? kSectorRightColumn
                                                 : kSectorMiddleColumn;
    // Bottom wins over top when a point lies within both borders, as left wins over right in the
    // column.
    const bool bottom = y <= kMazeBorder, top = !bottom && y >= ny2 - kMazeBorder;
    int32_t sector = col + (bottom ? kSectorBottomAdd : top ? 0 : kSectorMiddleAdd);
    const bool corner = (top || bottom) && col != kSectorMiddleColumn;
    // Only corner sectors turn, and only towards the middle of their side: down makes 1 into 4, up
    // 9 into 6, left 3 into 2 and right 7 into 8. A mask with several direction bits set matches
    // no case and turns nothing.
    switch (CurSweep().curPrimary & kWindowDirBits) {
    case kWindowDown:
        if (top && corner) sector += kSectorRowStep;
        break;
    case kWindowUp:
        if (bottom && corner) sector -= kSectorRowStep;
        break;
    case kWindowLeft:
        if (col == kSectorRightColumn && (top || bottom)) sector -= 1;
        break;
    case kWindowRight:
        if (col == kSectorLeftColumn && (top || bottom)) sector += 1;
        break;
    default:
        break;
    }
    return sector;
}

// Walks inward from both ends of the record. When every segment is skipped both indexes meet,
// which mzGoalEnds takes as no gap to route.
void mzGapWindow(const Conn* rec) {
    const int32_t count = rec->head.count;
    int32_t i = 0;
    while (i < count - 1 && GapSkips(rec->crn[i], rec->crn[i + 1], rec->crn[i]))
        ++i;
    int32_t j = count - 1;
    while (j > i && GapSkips(rec->crn[j - 1], rec->crn[j], rec->crn[j]))
        --j;
    Goal()->crn1Index = int16_t(i);
    Goal()->crn2Index = int16_t(j);
}

int32_t mzPinLayer(int32_t comp, int32_t pin) {
    if (comp == 0) return -pin;
    const Component* c = CompRef(comp);
    if (pin < 1 || pin > SymPinCount(c->symbol)) return 0;
    const int32_t thru = SymPinThru(c->symbol, pin);
    int32_t found = 0;
    for (int32_t l = 1; l <= LayerCount(); ++l) {
        // Disabled layers do not count, so a pad on several layers still yields a definite layer
        // when just one of them is enabled.
        if (!Enabled(l) || !PadstackOnLayer(thru, l)) continue;
        // A second match means the end may sit on more than one layer: pads on 1 and 3 give 0, a
        // pad on 3 alone gives 3.
        if (found) return 0;
        found = l;
    }
    return found;
}

int32_t mzGoalEnds(const Conn* rec) {
    MzGoal& g = *Goal();
    const int32_t count = rec->head.count;
    if (g.partialMode) {
        mzGapWindow(rec);
        if (g.crn1Index >= g.crn2Index) return 0;
    }
    if (g.crn1Index < 0) ErrReport(kErrGoalFirst, g.crn1Index);
    if (g.crn2Index < g.crn1Index + 1 || g.crn2Index > count - 1)
        ErrReport(kErrGoalLast, g.crn2Index);
    // Read before the source walk moves crn1Index, so the width is that of the gap's own first
    // corner and not of a piece walked over.
    g.goalWidth = int16_t(rec->crn[g.crn1Index].width);
    g.totalCost = 0;
    g.crnCount = int16_t(count);
    const int32_t w = g_mzGrid.w, r = g_mzGrid.r;

    // The source end.
    const End s = Walk(rec, g.crn1Index, -1);
    int32_t k = s.k;
    const Crn& sc = rec->crn[k];
    g.crn1Index = int16_t(k);
    g.srcX = sc.x;
    g.srcY = sc.y;
    int32_t mx = MzX(sc.x), my = MzY(sc.y);
    // The empty branch is intended: EdgeEnd has already filled in layer, sector and cell.
    if (EdgeEnd(s, &g.srcLayer, &g.srcSector, &mx, &my)) {
    } else if (!InBox(mx, my)) {
        g.srcSector = int16_t(mzEdgeSector(mx, my));
        g.srcLayer = int16_t(Enabled(sc.layer) ? sc.layer : 0);
        const Crn& n = rec->crn[k + 1];
        int32_t x0 = mx, y0 = my, x1 = MzX(n.x), y1 = MzY(n.y);
        // By now crn1Index and the source position are overwritten, so after a 0 the goal record
        // must not be taken as unchanged.
        if (!MzClipLine(&x0, &y0, &x1, &y1, MzClipBox())) return 0;
        // On a known layer the end moves to where the segment meets the box; with layer 0 the
        // corner is only bounded to the maze, and the clip serves just as a test.
        if (g.srcLayer != 0) {
            mx = x0;
            my = y0;
        } else {
            mx = Bounded(mx, w);
            my = Bounded(my, r);
        }
    } else {
        g.srcSector = 0;
        // An end inside the record takes the layer of the piece beyond it; at the first corner the
        // pin decides, and a free node gives a negative value.
        if (k > 0) {
            const int32_t l = rec->crn[k - 1].layer;
            g.srcLayer = int16_t(Enabled(l) ? l : 0);
        } else {
            g.srcLayer = int16_t(mzPinLayer(rec->head.fromComp, rec->head.fromPin));
        }
    }
    g.srcMzX = int16_t(mx);
    g.srcMzY = int16_t(my);

    // The target end.
    const End t = Walk(rec, g.crn2Index, +1);
    k = t.k;
    const Crn& tc = rec->crn[k];
    g.crn2Index = int16_t(k);
    g.dstX = tc.x;
    g.dstY = tc.y;
    mx = MzX(tc.x);
    my = MzY(tc.y);
    if (EdgeEnd(t, &g.dstLayer, &g.dstSector, &mx, &my)) {
    } else if (!InBox(mx, my)) {
        g.dstSector = int16_t(mzEdgeSector(mx, my));
        // The segment reaching the target starts at corner k - 1, so its layer is read there, and
        // the clip below runs from k back towards it.
        const int32_t l = k > 0 ? rec->crn[k - 1].layer : 0;
        g.dstLayer = int16_t(Enabled(l) ? l : 0);
        if (g.dstLayer == 0) {
            mx = Bounded(mx, w);
            my = Bounded(my, r);
        } else {
            const Crn& p = rec->crn[k - 1];
            int32_t x0 = mx, y0 = my, x1 = MzX(p.x), y1 = MzY(p.y);
            if (!MzClipLine(&x0, &y0, &x1, &y1, MzClipBox())) ErrFatal(kErrGoalTargetClip);
            mx = x0;
            my = y0;
        }
    } else {
        g.dstSector = 0;
        g.dstLayer = int16_t(k < count - 1 ? rec->crn[k].layer
                                           : mzPinLayer(rec->head.toComp, rec->head.toPin));
    }
    g.dstMzX = int16_t(mx);
    g.dstMzY = int16_t(my);
    return 1;
}

void mzGoalBound() {
    MzGoal& g = *Goal();
    const int64_t dx = std::abs(int32_t(g.srcMzX) - g.dstMzX);
    const int64_t dy = std::abs(int32_t(g.srcMzY) - g.dstMzY);
    const LayerRec* base = LayerRecOf(0);
    const int64_t h = base ? base->horz[0] : 0, v = base ? base->vert[0] : 0;
    const int64_t via0 = ViaCost(0);
    const int64_t cost = dx * h + dy * v;
    // The slack prices each distance at half the other direction's rate, plus three vias. With dx
    // 10, dy 4, h 2, v 6 and a via cost of 10, the cost is 44 and the slack 30 + 4 + 30 = 64.
    const int64_t slack = dx * (v / 2) + dy * (h / 2) + kSlackVias * via0;
    const int32_t m = CurSweep().limit[std::clamp<int32_t>(g.pass, 0, kPassLast)];
    int64_t bound;
    // With cost 1000 and slack 400, a LIMIT of 25 gives 1200, 50 gives 1400 and 75 gives 1800. The
    // two formulas agree at 50, and the second divisor stays positive because 100 and above are
    // taken here.
    if (m >= kLimitFull)
        bound = kBoundUnlimited;
    else if (m <= kLimitLinear)
        bound = cost + m * slack / kLimitLinear;
    else
        bound = cost + slack * kLimitLinear / (kLimitFull - m);
    // The cap has to precede the narrowing to 32 bits, since a LIMIT near 100 multiplies the slack
    // by up to 50.
    bound = std::min<int64_t>(bound, kBoundUnlimited);
    // The halving follows the cap, so in a nonzero state even an unlimited bound is halved.
    if (g.state != 0) bound /= 2;
    g.costLimit = int32_t(bound);
}

bool mzGoalBoundWiden() {
    MzGoal& g = *Goal();
    const int32_t m = CurSweep().limit[std::clamp<int32_t>(g.pass, 0, kPassLast)];
    if (m <= 0 || m >= kLimitFull || g.costLimit <= 0) return false;
    // The minimum step of 1 keeps tiny bounds growing: 3 / 4 is 0, yet 3 becomes 4, while 1000
    // becomes 1250. The sum is made in 64 bits and capped before it is stored.
    g.costLimit = int32_t(std::min<int64_t>(
        int64_t(g.costLimit) + std::max<int64_t>(g.costLimit / kWidenShare, 1), kBoundUnlimited));
    return true;
}
