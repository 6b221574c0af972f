// View switching on the board window. The Route view stays open through a
// switch only while the router's maps are all current; a placement tool in
// the Route view enlarges the interactive sweep's window (1.4 times, 500
// cells at most) and a route tool or no tool sets it back; a selection
// tool lets every map go. Nothing switches while a sweep run is under way.
// The grid doubling follows checkGridScale: the grid stands doubled while
// it is finer than the narrowest track and its clearance.
#include "shell/viewswitch.h"

#include <algorithm>

#include "db/altjournal.h"
#include "db/dbheader.h"
#include "db/err.h"
#include "db/layers.h"
#include "db/nets.h"
#include "db/records.h"
#include "db/shellsvc.h"
#include "router/objvalidate.h"
#include "router/uralloc.h"
#include "router/urstate.h"
#include "shell/dispatch.h"
#include "shell/msgline.h"
#include "shell/placeholders.h"
#include "shell/postcmd.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "shell/tempstates.h"
#include "shell/views.h"

namespace {

enum : int32_t {
    kNetWidthStart = 30000,    // the net sample's minimum before the first net
    kNetSampleSpan = 100,      // every (count / 100 + 1)-th net is sampled
    kGridScaleLimitUser = 1000, // a track pitch wider than this (user units) never doubles
    kErrActiveLayer = 32283,
};
enum : uint16_t { kLayerNotRouting = 0x26 };

bool IsRouteTool(int32_t t) {
    return t >= kToolRouteFirst && t <= kToolRouteLast;
}
bool IsSelectionTool(int32_t t) {
    return t == kToolExtra1 || t == kToolExtra2 || t == kToolExtra3 || t == kToolObstacle ||
           t == kToolText || t == kToolMatrix || t == kToolError;
}
bool IsPlacementTool(int32_t t) {
    return t == kToolComponent || t == kToolGate || t == kToolPin;
}

// Closes the view, sets the kind and opens it again; the old kind comes
// back when the new one cannot open.
void Reopen(AppWindow* w, int32_t kind) {
    int32_t old = w->kind;
    forwardCommand(kCmdViewClosing);
    w->kind = kind;
    if (!forwardCommand(kCmdViewOpened)) {
        w->kind = old;
        forwardCommand(kCmdViewOpened);
    }
}

void FlipGridDoubling() {
    GridDoublingSet(!g_gridDoubling);
}

} // namespace

bool RouterMapsValid() {
    return g_windowLoaded && g_router.anyPassEnabled && g_router.mazeNeeded &&
           g_router.routeViewMaze;
}

GridScaleInputs GridScaleMeasure() {
    const DbHeader& h = DbHdr();
    GridScaleInputs in{};
    in.grid = g_gridDoubling ? h.routeGrid / 2 : h.routeGrid;
    in.layerMin = 0;
    bool any = false;
    for (int32_t l = 1; l <= LayerCount(); ++l) {
        const Layer* layer = LayerRef(l);
        if (layer->flags & kLayerNotRouting) continue;
        in.layerMin = any ? std::min(in.layerMin, layer->spacing[0]) : layer->spacing[0];
        any = true;
    }
    in.netMin = kNetWidthStart;
    int32_t count = NetCount();
    int32_t step = count / kNetSampleSpan + 1;
    for (int32_t n = 1; n <= count; n += step) {
        int32_t width = NetRef(n)->width;
        if (width > 0) in.netMin = std::min(in.netMin, width);
    }
    return in;
}

int32_t checkGridScale() {
    if (!DbIsValid()) return 0;
    const DbHeader& h = DbHdr();
    GridScaleInputs in = GridScaleMeasure();
    int64_t pitch = int64_t(in.layerMin) + int64_t(in.netMin) * h.connGrid;
    int64_t limit = int64_t(kGridScaleLimitUser) * std::max(1, h.userUnit);
    bool wanted = in.grid < pitch && pitch < limit;
    return wanted != g_gridDoubling ? 1 : 0;
}

void setDesignView(int32_t kind) {
    AppWindow* w = gCurWin;
    if (kind != kKindRoute || !w || DbHdr().sweep != 0) return;
    if (w->kind == kKindRoute) w->viewSwitch |= kViewSwitching;
    if (checkGridScale()) {
        FlipGridDoubling();
        urObjInvalidate();
    }
    int32_t tool = w->toolState;
    if (tool == kToolNone || IsRouteTool(tool)) {
        if (g_router.fatMap) {
            MapShrink();
            urObjInvalidate();
        }
        if (!(tool != kToolNone && RouterMapsValid())) Reopen(w, kKindRoute);
    } else if (IsSelectionTool(tool)) {
        if (w->kind != kKindRoute) Reopen(w, kKindRoute);
        UrClose();
    } else if (IsPlacementTool(tool)) {
        if (!g_router.fatMap) {
            MapEnlarge();
            urObjInvalidate();
        }
        if (!(g_windowLoaded && g_router.anyPassEnabled)) Reopen(w, kKindRoute);
    }
    if (AppWindowLive(w)) w->viewSwitch &= ~kViewSwitching;
}

void gridScaleRefresh() {
    if (!gCurWin && !FindBoardWindow(false)) return;
    AppWindow* w = gCurWin;
    if (!w || DbHdr().sweep != 0) return;
    bool changed = false;
    if (checkGridScale()) {
        FlipGridDoubling();
        changed = true;
    }
    if (w->toolState) {
        g_shell.savedTool = w->toolState;
        w->toolState = kToolNone;
        changed = true;
    }
    if (!changed && !g_router.fatMap) return;
    if (w->kind == kKindRoute || w->kind == kKindDesign) {
        w->routeView = 0;
        designCommand(kCmdViewSwitch);
    } else {
        w->routeView = 1;
        designCommand(kCmdPlaceSwitch);
    }
}

void ShellBatchRefresh() {
    AppWindow* w = gCurWin;
    if (!w || DbHdr().sweep != 0) return;
    if (int32_t tool = g_shell.savedTool) {
        g_shell.savedTool = 0;
        designCommand(tool);
        if (!AppWindowLive(w)) return;
    }
    switch (w->rememberedKind) {
    case kKindDesign:
        w->routeView = 1;
        designCommand(kCmdViewSwitch);
        break;
    case kKindPlace:
        w->routeView = 1;
        designCommand(kCmdPlaceSwitch);
        break;
    default:
        w->routeView = 0;
        designCommand(kCmdViewSwitch);
        break;
    }
    if (AppWindowLive(w)) w->rememberedKind = kKindRoute;
}

void undoCommand() {
    CancelTracking();
    if (AltDepth() != 0 || !AltCanUndo()) {
        MessageLineNoteId(kMsgNothingToUndo);
        return;
    }
    AltUndo();
    windowCommand(kCmdDataChanged);
    ShellBroadcastCommand(kCmdDataChanged);
    AltPop(true);
}

void setActiveLayer(int32_t layer) {
    if (layer < 1 || layer > DbHdr().layerCount) ErrReport(kErrActiveLayer, layer);
    AppWindow* w = gCurWin;
    if (!w) return;
    if (layer != w->activeLayer) w->previousLayer = w->activeLayer;
    w->activeLayer = int16_t(layer);
}
