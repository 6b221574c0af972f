// The Design view's window handler (artCommand): its opening with the
// router (artAlloc) and closing, the repaint after an undo, the "Auto"
// menu's runs (which go on in the Route view) and the hand-over of every
// other command to the tool dispatch.
#include <cstring>
#include <vector>

#include "db/altjournal.h"
#include "db/dbheader.h"
#include "db/records.h"
#include "edit/artcommand.h"
#include "edit/editids.h"
#include "edit/edithost.h"
#include "edit/urtool.h"
#include "router/uralloc.h"
#include "router/urstate.h"
#include "shell/dispatch.h"
#include "shell/shellstate.h"

namespace {

enum : uint16_t { kItemStateBits = 0x0003 }; // new or deleted at this level

// The Design view's "Auto" menu runs: the check, clean-up and routing runs.
bool ArtAutoRunCommand(int32_t command) {
    return command == kCmdAutoCheck || command == kCmdAutoClean || UrAutoRunCommand(command);
}

void ArtAutoRun(int32_t command) {
    AppWindow* w = FrontAppWindowOf();
    w->rememberedKind = w->kind;
    if (w->toolState) g_shell.savedTool = w->toolState;
    w->toolState = 0;
    EHost().sendWindowCommand(kCmdViewSwitch);
    // A Route view that did not open leaves the Design view in front,
    // which would only hand the command back here.
    if (FrontAppWindowOf()->kind == kKindDesign) return;
    EHost().sendWindowCommand(command);
}

} // namespace

ArtRepaint ArtRepaintOfItem(int32_t type, uint16_t itemFlags) {
    switch (type) {
    case kRecLayer:
        return (itemFlags & kItemStateBits) ? kArtRepaintFull : kArtRepaintNone;
    case kRecNameString:
    case kRecThruCode:
    case kRecSymbol:
    case kRecNet:
    case kRecColorEntry:
        return kArtRepaintFull;
    case kRecComponent:
    case kRecConn:
    case kRecObstacle:
    case kRecBoardText:
        return kArtRepaintEdited;
    default:
        return (type < kRecSweep || type > kRecErrorMarker) ? kArtRepaintFull : kArtRepaintNone;
    }
}

void artAfterUndo() {
    // The undo may have changed the corners of the piece held for the next
    // command: it is picked again.
    if (MzGoal* goal = Goal(); goal && !EHost().hook()) {
        goal->conn = 0;
        goal->objIndex = 0;
    }
    ArtRepaint result = kArtRepaintNone;
    std::vector<uint8_t> image(kRecordImageMax);
    const int32_t count = AltDepth() > 0 ? AltCount() : 0;
    for (int32_t n = 1; n <= count; ++n) {
        AltItemHeader h{};
        AltGet(n, &h, image.data());
        ArtRepaint r = ArtRepaintOfItem(h.type, h.flags);
        if (r > result) result = r;
    }
    if (result == kArtRepaintFull)
        EHost().viewRefresh(true);
    else if (result == kArtRepaintEdited)
        EHost().paintAlt();
}

int32_t artAlloc(int32_t) {
    EditHost& host = EHost();
    const int32_t cursor = host.cursor(kCursorBusy);
    DbHdr().sweep = 0;
    if (!UrOpenRouter()) {
        host.cursor(cursor);
        return 0;
    }
    AppWindow* w = FrontAppWindowOf();
    w->routerOpen = 1;
    w->flags = uint16_t(w->flags & ~kWindowRouterClosed);
    w->gridStepX = DbHdr().routeGrid;
    w->gridStepY = DbHdr().routeGrid;
    w->toolState = 0;
    w->highlightOff = 0;
    w->toolWord = 0;
    host.menusRebuild();
    host.cursor(cursor);
    host.statusLine(kStatusAll);
    return 1;
}

int32_t artCommand(int32_t command) {
    EditHost& host = EHost();
    switch (command) {
    case kCmdViewOpened:
        return artAlloc(1);
    case kCmdViewClosing:
        host.sendWindowCommand(kCmdLetGo);
        UrClose();
        return 1;
    case kCmdDataChanged:
        artAfterUndo();
        return 1;
    case kCmdToolFeedback:
    case kCmdLetGo:
        return 1;
    case kCmdBatchPlace:
        host.autoMenu(command);
        return 1;
    default:
        break;
    }
    if (ArtAutoRunCommand(command)) {
        ArtAutoRun(command);
        return 1;
    }
    return toolCommand(command);
}
