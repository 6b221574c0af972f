// The net's other connections around a hand-routing tool (see netothers.h).
#include "edit/netothers.h"

#include <memory>

#include "db/altjournal.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "edit/edithost.h"
#include "edit/mapinuse.h"
#include "router/maze.h"
#include "router/objtable.h"

namespace {

bool Inside(const Crn& k, const MzBox& b) {
    return k.x > b.minX && k.x < b.maxX && k.y > b.minY && k.y < b.maxY;
}

} // namespace

MzBox NetOthersTestBox() {
    const DbHeader& h = DbHdr();
    // The width is taken in 64 bits because the difference of two 32-bit coordinates may not fit
    // in 32. The sums below inherit that type, so they cannot wrap before the clamp.
    const int64_t wide = int64_t(h.dispMaxX) - h.dispMinX;
    MzBox b{h.dispMinX, h.dispMinY, h.dispMaxX, h.dispMaxY};
    if (MapInUse()) b = g_mzGrid.extent;
    // Brings a widened bound back into 32 bits: a minimum of -2000000000 less a width of
    // 1000000000 gives -3000000000 and becomes INT32_MIN.
    auto clamp = [](int64_t v) {
        return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    };
    return MzBox{clamp(b.minX - wide), clamp(b.minY - wide), clamp(b.maxX + wide),
                 clamp(b.maxY + wide)};
}

bool NetOthersNear(const Conn* c, const MzBox& box) {
    const int32_t n = c->head.count;
    return n > 0 && (Inside(c->crn[0], box) || Inside(c->crn[n - 1], box));
}

void NetOthersDraw(int32_t net, int32_t inHand, int32_t mode) {
    if (net <= 0) return;
    const MzBox box = NetOthersTestBox();
    auto c = std::make_unique<Conn>();
    int32_t shown = 0;
    for (int32_t k = NetConnFirst(net); k; k = NetConnNext(k)) {
        if (k == inHand || !ConnGet(k, c.get())) continue;
        // The counter holds drawn connections, so one that ConnGet refuses uses up no place among
        // the first ten.
        if (shown >= kNetOthersAlways && !NetOthersNear(c.get(), box)) continue;
        ++shown;
        EHost().drawConn(c.get(), 0, c->head.count - 1, mode);
    }
}

void NetOthersStore(int32_t net, int32_t inHand) {
    if (net <= 0) return;
    auto c = std::make_unique<Conn>();
    for (int32_t k = NetConnFirst(net); k; k = NetConnNext(k)) {
        if (k == inHand) continue;
        // The image goes back as it was read. The put only brings the connection into the open
        // level under its object-map key.
        AltSave(kRecConn, k, c.get());
        AltPut(kRecConn, k, uint16_t(ObjFindConn(k)), c.get());
    }
}
