// The Design view's route-edit tool: the commands it answers, the pick of
// a database connection with its lock question, and the mouse action.
//
// The common end of a command (the running interaction cancelled and the
// connection in hand let go) runs only in the rows that finish their work
// at once: the let-go, Delete, "Insert &Via|V", "&Lock Route|L" and "Change
// &Width|W". The click, "E&xchange ends|X", "&Next|N", "&Tack Conn|T" and
// "Change &Via" leave the interaction they start running.
#include "edit/arttool.h"

#include "db/altjournal.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "edit/editids.h"
#include "edit/edithost.h"
#include "edit/edittexts.h"
#include "edit/urtool.h"
#include "router/maze.h"
#include "router/objtable.h"
#include "router/objvalidate.h"
#include "router/pickroute.h"
#include "router/urstate.h"
#include "rules/routecopytool.h"
#include "shell/shellstate.h"

namespace {

// The Design tool's menu: the Edit menu's rows, then the view's own after
// the separator.
constexpr int32_t kArtEditMenu[] = {kCmdChangeWidth, kCmdChangeVia, kCmdDeleteEntire,
                                    kCmdTackConn};
constexpr int32_t kArtWindowMenu[] = {kCmdFinishRoute, kCmdInsertVia, kCmdLockRoute,
                                      kCmdNext,        kCmdExchangeEnds, kCmdSegment,
                                      kCmdMincon};

AppWindow* Win() {
    return FrontAppWindowOf();
}

bool SweepRunning() {
    return DbHdr().sweep != 0;
}

void LetGoPick() {
    MzGoal* goal = Goal();
    goal->conn = 0;
    goal->objIndex = 0;
}

// The end of every command that finished its work.
void CommonEnd() {
    EHost().cancelTracking();
    LetGoPick();
}

void MenuSetup() {
    EditHost& host = EHost();
    host.menuAdd(kToolMenuWindow, kCmdDelete, EditCommandLabel(kCmdDelete));
    for (int32_t c : kArtEditMenu) host.menuAdd(kToolMenuEdit, c, EditCommandLabel(c));
    host.menuSeparator(kToolMenuWindow);
    for (int32_t c : kArtWindowMenu) host.menuAdd(kToolMenuWindow, c, EditCommandLabel(c));
    host.declare(kCmdLockRoute, false);
    host.declare(kCmdExchangeEnds, false);
}

void InsertVia() {
    // A move or split in progress ends first: its open level holds the
    // piece under the tool's own key.
    urFinishTrack();
    if (!artGrabSomething()) return;
    if (UrAddVia()) return;
    if ((DbHdr().flags & kHdrAllViaTypes) && DbHdr().viaCount > 1) {
        UrViaSelect();
        LetGoPick();
    } else {
        EHost().note(kTextNoAvailableVias);
    }
}

void ExchangeEnds() {
    urFinishTrack();
    UrReverseInHand();
    artToolDown(Win()->toolState);
}

void Next() {
    MzGoal* goal = Goal();
    urFinishTrack();
    if (!UrPickNext()) return;
    goal->deleteEntire = 0;
    if (const Conn* c = ConnRef(goal->conn)) {
        const Crn& a = c->crn[goal->crn1Index];
        const Crn& b = c->crn[goal->crn2Index];
        EHost().zoomTo(int32_t((int64_t(a.x) + b.x) / 2), int32_t((int64_t(a.y) + b.y) / 2));
    }
    artToolDown(Win()->toolState);
}

} // namespace

int32_t artGrabSomething() {
    MzGoal* goal = Goal();
    if (!goal) return 0;
    if (!goal->conn) {
        if (!UrPickAtMouse(&mzPickSegmentDb)) return 0;
        goal->work = 0;
    }
    // A map in use must know the piece in hand (the move and split tools
    // keep the map object of what they edit): loaded first when not yet.
    if (MazeActive()) UrObjValidate(0);
    if (g_windowLoaded && ObjTableValid()) goal->objIndex = int16_t(ObjFindConn(goal->conn));
    return 1;
}

void artToolDown(int32_t command) {
    urFinishTrack();
    if (!artGrabSomething()) return;
    MzGoal* goal = Goal();
    UrNetInfoLine(goal->conn);
    switch (command) {
    case kToolManualRoute:
    case kToolGridlessRoute:
        goal->deleteEntire = 0;
        MoveInit();
        break;
    case kCmdSegment:
        goal->deleteEntire = 0;
        SplitInit();
        break;
    case kCmdDeleteEntire:
        goal->deleteEntire = 1;
        urTrackDelete();
        break;
    case kCmdDelete:
        goal->deleteEntire = 0;
        urTrackDelete();
        break;
    case kCmdTackConn:
        goal->deleteEntire = 0;
        urTack();
        break;
    default:
        ErrReport(kErrArtMouseAction, command);
    }
}

int32_t artToolCommand(int32_t command) {
    EditHost& host = EHost();
    AppWindow* w = Win();
    MzGoal* goal = Goal();
    if (!goal) return 0;
    switch (command) {
    case kCmdTrack:
        host.cursor(kCursorInBox);
        return 1;
    case kCmdClick:
    case kCmdExtendClick:
        host.cancelTracking();
        artToolDown(w->toolState);
        return 1;
    case kCmdLetGo:
        host.userAbortReset();
        CommonEnd();
        return 1;
    case kCmdMenuSetup:
        MenuSetup();
        return 1;
    case kCmdFinish:
        urFinishTrack();
        return 1;
    case kCmdInsert:
        if (w->pickShown) {
            goal->deleteEntire = 0;
            routeCopyPick();
        }
        return 1;
    case kCmdDelete:
    case kCmdDeleteEntire:
        if (SweepRunning()) return 0;
        if (w->pickShown)
            UnrutArea(command);
        else
            artToolDown(command);
        host.declare(kCmdUndo, true);
        CommonEnd();
        return 1;
    case kCmdInsertVia:
        InsertVia();
        CommonEnd();
        return 1;
    case kCmdLockRoute:
        if (SweepRunning()) return 0;
        if (!goal->conn) {
            host.beep();
            return 1;
        }
        urFinishTrack();
        urLockRoute();
        CommonEnd();
        return 1;
    case kCmdChangeWidth:
        urFinishTrack();
        if (artGrabSomething()) urChangeWidth();
        CommonEnd();
        return 1;
    case kCmdTackConn:
        if (SweepRunning()) return 0;
        artToolDown(kCmdTackConn);
        return 1;
    case kCmdChangeVia:
        urFinishTrack();
        if (!artGrabSomething()) return 1;
        UrViaSelect();
        artToolDown(w->toolState);
        host.declare(kCmdUndo, true);
        return 1;
    case kCmdExchangeEnds:
        if (!goal->conn) return 0;
        ExchangeEnds();
        return 1;
    case kCmdNext:
        Next();
        return 1;
    case kCmdMincon:
        if (AltDepth() == 0) ReconnectNets();
        return 1;
    default:
        return 0;
    }
}
