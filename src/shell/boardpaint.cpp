// PaintWindow and the display commands. Drawing order on every road:
// obstacles other than copper pours and voids, texts, components,
// connections, pours and voids, error markers. Obstacles and components
// that have an image at the open journal level are left to the repaint by
// journal level.
#include "shell/boardpaint.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "db/altjournal.h"
#include "db/comps.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/markers.h"
#include "db/obstacles.h"
#include "db/pool.h"
#include "db/shellsvc.h"
#include "db/texts.h"
#include "router/mzgrid.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "router/objvalidate.h"
#include "router/urstate.h"
#include "router/viewzoom.h"
#include "shell/boarddraw.h"
#include "shell/boardzoom.h"
#include "shell/boardmap.h"
#include "shell/displaysettings.h"
#include "shell/errormarkers.h"
#include "shell/routingbox.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"

namespace {

struct Box {
    int64_t minX, minY, maxX, maxY;
    bool Meets(int64_t x1, int64_t y1, int64_t x2, int64_t y2) const {
        return x2 >= minX && x1 <= maxX && y2 >= minY && y1 <= maxY;
    }
};

struct PaintState {
    bool listValid = false;
    PaintRoad road = kRoadNone;
    int32_t objects = 0;
    int32_t listed = 0;
    std::vector<uint8_t> editedObs, editedComps; // images at the open journal level
};
PaintState s_paint;

bool IsPourOrVoid(int32_t kind) {
    return kind == kObsCopperPour || kind == kObsCopperVoid;
}

void NoteEdited() {
    s_paint.editedObs.assign(size_t(ObsCount()) + 1, 0);
    s_paint.editedComps.assign(size_t(CompCount()) + 1, 0);
    const int32_t level = AltDepth();
    if (level < 1) return;
    std::vector<uint8_t> image(kRecordImageMax);
    for (int32_t n = 1, count = AltCount(); n <= count; ++n) {
        AltItemHeader h;
        AltGet(n, &h, image.data());
        if (h.level != level) continue;
        if (h.type == kRecObstacle && h.index >= 0 && h.index < int32_t(s_paint.editedObs.size()))
            s_paint.editedObs[size_t(h.index)] = 1;
        if (h.type == kRecComponent && h.index >= 0 && h.index < int32_t(s_paint.editedComps.size()))
            s_paint.editedComps[size_t(h.index)] = 1;
    }
}

bool ObsEdited(int32_t o) {
    return o < int32_t(s_paint.editedObs.size()) && s_paint.editedObs[size_t(o)];
}
bool CompEdited(int32_t c) {
    return c < int32_t(s_paint.editedComps.size()) && s_paint.editedComps[size_t(c)];
}

bool CompShown(int32_t c) {
    const Component* comp = CompRef(c);
    return !(comp->flags & kCompUnplaced) && comp->symbol >= 1;
}

Box VisibleBox(const DisplaySettings* d) {
    return Box{d->visLeft, d->visTop, d->visRight, d->visBottom};
}

bool ConnsHidden() {
    return FrontAppWindowOf()->flags & kWindowHideConns;
}

// One obstacle: drawn (and listed) when it meets the box and passes the
// filter; pours and voids only on the second pass.
void ObstaclePass(const Box& box, bool pours, bool list) {
    Obstacle* obs = static_cast<Obstacle*>(ScratchPush());
    for (int32_t o = ObsBoardFirst(); o; o = ObsNext(o)) {
        const Obstacle* ref = ObsRef(o);
        if (ref->head.kind == kObsNull || IsPourOrVoid(ref->head.kind) != pours) continue;
        if (!box.Meets(ref->head.minX, ref->head.minY, ref->head.maxX, ref->head.maxY)) continue;
        if (list) {
            ObjAdd(kObjObstacle, 0, o, 0, 0);
            ++s_paint.listed;
        }
        if (ObsEdited(o)) continue;
        DrawObstacle(ref, kDrawNormal);
        ++s_paint.objects;
    }
    if (!pours) {
        // The obstacles of every placed component, moved to its place.
        for (int32_t c = 1, n = CompCount(); c <= n; ++c) {
            if (!CompShown(c)) continue;
            for (int32_t o = CompObsFirst(c); o; o = ObsNext(o)) {
                ObsPlaceOnComp(o, c, obs);
                if (obs->head.kind == kObsNull || IsPourOrVoid(obs->head.kind)) continue;
                if (!box.Meets(obs->head.minX, obs->head.minY, obs->head.maxX, obs->head.maxY))
                    continue;
                if (list) {
                    ObjAdd(kObjObstacle, 0, o, c, 0);
                    ++s_paint.listed;
                }
                if (CompEdited(c)) continue;
                DrawObstacle(obs, kDrawNormal);
                ++s_paint.objects;
            }
        }
    }
    ScratchPop(obs);
}

void TextPass(const Box& box, bool list) {
    for (int32_t t = TextBoardFirst(); t; t = TextNext(t)) {
        const BoardText* ref = TextRef(t);
        if (!box.Meets(ref->minX, ref->minY, ref->maxX, ref->maxY)) continue;
        if (list) {
            ObjAdd(kObjText, 0, t, 0, 0);
            ++s_paint.listed;
        }
        DrawBoardText(ref, kDrawNormal);
        ++s_paint.objects;
    }
}

// The placed components that meet the box: the pads beneath the active
// layer's of all of them first, then the active layer's pads with the
// outlines and texts, so that every road stacks pads the same way.
void ComponentPass(const Box& box) {
    std::vector<int32_t> comps;
    for (int32_t c = 1, n = CompCount(); c <= n; ++c) {
        const Component* comp = CompRef(c);
        if (CompEdited(c) || !CompShown(c)) continue;
        if (box.Meets(comp->minX, comp->minY, comp->maxX, comp->maxY)) comps.push_back(c);
    }
    for (int32_t c : comps)
        DrawComponentRecord(c, *CompRef(c), kDrawNormal, kComponentBeneathPass);
    for (int32_t c : comps) {
        DrawComponentRecord(c, *CompRef(c), kDrawNormal, kComponentActivePass);
        ++s_paint.objects;
    }
}

void ConnectionPass(const Box* box, bool list, bool stale) {
    if (ConnsHidden()) return;
    for (int32_t c = 1, n = ConnCount(); c <= n; ++c) {
        const Conn* conn = ConnRef(c);
        if (!conn || conn->head.count < 1) continue;
        if (box && !box->Meets(conn->head.minX, conn->head.minY, conn->head.maxX, conn->head.maxY))
            continue;
        if (list && !stale) {
            ObjAdd(kObjConn, 0, c, 0, conn->head.net);
            ++s_paint.listed;
        }
        DrawConnection(conn, kDrawNormal, 0, -1, 0);
        ++s_paint.objects;
    }
}

void MarkerPass(const DisplaySettings* d) {
    if (d->listStale) return;
    int32_t r = MarkerRadius();
    Box grown{int64_t(d->visLeft) - r, int64_t(d->visTop) - r, int64_t(d->visRight) + r,
              int64_t(d->visBottom) + r};
    int32_t drawn = 0;
    const int32_t chosen = ErrorMarkerChosen();
    for (int32_t n = 1, count = MarkerCount(); n <= count; ++n) {
        ErrorMarker m;
        MarkerGet(n, &m);
        if (!grown.Meets(m.x, m.y, m.x, m.y)) continue;
        DrawMarker(&m, n == chosen ? kDrawHighlight : kDrawNormal);
        ++drawn;
    }
    s_paint.objects += drawn;
    if (g_verbose) DebugPrint("%d DRC error objects", int(drawn));
}

void DatabaseRoad(const DisplaySettings* d) {
    Box vis = VisibleBox(d);
    ObstaclePass(vis, false, false);
    TextPass(vis, false);
    ComponentPass(vis);
    ConnectionPass(&vis, false, false);
    ObstaclePass(vis, true, false);
    MarkerPass(d);
}

// The display list is built in the router's object table: whatever the
// router loaded there is gone, so its loaded objects and its map are stale
// (it loads them again before it uses them) and the connection in hand has
// no entry until it is looked up again. The journal is left alone: a
// repaint is no edit, and the undo step stays.
void RouterObjectsStale() {
    if (MzGoal* goal = Goal()) {
        goal->objIndex = 0;
        goal->nextObj = 0;
    }
    g_windowLoaded = 0;
}

void FullRoad(DisplaySettings* d) {
    const MzBox& map = g_mzGrid.extent;
    Box clip = VisibleBox(d);
    if (map.maxX > map.minX && map.maxY > map.minY) {
        clip.minX = std::min<int64_t>(clip.minX, map.minX);
        clip.minY = std::min<int64_t>(clip.minY, map.minY);
        clip.maxX = std::max<int64_t>(clip.maxX, map.maxX);
        clip.maxY = std::max<int64_t>(clip.maxY, map.maxY);
    }
    RouterObjectsStale();
    ObjTableListInit();
    ObstaclePass(clip, false, true);
    if (g_verbose) DebugPrint("%d obstacles in display list", int(s_paint.listed));
    TextPass(clip, true);
    ComponentPass(clip);
    ConnectionPass(nullptr, true, d->listStale != 0);
    ObstaclePass(clip, true, true);
    MarkerPass(d);
    // A table that reset itself on overflow lost the list.
    s_paint.listValid = ObjTableValid() != 0 && !d->listStale;
    if (d->listStale) ObjTableListInit();
}

void FastRoad(const DisplaySettings* d) {
    if (!s_paint.listValid || !ObjTableValid()) ErrFatal(kErrFastRepaintList);
    Obstacle* obs = static_cast<Obstacle*>(ScratchPush());
    const int32_t count = ObjCount();
    auto obstacles = [&](bool pours) {
        for (int32_t n = kObjEdgeEntry + 1; n <= count; ++n) {
            const MapObj* e = ObjEntry(n);
            if (e->type != kObjObstacle) continue;
            if (e->link) {
                if (CompEdited(e->link)) continue;
                ObsPlaceOnComp(e->index, e->link, obs);
            } else {
                if (ObsEdited(e->index)) continue;
                ObsGet(e->index, obs);
            }
            if (IsPourOrVoid(obs->head.kind) != pours) continue;
            DrawObstacle(obs, kDrawNormal);
            ++s_paint.objects;
        }
    };
    obstacles(false);
    Box vis = VisibleBox(d);
    const MzBox& map = g_mzGrid.extent;
    vis.minX = std::min<int64_t>(vis.minX, map.minX);
    vis.minY = std::min<int64_t>(vis.minY, map.minY);
    vis.maxX = std::max<int64_t>(vis.maxX, map.maxX);
    vis.maxY = std::max<int64_t>(vis.maxY, map.maxY);
    // The board texts from the database: once the router has loaded its
    // own objects into the table (a manual route does) the table keeps no
    // text entries, and a repaint from it left the texts out.
    TextPass(vis, false);
    // Pads of every component first, then those on the active layer.
    ComponentPass(vis);
    if (!ConnsHidden()) {
        for (int32_t n = kObjEdgeEntry + 1; n <= count; ++n) {
            const MapObj* e = ObjEntry(n);
            if (e->type != kObjConn) continue;
            DrawConnection(ConnRef(e->index), kDrawNormal, 0, -1, 0);
            ++s_paint.objects;
        }
    }
    obstacles(true);
    ScratchPop(obs);
    MarkerPass(d);
}

void Background(const CanvasRect& area) {
    BoardCanvas* c = Canvas();
    DisplaySettings* d = Display();
    if (!c || !d) return;
    SetDrawPen(0, 1, d->background.word, kDrawNormal);
    c->Rect(area, kVerbPaint);
}


void VisibleFromWindow(DisplaySettings* d, const CanvasRect& area) {
    d->visLeft = PixelToBoardX(area.left);
    d->visTop = PixelToBoardY(area.top);
    d->visRight = PixelToBoardX(area.right);
    d->visBottom = PixelToBoardY(area.bottom);
}

void Redraw() {
    if (ShellHostInstalled() && g_shell.boardWindow) Host().InvalidateWindow(g_shell.boardWindow);
    else PaintWindow(nullptr);
}

} // namespace

bool DisplayListValid() {
    return s_paint.listValid;
}

void DisplayListInvalidate() {
    s_paint.listValid = false;
}

PaintRoad PaintLastRoad() {
    return s_paint.road;
}
int32_t PaintLastObjects() {
    return s_paint.objects;
}
int32_t PaintLastListed() {
    return s_paint.listed;
}

void PaintWindow(const CanvasRect* area) {
    DisplaySettings* d = Display();
    if (!DbIsValid() || !d || !Canvas()) return;
    // A view never zoomed yet has no mapping: it opens the stored view first.
    if (ViewZoomLast().scale < 1) ZoomInit();
    CanvasRect r = area ? *area : CanvasRect{0, 0, BoardContentWidth(), BoardContentHeight()};
    CanvasRect grown{r.left - kPaintMarginPixels, r.top - kPaintMarginPixels,
                     r.right + kPaintMarginPixels, r.bottom + kPaintMarginPixels};
    VisibleFromWindow(d, grown);
    UserAbortReset();
    d->tablesFilled = 0;
    d->listStale = 0;
    DisplayPrepare(d);
    Background(r);
    s_paint.objects = 0;
    s_paint.listed = 0;
    NoteEdited();
    // A part of the window (the strip a scroll uncovered) never builds the
    // list: a list of that part alone would leave the rest of the view out
    // of every later fast repaint. Without a valid list it is drawn from
    // the database.
    const bool part = area && (r.left > 0 || r.top > 0 || r.right < BoardContentWidth() ||
                               r.bottom < BoardContentHeight());
    const bool fromDb = !ObjTableReady() || (FrontAppWindowOf()->flags & kWindowDrawFromDb) ||
                        g_shell.idleTask != nullptr ||
                        (part && !(s_paint.listValid && ObjTableValid()));
    if (fromDb) {
        if (g_verbose) DebugPrint("PaintWindow: Full repaint from DB");
        s_paint.listValid = false;
        s_paint.road = kRoadDatabase;
        DatabaseRoad(d);
    } else if (!s_paint.listValid || !ObjTableValid()) {
        if (g_verbose) DebugPrint("PaintWindow: Full repaint");
        s_paint.road = kRoadFull;
        FullRoad(d);
    } else {
        if (g_verbose) DebugPrint("PaintWindow: Fast repaint");
        s_paint.road = kRoadFast;
        FastRoad(d);
    }
    PaintGrid();
    // The router's map waiting to be rebuilt is rebuilt from the database
    // once the list matches the view; a failure marks the list stale and
    // leaves the map to the next paint. A table the list was built in holds
    // no pads: the router loads its own objects before it maps them.
    if (DbIsValid() && s_paint.listValid && ObjTableValid() && !ObjTableHoldsList() &&
        MapReady() && !g_windowLoaded) {
        if (MapAll())
            g_windowLoaded = 1;
        else
            d->listStale = 1;
    }
    UserAbortReset();
    if (g_verbose) DebugPrint("PaintWindow: Done");
}

void PaintWindowFresh() {
    DisplaySettings* d = Display();
    if (!DbIsValid() || !d || !Canvas()) return;
    if (ViewZoomLast().scale < 1) ZoomInit();
    const PaintState kept = s_paint;
    const int16_t stale = d->listStale;
    const CanvasRect r{0, 0, BoardContentWidth(), BoardContentHeight()};
    VisibleFromWindow(d, CanvasRect{r.left - kPaintMarginPixels, r.top - kPaintMarginPixels,
                                    r.right + kPaintMarginPixels, r.bottom + kPaintMarginPixels});
    UserAbortReset();
    d->tablesFilled = 0;
    d->listStale = 0;
    DisplayPrepare(d);
    Background(r);
    NoteEdited();
    DatabaseRoad(d);
    PaintGrid();
    UserAbortReset();
    d->listStale = stale;
    s_paint = kept;
}

void PaintGrid() {
    DisplaySettings* d = Display();
    BoardCanvas* c = Canvas();
    const DbHeader& h = DbHdr();
    if (!d || !c || !d->grid.on || h.grid2X <= 0 || h.grid2Y <= 0) return;
    const int64_t scale = BoardMapping().scale;
    if (h.grid2X / scale < kGridMinPixels || h.grid2Y / scale < kGridMinPixels) return;
    SetDrawPen(0, 1, d->grid.word, kDrawNormal);
    auto firstMultiple = [](int64_t from, int64_t pitch) {
        int64_t q = from / pitch;
        if (q * pitch < from) ++q;
        return q * pitch;
    };
    for (int64_t y = firstMultiple(d->visTop, h.grid2Y); y <= d->visBottom; y += h.grid2Y) {
        for (int64_t x = firstMultiple(d->visLeft, h.grid2X); x <= d->visRight; x += h.grid2X) {
            CanvasPoint p = MapPoint(x, y);
            c->Pixel(p.h, p.v);
        }
        if (UserAbort()) break;
    }
}

void DisplayCommand(int32_t command) {
    DisplaySettings* d = Display();
    if (!DbIsValid() || !d) {
        if (ShellHostInstalled()) Host().Beep();
        return;
    }
    switch (command) {
    case kCmdEraseScreen:
    case kCmdRedrawScreen:
        // Every layer invisible (a blank board) or visible, then redrawn.
        std::fill(d->visible, d->visible + kLayerSlots, command == kCmdRedrawScreen ? 1 : 0);
        d->tablesFilled = 0;
        Redraw();
        return;
    case kCmdPaintGrid:
        PaintGrid();
        return;
    default:
        break;
    }
    const int32_t layer = command - kCmdLayerItem;
    if (layer < 0 || layer > DbHdr().layerCount) ErrReport(kErrLayerItem, command);
    // The layer becomes visible (and, above 0, the active layer) and the
    // window is repainted: drawing it on top of the picture would leave
    // the pads and copper of the other layers stacked as no paint of the
    // design stacks them.
    AppWindow* w = FrontAppWindowOf();
    d->visible[layer] = 1;
    if (layer > 0) w->activeLayer = int16_t(layer);
    d->tablesFilled = 0;
    DisplayColorsFill(d);
    ViaTypeTableCompute(d, w->activeLayer);
    Redraw();
}
