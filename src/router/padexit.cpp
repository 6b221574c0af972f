// The exits of pads: the directions a pad's shape allows, the directions of
// its nearest in-line neighbours, the directions of nearby objects of other
// nets, and the direction in which a route should leave toward its course.
// The object probes read the object map's cells only; nothing is allocated.
#include <algorithm>
#include <cstdint>

#include "db/comps.h"
#include "db/dbheader.h"
#include "db/geom.h"
#include "db/symbols.h"
#include "db/thru.h"
#include "router/mzgrid.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "router/padexit.h"
#include "router/urstate.h"

namespace {

enum : int32_t {
    kPadFlagAnyExit = 0x1,  // layer block flag: leave in any direction
    kPadFlagAxisExit = 0x2, // layer block flag: leave along the long axis only
    // Angles count 60 units to a degree, so a quarter turn is 90 * 60 = 5400 and a full turn
    // 21600.
    kQuarterTurn = 5400,
    kSmallPartPins = 7, // parts of at most this many pins leave orthogonally
    kDiagonalsOn = 0x1, // bit of the sweep's diagonal mode
    kProbeDirs = 4,
    kMaxCandidates = 4,
};

// Neighbour direction in the symbol's frame -> direction bit, by quarter
// turns of the component.
constexpr int32_t kAbove[4] = {kDirN, kDirW, kDirS, kDirE};
// A left neighbour of a part turned once (angle 5400, index 1) lies to the south: each step of the
// index moves the direction a quarter turn counterclockwise.
constexpr int32_t kLeft[4] = {kDirW, kDirS, kDirE, kDirN};
constexpr int32_t kBelow[4] = {kDirS, kDirE, kDirN, kDirW};
constexpr int32_t kRight[4] = {kDirE, kDirN, kDirW, kDirS};

// The reach in database units; the blocker probes and the turn's look-ahead share it, so both
// judge the same neighbourhood of the pad.
int32_t ProbeReach() {
    return kExitProbeUserUnits * DbHdr().userUnit;
}

} // namespace

// Width and height are maximised apart and may come from different shapes; a block without shapes
// gives 0 by 0. The count is capped at the size of the shape array.
void PadBlockSize(const ThruLayer& block, int32_t* width, int32_t* height) {
    *width = *height = 0;
    for (int32_t j = 0; j < std::min<int32_t>(block.shapeCount, kThruShapes); ++j) {
        *width = std::max(*width, block.shape[j].ext[0] + block.shape[j].ext[2]);
        *height = std::max(*height, block.shape[j].ext[1] + block.shape[j].ext[3]);
    }
}

// Starts from shape 0 without looking at the count or the codes, so undefined shapes widen this
// box too.
void PlacedPadBox(const PlacedPad& pad, int32_t* minX, int32_t* minY, int32_t* maxX,
                  int32_t* maxY) {
    *minX = pad.shape[0].minX, *minY = pad.shape[0].minY;
    *maxX = pad.shape[0].maxX, *maxY = pad.shape[0].maxY;
    for (int32_t j = 1; j < pad.count; ++j) {
        *minX = std::min(*minX, pad.shape[j].minX);
        *minY = std::min(*minY, pad.shape[j].minY);
        *maxX = std::max(*maxX, pad.shape[j].maxX);
        *maxY = std::max(*maxY, pad.shape[j].maxY);
    }
}

// The box starts inverted and a defined shape turns it the right way round, so the closing
// comparison alone tells whether one was found.
bool PlacedPadDefinedBox(const PlacedPad& pad, int32_t* minX, int32_t* minY, int32_t* maxX,
                         int32_t* maxY) {
    *minX = *minY = INT32_MAX;
    *maxX = *maxY = INT32_MIN;
    for (int32_t j = 0; j < pad.count; ++j) {
        const PlacedShape& sh = pad.shape[j];
        if (sh.code == kPadUndef) continue;
        *minX = std::min(*minX, sh.minX);
        *minY = std::min(*minY, sh.minY);
        *maxX = std::max(*maxX, sh.maxX);
        *maxY = std::max(*maxY, sh.maxY);
    }
    return *minX <= *maxX;
}

// A free node (component 0) or an end on no particular layer has no pad to restrict it; otherwise
// the pad is placed here and judged by PlacedPadExitDirs.
int32_t PadExitDirs(int32_t comp, int32_t pin, int32_t layer, int32_t* out) {
    if (out) *out = 0;
    if (comp == 0 || layer == 0) return kDirsAny;
    PlacedPin placed;
    PlacedPad pad;
    CompPinPadGet(comp, pin, layer, &placed, &pad);
    return PlacedPadExitDirs(comp, placed, pad, layer, out);
}

// The order of the tests decides: no copper beats the flags, the any-exit flag beats the shape,
// and the axis flag beats the leniency for small parts. Callers that hold a placed pad already
// come here directly and save a second placing.
int32_t PlacedPadExitDirs(int32_t comp, const PlacedPin& placed, const PlacedPad& pad,
                          int32_t layer, int32_t* out) {
    if (out) *out = 0;
    if (pad.count == 0 || pad.shape[0].code == kPadUndef) return kDirsNone;
    if (pad.flags & kPadFlagAnyExit) return kDirsAny;
    if (pad.angle != 0) {
        // A turned pad is left along its long axis, both ways: the pair of
        // diagonal directions of the quadrant the axis lies in (every
        // segment strictly between two axes is diagonal to DirBit), exact
        // at 45 degrees. A pad as wide as tall is left any way.
        ThruLayer block;
        // The sides are compared on the unturned block, since the upright box round a turned pad
        // no longer shows which side is the long one.
        ThruPadGet(placed.thru, layer, &block);
        int32_t w, h;
        PadBlockSize(block, &w, &h);
        if (w == h) return kDirsAny;
        // An axis has no heading, so it is taken modulo a half turn. A pad turned by 2700 and
        // wider than tall has its axis at 2700, giving NE and SW; one taller than wide has it at
        // 2700 + 5400 = 8100, giving NW and SE.
        const int32_t axis = (pad.angle + (h > w ? kQuarterTurn : 0)) % (2 * kQuarterTurn);
        return axis < kQuarterTurn ? kDirsNESW : kDirsSENW;
    }
    int32_t minX, minY, maxX, maxY;
    PlacedPadBox(pad, &minX, &minY, &maxX, &maxY);
    const int64_t w = int64_t(maxX) - minX, h = int64_t(maxY) - minY;
    if (w == h) return kDirsAny;
    // The flag binds small parts as well, and leaves *out at 0 although the mask is the same as
    // the one below.
    if (pad.flags & kPadFlagAxisExit) return h > w ? kDirsNS : kDirsEW;
    if (SymPinCount(CompRef(comp)->symbol) <= kSmallPartPins) return kDirsOrtho;
    if (out) *out = 1;
    return h > w ? kDirsNS : kDirsEW;
}

// Finds the pins in the same row or column as this pin in the symbol's own frame and returns the
// board directions of the nearest, several when they tie. The result is 0 when no pin is in line
// or when the ties lie on all four sides.
int32_t PadNeighbourDirs(int32_t comp, int32_t pin) {
    const Component* c = CompRef(comp);
    // Only at whole quarter turns do the symbol's axes match the board's; the range test also
    // keeps the table index q within 0 to 3.
    if (c->angle % kQuarterTurn != 0 || c->angle < 0 || c->angle >= 4 * kQuarterTurn)
        return kDirsAny;
    const int32_t q = c->angle / kQuarterTurn;
    const int32_t count = SymPinCount(c->symbol);
    SymbolPin me;
    SymPinGet(c->symbol, pin, &me);
    int64_t best = -1;
    int32_t mask = 0;
    for (int32_t p = 1; p <= count; ++p) {
        if (p == pin) continue;
        SymbolPin o;
        SymPinGet(c->symbol, p, &o);
        const int64_t dx = int64_t(o.x) - me.x, dy = int64_t(o.y) - me.y;
        // Exactly one offset must be non-zero: (0, 50) is in line, while (30, 50) and (0, 0) are
        // skipped.
        if ((dx != 0) == (dy != 0)) continue; // not in line, or on the pin itself
        const int64_t d = dx != 0 ? (dx < 0 ? -dx : dx) : (dy < 0 ? -dy : dy);
        const int32_t bit = dy > 0 ? kAbove[q] : dy < 0 ? kBelow[q] : dx < 0 ? kLeft[q] : kRight[q];
        // A nearer pin replaces the mask and an equally near one adds to it: pins 100 to the left,
        // 100 to the right and 200 above an unturned pin give W and E, without N.
        if (best < 0 || d < best) {
            best = d;
            mask = bit;
        } else if (d == best) {
            mask |= bit;
        }
    }
    if (mask == kDirsOrtho) return 0;
    if (mask & ~kDirsOrtho) ErrReport(kErrNeighbourDiagonal, mask);
    return mask;
}

// Steps outward from the point along the four axes, one grid at a time, until a cell holds an
// obstacle or pad not of this net, then returns the directions of the nearest such hits.
int32_t ExitBlockerDirs(int32_t x, int32_t y, int32_t layer, int32_t net) {
    static constexpr int32_t kBits[kProbeDirs] = {kDirN, kDirE, kDirS, kDirW};
    static constexpr int32_t kDx[kProbeDirs] = {0, 1, 0, -1};
    static constexpr int32_t kDy[kProbeDirs] = {1, 0, -1, 0};
    const int32_t reach = ProbeReach(), g = g_mzGrid.g;
    const int32_t steps = g > 0 ? reach / g : 0;
    int64_t dist[kProbeDirs];
    int32_t bit[kProbeDirs];
    ObjList list;
    for (int32_t d = 0; d < kProbeDirs; ++d) {
        bit[d] = kBits[d];
        // One more than the reach stands for nothing found, so a clear direction sorts behind any
        // obstacle hit.
        dist[d] = int64_t(reach) + 1;
        bool hit = false;
        for (int32_t s = 1; s <= steps && !hit; ++s) {
            const int32_t px = x + kDx[d] * s * g, py = y + kDy[d] * s * g;
            MapCellObjects(px, py, layer, &list);
            for (int32_t i = 0; i < list.count; ++i) {
                const int32_t e = list.entry[i];
                if (e < 0) {
                    // A negative entry carries a net number with its sign turned. Meeting the own
                    // net ends the look at this cell only; the probe goes on to the next step.
                    if (-e == net) break;
                    continue;
                }
                const MapObj& o = *ObjEntry(e);
                // Net 0 means no net, so two objects without a net do not count as connected.
                if (o.net == net && net != 0) break;
                if (o.type == kObjObstacle) {
                    dist[d] = int64_t(s) * g;
                    hit = true;
                    break;
                }
                if (o.type == kObjPad) {
                    PlacedPin p;
                    CompPinXY(o.index, o.link, &p);
                    // A pad is measured to its pin position, not to the cell where the probe met
                    // it, so equally spaced neighbours tie even when the grid does not match their
                    // pitch.
                    dist[d] = PtDist(x, y, p.x, p.y);
                    hit = true;
                    break;
                }
            }
        }
    }
    // Stable bubble sort by distance.
    for (int32_t i = 0; i < kProbeDirs - 1; ++i)
        for (int32_t j = 0; j < kProbeDirs - 1 - i; ++j)
            if (dist[j] > dist[j + 1]) {
                std::swap(dist[j], dist[j + 1]);
                // The bits move with their distances; equal distances keep the order N, E, S, W.
                std::swap(bit[j], bit[j + 1]);
            }
    if (dist[0] > reach) return 0;
    // The two nearest directions are taken, and further ones only when they tie with the second:
    // with a reach of 150, distances 50, 100, 100 and 151 give the first three.
    int32_t n = 2;
    while (n < kProbeDirs && dist[n] == dist[1])
        ++n;
    if (n > kMaxCandidates) ErrReport(kErrExitCandidates, n);
    int32_t mask = 0;
    for (int32_t i = 0; i < n; ++i)
        if (dist[i] < reach) mask |= bit[i];
    return mask;
}

// Picks the direction from the first corner toward the course, with a the allowed mask and b the
// blocked one. Free directions are tried first, then blocked ones, so that a crowded pad still
// gets an exit; 0 means no allowed direction leads that way.
int32_t ExitTurnDir(const Conn* rec, int32_t a, int32_t b) {
    const int32_t count = rec->head.count;
    if (count < 2) return 0;
    const Crn& s = rec->crn[0];
    const int32_t reach = ProbeReach();
    // The course is aimed at the first corner beyond the reach or with a via, so small jogs near
    // the pad do not sway the choice; without one, the last corner serves.
    int32_t k = count - 1;
    for (int32_t i = 1; i < count; ++i)
        if (PtDist(s.x, s.y, rec->crn[i].x, rec->crn[i].y) > reach || rec->crn[i].via) {
            k = i;
            break;
        }
    const int64_t dx = int64_t(rec->crn[k].x) - s.x, dy = int64_t(rec->crn[k].y) - s.y;
    const int64_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    auto avail = [&](int32_t bit) { return (a & bit) && !(b & bit); };
    auto allowed = [&](int32_t bit) { return (a & bit) != 0; };
    // Rules 1 and 3 with a test of availability.
    auto straight = [&](auto ok) -> int32_t {
        // The longer offset must win outright; at exactly 45 degrees this rule gives nothing.
        if (ay > ax && dy > 0 && ok(kDirN)) return kDirN;
        if (ay > ax && dy < 0 && ok(kDirS)) return kDirS;
        if (ax > ay && dx > 0 && ok(kDirE)) return kDirE;
        if (ax > ay && dx < 0 && ok(kDirW)) return kDirW;
        return 0;
    };
    auto loose = [&](auto ok) -> int32_t {
        if (dy > 0 && ok(kDirN)) return kDirN;
        if (dy < 0 && ok(kDirS)) return kDirS;
        if (dx > 0 && ok(kDirE)) return kDirE;
        if (dx < 0 && ok(kDirW)) return kDirW;
        return 0;
    };
    if (int32_t d = straight(avail)) return d;
    if (CurSweep().diagonal & kDiagonalsOn) {
        // Diagonals are checked against the allowed mask only; ExitBlockerDirs reports none as
        // blocked. A zero offset fits both sides, so a course due north tries NE before NW.
        if (dx >= 0 && dy >= 0 && allowed(kDirNE)) return kDirNE;
        if (dx <= 0 && dy >= 0 && allowed(kDirNW)) return kDirNW;
        if (dx >= 0 && dy <= 0 && allowed(kDirSE)) return kDirSE;
        if (dx <= 0 && dy <= 0 && allowed(kDirSW)) return kDirSW;
    }
    // Accepts the lesser offset too: for a course of (100, 20) with orthogonal exits allowed and E
    // blocked, the rules above find nothing and this one returns N.
    if (int32_t d = loose(avail)) return d;
    if (int32_t d = straight(allowed)) return d;
    if (int32_t d = loose(allowed)) return d;
    return 0;
}
