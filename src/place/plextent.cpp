// A component's copper extent. Every pad piece of every pin on every
// routable layer (layers whose flags have the bit of value 4 are passed
// over, as the layer classes do) is placed where the stored component
// stands; every piece grows by half the largest pad spacing of the
// routable layers and half the routing grid, so the pads of two parts
// whose pieces do not overlap keep the spacing apart and room for a track
// between them (the routing grid is a track's width and clearance).
// Copper keep-outs and component keep-outs the component owns join as
// they are.
#include "place/plextent.h"

#include <memory>

#include "db/comps.h"
#include "db/dbheader.h"
#include "db/layers.h"
#include "db/obstacles.h"
#include "db/symbols.h"
#include "db/thru.h"

namespace {

// Spacing values of a layer record that hold clearances.
constexpr int32_t kPlSpacingValues = 6;

void Join(PlExtent& e, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t sides) {
    if (e.sides == 0) {
        e.x1 = x1, e.y1 = y1, e.x2 = x2, e.y2 = y2;
    } else {
        e.x1 = x1 < e.x1 ? x1 : e.x1;
        e.y1 = y1 < e.y1 ? y1 : e.y1;
        e.x2 = x2 > e.x2 ? x2 : e.x2;
        e.y2 = y2 > e.y2 ? y2 : e.y2;
    }
    e.sides |= sides;
}

bool Routable(int32_t l) {
    const Layer* r = LayerRef(l);
    return r && !(r->flags & kLayerNoRoute4);
}

} // namespace

uint8_t PlLayerSides(int32_t layer) {
    if (layer == 1) return kPlSideTop;
    if (layer == LayerCount()) return kPlSideBottom;
    return kPlSideBoth;
}

int32_t PlExtentMargin() {
    return PlPadSpacing() / 2 + DbHdr().routeGrid / 2;
}

int32_t PlPadSpacing() {
    int32_t s = 0;
    for (int32_t l = 1; l <= LayerCount(); ++l) {
        if (!Routable(l)) continue;
        const Layer* r = LayerRef(l);
        for (int32_t k = 0; k < kPlSpacingValues; ++k)
            s = r->spacing[k] > s ? r->spacing[k] : s;
    }
    return s;
}

void PlForEachPad(int32_t c,
                  const std::function<void(int32_t, int32_t, int32_t, int32_t, int32_t)>& visit) {
    const Component* r = CompRef(c);
    if (!r || r->symbol < 1) return;
    const int32_t pins = SymPinCount(r->symbol);
    for (int32_t l = 1; l <= LayerCount(); ++l) {
        if (!Routable(l)) continue;
        for (int32_t p = 1; p <= pins; ++p) {
            PlacedPin placed;
            PlacedPad pad;
            CompPinPadGet(c, p, l, &placed, &pad);
            for (int32_t j = 0; j < pad.count && pad.shape[j].code != kPadUndef; ++j)
                visit(l, pad.shape[j].minX, pad.shape[j].minY, pad.shape[j].maxX, pad.shape[j].maxY);
        }
    }
}

void PlForEachPiece(int32_t c,
                    const std::function<void(int32_t, int32_t, int32_t, int32_t, uint8_t)>& visit) {
    const int32_t g = PlExtentMargin();
    PlForEachPad(c, [&](int32_t l, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        visit(x1 - g, y1 - g, x2 + g, y2 + g, PlLayerSides(l));
    });
    auto o = std::make_unique<Obstacle>();
    for (int32_t k = CompObsFirst(c); k != 0; k = ObsNext(k)) {
        const Obstacle* r = ObsRef(k);
        if (!r || (r->head.kind != kObsCopper && r->head.kind != kObsCompKeepout)) continue;
        ObsPlaceOnComp(k, c, o.get());
        const uint8_t sides =
            o->head.layer == 0 ? uint8_t(kPlSideBoth) : PlLayerSides(o->head.layer);
        visit(o->head.minX, o->head.minY, o->head.maxX, o->head.maxY, sides);
    }
}

PlExtent PlCompExtent(int32_t c, const Component& record) {
    (void)record;
    PlExtent e{0, 0, 0, 0, 0};
    PlForEachPiece(c, [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t sides) {
        Join(e, x1, y1, x2, y2, sides);
    });
    return e;
}
