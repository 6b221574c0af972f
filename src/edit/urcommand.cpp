// The route tools' command handler in the Route view (urCommand): the
// pointer's cursor, the click, the let-go, the menu set-up, the opening of
// the current object and the edit commands on the connection in hand.
#include "db/altjournal.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "edit/editids.h"
#include "edit/edithost.h"
#include "edit/editstate.h"
#include "edit/edittexts.h"
#include "edit/urtool.h"
#include "router/objtable.h"
#include "router/objvalidate.h"
#include "router/pickroute.h"
#include "router/urstate.h"
#include "rules/routecopytool.h"
#include "shell/shellstate.h"

namespace {

constexpr int32_t kEditMenu[] = {kCmdChangeWidth, kCmdChangeVia, kCmdDeleteEntire, kCmdTackConn,
                                 kCmdMirror};
constexpr int32_t kWindowMenu[] = {kCmdFinishRoute, kCmdInsertVia, kCmdLockRoute,
                                   kCmdExchangeEnds, kCmdNext,    kCmdSegment,
                                   kCmdMincon,      kCmdRotate};

AppWindow* Win() {
    return FrontAppWindowOf();
}

// The commands refused while a sweep run is under way.
bool RefusedInSweep(int32_t command) {
    // Commands missing from this list, such as the let-go, the finish and the pointer's cursor,
    // still go through during a sweep, so a running interaction can be ended.
    switch (command) {
    case kCmdClick:
    case kCmdDelete:
    case kCmdDeleteEntire:
    case kCmdInsertVia:
    case kCmdLockRoute:
    case kCmdChangeWidth:
    case kCmdTackConn:
    case kCmdChangeVia:
    case kCmdExchangeEnds:
    case kCmdAddTestPoint:
    case kCmdNext:
    case kCmdMincon:
    case kCmdFinishNext:
        return DbHdr().sweep != 0;
    default:
        return false;
    }
}

void MenuSetup() {
    EditHost& host = EHost();
    host.menuAdd(kToolMenuWindow, kCmdDelete, EditCommandLabel(kCmdDelete));
    host.menuAdd(kToolMenuWindow, kCmdInsert, EditCommandLabel(kCmdInsert));
    for (int32_t c : kEditMenu) host.menuAdd(kToolMenuEdit, c, EditCommandLabel(c));
    host.menuSeparator(kToolMenuWindow);
    for (int32_t c : kWindowMenu) host.menuAdd(kToolMenuWindow, c, EditCommandLabel(c));
    // Both start switched off, the state urEndTool also leaves them in once nothing is in hand.
    host.declare(kCmdLockRoute, false);
    host.declare(kCmdExchangeEnds, false);
    host.prompt(RouteToolDescription(Win()->toolState));
}

// "Insert &Via|V" and "Add Test Point|P" that placed nothing.
void ViaFailed() {
    // The form needs a connection in hand. UrAddVia and AddTestPoint answer 0 without calling
    // DropInHand, while a refused corner, which may drop it, answers 1 and so does not lead here.
    // With a single via type there is nothing to choose from, and the note is shown instead.
    if ((DbHdr().flags & kHdrAllViaTypes) && DbHdr().viaCount > 1)
        UrViaSelect();
    else
        EHost().note(kTextNoAvailableVias);
}

void CursorForPointer() {
    AppWindow* w = Win();
    if (UrBoxSet()) EHost().cursor(UrCursorAt(w->snapX, w->snapY));
}

int32_t OpenCurrent() {
    MzGoal* goal = Goal();
    if (g_edit.dialogRunning) return 1;
    if (goal->conn || AltDepth() > 0) {
        // The validation is skipped when the window is loaded and its box is set. The map object
        // is then looked up again below, after any validation, so that objIndex belongs to the
        // table now in use.
        if (!(g_windowLoaded && UrBoxSet())) UrObjValidate(0);
        if (g_windowLoaded && goal->conn) {
            if (goal->conn < 1 || goal->conn > ConnCount()) ErrReport(kErrConnIndex, goal->conn);
            goal->objIndex = int16_t(ObjFindConn(goal->conn));
        }
        // A hook means that a tool is already tracking; starting it a second time would finish
        // that track through urToolDown.
        if (goal->conn && g_windowLoaded && UrBoxSet() && !EHost().hook()) {
            Conn* c = g_router.connPath;
            if (ConnGet(goal->conn, c)) {
                const int32_t last = c->head.count - 1;
                // Only the parts outside the picked piece are drawn. With 6 corners and the piece
                // from corner 2 to 3, these two calls draw corners 0 to 2 and 3 to 5.
                EHost().drawConn(c, 0, goal->crn1Index, kDrawNormal);
                EHost().drawConn(c, goal->crn2Index, last, kDrawNormal);
            }
            urToolDown(Win()->toolState);
        }
    }
    if (DbHdr().sweep != 0)
        EHost().cursor(kCursorBusy);
    else
        CursorForPointer();
    return 1;
}

void ExchangeEnds() {
    // The order matters: the track is finished and the open levels are dropped first, because
    // UrReverseInHand stores with ConnPut and not through a journal level. urEndTool then redraws
    // the reversed connection and clears it, so urToolDown picks again at the mouse-down point.
    urFinishTrack();
    while (AltDepth() > 0) AltPop(false);
    UrReverseInHand();
    urEndTool();
    urToolDown(Win()->toolState);
}

void Next() {
    MzGoal* goal = Goal();
    urEndTool();
    if (!UrPickNext()) return;
    goal->autoAdvance = 0;
    UrShowCurrentConn();
    UrObjValidate(0);
    // The tool starts only when the connection has a map object; without one it stays in hand and
    // is merely shown.
    if (goal->objIndex) urToolDown(Win()->toolState);
}

} // namespace

// Answers 1 when the command was dealt with, even if a failed validation or pick left nothing
// done, and 0 when it is unknown, refused during a sweep, or has no goal to work on.
int32_t urCommand(int32_t command) {
    EditHost& host = EHost();
    AppWindow* w = Win();
    MzGoal* goal = Goal();
    if (!goal) return 0;
    if (RefusedInSweep(command)) return 0;
    switch (command) {
    case kCmdTrack:
        CursorForPointer();
        return 1;
    case kCmdClick:
        if (!UrObjValidate(0)) return 1;
        urEndTool();
        urToolDown(w->toolState);
        return 1;
    case kCmdLetGo:
        host.userAbortReset();
        urEndTool();
        return 1;
    case kCmdMenuSetup:
        MenuSetup();
        return 1;
    case kCmdToolStart:
        return OpenCurrent();
    case kCmdFinish:
        urFinishTrack();
        return 1;
    case kCmdInsert:
        if (w->pickShown) routeCopyPick();
        return 1;
    case kCmdDelete:
    case kCmdDeleteEntire:
        if (!UrObjValidate(0)) return 1;
        // A shown pick takes precedence: the area is unrouted as a whole, and the connection under
        // the pointer is deleted only without one.
        if (w->pickShown)
            UnrutArea(command);
        else
            urToolDown(command);
        host.declare(kCmdUndo, true);
        return 1;
    case kCmdInsertVia:
    case kCmdAddTestPoint:
        if (!UrObjValidate(0)) return 1;
        urFinishTrack();
        if (!grabSomething()) return 1;
        if (!(command == kCmdInsertVia ? UrAddVia() : AddTestPoint())) ViaFailed();
        return 1;
    case kCmdLockRoute:
        if (goal->conn) {
            urFinishTrack();
            urLockRoute();
            // urLockRoute has already cleared goal->conn, so this skips the redraw of the
            // connection and just resets the tool, the cursor and the status.
            urEndTool();
        } else {
            host.note(kTextNoConnectionSelected);
        }
        return 1;
    case kCmdChangeWidth:
        if (!UrObjValidate(0)) return 1;
        urFinishTrack();
        if (grabSomething()) urChangeWidth();
        return 1;
    case kCmdTackConn:
        if (!UrObjValidate(0)) return 1;
        urToolDown(kCmdTackConn);
        return 1;
    case kCmdChangeVia:
        if (!UrObjValidate(0)) return 1;
        urFinishTrack();
        if (!grabSomething()) return 1;
        UrViaSelect();
        // Runs whether the form was accepted or not. If UrViaSelect dropped the connection,
        // urToolDown picks one again.
        urToolDown(w->toolState);
        host.declare(kCmdUndo, true);
        return 1;
    case kCmdExchangeEnds:
        if (!UrBoxSet() || !goal->conn) return 0;
        ExchangeEnds();
        return 1;
    case kCmdNext:
        Next();
        return 1;
    case kCmdMincon:
        // Reconnecting replaces connections under the journal and the goal, so it is refused while
        // a level is open or a connection is in hand.
        if (goal->conn || AltDepth() > 0) {
            host.note(kTextManualRerouteOnly);
            return 1;
        }
        ReconnectNets();
        // The object table is marked stale and validated at once, so that it matches the
        // reconnected nets before the next tool reads it.
        urObjInvalidate();
        UrObjValidate(0);
        return 1;
    case kCmdFinishNext:
        // Only with the debug switch on, which no build sets.
        return 1;
    case kCmdEdit:
    case kCmdFinishRoute:
        return 1;
    default:
        return 0;
    }
}
