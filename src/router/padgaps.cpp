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
#include "router/padgaps.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "db/comps.h"
#include "db/dbheader.h"
#include "db/layers.h"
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
// The marks' connections set aside for re-routes, innermost last.
std::vector<std::pair<int32_t, int32_t>> g_aside;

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

void MarkCell(uint8_t* cell, int32_t mx, int32_t my, int32_t mazeIndex) {
    const uint8_t now = *cell & kCellCodeMask;
    if (g_keeping) g_kept.push_back({int16_t(mx), int16_t(my), uint8_t(mazeIndex), now});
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

void MarkConnPadGaps(int32_t net, int32_t halfWidth) {
    LiftConnPadGaps();
    g_keptNet = net;
    g_keptHalfWidth = halfWidth;
    g_keeping = true;
    MarkNarrowPadGaps(net, halfWidth);
    g_keeping = false;
}

void MarkWideConnPadGaps(int32_t net, int32_t goalWidth) {
    if (goalWidth > DesignTrackWidth())
        MarkConnPadGaps(net, int32_t(int64_t(goalWidth) * DbHdr().connGrid / 2));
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
    g_aside.emplace_back(g_keptNet, g_keptHalfWidth);
    LiftConnPadGaps();
    return true;
}

void RestoreConnPadGaps() {
    if (g_aside.empty()) return;
    const auto [net, halfWidth] = g_aside.back();
    g_aside.pop_back();
    MarkConnPadGaps(net, halfWidth);
}
