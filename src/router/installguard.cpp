// The installation's guard over the open journal level (installguard.h).
// Each connection item of the level is compared with its record as it was
// before the level (the image of an enclosing level, or the table's): the
// corners both share at the start and at the end are the old copper, the
// segments and vias between them the new. Only the new copper is held to
// the map's reach; each end is held to the pad-exit rule unless it was
// already bad before the level (a fault the level did not make).
#include "router/installguard.h"

#include <algorithm>
#include <cstdint>

#include "db/altjournal.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/pool.h"
#include "db/shellsvc.h"
#include "router/layertab.h"
#include "router/mzgrid.h"
#include "router/objmap.h"
#include "router/padexit.h"

namespace {

bool SameCorner(const Crn& a, const Crn& b) {
    return a.x == b.x && a.y == b.y && a.layer == b.layer && a.width == b.width && a.via == b.via;
}

// True when the box widened by `margin` lies inside the maze extent.
bool BoxSeen(int64_t minX, int64_t minY, int64_t maxX, int64_t maxY, int64_t margin) {
    const MzBox& e = g_mzGrid.extent;
    return minX - margin >= e.minX && minY - margin >= e.minY && maxX + margin <= e.maxX &&
           maxY + margin <= e.maxY;
}

// Whether point p lies on segment c-d.
bool OnSegment(const Crn& p, const Crn& c, const Crn& d) {
    const int64_t cross = (int64_t(d.x) - c.x) * (int64_t(p.y) - c.y) -
                          (int64_t(d.y) - c.y) * (int64_t(p.x) - c.x);
    const int32_t px = p.x, py = p.y, cx = c.x, cy = c.y, dx = d.x, dy = d.y;
    return cross == 0 && px >= std::min(cx, dx) && px <= std::max(cx, dx) &&
           py >= std::min(cy, dy) && py <= std::max(cy, dy);
}

// Whether the routed segment a-b lies on a routed segment of `before` of
// a's layer and width (old copper, perhaps shortened).
bool OldSegment(const Conn* before, const Crn& a, const Crn& b) {
    for (int32_t j = 0; j + 1 < before->head.count; ++j) {
        const Crn &c = before->crn[j], &d = before->crn[j + 1];
        if (c.layer != a.layer || c.width != a.width) continue;
        if (OnSegment(a, c, d) && OnSegment(b, c, d)) return true;
    }
    return false;
}

// Whether `before` has a via of the same type at c's point.
bool OldVia(const Conn* before, const Crn& c) {
    for (int32_t j = 0; j < before->head.count; ++j)
        if (before->crn[j].via == c.via && SamePoint(before->crn[j], c)) return true;
    return false;
}

// Whether copper a-b (or the via at a, when b is null) belongs to the net
// outside `self`: some other connection of the net holds it (as a join of
// the clean-up copies it from one connection of a net into another).
bool NetHolds(int32_t self, int32_t net, const Crn& a, const Crn* b) {
    if (net == 0) return false;
    auto* other = static_cast<Conn*>(ScratchPush());
    bool held = false;
    for (int32_t c = 1; c <= ConnCount() && !held; ++c) {
        if (c == self || ConnRef(c)->head.net != net) continue;
        ConnReadJournal(c, other);
        held = b ? OldSegment(other, a, *b) : OldVia(other, a);
    }
    ScratchPop(other);
    return held;
}

// The new copper of `now` against `before` (the routed segments and vias
// `before` does not have, looked for between the points both share at the
// start and at the end) lies where the map shows its neighbours.
bool NewCopperSeen(int32_t self, const Conn* now, const Conn* before) {
    const int32_t n = now->head.count, m = before->head.count;
    const int32_t common = std::min(n, m);
    int32_t p = 0;
    while (p < common && SameCorner(now->crn[p], before->crn[p]))
        ++p;
    if (p == n && n == m) return true;
    int32_t s = 0;
    while (s < common - p && SameCorner(now->crn[n - 1 - s], before->crn[m - 1 - s]))
        ++s;
    const int32_t unit = std::max<int32_t>(1, DbHdr().connGrid);
    for (int32_t i = std::max(0, p - 1); i <= n - 1 - s && i < n; ++i) {
        const Crn& a = now->crn[i];
        if (a.via && !OldVia(before, a)) {
            // (A via pad is narrower than one routing grid.)
            const int64_t margin = int64_t(g_mzGrid.g) + LayerCheckReach(a.layer);
            if (!BoxSeen(a.x, a.y, a.x, a.y, margin) && !NetHolds(self, now->head.net, a, nullptr))
                return false;
        }
        if (i + 1 >= n || a.layer == 0) continue;
        const Crn& b = now->crn[i + 1];
        if (OldSegment(before, a, b)) continue;
        const int64_t margin = int64_t(a.width) * unit / 2 + LayerCheckReach(a.layer);
        const int64_t ax = a.x, ay = a.y, bx = b.x, by = b.y;
        if (!BoxSeen(std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by), margin) &&
            !NetHolds(self, now->head.net, a, &b))
            return false;
    }
    return true;
}

// Whether an end the level left badly was already bad before it.
bool ExitsKept(const Conn* now, const Conn* before) {
    for (const bool to : {false, true})
        if (PadExitEndBad(now, to) && !(before->head.count >= 2 && PadExitEndBad(before, to)))
            return false;
    return true;
}

} // namespace

bool LevelKeepsInstallRules() {
    auto* now = static_cast<Conn*>(ScratchPush());
    auto* before = static_cast<Conn*>(ScratchPush());
    bool kept = true;
    for (int32_t n = 1; n <= AltCount() && kept; ++n) {
        AltItemHeader h;
        AltGet(n, &h, now);
        if (h.type != kRecConn || (h.flags & kAltDeleted) || now->head.count < 2) continue;
        AltItemHeader older;
        if (!AltItemGet(n, &older, before) || older.type != kRecConn) before->head.count = 0;
        const bool seen = NewCopperSeen(h.index, now, before);
        kept = seen && ExitsKept(now, before);
        if (!kept && g_verbose)
            DebugPrint("LevelKeepsInstallRules: connection %d %s", int(h.index),
                       seen ? "leaves a pad badly" : "has copper beyond the map's reach");
    }
    ScratchPop(before);
    ScratchPop(now);
    return kept;
}
