// The placement model's build and release: the placement unit and area,
// one node per component (reference point, widened box, region, layer
// class), the per-net component sets and weights, the area obstacles and
// the component list. The model's pool (owner 3609010) holds the copy of
// the selection mask; tables that outgrow a pool piece are containers
// owned by the model. PlModelFree leaves nothing open.
#include "place/plmodel.h"
#include "place/plnext.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "db/altjournal.h"
#include "db/comps.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/layers.h"
#include "db/nets.h"
#include "db/obstacles.h"
#include "db/pool.h"
#include "db/symbols.h"
#include "db/thru.h"
#include "place/plextent.h"
#include "place/plsymclass.h"

// Opening the model drops the old one, derives the placement unit from the board's size, then
// turns components, nets and obstacles into tables measured in that unit. The whole file works on
// this one global, so order matters: the unit must be set before anything is scaled, nodes must
// exist before connections are hung on them, and regions and pin points read what both of those
// left behind. Nodes and nets refer to each other by number: a net keeps a bit set of components,
// a node keeps its list of nets.
PlaceModel g_placeModel;

namespace {

// The last board obstacle of the kind, else 0.
int32_t LastBoardObs(uint8_t kind) {
    int32_t found = 0;
    for (int32_t o = 1; o <= ObsCount(); ++o) {
        const Obstacle* r = ObsRef(o);
        if (r && r->head.owner == 0 && r->head.kind == kind) found = o;
    }
    return found;
}

} // namespace

// A component keepin wins over the board outline whatever their order: with keepins 3 and 9 and an
// outline 1 the answer is 9. AreaInUnits and the raster built in PlModelOpen both ask here, so
// they describe the same obstacle. 0 means the board has neither.
int32_t PlAreaObs() {
    const int32_t keepin = LastBoardObs(kObsCompKeepin);
    return keepin ? keepin : LastBoardObs(kObsBoardOutline);
}

namespace {

// The placement area in database units.
PlBox AreaInUnits() {
    if (const int32_t o = PlAreaObs()) {
        const Obstacle* r = ObsRef(o);
        return {r->head.minX, r->head.minY, r->head.maxX, r->head.maxY};
    }
    DbHeader h;
    DbGetHeader(&h);
    // Extents whose low side lies above the high side give an empty area at the origin. UnitFor
    // then has nothing to fit and keeps userUnit, or 1 if that is smaller.
    if (h.extMinX > h.extMaxX || h.extMinY > h.extMaxY) return {0, 0, 0, 0};
    return {h.extMinX, h.extMinY, h.extMaxX, h.extMaxY};
}

// Doubles the unit until both sides of the area are shorter than kPlCoordLimit units. A side of
// three times the limit with userUnit 1 goes 1, 2, 4 and stops, as 3 is below 4. The products are
// 64-bit, so wide areas do not overflow the test.
int32_t UnitFor(const PlBox& area, int32_t userUnit) {
    int64_t unit = userUnit < 1 ? 1 : userUnit;
    const int64_t w = int64_t(area.x2) - area.x1, h = int64_t(area.y2) - area.y1;
    while (w >= kPlCoordLimit * unit || h >= kPlCoordLimit * unit)
        unit *= 2;
    return int32_t(unit);
}

// Truncates toward zero, so with a unit of 4 both -3 and 3 become 0. Box sides therefore go
// through OffsetLow and OffsetHigh, which do not lose part of the box.
int32_t Scaled(int32_t v) {
    return v / g_placeModel.placeUnit;
}

// Placement units of a low or high side's offset d from the reference
// point, rounded outward. Sides are kept by their offsets, so a node
// written back and read again has the same box and pieces around its
// reference point, wherever it went.
int32_t OffsetLow(int64_t d) {
    // Division truncates toward zero, which is already outward for a positive low offset but
    // inward for a negative one. With a unit of 4, -7 gives q = -1 and is corrected to -2, while
    // -8 divides evenly and stays -2.
    const int64_t u = g_placeModel.placeUnit, q = d / u;
    return int32_t(d < 0 && q * u != d ? q - 1 : q);
}
int32_t OffsetHigh(int64_t d) {
    // Mirror case of OffsetLow: 7 with a unit of 4 gives 1 and is raised to 2, while -7 stays at
    // -1, which already lies outward of -1.75.
    const int64_t u = g_placeModel.placeUnit, q = d / u;
    return int32_t(d > 0 && q * u != d ? q + 1 : q);
}

// The placement grid in placement units: a grid of 0 takes the routing
// grid; one below a placement unit counts as one unit.
int32_t GridStep(int32_t grid, int32_t routeGrid, ErrCode code) {
    if (grid == 0) grid = routeGrid;
    if (grid < 1) ErrReport(code, grid);
    // Rounds down: a grid of 25 with a unit of 10 steps by 2 units. The lower bound of 1 keeps a
    // search that advances by this step from standing still.
    int32_t step = grid / g_placeModel.placeUnit;
    return step < 1 ? 1 : step;
}

// The component's box: its Place outline's when it has one (*outlined
// set).
PlBox CompBox(int32_t c, const Component& comp, bool* outlined) {
    *outlined = false;
    // The first Place outline in the component's list decides. Its box is read from the copy
    // placed on the component, not from the stored obstacle.
    for (int32_t o = CompObsFirst(c); o != 0; o = ObsNext(o)) {
        const Obstacle* r = ObsRef(o);
        if (!r || r->head.kind != kObsPlaceOutline) continue;
        auto placed = std::make_unique<Obstacle>();
        ObsPlaceOnComp(o, c, placed.get());
        *outlined = true;
        return {placed->head.minX, placed->head.minY, placed->head.maxX, placed->head.maxY};
    }
    return {comp.minX, comp.minY, comp.maxX, comp.maxY};
}

// Fills one node from the journal's current component record. The masters list is shared by the
// calls for all components, so region numbers follow the order in which cluster masters are first
// met. The unit, pieceInset and the node table must be ready beforehand.
void BuildNode(int32_t c, std::vector<int16_t>& masters) {
    PlaceModel& m = g_placeModel;
    PlaceNode& n = m.nodes[size_t(c)];
    Component comp;
    AltSave(kRecComponent, c, &comp);
    n.comp = int16_t(c);
    int64_t rx, ry;
    PlCompRefPoint(comp, &rx, &ry);
    n.x = Scaled(int32_t(rx));
    n.y = Scaled(int32_t(ry));
    bool outlined = false;
    PlBox b = CompBox(c, comp, &outlined);
    // Adding the rounded offset to n.x keeps the width independent of position. With a unit of 4,
    // a reference at 10 and a side at 5 give 2 - 2 = 0; shifted by 2 they give 3 - 2 = 1, the same
    // two units away. Scaling the side directly would give 1 both times.
    n.x1 = n.x + OffsetLow(b.x1 - rx);
    n.y1 = n.y + OffsetLow(b.y1 - ry);
    n.x2 = n.x + OffsetHigh(b.x2 - rx);
    n.y2 = n.y + OffsetHigh(b.y2 - ry);
    const PlExtent e = PlCompExtent(c, comp);
    SymbolInfo info{};
    if (comp.symbol >= 1) SymInfoGet(comp.symbol, &info);
    const bool tight = (info.byte11 & kPlSideSingle) || info.byte10 == kPlShapeGrid;
    const int32_t pct = tight ? kPlWidenPercentSmd : kPlWidenPercent;
    // The percentage is of the full width and is added on both sides, so 10 percent of a width of
    // 200 would make it 240. Both amounts are taken before any side moves. The widening does not
    // survive for a part with copper and no outline, whose box is replaced below.
    const int32_t dx = int32_t((int64_t(n.x2) - n.x1) * pct / 100);
    const int32_t dy = int32_t((int64_t(n.y2) - n.y1) * pct / 100);
    n.x1 -= dx;
    n.x2 += dx;
    n.y1 -= dy;
    n.y2 += dy;
    // The copper extent replaces a component box and joins an outline.
    if (e.sides != 0) {
        const PlBox x = {n.x + OffsetLow(e.x1 - rx), n.y + OffsetLow(e.y1 - ry),
                         n.x + OffsetHigh(e.x2 - rx), n.y + OffsetHigh(e.y2 - ry)};
        if (!outlined) {
            n.x1 = x.x1, n.y1 = x.y1, n.x2 = x.x2, n.y2 = x.y2;
        } else {
            n.x1 = x.x1 < n.x1 ? x.x1 : n.x1;
            n.y1 = x.y1 < n.y1 ? x.y1 : n.y1;
            n.x2 = x.x2 > n.x2 ? x.x2 : n.x2;
            n.y2 = x.y2 > n.y2 ? x.y2 : n.y2;
        }
    }
    // A part with neither copper nor an outline (a drawing, a bare hole)
    // collides with nothing; it still stays on the board.
    n.sides = e.sides != 0 ? e.sides : outlined ? uint8_t(kPlSideBoth) : uint8_t(0);
    n.pieces.clear();
    // Pieces are kept as offsets from the reference point, so they stay valid when the node moves.
    // An outlined part gets none and is represented by its box alone.
    if (e.sides != 0 && !outlined)
        PlForEachPiece(c, [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t sides) {
            n.pieces.push_back({OffsetLow(x1 - rx), OffsetLow(y1 - ry), OffsetHigh(x2 - rx),
                                OffsetHigh(y2 - ry), sides});
        });
    n.area = (int64_t(n.y2) - n.y1) * (int64_t(n.x2) - n.x1);
    n.halo = 0;
    if (!n.pieces.empty()) {
        // The halo grows by one pieceInset per full kPlHaloPins pins, up to kPlHaloMaxSteps. A
        // part with fewer pins than that, or without pieces, has a halo of 0.
        const int32_t steps = SymPinCount(comp.symbol) / kPlHaloPins;
        n.halo = (steps < kPlHaloMaxSteps ? steps : kPlHaloMaxSteps) * m.pieceInset;
    }
    n.group = comp.word40;
    n.flags = comp.flags;
    // The flags changed here are the node's copy; the component record is untouched. An immovable
    // part counts as placed and leaves the regions, while a movable one starts as unplaced even if
    // the record says otherwise.
    if (comp.flags & (kPlCompNoMove | kPlCompLocked | kPlCompFixed)) {
        n.region = kPlRegionNone;
        n.flags &= uint16_t(~kPlCompUnplaced);
    } else {
        n.flags |= kPlCompUnplaced;
        n.region = 0;
        if (comp.compRef != 0) {
            size_t k = 0;
            // The region is the master's position in the list plus one, since 0 stands for
            // unclustered. If masters 12 and 7 are met in that order, members of 12 get region 1
            // and members of 7 get region 2.
            while (k < masters.size() && masters[k] != comp.compRef)
                ++k;
            if (k == masters.size()) masters.push_back(comp.compRef);
            // Members of a master beyond the 32 regions stay unclustered.
            n.region = k < size_t(kPlMaxRegions) ? int16_t(k + 1) : 0;
        }
    }
    // The 2048 flag is tested first, so a component carrying both flags counts as small.
    n.classWord = (comp.flags & kPlCompClass2048)   ? kPlClassSmall
                  : (comp.flags & kPlCompClass1024) ? kPlClassLarge
                                                    : 0;
    n.symbol = comp.symbol;
    n.fpWord = info.word12;
    n.layerClass = int16_t(PlCompLayerClass(c));
}

// Records the link in both directions. The bit set absorbs repeats by itself, but the node's list
// has to be searched, because a net usually reaches a component through several connections and
// must be listed once.
void AddNetToComp(int32_t c, int32_t net) {
    PlaceModel& m = g_placeModel;
    if (c == 0) return; // a free end adds nothing
    if (c < 0 || c > m.compCount) ErrReport(kErrPlNetCompIndex, c);
    if (net < 1 || net > m.netCount) ErrReport(kErrPlNetIndex, net);
    PlBitSet(m.nets[size_t(net)].comps.data(), c);
    auto& list = m.nodes[size_t(c)].nets;
    for (int16_t k : list)
        if (k == net) return;
    list.push_back(int16_t(net));
}

void BuildNets() {
    PlaceModel& m = g_placeModel;
    // Component numbers start at 1, so the set needs bits 0 to compCount. With 8 components, bit 8
    // falls into a second byte, which the added 1 provides.
    const size_t bytes = size_t(m.compCount) / 8 + 1;
    for (int32_t n = 1; n <= m.netCount; ++n) {
        PlNetTable& t = m.nets[size_t(n)];
        t.comps.assign(bytes, 0);
        const Net* net = NetRef(n);
        const bool excluded = (net->flags & kPlNetNoRoute) || (net->netType & kPlNetStyleExcluded);
        // The integer division turns a weight below kPlWeightDivisor into 0, the same as an
        // excluded net. Such nets still record their components, but PlNetPinPoints gives them no
        // points.
        t.weight = excluded ? 0 : net->weight / kPlWeightDivisor;
        for (int32_t k = NetConnFirst(n); k != 0; k = NetConnNext(k)) {
            const Conn* conn = ConnRef(k);
            if (!conn) continue;
            AddNetToComp(conn->head.fromComp, n);
            AddNetToComp(conn->head.toComp, n);
        }
    }
}

void BuildObstacles() {
    PlaceModel& m = g_placeModel;
    for (int32_t o = 1; o <= ObsCount(); ++o) {
        const Obstacle* r = ObsRef(o);
        if (!r || r->head.owner != 0) continue;
        switch (r->head.kind) {
        case kObsCompKeepin:
        case kObsCompKeepout:
        case kObsCopper:
        case kObsGroupKeepin:
        case kObsGroupKeepout:
        case kObsHeightKeepin:
        case kObsHeightKeepout:
            m.obstacles.push_back({{Scaled(r->head.minX), Scaled(r->head.minY),
                                    Scaled(r->head.maxX), Scaled(r->head.maxY)},
                                   o,
                                   r->head.layer,
                                   r->head.kind});
            break;
        default:
            break;
        }
    }
}

} // namespace

const Component* PlCompRef(int32_t c) {
    return static_cast<const Component*>(AltRef(kRecComponent, c));
}

// Pin 1 is the reference where the symbol has pins, otherwise the centre of the box. BuildNode
// measures all its offsets from this point, so code that writes a node back must use the same one.
void PlCompRefPoint(const Component& comp, int64_t* x, int64_t* y) {
    if (comp.symbol >= 1 && SymPinCount(comp.symbol) >= 1) {
        PlacedPin pin;
        SymPinGet(&comp, 1, &pin);
        *x = pin.x;
        *y = pin.y;
        return;
    }
    *x = (int64_t(comp.minX) + comp.maxX) / 2;
    *y = (int64_t(comp.minY) + comp.maxY) / 2;
}

// Bit n lives in byte n / 8 at position n % 8, so 10 is mask 4 in byte 1. The three bit helpers
// check no bounds: n must be non-negative and lie within the caller's array.
void PlBitClear(uint8_t* bits, int32_t n) {
    bits[n / 8] &= uint8_t(~(1u << (n % 8)));
}
void PlBitSet(uint8_t* bits, int32_t n) {
    bits[n / 8] |= uint8_t(1u << (n % 8));
}
bool PlBitTest(const uint8_t* bits, int32_t n) {
    return (bits[n / 8] >> (n % 8)) & 1u;
}

// A pin with pads on two or more counted layers settles the answer at 0. Otherwise the result is
// the layer of the last pin that has a single one, or -1 if there is no symbol or no pad was
// found.
int32_t PlCompPadLayer(int32_t c) {
    const Component* comp = PlCompRef(c);
    if (comp->symbol < 1) return -1;
    int32_t last = 0;
    for (int32_t p = 1; p <= SymPinCount(comp->symbol); ++p) {
        const int32_t thru = SymPinRef(comp->symbol, p)->thru;
        int32_t count = 0, layer = 0;
        for (int32_t l = 1; l <= LayerCount(); ++l) {
            if (LayerRef(l)->flags & kLayerNoRoute4) continue;
            if (thru >= 1 && thru <= ThruCount() && PadstackOnLayer(thru, l)) {
                ++count;
                layer = l;
            }
        }
        if (count >= 2) return 0;
        if (count == 1) last = layer;
    }
    return last == 0 ? -1 : last;
}

// Numbers pad layers in the order they are first met: if the list holds layers 1 and 4, a
// component on 4 gets class 2. The call may append to the list, so the numbers depend on the order
// of calls and last until PlModelFree empties it. 0 and -1 pass through unchanged.
int32_t PlCompLayerClass(int32_t c) {
    const int32_t last = PlCompPadLayer(c);
    if (last <= 0) return last;
    auto& list = g_placeModel.layerList;
    for (size_t k = 0; k < list.size(); ++k)
        if (list[k] == last) return int32_t(k + 1);
    if (list.size() >= size_t(kPlMaxLayerClasses)) ErrReport(kErrPlLayerClasses, last);
    list.push_back(int16_t(last));
    return int32_t(list.size());
}

int32_t PlCompIsSmallRow(int32_t c) {
    if (c == 0) return 0;
    const Component* comp = PlCompRef(c);
    if (comp->symbol < 1) return 0;
    SymbolInfo info;
    SymInfoGet(comp->symbol, &info);
    return info.byte10 == kPlShapeSmall ? 1 : 0;
}

int32_t PlCompIsSmallClass(int32_t c) {
    if (c == 0) return 0;
    const Component* comp = PlCompRef(c);
    return (comp->flags & kPlCompClass2048) ? 1 : 0;
}

bool PlNodeSelected(int32_t c) {
    const PlaceModel& m = g_placeModel;
    // Without a mask every component counts as selected. The mask is indexed by component number,
    // so its byte 0 is unused.
    return !m.mask || m.mask[c] != 0;
}

// Can be run again after nodes change, since it resets the regions, links and net masks before
// refilling them.
void PlRegionsBuild() {
    PlaceModel& m = g_placeModel;
    for (PlaceRegion& r : m.regions)
        r = PlaceRegion{};
    for (int32_t c = 1; c <= m.compCount; ++c) {
        PlaceNode& n = m.nodes[size_t(c)];
        n.regionLink = 0;
        if (n.region == kPlRegionNone) continue;
        if (n.region < 0 || n.region > kPlMaxRegions) ErrReport(kErrPlRegionRange, n.region);
        if (n.region == 0) continue;
        PlaceRegion& r = m.regions[n.region];
        // Members are pushed at the front of a linked list that ends in 0. Components 3, 7 and 9
        // of one region leave members at 9, with links 9 to 7 to 3.
        n.regionLink = r.members;
        r.members = c;
        r.area += double(n.area);
        r.cx = n.x;
        r.cy = n.y;
    }
    for (PlaceRegion& r : m.regions)
        r.half = int32_t(std::lround(std::sqrt(r.area)));
    for (PlNetTable& t : m.nets)
        t.regions = 0;
    for (int32_t c = 1; c <= m.compCount; ++c) {
        const PlaceNode& n = m.nodes[size_t(c)];
        if (n.region > 0)
            for (int16_t net : n.nets)
                m.nets[size_t(net)].regions |= uint64_t(1) << n.region;
    }
}

void PlGroupsBuild() {
    PlaceModel& m = g_placeModel;
    m.groupMembers.clear();
    for (int32_t c = 1; c <= m.compCount; ++c) {
        const PlaceNode& n = m.nodes[size_t(c)];
        if (n.group < 1 || n.classWord == kPlClassSmall) continue;
        // The table is indexed by group number and grows to the highest one met, so a larger
        // number lies beyond its end and a gap is an empty list.
        if (m.groupMembers.size() <= size_t(n.group)) m.groupMembers.resize(size_t(n.group) + 1);
        m.groupMembers[size_t(n.group)].push_back(int16_t(c));
    }
    m.groupsBuilt = true;
}

void PlNetPinPoints() {
    PlaceModel& m = g_placeModel;
    for (PlaceNode& n : m.nodes)
        n.pinRefs.clear();
    for (int32_t n = 1; n <= m.netCount; ++n) {
        PlNetTable& t = m.nets[size_t(n)];
        t.points.clear();
        t.hasPoints = false;
        if (t.weight <= 0) continue;
        for (int32_t k = NetConnFirst(n); k != 0; k = NetConnNext(k)) {
            const Conn* conn = ConnRef(k);
            if (!conn) continue;
            const int16_t ends[2][2] = {{conn->head.fromComp, conn->head.fromPin},
                                        {conn->head.toComp, conn->head.toPin}};
            for (auto& e : ends) {
                // Free ends and numbers outside the component table add no point. The pin number
                // is checked against the symbol in the same way before it is looked up.
                if (e[0] < 1 || e[0] > m.compCount) continue;
                const Component* comp = PlCompRef(e[0]);
                if (e[1] < 1 || comp->symbol < 1 || e[1] > SymPinCount(comp->symbol)) continue;
                PlacedPin pin;
                SymPinGet(comp, e[1], &pin);
                PlPinPoint pt{Scaled(pin.x), Scaled(pin.y), e[0], e[1]};
                // Pins that fall on the same placement unit share one point, which carries the
                // component and pin met first. With a unit of 10, pins at x 41 and 48 on the same
                // y merge at 4.
                bool seen = false;
                for (const PlPinPoint& q : t.points)
                    seen = seen || (q.x == pt.x && q.y == pt.y);
                if (!seen) t.points.push_back(pt);
            }
        }
        t.hasPoints = !t.points.empty();
        // The points have just been replaced, so a box computed from the old ones must not be
        // reused.
        t.boxValid = false;
        for (size_t k = 0; k < t.points.size(); ++k)
            m.nodes[size_t(t.points[k].comp)].pinRefs.push_back({int16_t(n), int32_t(k)});
    }
}

// The mask lies in the pool, so its pointer is dropped along with it. Repeated calls are harmless,
// as a pool number of 0 is not closed again.
void PlModelFree() {
    PlaceModel& m = g_placeModel;
    if (m.pool) PoolClose(m.pool);
    m.pool = 0;
    m.mask = nullptr;
    m.nodes.clear();
    m.nets.clear();
    m.obstacles.clear();
    m.compList.clear();
    m.layerList.clear();
    m.raster = PlAreaRaster{};
    PlBucketsFree();
    m.groupMembers.clear();
    m.groupsBuilt = false;
    m.open = m.classified = m.symbolsClassified = false;
    // The next-component ranking's component-net lists go with the model.
    PlCompNetsFree();
}

// Returns 0 with the model left closed when there are no components, else 1. A mask passed in must
// hold one byte more than the component count; it is copied, so the caller may release it
// afterwards.
int32_t PlModelOpen(const uint8_t* mask) {
    PlModelFree();
    PlaceModel& m = g_placeModel;
    const int32_t comps = CompCount();
    if (comps < 1) return 0;
    if (comps > kPlMaxComps) ErrReport(kErrPlCompCount, comps);
    m.pool = PoolOpen(kErrPlModelPool);
    if (mask) {
        auto* copy = static_cast<uint8_t*>(PoolAlloc(comps + 1, m.pool, kErrPlModelPool));
        std::memcpy(copy, mask, size_t(comps) + 1);
        m.mask = copy;
    }
    DbHeader h;
    DbGetHeader(&h);
    m.compCount = comps;
    m.netCount = NetCount();
    PlBox area = AreaInUnits();
    m.placeUnit = UnitFor(area, h.userUnit);
    m.area = {Scaled(area.x1), Scaled(area.y1), Scaled(area.x2), Scaled(area.y2)};
    m.xStep = GridStep(h.grid3X, h.routeGrid, kErrPlGridX);
    m.yStep = GridStep(h.grid3Y, h.routeGrid, kErrPlGridY);
    m.scoreDivisor =
        h.userUnit >= kPlCoordLimit ? kPlScoreDivisorLarge : kPlScoreDivisorFactor * h.userUnit;
    // A userUnit of 0 would make the divisor 0.
    if (m.scoreDivisor < 1) m.scoreDivisor = 1;
    // Both divisions round down: a routing grid of 25 with a unit of 5 gives 12 and then 2.
    // BuildNode multiplies this into the halo, so it has to be set before the nodes are built.
    m.pieceInset = h.routeGrid / 2 / m.placeUnit;
    PlSymbolsClassifyAll();
    m.nodes.assign(size_t(comps) + 1, PlaceNode{});
    std::vector<int16_t> masters;
    for (int32_t c = 1; c <= comps; ++c)
        BuildNode(c, masters);
    m.nets.assign(size_t(m.netCount) + 1, PlNetTable{});
    BuildNets();
    BuildObstacles();
    // The list holds the components that may move and are selected, in ascending order. Nodes are
    // built for the others too, as they still occupy space and belong to nets.
    for (int32_t c = 1; c <= comps; ++c)
        if (m.nodes[size_t(c)].region != kPlRegionNone && PlNodeSelected(c))
            m.compList.push_back(int16_t(c));
    PlRegionsBuild();
    PlNetPinPoints();
    PlAreaBuild(m.raster, m.area, PlAreaObs(), m.placeUnit);
    PlBucketsBuild();
    PlGroupsBuild();
    m.open = true;
    return 1;
}
