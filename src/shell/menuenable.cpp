// The enabling tables of the File menu and of the board window's menus.
#include "shell/menuenable.h"

#include "db/altjournal.h"
#include "db/dbheader.h"
#include "db/layers.h"
#include "db/markers.h"
#include "router/urstate.h"
#include "shell/details.h"
#include "shell/menus.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "shell/tablewindow.h"
#include "shell/views.h"
#include "toolbox/core/windowlist.h"
#include "toolbox/core/windowobject.h"

namespace {

enum : int32_t {
    kCmdSegment = 30234,      // "&Segment|S"
    kCmdDeleteEntire = 30260, // "&Delete Entire|D"
    kCmdTackConn = 30264,     // "&Tack Conn|T"
    kCmdMincon = 30368,       // "&Mincon|M" (in the Nets table "Reconnect Nets")
    kCmdRouteEditFirst = 30250,
    kCmdViewTitleFirst = 300, // menu titles 300..900 and 1100
    kCmdViewTitleLast = 900,
    kCmdNetsFirst = 30360,
    kCmdNetsLast = 30376,
};

MenuDecision Decide(bool enabled) {
    MenuDecision d;
    d.decided = true;
    d.enabled = enabled;
    return d;
}

MenuDecision Decide(bool enabled, bool checked) {
    MenuDecision d = Decide(enabled);
    d.setsCheck = true;
    d.checked = checked;
    return d;
}

bool OneOf(int32_t command, std::initializer_list<int32_t> list) {
    for (int32_t c : list)
        if (c == command) return true;
    return false;
}

bool Apply(CommandQuery* query, const MenuDecision& d) {
    if (!d.decided) return false;
    query->enabled = d.enabled ? 1 : 0;
    if (d.setsCheck) query->checked = d.checked ? 1 : 0;
    return true;
}

} // namespace

MenuDecision FrameMenuDecide(const MenuSnapshot& s, int32_t command) {
    if (OneOf(command, {kMenuFile, kCmdQuitRequest, kCmdOpen, kCmdOpenNoOptimize, kCmdExit,
                        kCmdEraseLog}))
        return Decide(s.frontType != kFrontTypeNoFile);
    if (OneOf(command, {kCmdBackup, kCmdSave}))
        return Decide(s.frontHasView && s.designLoaded && s.modified);
    if (OneOf(command, {kCmdSaveAs, kCmdLoadStrategy, kCmdSaveStrategy}))
        return Decide(s.frontHasView && s.designLoaded);
    if (command == kMenuEdit) return Decide(true);
    return MenuDecision{};
}

MenuDecision BoardMenuDecide(const MenuSnapshot& s, int32_t command) {
    bool idle = s.designLoaded && !s.routingRun;
    if (command == kMenuFile || command == kMenuHelp ||
        (command >= kCmdViewTitleFirst && command <= kCmdViewTitleLast && command % 100 == 0))
        return Decide(true);
    if (command == kCmdCloseWindow) return Decide(false);
    if (command == kKindDetails) return Decide(idle, s.detailsOpen);
    if (OneOf(command, {kCmdLoadStrategy, kCmdSaveStrategy, kCmdGridDialog, kCmdUnitsDialog,
                        kCmdBackupDialog, kCmdResetRouteTime}))
        return Decide(idle);
    if (command == kCmdUndo) return Decide(idle && s.undoAvailable);
    // Edit > Delete is the tools' "Delete" in the Design and Route views;
    // it and the route-edit items that pick what lies under the last
    // mouse-down themselves ("&Delete Entire|D", "&Tack Conn|T", and
    // "&Mincon|M" in the Route view) need no connection in hand.
    // "&Segment|S" picks for itself in the Design view only: in the Route
    // view the move tool takes it, on the connection it holds.
    const bool boardView = s.viewKind == kKindRoute || s.viewKind == kKindDesign;
    if (OneOf(command, {kCmdEditDelete, kCmdToolDelete, kCmdDeleteEntire, kCmdTackConn}))
        return Decide(idle && boardView);
    if (command == kCmdSegment)
        return Decide(idle && (s.viewKind == kKindDesign ||
                               (s.viewKind == kKindRoute && s.currentConnection)));
    if (command == kCmdMincon && s.viewKind == kKindRoute) return Decide(idle);
    if (OneOf(command, {kCmdRouteEditFirst, 30252, 30256, 30258, 30266, 30268, 30282}))
        return Decide(s.currentConnection);
    if (command == kKindDesign) return Decide(true, true);
    if (OneOf(command, {kKindStatistics, kKindNets, kKindLayerCosts, kKindSpacing, kKindSweep,
                        kKindPass}))
        return Decide(s.designLoaded, false);
    if (command == kKindErrorMarkers) return Decide(idle && s.markerCount > 0, false);
    if (command >= kToolRouteFirst && command <= kToolRouteLast)
        return Decide(idle, s.toolState == command);
    if (command == kCmdViewSwitch) return Decide(idle, s.routeViewFlag);
    if (OneOf(command, {30244, 30246, 30270, 30272, 30274, kCmdStartSweep, kCmdResumeSweep, 30284,
                        30286, 30288, 30294, kCmdAutoRun}))
        return Decide(idle);
    if (command == kCmdResumePass) return Decide(s.resumeState == kMenuStateEnabled);
    if (command == kCmdEditSelection || command == 30214 ||
        (command >= kCmdNetsFirst && command <= kCmdNetsLast))
        return Decide(false);
    if (OneOf(command, {kCmdZoomIn, 30304, 30306, 30308, 30328, 30353})) return Decide(idle);
    if (OneOf(command, {kCmdErase, kCmdRedraw, kCmdConnDisplay})) return Decide(s.designLoaded);
    if (command > kCmdConnDisplay && command <= kCmdConnDisplay + s.layerCount)
        return Decide(s.designLoaded, command - kCmdConnDisplay == s.activeLayer);
    return MenuDecision{};
}

bool RoutingRunNow() {
    AppWindow* board = BoardWindowAppWindow();
    const MzGoal* goal = Goal();
    return ToolEventHook != nullptr && board && board->kind == kKindRoute && goal &&
           goal->state > kGoalOneConn;
}

MenuSnapshot MenuSnapshotTake(const WindowObject* front) {
    MenuSnapshot s;
    s.designLoaded = DbIsValid();
    s.modified = DbHdr().modified != 0;
    s.frontType = front ? front->type : 0;
    s.frontHasView = front && WindowHasViewRecord(front->sequence);
    s.routingRun = RoutingRunNow();
    if (AppWindow* w = gCurWin ? gCurWin : BoardWindowAppWindow()) {
        s.toolState = w->toolState;
        s.viewKind = w->kind;
        s.routeViewFlag = w->routeView != 0;
        s.activeLayer = w->activeLayer;
    }
    s.layerCount = s.designLoaded ? LayerCount() : 0;
    s.markerCount = s.designLoaded ? MarkerCount() : 0;
    // A step stays undoable under a tool's tentative levels: Undo lets the
    // tool go first.
    s.undoAvailable = AltHasStep();
    s.currentConnection = Goal() && Goal()->conn != 0;
    s.resumeState = MenuKeptResumeState();
    s.detailsOpen = DetailsWindowOpen();
    return s;
}

bool FrameMenuEnable(CommandQuery* query) {
    // The application's callback is asked without a window: its decisions
    // are about the front window.
    WindowObject* front = query->window ? query->window : FindNextWindowOfKinds(nullptr, kKindsAny, 1);
    return Apply(query, FrameMenuDecide(MenuSnapshotTake(front), int32_t(query->command)));
}

bool BoardMenuEnable(CommandQuery* query) {
    // A table in the board window has its own menu state, whichever view
    // record is current while the menus are walked.
    TableRec* t = TableCurrent();
    if (t && (gCurWin == t->appWindow || BoardWindowAppWindow() == t->appWindow)) {
        AppWindow* saved = gCurWin;
        gCurWin = t->appWindow;
        int32_t command = int32_t(query->command);
        bool checked = false;
        bool enabled = TableMenuEnable(command, &checked) != 0;
        RestoreCurWin(saved);
        return Apply(query, MenuDecision{true, enabled, TableMenuSetsCheck(command), checked});
    }
    return Apply(query, BoardMenuDecide(MenuSnapshotTake(query->window), int32_t(query->command)));
}
