// Reconnection of moved components and the cleaning of a changed stretch.
// A component item is handled once (item flag 0x80); the connection items
// keep the key they were first stored with, so the Route view's key (the
// object-table entry) is given only to connections the pass stores itself.
#include "place/plreconnect.h"

#include <cstring>
#include <memory>

#include "db/altjournal.h"
#include "db/conns.h"
#include "db/shellsvc.h"
#include "router/mzgrid.h"
#include "router/objtable.h"
#include "router/objvalidate.h"

namespace {

// A corner exactly on the border counts as inside.
bool Outside(const Crn& c, const PlWindowBox& w) {
    return c.x < w.minX || c.x > w.maxX || c.y < w.minY || c.y > w.maxY;
}

// Every connection of component c gets an item of its own.
void PutCompConns(int32_t c, bool routeView, Conn* buffer) {
    // A connection between two moved components is met once from each; the second time it is
    // already held and is not stored again.
    for (int32_t k = ConnFindComp(c); k != 0; k = ConnFindCompBefore(c, k)) {
        if (AltSave(kRecConn, k, buffer)) continue; // already held, with its key
        AltPut(kRecConn, k, PlConnKey(k, routeView), buffer);
    }
}

// Compares the raw bytes of the used corners, so a changed layer counts as a difference even where
// the positions agree.
bool SameCorners(const Conn& a, const Conn& b) {
    return a.head.count == b.head.count &&
           std::memcmp(a.crn, b.crn, sizeof(Crn) * size_t(a.head.count)) == 0;
}

// The board display's picture of a changed connection.
void BoardPicture(const Conn* before, const Conn* after) {
    // Erasing comes first, so the new picture is not damaged where it overlaps the old one.
    DrawBoardObject(before, kConnPictureErase, 0, before->head.count - 1, 0);
    DrawBoardObject(after, kConnPictureDraw, 0, after->head.count - 1, 0);
}

} // namespace

uint16_t PlConnKey(int32_t k, bool routeView) {
    return routeView && g_windowLoaded ? uint16_t(ObjFindConn(k)) : 0;
}

// The stretch runs from the first corner that differs counted from the front to the first that
// differs counted from the back. With 6 new corners, a difference at index 2 and one corner equal
// at the end, corners 2 to 4 are tested.
void ConnCleanChangedStretch(const Conn* before, Conn* after, const PlWindowBox& window) {
    const int32_t nOld = before->head.count, nNew = after->head.count;
    const int32_t common = nOld < nNew ? nOld : nNew;
    int32_t first = kStretchSearchStart, fromEnd = kStretchSearchStart;
    for (int32_t i = 0; i < common && i < kStretchSearchStart; ++i)
        if (!SamePoint(before->crn[i], after->crn[i])) {
            first = i;
            break;
        }
    for (int32_t i = 0; i < common && i < kStretchSearchStart; ++i)
        if (!SamePoint(before->crn[nOld - 1 - i], after->crn[nNew - 1 - i])) {
            fromEnd = i;
            break;
        }
    if (nOld == nNew && first == kStretchSearchStart) return; // nothing differs
    // One list is the start of the other: with 3 old and 5 new corners the stretch begins at
    // corner 3.
    if (first == kStretchSearchStart) first = common;
    if (fromEnd == kStretchSearchStart) fromEnd = common;
    int32_t last = nNew - 1 - fromEnd;
    // When the new list is the shorter one, first can equal its count and has to be pulled back to
    // the last corner.
    if (first > nNew - 1) first = nNew - 1;
    // A removed corner can make the two searches cross: A B C D becoming A B D gives first = 2 and
    // last = 1, and corner 2 alone is tested.
    if (last < first) last = first;
    for (int32_t i = first; i <= last; ++i)
        if (Outside(after->crn[i], window)) after->crn[i].layer = 0;
    // Covers the whole list, so gaps outside the stretch merge too. The end corners are never
    // deleted, and the scan restarts after each deletion because the corners have moved up.
    for (int32_t j = 0; j + 2 < after->head.count;) {
        if (after->crn[j].layer == 0 && after->crn[j + 1].layer == 0) {
            CrnDelete(after, j + 1, 1);
            j = 0;
            continue;
        }
        ++j;
    }
}

void reconnectMovedComps() {
    reconnectMovedCompsIn(FrontAppWindow()->kind == kWindowRouteView, &BoardPicture);
}

void reconnectMovedCompsIn(bool routeView, PlConnPictureProc picture) {
    if (AltDepth() < 1) ErrReport(kErrReconnectNoLevel, 0);
    auto image = std::make_unique<uint8_t[]>(kRecordImageMax);
    auto conn = std::make_unique<Conn>();
    AltItemHeader h;
    // PutCompConns adds items while this loop runs, so the count is read anew each round; the
    // added connection items are passed over by their type.
    for (int32_t n = 1; n <= AltCount(); ++n) {
        AltGet(n, &h, image.get());
        if (h.type != kRecComponent || (h.flags & kAltItemReconnected)) continue;
        PutCompConns(h.index, routeView, conn.get());
        h.flags |= kAltItemReconnected;
        // Writing the flag back makes a later call in the same level skip this component's
        // connections.
        AltItemPut(&h, image.get());
    }
    const PlWindowBox window{g_mzGrid.window.minX, g_mzGrid.window.minY, g_mzGrid.window.maxX,
                             g_mzGrid.window.maxY};
    auto before = std::make_unique<Conn>();
    // Starts after all connections are held, and fits every connection item of the level that is
    // not deleted, including those the caller stored itself.
    for (int32_t n = 1; n <= AltCount(); ++n) {
        AltGet(n, &h, image.get());
        if (h.type != kRecConn || (h.flags & kAltDeleted)) continue;
        // Points into the image buffer, so the fitting and cleaning below change the very data
        // that is written back.
        Conn* c = reinterpret_cast<Conn*>(image.get());
        *before = *c;
        ConnFitPins(c);
        if (routeView) {
            ConnCleanChangedStretch(before.get(), c, window);
            if (picture && !SameCorners(*before, *c)) picture(before.get(), c);
        }
        // The header goes back as it was read, which preserves the item's key.
        AltItemPut(&h, c);
    }
}
