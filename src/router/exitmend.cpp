// The pad-exit rule of a connection's end, which the rule check and the
// router share, and the router's mend of the ends that break it: an end
// whose first corner after the pad lies on the pad's copper, or whose
// first segment leaves in a direction the pad does not allow, gets a new
// lead. The lead runs from the end straight out of the pad along an
// allowed direction (the one nearest the route's course first) to the next
// half-grid line beyond the copper, or else to the nearest point off it,
// and from there back onto the route, directly or through one bend
// (orthogonal or at 45 degrees): first at a corner already as far out as
// the exit point, then at the first corner off the pad. A lead is kept
// only when the rule checker accepts the new corners and neither end is
// left worse; an end no lead mends stays as it was. Ends inside the maze
// extent only, as the check sees them; locked and latched corners are
// never moved, vias never passed over; a via standing on the pad's copper
// moves to the exit point, the route joined on its other layer; a route
// lying on its own two overlapping pads becomes one segment from pin to
// pin. The mend of a journal level runs
// last on what an installation changed (after its straightening and
// clean-up, which reshape leads) and puts each mended connection back
// into the level and the object map.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "db/altjournal.h"
#include "db/conns.h"
#include "db/paddist.h"
#include "db/pool.h"
#include "db/shellsvc.h"
#include "router/connnorm.h"
#include "router/mzgrid.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "router/padexit.h"
#include "router/rulesvc.h"
#include "router/straighten.h"

namespace {

enum : int32_t {
    kLeadDirs = 8,         // the eight direction bits
    kJoinsMax = 5,         // ways back onto the route from one exit point
    kExitSearchLimit = 64, // doublings of the reach out of the pad
    kLookAhead = 4,        // corners beyond the pad a lead may pass over
    kPairLeadsTried = 4,   // exit points of each end tried when both get a lead
};

bool Pinned(const Crn& c) {
    return (c.flags & (kCrnLocked | kCrnLatched)) != 0;
}

bool InExtent(int64_t x, int64_t y) {
    const MzBox& b = g_mzGrid.extent;
    return x >= b.minX && x <= b.maxX && y >= b.minY && y <= b.maxY;
}

void BitVector(int32_t bit, int32_t* dx, int32_t* dy) {
    *dx = (bit & (kDirNE | kDirE | kDirSE)) ? 1 : (bit & (kDirSW | kDirW | kDirNW)) ? -1 : 0;
    *dy = (bit & (kDirNW | kDirN | kDirNE)) ? 1 : (bit & (kDirSE | kDirS | kDirSW)) ? -1 : 0;
}

// The least step count t along (vx, vy) from (x, y) that lies off the pad
// (0 when none within reach).
int64_t StepsOffPad(int32_t comp, int32_t pin, int32_t layer, int32_t x, int32_t y, int32_t vx,
                    int32_t vy) {
    auto off = [&](int64_t t) {
        const int64_t px = x + t * vx, py = y + t * vy;
        if (!InExtent(px, py)) return true;
        return PtPadDist(comp, pin, layer, int32_t(px), int32_t(py)) > 0;
    };
    int64_t hi = 1;
    for (int32_t n = 0; !off(hi); ++n, hi *= 2)
        if (n == kExitSearchLimit) return 0;
    int64_t lo = hi / 2; // on the pad (or the start)
    while (hi - lo > 1) {
        const int64_t mid = (lo + hi) / 2;
        (off(mid) ? hi : lo) = mid;
    }
    return hi;
}

// A plain lead corner on the first segment's layer and width.
Crn LeadCorner(const Crn& start, int64_t x, int64_t y) {
    Crn c = start;
    c.x = int32_t(x);
    c.y = int32_t(y);
    c.via = 0;
    c.flags = 0;
    return c;
}

// The bends from e back to t: none (straight) or one corner.
int32_t Joins(const Crn& e, const Crn& t, std::pair<int64_t, int64_t> bends[kJoinsMax],
              bool bent[kJoinsMax]) {
    const int64_t dx = int64_t(t.x) - e.x, dy = int64_t(t.y) - e.y;
    const int64_t ax = std::llabs(dx), ay = std::llabs(dy);
    const int64_t sx = dx > 0 ? 1 : dx < 0 ? -1 : 0, sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    int32_t n = 0;
    if (ax == 0 || ay == 0 || ax == ay) {
        bent[n++] = false;
    } else {
        const int64_t m = std::min(ax, ay);
        bends[n] = {e.x + sx * m, e.y + sy * m}; // diagonal first
        bent[n++] = true;
        bends[n] = {t.x - sx * m, t.y - sy * m}; // diagonal last
        bent[n++] = true;
        bends[n] = {e.x, t.y};
        bent[n++] = true;
        bends[n] = {t.x, e.y};
        bent[n++] = true;
        bent[n++] = false; // any angle, as a last resort
    }
    return n;
}

// An exit point out of a pad with its direction and reach.
struct ExitPoint {
    int32_t vx, vy;
    int64_t reach;
    int64_t x, y;
};

enum : int32_t {
    kExitPointsMax = 2 * kLeadDirs, // two reaches along each direction
};

// The exit points of the pin's pad from (x, y) on the layer, along its
// allowed directions nearest the course (cx, cy) first: for each direction
// the next half-grid line beyond the copper along an orthogonal direction
// (a lead that joins the grid), then the nearest point off the copper.
// Points outside the maze extent are left out.
int32_t ExitPoints(int32_t comp, int32_t pin, int32_t layer, int32_t x, int32_t y, double cx,
                   double cy, ExitPoint out[kExitPointsMax]) {
    int32_t fromOblong = 0;
    const int32_t allowed = PadExitDirs(comp, pin, layer, &fromOblong);
    int32_t order[kLeadDirs];
    double score[kLeadDirs];
    int32_t dirs = 0;
    for (int32_t b = 0; b < kLeadDirs; ++b) {
        const int32_t bit = 1 << b;
        if (!(allowed & bit)) continue;
        int32_t vx, vy;
        BitVector(bit, &vx, &vy);
        order[dirs] = bit;
        score[dirs++] = (vx * cx + vy * cy) / std::hypot(double(vx), double(vy));
    }
    for (int32_t i = 1; i < dirs; ++i)
        for (int32_t j = i; j > 0 && score[j] > score[j - 1]; --j) {
            std::swap(score[j], score[j - 1]);
            std::swap(order[j], order[j - 1]);
        }
    const MzGridState& m = g_mzGrid;
    int32_t count = 0;
    for (int32_t di = 0; di < dirs; ++di) {
        int32_t vx, vy;
        BitVector(order[di], &vx, &vy);
        const int64_t off = StepsOffPad(comp, pin, layer, x, y, vx, vy);
        if (off == 0) continue;
        int64_t reach[2];
        int32_t reaches = 0;
        if (vx == 0 || vy == 0) {
            const int64_t at = vx ? x + vx * off : y + vy * off;
            const int64_t o = vx ? m.ox : m.oy;
            const int64_t h = std::max<int32_t>(1, m.h);
            const int64_t rel = at - o, below = rel - ((rel % h) + h) % h;
            const int64_t snapped = o + (vx + vy > 0 && below != rel ? below + h : below);
            const int64_t extra = std::llabs(snapped - at);
            if (extra > 0) reach[reaches++] = off + extra;
        }
        reach[reaches++] = off;
        for (int32_t ri = 0; ri < reaches; ++ri) {
            const int64_t px = x + vx * reach[ri], py = y + vy * reach[ri];
            if (InExtent(px, py)) out[count++] = {vx, vy, reach[ri], px, py};
        }
    }
    return count;
}

} // namespace

bool PadExitEndBad(const Conn* rec, bool to) {
    const int32_t n = rec->head.count;
    const int32_t comp = to ? rec->head.toComp : rec->head.fromComp;
    const int32_t pin = to ? rec->head.toPin : rec->head.fromPin;
    if (comp == 0 || n < 2) return false;
    const Crn &end = rec->crn[to ? n - 1 : 0], &nb = rec->crn[to ? n - 2 : 1];
    const int32_t layer = rec->crn[to ? n - 2 : 0].layer;
    if (layer == 0) return false;
    if (!InExtent(end.x, end.y) && !InExtent(nb.x, nb.y)) return false;
    const bool beyondUnrouted = n > 2 && rec->crn[to ? n - 3 : 1].layer == 0;
    if (!beyondUnrouted && PtPadDist(comp, pin, layer, nb.x, nb.y) == 0) {
        // One segment to the other end, a pin's pad lying on this pad
        // (stacked or overlapping pads, a connection of no length): the
        // copper never leaves the pads.
        return n > 2 || (to ? rec->head.fromComp : rec->head.toComp) == 0;
    }
    int32_t fromOblong = 0;
    return !(PadExitDirs(comp, pin, layer, &fromOblong) & DirBit(nb.x - end.x, nb.y - end.y));
}

namespace {

// Puts the trial into rec when both its ends leave their pads well (or
// only the first, with `firstOnly`) and the checker accepts its corners up
// to `last`, checked again after the reduction; true when it did.
bool KeepTrial(int32_t entry, Conn* rec, Conn* trial, int32_t last, bool firstOnly) {
    auto spoilt = [&] {
        return PadExitEndBad(trial, false) || (!firstOnly && PadExitEndBad(trial, true));
    };
    if (spoilt() || !DrcCheckConn(entry, trial, 0, last)) return false;
    connReduce(trial);
    if (spoilt()) return false;
    if (g_verbose) ConnDump(rec, "MendPadExits: before", 1);
    ConnCopy(rec, trial);
    if (g_verbose) ConnDump(rec, "MendPadExits: after", 1);
    return true;
}

// Tries the leads from the end through the exit point e back onto the
// route at corner `target`, through no bend or one; with `f`, through e
// and then the exit point f of the pin at `target` (its last corner). True
// when one passed the checker and was put into rec.
bool TryLeads(int32_t entry, Conn* rec, Conn* trial, const Crn& e, int32_t target,
              bool otherBad, const Crn* f = nullptr) {
    const Crn t = f ? *f : rec->crn[target];
    std::pair<int64_t, int64_t> bends[kJoinsMax];
    bool bent[kJoinsMax];
    const int32_t joins = Joins(e, t, bends, bent);
    for (int32_t ji = 0; ji < joins; ++ji) {
        ConnCopy(trial, rec);
        if (target > 1) CrnDelete(trial, 1, target - 1);
        const int32_t added = (bent[ji] ? 2 : 1) + (f ? 1 : 0);
        CrnInsert(trial, 0, added);
        trial->crn[1] = e;
        // (The bend on the layer and width the exit point's segment has.)
        if (bent[ji]) trial->crn[2] = LeadCorner(e, bends[ji].first, bends[ji].second);
        if (f) trial->crn[added] = *f;
        if (KeepTrial(entry, rec, trial, added + 1, otherBad)) return true;
    }
    return false;
}

// Replaces a route lying on its two overlapping pads by one segment from
// pin to pin on its first layer, where the checker accepts it.
bool StraightAcross(int32_t entry, Conn* rec) {
    auto* trial = static_cast<Conn*>(ScratchPush());
    ConnCopy(trial, rec);
    const int32_t n = trial->head.count;
    if (n > 2) CrnDelete(trial, 1, n - 2);
    const bool ok = !PadExitEndBad(trial, false) && !PadExitEndBad(trial, true) &&
                    DrcCheckConn(entry, trial, 0, 1);
    if (ok) ConnCopy(rec, trial);
    ScratchPop(trial);
    return ok;
}

// Replaces the route from the first end straight to the other pin by a
// lead out of each pad along an allowed direction (the nearest the other
// end's first), the two leads joined directly or through one bend, where
// the checker accepts it and both ends leave their pads well.
bool TryLeadPairs(int32_t entry, Conn* rec, Conn* trial, const ExitPoint* points,
                  int32_t count) {
    const int32_t n = rec->head.count;
    const Crn s = rec->crn[0], t = rec->crn[n - 1];
    const int32_t layer = rec->crn[n - 2].layer;
    ExitPoint others[kExitPointsMax];
    const int32_t otherCount =
        ExitPoints(rec->head.toComp, rec->head.toPin, layer, t.x, t.y, double(s.x) - t.x,
                   double(s.y) - t.y, others);
    for (int32_t a = 0; a < std::min<int32_t>(count, kPairLeadsTried); ++a)
        for (int32_t b = 0; b < std::min<int32_t>(otherCount, kPairLeadsTried); ++b) {
            const Crn e = LeadCorner(s, points[a].x, points[a].y);
            const Crn f = LeadCorner(s, others[b].x, others[b].y);
            if (TryLeads(entry, rec, trial, e, n - 1, false, &f)) return true;
        }
    return false;
}

// Tries the leads of one end (the first); true when one was put in.
bool MendFirstEnd(int32_t entry, Conn* rec) {
    const int32_t n = rec->head.count;
    const int32_t comp = rec->head.fromComp, pin = rec->head.fromPin;
    if (!PadExitEndBad(rec, false)) return false;
    // A lead must not spoil the other end (overlapping pads, a short route).
    const bool otherBad = PadExitEndBad(rec, true);
    const Crn s = rec->crn[0];
    const int32_t layer = s.layer;
    auto leftAsItIs = [&](const char* why) {
        if (g_verbose) DebugPrint("MendPadExits: end at [%d,%d] left: %s", s.x, s.y, why);
        return false;
    };
    if (Pinned(s) || Pinned(rec->crn[1])) return leftAsItIs("fixed corners");
    if (!InExtent(s.x, s.y)) return leftAsItIs("outside the maze");
    if (PtPadDist(comp, pin, layer, s.x, s.y) != 0) return leftAsItIs("short of its pad");
    // The first corner off the pad along the first layer's copper.
    int32_t k = 1;
    while (k < n - 1 && rec->crn[k].layer == layer && !rec->crn[k].via && !Pinned(rec->crn[k]) &&
           !(rec->crn[k].flags & kCrnArc) &&
           PtPadDist(comp, pin, layer, rec->crn[k].x, rec->crn[k].y) == 0)
        ++k;
    // A via on the pad's copper (the route changes layer before it leaves
    // the pad) moves to the exit point; the route is joined on the via's
    // other layer at the corner after it.
    const Crn& kc = rec->crn[k];
    const bool movesVia = kc.via && k < n - 1 && kc.layer != 0 && !Pinned(kc) &&
                          !(kc.flags & kCrnArc) && PtPadDist(comp, pin, layer, kc.x, kc.y) == 0;
    // A route that never leaves the pad before its other end, a pin whose
    // pad lies on this one: one straight segment between the two pins.
    if (k == n - 1 && rec->head.toComp != 0 && !movesVia &&
        PtPadDist(comp, pin, layer, kc.x, kc.y) == 0)
        return StraightAcross(entry, rec) || leftAsItIs("no straight segment across the pads");
    if (!movesVia && (PtPadDist(comp, pin, layer, kc.x, kc.y) == 0 || (kc.flags & kCrnArc)))
        return leftAsItIs("no corner off the pad before a fixed corner");
    // The corners a lead may pass over: up to the first via, layer change,
    // fixed or arc corner (which may still be joined).
    int32_t passable = k;
    while (passable < n - 1 && passable < k + kLookAhead && rec->crn[passable].layer == layer &&
           !rec->crn[passable].via && !Pinned(rec->crn[passable]) &&
           !(rec->crn[passable].flags & kCrnArc))
        ++passable;
    if (rec->crn[passable].flags & kCrnArc) passable = k;
    ExitPoint points[kExitPointsMax];
    const int32_t count = ExitPoints(comp, pin, layer, s.x, s.y, double(rec->crn[k].x) - s.x,
                                     double(rec->crn[k].y) - s.y, points);
    auto* trial = static_cast<Conn*>(ScratchPush());
    bool mended = false;
    for (int32_t pi = 0; pi < count && !mended; ++pi) {
        const ExitPoint& p = points[pi];
        Crn e = LeadCorner(s, p.x, p.y);
        if (movesVia) {
            e.via = kc.via;
            e.layer = kc.layer;
            e.width = kc.width;
            mended = TryLeads(entry, rec, trial, e, k + 1, otherBad);
            continue;
        }
        // The route is joined first where it is already as far out as the
        // exit point (so that the lead does not turn back past the pad),
        // then at its first corner off the pad.
        const int64_t out = p.reach * (p.vx * p.vx + p.vy * p.vy);
        auto along = [&](int32_t i) {
            return p.vx * (int64_t(rec->crn[i].x) - s.x) + p.vy * (int64_t(rec->crn[i].y) - s.y);
        };
        int32_t ahead = k;
        while (ahead < passable && along(ahead) < out)
            ++ahead;
        if (along(ahead) < out) ahead = k;
        const int32_t targets[2] = {ahead, k};
        for (int32_t ti = 0; ti < (ahead != k ? 2 : 1) && !mended; ++ti)
            mended = TryLeads(entry, rec, trial, e, targets[ti], otherBad);
    }
    // A route that reaches the other pin before any corner of it leaves this
    // pad: a lead out of each pad, the two joined.
    if (!mended && !movesVia && k == n - 1 && rec->head.toComp != 0)
        mended = TryLeadPairs(entry, rec, trial, points, count);
    ScratchPop(trial);
    if (g_verbose)
        DebugPrint("MendPadExits: end at [%d,%d] %s", s.x, s.y, mended ? "mended" : "not mended");
    return mended;
}

} // namespace

int32_t MendPadExits(int32_t entry, Conn* rec) {
    if (rec->head.count < 2) return 0;
    int32_t changed = MendFirstEnd(entry, rec) ? 1 : 0;
    ConnReverse(rec);
    if (rec->head.count >= 2 && MendFirstEnd(entry, rec)) changed = 1;
    ConnReverse(rec);
    return changed;
}

void MendAltPadExits() {
    auto* before = static_cast<Conn*>(ScratchPush());
    auto* after = static_cast<Conn*>(ScratchPush());
    for (int32_t n = 1; n <= AltCount(); ++n)
        AltConnRewrite(n, before, after,
                       [](int32_t entry, Conn* c) { return MendPadExits(entry, c) != 0; });
    ScratchPop(after);
    ScratchPop(before);
}
