// Committing a moved selection (UpRedraw) and the rewrite of the router's
// map and the moved components' connections after a move that passed
// (UpRemapMoved, UpTouchSelConns). The router's map calls run only while
// its objects are loaded; the Design view commits without them.
#include <memory>

#include "db/altjournal.h"
#include "db/lang.h"
#include "db/conns.h"
#include "place/plpair.h"
#include "place/plreconnect.h"
#include "place/pltree.h"
#include "place/tool/placehost.h"
#include "place/tool/uptool.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "router/objvalidate.h"
#include "router/rulesvc.h"
#include "rules/drcboard.h"

namespace {

// 0x82 is tested with both bits set. 0x06 is the mapped bit 0x04 with the deleted bit 0x02, so a
// created connection passes for deleted until UpRemapMoved's second pass.
enum : uint16_t {
    kConnGone = 0x82, // deleted, then restored by the rewrite
    kConnRemapped = 0x06,
};

// In the Route view under the tool: every moved component without a
// cluster master must pass the placement tree and the pad check; the
// checks run in a level committed only when all pass.
bool UpCheckMoved() {
    AltPush();
    bool pass = true;
    AltItemHeader h;
    // Stops at the first component that fails, as one refusal rejects the whole move. The tree
    // check comes first, and the pad check is not reached when it fails.
    for (int32_t n = 1; n <= AltCount() && pass; ++n) {
        const Component r = *static_cast<const Component*>(UpItem(n, &h));
        if (h.type != kRecComponent || (h.flags & kAltDeleted) || r.compRef != 0) continue;
        pass = PlTreeCheckComp(h.index, &r) && DrcCheckCompPads(h.index, &r);
    }
    AltPop(pass);
    return pass;
}

// Tells UpRedraw whether the commit can be undone. It reads the open level's items, so it must run
// before that level is popped.
bool UpJournalHasAddDel() {
    AltItemHeader h;
    for (int32_t n = 1; n <= AltCount(); ++n) {
        UpItem(n, &h);
        if (h.type == kRecComponent && (h.flags & (kUpItemAdded | uint16_t(kAltDeleted))))
            return true;
    }
    return false;
}

// The selection is closed: marks, counts and the pin and pair tables.
void CloseSelection() {
    PlaceHost& host = PlHost();
    // The marks are refreshed before PairSelect reads them. Both callers have popped the last
    // level by then, so the tables are built from the board as it now stands.
    UpMarkSelected();
    g_up.selCount = 0;
    PlNetPinTable();
    PairSelect(g_up.selected);
    PairUpdate();
    // Following is the state the next pick starts from, whatever this selection used.
    host.AppWindow().FollowCursor = 1;
    host.SetCursorKind(2);
    host.MsgInfo("");
    // With the slot empty, later commands go to UpCommand instead of the hook.
    host.SetToolEventHook(nullptr);
    host.SetIdleTask(nullptr);
}

// Handed to the reconnection as its drawing callback. The old course is erased before the new one
// is drawn, each over its own index range: a count of 4 passes 0 to 3.
void HostConnPicture(const Conn* before, const Conn* after) {
    PlaceHost& host = PlHost();
    host.DrawBoardObject(before, kConnPictureErase, 0, before->head.count - 1, 0);
    host.DrawBoardObject(after, kConnPictureDraw, 0, after->head.count - 1, 0);
}

} // namespace

// Shared by the commit and by every drag step outside the Place view, so both redraw connections
// in the same way.
void UpReconnectMoved() {
    reconnectMovedCompsIn(UpRouteView(), &HostConnPicture);
}

// Brings the connections of the journal's components into the open level so that they can follow
// the pins. The puts may lengthen the journal while the outer loop runs; connection items met
// later are skipped by their type.
void UpTouchSelConns() {
    PlaceHost& host = PlHost();
    const bool route = UpRouteView();
    auto conn = std::make_unique<Conn>();
    AltItemHeader h;
    for (int32_t n = 1; n <= AltCount(); ++n) {
        UpItem(n, &h);
        if (h.type != kRecComponent || (h.flags & kAltItemReconnected)) continue;
        const int32_t c = h.index;
        // Walks the component's connections backwards from the one ConnFindComp gives until the
        // answer is 0.
        for (int32_t k = ConnFindComp(c); k != 0; k = ConnFindCompBefore(c, k)) {
            // A nonzero answer means the level already holds the connection. One that joins two
            // selected components is therefore stored and painted only once.
            if (AltSave(kRecConn, k, conn.get())) continue;
            AltPut(kRecConn, k, PlConnKey(k, route), conn.get());
            host.PaintAltLast();
        }
    }
}

// Works in two passes around the reconnection. The first swaps the deleted state of removed and
// created connections, so that the reconnection sees the former as present and the latter as
// deleted; the second swaps it back.
void UpRemapMoved() {
    const PlaceAppWindow& w = PlHost().AppWindow();
    const bool loaded = g_windowLoaded != 0;
    bool mapChanged = false, connChanged = false;
    AltItemHeader h, before;
    auto old = std::make_unique<uint8_t[]>(kRecordImageMax);
    for (int32_t n = 1; n <= AltCount(); ++n) {
        void* image = UpItem(n, &h);
        if (h.type == kRecComponent) {
            if (loaded) {
                // The map gets the image from before the move with 1, then the current image with
                // 0. A new component has no earlier image and a deleted one no current image, so
                // each makes only one of the calls.
                if (!(h.flags & kUpItemNew) && AltItemGet(n, &before, old.get()))
                    CompMap(h.index, reinterpret_cast<const Component*>(old.get()), 1);
                if (!(h.flags & kAltDeleted))
                    CompMap(h.index, static_cast<const Component*>(image), 0);
            }
            if (h.flags & (kUpItemNew | uint16_t(kAltDeleted))) mapChanged = true;
        } else if (h.type == kRecConn) {
            // The mapped bit is set only by this pass, so finding it here means the item was
            // already rewritten; a second swap would confuse its deleted state.
            if (h.flags & kUpItemMapped) ErrReport(kErrUpConnMapped, h.index);
            const uint16_t was = h.flags;
            if ((was & kConnGone) == kConnGone && h.index <= ConnCount()) {
                if (was & kAltCreated) ErrReport(kErrUpConnMapped, h.index);
                // For example, 0x82 becomes 0x84: the deleted bit goes, the mapped bit comes. The
                // second pass turns it into 0x86, deleted again.
                h.flags = uint16_t((was & ~kAltDeleted) | kUpItemMapped);
            } else if (!(was & kAltDeleted) && (was & kAltCreated)) {
                // A created connection gains 0x06 and so counts as deleted during the
                // reconnection; the second pass takes 0x02 away and leaves 0x04.
                h.flags |= kConnRemapped;
            }
            if (h.flags != was) {
                AltItemPut(&h, image);
                connChanged = true;
            }
        }
    }
    // Must stay between the two passes, as it relies on the swapped states.
    UpReconnectMoved();
    if (loaded) {
        ObjClearConnFlags(kUpConnFlagBits);
        DrcRemoveViolations();
    }
    if (connChanged) {
        for (int32_t n = 1; n <= AltCount(); ++n) {
            void* image = UpItem(n, &h);
            if (h.type != kRecConn || !(h.flags & kUpItemMapped) || h.index > ConnCount()) continue;
            h.flags ^= kAltDeleted; // 0x04 alone gains 0x02, 0x04 with 0x02 loses it
            AltItemPut(&h, image);
        }
        // Changed connections, or added or deleted components, make the router's loaded objects
        // stale as a whole. After a plain move, marking the connections by net flag is enough.
        if (loaded) urObjInvalidate();
    } else if (mapChanged) {
        if (loaded) urObjInvalidate();
    } else if (loaded) {
        ObjMarkConnsByNetFlag();
    }
    if (AltDepth() == 2 && w.ToolState == kToolComponent) UpTouchSelConns();
}

// Answers 1 when the selection is committed or no level is open, and 0 when the check refuses it.
// The Place view skips the check and the reconnection and always commits.
int32_t UpRedraw() {
    PlaceHost& host = PlHost();
    PlaceAppWindow& w = host.AppWindow();
    if (AltDepth() == 0) {
        g_up.selCount = 0;
        host.SetCursorKind(2);
        host.SetToolEventHook(nullptr);
        host.SetIdleTask(nullptr);
        return 1;
    }
    const bool route = w.WindowKind == kViewRoute, place = w.WindowKind == kViewPlace;
    bool pass = true;
    if (!place) {
        if (route && w.ToolState == kToolComponent) {
            pass = UpCheckMoved();
            // Runs only after the check has passed, so a refused move leaves the router's map
            // untouched.
            if (pass) UpRemapMoved();
        }
        if (pass && (w.ToolState == kToolComponent || AltDepth() == 1)) {
            UpTouchSelConns();
            UpReconnectMoved();
        }
    }
    if (pass) {
        if (AltDepth() == 2 || route) {
            // Merges every upper level into the first, so that one single level remains to commit
            // as one undo step.
            while (AltDepth() > 1)
                AltPop(true);
            host.PaintAlt();
        } else {
            host.DrawAlt(kUpDrawCommitted);
        }
        if (AltDepth() != 1) ErrReport(kErrUpOneLevel, AltDepth());
        // Asked now because the answer is needed after the pop, when the level's items are gone.
        const bool addDel = UpJournalHasAddDel();
        PlTreeFree();
        host.BroadcastCommand(kUpAfterUndo);
        AltPop(true);
        host.menuEnableCommand(kUpUndo, kMenuEnabled);
        CloseSelection();
        // A commit that added or deleted components cannot be undone, so the undo just enabled is
        // dropped and its menu entry disabled.
        if (addDel) {
            AltDropUndo();
            host.menuEnableCommand(kUpUndo, kMenuDisabled);
        }
        return 1;
    }
    // Only the levels above the first are rejected here; the branches below decide what becomes of
    // the selection's own level.
    while (AltDepth() > 1)
        AltPop(false);
    host.MsgNote(LangString(kMsgCannotClearDrc));
    if (!w.FollowCursor) {
        host.PaintOriginal();
        PlTreeFree();
        AltPop(false);
        CloseSelection();
    } else {
        // A selection that follows the cursor keeps its first level, so the user can move it on
        // and try again.
        PlTreeFree();
        host.SetCursorKind(3);
    }
    w.FollowCursor = 1;
    return 0;
}
