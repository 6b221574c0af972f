// Pushing the stitch points sideways. Each point's reach starts small and
// grows to the half width plus clearance of the segment's copper; a point
// blocked on one side moves half a step away, one blocked on both sides is
// centred between two pads when the gap holds the copper, else the next
// mode is tried: gathering first (nothing moves), then the router's push in
// the modes the pass and the design allow, and last, where copper may
// leave the grid, a gathering whose move halves each time it turns back
// between two blockers (in the run's last sweep down to a finer move
// between two pins of a row). Path ends and vias stay where they are; a corner
// between two straight segments that no mode clears is left to the other
// segment, which shoves it the other way. A point that no mode clears
// between two pads whose gap cannot hold its copper marks that gap wherever
// the two pads face each other that narrowly, not only across itself. Then
// off-grid points are snapped back to the grid and runs of points are
// aligned where the copper fits.
#include <algorithm>
#include <cstdlib>

#include "db/comps.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/paddist.h"
#include "db/pool.h"
#include "db/shellsvc.h"
#include "router/gather.h"
#include "router/maze.h"
#include "router/mzgrid.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "router/windowrevisit.h"
#include "rules/clearcore.h"
#include "rules/ruleadapt.h"
#include "rules/stitch.h"
#include "rules/viaclear.h"

namespace {

enum : int32_t {
    kShoveTries = 16,     // steps of one mode before it gives up, per cell of the pitch
    kShoveFinestPart = 8, // a point turned back between two blockers moves down to step / 8
    kShoveFinestPadPart = 32, // ... and between two pins of a row down to step / 32
    kModeGather = 0,
    kModePush = 1,
    kModePush2 = 2,
    kModePushLast = 3,
};

// The tries of one mode for the points in hand: a finer grid takes
// proportionally more (and smaller) steps to the same distance.
int32_t s_tries = kShoveTries;

struct Probe {
    int32_t r1, r2;
};

Probe ProbeOf(const StitchPoint& p) {
    const int32_t h = g_stitch.step / 2;
    return Probe{p.run - h, p.run + h};
}

// A side's gathering as GatherSegBlockers left it: true when blocked; *pad
// the first pad entry met.
bool Blocked(int32_t free, const ObjList& list, int32_t* pad) {
    *pad = 0;
    if (free && list.count == 0) return false;
    if (list.count > 0 && list.entry[0] > 0 && ObjEntry(list.entry[0])->type == kObjPad)
        *pad = list.entry[0];
    return true;
}

// Gathering on one side: true when blocked; *pad the first pad entry met.
bool GatherBlocked(int32_t x, const Probe& pr, int32_t reach, int32_t dir, int32_t* pad) {
    ScratchRecord<ObjList> list;
    const int32_t side = dir > 0 ? kDirBelowX : kDirAboveX;
    const int32_t free = GatherSegBlockers(x, pr.r1, x, pr.r2, kClearKindSeg, g_stitch.layer,
                                           StitchProbeExtra(reach), ClearEntry(), list.get(),
                                           g_stitch.transposed, side);
    return Blocked(free, *list.get(), pad);
}

// Gathering on both sides of one place from one candidate search: *hi and
// *lo blocked, *hiPad and *loPad the first pad entry met on each.
void GatherBlockedSides(int32_t x, const Probe& pr, int32_t reach, bool* hi, int32_t* hiPad,
                        bool* lo, int32_t* loPad) {
    ScratchRecord<ObjList> below, above;
    int32_t freeBelow = 0, freeAbove = 0;
    GatherSegBlockerSides(x, pr.r1, x, pr.r2, kClearKindSeg, g_stitch.layer,
                          StitchProbeExtra(reach), ClearEntry(), g_stitch.transposed, below.get(),
                          &freeBelow, above.get(), &freeAbove);
    *hi = Blocked(freeBelow, *below.get(), hiPad);
    *lo = Blocked(freeAbove, *above.get(), loPad);
}

bool PushBlocked(int32_t x, const Probe& pr, int32_t reach, int32_t dir) {
    return ClearPush(x, pr.r1, pr.r2, kClearKindSeg, g_stitch.layer, StitchProbeExtra(reach), dir,
                     g_stitch.transposed) != 0;
}

// One mode's stepping from the point's starting coordinate; 1 cleared.
// A point blocked on one side moves half a step away. With refine, a move
// that turns back (the other side is blocked now) knows that the room lies
// between the two places, and every turn halves the move, so a gap
// narrower than a step between two blockers is still found. With finePads,
// a move that turns back between two pads of one component halves further
// (down to step / kShoveFinestPadPart): a row of pins whose pitch the grid
// does not divide may leave the copper room only about the middle of the
// gap between two pins, narrower than a finest move.
int32_t StepMode(StitchPoint* p, int32_t mode, bool refine = false, bool finePads = false) {
    const int32_t hwc = g_stitch.reach, half = g_stitch.step / 2;
    const int32_t finest = std::max(1, g_stitch.step / kShoveFinestPart);
    const int32_t finestPads = std::max(1, g_stitch.step / kShoveFinestPadPart);
    int32_t move = half, lastSide = 0;
    int32_t x = p->start;
    int32_t reach = std::min(hwc, half);
    int16_t flags = mode == kModeGather || mode == kModePush ? 0 : kStSecondary;
    const Probe pr = ProbeOf(*p);
    int32_t lastPad = 0; // the pad that blocked the side of the previous step
    for (int32_t t = 0; t < s_tries; ++t) {
        int32_t hiPad = 0, loPad = 0;
        bool hi, lo;
        if (mode == kModeGather) {
            GatherBlockedSides(x, pr, reach, &hi, &hiPad, &lo, &loPad);
        } else {
            hi = PushBlocked(x, pr, reach, +1);
            lo = PushBlocked(x, pr, reach, -1);
        }
        if (hi) flags |= kStHighOccupied;
        if (lo) flags |= kStLowOccupied;
        if (!hi && !lo) {
            if (reach >= hwc) {
                p->shove = x;
                p->flags = int16_t(p->flags | flags);
                return 1;
            }
            reach = std::min(reach + g_stitch.step, hwc);
            continue;
        }
        if (hi && lo) {
            p->shove = x;
            if (mode == kModeGather && hiPad && loPad && !(DbHdr().flags & kHdrGridOnly) &&
                stitchCentreBetweenPads(p, loPad, hiPad)) {
                p->flags = int16_t(p->flags | flags | kStCentred);
                return 1;
            }
            p->flags = int16_t(p->flags | flags | kStHighBlocked | kStLowBlocked);
            return 0;
        }
        const int32_t side = hi ? -1 : 1;
        const int32_t pad = hi ? hiPad : loPad;
        if (refine && lastSide == -side) {
            const bool pins = finePads && pad && lastPad && pad != lastPad &&
                              ObjEntry(pad)->index == ObjEntry(lastPad)->index;
            move = std::max(pins ? finestPads : finest, move / 2);
        }
        lastSide = side;
        lastPad = pad;
        x += side * move;
        reach = std::min(reach + half, hwc);
    }
    p->shove = x;
    p->flags = int16_t(p->flags | flags);
    return 0;
}

void SetEdges(StitchPoint* p, int32_t reach) {
    p->low = p->shove - reach;
    p->high = p->shove + reach;
}

// Clears one point; 1 cleared. finePads: the last try may settle in the
// narrow middle between two pins of a row (StepMode).
int32_t ShovePoint(StitchPoint* p, int32_t k, bool earlierFailed, bool finePads) {
    if (StepMode(p, kModeGather)) return 1;
    if (ClearForceFast() && (g_shove.shoveFailed || (earlierFailed && k >= 2))) {
        p->flags = kStGivenUp;
        p->shove = p->start;
        SetEdges(p, 0);
        return 0;
    }
    const bool fast = ClearFastRun();
    const uint16_t hdr = DbHdr().flags;
    if (!fast && StepMode(p, kModePush)) return 1;
    if (!fast && (hdr & kHdrStitchPush2) && StepMode(p, kModePush2)) return 1;
    if (!fast && (hdr & kHdrStitchPushLast) && StepMode(p, kModePushLast)) return 1;
    // the last try: the room between two blockers that no whole move of
    // half a step reaches, where copper may leave the grid
    if (!(hdr & kHdrGridOnly) && StepMode(p, kModeGather, true, finePads)) return 1;
    p->flags = int16_t(p->flags | kStNotCleared);
    return 0;
}

// The box of pad entry e on the layer in the stitching frame (shove axis
// first); false without a shape there.
bool PadFrameBox(int32_t e, int32_t layer, int32_t* s0, int32_t* s1, int32_t* r0, int32_t* r1) {
    PlacedPin placed;
    PlacedPad pad;
    CompPinPadGet(ObjEntry(e)->index, ObjEntry(e)->link, layer, &placed, &pad);
    int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    for (int32_t j = 0; j < pad.count; ++j) {
        const PlacedShape& sh = pad.shape[j];
        if (sh.code == kPadUndef) continue;
        minX = std::min(minX, sh.minX);
        minY = std::min(minY, sh.minY);
        maxX = std::max(maxX, sh.maxX);
        maxY = std::max(maxY, sh.maxY);
    }
    if (minX > maxX) return false;
    const bool t = g_stitch.transposed != 0;
    *s0 = t ? minY : minX;
    *s1 = t ? maxY : maxX;
    *r0 = t ? minX : minY;
    *r1 = t ? maxX : maxY;
    return true;
}

// The sum of the distances from the pads lo and hi to the point (shove,
// run) of the frame.
int64_t PadGapAt(const MapObj& lo, const MapObj& hi, int32_t shove, int32_t run) {
    int32_t x, y;
    StitchWorld(shove, run, &x, &y);
    return int64_t(PadSegDist(lo.index, lo.link, g_stitch.layer, x, y, x, y)) +
           PadSegDist(hi.index, hi.link, g_stitch.layer, x, y, x, y);
}

// A point that no mode cleared between two pads whose gap is narrower than
// its copper needs: no shove of any kind makes room there, so every row of
// maze cells over the stretch where the two pads face each other and the
// gap stays that narrow gets the temporary mark of a failed point across
// the gap, and the next search keeps out of it instead of finding it again
// one cell further along.
void MarkNarrowPadGap(const StitchPoint& p) {
    if (g_stitch.diagonal) return;
    const Probe pr = ProbeOf(p);
    int32_t hiPad = 0, loPad = 0;
    if (!GatherBlocked(p.start, pr, g_stitch.reach, +1, &hiPad) || !hiPad) return;
    if (!GatherBlocked(p.start, pr, g_stitch.reach, -1, &loPad) || !loPad || loPad == hiPad) return;
    const MapObj &lo = *ObjEntry(loPad), &hi = *ObjEntry(hiPad);
    const int64_t need = 2 * int64_t(g_stitch.half + ClearSpacing(g_stitch.layer, kProbePad));
    if (PadGapAt(lo, hi, p.start, p.run) >= need) return;
    int32_t ls0, ls1, lr0, lr1, hs0, hs1, hr0, hr1;
    if (!PadFrameBox(loPad, g_stitch.layer, &ls0, &ls1, &lr0, &lr1) ||
        !PadFrameBox(hiPad, g_stitch.layer, &hs0, &hs1, &hr0, &hr1))
        return;
    const int32_t s0 = ls1, s1 = hs0; // the gap across
    const int32_t r0 = std::max(lr0, hr0), r1 = std::min(lr1, hr1);
    if (s0 >= s1 || r0 > r1 || p.start <= s0 || p.start >= s1) return;
    const int32_t h = std::max(1, g_mzGrid.h);
    const int32_t os = g_stitch.transposed ? g_mzGrid.oy : g_mzGrid.ox;
    const int32_t orun = g_stitch.transposed ? g_mzGrid.ox : g_mzGrid.oy;
    // the first cell centre beyond v
    auto next = [h](int32_t v, int32_t origin) {
        return origin + (ClearFloorDiv(v - origin, h) + 1) * h;
    };
    for (int32_t run = next(r0 - 1, orun); run <= r1; run += h) {
        if (PadGapAt(lo, hi, p.start, run) >= need) continue;
        for (int32_t v = next(s0, os); v < s1; v += h)
            stitchMarkCell(v, run, kCellTempMark);
    }
}

bool OffGrid(const StitchPoint& p) {
    return p.shove % ClearGrid() != 0;
}

// True when the segment after segment i goes on from its end on the same
// layer, straight, inside the maze and with a free end: the stitching
// clears it, and links its first point from the last point laid.
bool NextSegStitched(const Conn* path, int32_t i) {
    if (i + 2 >= path->head.count) return false;
    const Crn &a = path->crn[i + 1], &b = path->crn[i + 2];
    if (!a.layer || a.layer != path->crn[i].layer || (a.x != b.x && a.y != b.y)) return false;
    constexpr uint8_t kFixed = kCrnLocked | kCrnLatched; // a fixed end
    if ((a.flags & kFixed) && (b.flags & kFixed)) return false;
    int32_t x0, y0, x1, y1;
    StitchWorld(a.x, a.y, &x0, &y0);
    StitchWorld(b.x, b.y, &x1, &y1);
    return MzClipSeg(x0, y0, x1, y1, 0) != 0;
}

// True when point k, which no mode cleared, is left to the neighbouring
// segment: a corner of the path between two of its segments, without a
// via and not at an end of the path (the segment's first point when it is
// not the path's first segment, linked from the last point laid, or its
// last point when the next segment is stitched). A path the search found
// again after its shove failed keeps its corners, whose failure marks the
// maze where they stand.
bool FreeCorner(const Conn* path, const StitchPoint& p, int32_t k) {
    if (p.via || g_stitch.diagonal || StitchFixedPoint(k) || (MzFlags & kMzLoopPrevent))
        return false;
    const bool atStart = p.start == g_stitch.startX && p.run == g_stitch.startY;
    const bool atEnd = p.start == g_stitch.endX && p.run == g_stitch.endY;
    return (k == 0 && atStart && g_stitch.segment > 0) ||
           (k == g_stitch.count - 1 && atEnd && NextSegStitched(path, g_stitch.segment));
}

} // namespace

int32_t stitchShovePoints(const Conn* path, int32_t) {
    StitchPoint* pts = StitchPoints();
    s_tries = kShoveTries * g_mzGrid.fineness;
    bool failed = false;
    for (int32_t k = 0; k < g_stitch.count; ++k) {
        StitchPoint* p = &pts[k];
        if ((p->flags & kStOutside) || StitchFixedPoint(k)) {
            SetEdges(p, g_stitch.reach);
            continue;
        }
        // In the run's last sweep, which leaves no later pass to the
        // connection, a point between two pins of a row may settle in the
        // narrow middle of their gap; a corner the neighbouring segment can
        // take is left to it as before.
        const bool finePads = RevisitLastSweep() && !FreeCorner(path, *p, k);
        if (ShovePoint(p, k, failed, finePads)) {
            SetEdges(p, g_stitch.reach);
        } else if (FreeCorner(path, *p, k)) {
            // a corner shoved only across this segment cannot leave copper
            // that lies along the segment: it is left to the neighbouring
            // segment, which shoves it the other way, and the link from the
            // points either side joins them
            p->flags = kStSkip;
            p->shove = p->start;
            SetEdges(p, 0);
        } else {
            MarkNarrowPadGap(*p);
            if (!(p->flags & kStSkip)) SetEdges(p, g_stitch.reach);
            failed = true;
        }
    }
    return failed ? 0 : 1;
}

int32_t stitchCentreBetweenPads(StitchPoint* p, int32_t lowPad, int32_t highPad) {
    const Probe pr = ProbeOf(*p);
    int32_t x1, y1, x2, y2;
    StitchWorld(p->shove, pr.r1, &x1, &y1);
    StitchWorld(p->shove, pr.r2, &x2, &y2);
    const MapObj &lo = *ObjEntry(lowPad), &hi = *ObjEntry(highPad);
    const int32_t dl = PadSegDist(lo.index, lo.link, g_stitch.layer, x1, y1, x2, y2);
    const int32_t dh = PadSegDist(hi.index, hi.link, g_stitch.layer, x1, y1, x2, y2);
    const int32_t need = g_stitch.half + ClearSpacing(g_stitch.layer, kProbePad);
    if (int64_t(dl) + dh < 2 * int64_t(need)) return 0;
    p->shove += (dh - dl) / 2;
    return 1;
}

int32_t stitchMovePoint(StitchPoint* p, int32_t shove) {
    const Probe pr = ProbeOf(*p);
    int32_t x1, y1, x2, y2;
    StitchWorld(shove, pr.r1, &x1, &y1);
    StitchWorld(shove, pr.r2, &x2, &y2);
    if (!GatherIsEmpty(x1, y1, x2, y2, kClearKindSeg, g_stitch.layer, g_stitch.half, ClearEntry(),
                       0))
        return 0;
    p->shove = shove;
    SetEdges(p, g_stitch.reach);
    return 1;
}

void stitchSnapPoints() {
    StitchPoint* pts = StitchPoints();
    const int32_t g = ClearGrid();
    int32_t dir = 1;
    for (int32_t k = 0; k < g_stitch.count; ++k) {
        StitchPoint* p = &pts[k];
        if (!OffGrid(*p) || (p->flags & (kStOutside | kStNotCleared)) || StitchFixedPoint(k))
            continue;
        const int32_t down = ClearFloorDiv(p->shove, g) * g, up = down + g;
        if (stitchMovePoint(p, dir > 0 ? up : down)) continue;
        if (stitchMovePoint(p, dir > 0 ? down : up)) {
            dir = -dir;
            continue;
        }
        p->flags = int16_t(p->flags | kStOffGrid);
    }
}

void stitchAlignRuns() {
    StitchPoint* pts = StitchPoints();
    const int32_t n = g_stitch.count;
    // a point takes its neighbour's offset from the segment's line (the same
    // coordinate on a straight segment)
    auto pull = [&](int32_t k, int32_t from) {
        StitchPoint* p = &pts[k];
        const int32_t target = p->start + (pts[from].shove - pts[from].start);
        if (p->shove == target || OffGrid(*p) || StitchFixedPoint(k)) return;
        if (p->flags & (kStOutside | kStNotCleared | kStSkip)) return;
        stitchMovePoint(p, target);
    };
    for (int32_t k = 1; k < n; ++k)
        pull(k, k - 1);
    for (int32_t k = n - 2; k >= 0; --k)
        pull(k, k + 1);
}
