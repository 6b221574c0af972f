// The error-marker tool, its pick rules, the selection handler and the
// highlight.
#include "edit/errtool.h"

#include <climits>
#include <cstdlib>

#include "db/altjournal.h"
#include "db/dbheader.h"
#include "db/geom.h"
#include "db/lang.h"
#include "db/markers.h"
#include "db/records.h"
#include "db/shellsvc.h"
#include "edit/editids.h"
#include "edit/edithost.h"
#include "edit/editstate.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"

namespace {

// The catalogue text of a marker's type for the info line.
std::string TypeName(const ErrorMarker& m) {
    const int32_t id = ErrTypeMsgId(m.type);
    // A type whose message id is 0 gets an empty text, without asking LangString for message 0.
    return id ? LangString(id) : "";
}

// Saves marker n's image highlighted in the open level and draws it.
void SaveHighlighted(int32_t n, const ErrorMarker& m) {
    // Needs an open journal level, which the callers push first. The image is stored, read back
    // with its header, and stored again with kAltHighlighted added to the flags it already had.
    int32_t id = AltPut(kRecErrorMarker, n, 0, &m);
    AltItemHeader h{};
    ErrorMarker image{};
    AltGet(id, &h, &image);
    h.flags = uint16_t(h.flags | kAltHighlighted);
    AltItemPut(&h, &image);
    EHost().paintAltLast();
}

void Announce(int32_t n, const ErrorMarker& m) {
    EHost().objectInfo(kRecErrorMarker, n, 0, 1);
    EHost().info(TypeName(m));
}

void SetStepsToPlaceGrid() {
    const DbHeader& h = DbHdr();
    // Each axis falls back on its own: grid3X 50, grid3Y 0 and routeGrid 25 give steps of 50 and
    // 25.
    gCurWin->gridStepX = h.grid3X > 0 ? h.grid3X : h.routeGrid;
    gCurWin->gridStepY = h.grid3Y > 0 ? h.grid3Y : h.routeGrid;
}

void HighlightOn() {
    if (g_edit.highlightShown) return; // a second request while shown: nothing to draw
    // With highlightOff set, showing and erasing both use the XOR mode, where a second pass
    // cancels the first. highlightShown therefore has to gate both functions, or a repeated
    // request would undo the picture.
    EHost().drawAlt(gCurWin->highlightOff ? kDrawRubber : kDrawHighlight);
    g_edit.highlightShown = 1;
}

void HighlightOff() {
    if (!g_edit.highlightShown) return;
    EHost().drawAlt(gCurWin->highlightOff ? kDrawRubber : kDrawErase);
    g_edit.highlightShown = 0;
}

void Install() {
    EHost().setHook(&errSelectHook);
    HighlightOn();
}

void EndSelection() {
    EHost().cursor(0);
    EHost().setHook(nullptr);
}

void Abort() {
    HighlightOff();
    // Painted before the pops, while the journal levels still exist; the loop then discards every
    // level, nested ones included.
    EHost().paintOriginal();
    while (AltDepth() > 0) AltPop(false);
    EndSelection();
    gCurWin->highlightOff = 1;
}

void DeleteSelection() {
    HighlightOff();
    AltFlagAll(kAltDeleted);
    EHost().paintAlt();
    while (AltDepth() > 1) AltPop(true);
    // The broadcast goes out while the outermost level is still open. The depth is tested again
    // afterwards, so the final keeping pop runs only if exactly one level remains.
    EHost().broadcast(kCmdDataChanged);
    if (AltDepth() == 1) AltPop(true);
    EHost().declare(kCmdUndo, true);
    EndSelection();
    EHost().info("");
}

} // namespace

int32_t errSelectNearest() {
    const DbHeader& hdr = DbHdr();
    // A board 50000 units wide gives a limit of 2000. The subtraction is done in 64 bits so that
    // extents of opposite sign cannot overflow it.
    const int64_t limit = (int64_t(hdr.extMaxX) - hdr.extMinX) / kMarkerLimitDivisor;
    // A level already open is reused, which is how an extending click adds a marker to the current
    // selection.
    if (AltDepth() == 0) AltPush();
    const AppWindow* w = gCurWin;
    int32_t best = 0;
    int64_t bestDist = INT64_MAX;
    ErrorMarker bestMarker{};
    for (int32_t n = 1; n <= MarkerCount(); ++n) {
        ErrorMarker m{};
        if (AltSave(kRecErrorMarker, n, &m)) continue; // already selected
        if (!MarkerShown(&m)) continue;
        int64_t d = PtDist(w->queryX, w->queryY, m.x, m.y);
        // One unit per layer of difference mostly breaks ties: at distance 10, a marker on layer 3
        // scores 12 with layer 1 active, one on layer 1 scores 10. Layer 0 adds nothing.
        if (m.layer) d += std::abs(int32_t(m.layer) - int32_t(w->activeLayer));
        if (d < bestDist) {
            bestDist = d;
            best = n;
            bestMarker = m;
        }
    }
    if (best && bestDist <= limit) {
        SaveHighlighted(best, bestMarker);
        Announce(best, bestMarker);
        return 1;
    }
    EHost().note(kTextNoErrorSelected);
    // Drops the level only if it is empty; a failed attempt to extend keeps the markers already
    // selected.
    if (AltCount() == 0) AltPop(false);
    return 0;
}

int32_t errSelectRect() {
    const AppWindow* w = gCurWin;
    // Always opens its own level, unlike errSelectNearest, so errToolCommand cancels any running
    // interaction first.
    AltPush();
    for (int32_t n = 1; n <= MarkerCount(); ++n) {
        ErrorMarker m{};
        MarkerGet(n, &m);
        if (!MarkerShown(&m)) continue;
        if (m.x < w->pickX1 || m.x > w->pickX2 || m.y < w->pickY1 || m.y > w->pickY2) continue;
        SaveHighlighted(n, m);
    }
    if (AltCount() == 0) {
        AltPop(false);
        EHost().note(kTextNoErrorSelected);
        return 0;
    }
    return 1;
}

int32_t errSelectNext() {
    const int32_t count = MarkerCount();
    if (count == 0) {
        EHost().note(kTextNoDrcErrors);
        return 0;
    }
    int32_t n = g_edit.lastMarkerShown + 1;
    // With 5 markers, 5 is followed by 6, which wraps to 1. The same test covers a remembered
    // index left too high after markers were deleted.
    if (n > count || n < 1) n = 1;
    g_edit.lastMarkerShown = int16_t(n);
    AltPush();
    ErrorMarker m{};
    MarkerGet(n, &m);
    SaveHighlighted(n, m);
    Announce(n, m);
    EHost().zoomTo(m.x, m.y);
    return 1;
}

int32_t errSelectHook(int32_t command) {
    switch (command) {
    case kCmdTrack:
        EHost().cursor(kCursorErrSelect);
        return 1;
    case kCmdClick:
        // A plain click becomes a LetGo command sent through the dispatch; the LetGo case below
        // abandons the selection.
        EHost().sendWindowCommand(kCmdLetGo);
        return 1;
    case kCmdExtendClick:
        // Erased before the selection grows, so that the following HighlightOn is not skipped as
        // already shown and draws the new marker too.
        HighlightOff();
        if (errSelectNearest()) HighlightOn();
        return 1;
    case kCmdToolStart:
        HighlightOn();
        return 1;
    case kCmdFinish:
        HighlightOff();
        return 1;
    case kCmdEdit:
    case kCmdMarkerModify:
    case kCmdLetGo:
        Abort();
        return 1;
    case kCmdDelete:
        DeleteSelection();
        return 1;
    default:
        return 0;
    }
}

int32_t errToolCommand(int32_t command) {
    EditHost& host = EHost();
    // The hook hears each command first, and only the low 16 bits of its answer count as handled.
    // During a selection this sends Delete or a click to errSelectHook instead of the cases below.
    if (ToolEventHookProc hook = host.hook())
        if (hook(command) & 0xFFFF) return 1;
    AppWindow* w = gCurWin;
    switch (command) {
    case kCmdTrack:
        host.cursor(kCursorErrTool);
        return 1;
    case kCmdButtonDown:
        host.cancelTracking();
        if (errSelectRect()) Install();
        return 1;
    case kCmdClick:
    case kCmdExtendClick:
        host.cancelTracking();
        if (errSelectNearest()) {
            w->highlightOff = 0;
            Install();
        }
        return 1;
    case kCmdMenuSetup:
        host.menuAdd(kToolMenuWindow, kCmdMarkerModify, "Modify");
        host.menuAdd(kToolMenuWindow, kCmdDelete, "Delete");
        host.menuSeparator(kToolMenuWindow);
        host.menuAdd(kToolMenuWindow, kCmdMarkerNext, "&Next");
        SetStepsToPlaceGrid();
        w->highlightOff = 0;
        return 1;
    case kCmdEdit:
    case kCmdMarkerModify:
    case kCmdDelete:
        // With nothing selected, the command picks up the nearest marker itself, unless the window
        // forbids automatic pickup.
        if (AltDepth() == 0) {
            if (w->noAutoPickup) {
                host.note(kTextUseAccelerator);
                return 1;
            }
            if (!errSelectNearest()) return 1;
        }
        // The hook is set before the command runs, because both Abort and DeleteSelection finish
        // by clearing it. In the reverse order it would stay installed after its selection had
        // ended.
        host.setHook(&errSelectHook);
        return errSelectHook(command) ? 1 : 0;
    case kCmdReset:
        SetStepsToPlaceGrid();
        return 1;
    case kCmdMarkerNext:
        host.cancelTracking();
        if (errSelectNext()) Install();
        return 1;
    case kCmdConnDisplay:
        if (AltDepth() == 0) return 0;
        host.note(kTextSelectFromMenu);
        return 1;
    default:
        return 0;
    }
}
