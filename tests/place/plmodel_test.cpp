// The placement model: placement unit and area, nodes, clusters, per-net
// tables, the component list, footprint shapes, classes and write-back.
#include <gtest/gtest.h>

#include <cmath>

#include "db/dbheader.h"
#include "db/layers.h"
#include "place/plclassify.h"
#include "place/plextent.h"
#include "place/plmodel.h"
#include "place/plmove.h"
#include "place/plscore.h"
#include "place/plsymclass.h"
#include "plfixture.h"

namespace {

// Fixture for the model tests. A test first fills the database with symbols, parts and nets, then
// calls PlModelOpen, which builds g_placeModel from what is stored at that moment; anything added
// afterwards shows up only after another open.
class PlModelTest : public PlaceTest {
  protected:
    // The base set-up has to run first, as SetHeader(1) then puts user unit 1 in place for the
    // plain coordinates the tests compare with.
    void SetUp() override {
        PlaceTest::SetUp();
        SetHeader(1);
    }
    // Nodes are indexed by component number. The result is a reference into the model, so it shows
    // later PlNodeShift moves and is meaningful only while the model is open.
    const PlaceNode& Node(int32_t c) { return g_placeModel.nodes[size_t(c)]; }
};

// A width of 32,766 still fits unit 1 and 32,767 needs 2. At 70,000 unit 2 would leave 35,000,
// above that limit, so the unit is 4. With user unit 60 the placement unit is 60 itself, as 70,000
// / 60 = 1,166 fits easily.
TEST_F(PlModelTest, PlaceUnitFollowsTheAreaSizeAndTheAreaItsSource) {
    const int32_t sym = RowSymbol("R", 2, 1000, int16_t(both));
    AddPart(sym, {.x = 100, .y = 100});
    struct Case {
        int32_t userUnit, width, unit;
    } cases[] = {{1, 70000, 4}, {1, 32766, 1}, {1, 32767, 2}, {60, 70000, 60}};
    for (const Case& k : cases) {
        SetHeader(k.userUnit);
        const int32_t o = AddRect(kObsBoardOutline, 0, 0, 0, k.width, 1000);
        // Half the outline's line width belongs to the area. It is added before the division by
        // the unit, so the expected edge is rounded down once, from the sum.
        const int32_t grow = ObsRef(o)->head.width / 2;
        ASSERT_EQ(PlModelOpen(nullptr), 1);
        EXPECT_EQ(g_placeModel.placeUnit, k.unit) << k.width;
        EXPECT_EQ(g_placeModel.area.x2, (k.width + grow) / k.unit);
        PlModelFree();
        // The outline must go before the next case: the last outline stored sets the area, and
        // each case should see just its own.
        ObsDelete(o);
    }
    // The last case left user unit 60. Back at 1, the small outlines below give placement unit 1
    // and their coordinates compare undivided.
    SetHeader(1);
    // The last Comp keepin wins over any Board outline; the last outline
    // over the header's box.
    AddRect(kObsBoardOutline, 0, 0, 0, 9000, 9000);
    // Smaller than the outline before it, so 8,000 shows that the later one counts and not the
    // larger one or the union of both.
    AddRect(kObsBoardOutline, 0, 0, 0, 8000, 8000);
    PlModelOpen(nullptr);
    EXPECT_EQ(g_placeModel.area.x2, 8000);
    AddRect(kObsCompKeepin, 0, 10, 20, 5000, 6000);
    PlModelOpen(nullptr);
    EXPECT_EQ(g_placeModel.area.x1, 10);
    EXPECT_EQ(g_placeModel.area.y2, 6000);
}

// The expected box is read after PlModelOpen and compared undivided, which holds as long as the
// placement unit is 1.
TEST_F(PlModelTest, WithoutOutlinesTheHeaderBoxIsTheArea) {
    const int32_t sym = RowSymbol("R", 2, 1000, int16_t(both));
    AddPart(sym, {.x = 1000, .y = 2000});
    PlModelOpen(nullptr);
    DbHeader h;
    DbGetHeader(&h);
    EXPECT_EQ(g_placeModel.area.x1, h.extMinX);
    EXPECT_EQ(g_placeModel.area.y2, h.extMaxY);
}

// Five parts cover the kinds of node: through-hole, bottom, top and locked, no pad layer, and
// bottom but not movable. The reference point is pin 1, so a part at (10000, 20000) with its
// second pin 1,000 higher has pads from 19,900 to 21,100.
TEST_F(PlModelTest, NodesKeepReferencePointExtentRegionAndLayerClass) {
    AddRect(kObsBoardOutline, 0, 0, 0, 32000, 32000);
    // A pad stack that lies on no layer. A part using it gets layer class -1 but still enters the
    // component list.
    const int32_t none = AddThru({{kPadRound, 100, 100, 100, 100}}, 0);
    const int32_t thru = RowSymbol("THRU", 2, 1000, int16_t(both));
    const int32_t smdB = RowSymbol("SMDB", 2, 1000, int16_t(bottom));
    const int32_t smdT = RowSymbol("SMDT", 2, 1000, int16_t(top));
    const int32_t bare = RowSymbol("BARE", 2, 1000, int16_t(none));
    const int32_t a = AddPart(thru, {.x = 10000, .y = 20000});
    const int32_t b = AddPart(smdB, {.x = 30000, .y = 20000});
    const int32_t c = AddPart(smdT, {.x = 30000, .y = 40000, .flags = kPlCompLocked});
    const int32_t d = AddPart(bare, {.x = 5000, .y = 5000});
    const int32_t e = AddPart(smdB, {.x = 40000, .y = 20000, .flags = kPlCompNoMove});
    ASSERT_EQ(PlModelOpen(nullptr), 1);
    const PlaceNode& na = Node(a);
    EXPECT_EQ(na.x, 10000);
    EXPECT_EQ(na.y, 20000);
    // Without a Place outline: the pads' box 9900..10100 x 19900..21100
    // grown by the margin.
    const int32_t g = PlExtentMargin();
    EXPECT_EQ(na.x1, 9900 - g);
    EXPECT_EQ(na.x2, 10100 + g);
    EXPECT_EQ(na.y1, 19900 - g);
    EXPECT_EQ(na.y2, 21100 + g);
    // The pads' box is 200 x 1,200 and the margin is added on both sides, hence 2 * g in each
    // factor. The cast makes the product 64 bits wide.
    EXPECT_EQ(na.area, int64_t(200 + 2 * g) * (1200 + 2 * g));
    EXPECT_EQ(na.layerClass, 0);
    EXPECT_EQ(na.region, 0);
    EXPECT_TRUE(na.flags & kPlCompUnplaced);
    // Layer classes by first use.
    EXPECT_EQ(Node(b).x1, 29900 - g);
    EXPECT_EQ(Node(b).layerClass, 1);
    EXPECT_EQ(Node(c).layerClass, 2);
    // Locked and no-move parts are marked with kPlRegionNone, which is distinct from 0, the region
    // of a movable part without a cluster.
    EXPECT_EQ(Node(c).region, kPlRegionNone);
    EXPECT_FALSE(Node(c).flags & kPlCompUnplaced);
    EXPECT_EQ(Node(d).layerClass, -1);
    EXPECT_EQ(Node(e).region, kPlRegionNone);
    // In component order, with c (locked) and e (no move) left out.
    EXPECT_EQ(g_placeModel.compList, (std::vector<int16_t>{int16_t(a), int16_t(b), int16_t(d)}));
    // A selection mask restricts the list.
    std::vector<uint8_t> mask(size_t(CompCount()) + 1, 0);
    mask[size_t(b)] = 1;
    // Selecting e does not help it into the list: the mask only narrows the movable parts and
    // never adds to them.
    mask[size_t(e)] = 1;
    PlModelOpen(mask.data());
    EXPECT_EQ(g_placeModel.compList, (std::vector<int16_t>{int16_t(b)}));
}

// The outline of the part at 10,000 runs from 9,500 to 10,500 in x and 9,500 to 11,500 in y. The
// node takes whichever reaches further on each side, the widened outline or the padded pin box.
// EMPTY has no pin 1 to serve as reference point, so its node stands on the position given to the
// part.
TEST_F(PlModelTest, PlaceOutlineGivesTheBoxAndFootprintWithoutPinsTheCentre) {
    AddRect(kObsBoardOutline, 0, 0, 0, 32000, 32000);
    const int32_t sym = RowSymbol("R", 2, 1000, int16_t(both));
    AddRect(kObsPlaceOutline, sym, -500, -500, 500, 1500);
    const int32_t empty = AddSymbol("EMPTY", {});
    const int32_t a = AddPart(sym, {.x = 10000, .y = 10000});
    const int32_t b = AddPart(empty, {.x = 3000, .y = 4000});
    PlModelOpen(nullptr);
    // The widened outline joined with the pads grown by the margin.
    const int32_t g = PlExtentMargin();
    EXPECT_EQ(Node(a).x1, std::min(9500 - 30, 9900 - g));
    EXPECT_EQ(Node(a).y2, std::max(11500 + 60, 11100 + g));
    EXPECT_EQ(Node(b).x, 3000);
    EXPECT_EQ(Node(b).y, 4000);
}

// Region numbers follow the order in which masters are first met on members, not the masters' own
// order: a names m2 and makes it region 1, b then makes m1 region 2.
TEST_F(PlModelTest, ClustersAreNumberedByFirstCarrierAndCentredOnTheirLastMember) {
    AddRect(kObsBoardOutline, 0, 0, 0, 32000, 32000);
    const int32_t sym = RowSymbol("R", 2, 1000, int16_t(both));
    const int32_t m1 = AddPart(sym, {.x = 1000, .y = 1000});
    const int32_t m2 = AddPart(sym, {.x = 2000, .y = 1000});
    const int32_t a = AddPart(sym, {.x = 5000, .y = 5000, .master = int16_t(m2)});
    const int32_t b = AddPart(sym, {.x = 6000, .y = 5000, .master = int16_t(m1)});
    const int32_t c = AddPart(sym, {.x = 7000, .y = 8000, .master = int16_t(m2)});
    PlModelOpen(nullptr);
    EXPECT_EQ(Node(a).region, 1);
    EXPECT_EQ(Node(c).region, 1);
    EXPECT_EQ(Node(b).region, 2);
    const PlaceRegion& r = g_placeModel.regions[1];
    // The members form a linked list with the newest at its head: regions[1] leads to c, and c's
    // regionLink leads back to a.
    EXPECT_EQ(r.members, c);
    EXPECT_EQ(Node(c).regionLink, a);
    // The centre is c's position. An average over a and c would give (6000, 6500).
    EXPECT_EQ(r.cx, 7000);
    EXPECT_EQ(r.cy, 8000);
    // The side of a square with the members' summed area, rounded to the nearest unit; for two
    // parts of area A it is the root of 2A.
    EXPECT_EQ(r.half, int32_t(std::lround(std::sqrt(double(Node(a).area + Node(c).area)))));
    // Region 0 means no cluster. The two masters are in none, and still nothing is chained under
    // entry 0.
    EXPECT_EQ(g_placeModel.regions[0].members, 0);
}

// Each member has a master of its own, so the 33 members ask for 33 regions. The 32nd gets the
// last one; the 33rd falls back to region 0, just like a part without a master. The check on last
// - 1 relies on AddPart handing out consecutive numbers.
TEST_F(PlModelTest, MembersOfMoreThan32MastersStayUnclustered) {
    AddRect(kObsBoardOutline, 0, 0, 0, 32000, 32000);
    const int32_t sym = RowSymbol("R", 2, 1000, int16_t(both));
    std::vector<int32_t> masters;
    for (int32_t k = 0; k < 33; ++k)
        masters.push_back(AddPart(sym, {.x = 1000 + 100 * k, .y = 1000}));
    int32_t last = 0;
    for (int32_t k = 0; k < 33; ++k)
        last =
            AddPart(sym, {.x = 1000 + 100 * k, .y = 9000, .master = int16_t(masters[size_t(k)])});
    PlModelOpen(nullptr);
    EXPECT_EQ(Node(last - 1).region, 32);
    EXPECT_EQ(Node(last).region, 0);
}

// Net n1 is wired three times, over a1-b1, b1-a2 and a free end to b2. Pin b1 occurs twice but
// gives one point, so four remain: two on a and two on b.
TEST_F(PlModelTest, NetTablesHoldMembersRegionsWeightsAndDistinctPinPoints) {
    AddRect(kObsBoardOutline, 0, 0, 0, 32000, 32000);
    const int32_t sym = RowSymbol("R", 2, 1000, int16_t(both));
    const int32_t m = AddPart(sym, {.x = 1000, .y = 1000});
    const int32_t a = AddPart(sym, {.x = 5000, .y = 5000, .master = int16_t(m)});
    const int32_t b = AddPart(sym, {.x = 9000, .y = 5000});
    const int32_t n1 = AddNet(50);
    const int32_t n9 = AddNet(9);
    // This net and the next have the same 50 as n1, so their zero weights can only come from the
    // excluded style and the no-route flag.
    const int32_t nx = AddNet(50, 16 | kPlNetStyleExcluded);
    const int32_t nr = AddNet(50, 16, kPlNetNoRoute);
    Connect(n1, a, 1, b, 1);
    Connect(n1, b, 1, a, 2);
    Connect(n1, 0, 0, b, 2, 20000, 20000); // a free end adds no point
    Connect(n9, a, 2, b, 2);
    Connect(nx, a, 2, b, 2);
    Connect(nr, a, 2, b, 2);
    PlModelOpen(nullptr);
    const PlNetTable& t = g_placeModel.nets[size_t(n1)];
    // 50 becomes 5 here, and 9 becomes 0 below, as in a whole division by 10.
    EXPECT_EQ(t.weight, 5);
    EXPECT_TRUE(PlBitTest(t.comps.data(), a));
    EXPECT_TRUE(PlBitTest(t.comps.data(), b));
    // The master is no member of the net: it has no pin on it, although its cluster is noted in
    // the net's region bits.
    EXPECT_FALSE(PlBitTest(t.comps.data(), m));
    // One bit for each region number. Only a is clustered, in region 1, so bit 1 alone is set.
    EXPECT_EQ(t.regions, uint64_t(1) << 1);
    ASSERT_TRUE(t.hasPoints);
    ASSERT_EQ(t.points.size(), 4u);
    int32_t onA = 0;
    for (const PlPinPoint& p : t.points) {
        EXPECT_NE(p.x, 20000);
        onA += p.comp == a;
    }
    EXPECT_EQ(onA, 2);
    EXPECT_EQ(g_placeModel.nets[size_t(n9)].weight, 0);
    // A net whose table weight is 0 gets no pin points, so it has nothing to measure.
    EXPECT_FALSE(g_placeModel.nets[size_t(n9)].hasPoints);
    EXPECT_EQ(g_placeModel.nets[size_t(nx)].weight, 0);
    EXPECT_EQ(g_placeModel.nets[size_t(nr)].weight, 0);
    // Each net once in a component's list.
    EXPECT_EQ(Node(b).nets,
              (std::vector<int16_t>{int16_t(n1), int16_t(n9), int16_t(nx), int16_t(nr)}));
    // PlNetWeight is one more than the table's weight for a net that counts: 5 gives 6, and 0
    // gives 1, so n9 still pulls a little. Excluded and no-route nets stay at 0 and are not raised
    // to 1.
    EXPECT_EQ(PlNetWeight(n1), 6);
    EXPECT_EQ(PlNetWeight(n9), 1);
    EXPECT_EQ(PlNetWeight(nx), 0);
    EXPECT_EQ(PlNetWeight(nr), 0);
}

// The chain joins pin 1 of each part to pin 2 of the next. The first part and the last give one
// point each and the 24 between them two each: 1 + 48 + 1 = 50, exactly the limit.
TEST_F(PlModelTest, ANetOfMoreThan50PinPointsCountsByItsBox) {
    AddRect(kObsBoardOutline, 0, 0, 0, 32000, 32000);
    const int32_t sym = RowSymbol("R", 2, 1000, int16_t(both));
    const int32_t net = AddNet();
    int32_t prev = AddPart(sym, {.x = 100, .y = 100});
    for (int32_t k = 1; k < 26; ++k) {
        const int32_t c = AddPart(sym, {.x = 100 + 500 * k, .y = 100});
        Connect(net, prev, 1, c, 2);
        prev = c;
    }
    PlModelOpen(nullptr); // 50 points: a spanning tree
    EXPECT_TRUE(g_placeModel.nets[size_t(net)].hasPoints);
    EXPECT_GT(PlNetMeasure(net), 0);
    const int32_t last = AddPart(sym, {.x = 100, .y = 9000});
    // Adds two new points, the chain end's pin 1 and the new part's pin 1, which makes 52. The
    // model must be opened again to take them in.
    Connect(net, prev, 1, last, 1);
    PlModelOpen(nullptr); // beyond: still counted, by the box's sides
    EXPECT_TRUE(g_placeModel.nets[size_t(net)].hasPoints);
    // Pin positions run from x = 100 to 12,600 and from y = 100 to 9,000, so the measure is 12,500
    // + 8,900 = 21,400.
    EXPECT_EQ(PlNetMeasure(net), 25 * 500 + 9000 - 100);
}

// The shape comes from pin count and arrangement, and for quads from the pads' sides too: 2 x 7
// pins are a dual row but 2 x 4 are not, and the same 64-pin quad is kPlShapeQuadSmd with pads on
// one side but kPlShapeGrid with pads on both. Angles count 10,800 to the half turn.
TEST_F(PlModelTest, FootprintShapesAndAxes) {
    struct Case {
        const char* name;
        int32_t symbol;
        uint8_t shape, flags;
        int32_t angle, axis;
    };
    const int32_t r2 = RowSymbol("R2", 2, 1000, int16_t(both));
    const int32_t r2h = RowSymbol("R2H", 2, 1000, int16_t(both), false);
    const int32_t r8 = RowSymbol("R8", 8, 100, int16_t(both));
    const int32_t r20 = RowSymbol("R20", 20, 100, int16_t(both), false);
    const int32_t d14 = DualSymbol("D14", 7, 100, 300, int16_t(both));
    const int32_t d14h = DualSymbol("D14H", 7, 100, 300, int16_t(both), false);
    const int32_t d8 = DualSymbol("D8", 4, 100, 300, int16_t(both));
    const int32_t q64s = QuadSymbol("Q64S", 16, 50, int16_t(top));
    const int32_t q64 = QuadSymbol("Q64", 16, 50, int16_t(both));
    const Case cases[] = {
        {"2-pin vertical", r2, kPlShapeSmall, kPlAxisX, 0, 1},
        {"2-pin vertical turned", r2, kPlShapeSmall, kPlAxisX, 5400, 2},
        {"2-pin horizontal", r2h, kPlShapeSmall, kPlAxisY, 10800, 2},
        {"8-pin row", r8, kPlShapeRow, kPlAxisX, 16200, 2},
        {"20-pin row", r20, kPlShapeLarge, kPlAxisY, 0, 2},
        {"dual row", d14, kPlShapeDual, kPlAxisX, 0, 1},
        {"dual row turned", d14h, kPlShapeDual, kPlAxisY, 0, 2},
        {"2 x 4", d8, kPlShapeNone, 0, 0, 0},
        {"quad single-sided", q64s, kPlShapeQuadSmd, kPlSideSingle, 0, 0},
        {"quad", q64, kPlShapeGrid, 0, 0, 0},
        {"odd angle", r2, kPlShapeSmall, kPlAxisX, 100, 0},
    };
    for (const Case& k : cases) {
        // Classifying stores its result in the symbol's record, so it has to come before
        // SymInfoGet reads byte10 (shape) and byte11 (axis or side flags).
        PlSymbolClassify(k.symbol);
        SymbolInfo info;
        SymInfoGet(k.symbol, &info);
        EXPECT_EQ(info.byte10, k.shape) << k.name;
        EXPECT_EQ(info.byte11, k.flags) << k.name;
        Component c = CompRecord("X", k.symbol, 0, 0, k.angle);
        // A quarter turn of 5,400 swaps axes 1 and 2, a half turn keeps them, and 16,200 swaps
        // them again. An angle that is no multiple of 5,400, such as 100, gives 0, as does a shape
        // without an axis flag.
        EXPECT_EQ(PlCompAxis(&c), k.axis) << k.name;
    }
    const int32_t none = AddThru({{kPadRound, 100, 100, 100, 100}}, 0);
    EXPECT_EQ(PlSymbolSides(RowSymbol("N", 2, 100, int16_t(none))), kPlSideNoPads);
    EXPECT_EQ(SymPinCount(r2), 2); // the pins stay
}

// The class comes from the flag already stored on the component: PlModelOpen turns
// kPlCompClass2048 into kPlClassSmall in the node, without a run of PlClassify.
TEST_F(PlModelTest, SmallRowAndSmallClassQueries) {
    const int32_t r2 = RowSymbol("R2", 2, 1000, int16_t(both));
    const int32_t d14 = DualSymbol("D14", 7, 100, 300, int16_t(both));
    const int32_t a = AddPart(r2, {.x = 100, .y = 100, .flags = kPlCompClass2048});
    const int32_t b = AddPart(d14, {.x = 3000, .y = 100});
    PlModelOpen(nullptr);
    // Number 0 stands for no component and is answered with 0.
    EXPECT_EQ(PlCompIsSmallRow(0), 0);
    EXPECT_EQ(PlCompIsSmallRow(a), 1);
    EXPECT_EQ(PlCompIsSmallRow(b), 0);
    EXPECT_EQ(PlCompIsSmallClass(a), 1);
    EXPECT_EQ(PlCompIsSmallClass(b), 0);
    EXPECT_EQ(Node(a).classWord, kPlClassSmall);
}

// The return value 0 is the only sign of an empty design; no pool is taken, so there is nothing to
// free.
TEST_F(PlModelTest, ADesignWithoutComponentsOpensNoModel) {
    EXPECT_EQ(PlModelOpen(nullptr), 0);
    EXPECT_FALSE(g_placeModel.open);
    EXPECT_EQ(PoolOwner(g_placeModel.pool), 0);
}

TEST_F(PlModelTest, FreeingLeavesNoPoolOpen) {
    const int32_t sym = RowSymbol("R", 2, 1000, int16_t(both));
    AddPart(sym, {.x = 100, .y = 100});
    // Two entries for one part, because component numbers start at 1 and entry 0 goes unused.
    std::vector<uint8_t> mask(2, 1);
    PlModelOpen(mask.data());
    // Kept in a local, so the owner check after PlModelFree does not depend on what the model's
    // own field holds by then.
    const int32_t pool = g_placeModel.pool;
    EXPECT_EQ(PoolOwner(pool), kErrPlModelPool);
    PlModelFree();
    EXPECT_EQ(PoolOwner(pool), 0);
    EXPECT_FALSE(g_placeModel.open);
    EXPECT_EQ(g_placeModel.mask, nullptr);
}

// The x grid of 2 divided by unit 4 rounds down to 0 and is raised to 1, since a step of 0 would
// never advance. The y grid is 0, and the general grid of 1,500 takes its place: 1,500 / 4 = 375.
TEST_F(PlModelTest, PlacementGridBelowOneUnitCountsAsOne) {
    SetHeader(1, 1500, 2, 0);
    AddRect(kObsBoardOutline, 0, 0, 0, 70000, 1000); // placement unit 4
    const int32_t sym = RowSymbol("R", 2, 100, int16_t(both));
    AddPart(sym, {.x = 100, .y = 100});
    PlModelOpen(nullptr);
    EXPECT_EQ(g_placeModel.xStep, 1);
    EXPECT_EQ(g_placeModel.yStep, 1500 / 4);
}

// ---- write-back ---------------------------------------------------------------

TEST_F(PlModelTest, WriteBackLandsTheReferencePointFarFromTheOrigin) {
    // The area starts at 40,000, so a write-back that confused positions with offsets from the
    // area's corner would miss by far.
    AddRect(kObsBoardOutline, 0, 40000, 40000, 60000, 60000);
    const int32_t sym = RowSymbol("R", 2, 1000, int16_t(both));
    // A quarter turn, so the part's extent around pin 1 is not the symbol's unturned one.
    const int32_t a = AddPart(sym, {.x = 41000, .y = 42000, .angle = 5400});
    const int32_t f = AddPart(sym, {.x = 50000, .y = 50000, .flags = kPlCompFixed});
    PlModelOpen(nullptr);
    PlaceNode& n = g_placeModel.nodes[size_t(a)];
    EXPECT_EQ(n.x, 41000);
    n.x = 55000;
    n.y = 57000;
    // Set on the node only; the write-back has to carry it over to the stored component.
    n.flags |= kPlCompLocked;
    AltPush();
    const Component before = Comp(a);
    PlWriteBack(0);
    const Component after = Comp(a);
    PlacedPin pin;
    // Pin 1 is looked up from the written record, because the node's x and y are the reference
    // point and it is this pin that must land on them.
    SymPinGet(&after, 1, &pin);
    EXPECT_EQ(pin.x, 55000);
    EXPECT_EQ(pin.y, 57000);
    // The stored box must travel with the part: its distances from the origin stay the same as
    // before the move.
    EXPECT_EQ(after.maxX - after.x, before.maxX - before.x);
    EXPECT_EQ(after.minY - after.y, before.minY - before.y);
    EXPECT_FALSE(after.flags & kPlCompUnplaced);
    EXPECT_TRUE(after.flags & kPlCompLocked);
    // The fixed part stays where it was put.
    EXPECT_EQ(Comp(f).x, 50000);
}

// With argument 0 the stored masters are left alone; with 1 they are cleared. The node's region is
// an index into the model's own table, and written as a master it would name some unrelated
// component.
TEST_F(PlModelTest, WriteBackNeverWritesARegionNumberAsMaster) {
    AddRect(kObsBoardOutline, 0, 0, 0, 32000, 32000);
    const int32_t sym = RowSymbol("R", 2, 1000, int16_t(both));
    const int32_t m = AddPart(sym, {.x = 1000, .y = 1000});
    const int32_t a = AddPart(sym, {.x = 5000, .y = 5000, .master = int16_t(m)});
    const int32_t b = AddPart(sym, {.x = 7000, .y = 5000});
    const int32_t c = AddPart(sym, {.x = 9000, .y = 5000, .flags = kPlCompUnplaced});
    PlModelOpen(nullptr);
    AltPush();
    PlWriteBack(0);
    EXPECT_EQ(Comp(a).compRef, m); // region 1 is not written
    EXPECT_EQ(Comp(b).compRef, 0);
    // Clearing the unplaced flag does not depend on a move: c's node was never changed.
    EXPECT_FALSE(Comp(c).flags & kPlCompUnplaced);
    PlWriteBack(1);
    EXPECT_EQ(Comp(a).compRef, 0);
}

// ---- classes ------------------------------------------------------------------

TEST_F(PlModelTest, ClassifyMakesLargeClassesOfPartsSharingTheirNets) {
    AddRect(kObsBoardOutline, 0, 0, 0, 32000, 32000);
    const int32_t r8 = RowSymbol("R8", 8, 100, int16_t(both));
    const int32_t r4 = RowSymbol("R4", 4, 100, int16_t(both));
    const int32_t pkg = AddPackage("PK", {{1, 1, 1}, {1, 1, 2}, {2, 0, 3}, {2, 0, 4}});
    const int32_t g = AddPart(r8, {.x = 100, .y = 100, .group = 7});
    std::vector<int32_t> bus;
    for (int32_t k = 0; k < 5; ++k)
        bus.push_back(AddPart(r8, {.x = 1000 + 1000 * k, .y = 100}));
    const int32_t loner = AddPart(r8, {.x = 1000, .y = 9000});
    // Four parts of one package join one candidate, and all are dropped:
    // none shares its net.
    std::vector<int32_t> pk;
    for (int32_t k = 0; k < 4; ++k) {
        pk.push_back(AddPart(r4, {.x = 1000 + 1000 * k, .y = 20000, .package = int16_t(pkg)}));
        // The net runs from pin 1 to pin 2 of the same part, so no other part is on it.
        Connect(AddNet(), pk.back(), 1, pk.back(), 2);
    }
    for (int32_t p = 1; p <= 2; ++p) {
        const int32_t net = AddNet();
        for (size_t k = 1; k < bus.size(); ++k)
            Connect(net, bus[0], p, bus[k], p);
        // g is on both bus nets too, yet keeps its group 7: a part that already has a group is not
        // regrouped.
        Connect(net, bus[0], p, g, p);
    }
    Connect(AddNet(), loner, 1, loner, 2);
    PlModelOpen(nullptr);
    AltPush();
    PlClassify();
    for (int32_t c : bus) {
        EXPECT_EQ(Comp(c).word40, 8) << c;
        EXPECT_TRUE(Comp(c).flags & kPlCompClass1024);
        EXPECT_EQ(Node(c).classWord, kPlClassLarge);
    }
    EXPECT_EQ(Comp(loner).word40, 0); // its nets are not shared
    EXPECT_EQ(Comp(g).word40, 7);
    for (int32_t c : pk)
        EXPECT_FALSE(Comp(c).flags & kPlCompClass1024);
    EXPECT_TRUE(g_placeModel.classified);
}

// The limit counts the first part as well: index kPlMaxMembers - 1 is the last one in. The part
// after it shares the same net but stays without a class, and no second class is opened for it.
TEST_F(PlModelTest, AFullCandidateTakesNoMoreMembers) {
    AddRect(kObsBoardOutline, 0, 0, 0, 32000, 32000);
    const int32_t r4 = RowSymbol("R4", 4, 10, int16_t(both));
    const int32_t net = AddNet();
    std::vector<int32_t> parts;
    for (int32_t k = 0; k < kPlMaxMembers + 1; ++k) {
        // Rows of 500 parts keep everything on the board: the last x in a row is 100 + 60 * 499 =
        // 30,040, below 32,000.
        parts.push_back(AddPart(r4, {.x = 100 + 60 * (k % 500), .y = 100 + 100 * (k / 500)}));
        if (k > 0) Connect(net, parts[0], 1, parts.back(), 1);
    }
    PlModelOpen(nullptr);
    AltPush();
    PlClassify();
    EXPECT_TRUE(Comp(parts[0]).flags & kPlCompClass1024);
    EXPECT_TRUE(Comp(parts[kPlMaxMembers - 1]).flags & kPlCompClass1024);
    EXPECT_FALSE(Comp(parts[kPlMaxMembers]).flags & kPlCompClass1024);
    EXPECT_EQ(Comp(parts[kPlMaxMembers]).word40, 0);
}

// Wired alike means the same nets on the same pins. The five caps have vcc on pin 1 and gnd on pin
// 2; other matches them on pin 1 only and is left out, as is few, which shares no net with them.
TEST_F(PlModelTest, ClassifyMakesSmallClassesOfPartsWiredAlike) {
    AddRect(kObsBoardOutline, 0, 0, 0, 32000, 32000);
    const int32_t r2 = RowSymbol("R2", 2, 1000, int16_t(both));
    const int32_t r2b = RowSymbol("R2B", 2, 1000, int16_t(bottom));
    const int32_t vcc = AddNet(), gnd = AddNet(), sig = AddNet();
    std::vector<int32_t> caps;
    for (int32_t k = 0; k < 5; ++k)
        caps.push_back(AddPart(r2, {.x = 1000 + 2000 * k, .y = 100}));
    const int32_t other = AddPart(r2, {.x = 1000, .y = 9000});
    const int32_t few = AddPart(r2b, {.x = 1000, .y = 19000});
    int32_t prev = caps[0];
    for (size_t k = 1; k < caps.size(); ++k) {
        Connect(vcc, prev, 1, caps[k], 1);
        Connect(gnd, prev, 2, caps[k], 2);
        prev = caps[k];
    }
    Connect(vcc, caps[0], 1, other, 1);
    Connect(sig, other, 2, few, 1);
    PlModelOpen(nullptr);
    AltPush();
    PlClassify();
    for (int32_t c : caps)
        EXPECT_TRUE(Comp(c).flags & kPlCompClass2048) << c;
    EXPECT_FALSE(Comp(other).flags & kPlCompClass2048);
    EXPECT_FALSE(Comp(few).flags & kPlCompClass2048);
    EXPECT_EQ(Node(caps[0]).classWord, kPlClassSmall);
}

} // namespace

namespace {

// Adds control over the pad spacing, which together with the grid decides how far each node's box
// reaches beyond its pads.
class PlExtentTest : public PlModelTest {
  protected:
    // Every routable layer gets the pad spacing.
    static void Spacing(int32_t s) {
        // Layer numbers start at 1, and the last one is included.
        for (int32_t l = 1; l <= LayerCount(); ++l) {
            Layer r;
            LayerGet(l, &r);
            // By reference, so the record itself changes; LayerPut then stores it. The spacing
            // must be set before PlModelOpen, which builds the boxes from it.
            for (int32_t& v : r.spacing)
                v = s;
            LayerPut(l, &r);
        }
    }
};

// The first three parts lie on the same spot, so only the sides of their pads decide who collides
// with whom.
TEST_F(PlExtentTest, EveryPartHasItsPadsExtentOnTheSidesItsPadsAreOn) {
    AddRect(kObsBoardOutline, 0, 0, 0, 32000, 32000);
    Spacing(40);
    const int32_t thru = RowSymbol("THRU", 2, 1000, int16_t(both));
    const int32_t smdT = RowSymbol("SMDT", 2, 1000, int16_t(top));
    const int32_t smdB = RowSymbol("SMDB", 2, 1000, int16_t(bottom));
    // A card-edge connector: fingers on the top face, then on the bottom.
    const int32_t edge = AddSymbol("EDGE", {{0, 0, int16_t(top)}, {0, 0, int16_t(bottom)}});
    const int32_t a = AddPart(thru, {.x = 10000, .y = 10000});
    const int32_t t = AddPart(smdT, {.x = 10000, .y = 10000});
    const int32_t b = AddPart(smdB, {.x = 10000, .y = 10000});
    const int32_t e = AddPart(edge, {.x = 20000, .y = 20000});
    ASSERT_EQ(PlModelOpen(nullptr), 1);
    // The pads' union (100 around each pin) grown by the margin: half the
    // spacing and half the routing grid.
    const int32_t g = 20 + DbHdr().routeGrid / 2;
    EXPECT_EQ(PlExtentMargin(), g);
    EXPECT_EQ(Node(a).x1, 9900 - g);
    EXPECT_EQ(Node(a).x2, 10100 + g);
    EXPECT_EQ(Node(a).y1, 9900 - g);
    EXPECT_EQ(Node(a).y2, 11100 + g);
    const struct {
        int32_t comp;
        uint8_t sides;
    } cases[] = {{a, kPlSideBoth}, {t, kPlSideTop}, {b, kPlSideBottom}, {e, kPlSideBoth}};
    for (const auto& k : cases)
        EXPECT_EQ(Node(k.comp).sides, k.sides) << k.comp;
    // The through-hole part collides with both SMD parts, which pass each
    // other; the edge connector's top fingers meet a top part moved there.
    EXPECT_GT(PlCompOverlap(a), 0);
    // The boxes are equal and t meets only a, while a meets both t and b, hence exactly twice the
    // overlap.
    EXPECT_EQ(2 * PlCompOverlap(t), PlCompOverlap(a));
    // The new position comes first, then the old one. With the through-hole part gone, top and
    // bottom parts share the spot without overlap.
    PlNodeShift(a, 2000, 2000, 10000, 10000);
    EXPECT_EQ(PlCompOverlap(t), 0);
    EXPECT_EQ(PlCompOverlap(b), 0);
    PlNodeShift(t, 20000, 20000, 10000, 10000);
    EXPECT_GT(PlCompOverlap(t), 0);
}

// Margin is 40 / 2 + 100 / 2 = 70 on each part, so the boxes meet when the pads are less than 140
// apart: 141 is free, 100 and 41 are crowded. A conflict needs a gap below the spacing of 40, and
// it shows in the overlap as a value of at least 2 * kPlOverlapFloor.
TEST_F(PlExtentTest, PadsNearerThanTheSpacingConflictAndWithinAGridOnlyCrowd) {
    AddRect(kObsBoardOutline, 0, 0, 0, 32000, 32000);
    Spacing(40);
    const int32_t smd = RowSymbol("SMD", 2, 1000, int16_t(top));
    const int32_t a = AddPart(smd, {.x = 10000, .y = 10000});
    const int32_t b = AddPart(smd, {.x = 20000, .y = 10000});
    // The grid of 100 enters the margin, so it must be in the header before the model is opened.
    SetHeader(1, 100);
    ASSERT_EQ(PlModelOpen(nullptr), 1);
    // Pads 200 wide; the gap between a's and b's pads (conflict below the
    // spacing, crowding below the spacing and the routing grid).
    const struct {
        int32_t gap;
        bool crowded, conflict;
    } cases[] = {{2000, false, false}, {141, false, false}, {100, true, false},
                 {41, true, false},    {20, true, true},     {-50, true, true}};
    for (const auto& k : cases) {
        const PlaceNode& n = Node(b);
        // a's pads end at 10,100 and b's start 100 left of its pin, so this x leaves exactly the
        // wanted gap. The old position is read from the live node, since each round starts where
        // the last one left b.
        PlNodeShift(b, 10200 + k.gap, 10000, n.x, n.y);
        EXPECT_EQ(PlCompOverlap(a) > 0, k.crowded) << k.gap;
        EXPECT_EQ(PlCompOverlap(a) >= 2 * kPlOverlapFloor, k.conflict) << k.gap;
        EXPECT_EQ(PlPairConflict(a, b), k.conflict) << k.gap;
        EXPECT_EQ(PlCompConflict(b), k.conflict) << k.gap;
    }
}

// The halo counts only between two parts that both have one. At a gap of 200 two margins of 70 do
// not meet; two halos of 100 raise the reach to 340 and the ICs overlap. With the two-pin part the
// reach stays 140, although a's halo alone would make it 240.
TEST_F(PlExtentTest, PartsOfManyPinsKeepRoomForTheirTracksAmongThemselves) {
    AddRect(kObsBoardOutline, 0, 0, 0, 32000, 32000);
    Spacing(40);
    // Sixteen pins: a halo of two half grids; two pins: none.
    const int32_t ic = DualSymbol("IC", 8, 500, 3000, int16_t(top), false);
    const int32_t smd = RowSymbol("SMD", 2, 1000, int16_t(top));
    const int32_t a = AddPart(ic, {.x = 10000, .y = 10000});
    const int32_t b = AddPart(ic, {.x = 20000, .y = 20000});
    const int32_t r = AddPart(smd, {.x = 5000, .y = 25000});
    SetHeader(1, 100);
    ASSERT_EQ(PlModelOpen(nullptr), 1);
    EXPECT_EQ(Node(a).halo, 100);
    EXPECT_EQ(Node(r).halo, 0);
    // b's and then r's pads 200 right of a's: beyond the spacing and a
    // grid, within the halos.
    PlNodeShift(b, 13900, 10000, Node(b).x, Node(b).y);
    EXPECT_GT(PlCompOverlap(a), 0);
    // Room for tracks is a matter of crowding only: 200 is far above the spacing of 40, so it is
    // no conflict.
    EXPECT_FALSE(PlPairConflict(a, b));
    // b goes back first, or its overlap would still be counted in a's below.
    PlNodeShift(b, 20000, 20000, Node(b).x, Node(b).y);
    PlNodeShift(r, 13900, 10000, Node(r).x, Node(r).y);
    EXPECT_EQ(PlCompOverlap(a), 0);
    EXPECT_EQ(PlCompOverlap(r), 0);
}

} // namespace
