// The routing window's extent in grid cells: the sweep's BOX, widened on a
// grid finer than the design's track pitch so that the window keeps its
// board area, and for a whole-board sweep widened to hold the board.
#include "router/windowcells.h"

#include <algorithm>

#include "db/dbheader.h"
#include "db/layers.h"
#include "db/nets.h"
#include "router/layertab.h"
#include "router/stepping.h"
#include "router/sweeprun.h"

namespace {

enum : int32_t {
    kTrackClearance = 2, // spacing value 3: track to track
    kBoxMaxW = 500,      // the BOX limits of a sweep
    kBoxMaxH = 1000,
    kFinenessMax = 16,   // a grid finer than this against the pitch marks no wider
};

// Cells of the routing grid that hold the extent lo..hi and the maze
// border around it, within the limit and never fewer than `cells`.
int32_t Holding(int64_t lo, int64_t hi, int64_t grid, int32_t cells, int32_t limit) {
    if (grid <= 0 || hi < lo || cells >= limit) return cells;
    const int64_t need = (hi - lo + grid - 1) / grid + kWindowBorderGrids;
    return int32_t(std::clamp<int64_t>(need, cells, limit));
}

} // namespace

int64_t DesignTrackWidth() {
    int64_t width = 0;
    for (int32_t n = 1; n <= NetCount(); ++n) {
        const int64_t w = NetRef(n)->width;
        if (w > 0 && (width == 0 || w < width)) width = w;
    }
    return width;
}

int64_t DesignTrackPitch() {
    const int64_t width = DesignTrackWidth();
    int64_t clearance = -1;
    const int32_t layers = std::min<int32_t>(LayerCount(), kMaxLayers);
    for (int32_t l = 1; l <= layers; ++l) {
        const Layer* r = LayerRef(l);
        if (r->flags & kLayerNotRoutable) continue;
        const int64_t c = std::max(0, r->spacing[kTrackClearance]);
        if (clearance < 0 || c < clearance) clearance = c;
    }
    const int64_t unit = DbHdr().connGrid > 0 ? DbHdr().connGrid : 1;
    if (width == 0 || clearance < 0) return 0;
    return width * unit + clearance;
}

int32_t GridFineness() {
    const int64_t pitch = DesignTrackPitch(), grid = DbHdr().routeGrid;
    if (grid <= 0 || pitch <= grid) return 1;
    return int32_t(std::min<int64_t>((pitch + grid - 1) / grid, kFinenessMax));
}

namespace {

WindowCells BoxCells(const Sweep& s) {
    WindowCells c{s.box[0], s.box[1], s.box[2], s.box[3]};
    // Whole cells per pitch: a grid halved below one coarser than the pitch
    // keeps that grid's window, where the bare ratio of pitch to grid would
    // shrink it to the pitch.
    int64_t num = GridFineness(), den = 1;
    if (num <= den || c.w <= 0 || c.h <= 0) return c;
    // Both axes by one factor, the largest the limits leave.
    if (int64_t(c.w) * num > kBoxMaxW * den) {
        num = kBoxMaxW;
        den = c.w;
    }
    if (int64_t(c.h) * num > kBoxMaxH * den) {
        num = kBoxMaxH;
        den = c.h;
    }
    c.w = int32_t(s.box[0] * num / den);
    c.h = int32_t(s.box[1] * num / den);
    c.overlapX = int32_t(s.box[2] * num / den);
    c.overlapY = int32_t(s.box[3] * num / den);
    return c;
}

} // namespace

WindowCells SweepWindowCells(const Sweep& s) {
    WindowCells c = BoxCells(s);
    // The interactive strategy (no sweep in progress) keeps the person's
    // routing window.
    const DbHeader& h = DbHdr();
    if ((s.primary & kDirCodeMask) != kSweepDirWhole || h.sweep == 0) return c;
    c.w = Holding(h.extMinX, h.extMaxX, h.routeGrid, c.w, kBoxMaxW);
    c.h = Holding(h.extMinY, h.extMaxY, h.routeGrid, c.h, kBoxMaxH);
    return c;
}

int64_t WindowCentreHolding(int64_t centre, int64_t extent, int64_t lo, int64_t hi, int64_t margin) {
    const int64_t room = extent - (hi - lo);
    if (room < 0 || lo > hi) return centre;
    const int64_t m = std::clamp<int64_t>(margin, 0, room / 2);
    return std::clamp(centre, hi + m - extent / 2, lo - m + extent / 2);
}
