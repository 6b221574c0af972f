// The repaint of the Route view after an undo: each journal item asks for
// a repaint by its record type; the strongest asked for is done (a full
// refresh, a view refresh, the repaint of the changed set with the object
// map following the journal, or the repaint of the changed set alone).
// Emptying the router's object table and opening the view again wait until
// the journal level open meanwhile has closed, so that the undo or edit
// that owns it is committed whole.
#include <cstring>
#include <vector>

#include "db/altjournal.h"
#include "db/layers.h"
#include "db/records.h"
#include "edit/edithost.h"
#include "edit/editstate.h"
#include "edit/urtool.h"
#include "router/objmap.h"
#include "router/objvalidate.h"

namespace {

enum : uint16_t { kItemStateBits = 0x0003 }; // new or deleted at this level

UrRepaint Stronger(UrRepaint a, UrRepaint b) {
    return a > b ? a : b;
}

} // namespace

UrRepaint UrRepaintOfItem(int32_t type, uint16_t itemFlags, bool layerDiffers, bool mapped,
                          bool* stale) {
    const bool state = (itemFlags & kItemStateBits) != 0;
    switch (type) {
    case kRecSweep:
    case kRecNameString:
    case kRecThruCode:
    case kRecSymbol:
    case kRecNet:
    case kRecColorEntry:
        return kRepaintFull;
    case kRecLayer:
        if (state || layerDiffers) return kRepaintFull;
        *stale = true;
        return kRepaintNone;
    case kRecComponent:
        *stale = true;
        return kRepaintView;
    case kRecConn:
        return state ? kRepaintFull : kRepaintMap;
    case kRecObstacle:
    case kRecBoardText: {
        UrRepaint r = kRepaintNone;
        if (state) {
            *stale = true;
            r = kRepaintChangedSet;
        }
        if (mapped) return Stronger(r, kRepaintMap);
        *stale = true;
        return Stronger(r, kRepaintChangedSet);
    }
    case kRecAttribute:
        *stale = true;
        return kRepaintNone;
    case kRecErrorMarker:
        return kRepaintView;
    case kRecPlaceStrategy:
    case kRecPackage:
    case kRecNote:
    case kRecPlotReport:
        return kRepaintNone;
    default:
        return kRepaintFull; // outside 2..18
    }
}

UrRepaint UrRepaintDecide(bool* stale) {
    UrRepaint result = kRepaintNone;
    std::vector<uint8_t> image(kRecordImageMax);
    const int32_t count = AltDepth() > 0 ? AltCount() : 0;
    for (int32_t n = 1; n <= count; ++n) {
        AltItemHeader h{};
        AltGet(n, &h, image.data());
        bool layerDiffers = false;
        if (h.type == kRecLayer) {
            Layer stored{};
            LayerGet(h.index, &stored);
            Layer seen{};
            std::memcpy(&seen, image.data(), sizeof seen);
            layerDiffers = seen.flags != stored.flags;
        }
        result = Stronger(result, UrRepaintOfItem(h.type, h.flags, layerDiffers, h.key != 0, stale));
    }
    return result;
}

namespace {

// The decided repaint, on the journal as it stands.
void Apply(UrRepaint repaint, bool stale) {
    if (stale) urObjInvalidate();
    EditHost& host = EHost();
    switch (repaint) {
    case kRepaintFull:
        host.viewRefresh(true);
        break;
    case kRepaintView:
        host.viewRefresh(false);
        break;
    case kRepaintMap:
        host.paintAlt();
        if (g_windowLoaded) {
            MapAltOriginals(1);
            MapAltChanges(0);
        }
        break;
    case kRepaintChangedSet:
        host.paintAlt();
        break;
    case kRepaintNone:
        break;
    }
}

} // namespace

void urAfterUndo() {
    bool stale = false;
    const UrRepaint repaint = UrRepaintDecide(&stale);
    // The level open now is closed by its owner (Undo commits the step it
    // reopened, an edit commits its change after telling every window).
    // Emptying the router's object table or opening the view again would
    // close it under them (the table's reset rejects every open level), so
    // the changed set is painted now and the rest waits for the close.
    if (AltDepth() > 0 && (stale || repaint >= kRepaintView)) {
        EHost().paintAlt();
        g_edit.afterUndoStale = g_edit.afterUndoStale || stale;
        if (repaint > g_edit.afterUndoPending) g_edit.afterUndoPending = repaint;
        return;
    }
    Apply(repaint, stale);
}

void UrAfterUndoFlush() {
    if (AltDepth() > 0 || (!g_edit.afterUndoStale && g_edit.afterUndoPending == kRepaintNone))
        return;
    const bool stale = g_edit.afterUndoStale;
    // The items are gone with the close: the changed set was painted then,
    // and a stale object table is loaded again before the router uses it.
    const UrRepaint repaint = g_edit.afterUndoPending >= kRepaintView
                                  ? UrRepaint(g_edit.afterUndoPending)
                                  : kRepaintNone;
    g_edit.afterUndoStale = false;
    g_edit.afterUndoPending = kRepaintNone;
    Apply(repaint, stale);
}
