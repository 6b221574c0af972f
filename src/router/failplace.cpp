#include "router/failplace.h"

#include <algorithm>
#include <cstdlib>

#include "router/maze.h"
#include "router/mzgrid.h"
#include "router/shove.h"

namespace {

struct Place {
    int32_t x1, y1, x2, y2, layer;
};

Place s_places[kFailPlacesMax];
int32_t s_count = 0;

// The distance from a point to a box, in database units (0 inside).
int64_t BoxDist(const Place& p, int64_t x, int64_t y) {
    const int64_t dx = std::max<int64_t>({p.x1 - x, 0, x - p.x2});
    const int64_t dy = std::max<int64_t>({p.y1 - y, 0, y - p.y2});
    return std::max(dx, dy);
}

// True when the point lies within reach of a place on the layer (any layer
// when `anyLayer`).
bool Near(int64_t x, int64_t y, int32_t layer, bool anyLayer, int64_t reach) {
    for (int32_t i = 0; i < s_count; ++i) {
        const Place& p = s_places[i];
        if (!anyLayer && p.layer != layer) continue;
        if (BoxDist(p, x, y) <= reach) return true;
    }
    return false;
}

// Marks cell (x, y) of maze layer m and the cells within `around` of it; the
// cells that took the mark.
int32_t MarkAround(int32_t x, int32_t y, int32_t m, int32_t around) {
    int32_t marked = 0;
    const int32_t lo = kMazeBorder, hiX = g_mzGrid.w - 1 - kMazeBorder;
    const int32_t hiY = g_mzGrid.r - 1 - kMazeBorder;
    for (int32_t ny = y - around; ny <= y + around; ++ny)
        for (int32_t nx = x - around; nx <= x + around; ++nx) {
            if (nx < lo || nx > hiX || ny < lo || ny > hiY) continue;
            const uint8_t value = MazeCellRead(nx, ny, m);
            if (RuleMarkKeeps(value & kCellCodeMask)) continue;
            *MazeCellPtr(nx, ny, m) = uint8_t((value & kCellMarks) | kCellRuleMark);
            ++marked;
        }
    return marked;
}

} // namespace

void FailPlacesClear() {
    s_count = 0;
}

void FailPlaceNote(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t layer) {
    if (s_count >= kFailPlacesMax) return;
    s_places[s_count++] = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2),
                           layer};
}

int32_t FailPlaceCount() {
    return s_count;
}

namespace {

// Walks the path's cells (each segment's cells on its layer, each via's
// point on both layers it joins) and marks, with `around` cells on every
// side, those that `pick` takes: pick(x, y, layer, via) with the cell's
// point in database units. The cells marked.
template <typename Pick> int32_t MarkPathCells(const Conn* path, int32_t around, Pick pick) {
    if (!MazeActive() || !g_maze.rows) return 0;
    int32_t marked = 0;
    const int32_t n = path->head.count;
    for (int32_t i = 0; i < n; ++i) {
        const Crn& a = path->crn[i];
        if (i > 0 && a.layer && path->crn[i - 1].layer && a.layer != path->crn[i - 1].layer &&
            pick(a.x, a.y, 0, true)) {
            const int32_t x = MzX(a.x), y = MzY(a.y);
            for (const int32_t l : {int32_t(a.layer), int32_t(path->crn[i - 1].layer)})
                if (const int32_t m = LayerMazeIndex(l)) marked += MarkAround(x, y, m, around);
        }
        if (i + 1 >= n || !a.layer) continue;
        const int32_t m = LayerMazeIndex(a.layer);
        if (!m) continue;
        const Crn& b = path->crn[i + 1];
        const int32_t x0 = MzX(a.x), y0 = MzY(a.y), x1 = MzX(b.x), y1 = MzY(b.y);
        const int32_t dx = x1 - x0, dy = y1 - y0;
        if (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy)) continue;
        const int32_t sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
        const int32_t steps = std::max(std::abs(dx), std::abs(dy));
        for (int32_t k = 0; k <= steps; ++k) {
            const int32_t x = x0 + k * sx, y = y0 + k * sy;
            if (pick(MzWorldX(x), MzWorldY(y), int32_t(a.layer), false))
                marked += MarkAround(x, y, m, around);
        }
    }
    return marked;
}

} // namespace

int32_t FailPlacesMarkPath(const Conn* path) {
    if (s_count == 0) return 0;
    const int64_t reach =
        int64_t(kFailPlaceReachPitches) * std::max(g_mzGrid.fineness, 1) * 2 * g_mzGrid.h;
    return MarkPathCells(path, kFailPlaceMarkCells,
                         [&](int64_t x, int64_t y, int32_t layer, bool via) {
                             return Near(x, y, layer, via, reach);
                         });
}

int32_t FailPathMarkWhole(const Conn* path) {
    return MarkPathCells(path, 0, [](int64_t, int64_t, int32_t, bool) { return true; });
}
