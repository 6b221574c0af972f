// The run's finishing leads onto pins (pintouch.h): for each open
// connection, the points each open end's lead may reach, tried nearest
// first, both ends together, under one journal level per try.
#include "router/pintouch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/altjournal.h"
#include "db/comps.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/dblog.h"
#include "db/paddist.h"
#include "db/pool.h"
#include "db/symbols.h"
#include "router/completion.h"
#include "router/loopcommon.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "router/objvalidate.h"
#include "router/padexit.h"
#include "router/rulesvc.h"

namespace {

enum : int32_t {
    kCheckWholeRecord = 1, // the level check takes each changed record whole
};

// How an end is finished: left as it is, its gap corners folded into one
// gap from the track's end (which already touches the pad), or a lead to
// (x, y) and a gap from there.
struct EndFinish {
    enum Kind { kKeep, kFold, kLead } kind = kKeep;
    int32_t x = 0, y = 0;
    int64_t length2 = 0; // the lead's squared length
};

bool Counted(const Conn* r) {
    return !(r->head.flags & kConnNotSelected);
}

bool Pinned(const Crn& c) {
    return (c.flags & (kCrnLocked | kCrnLatched)) != 0;
}

// The corner where the record's last routed segment ends; -1 when no
// segment is routed or the last one is.
int32_t TrackEnd(const Conn* r) {
    const int32_t n = r->head.count;
    for (int32_t k = n - 2; k >= 0; --k)
        if (r->crn[k].layer) return k + 1 < n - 1 ? k + 1 : -1;
    return -1;
}

// The ways the record's last end may be finished, the likeliest first;
// empty when it cannot be.
std::vector<EndFinish> EndFinishes(const Conn* r) {
    const ConnHead& h = r->head;
    const int32_t n = h.count;
    std::vector<EndFinish> out;
    if (n < 2 || r->crn[n - 2].layer) return {EndFinish{}};
    const int32_t p = TrackEnd(r);
    const int32_t comp = h.toComp, pin = h.toPin;
    if (p < 1 || comp < 1 || comp > CompCount() || pin < 1 ||
        pin > SymPinCount(CompRef(comp)->symbol))
        return out;
    for (int32_t k = p; k < n; ++k)
        if (Pinned(r->crn[k]) || (k < n - 1 && r->crn[k].via)) return out;
    const Crn& end = r->crn[p];
    const Crn& track = r->crn[p - 1];
    const int32_t layer = track.layer, radius = CrnRadius(track);
    const int32_t dist = PtPadDist(comp, pin, layer, end.x, end.y);
    if (dist <= radius) {
        // The track already touches the pad: one gap from its end is bridged.
        out.push_back(EndFinish{p + 2 == n ? EndFinish::kKeep : EndFinish::kFold});
        return out;
    }
    PlacedPin placed;
    PlacedPad pad;
    CompPinPadGet(comp, pin, layer, &placed, &pad);
    int32_t x0, y0, x1, y1;
    if (pad.count == 0 || !PlacedPadDefinedBox(pad, &x0, &y0, &x1, &y1)) return out;
    const int32_t off = radius * kTouchDepthEighths / 8;
    const int32_t cx = x0 + (x1 - x0) / 2, cy = y0 + (y1 - y0) / 2;
    std::vector<std::pair<int64_t, int64_t>> points = {{cx, int64_t(y1) + off},
                                                       {cx, int64_t(y0) - off},
                                                       {int64_t(x1) + off, cy},
                                                       {int64_t(x0) - off, cy}};
    // On the way from the track's end to the nearest point of the pad's box.
    const int32_t ex = end.x, ey = end.y; // (the corners are packed: copied, not bound)
    const int64_t qx = std::clamp(ex, x0, x1), qy = std::clamp(ey, y0, y1);
    const double len = std::hypot(double(ex - qx), double(ey - qy));
    if (len > off)
        points.push_back({qx + std::llround(double(ex - qx) * off / len),
                          qy + std::llround(double(ey - qy) * off / len)});
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    const int64_t reach = int64_t(kTouchLeadGrids) * std::max(DbHdr().routeGrid, 1);
    for (const auto& [x, y] : points) {
        if (x < INT32_MIN / 2 || x > INT32_MAX / 2 || y < INT32_MIN / 2 || y > INT32_MAX / 2)
            continue;
        const int64_t dx = x - ex, dy = y - ey;
        const int64_t length2 = dx * dx + dy * dy;
        if (length2 == 0 || length2 > reach * reach) continue;
        if (PtPadDist(comp, pin, layer, int32_t(x), int32_t(y)) >= radius) continue;
        out.push_back(EndFinish{EndFinish::kLead, int32_t(x), int32_t(y), length2});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const EndFinish& a, const EndFinish& b) { return a.length2 < b.length2; });
    return out;
}

// Finishes the record's last end; false when the record has no room.
bool FinishEnd(Conn* r, const EndFinish& f) {
    if (f.kind == EndFinish::kKeep) return true;
    const int32_t n = r->head.count;
    const int32_t p = TrackEnd(r);
    const Crn pin = r->crn[n - 1];
    if (f.kind == EndFinish::kFold) {
        r->crn[p + 1] = pin;
        r->head.count = int16_t(p + 2);
        return true;
    }
    if (p + 3 > kMaxCorners) return false;
    const Crn track = r->crn[p - 1];
    Crn& end = r->crn[p];
    const uint16_t gapWidth = end.width;
    end.layer = track.layer;
    end.width = track.width;
    Crn& touch = r->crn[p + 1];
    touch = Crn{};
    touch.x = f.x;
    touch.y = f.y;
    touch.width = gapWidth;
    r->crn[p + 2] = pin;
    r->head.count = int16_t(p + 3);
    return true;
}

// The finishes of the record's first end: those of its last end, turned.
std::vector<EndFinish> FirstEndFinishes(const Conn* r) {
    auto* turned = static_cast<Conn*>(ScratchPush());
    std::memcpy(turned, r, sizeof(Conn));
    ConnReverse(turned);
    auto out = EndFinishes(turned);
    ScratchPop(turned);
    return out;
}

// The try of one finish of each end under a level of its own: kept when the
// connection is then joined and the level check passes.
bool TryFinish(int32_t conn, const Conn* r, const EndFinish& first, const EndFinish& last) {
    auto* w = static_cast<Conn*>(ScratchPush());
    std::memcpy(w, r, sizeof(Conn));
    bool ok = FinishEnd(w, last);
    if (ok) {
        ConnReverse(w);
        ok = FinishEnd(w, first);
        ConnReverse(w);
    }
    if (ok) ok = ConnJoined(w);
    if (ok) {
        AltPush();
        AltPut(kRecConn, conn, 0, w);
        ok = DrcCheckAlt(kCheckWholeRecord) != 0;
        if (ok) {
            MapAltOriginals(1);
            MapAltChanges(0);
            LoopCommitShown();
        } else {
            AltPop(false);
        }
    }
    ScratchPop(w);
    return ok;
}

} // namespace

int32_t TouchOpenPins() {
    if (AltDepth() != 0 || !UrObjValidate(1) || !ObjTableValid()) return 0;
    int32_t joined = 0;
    auto* r = static_cast<Conn*>(ScratchPush());
    for (int32_t c = 1; c <= ConnCount(); ++c) {
        const Conn* table = ConnRef(c);
        if (!table || !Counted(table) || ConnJoined(table) || !ConnHasGap(table)) continue;
        if (ObjFindConn(c) == 0) continue; // outside the window's objects
        std::memset(r, 0, sizeof(Conn));
        ConnReadJournal(c, r);
        const auto lasts = EndFinishes(r);
        if (lasts.empty()) continue;
        const auto firsts = FirstEndFinishes(r);
        bool done = false;
        for (size_t a = 0; a < firsts.size() && !done; ++a)
            for (size_t b = 0; b < lasts.size() && !done; ++b)
                done = TryFinish(c, r, firsts[a], lasts[b]);
        if (done) ++joined;
    }
    ScratchPop(r);
    if (g_verbose && joined) DebugPrint("TouchOpenPins: %d connections joined", int(joined));
    return joined;
}
