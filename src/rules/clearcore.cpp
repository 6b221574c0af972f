// The shared pieces of the via, jumper and stitch clearing: readings of
// the router's goal, grid and layer table, the usable-band test, the cell
// marker and the bounded corner appends. Every reading answers a neutral
// value while the router holds no goal.
#include "rules/clearcore.h"

#include <algorithm>

#include "db/conns.h"
#include "db/dbheader.h"
#include "db/layers.h"
#include "db/shellsvc.h"
#include "router/layertab.h"
#include "router/maze.h"
#include "router/mzgrid.h"
#include "router/objtable.h"
#include "router/urstate.h"
#include "rules/viaclear.h"

namespace {
// The highest pass whose flags are read; ClearFastRun clamps to it, so a pass of 7 uses the flags
// of pass 4.
enum : int32_t { kPassLastIndex = 4 };
} // namespace

// An index outside 1..ObjCount() counts as no entry, so callers need to test only for 0.
int32_t ClearEntry() {
    const MzGoal* g = Goal();
    if (!g || g->objIndex < 1 || g->objIndex > ObjCount()) return 0;
    return g->objIndex;
}

bool ClearForceFast() {
    const MzGoal* g = Goal();
    return g && g->forceFast;
}

// Without a goal the flags of pass 0 decide.
bool ClearFastRun() {
    const MzGoal* g = Goal();
    const int32_t pass = g ? std::clamp<int32_t>(g->pass, 0, kPassLastIndex) : 0;
    return (CurSweep().passFlags[pass] & kPassFastFlag) || ClearForceFast();
}

// Never below 1, so the result can serve as a divisor or a loop step.
int32_t ClearGrid() {
    return std::max(g_mzGrid.g, 1);
}

// Halves with truncation: a grid of 5 gives 2, and a grid of 1 gives 1 instead of 0.
int32_t ClearHalfGrid() {
    return std::max(g_mzGrid.g / 2, 1);
}

int32_t ClearViaGrid() {
    return std::max(DbHdr().fourthGrid, 0);
}

bool ViaSearchLayer(int32_t layer) {
    const LayerRec* r = LayerRecOf(layer);
    if (!r || layer < 1 || layer > LayerCount()) return false;
    return r->mazeIndex != 0 && !(r->flags & kLayerNotRoutable);
}

int32_t ClearSpacing(int32_t layer, int32_t kind) {
    if (!LayerRecOf(layer)) return 0;
    return LayerSpacing(layer, kind, nullptr, 0);
}

// Both limits are inclusive. With a border of 12, a maze 100 cells wide has the band 12..87, and
// one under 25 cells wide has none.
bool InUsableBand(int32_t mx, int32_t my) {
    return mx >= kClearBorderCells && mx <= g_mzGrid.w - 1 - kClearBorderCells &&
           my >= kClearBorderCells && my <= g_mzGrid.r - 1 - kClearBorderCells;
}

// The band test also keeps the cell access inside the maze, so it has to come before the read.
// Bits outside the code mask are kept on writing.
void ClearMarkCell(int32_t mx, int32_t my, int32_t layer, int32_t code) {
    if (!MazeActive() || !g_maze.rows || layer < 1 || layer > kMaxLayers) return;
    const int32_t m = LayerMazeIndex(layer);
    if (m == 0 || !InUsableBand(mx, my)) return;
    const uint8_t value = MazeCellRead(mx, my, m);
    const uint8_t now = value & kCellCodeMask;
    if (now == kCellTempMark || now == kCellBlocked || now == kCellBorder) return;
    if (now == kCellRuleMark && code == kCellRuleMark) return;
    // A seed move gives way to other codes, but not to a rule mark.
    if (now == kCellSeedMove && code == kCellRuleMark) return;
    *MazeCellPtr(mx, my, m) = uint8_t((value & ~kCellCodeMask) | code);
}

int32_t ClearAppend(Conn* conn, const Crn& c) {
    if (conn->head.count >= kClearCornerLimit) return 0;
    conn->crn[conn->head.count++] = c;
    return 1;
}

// Tests the count after the insertion: two below the limit, k = 2 still fits and k = 3 is refused
// with the connection untouched.
int32_t ClearInsert(Conn* conn, int32_t a, int32_t k) {
    if (conn->head.count + k > kClearCornerLimit) return 0;
    CrnInsert(conn, a, k);
    return 1;
}

// Layer, flags and via are cut to 8 bits and the width to 16, so larger values would wrap; the
// remaining fields are zero.
Crn ClearCorner(int32_t x, int32_t y, int32_t layer, int32_t width, int32_t flags, int32_t via) {
    Crn c{};
    c.x = x;
    c.y = y;
    c.layer = uint8_t(layer);
    c.width = uint16_t(width);
    c.flags = uint8_t(flags);
    c.via = uint8_t(via);
    return c;
}

// C++ division truncates toward zero, so a negative value with a remainder needs one less: -7 by 4
// gives -1, corrected to -2, while -8 by 4 stays -2.
int32_t ClearFloorDiv(int32_t v, int32_t step) {
    const int32_t q = v / step;
    return (v % step != 0 && v < 0) ? q - 1 : q;
}
