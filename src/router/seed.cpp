// Seeding the ends of a gap into the maze and the exit list. The exit
// nodes live in a pool of their own that every seeding resets; the seeds
// go through mzSeedCell, which queues (first end, or both ends when asked)
// or only marks (the second end's target area).
#include "router/seed.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "db/altjournal.h"
#include "db/comps.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/names.h"
#include "db/nets.h"
#include "db/pool.h"
#include "db/symbols.h"
#include "db/thru.h"
#include "router/completion.h"
#include "router/costs.h"
#include "router/layertab.h"
#include "router/maze.h"
#include "router/mzgrid.h"
#include "router/objtable.h"
#include "router/padexit.h"
#include "router/path.h"
#include "router/prep.h"
#include "router/rulesvc.h"
#include "router/urstate.h"
#include "router/viamap.h"
#include "router/wave.h"

namespace {

enum : int32_t {
    kLayerNoExit = 0x0008, // layer flag: pads are not left on this layer
    kObjVisited = 0x08,    // entry flag of the shared-pad walk
    kCrnFixed = kCrnLocked | kCrnLatched,
    // Via-map bits that keep a via seed off a point.
    kViaKeepOff = kViaOnPad | kViaTemp | kViaEdgeReach,
    kTrialCorners = 4,
    kTurnedLeadSteps = 16, // quarter-grid steps out along a turned pad's axis, per pitch cell
    kEscapeViaSteps = 4,   // quarter-grid steps out along a diagonal for an escape via
    kSpacePad = 1,         // spacing class of a pad ...
    kSpaceVia = 2,         // ... against the kind of a via
};
constexpr double kPi = 3.1415926535;
constexpr double kMinutesPerPi = 10800;

struct ExitList {
    int32_t pool = 0;
    ExitNode* head = nullptr;
    ExitNode* tail = nullptr;
    int32_t count = 0;
};
ExitList s_exits;
// Set while a pad end that took no seed is walked again (SeedExits): a cell
// holding only the rule mark of an earlier check, and the marks on the four
// cells beside it, then yield to a lead that keeps the rules.
bool s_leadOverRuleMarks = false;

// True when an exit cell of the side holds the side's seed.
bool SideHoldsSeed(int32_t side) {
    const uint8_t want = side ? 1 : 0;
    for (const ExitNode* n = s_exits.head; n; n = n->next)
        if (n->side == want && g_maze.mazeIndex[n->layer] &&
            (MazeGet(n->x, n->y, n->layer) & kCellLow6) == ((side ? kDirSide : 0) | kDirSeed))
            return true;
    return false;
}

// Lifts the rule mark (the code only, the route marks stay) off the cell.
void LiftRuleMark(int32_t x, int32_t y, int32_t layer) {
    const int32_t cell = MazeGet(x, y, layer);
    if ((cell & kCellLow6) == kCellRuleMark) MazeSet(x, y, layer, cell & kCellMarks);
}

// True when the cell holds only a rule mark that yields to a lead off a pad
// end left without seeds (s_leadOverRuleMarks).
bool YieldsToLead(int32_t x, int32_t y, int32_t layer) {
    if (!s_leadOverRuleMarks) return false;
    const int32_t cell = MazeGet(x, y, layer);
    return (cell & kCellLow6) == kCellRuleMark && (cell & kCellMarks) != kCellMark2;
}

// Lifts the rule marks off a cell that a lead keeping the rules reaches and
// off the four cells beside it, so that the search can leave the seed there.
void LiftRuleMarksAround(int32_t x, int32_t y, int32_t layer) {
    static constexpr int32_t kBeside[5][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const MzGridState& m = g_mzGrid;
    for (const auto& d : kBeside) {
        const int32_t px = x + d[0], py = y + d[1];
        if (px >= 0 && px < m.w && py >= 0 && py < m.r) LiftRuleMark(px, py, layer);
    }
}

int32_t LayerCount() {
    return std::clamp<int32_t>(DbHdr().layerCount, 0, kMaxLayers);
}

bool Allowed(int32_t layer) {
    return layer >= 1 && layer <= LayerCount() && g_maze.mazeIndex[layer] &&
           Goal()->layerAllowed[layer];
}

bool Inside(int32_t x, int32_t y) {
    return x >= kSeedInset && x <= 2 * g_mzGrid.nx - kSeedInset && y >= kSeedInset &&
           y <= 2 * g_mzGrid.ny - kSeedInset;
}

int32_t MazeCellOf(int32_t v, int32_t origin) {
    const int32_t g = g_mzGrid.g;
    return (v + g / 4 - origin) / (g / 2);
}
int32_t GridCellOf(int32_t v, int32_t origin) {
    const int32_t g = g_mzGrid.g;
    return ((v + g / 2 - origin) / g) * 2;
}

const Conn* Image(int32_t conn) {
    return static_cast<const Conn*>(AltRef(kRecConn, conn));
}

// A via seed on every other layer the via map and the pair table allow.
void SeedVias(int32_t x, int32_t y, int32_t layer, int32_t side, int32_t cost, int32_t limitVias) {
    const int32_t m = g_maze.mazeIndex[layer];
    for (int32_t i = 1; i <= LayerCount(); ++i) {
        if (i == layer || !Allowed(i)) continue;
        int32_t t = g_viaPair[layer][i];
        if (!t || (ViaMapGet(x, y, t) & kViaKeepOff)) continue;
        if (MazeGet(x, y, i) & kCellLow6) continue;
        waveAddSeed(x, y, i, side | m, cost + ViaCost(t), limitVias);
    }
}

// A point inside a pad where a lead off the pad starts instead of the pin's
// position (InsetExits).
struct Inset {
    int32_t x, y;
};

void SeedPadCell(int32_t comp, int32_t pin, int32_t x, int32_t y, int32_t layer, int32_t side,
                 int32_t kind, const Inset* inset = nullptr) {
    if (MazeGet(x, y, layer) & kCellLow6) return;
    mzSeedCell(x, y, layer, side | kDirSeed, 0, 1);
    exitListAdd(comp, pin, 0, 0, x, y, layer, kind, side);
    if (inset) {
        s_exits.tail->viaX = inset->x;
        s_exits.tail->viaY = inset->y;
    }
}

// The width a trial lead off a pad is checked at: the width of 1 of the
// exit walks, or the width the installed lead will have (the gap's track
// width, or the net's width on the layer).
enum class LeadWidth { kThin, kInstalled };

// The walk off a pad in one direction (padOffSeed); true when it seeded a
// cell. With an inset point the lead runs from the pin's position to the
// point first and the walk starts there.
bool PadWalk(int32_t comp, int32_t pin, int32_t x, int32_t y, int32_t layer, int32_t dir,
             LeadWidth width, const Inset* inset = nullptr);

// A trial lead off a pad, on the scratch stack (the caller pops it): the
// connection in hand turned so that its free end is on `side`, made of
// `corners` corners at (x, y) on the layer, the ones from the third on gaps,
// the last at the gap's other end; its routed segments are `width` wide.
Conn* PushTrialLead(int32_t x, int32_t y, int32_t layer, int32_t side, int32_t corners,
                    LeadWidth width) {
    const MzGoal& g = *Goal();
    auto* trial = static_cast<Conn*>(ScratchPush());
    ConnGet(g.conn, trial);
    if (!side) {
        trial->head.count = 0;
        ConnReverse(trial);
    }
    Crn c0{};
    c0.x = x;
    c0.y = y;
    c0.width = width == LeadWidth::kThin ? 1 : uint16_t(std::max<int32_t>(g.goalWidth, 1));
    c0.layer = uint8_t(layer);
    for (int32_t i = 0; i < corners; ++i) {
        trial->crn[i] = c0;
        if (i >= 2) trial->crn[i].layer = 0;
    }
    trial->crn[corners - 1].x = side ? g.dstX : g.srcX;
    trial->crn[corners - 1].y = side ? g.dstY : g.srcY;
    trial->head.count = int16_t(corners);
    if (width == LeadWidth::kInstalled) PathNetWidths(trial);
    return trial;
}

// The leads off a turned pad whose long-axis grid points are both blocked:
// both ways along its turned long axis (ux, uy) from the pin's position, in
// quarter-grid steps, the first free maze cell that a straight lead from the
// pin reaches within the rules at the lead's width, checked as leaving this
// pad (which need not be an end of the connection).
void TurnedPadLeads(int32_t comp, int32_t pin, int32_t x, int32_t y, double ux, double uy,
                    int32_t layer, int32_t side, LeadWidth width) {
    const MzGoal& g = *Goal();
    const MzGridState& m = g_mzGrid;
    Conn* trial = PushTrialLead(x, y, layer, side, 3, width);
    trial->head.fromComp = int16_t(comp);
    trial->head.fromPin = int16_t(pin);
    const int32_t steps = kTurnedLeadSteps * g_mzGrid.fineness;
    for (const double dir : {1.0, -1.0}) {
        int32_t lastX = -1, lastY = -1;
        for (int32_t step = 1; step <= steps; ++step) {
            const double reach = double(step) * m.h / 2;
            const int32_t mx = MzX(x + int32_t(std::lround(dir * ux * reach)));
            const int32_t my = MzY(y + int32_t(std::lround(dir * uy * reach)));
            if (mx == lastX && my == lastY) continue;
            lastX = mx, lastY = my;
            if (!Inside(mx, my)) continue;
            const bool yields = YieldsToLead(mx, my, layer);
            if ((MazeGet(mx, my, layer) & kCellLow6) && !yields) continue;
            trial->crn[1].x = MzWorldX(mx);
            trial->crn[1].y = MzWorldY(my);
            if (!DrcCheckConn(g.objIndex, trial, 0, 1)) continue;
            if (yields) LiftRuleMarksAround(mx, my, layer);
            SeedPadCell(comp, pin, mx, my, layer, side, kExitPadPoint);
            break;
        }
    }
    ScratchPop(trial);
}

// Whether a pin has a pad on each layer of the board, read once per layer
// as a pad walk asks (nothing changes a pad while the ends are seeded).
struct PinLayers {
    int32_t comp, pin;
    int8_t has[kMaxLayers + 1]; // -1 not read yet

    PinLayers(int32_t c, int32_t p) : comp(c), pin(p) { std::memset(has, -1, sizeof has); }
    void Note(int32_t layer, const PlacedPad& pad) { has[layer] = pad.count > 0 ? 1 : 0; }
    bool Has(int32_t layer) {
        if (has[layer] < 0) {
            PlacedPin placed;
            PlacedPad pad;
            CompPinPadGet(comp, pin, layer, &placed, &pad);
            Note(layer, pad);
        }
        return has[layer] != 0;
    }
    // Reads the pin's pad on a layer the connection may leave it on (one
    // allowed and not closed to exits); false on any other layer.
    bool ExitPad(int32_t layer, PlacedPin* placed, PlacedPad* pad) {
        const LayerRec* rec = LayerRecOf(layer);
        if (!Allowed(layer) || !rec || (rec->flags & kLayerNoExit)) return false;
        CompPinPadGet(comp, pin, layer, placed, pad);
        Note(layer, *pad);
        return true;
    }
    // True when the pin has a pad on the layer and on no other layer of the
    // board (a surface-mount pad).
    bool OnlyOn(int32_t layer) {
        for (int32_t l = 1; l <= LayerCount(); ++l)
            if (Has(l) != (l == layer)) return false;
        return true;
    }
};

// How far along each axis a via's centre stands from the pad's centre when
// the via stands diagonally beside the pad, `reach` (its pad plus the
// clearance) from the pad's copper: a round pad of radius a, else a box of
// half sizes a and b.
double DiagonalClear(bool round, double a, double b, double reach) {
    if (round) return (std::max(a, b) + reach) / std::sqrt(2.0);
    const double lo = std::min(a, b), hi = std::max(a, b);
    if (lo + reach <= hi) return lo + reach;
    const double sum = a + b;
    const double disc = sum * sum - 2 * (a * a + b * b - reach * reach);
    return (sum + std::sqrt(std::max(disc, 0.0))) / 2;
}

// A surface-mount pad inside an array of pads (a ball of a grid array) is
// also left through a via standing diagonally beside it, as near as the
// via clears the pad (at a usual pitch, the middle between four pads). On
// a grid that does not divide the array's pitch, neither that place nor
// the channels between the pads fall on maze cells, and a walk's seed
// (checked at a thin width) may lie in a pocket between the pads that a
// track of the installed width cannot leave. The via is no maze move: the
// seeds are the maze cells around its place on the via's other layers,
// each reached from the via by a short lead, at the via's cost. Pad, lead,
// via and lead keep the rules at the installed width; the via itself is
// judged by its copper (ViaJudgedByCopper).
void EscapeViaSeeds(int32_t comp, int32_t pin, int32_t x, int32_t y, int32_t layer, int32_t side,
                    const PlacedPad& pad) {
    if (!PadInArray(comp, pin, layer)) return;
    const MzGoal& g = *Goal();
    const MzGridState& m = g_mzGrid;
    int32_t a = 0, b = 0;
    bool round = true;
    for (int32_t k = 0; k < pad.count; ++k) {
        const PlacedShape& s = pad.shape[k];
        a = std::max({a, x - s.minX, s.maxX - x});
        b = std::max({b, y - s.minY, s.maxY - y});
        if (s.code != kPadRound) round = false;
    }
    const LayerRec* rec = LayerRecOf(layer);
    const int32_t space = rec ? rec->spacing[kSpacePad][kSpaceVia] : 0;
    static constexpr int32_t kDiagonals[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    // Whether the lead and the via of a type keep the rules at a place (-1
    // not yet checked): the same for every layer the type reaches.
    int32_t checkedType = 0;
    int8_t viaOk[4][kEscapeViaSteps];
    for (int32_t i = 1; i <= LayerCount(); ++i) {
        if (i == layer || !Allowed(i)) continue;
        const int32_t t = g_viaPair[layer][i];
        if (!t) continue;
        if (t != checkedType) {
            std::memset(viaOk, -1, sizeof viaOk);
            checkedType = t;
        }
        const double d = DiagonalClear(round, a, b, double(ViaPadSize(t, layer)) + space);
        Conn* trial = PushTrialLead(x, y, layer, side, kTrialCorners, LeadWidth::kInstalled);
        trial->head.fromComp = int16_t(comp);
        trial->head.fromPin = int16_t(pin);
        for (int32_t k = 0; k < 4; ++k) {
            const auto& dg = kDiagonals[k];
            bool seeded = false;
            for (int32_t step = 0; step < kEscapeViaSteps && !seeded; ++step) {
                const int32_t off = int32_t(std::ceil(d + double(step) * m.h / 4));
                const int32_t vx = x + dg[0] * off, vy = y + dg[1] * off;
                const int32_t mx = MzX(vx), my = MzY(vy);
                if (!Inside(mx, my) || !Inside(mx + 1, my + 1)) break;
                Crn& via = trial->crn[1];
                via.x = vx;
                via.y = vy;
                via.layer = uint8_t(i);
                via.via = uint8_t(t);
                trial->crn[2].x = vx;
                trial->crn[2].y = vy;
                PathNetWidths(trial);
                int8_t& ok = viaOk[k][step];
                if (ok < 0) ok = DrcCheckConn(g.objIndex, trial, 0, 1) ? 1 : 0;
                if (!ok) continue;
                for (int32_t cy = my; cy <= my + 1; ++cy)
                    for (int32_t cx = mx; cx <= mx + 1; ++cx) {
                        if (MazeGet(cx, cy, i) & kCellLow6) continue;
                        trial->crn[2].x = MzWorldX(cx);
                        trial->crn[2].y = MzWorldY(cy);
                        if (!DrcCheckConn(g.objIndex, trial, 0, 2)) continue;
                        if (!mzSeedCell(cx, cy, i, side | kDirSeed, ViaCost(t), 1)) continue;
                        exitListAdd(comp, pin, 0, 0, cx, cy, i, kExitEscapeVia, side);
                        s_exits.tail->viaX = vx;
                        s_exits.tail->viaY = vy;
                        s_exits.tail->padLayer = int16_t(layer);
                        seeded = true;
                    }
            }
        }
        ScratchPop(trial);
    }
}

// True when no segment of the connection is a gap.
bool FullyRouted(const Conn* c) {
    for (int32_t i = 0; i + 1 < c->head.count; ++i)
        if (!c->crn[i].layer) return false;
    return true;
}

} // namespace

const ExitNode* ExitListHead() {
    return s_exits.head;
}
int32_t ExitListCount() {
    return s_exits.count;
}

void ExitListReset() {
    if (s_exits.pool) PoolReset(s_exits.pool);
    s_exits.head = s_exits.tail = nullptr;
    s_exits.count = 0;
}

void exitListAdd(int32_t comp, int32_t pin, int32_t conn, int32_t corner, int32_t x, int32_t y,
                 int32_t layer, int32_t kind, int32_t side) {
    if (!s_exits.pool) {
        // The preparation of every later gap empties the list through this.
        s_exits.pool = PoolOpen(kOwnerExitPool);
        PrepSetExitListReset(&ExitListReset);
    }
    auto* n =
        static_cast<ExitNode*>(PoolAlloc(int32_t(sizeof(ExitNode)), s_exits.pool, kOwnerExitPool));
    *n = ExitNode{nullptr,
                  int16_t(comp),
                  int16_t(pin),
                  int16_t(conn),
                  int16_t(corner),
                  int16_t(x),
                  int16_t(y),
                  int16_t(layer),
                  uint8_t(side ? 1 : 0),
                  kind,
                  0,
                  0,
                  0};
    if (s_exits.tail)
        s_exits.tail->next = n;
    else
        s_exits.head = n;
    s_exits.tail = n;
    ++s_exits.count;
}

void SeedTestReset() {
    s_exits = ExitList{};
}

int32_t mzSeedCell(int32_t x, int32_t y, int32_t layer, int32_t dir, int32_t cost,
                   int32_t limitVias) {
    if (layer < 1 || layer > kMaxLayers || !g_maze.mazeIndex[layer])
        ErrReport(kErrSeedLayer, layer);
    cost = std::min<int32_t>(cost, kWaveCostMax);
    const MzGoal& g = *Goal();
    const int32_t side = dir & kDirSide;
    const bool queue = g.queueBothEnds || side;
    int32_t cell = MazeGet(x, y, layer);
    if (queue) {
        if (!waveAddSeed(x, y, layer, dir, cost, limitVias)) return (cell & kCellLow6) == dir;
    } else if (cell & kCellLow6) {
        return 0;
    }
    if ((cell & kCellMarks) == kCellMark2) return 0;
    MazeSet(x, y, layer, (cell & kCellMarks) | dir);
    WaveEndNote(x, y, dir); // (with the four cells around it)
    const struct {
        int32_t dx, dy, code, kind;
    } near[] = {{1, 0, kMoveToXPlus, kMoveXPlus},
                {-1, 0, kMoveToXMinus, kMoveXMinus},
                {0, 1, kMoveToYPlus, kMoveYPlus},
                {0, -1, kMoveToYMinus, kMoveYMinus}};
    for (const auto& k : near) {
        int32_t nx = x + k.dx, ny = y + k.dy;
        if (queue) {
            waveAddSeed(nx, ny, layer, side | k.code, cost + MazeCellCost(nx, ny, layer, k.kind),
                        limitVias);
        } else {
            int32_t c = MazeGet(nx, ny, layer);
            if ((c & kCellLow6) == 0 && (c & kCellMarks) != kCellMark2)
                MazeSet(nx, ny, layer, (c & kCellMarks) | side | k.code);
        }
    }
    if (queue && g.viasAllowed) SeedVias(x, y, layer, side, cost, limitVias);
    return 1;
}

int32_t padExit(int32_t comp, int32_t pin, int32_t side, int32_t x, int32_t y) {
    if (comp == 0) {
        WarnPrint("padExit: node point [%ld,%ld]", long(x), long(y));
        return 0;
    }
    PlacedPin at;
    CompPinXY(comp, pin, &at);
    const MzGridState& m = g_mzGrid;
    const int32_t mx = MazeCellOf(at.x, m.ox), my = MazeCellOf(at.y, m.oy);
    if (!Inside(mx, my)) return 0;
    const bool onHalfGrid = (at.x - m.ox) % m.h == 0 && (at.y - m.oy) % m.h == 0;
    PinLayers layers(comp, pin);
    for (int32_t l = 1; l <= LayerCount(); ++l) {
        PlacedPin placed;
        PlacedPad pad;
        if (!layers.ExitPad(l, &placed, &pad)) continue;
        if (pad.count == 0) continue;
        const int32_t code = pad.shape[0].code;
        if (pad.count == 1 && pad.angle != 0 && code != kPadUndef && code != kPadRound &&
            code != kPadThermal && code != kPadAnnular) {
            padOffSeedShape(comp, pin, placed.thru, at.x, at.y, pad.angle, l, side);
            continue;
        }
        if (onHalfGrid) {
            exitListAdd(comp, pin, 0, 0, mx, my, l, kExitPadCentre, side);
            if (mzSeedCell(mx, my, l, side | kDirSeed, 0, 1) ||
                (MazeGet(mx, my, l) & kCellCodeMask) != kCellRuleMark)
                continue;
            // The centre cell holds a rule mark of an earlier check and
            // takes no seed: the pad is left by its exit walks, as a pin
            // off the half grid is. On a finer grid more pins fall on the
            // half grid, and a pin must not lose its seeds to that. A
            // centre that already holds the end's seed needs no walks,
            // and one that failed outright (the temporary mark) stays shut.
        }
        const int32_t dirs = PlacedPadExitDirs(comp, placed, pad, l, nullptr);
        const struct {
            int32_t bit, move;
        } walks[] = {{kDirE, kMoveToXPlus},
                     {kDirW, kMoveToXMinus},
                     {kDirN, kMoveToYPlus},
                     {kDirS, kMoveToYMinus}};
        // A pad standing on more than one layer (a through-hole pad) is left
        // in each direction first where a lead of the installed width keeps
        // the rules: on a grid that does not divide the pin pitch, the thin
        // check takes cells beside the pad that reach into a neighbouring
        // pin's clearance at the installed width, and every path through
        // them fails the shove. A direction without such a cell, and every
        // surface-mount pad, is walked with the thin check.
        const bool throughHole = !layers.OnlyOn(l);
        for (const auto& w : walks) {
            if (!(dirs & w.bit)) continue;
            if (throughHole &&
                PadWalk(comp, pin, at.x, at.y, l, side | w.move, LeadWidth::kInstalled))
                continue;
            padOffSeed(comp, pin, at.x, at.y, l, side | w.move);
        }
        if (Goal()->viasAllowed && layers.OnlyOn(l))
            EscapeViaSeeds(comp, pin, at.x, at.y, l, side, pad);
    }
    return 1;
}

bool PadOnGapLayers(int32_t comp, int32_t pin) {
    if (comp == 0) return true;
    for (int32_t l = 1; l <= LayerCount(); ++l) {
        if (!Allowed(l)) continue;
        PlacedPin placed;
        PlacedPad pad;
        CompPinPadGet(comp, pin, l, &placed, &pad);
        if (pad.count > 0) return true;
    }
    return false;
}

void padOffSeed(int32_t comp, int32_t pin, int32_t x, int32_t y, int32_t layer, int32_t dir) {
    PadWalk(comp, pin, x, y, layer, dir, LeadWidth::kThin);
}

namespace {

bool PadWalk(int32_t comp, int32_t pin, int32_t x, int32_t y, int32_t layer, int32_t dir,
             LeadWidth width, const Inset* inset) {
    const MzGoal& g = *Goal();
    const MzGridState& m = g_mzGrid;
    const int32_t side = dir & kDirSide;
    bool any = false;
    // The lead's corners: the pin (and the inset point), the walk's point
    // beside the start, the seed cell.
    const int32_t bx = inset ? inset->x : x, by = inset ? inset->y : y;
    const int32_t walkAt = inset ? 2 : 1, seedAt = walkAt + 1;
    Conn* trial = PushTrialLead(bx, by, layer, side, kTrialCorners + walkAt - 1, width);
    trial->crn[0].x = x;
    trial->crn[0].y = y;

    const int32_t move = dir & ~kDirSide;
    const bool alongY = move == kMoveToYMinus || move == kMoveToYPlus;
    const int32_t sx = move == kMoveToXPlus ? 1 : move == kMoveToXMinus ? -1 : 0;
    const int32_t sy = move == kMoveToYPlus ? 1 : move == kMoveToYMinus ? -1 : 0;
    const int32_t ax = alongY ? 1 : 0, ay = alongY ? 0 : 1;
    const int32_t kind =
        inset ? (alongY ? kExitInsetY : kExitInsetX) : (alongY ? kExitPadY : kExitPadX);
    int32_t cx = GridCellOf(bx, m.ox), cy = GridCellOf(by, m.oy);
    auto outside = [&](int32_t px, int32_t py) {
        return px < 0 || px >= m.w || py < 0 || py >= m.r;
    };
    // Seeds the cell when it is free and the lead to it keeps its clearances.
    // While rule marks yield, a rule-marked cell counts as free; once the
    // lead passes, its mark and those of the cells beside it are lifted so
    // that the search can leave the seed.
    auto tryCell = [&](int32_t px, int32_t py) {
        trial->crn[seedAt].x = MzWorldX(px);
        trial->crn[seedAt].y = MzWorldY(py);
        const bool yields = YieldsToLead(px, py, layer);
        if ((MazeGet(px, py, layer) & kCellLow6) && !yields) return false;
        if (!DrcCheckConn(g.objIndex, trial, 0, seedAt)) return false;
        if (yields) LiftRuleMarksAround(px, py, layer);
        SeedPadCell(comp, pin, px, py, layer, side, kind, inset);
        return true;
    };
    for (bool placed = false; !placed;) {
        cx += sx;
        cy += sy;
        if (outside(cx, cy)) {
            if (g_verbose) DebugPrint("*padOffSeed out of range: xG = %d, yG = %d", cx, cy);
            break;
        }
        if (alongY) {
            trial->crn[walkAt].y = trial->crn[seedAt].y = MzWorldY(cy);
        } else {
            trial->crn[walkAt].x = trial->crn[seedAt].x = MzWorldX(cx);
        }
        if (!DrcCheckConn(g.objIndex, trial, 0, walkAt)) break;
        placed = tryCell(cx, cy);
        if (outside(cx + ax, cy + ay)) {
            if (g_verbose) DebugPrint("*padOffSeed out of range: xG = %d, yG = %d", cx, cy);
            break;
        }
        placed = tryCell(cx + ax, cy + ay) || placed;
        any = any || placed;
    }
    ScratchPop(trial);
    return any;
}

// A pad end that no walk could leave, most often a pad the designer placed
// within an obstacle's reach, so that no lead from the pin's position keeps
// the rules: its leads start instead at points inside the pad, toward each
// side and each corner as far as a lead of the installed width stays on
// the pad's copper, and the rule check takes the stretch from the pin to
// such a point as the pad's own copper. A walk along the line through the
// pin and the point would be the pin's own walk again and is not taken.
void InsetExits(int32_t comp, int32_t pin, int32_t side) {
    if (comp == 0) return;
    PlacedPin at;
    CompPinXY(comp, pin, &at);
    const int32_t moves[] = {kMoveToXPlus, kMoveToXMinus, kMoveToYPlus, kMoveToYMinus};
    PinLayers layers(comp, pin);
    for (int32_t l = 1; l <= LayerCount(); ++l) {
        PlacedPin placed;
        PlacedPad pad;
        if (!layers.ExitPad(l, &placed, &pad)) continue;
        if (pad.count == 0 || pad.angle != 0) continue;
        const bool throughHole = !layers.OnlyOn(l);
        // Only where copper of the lead's width at the pin's position breaks
        // a rule on its own (measured as a free point, not as the pad's): a
        // lead of no length, the pin's corner twice before the gap.
        Conn* lead = PushTrialLead(at.x, at.y, l, side, 4, LeadWidth::kInstalled);
        const int64_t r = CrnRadius(lead->crn[0]);
        lead->head.fromComp = 0;
        const bool pinHolds = DrcCheckConn(Goal()->objIndex, lead, 0, 1) != 0;
        ScratchPop(lead);
        if (pinHolds) continue;
        const PlacedShape& sh = pad.shape[0];
        const int64_t reachX = (int64_t(sh.maxX) - sh.minX) / 2 - r - 1;
        const int64_t reachY = (int64_t(sh.maxY) - sh.minY) / 2 - r - 1;
        if (reachX <= 0 && reachY <= 0) continue;
        // The sides first (the shortest stretches across the pad), then the
        // corners.
        static const int8_t kToward[8][2] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                                             {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
        for (const auto& u : kToward) {
            const int32_t ux = u[0], uy = u[1];
            // A round pad's corner points lie on its diagonal.
            const bool round = sh.code == kPadRound && ux && uy;
            const int64_t px = at.x + ux * std::max<int64_t>(reachX, 0) * (round ? 7 : 10) / 10;
            const int64_t py = at.y + uy * std::max<int64_t>(reachY, 0) * (round ? 7 : 10) / 10;
            if ((px == at.x && py == at.y) || !PlacedShapeHoldsDisc(sh, px, py, r)) continue;
            const Inset inset{int32_t(px), int32_t(py)};
            for (const int32_t move : moves) {
                const bool alongX = move == kMoveToXPlus || move == kMoveToXMinus;
                if (alongX ? py == at.y : px == at.x) continue;
                // As the pin's own walks: a through-hole pad first at the
                // installed width.
                if (throughHole &&
                    PadWalk(comp, pin, at.x, at.y, l, side | move, LeadWidth::kInstalled, &inset))
                    continue;
                PadWalk(comp, pin, at.x, at.y, l, side | move, LeadWidth::kThin, &inset);
            }
        }
    }
}

// The leads off a turned pad at one width; true when the pad is left: a
// point seeded now, or one that holds a seed or the wavefront already.
// The installation runs a straight lead from the pin to the seed cell:
// checked at the installed width, a long-axis point is taken only when
// that lead keeps the rules; the thin check takes them as they are.
bool TurnedPadExits(int32_t comp, int32_t pin, int32_t thru, int32_t x, int32_t y, int32_t angle,
                    int32_t layer, int32_t side, LeadWidth width) {
    ThruLayer block;
    ThruPadGet(thru, layer, &block);
    const PadShape& s = block.shape[0];
    const int32_t x1 = x - s.ext[0], x2 = x + s.ext[2];
    const int32_t y1 = y - s.ext[1], y2 = y + s.ext[3];
    const int32_t cx = (x1 + x2) >> 1, cy = (y1 + y2) >> 1;
    const int32_t hx = x2 - cx, hy = y2 - cy;
    const double t = angle * kPi / kMinutesPerPi;
    int32_t dx, dy;
    if (hx >= hy) {
        dx = int32_t(std::cos(t) * (hx - hy));
        dy = int32_t(std::sin(t) * (hx - hy));
    } else {
        dx = int32_t(-std::sin(t) * (hy - hx));
        dy = int32_t(std::cos(t) * (hy - hx));
    }
    const MzGridState& m = g_mzGrid;
    // Only points the rules or other copper block leave the pad unreached.
    bool left = false;
    Conn* trial = PushTrialLead(x, y, layer, side, 3, width);
    trial->head.fromComp = int16_t(comp);
    trial->head.fromPin = int16_t(pin);
    for (int32_t k : {1, -1}) {
        int32_t mx = GridCellOf(cx + k * dx, m.ox), my = GridCellOf(cy + k * dy, m.oy);
        if (!Inside(mx, my)) continue;
        // A rule mark yields only to a lead checked at either width.
        const bool yields = YieldsToLead(mx, my, layer);
        if ((width == LeadWidth::kInstalled && !(MazeGet(mx, my, layer) & kCellLow6)) || yields) {
            trial->crn[1].x = MzWorldX(mx);
            trial->crn[1].y = MzWorldY(my);
            if (!DrcCheckConn(Goal()->objIndex, trial, 0, 1)) continue;
        }
        if (yields) LiftRuleMarksAround(mx, my, layer);
        if ((MazeGet(mx, my, layer) & kCellCodeMask) < kCellRuleMark) left = true;
        SeedPadCell(comp, pin, mx, my, layer, side, kExitPadPoint);
    }
    ScratchPop(trial);
    if (left) return true;
    // The long axis; a pad as wide as long is left along its turned x axis.
    const bool tall = hy > hx;
    const int32_t before = ExitListCount();
    TurnedPadLeads(comp, pin, x, y, tall ? -std::sin(t) : std::cos(t),
                   tall ? std::cos(t) : std::sin(t), layer, side, width);
    return ExitListCount() != before;
}

} // namespace

void padOffSeedShape(int32_t comp, int32_t pin, int32_t thru, int32_t x, int32_t y, int32_t angle,
                     int32_t layer, int32_t side) {
    // A pad that no lead leaves at the installed width is left by the thin
    // check, so that it keeps its seeds and stays reachable.
    if (!TurnedPadExits(comp, pin, thru, x, y, angle, layer, side, LeadWidth::kInstalled))
        TurnedPadExits(comp, pin, thru, x, y, angle, layer, side, LeadWidth::kThin);
}

void rouExit(int32_t x, int32_t y, int32_t layer, int32_t viaType, int32_t comp, int32_t pin,
             int32_t corner, int32_t side) {
    const MzGoal& g = *Goal();
    const int32_t mx = MzX(x), my = MzY(y), dir = side | kDirSeed;
    if (viaType) {
        for (int32_t l = 1; l <= LayerCount(); ++l) {
            if (!Allowed(l) || ViaPadSize(viaType, l) <= 0) continue;
            exitListAdd(comp, pin, g.conn, corner, mx, my, l, kExitRouteEnd, side);
            if (!mzSeedCell(mx, my, l, dir, 0, 1) && g_verbose)
                DebugPrint("rouExit: can't seed via cell on L%d", l);
        }
    } else if (layer > 0) {
        if (Allowed(layer)) {
            exitListAdd(comp, pin, g.conn, corner, mx, my, layer, kExitRouteEnd, side);
            if (!mzSeedCell(mx, my, layer, dir, 0, 1) && g_verbose)
                DebugPrint("rouExit: Can't seed ending cell [%d,%d]L%d (%02x)", mx, my, layer,
                           MazeGet(mx, my, layer));
        } else if (g_verbose) {
            DebugPrint("rouExit: lev %d not enabled", layer);
        }
        // The via seed leads back into the end cell: only an end cell that
        // now holds the seed may have one (a refused cell keeps whatever
        // blocked it, and back-tracking through the via would meet it).
        const int32_t start = g.srcLayer;
        if (!side && !g.queueBothEnds && start > 0 && start != layer && Allowed(start) &&
            Allowed(layer) && (MazeGet(mx, my, layer) & kCellLow6) == dir) {
            int32_t t = g_viaPair[layer][start];
            if (t && !(ViaMapGet(mx, my, t) & kViaKeepOff) && !(MazeGet(mx, my, start) & kCellLow6))
                mzSeedCell(mx, my, start, side | g_maze.mazeIndex[layer], ViaCost(t), 1);
        }
    } else {
        for (int32_t l = 1; l <= LayerCount(); ++l) {
            if (!Allowed(l)) continue;
            exitListAdd(comp, pin, g.conn, corner, mx, my, l, kExitRouteEnd, side);
            if (!mzSeedCell(mx, my, l, dir, 0, 1) && g_verbose)
                DebugPrint("rouExit: can't seed end cell on L%d", l);
        }
    }
}

int32_t clippedExit(int32_t comp, int32_t pin, int32_t conn, int32_t corner, int32_t x, int32_t y,
                    int32_t layer, int32_t side) {
    if (layer < 1 || layer > kMaxLayers || !g_maze.mazeIndex[layer]) {
        if (g_verbose) DebugPrint("clippedExit: lev %d not enabled", layer);
        return 0;
    }
    exitListAdd(comp, pin, conn, corner, x, y, layer, kExitClipped, side);
    return mzSeedCell(x, y, layer, side | kDirSeed, 0, 1);
}

void windowEdgeExit(int32_t comp, int32_t pin, int32_t conn, int32_t corner, int32_t sector,
                    int32_t side) {
    const MzGoal& g = *Goal();
    const int32_t W = 2 * g_mzGrid.nx, H = 2 * g_mzGrid.ny;
    const int32_t ex = side ? g.srcX : g.dstX, ey = side ? g.srcY : g.dstY;
    const int32_t ox = side ? g.dstX : g.srcX, oy = side ? g.dstY : g.srcY;
    const LayerRec* base = LayerRecOf(0);
    if (!base) return;
    // One line of seeds: along y at column `fixed` (alongY) or along x at row `fixed`.
    auto line = [&](bool alongY, int32_t fixed) {
        int32_t mid = alongY ? MzY(ey) : MzX(ex);
        if (mid < 0 || mid > (alongY ? H : W)) mid = alongY ? MzY(oy) : MzX(ox);
        const int32_t c = alongY ? base->vert[0] : base->horz[0];
        for (int32_t l = 1; l <= LayerCount(); ++l) {
            const LayerRec* r = LayerRecOf(l);
            if (!r || !Allowed(l)) continue;
            const bool turn = alongY ? r->horz[0] > r->vert[0] : r->vert[0] > r->horz[0];
            const int32_t v = turn ? ViaCost(0) : 0;
            for (int32_t k = kSeedEdgeFirst; k <= (alongY ? H : W) - kSeedEdgeFirst; k += 2) {
                int32_t cost = std::min<int32_t>(c * std::abs(k - mid) / 3 + v, kSeedEdgeCostMax);
                int32_t x = alongY ? fixed : k, y = alongY ? k : fixed;
                mzSeedCell(x, y, l, side | kDirSeed, cost, 0);
                exitListAdd(comp, pin, conn, corner, x, y, l, kExitWindowEdge, side);
            }
        }
    };
    if (sector % 3 == 1) line(true, kSeedInset);
    if (sector > 0 && sector % 3 == 0) line(true, W - kSeedInset);
    if (sector >= 1 && sector <= 3) line(false, H - kSeedInset);
    if (sector >= 7 && sector <= 9) line(false, kSeedInset);
}

int32_t seedSegment(int32_t conn, const Conn* image, int32_t i, int32_t side, int32_t* cost) {
    const Crn& a = image->crn[i];
    const Crn& b = image->crn[i + 1];
    const int32_t layer = a.layer;
    if (layer == 0) return 0;
    if (layer > LayerCount()) ErrReport(kErrSeedSegLayer, layer);
    int32_t x0 = MzX(a.x), y0 = MzY(a.y), x1 = MzX(b.x), y1 = MzY(b.y);
    if (!Inside(x0, y0) || !g_maze.mazeIndex[layer]) return 1;
    const LayerRec* r = LayerRecOf(layer);
    const int32_t dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    *cost += (r->vert[0] * dy + r->horz[0] * dx) / 2;
    if (*cost > kWaveCostMax) return 0;
    const int32_t steps = std::max(dx, dy);
    for (int32_t k = 0; k <= steps; ++k) {
        int32_t x = steps ? x0 + (x1 - x0) * k / steps : x0;
        int32_t y = steps ? y0 + (y1 - y0) * k / steps : y0;
        if (!Inside(x, y)) continue;
        mzSeedCell(x, y, layer, side | kDirSeed, *cost, 1);
        exitListAdd(0, 0, conn, i, x, y, layer, kExitRouteEnd, side);
    }
    return 1;
}

void seedRoute(int32_t conn, const Conn* image, int32_t first, int32_t last, int32_t fromStart,
               int32_t fromEnd, int32_t side) {
    int32_t lo = first, hi = last - 1;
    int32_t costStart = 0, costEnd = 0;
    bool s = fromStart, e = fromEnd;
    while (lo <= hi && (s || e)) {
        if (s) {
            if (seedSegment(conn, image, lo, side, &costStart))
                ++lo;
            else
                s = false;
        }
        if (lo > hi) break;
        if (e) {
            if (seedSegment(conn, image, hi, side, &costEnd))
                --hi;
            else
                e = false;
        }
    }
}

void sharePad(int32_t comp, int32_t pin, int32_t side, int32_t depth, int32_t x, int32_t y) {
    const int32_t entry = ObjFindPad(comp, pin);
    if (entry <= 0) return;
    MapObj* pad = ObjEntry(entry);
    if (pad->flags & kObjVisited) return;
    if (g_verbose) DebugPrint("sharePad: %s.%d", NameText(CompRef(comp)->name), pin);
    if (!padExit(comp, pin, side, x, y) || depth <= 0) return;
    pad->flags |= kObjVisited;
    const MzGoal& g = *Goal();
    // The connections at a pin are those of the pin's net: the goal's net,
    // whose entries the object table lists in ascending order.
    const int32_t net = ObjEntry(g.objIndex)->net;
    int32_t count = 0;
    const int16_t* entries = ObjNetEntries(net, &count);
    // A net that shares no copper is met at its pads only: a path spliced
    // onto the route of another of its connections would run along that
    // copper back to the pad.
    const bool noShare = net >= 1 && net <= NetCount() && (NetRef(net)->flags & kNetNoShare);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t n = entries[i];
        MapObj* o = ObjEntry(n);
        if (o->type != kObjConn || n == g.objIndex || (o->flags & kObjVisited)) continue;
        o->flags |= kObjVisited;
        const Conn* c = Image(o->index);
        const ConnHead& h = c->head;
        const int32_t last = h.count - 1;
        // Only a connection routed all the way joins its far pad to this
        // one; of a connection with a gap, only the copper reached from
        // this pad before the gap is joined.
        if (last >= 1) {
            const bool whole = FullyRouted(c);
            if (h.fromComp == comp && h.fromPin == pin) {
                if (whole)
                    sharePad(h.toComp, h.toPin, side, depth - 1, c->crn[last].x, c->crn[last].y);
                if (!noShare) seedRoute(o->index, c, 0, last, 1, whole ? 1 : 0, side);
            } else if (h.toComp == comp && h.toPin == pin) {
                if (whole)
                    sharePad(h.fromComp, h.fromPin, side, depth - 1, c->crn[0].x, c->crn[0].y);
                if (!noShare) seedRoute(o->index, c, 0, last, whole ? 1 : 0, 1, side);
            }
        }
        o->flags &= uint8_t(~kObjVisited);
    }
    pad->flags &= uint8_t(~kObjVisited);
}

int32_t SeedExits(bool leadsOverMarks) {
    ExitListReset();
    const MzGoal& g = *Goal();
    const MapObj* entry = ObjEntry(g.objIndex);
    const int32_t net = entry->net;
    if (net < 1 || net > NetCount()) return 0;
    const Net* nr = NetRef(net);
    const Conn* c = Image(g.conn);
    const ConnHead& h = c->head;
    const int32_t last = std::max<int32_t>(h.count - 1, 0);
    // First end: side 1, corner indexes negated.
    if (g.srcSector) {
        if (g.srcLayer > 0)
            clippedExit(h.fromComp, h.fromPin, g.conn, -g.crn1Index, g.srcMzX, g.srcMzY, g.srcLayer,
                        kDirSide);
        else
            windowEdgeExit(h.fromComp, h.fromPin, g.conn, -g.crn1Index, g.srcSector, kDirSide);
    } else if (g.crn1Index != 0) {
        const Crn& k = c->crn[g.crn1Index];
        rouExit(g.srcX, g.srcY, std::max<int32_t>(g.srcLayer, 0), k.via, h.fromComp, h.fromPin,
                -g.crn1Index, kDirSide);
        if (!(c->crn[0].flags & kCrnFixed)) {
            padExit(h.fromComp, h.fromPin, kDirSide, c->crn[0].x, c->crn[0].y);
            seedRoute(g.conn, c, 0, g.crn1Index, 1, 0, kDirSide);
        }
    } else {
        padExit(h.fromComp, h.fromPin, kDirSide, c->crn[0].x, c->crn[0].y);
    }
    // Second end: side 0.
    if (g.dstSector) {
        if (g.dstLayer > 0)
            clippedExit(h.toComp, h.toPin, g.conn, g.crn2Index, g.dstMzX, g.dstMzY, g.dstLayer, 0);
        else
            windowEdgeExit(h.toComp, h.toPin, g.conn, g.crn2Index, g.dstSector, 0);
    } else if (g.crn2Index + 1 != g.crnCount) {
        const Crn& k = c->crn[g.crn2Index];
        rouExit(g.dstX, g.dstY, std::max<int32_t>(g.dstLayer, 0), k.via, h.toComp, h.toPin,
                g.crn2Index, 0);
        if (!(c->crn[last].flags & kCrnFixed)) {
            padExit(h.toComp, h.toPin, 0, c->crn[last].x, c->crn[last].y);
            seedRoute(g.conn, c, g.crn2Index, last, 0, 1, 0);
        }
    } else {
        padExit(h.toComp, h.toPin, 0, c->crn[last].x, c->crn[last].y);
    }
    if (!(nr->flags & kNetNoRecon)) {
        if (!(c->crn[0].flags & kCrnFixed))
            sharePad(h.fromComp, h.fromPin, kDirSide, kSharePadDepth, c->crn[0].x, c->crn[0].y);
        if (!(c->crn[last].flags & kCrnFixed))
            sharePad(h.toComp, h.toPin, 0, kSharePadDepth, c->crn[last].x, c->crn[last].y);
    }
    // A pad end left without any seed, most often because the rule marks of
    // the connection's failed installations cover the cells beside the pad,
    // is walked again with those marks yielding to a lead that keeps the
    // rules: the pin stays reachable, and the marks farther out still steer
    // the search away from what failed.
    s_leadOverRuleMarks = true;
    if (!g.srcSector && g.crn1Index == 0 && (leadsOverMarks || !SideHoldsSeed(kDirSide)))
        padExit(h.fromComp, h.fromPin, kDirSide, c->crn[0].x, c->crn[0].y);
    if (!g.dstSector && g.crn2Index + 1 == g.crnCount && (leadsOverMarks || !SideHoldsSeed(0)))
        padExit(h.toComp, h.toPin, 0, c->crn[last].x, c->crn[last].y);
    s_leadOverRuleMarks = false;
    // A pad end still without a seed is left from inside the pad where its
    // pin's position is out of reach of any lead.
    if (!g.srcSector && g.crn1Index == 0 && !SideHoldsSeed(kDirSide))
        InsetExits(h.fromComp, h.fromPin, kDirSide);
    if (!g.dstSector && g.crn2Index + 1 == g.crnCount && !SideHoldsSeed(0))
        InsetExits(h.toComp, h.toPin, 0);
    // An end at a routed corner left without any seed has the rule mark on
    // the corner's cell lifted and is seeded there again: the connection's
    // own copper stands on that cell.
    auto reSeedRouteEnd = [&](int32_t x, int32_t y, int32_t layer, int32_t via, int32_t comp,
                              int32_t pin, int32_t corner, int32_t side) {
        for (int32_t l = 1; l <= LayerCount(); ++l)
            if (Allowed(l) && (via || layer <= 0 || l == layer)) LiftRuleMark(MzX(x), MzY(y), l);
        rouExit(x, y, layer, via, comp, pin, corner, side);
    };
    if (!g.srcSector && g.crn1Index != 0 && (leadsOverMarks || !SideHoldsSeed(kDirSide)))
        reSeedRouteEnd(g.srcX, g.srcY, std::max<int32_t>(g.srcLayer, 0), c->crn[g.crn1Index].via,
                       h.fromComp, h.fromPin, -g.crn1Index, kDirSide);
    if (!g.dstSector && g.crn2Index + 1 != g.crnCount && (leadsOverMarks || !SideHoldsSeed(0)))
        reSeedRouteEnd(g.dstX, g.dstY, std::max<int32_t>(g.dstLayer, 0), c->crn[g.crn2Index].via,
                       h.toComp, h.toPin, g.crn2Index, 0);
    return 1;
}
