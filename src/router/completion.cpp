// Complete connections: every segment routed and the component ends on
// their pins (an end of a component turned by an angle that is not a
// multiple of 90 degrees also counts as on its pin when both coordinates
// agree to the user unit, as the connection table itself accepts it).
// Joined connections: the same, where a gap counts when the copper at its
// two ends touches, measured from the corners' widths and the pins' pads
// as placed. The level's changes compare each connection item's image
// before the level with its image in it; a connection created in the level was not complete
// (nor joined) before it, one deleted in it is not after it.
#include "router/completion.h"

#include "db/altjournal.h"
#include "db/comps.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/geom.h"
#include "db/layers.h"
#include "db/paddist.h"
#include "db/pool.h"
#include "db/symbols.h"

namespace {

bool EndOnPin(const Conn* r, int32_t end) {
    const ConnHead& h = r->head;
    const int32_t comp = end ? h.toComp : h.fromComp;
    if (comp == 0) return true; // a free end joins no pin
    if (comp < 0 || comp > CompCount()) return false;
    const Crn& c = r->crn[end ? h.count - 1 : 0];
    PlacedPin placed;
    SymPinGet(CompRef(comp), end ? h.toPin : h.fromPin, &placed);
    if (c.x == placed.x && c.y == placed.y) return true;
    const int32_t uu = DbHdr().userUnit;
    return CompRef(comp)->angle % kAngRight != 0 && uu > 0 && c.x / uu == placed.x / uu &&
           c.y / uu == placed.y / uu;
}

// True when the pin of the component is one the pad measures can place.
bool PinOk(int32_t comp, int32_t pin) {
    return comp > 0 && comp <= CompCount() && pin >= 1 && pin <= SymPinCount(CompRef(comp)->symbol);
}

// True when a connection's two pins are joined without any track: its ends
// are one point, or one end lies on the other's pad on a layer where both
// pins have pads and the pins belong to one component (stacked pads, a pad
// and its duplicate).
bool PinsMeet(const ConnHead& h, const Crn& a, const Crn& b) {
    if (!PinOk(h.fromComp, h.fromPin) || !PinOk(h.toComp, h.toPin)) return false;
    if (a.x == b.x && a.y == b.y) return true;
    if (h.fromComp != h.toComp) return false;
    for (int32_t l = 1; l <= LayerCount(); ++l) {
        const int32_t onFrom = PtPadDist(h.fromComp, h.fromPin, l, b.x, b.y);
        const int32_t onTo = PtPadDist(h.toComp, h.toPin, l, a.x, a.y);
        if ((onFrom == 0 && onTo < kDistNone) || (onTo == 0 && onFrom < kDistNone)) return true;
    }
    return false;
}

// True when the copper at the two ends of gap i (corner i to corner i + 1)
// already touches: the track ending at one end reaches the track leaving
// the other on its layer, or the pad of the pin the gap ends on.
bool GapBridged(const Conn* r, int32_t i) {
    const ConnHead& h = r->head;
    const int32_t last = h.count - 1;
    const Crn& a = r->crn[i];
    const Crn& b = r->crn[i + 1];
    const bool trackA = i > 0 && r->crn[i - 1].layer != 0;
    const bool trackB = i + 1 < last && b.layer != 0;
    if (trackA && trackB) {
        if (r->crn[i - 1].layer != b.layer) return false;
        const int64_t dx = int64_t(a.x) - b.x, dy = int64_t(a.y) - b.y;
        const int64_t reach = int64_t(CrnRadius(r->crn[i - 1])) + CrnRadius(r->crn[i + 1]);
        return dx * dx + dy * dy <= reach * reach;
    }
    if (!trackA && !trackB && i == 0 && i + 1 == last) return PinsMeet(h, a, b);
    if (trackA && i + 1 == last && PinOk(h.toComp, h.toPin))
        return PtPadDist(h.toComp, h.toPin, r->crn[i - 1].layer, a.x, a.y) <=
               CrnRadius(r->crn[i - 1]);
    if (trackB && i == 0 && PinOk(h.fromComp, h.fromPin))
        return PtPadDist(h.fromComp, h.fromPin, b.layer, b.x, b.y) <= CrnRadius(r->crn[i + 1]);
    return false;
}

bool Counted(const Conn* r) {
    return !(r->head.flags & kConnNotSelected);
}

// True when the ends lie on their pins and no gap is left open: none at
// all, or with bridging none whose ends' copper does not touch.
bool EndsJoined(const Conn* r, bool bridging) {
    const int32_t count = r->head.count;
    if (count < 2) return false;
    for (int32_t i = 0; i + 1 < count; ++i)
        if (r->crn[i].layer == 0 && !(bridging && GapBridged(r, i))) return false;
    return EndOnPin(r, 0) && EndOnPin(r, 1);
}

} // namespace

bool ConnComplete(const Conn* r) {
    return EndsJoined(r, false);
}

int32_t CrnRadius(const Crn& c) {
    return int32_t(int64_t(c.width) * DbHdr().connGrid / 2);
}

bool ConnHasGap(const Conn* r) {
    for (int32_t i = 0; i + 1 < r->head.count; ++i)
        if (r->crn[i].layer == 0) return true;
    return false;
}

bool ConnJoined(const Conn* r) {
    return EndsJoined(r, true);
}

int32_t ConnViaCount(const Conn* r) {
    int32_t vias = 0;
    for (int32_t i = 0; i < r->head.count; ++i)
        if (r->crn[i].via) ++vias;
    return vias;
}

namespace {

// The counted connections of the design that pass the test.
int32_t DesignCount(bool (*test)(const Conn*)) {
    int32_t count = 0;
    for (int32_t c = 1; c <= ConnCount(); ++c) {
        const Conn* r = ConnRef(c);
        if (r && Counted(r) && test(r)) ++count;
    }
    return count;
}

} // namespace

int32_t DesignCompleteCount() {
    return DesignCount(ConnComplete);
}

int32_t DesignJoinedCount() {
    return DesignCount(ConnJoined);
}

void LevelConnChanges(bool (*visit)(const LevelConnChange& change, void* context), void* context) {
    if (AltDepth() < 1) return;
    auto* before = static_cast<Conn*>(ScratchPush());
    auto* after = static_cast<Conn*>(ScratchPush());
    for (int32_t n = 1; n <= AltCount(); ++n) {
        AltItemHeader h;
        AltGet(n, &h, after);
        // An item this level did not write stands as it stood before it.
        if (h.type != kRecConn || h.level != AltDepth()) continue;
        LevelConnChange change{h.index, false, false, false, false, Counted(after), 0, 0};
        AltItemHeader older;
        if (AltItemGet(n, &older, before) && older.type == kRecConn) {
            change.completeBefore = Counted(before) && ConnComplete(before);
            change.joinedBefore = change.completeBefore || (Counted(before) && ConnJoined(before));
            change.viasBefore = ConnViaCount(before);
        }
        const bool deleted = h.flags & kAltDeleted;
        change.completeAfter = !deleted && ConnComplete(after);
        change.joinedAfter = change.completeAfter || (!deleted && ConnJoined(after));
        change.viasAfter = deleted ? 0 : ConnViaCount(after);
        if (!visit(change, context)) break;
    }
    ScratchPop(after);
    ScratchPop(before);
}

namespace {

// The change in counted connections that pass the test (complete, or
// joined) that committing the open level would make.
int32_t LevelChange(bool joined) {
    struct Sum {
        bool joined;
        int32_t change = 0;
    } sum{joined};
    LevelConnChanges(
        [](const LevelConnChange& c, void* context) {
            Sum& s = *static_cast<Sum*>(context);
            const bool before = s.joined ? c.joinedBefore : c.completeBefore;
            const bool after = c.counted && (s.joined ? c.joinedAfter : c.completeAfter);
            s.change += int32_t(after) - int32_t(before);
            return true;
        },
        &sum);
    return sum.change;
}

} // namespace

int32_t LevelCompletionChange() {
    return LevelChange(false);
}

int32_t LevelJoinedChange() {
    return LevelChange(true);
}
