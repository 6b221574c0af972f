// The placement figures. Pads are taken by the boxes of their placed
// shapes on every routable layer; two pads overlap when their boxes share
// an area (touching is not overlapping). A pad is outside when a corner of
// its box lies outside the placement area's outline (the last Comp keepin,
// else the last Board outline; arcs as the obstacles turn them into
// segments; a corner on the outline is inside) or its box meets a board
// copper or component keep-out on its layer. The wire is Prim's tree of
// each net's distinct pin points in database units, turned into
// millimetres by the header's unit size.
#include "place/plfigures.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "db/comps.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/layers.h"
#include "db/nets.h"
#include "db/obstacles.h"
#include "db/symbols.h"
#include "place/plextent.h"
#include "place/plmodel.h"
#include "place/plscore.h"

namespace {

constexpr double kPlMmPerInch = 25.4;

struct Pad {
    int32_t layer, comp;
    int32_t x1, y1, x2, y2;
};

std::vector<Pad> AllPads() {
    std::vector<Pad> pads;
    for (int32_t c = 1; c <= CompCount(); ++c)
        PlForEachPad(c, [&](int32_t l, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
            pads.push_back({l, c, x1, y1, x2, y2});
        });
    return pads;
}

// The overlapping pairs; marks both components in *comps when given.
int32_t Overlaps(std::vector<Pad> pads, std::vector<uint8_t>* comps) {
    std::sort(pads.begin(), pads.end(), [](const Pad& a, const Pad& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.x1 < b.x1;
    });
    int32_t n = 0;
    for (size_t i = 0; i < pads.size(); ++i)
        for (size_t j = i + 1; j < pads.size(); ++j) {
            const Pad &a = pads[i], &b = pads[j];
            if (b.layer != a.layer || b.x1 >= a.x2) break;
            if (a.comp == b.comp || b.y1 >= a.y2 || a.y1 >= b.y2) continue;
            ++n;
            if (comps) (*comps)[size_t(a.comp)] = (*comps)[size_t(b.comp)] = 1;
        }
    return n;
}

int32_t Outside(const std::vector<Pad>& pads) {
    const int32_t area = PlAreaObs();
    std::unique_ptr<Obstacle> shape;
    if (area) {
        shape = std::make_unique<Obstacle>();
        ObsGet(area, shape.get());
        ObsArcsToSegs(shape.get());
    }
    std::vector<const Obstacle*> keepouts;
    for (int32_t o = 1; o <= ObsCount(); ++o) {
        const Obstacle* r = ObsRef(o);
        if (r && r->head.owner == 0 &&
            (r->head.kind == kObsCopper || r->head.kind == kObsCompKeepout))
            keepouts.push_back(r);
    }
    std::vector<uint8_t> out(size_t(CompCount()) + 1, 0);
    for (const Pad& p : pads) {
        bool bad = false;
        if (shape)
            for (int32_t k = 0; k < 4 && !bad; ++k)
                bad = ObsContainsPt(k & 1 ? p.x2 : p.x1, k & 2 ? p.y2 : p.y1, shape.get()) == 0;
        for (const Obstacle* r : keepouts) {
            if (bad) break;
            const ObsHead& h = r->head;
            bad = (h.layer == 0 || h.layer == p.layer) && p.x1 < h.maxX && h.minX < p.x2 &&
                  p.y1 < h.maxY && h.minY < p.y2;
        }
        if (bad) out[size_t(p.comp)] = 1;
    }
    int32_t n = 0;
    for (uint8_t b : out)
        n += b;
    return n;
}

int64_t NetTree(int32_t net) {
    std::vector<std::pair<int32_t, int32_t>> pts;
    for (int32_t k = NetConnFirst(net); k != 0; k = NetConnNext(k)) {
        const Conn* conn = ConnRef(k);
        if (!conn) continue;
        const int16_t ends[2][2] = {{conn->head.fromComp, conn->head.fromPin},
                                    {conn->head.toComp, conn->head.toPin}};
        for (auto& e : ends) {
            if (e[0] < 1 || e[0] > CompCount()) continue;
            const Component* r = CompRef(e[0]);
            if (!r || r->symbol < 1 || e[1] < 1 || e[1] > SymPinCount(r->symbol)) continue;
            PlacedPin pin;
            CompPinXY(e[0], e[1], &pin);
            if (std::find(pts.begin(), pts.end(), std::make_pair(pin.x, pin.y)) == pts.end())
                pts.push_back({pin.x, pin.y});
        }
    }
    return PlPrimLength(pts.size(), [&](size_t i, size_t k) {
        return std::llabs(int64_t(pts[i].first) - pts[k].first) +
               std::llabs(int64_t(pts[i].second) - pts[k].second);
    });
}

} // namespace

PlFigures PlFiguresMeasure() {
    PlFigures f{0, 0, 0};
    const std::vector<Pad> pads = AllPads();
    f.padOverlaps = Overlaps(pads, nullptr);
    f.outside = Outside(pads);
    int64_t wire = 0;
    for (int32_t net = 1; net <= NetCount(); ++net)
        wire += NetTree(net);
    f.wireMm = double(wire) * DbHdr().unitSize * kPlMmPerInch;
    return f;
}

std::vector<uint8_t> PlPadConflicts() {
    std::vector<uint8_t> comps(size_t(CompCount()) + 1, 0);
    Overlaps(AllPads(), &comps);
    return comps;
}
