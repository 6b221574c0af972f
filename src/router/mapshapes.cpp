// Shapes entered into the object map: boxes, round-ended segments (a box
// for points and axis-parallel runs, a diagonal band at 45 degrees, a
// Bresenham walk of cell squares otherwise), arcs by their box, and via
// pads. Each shape first marks the maze shadow, then the cells; unmapping
// clears the entry over the shape's widened box.
#include <algorithm>
#include <cstdlib>

#include "db/thru.h"
#include "router/layertab.h"
#include "router/maze.h"
#include "router/mapdiag.h"
#include "router/mzgrid.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "router/viamap.h"

namespace {

enum : int32_t {
    kSlantMargin = 3, // cells a slanted segment's mapping may reach past its widened box
};

// Edges count as inside: a box that just touches the extent is still mapped. The 64-bit arguments
// keep widened coordinates from wrapping.
bool MissesExtent(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    const MzBox& e = g_mzGrid.extent;
    return x2 < e.minX || x1 > e.maxX || y2 < e.minY || y1 > e.maxY;
}

int32_t NetOf(int32_t entry) {
    return ObjEntry(entry)->net;
}

// Low edges round with the Lo functions and high edges with the Hi ones. Clamping first makes a
// coordinate beyond 32 bits saturate instead of wrapping to the other side of the map.
MapCellRange CellsOf(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    auto lo = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return MapCellRange{MapColLo(lo(x1)), MapColHi(lo(x2)), MapRowLo(lo(y1)), MapRowHi(lo(y2))};
}

void CellBox(int32_t entry, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t layer,
             bool remove) {
    const MapCellRange k = CellsOf(x1, y1, x2, y2);
    if (remove)
        MapCellRectRemove(entry, k.c1, k.c2, k.r1, k.r2, layer);
    else
        MapCellRect(entry, k.c1, k.c2, k.r1, k.r2, layer);
}

// The layers a shape loops over: the one given (when routable) or all.
template <typename F> void EachLayer(int32_t layer, F f) {
    // Layer 0 stands for every routable layer. A given layer that is not routable maps nothing.
    if (layer) {
        if (LayerRoutable(layer)) f(layer);
        return;
    }
    for (int32_t l = 1; l <= MapLayerCount(); ++l)
        if (LayerRoutable(l)) f(l);
}

// Walks from end to end one cell at a time along the longer axis, stamping a square of cells at
// each stop. The ends are swapped first so that x never falls, which leaves only the row direction
// to vary.
void MapLine(int32_t entry, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t layer,
             int32_t halfWidth) {
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    int32_t c0 = MapColLo(x1), c1 = MapColHi(x2);
    int32_t r0, r1;
    if (y1 <= y2) {
        // The rows round outward at both ends, so a falling line takes Hi at its start and Lo at
        // its end.
        r0 = MapRowLo(y1);
        r1 = MapRowHi(y2);
    } else {
        r0 = MapRowHi(y1);
        r1 = MapRowLo(y2);
    }
    // Half width 25 on cells of 10 gives k = 3, a square of 7 by 7 cells. The added 1 keeps the
    // square at 3 by 3 or more for the thinnest line.
    const int32_t k = halfWidth / MapCellSize() + 1;
    const int32_t dc = std::abs(c1 - c0), dr = std::abs(r1 - r0);
    const int32_t sc = c1 >= c0 ? 1 : -1, sr = r1 >= r0 ? 1 : -1;
    const bool alongY = dr >= dc;
    const int32_t major = alongY ? dr : dc, minor = alongY ? dc : dr;
    int32_t c = c0, r = r0, err = 0;
    for (int32_t i = 0; i <= major; ++i) {
        MapCellRect(entry, c - k, c + k, r - k, r + k, layer);
        if (i == major) break;
        // The shorter axis advances only when err passes major. With major 4 and minor 2, err goes
        // 2, 4, then 6, which steps and drops back to 2.
        err += minor;
        if (err > major) {
            err -= major;
            if (alongY)
                c += sc;
            else
                r += sr;
        }
        if (alongY)
            r += sr;
        else
            c += sc;
    }
}

} // namespace

// Corners may come in any order. Removal clears the cells alone; the maze marks made when mapping
// are not taken back here.
void MapRectShape(int32_t entry, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t layer,
                  int32_t clearance, int32_t mode) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    const int64_t a = int64_t(x1) - clearance, b = int64_t(y1) - clearance;
    const int64_t c = int64_t(x2) + clearance, d = int64_t(y2) + clearance;
    if (MissesExtent(a, b, c, d)) return;
    EachLayer(layer, [&](int32_t l) {
        if (mode != kMapRemove)
            MazeMarkRoundBox(int32_t(a), int32_t(b), int32_t(c), int32_t(d), l, 0, NetOf(entry));
        CellBox(entry, a, b, c, d, l, mode == kMapRemove);
    });
}

// Makes the same maze marks as MapRectShape but hands the cell range back instead of writing it,
// leaving the cells to the caller. The range is set only when true is returned, and layer 0 is not
// spread over all layers here.
bool MapRectMarks(int32_t entry, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t layer,
                  int32_t clearance, MapCellRange* cells) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    const int64_t a = int64_t(x1) - clearance, b = int64_t(y1) - clearance;
    const int64_t c = int64_t(x2) + clearance, d = int64_t(y2) + clearance;
    if (MissesExtent(a, b, c, d) || !LayerRoutable(layer)) return false;
    MazeMarkRoundBox(int32_t(a), int32_t(b), int32_t(c), int32_t(d), layer, 0, NetOf(entry));
    *cells = CellsOf(a, b, c, d);
    return true;
}

// A point or axis-parallel run fills its widened box, a 45-degree run the diagonal band, and any
// other slope goes through MapLine. Removal does not repeat these shapes but clears one box large
// enough for them.
void MapRound(int32_t entry, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t layer,
              int32_t halfWidth, int32_t mode) {
    const int64_t a = int64_t(std::min(x1, x2)) - halfWidth;
    const int64_t b = int64_t(std::min(y1, y2)) - halfWidth;
    const int64_t c = int64_t(std::max(x1, x2)) + halfWidth;
    const int64_t d = int64_t(std::max(y1, y2)) + halfWidth;
    if (MissesExtent(a, b, c, d)) return;
    const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    EachLayer(layer, [&](int32_t l) {
        if (mode == kMapRemove) {
            // The diagonal band and the line's cell squares reach past the
            // widened box: the removal covers them too.
            const int64_t k = (dx == 0 || dy == 0) ? 0 : int64_t(MapCellSize()) * kSlantMargin;
            // The band reaches 3/2 of the half width from the diagonal, half a width more than the
            // box, and k covers the rounding to cells. With cells of 10 and half width 25, k = 30
            // and m = 12, so the box grows by 42 on each side.
            const int64_t m = (dx == 0 || dy == 0) ? 0 : halfWidth / 2;
            CellBox(entry, a - k - m, b - k - m, c + k + m, d + k + m, l, true);
            return;
        }
        MazeMarkSeg(x1, y1, x2, y2, l, halfWidth, mode, NetOf(entry));
        if (dx == 0 || dy == 0)
            CellBox(entry, a, b, c, d, l, false);
        else if (std::llabs(dx) == std::llabs(dy))
            MapDiagBand(x1, y1, x2, y2, halfWidth, [&](int32_t c1, int32_t c2, int32_t r) {
                MapCellRect(entry, c1, c2, r, r, l);
            });
        else
            MapLine(entry, x1, y1, x2, y2, l, halfWidth);
    });
}

// The arc's whole box is entered, including cells its copper never crosses. MapArcObjects queries
// by the same kind of box.
void MapArc(int32_t entry, const ArcSpec* arc, int32_t layer, int32_t halfWidth, int32_t mode) {
    int32_t x1, y1, x2, y2;
    ArcBox(arc, &x1, &y1, &x2, &y2);
    MapRectShape(entry, x1, y1, x2, y2, layer, halfWidth, mode);
}

// Maps the via's pad layer by layer, as the shape can differ on each; a layer with an undefined
// pad gets nothing.
void ViaShapeMap(int32_t viaType, int32_t x, int32_t y, int32_t entry, int32_t mode) {
    for (int32_t l = 1; l <= MapLayerCount(); ++l) {
        if (!LayerRoutable(l)) continue;
        int32_t e[4];
        switch (ViaPadShape(viaType, l, e)) {
        case kPadUndef:
            break;
        case kPadRound:
        case kPadThermal:
        case kPadAnnular:
            // A segment of zero length with the radius as half width makes a round pad.
            MapRound(entry, x, y, x, y, l, e[0], mode);
            break;
        case kPadSquare:
            MapRectShape(entry, x - e[0], y - e[0], x + e[0], y + e[0], l, 0, mode);
            break;
        default:
            // The four extents run left, down, right, up and need not be equal: at x = 100, e[0] =
            // 10 and e[2] = 30 give 90 to 130.
            MapRectShape(entry, x - e[0], y - e[1], x + e[2], y + e[3], l, 0, mode);
            break;
        }
    }
}
