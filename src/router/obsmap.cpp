// Mapping obstacles: the net an obstacle stands for, its outline as
// round-ended segments, and the fill of its area row by row in maze
// coordinates (the outside for a Board outline), which also marks the via
// map. The fill works on a copy with room for a closing point, so a stored
// obstacle of 1,000 points is closed without fault.
#include <algorithm>
#include <cmath>
#include <vector>

#include "db/altjournal.h"
#include "db/obstacles.h"
#include "db/pool.h"
#include "db/thru.h"
#include "db/shellsvc.h"
#include "router/costs.h"
#include "router/gather.h"
#include "router/layertab.h"
#include "router/maze.h"
#include "router/mzgrid.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "router/viamap.h"

namespace {

enum : ErrCode {
    kErrPoolOpen = 2173010,
    kErrNoLayerNoNet = 2173020,
    kErrNoOwner = 2173021,
};

enum : int32_t {
    kFillPoints = kObsMaxPoints + 1, // a stored obstacle and its closing point
    kSpacingOfVia = 2,               // the layer's spacing kind of a via
    kViaRects = 8,                   // via map rectangles a fill keeps open
};
constexpr double kSquareCornerFactor = 1.4143; // a square pad's corner from its centre

bool s_poolOpen = false;

struct WPt {
    int32_t x, y;
};
// A piece of a row inside the area: world x from lo to hi.
struct Cut {
    double lo, hi;
};
struct Span {
    int32_t lo, hi;
};
struct CellRun {
    int32_t row, lo, hi;
};
struct ViaRect {
    int32_t x0, x1, y0, y1;
};

// The fill's working state (one fill at a time).
struct FillState {
    WPt pt[kFillPoints]; // the outline in database coordinates, closed
    int32_t n = 0;
    int32_t lowY = 0, highY = 0; // its extent in y
    double cross[kFillPoints];   // a row's crossings of the outline's sloped edges
    int32_t nc = 0;
    Cut cut[2 * kFillPoints]; // a row's pieces inside or on the outline
    int32_t nk = 0;
    Span item[2 * kFillPoints]; // the row's maze columns inside or on it, apart and in order
    int32_t ni = 0;
    uint8_t viaTypes[kViaTypeLimit + 1] = {};
    // The map cells of the fill's spans, added once each when the rows are
    // done (row, first and last column): neighbouring half-grid rows cover
    // the same map rows, and their cells would be added two or three times.
    bool deferCells = false;
    std::vector<CellRun> runs;
    // The via map rectangles of rows of the same span, marked when rows no
    // longer extend them and when the rows are done (the marks only set
    // bits, so their order is free): a row y marks the via row y / 2, which
    // a rectangle from the even row below covers.
    ViaRect via[kViaRects];
    int32_t nv = 0;
};
FillState f;

bool FillKind(int32_t kind) {
    return kind == kObsCopper || kind == kObsNoVia || kind == kObsBoardOutline ||
           kind == kObsRouteKeepout || kind == kObsShavable;
}

// The pieces of the line y = wy that lie inside the outline or on it, the
// outline taken as it is (its arcs already cut into segments), whatever its
// points' spacing: the inside lies between the crossings of its sloped
// edges taken in pairs, each edge counted for y from its low end up to, not
// at, its high end, so that a vertex passed through counts once, an
// extreme twice or not at all, and a run of horizontal edges not at all;
// the outline itself (horizontal edges, extremes touched) is added as
// pieces of its own.
void LineCuts(int32_t wy) {
    f.nc = 0;
    f.nk = 0;
    for (int32_t i = 0; i + 1 < f.n; ++i) {
        WPt a = f.pt[i], b = f.pt[i + 1];
        if (a.y > b.y) std::swap(a, b);
        if (wy < a.y || wy > b.y) continue;
        if (a.y == b.y) {
            f.cut[f.nk++] = Cut{double(std::min(a.x, b.x)), double(std::max(a.x, b.x))};
            continue;
        }
        const double x = a.x + double(wy - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
        f.cut[f.nk++] = Cut{x, x};
        if (wy < b.y) f.cross[f.nc++] = x;
    }
    std::sort(f.cross, f.cross + f.nc);
    for (int32_t i = 0; i + 1 < f.nc; i += 2)
        f.cut[f.nk++] = Cut{f.cross[i], f.cross[i + 1]};
}

// The maze columns a world x falls in (a cell covers its point and the half
// grid after it, as MzX counts).
int32_t CutColumn(double x) {
    const double limit = double(INT32_MAX) / 2;
    return MzX(int32_t(std::floor(std::clamp(x, -limit, limit))));
}

// Row y's items: the maze columns of the pieces of the row inside the
// outline or on it, joined where they overlap or touch. The row is read on
// its own line, held within the outline's extent, so that an area lying
// between two rows still covers the row its edge falls in.
void RowItems(int32_t y) {
    LineCuts(std::clamp(MzWorldY(y), f.lowY, f.highY));
    std::sort(f.cut, f.cut + f.nk, [](const Cut& a, const Cut& b) { return a.lo < b.lo; });
    f.ni = 0;
    for (int32_t i = 0; i < f.nk; ++i) {
        const Span s{CutColumn(f.cut[i].lo), CutColumn(f.cut[i].hi)};
        if (f.ni > 0 && s.lo <= f.item[f.ni - 1].hi + 1)
            f.item[f.ni - 1].hi = std::max(f.item[f.ni - 1].hi, s.hi);
        else
            f.item[f.ni++] = s;
    }
}

struct FillJob {
    int32_t entry, layer, kind, mode;
};

void ViaRectPut(const ViaRect& v) {
    for (int32_t t = 1; t <= ViaMapTypes(); ++t)
        if (f.viaTypes[t]) ViaMapMarkRect(v.x0, v.y0 & ~1, v.x1, v.y1, t, kViaFillBits);
}

// Marks the rectangles no longer extended by row y (all with y past the
// last row), keeping the others in order.
void ViaRectsPut(int32_t y) {
    int32_t kept = 0;
    for (int32_t i = 0; i < f.nv; ++i) {
        if (f.via[i].y1 + 1 < y)
            ViaRectPut(f.via[i]);
        else
            f.via[kept++] = f.via[i];
    }
    f.nv = kept;
}

void ViaRowSpan(int32_t x0, int32_t x1, int32_t y) {
    for (int32_t i = 0; i < f.nv; ++i) {
        ViaRect& v = f.via[i];
        if (v.x0 == x0 && v.x1 == x1 && v.y1 + 1 == y) {
            v.y1 = y;
            return;
        }
    }
    if (f.nv == kViaRects) ViaRectsPut(y);
    if (f.nv == kViaRects) ViaRectsPut(INT32_MAX);
    f.via[f.nv++] = ViaRect{x0, x1, y, y};
}

void FillSpan(const FillJob& job, int32_t x0, int32_t x1, int32_t y) {
    x0 = std::max(x0, 0);
    x1 = std::min(x1, g_mzGrid.w - 1);
    if (x0 > x1) return;
    ViaRowSpan(x0, x1, y);
    if (job.kind == kObsNoVia) return;
    const int32_t wx0 = MzWorldX(x0), wx1 = MzWorldX(x1), wy = MzWorldY(y);
    MapCellRange k;
    if (!f.deferCells)
        MapRectShape(job.entry, wx0, wy, wx1, wy, job.layer, 1, job.mode);
    else if (MapRectMarks(job.entry, wx0, wy, wx1, wy, job.layer, 1, &k) && k.c1 <= k.c2)
        for (int32_t r = k.r1; r <= k.r2; ++r)
            f.runs.push_back(CellRun{r, k.c1, k.c2});
    // The rectangle's shadow falls on whole grid rows only: a span on a
    // half-grid row is marked on its own row too, so the maze sees the
    // whole area and no path runs through it between grid rows.
    if (job.mode != kMapRemove) MazeMarkRow(wx0, wx1, y, job.layer, 0, ObjEntry(job.entry)->net);
    if (job.mode != kMapRemove && ObjEntry(job.entry)->net == 0)
        ObsInheritNet(job.entry, wx0 - 1, wy - 1, wx1 + 1, wy + 1, job.layer);
}

// The deferred cells of the fill, each added once: the runs of a row are
// sorted and joined where they overlap or touch. A cell that already holds
// the entry takes nothing from a second add, and nothing between the spans
// reads the object map, so the map ends as the adds one by one leave it.
void AddCellRuns(const FillJob& job) {
    std::sort(f.runs.begin(), f.runs.end(), [](const CellRun& a, const CellRun& b) {
        return a.row != b.row ? a.row < b.row : a.lo < b.lo;
    });
    for (size_t i = 0; i < f.runs.size();) {
        CellRun joined = f.runs[i++];
        while (i < f.runs.size() && f.runs[i].row == joined.row && f.runs[i].lo <= joined.hi + 1)
            joined.hi = std::max(joined.hi, f.runs[i++].hi);
        MapCellRect(job.entry, joined.lo, joined.hi, joined.row, joined.row, job.layer);
    }
    f.runs.clear();
}

void ObsFill(const FillJob& job, const Obstacle* rec) {
    const int32_t count = std::min<int32_t>(rec->head.count, kObsMaxPoints);
    if (count <= 2) return;
    f.n = 0;
    f.lowY = INT32_MAX;
    f.highY = INT32_MIN;
    for (int32_t i = 0; i < count; ++i) {
        f.pt[f.n++] = WPt{rec->pt[i].x, rec->pt[i].y};
        f.lowY = std::min(f.lowY, rec->pt[i].y);
        f.highY = std::max(f.highY, rec->pt[i].y);
    }
    if (rec->pt[count - 1].x != rec->pt[0].x || rec->pt[count - 1].y != rec->pt[0].y)
        f.pt[f.n++] = f.pt[0];
    const int32_t lo = MzY(f.lowY), hi = MzY(f.highY);
    const int32_t types = std::min<int32_t>(ViaMapTypes(), int32_t(sizeof f.viaTypes) - 1);
    for (int32_t t = 1; t <= types; ++t)
        f.viaTypes[t] = ViaPadSize(t, job.layer) > 0 ? 1 : 0;
    const bool board = job.kind == kObsBoardOutline;
    // An obstacle of no net takes a net from the copper its spans meet,
    // which reads the map span by span: its cells are added as they come.
    f.deferCells = job.mode != kMapRemove && ObjEntry(job.entry)->net != 0;
    f.runs.clear();
    f.nv = 0;
    // Nothing reads the maze while the deferred cells' spans are marked.
    if (f.deferCells) MazeMarkGatherOpen();
    int32_t y0 = board ? 0 : std::max(lo, 0);
    int32_t y1 = board ? g_mzGrid.r - 1 : std::min(hi, g_mzGrid.r - 1);
    for (int32_t y = y0; y <= y1; ++y) {
        // A board's rows beyond its outline are wholly outside.
        f.ni = 0;
        if (y >= lo && y <= hi) RowItems(y);
        if (board) {
            int32_t from = 0;
            for (int32_t i = 0; i < f.ni; ++i) {
                FillSpan(job, from, f.item[i].lo - 1, y);
                from = f.item[i].hi + 1;
            }
            FillSpan(job, from, g_mzGrid.w - 1, y);
            continue;
        }
        for (int32_t i = 0; i < f.ni; ++i)
            FillSpan(job, f.item[i].lo, f.item[i].hi, y);
    }
    ViaRectsPut(INT32_MAX);
    if (f.deferCells) {
        MazeMarkGatherClose();
        AddCellRuns(job);
    }
    f.deferCells = false;
}

// A via keeps its clearance from the board outline's edges as from any
// copper: the grid points where a via's pad would come within the via
// spacing of edge a-b are kept off the via map. Each point is measured
// against the edge, a square pad by the circle round its corners.
void MarkEdgeReach(const ObsPoint& a, const ObsPoint& b, int32_t layer, int32_t hw) {
    const int32_t spacing = LayerSpacing(layer, kSpacingOfVia, nullptr, 0);
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double len2 = dx * dx + dy * dy;
    for (int32_t t = 1; t <= ViaMapTypes(); ++t) {
        int32_t ext[4];
        const int32_t code = ViaPadShape(t, layer, ext);
        const int32_t pad = ViaPadSize(t, layer);
        if (pad <= 0) continue;
        const bool round = code == kPadRound || code == kPadThermal || code == kPadAnnular;
        const double reach = (round ? pad : pad * kSquareCornerFactor) + spacing + hw;
        const int32_t r = int32_t(reach) + 1;
        const int32_t x1 = std::max(MzSnapXDown(std::min(a.x, b.x) - r), 0);
        const int32_t y1 = std::max(MzSnapYDown(std::min(a.y, b.y) - r), 0);
        const int32_t x2 = std::min(MzSnapXUp(std::max(a.x, b.x) + r), g_mzGrid.w - 1);
        const int32_t y2 = std::min(MzSnapYUp(std::max(a.y, b.y) + r), g_mzGrid.r - 1);
        for (int32_t y = y1; y <= y2; y += 2)
            for (int32_t x = x1; x <= x2; x += 2) {
                const double px = double(MzWorldX(x)) - a.x, py = double(MzWorldY(y)) - a.y;
                const double u = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
                const double ex = px - u * dx, ey = py - u * dy;
                if (ex * ex + ey * ey < reach * reach)
                    ViaMapMarkRect(x, y, x, y, t, kViaBlocked | kViaEdgeReach);
            }
    }
}

void MapLayer(int32_t entry, Obstacle* rec, int32_t layer, int32_t unmap) {
    const int32_t kind = rec->head.kind;
    if (kind >= kObsNull && kind <= kObsCopperPour) return;
    const FillJob job{entry, layer, kind, unmap ? int32_t(kMapRemove) : int32_t(kMapFixed)};
    if (FillKind(kind)) ObsFill(job, rec);
    if (kind == kObsNoVia) return;
    const int32_t hw = rec->head.width / 2;
    const int32_t n = rec->head.count;
    const bool close = ObsIsClosed(rec) && n > 2 &&
                       (rec->pt[n - 1].x != rec->pt[0].x || rec->pt[n - 1].y != rec->pt[0].y);
    for (int32_t i = 0; i + 1 < n + (close ? 1 : 0); ++i) {
        const ObsPoint& a = rec->pt[i];
        const ObsPoint& b = rec->pt[(i + 1) % n];
        MapRound(entry, a.x, a.y, b.x, b.y, layer, hw, job.mode);
        if (kind == kObsBoardOutline && !unmap) MarkEdgeReach(a, b, layer, hw);
        if (!unmap && ObjEntry(entry)->net == 0)
            ObsInheritNet(entry, std::min(a.x, b.x) - hw, std::min(a.y, b.y) - hw,
                          std::max(a.x, b.x) + hw, std::max(a.y, b.y) + hw, layer);
    }
}

} // namespace

int32_t ObsNet(int32_t entry, const Obstacle* record) {
    const int32_t kind = record->head.kind;
    const int32_t word = record->head.net;
    if (kind != kObsOutline && kind != kObsCopper && kind != kObsShavable) return -1;
    if (word == kObsNoNet) return -1;
    if (word == 0) {
        if (record->head.layer == 0) ErrReport(kErrNoLayerNoNet, entry);
        return 0;
    }
    if (word > 0) return word;
    const int32_t owner = ObjEntry(entry)->link;
    if (owner <= 0) ErrReport(kErrNoOwner, entry);
    const int32_t pad = ObjFindPad(owner, -word);
    if (!pad || ObjEntry(pad)->net == 0) return -1;
    return ObjEntry(pad)->net;
}

void ObsInheritNet(int32_t entry, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t layer) {
    auto* list = static_cast<ObjList*>(ScratchPush());
    GatherBox(x1, y1, x2, y2, kProbeSeg, layer, 0, list);
    for (int32_t i = 0; i < list->count; ++i) {
        const int32_t e = list->entry[i];
        if (e > 0 && e != entry && ObjEntry(e)->net > 0) ObjSetNet(entry, ObjEntry(e)->net);
    }
    ScratchPop(list);
}

void ObsMap(int32_t entry, Obstacle* record, int32_t unmap) {
    const int32_t layer = record->head.layer;
    if (layer != 0 && !LayerRoutable(layer)) return;
    if (s_poolOpen) ErrReport(kErrPoolOpen, entry);
    s_poolOpen = true;
    if (record->head.flags & (kObsHasArcs | kObsCircle)) ObsArcsToSegs(record);
    ObjSetNet(entry, ObsNet(entry, record));
    if (layer != 0) {
        MapLayer(entry, record, layer, unmap);
    } else {
        for (int32_t l = 1; l <= MapLayerCount(); ++l) {
            if (!LayerRoutable(l)) continue;
            record->head.layer = uint8_t(l);
            MapLayer(entry, record, l, unmap);
        }
        record->head.layer = 0;
    }
    s_poolOpen = false;
}

int32_t MapAllObstacles() {
    int32_t seen = 0;
    auto* obs = static_cast<Obstacle*>(ScratchPush());
    for (int32_t e = 2; e <= ObjCount(); ++e) {
        const MapObj& o = *ObjEntry(e);
        if (o.type != kObjObstacle) continue;
        if (seen++ % kMapAbortPoll == 0 && UserAbort()) {
            ScratchPop(obs);
            return 0;
        }
        ObsPlaceOnComp(o.index, o.link, obs);
        ObsMap(e, obs, 0);
    }
    ScratchPop(obs);
    return 1;
}

void ObsMapUnwind() {
    s_poolOpen = false;
    if (f.deferCells) MazeMarkGatherClose();
    f.deferCells = false;
    f.nv = 0;
}

void ObsMapTestReset() {
    s_poolOpen = false;
}
