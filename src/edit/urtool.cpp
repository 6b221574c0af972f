// The steps the routing-window tools share: the mouse-down dispatch to the
// tool of a command, the pick of the connection under the mouse-down
// point with its lock check, the lock of the route in hand, the end of an
// interaction and the commit test of the current tool.
#include <cstdio>
#include <cstring>

#include "db/conns.h"
#include "db/dbheader.h"
#include "db/names.h"
#include "db/nets.h"
#include "edit/editids.h"
#include "edit/edithost.h"
#include "edit/mapinuse.h"
#include "edit/edittexts.h"
#include "edit/urtool.h"
#include "router/installpath.h"
#include "router/maze.h"
#include "router/mzgrid.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "router/objvalidate.h"
#include "router/pickroute.h"
#include "router/rulesvc.h"
#include "router/urstate.h"
#include "rules/routecopytool.h"
#include "shell/shellstate.h"

namespace {

enum : int32_t {
    kNetLineMax = 300,
    kRouterConnKey = 0, // the journal key the router's install stores connections under
};

AppWindow* Win() {
    return FrontAppWindowOf();
}

} // namespace

void UrNetInfoLine(int32_t conn) {
    // Stored records lie packed: the head is read by copy.
    ConnHead head{};
    // With no stored record the head stays zeroed, its net 0 fails the range test below, and the
    // line shows an empty name.
    if (const Conn* c = ConnRef(conn)) std::memcpy(&head, c, sizeof head);
    const char* name = "";
    if (head.net >= 1 && head.net <= DbHdr().netCount) {
        Net n{};
        NetGet(head.net, &n);
        name = NameText(n.name);
    }
    char text[kNetLineMax];
    std::snprintf(text, sizeof text, kTextNetName, name ? name : "");
    EHost().info(text);
}

// Both sides must have a positive length: a box from 0,0 to 0,0, or one with no height, counts as
// not set.
bool UrBoxSet() {
    const MzBox& b = g_mzGrid.window;
    return b.maxX > b.minX && b.maxY > b.minY;
}

int32_t UrCursorAt(int32_t x, int32_t y) {
    const MzBox& b = g_mzGrid.window;
    bool inside = x >= b.minX && x <= b.maxX && y >= b.minY && y <= b.maxY;
    return inside ? int32_t(kCursorInBox) : int32_t(kCursorNormal);
}

// Ends the track but leaves the hook installed, unlike urEndTool. Without a hook it does nothing,
// so the callers may call it before any edit.
void urFinishTrack() {
    ToolEventHookProc hook = EHost().hook();
    if (!hook) return;
    EHost().showTrackPath(kDrawRubber, g_router.connPath);
    hook(kCmdFinish);
}

void urEndTool() {
    EditHost& host = EHost();
    // The hook hears of the let-go first, while the goal still names the connection; the goal is
    // cleared further down.
    if (ToolEventHookProc hook = host.hook()) {
        hook(kCmdLetGo);
        host.setHook(nullptr);
    }
    MzGoal* goal = Goal();
    Conn* path = g_router.connPath;
    if (path) host.showTrackPath(kDrawRubber, path);
    if (goal && goal->conn) {
        // The stored connection is read over the tool's working path, so that what is drawn and
        // mapped again is the design's state and not an unfinished track.
        if (path && ConnGet(goal->conn, path)) {
            host.drawConn(path, 0, path->head.count - 1, kDrawNormal);
            if (goal->objIndex && g_windowLoaded)
                ConnMap(path, goal->objIndex, 0, path->head.count - 1, 0);
        }
        goal->objIndex = 0;
        goal->conn = 0;
    }
    host.cursor(kCursorInBox);
    host.info("");
    host.statusLine(kStatusAll);
    host.declare(kCmdUndo, true);
    host.declare(kCmdLockRoute, false);
    host.declare(kCmdExchangeEnds, false);
}

// Answers 0 only when the user declines. A connection that can't be read, a range outside its
// corners, and an unlocked or unrouted piece all answer 1 without a question.
int32_t grabLockCheck() {
    MzGoal* goal = Goal();
    Conn* path = g_router.connPath;
    if (!ConnGet(goal->conn, path)) return 1;
    const int32_t first = goal->crn1Index, last = goal->crn2Index;
    const int32_t count = path->head.count;
    if (first < 0 || last >= count || first > last) return 1;
    // Both end corners of the piece must be locked; one locked end alone does not raise the
    // question.
    if (!(path->crn[first].flags & kCrnLocked) || !(path->crn[last].flags & kCrnLocked)) return 1;
    bool routed = false;
    // A corner's layer belongs to the segment that starts there, so the last corner is left out.
    // For a piece from corner 2 to 3 only the layer of corner 2 is looked at; layer 0 is unrouted.
    for (int32_t k = first; k < last; ++k)
        if (path->crn[k].layer != 0) routed = true;
    if (!routed) return 1;
    if (!EHost().confirm(kTextSegmentLocked)) return 0;
    // The lock and latch marks go; an arc centre stays an arc centre.
    for (int32_t k = first; k <= last; ++k)
        path->crn[k].flags = uint8_t(path->crn[k].flags & ~(kCrnLocked | kCrnLatched));
    ConnPut(goal->conn, path);
    return 1;
}

int32_t UrPickAtMouse(UrPickProc pick) {
    MzGoal* goal = Goal();
    AppWindow* w = Win();
    if (w->noAutoPickup) return 0;
    int32_t x = 0, y = 0;
    EHost().mouseDownPoint(&x, &y);
    // The search reports through the goal: goal->conn still 0 afterwards means that nothing was
    // found. The caller must therefore come in with it cleared, as grabSomething does.
    pick(x, y, w->activeLayer);
    if (!goal->conn) {
        EHost().beep();
        return 0;
    }
    EHost().objectInfo(kObjKindConn, goal->conn, goal->crn1Index, 1);
    if (!grabLockCheck()) {
        goal->conn = 0;
        goal->objIndex = 0;
        return 0;
    }
    return 1;
}

// With 6 corners and the piece from 1 to 2, the reversal gives 6 - 2 - 1 = 3 and 6 - 1 - 1 = 4.
// The old second corner becomes the first, which keeps the range ascending. A failed read changes
// neither the goal nor the store.
void UrReverseInHand() {
    MzGoal* goal = Goal();
    Conn* path = g_router.connPath;
    if (!ConnGet(goal->conn, path)) return;
    const int32_t n = path->head.count;
    const int32_t first = goal->crn1Index, second = goal->crn2Index;
    ConnReverse(path);
    goal->crn1Index = int16_t(n - second - 1);
    goal->crn2Index = int16_t(n - first - 1);
    ConnPut(goal->conn, path);
}

int32_t UrPickNext() {
    mzPickNext();
    if (Goal()->conn) return 1;
    EHost().alert(kTextBoardFullyRouted);
    return 0;
}

// Answers 1 only with a connection in hand that also has a map object. One already in hand is kept
// and not picked again, so a tool can be started on it wherever the pointer is. If the object
// search finds nothing the answer is 0, but the connection stays in the goal.
int32_t grabSomething() {
    MzGoal* goal = Goal();
    if (!goal) return 0;
    if (!g_windowLoaded || !UrBoxSet()) {
        if (!UrObjValidate(0)) {
            EHost().note(kTextRoutingBoxNotAvailable);
            return 0;
        }
    }
    if (!goal->conn && !UrPickAtMouse(&mzPickSegment)) return 0;
    if (goal->objIndex) return 1;
    goal->objIndex = int16_t(ObjFindConn(goal->conn));
    return goal->objIndex ? 1 : 0;
}

// Takes both tool states and menu commands, since urCommand passes either. The track under way is
// finished before the grab, and autoAdvance is set before the tool starts because the goal carries
// it over from the last use.
void urToolDown(int32_t command) {
    urFinishTrack();
    if (!grabSomething()) return;
    MzGoal* goal = Goal();
    UrNetInfoLine(goal->conn);
    switch (command) {
    case kToolManualRoute:
    case kToolShoveRoute:
    case kToolGridlessRoute:
        goal->autoAdvance = 0;
        MoveInit();
        break;
    case kCmdSegment:
        goal->autoAdvance = 0;
        SplitInit();
        break;
    case kToolAutoPath:
    case kToolAutoViaPath:
    case kToolLatchedPath:
        goal->autoAdvance = 0;
        SteerInit();
        break;
    case kCmdFinishRoute:
        goal->autoAdvance = 0;
        UrStartRouting();
        break;
    case kCmdFinishNext:
        goal->autoAdvance = 1;
        UrStartRouting();
        break;
    case kCmdDeleteEntire:
        // The two deletions share urTrackDelete and differ only in these goal fields, so each case
        // sets both of them.
        goal->autoAdvance = 1;
        goal->deleteEntire = 1;
        urTrackDelete();
        break;
    case kCmdDelete:
        goal->autoAdvance = 0;
        goal->deleteEntire = 0;
        urTrackDelete();
        break;
    case kCmdInsert:
        routeCopyPick();
        break;
    case kCmdTackConn:
        goal->autoAdvance = 0;
        urTack();
        break;
    default:
        ErrReport(kErrToolDownCommand, command);
    }
}

void urLockRoute() {
    MzGoal* goal = Goal();
    if (!goal || !goal->conn) ErrReport(kErrLockNoConn, 0);
    Conn* path = g_router.connPath;
    if (ConnGet(goal->conn, path)) {
        const int32_t count = path->head.count;
        int32_t k = 0;
        // Locks from corner 0 through the picked one. The next loop goes on from there while the
        // segment leading to corner k is routed. With the pick at corner 1 and layers 1, 1, 1, 0
        // on corners 0 to 3, corners 0 to 3 are locked and the loop stops at 4.
        for (; k <= goal->crn1Index && k < count; ++k) path->crn[k].flags |= kCrnLocked;
        for (; k < count && path->crn[k - 1].layer != 0; ++k) path->crn[k].flags |= kCrnLocked;
        ConnPut(goal->conn, path);
    }
    // The route leaves the hand here, so a caller must not rely on the goal's connection after the
    // lock.
    goal->conn = 0;
    goal->objIndex = 0;
}

// Tests the edit in the open journal level with the means of the current tool: a rule check for
// the manual and gridless tools, the router's install for the others. A 0 tells the caller to drop
// its level.
int32_t urCommitPath() {
    switch (Win()->toolState) {
    case kToolManualRoute:
    case kToolGridlessRoute:
        // With checking switched off or no map in use there is nothing to check against, and the
        // edit passes.
        if (g_router.noCheck || !MapInUse()) return 1;
        return DrcCheckAlt(0);
    case kToolAutoPath:
    case kToolAutoViaPath:
        Goal()->attemptCount = 0;
        return InstallPath();
    case kToolLatchedPath:
    case kToolShoveRoute:
        return urInstallManualPath();
    default:
        ErrReport(kErrCommitTool, Win()->toolState);
    }
}

uint16_t UrInHandKey() {
    const int32_t state = FrontAppWindowOf()->toolState;
    const bool routerInstall = state == kToolAutoPath || state == kToolAutoViaPath ||
                               state == kToolLatchedPath || state == kToolShoveRoute;
    return uint16_t(routerInstall ? int32_t(kRouterConnKey) : int32_t(Goal()->objIndex));
}
