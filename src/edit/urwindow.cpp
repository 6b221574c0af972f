// The Route view's window handler (urWindowProc): its opening and closing
// with the router, the refresh and after-undo messages, the "Auto" menu's
// runs and the view's Undo; everything else goes to the tool dispatch.
#include "db/altjournal.h"
#include "db/dbheader.h"
#include "db/lang.h"
#include "edit/editids.h"
#include "edit/edithost.h"
#include "edit/editstate.h"
#include "edit/urtool.h"
#include "router/objvalidate.h"
#include "router/uralloc.h"
#include "router/urstate.h"
#include "shell/dispatch.h"
#include "shell/shellstate.h"

namespace {

int32_t UrOpen() {
    EditHost& host = EHost();
    DbHdr().sweep = 0;
    if (!UrOpenRouter()) return 0;
    AppWindow* w = FrontAppWindowOf();
    w->routerOpen = 1;
    w->flags = uint16_t(w->flags & ~kWindowRouterClosed);
    const int32_t grid = DbHdr().routeGrid;
    w->gridStepX = grid;
    w->gridStepY = grid;
    g_edit.snapDistance = ShellGridDoubling() ? grid / 2 : grid;
    host.menusRebuild();
    host.cursor(kCursorInBox);
    host.statusLine(kStatusAll);
    return 1;
}

// The Route view's Undo: the last edit reopened turned round, every view
// told while it is open, then committed.
void UrUndo() {
    urEndTool();
    if (AltDepth() != 0 || !AltCanUndo()) {
        EHost().note(LangString(kMsgNothingToUndo));
        return;
    }
    AltUndo();
    urWindowProc(kCmdDataChanged);
    EHost().broadcast(kCmdDataChanged);
    AltPop(true);
    UrAfterUndoFlush();
}

} // namespace

int32_t UrOpenRouter() {
    // The router's opening stores the sweep it derives; opening a view is
    // no change of the user's, so the design's modified word stays.
    const int16_t modified = DbHdr().modified;
    const int32_t opened = UrAlloc();
    DbHdr().modified = modified;
    return opened;
}

bool UrAutoRunCommand(int32_t command) {
    switch (command) {
    case kCmdBoardAutoDfm:
    case kCmdBoardSpaceCheck:
    case kCmdBatchRoute:
    case kCmdResumeRouting:
    case kCmdBoardDesignCheck:
    case kCmdBoardAutoCde:
    case kCmdGenerateTestPoints:
        return true;
    default:
        return false;
    }
}

int32_t urWindowProc(int32_t command) {
    EditHost& host = EHost();
    AppWindow* w = FrontAppWindowOf();
    // What a repaint after an undo left for after a level another window
    // held open (an edit there told this view while it was open).
    if (command != kCmdDataChanged) UrAfterUndoFlush();
    switch (command) {
    case kCmdViewOpened:
        return UrOpen();
    case kCmdViewClosing:
        urEndTool();
        UrClose();
        w->flags = uint16_t(w->flags | kWindowRouterClosed);
        return 1;
    case kCmdButtonDown:
        UrObjValidate(0);
        return toolCommand(command);
    case kCmdReset:
        host.viewRefresh(true);
        return 1;
    case kCmdDataChanged:
        urAfterUndo();
        return 1;
    case kCmdBatchPlace:
        host.autoMenu(command);
        return 1;
    case kCmdUndo:
        if (!g_router.anyPassEnabled) return toolCommand(command);
        UrUndo();
        return 1;
    default:
        break;
    }
    if (UrAutoRunCommand(command)) {
        if (w->toolState) g_shell.savedTool = w->toolState;
        w->toolState = 0;
        host.gridScaleRefresh();
        host.autoMenu(command);
        return 1;
    }
    return toolCommand(command);
}
