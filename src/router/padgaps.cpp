// Narrow pad gaps: the maze cells between two pads of other nets whose gap
// cannot hold a track of the connection's width with its clearance to both
// pads get the temporary mark, so that the search keeps out of them from
// its first try. The maze marks pads by their copper alone; a row of pins
// whose pitch the grid does not match leaves free cells between two pins
// that no shove can clear, and without the marks each of them is found,
// fails and is marked only one at a time (as the stitching marks a failed
// point's gap). A cell is marked only where the two pads face each other
// across the gap (their boxes overlap along it), outside both pads, where
// the sum of its distances to them is less than the copper needs: a track
// centred anywhere across that gap comes too near one of the two pads.
// Pads of the connection's own net are no blockers and mark nothing.
// A track wider than the design's narrowest also finds, in its own
// searches, the halos marked: the cells round every pad of another net and
// along the board's outline where its centre comes too near the copper or
// the edge by more than the half-grid rows and columns resolve. Without
// them the search runs such a track a hair off a column of pads, across a
// row between two pins to one of its own, or over the outline, which fails
// one attempt after another.
#include "router/padgaps.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "db/comps.h"
#include "db/dbheader.h"
#include "db/layers.h"
#include "db/obstacles.h"
#include "db/paddist.h"
#include "db/thru.h"
#include "router/gather.h"
#include "router/layertab.h"
#include "router/maze.h"
#include "router/mzgrid.h"
#include "router/objtable.h"
#include "router/padexit.h"
#include "router/windowcells.h"

namespace {

// A cell the connection's marks changed and its code before them.
struct KeptCell {
    int16_t x, y;
    uint8_t mazeIndex, code;
};
std::vector<KeptCell> g_kept;
bool g_keeping = false;
int32_t g_keptNet = 0, g_keptHalfWidth = 0; // the marks' connection
bool g_keptHalos = false;
// The marks' connections set aside for re-routes, innermost last.
struct AsideMarks {
    int32_t net, halfWidth;
    bool halos;
};
std::vector<AsideMarks> g_aside;

// A pad on one layer: its object entry and the box of its pieces.
struct PadBox {
    int32_t entry;
    int32_t minX, minY, maxX, maxY;
};

bool PadBoxOn(int32_t entry, int32_t layer, PadBox* box) {
    const MapObj& o = *ObjEntry(entry);
    PlacedPin placed;
    PlacedPad pad;
    CompPinPadGet(o.index, o.link, layer, &placed, &pad);
    box->entry = entry;
    return PlacedPadDefinedBox(pad, &box->minX, &box->minY, &box->maxX, &box->maxY);
}

void PadPiecesOf(int32_t entry, int32_t layer, PadPieces* out) {
    const MapObj& o = *ObjEntry(entry);
    PadPiecesGet(o.index, o.link, layer, out);
}

// Floor division by the maze cell (half a grid).
int32_t CellFloor(int64_t d) {
    const int32_t h = std::max(1, g_mzGrid.h);
    return int32_t(d >= 0 ? d / h : -((-d + h - 1) / h));
}

// The first maze cell whose centre lies beyond v, and the last one whose
// centre lies short of it (along x or y, from the maze origin).
int32_t CellAbove(int32_t v, int32_t origin) {
    return CellFloor(int64_t(v) - origin) + 1;
}
int32_t CellBelow(int32_t v, int32_t origin) {
    return CellFloor(int64_t(v) - 1 - origin);
}

// The cell a mark may go to: inside the maze's border and neither marked
// nor blocked already; null otherwise.
uint8_t* MarkableCell(int32_t mx, int32_t my, int32_t mazeIndex) {
    if (mx < kMazeBorder || mx > g_mzGrid.w - 1 - kMazeBorder || my < kMazeBorder ||
        my > g_mzGrid.r - 1 - kMazeBorder)
        return nullptr;
    uint8_t* cell = MazeCellPtr(mx, my, mazeIndex);
    const uint8_t now = *cell & kCellCodeMask;
    if (now == kCellTempMark || now == kCellBlocked || now == kCellBorder) return nullptr;
    return cell;
}

// A code the search writes (a move, a via, a seed): a maze reset drops it.
bool SearchCode(uint8_t code) {
    return code >= 1 && code < kCellRuleMark;
}

// The mark overwrites what the cell holds; the code kept for the lift is the
// cell's own code, not what a search wrote there: a lift after the maze was
// reset and seeded again would bring back a move or a seed of a search long
// over, which leads a later back-track into a cell that no longer holds
// its search (or out of the maze's codes altogether).
void MarkCell(uint8_t* cell, int32_t mx, int32_t my, int32_t mazeIndex) {
    const uint8_t now = *cell & kCellCodeMask;
    if (g_keeping)
        g_kept.push_back(
            {int16_t(mx), int16_t(my), uint8_t(mazeIndex), uint8_t(SearchCode(now) ? 0 : now)});
    *cell = uint8_t((*cell & ~kCellCodeMask) | kCellTempMark);
}

// The gap between pads a and b across x (transposed: across y), where the
// two face each other; its cells that the copper cannot pass are marked.
void MarkGap(const PadBox& a, const PadBox& b, bool transposed, int32_t layer, int32_t mazeIndex,
             int64_t need) {
    const int32_t aLo = transposed ? a.minY : a.minX, aHi = transposed ? a.maxY : a.maxX;
    const int32_t bLo = transposed ? b.minY : b.minX, bHi = transposed ? b.maxY : b.maxX;
    const int32_t s0 = aHi < bLo ? aHi : bHi, s1 = aHi < bLo ? bLo : aLo; // the gap across
    if (s0 >= s1 || int64_t(s1) - s0 >= need) return;
    const int32_t r0 = std::max(transposed ? a.minX : a.minY, transposed ? b.minX : b.minY);
    const int32_t r1 = std::min(transposed ? a.maxX : a.maxY, transposed ? b.maxX : b.maxY);
    if (r0 > r1) return;
    const int32_t os = transposed ? g_mzGrid.oy : g_mzGrid.ox;
    const int32_t orun = transposed ? g_mzGrid.ox : g_mzGrid.oy;
    const int32_t rowLo = CellAbove(r0 - 1, orun), rowHi = CellBelow(r1 + 1, orun);
    const int32_t acrossLo = CellAbove(s0, os), acrossHi = CellBelow(s1, os);
    if (rowLo > rowHi || acrossLo > acrossHi) return;
    // The two pads are placed once for every cell of the gap.
    PadPieces pa, pb;
    PadPiecesOf(a.entry, layer, &pa);
    PadPiecesOf(b.entry, layer, &pb);
    for (int32_t mr = rowLo; mr <= rowHi; ++mr)
        for (int32_t ms = acrossLo; ms <= acrossHi; ++ms) {
            const int32_t mx = transposed ? mr : ms, my = transposed ? ms : mr;
            // A cell that takes no mark is not measured, nor the second pad
            // where the first already leaves no narrow gap.
            uint8_t* cell = MarkableCell(mx, my, mazeIndex);
            if (!cell) continue;
            const int32_t x = MzWorldX(mx), y = MzWorldY(my);
            const int32_t da = PtPiecesDist(pa, x, y);
            if (da <= 0 || da >= need) continue;
            const int32_t db = PtPiecesDist(pb, x, y);
            if (db > 0 && int64_t(da) + db < need) MarkCell(cell, mx, my, mazeIndex);
        }
}

// The cells round one pad of another net whose centre lies outside the
// copper and nearer to it than reach less a quarter grid: a track centred
// there comes too near the pad by more than the half-grid rows and columns
// resolve. A cell short of it by less stays open: a track's way between
// two pads may run slanted across the rows, which the straightening and the
// shove make of the path the search finds there.
void MarkPadHalo(const PadBox& pad, int32_t layer, int32_t mazeIndex, int32_t reach) {
    const MzGridState& s = g_mzGrid;
    const int32_t colLo = CellAbove(pad.minX - reach, s.ox),
                  colHi = CellBelow(pad.maxX + reach, s.ox);
    const int32_t rowLo = CellAbove(pad.minY - reach, s.oy),
                  rowHi = CellBelow(pad.maxY + reach, s.oy);
    if (colLo > colHi || rowLo > rowHi) return;
    const int32_t within = reach - std::max(1, s.h) / 2;
    PadPieces pieces;
    PadPiecesOf(pad.entry, layer, &pieces);
    for (int32_t my = rowLo; my <= rowHi; ++my)
        for (int32_t mx = colLo; mx <= colHi; ++mx) {
            uint8_t* cell = MarkableCell(mx, my, mazeIndex);
            if (!cell) continue;
            const int32_t d = PtPiecesDist(pieces, MzWorldX(mx), MzWorldY(my));
            if (d > 0 && d < within) MarkCell(cell, mx, my, mazeIndex);
        }
}

// The halos of every pad of a net other than net on the routable layers.
void MarkPadHalos(int32_t net, int32_t halfWidth) {
    if (!MazeActive() || !g_maze.rows || !ObjTableValid()) return;
    const MzBox& e = g_mzGrid.extent;
    for (int32_t layer = 1; layer <= LayerCount(); ++layer) {
        const int32_t m = LayerMazeIndex(layer);
        if (m == 0 || !LayerRoutable(layer)) continue;
        const int32_t reach = halfWidth + LayerSpacing(layer, kProbePad, nullptr, 0);
        for (int32_t n = 1; n <= ObjCount(); ++n) {
            const MapObj& o = *ObjEntry(n);
            if (o.type != kObjPad || o.net == net) continue;
            PadBox box;
            if (!PadBoxOn(n, layer, &box)) continue;
            if (box.maxX + reach < e.minX || box.minX - reach > e.maxX ||
                box.maxY + reach < e.minY || box.minY - reach > e.maxY)
                continue;
            MarkPadHalo(box, layer, m, reach);
        }
    }
}

// The cells nearer to the board's outline (its keep-in) than the track's
// reach less a quarter grid: the maze marks the outline as a thin line that
// its cells straddle, so that a path could run beside it or cross it.
void MarkEdgeHalos(int32_t halfWidth) {
    if (!MazeActive() || !g_maze.rows) return;
    const MzGridState& s = g_mzGrid;
    const MzBox& e = s.extent;
    for (int32_t layer = 1; layer <= LayerCount(); ++layer) {
        const int32_t m = LayerMazeIndex(layer);
        if (m == 0 || !LayerRoutable(layer)) continue;
        const int32_t reach = halfWidth + LayerSpacing(layer, kProbeSeg, nullptr, 0);
        const int32_t within = reach - std::max(1, s.h) / 2;
        for (int32_t o = 1; o <= ObsCount(); ++o) {
            const Obstacle* obs = ObsRef(o);
            if (obs->head.kind != kObsBoardOutline || obs->head.owner != 0) continue;
            const int32_t n = obs->head.count;
            for (int32_t i = 0; i < n; ++i) {
                const ObsPoint& a = obs->pt[i];
                const ObsPoint& b = obs->pt[(i + 1) % n];
                const int32_t x1 = std::min(a.x, b.x) - reach, x2 = std::max(a.x, b.x) + reach;
                const int32_t y1 = std::min(a.y, b.y) - reach, y2 = std::max(a.y, b.y) + reach;
                if (x2 < e.minX || x1 > e.maxX || y2 < e.minY || y1 > e.maxY) continue;
                const int32_t c1 = CellAbove(x1, s.ox), c2 = CellBelow(x2, s.ox);
                const int32_t r1 = CellAbove(y1, s.oy), r2 = CellBelow(y2, s.oy);
                const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
                const double len2 = dx * dx + dy * dy;
                for (int32_t my = r1; my <= r2; ++my)
                    for (int32_t mx = c1; mx <= c2; ++mx) {
                        uint8_t* cell = MarkableCell(mx, my, m);
                        if (!cell) continue;
                        const double px = double(MzWorldX(mx)) - a.x,
                                     py = double(MzWorldY(my)) - a.y;
                        const double t =
                            len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
                        const double qx = px - t * dx, qy = py - t * dy;
                        if (qx * qx + qy * qy < double(within) * within) MarkCell(cell, mx, my, m);
                    }
            }
        }
    }
}

} // namespace

void MarkNarrowPadGaps(int32_t net, int32_t halfWidth) {
    if (!MazeActive() || !g_maze.rows || !ObjTableValid()) return;
    const MzBox& e = g_mzGrid.extent;
    std::vector<PadBox> pads;
    for (int32_t layer = 1; layer <= LayerCount(); ++layer) {
        const int32_t m = LayerMazeIndex(layer);
        if (m == 0 || !LayerRoutable(layer)) continue;
        const int64_t need = 2 * (int64_t(halfWidth) + LayerSpacing(layer, kProbePad, nullptr, 0));
        pads.clear();
        for (int32_t n = 1; n <= ObjCount(); ++n) {
            const MapObj& o = *ObjEntry(n);
            if (o.type != kObjPad || (net != 0 && o.net == net)) continue;
            PadBox box;
            if (!PadBoxOn(n, layer, &box)) continue;
            if (box.maxX + need < e.minX || box.minX - need > e.maxX || box.maxY + need < e.minY ||
                box.minY - need > e.maxY)
                continue;
            pads.push_back(box);
        }
        // By their left sides: a pair whose gap across x is narrow enough lies
        // within need of each other along x, as does a pair facing across y.
        std::sort(pads.begin(), pads.end(),
                  [](const PadBox& a, const PadBox& b) { return a.minX < b.minX; });
        for (size_t i = 0; i < pads.size(); ++i)
            for (size_t j = i + 1; j < pads.size() && pads[j].minX < pads[i].maxX + need; ++j) {
                MarkGap(pads[i], pads[j], false, layer, m, need);
                MarkGap(pads[i], pads[j], true, layer, m, need);
            }
    }
}

void MarkConnPadGaps(int32_t net, int32_t halfWidth, bool halos) {
    LiftConnPadGaps();
    g_keptNet = net;
    g_keptHalfWidth = halfWidth;
    g_keptHalos = halos;
    g_keeping = true;
    MarkNarrowPadGaps(net, halfWidth);
    if (halos) {
        MarkPadHalos(net, halfWidth);
        MarkEdgeHalos(halfWidth);
    }
    g_keeping = false;
}

void MarkWideConnPadGaps(int32_t net, int32_t goalWidth, bool halos) {
    if (goalWidth > DesignTrackWidth())
        MarkConnPadGaps(net, int32_t(int64_t(goalWidth) * DbHdr().connGrid / 2), halos);
}

void LiftConnPadGaps() {
    if (g_maze.rows)
        for (const KeptCell& k : g_kept) {
            if (k.x >= g_mzGrid.w || k.y >= g_mzGrid.r || k.mazeIndex > g_maze.layers) continue;
            if ((MazeCellRead(k.x, k.y, k.mazeIndex) & kCellCodeMask) != kCellTempMark) continue;
            uint8_t* cell = MazeCellPtr(k.x, k.y, k.mazeIndex);
            *cell = uint8_t((*cell & ~kCellCodeMask) | k.code);
        }
    g_kept.clear();
}

void ForgetConnPadGaps() {
    g_kept.clear();
    g_aside.clear();
}

bool SetAsideConnPadGaps() {
    if (g_kept.empty()) return false;
    g_aside.push_back({g_keptNet, g_keptHalfWidth, g_keptHalos});
    LiftConnPadGaps();
    return true;
}

void RestoreConnPadGaps() {
    if (g_aside.empty()) return;
    const AsideMarks a = g_aside.back();
    g_aside.pop_back();
    MarkConnPadGaps(a.net, a.halfWidth, a.halos);
}
