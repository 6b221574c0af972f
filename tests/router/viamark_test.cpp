// Via map marking around pads and via assignment: the pad's own mark, the
// via's reach (point by point), corridors between pads in one row or
// column, via types without pads, the abort poll, and the layer changes of
// a connection; the map's view for loops answering as ViaMapGet.
#include "db/comps.h"
#include "db/conns.h"
#include "db/db.h"
#include "db/shellsvc.h"
#include "headless/ascio.h"
#include "router/costs.h"
#include "router/maze.h"
#include "router/mzgrid.h"
#include "router/objmap.h"
#include "router/padexit.h"
#include "router/viamap.h"
#include "router/windowcells.h"
#include "router/windowrevisit.h"
#include "prepfixture.h"

namespace {

class ViaMarkTest : public PrepTest {
  protected:
    // U1 (SMD) at (15,000, 30,000) with pins at x 15,000 and 21,000; U2
    // (DIP8) at (39,000, 45,000): column x 39,000 from y 45,000 down.
    void SetUp() override {
        PrepTest::SetUp();
        OpenBoard("*COMP U1 [15000, 30000] Symbol=2\r\n*COMP U2 [39000, 45000] Symbol=3\r\n", 2);
        SetViaPad(2, 1, kPadOblong, 600, 300, 2400, 300);
        SetViaPad(2, 2, kPadUndef, 0, 0, 0, 0);
        ASSERT_EQ(MapAll(), 1);
    }
    static int32_t At(int32_t x, int32_t y, int32_t t) { return ViaMapGet(MzX(x), MzY(y), t); }
    static int32_t ViaBlock(int32_t x, int32_t y, int32_t layer) {
        const int32_t m = LayerMazeIndex(layer);
        return g_maze.via[MzY(y) >> 1][(m - 1) * (g_mzGrid.nx + 1) + (MzX(x) >> 1)];
    }
};

TEST_F(ViaMarkTest, PadsTheirReachAndCorridors) {
    // U1.1: the pad itself, the via's reach (300 + 600 beyond the box), free beyond.
    EXPECT_EQ(At(15000, 30000, 1), kViaFillBits);
    EXPECT_EQ(At(13500, 31500, 1), kViaBlocked);
    EXPECT_EQ(At(15000, 33000, 1), 0);
    // One row: U1.2 lies beyond the gathering reach of via type 1 (4 x 900
    // + 750 + 600), within that of type 2 (4 x 3,000 + 750 + 600): type 2
    // marks the corridor between the centres over the overlap in y.
    EXPECT_EQ(At(18000, 30000, 1), 0);
    EXPECT_EQ(At(18000, 30000, 2), kViaFillBits);
    EXPECT_EQ(At(18000, 31500, 2), kViaFillBits);
    EXPECT_EQ(At(18000, 34500, 1), 0);
    EXPECT_EQ(ViaBlock(18000, 30000, 1) & 0x10, 0x10);
    EXPECT_EQ(ViaBlock(18000, 30000, 1) & 0x20, 0);
    // One column of the DIP: 0x20 in the maze. Its pads (6,000 long at a
    // pitch of 7,500) leave no track between two of them: their reach is a
    // tight row's, where U1's (4,500 apart) is not.
    EXPECT_EQ(At(39000, 41250, 1), kViaFillBits | kViaTightReach);
    EXPECT_EQ(At(37500, 45000, 1), kViaBlocked | kViaTightReach);
    EXPECT_EQ(ViaBlock(39000, 41250, 2) & 0x20, 0x20);
    // Via type 2 reaches 2,400 + 600 beyond the box, on layer 1 only.
    EXPECT_EQ(At(15000, 33000, 2), kViaBlocked);
    EXPECT_EQ(At(15000, 34500, 2), 0);
}

TEST_F(ViaMarkTest, TheMapViewAnswersAsViaMapGetInsideAndBeyondTheMaze) {
    const ViaMapView view = ViaMapViewOf();
    for (int32_t y = -2; y <= g_mzGrid.r + 3; ++y)
        for (int32_t x = -2; x <= g_mzGrid.w + 3; ++x) {
            const uint8_t* p = view.Point(x, y);
            for (int32_t t = 1; t <= 2; ++t) {
                ASSERT_EQ(view.At(x, y, t), ViaMapGet(x, y, t)) << x << "," << y << " " << t;
                ASSERT_EQ(p ? p[(t - 1) * view.rowBytes] : 0, ViaMapGet(x, y, t)) << x << "," << y;
            }
            if (x < 0 || y < 0 || x > g_mzGrid.w || y > g_mzGrid.r) ASSERT_EQ(p, nullptr);
        }
    EXPECT_NE(view.At(MzX(15000), MzY(30000), 1), 0); // the scan saw marks
}

TEST_F(ViaMarkTest, ViaTypesWithoutPadsLeaveTheMap) {
    SetViaPad(2, 1, kPadUndef, 0, 0, 0, 0);
    ASSERT_EQ(MapAll(), 1);
    for (int32_t y = 0; y <= g_mzGrid.r; y += 2)
        for (int32_t x = 0; x <= g_mzGrid.w; x += 2)
            ASSERT_EQ(ViaMapGet(x, y, 2), 0) << x << "," << y;
    EXPECT_EQ(At(15000, 30000, 1), kViaFillBits);
}

TEST_F(ViaMarkTest, PinsFlagged100AreLeftOut) {
    Symbol sym;
    SymGet(2, &sym);
    sym.pin[1].word = int16_t(sym.pin[1].word | 0x100);
    {
        DbTrustedScope trusted;
        SymPut(2, &sym);
    }
    ASSERT_EQ(MapAll(), 1);
    EXPECT_EQ(At(15000, 30000, 1), 0);
    EXPECT_EQ(At(15000, 30000, 2), 0);
    EXPECT_EQ(At(21000, 30000, 1), kViaFillBits); // U1.2 still marked
}

TEST_F(ViaMarkTest, BlockAreasPollTheAbortKeyEvery32Entries) {
    ViaMapClear();
    HeadlessAbortAfter(0);
    EXPECT_EQ(ViaMapBlockAreas(), 1); // fewer than 32 entries: never polled
    HeadlessAbortAfter(-1);
    UserAbortReset();
    while (ObjCount() < 40)
        ObjAdd(kObjText, 0, 1, 0, 0);
    ViaMapClear();
    HeadlessAbortAfter(0);
    EXPECT_EQ(ViaMapBlockAreas(), 0);
    HeadlessAbortAfter(-1);
    UserAbortReset();
}

TEST_F(ViaMarkTest, AssignViasAtLayerChanges) {
    // From U1.1 (top only) to the free node with pin 0.
    Conn c{};
    c.head.fromComp = 1;
    c.head.fromPin = 1;
    c.head.count = 4;
    c.crn[0] = Crn{15000, 30000, 10, 1, 0, 0, 0};
    c.crn[1] = Crn{15000, 36000, 10, 2, 0, 1, 0}; // a via kept: type 1 reaches both
    c.crn[2] = Crn{21000, 36000, 10, 2, 0, 2, 0}; // same layer: loses its via
    c.crn[3] = Crn{21000, 40000, 10, 0, 0, 0, 0};
    g_viaPair[1][2] = g_viaPair[2][1] = 0;
    EXPECT_EQ(ConnAssignVias(&c, 0, 3), 1);
    EXPECT_EQ(c.crn[1].via, 1);
    EXPECT_EQ(c.crn[2].via, 0);
    // A via that misses a layer is replaced from the pair table, or fails.
    c.crn[1].via = 2;
    EXPECT_EQ(ConnAssignVias(&c, 0, 3), 0);
    g_viaPair[1][2] = g_viaPair[2][1] = 1;
    EXPECT_EQ(ConnAssignVias(&c, 0, 3), 1);
    EXPECT_EQ(c.crn[1].via, 1);
    // Corner 0's pin must reach the first layer.
    c.crn[0].layer = 2;
    c.crn[1].layer = 1;
    EXPECT_EQ(ConnAssignVias(&c, 0, 3), 0);
    // The last corner, when it has a layer, its pin on the last routed layer.
    c.crn[0].layer = 1;
    c.crn[1].layer = 2;
    c.head.toComp = 1;
    c.head.toPin = 2;
    c.crn[3].layer = 2;
    EXPECT_EQ(ConnAssignVias(&c, 1, 3), 0);
    c.crn[2].layer = 1;
    EXPECT_EQ(ConnAssignVias(&c, 1, 3), 1);
    EXPECT_EQ(c.crn[2].via, 1);
    EXPECT_FATAL(ConnAssignVias(&c, 0, 4), 2185073);
    EXPECT_FATAL(ConnAssignVias(&c, -1, 3), 2185074);
    EXPECT_FATAL(ConnAssignVias(&c, 3, 3), 2185074);
}

TEST_F(ViaMarkTest, PinOnLayerAndDirBit) {
    EXPECT_EQ(PinOnLayer(1, 1, 1), 1);
    EXPECT_EQ(PinOnLayer(1, 1, 2), 0);
    EXPECT_EQ(PinOnLayer(2, 1, 2), 1);
    EXPECT_EQ(PinOnLayer(0, -2, 2), 1);
    EXPECT_EQ(PinOnLayer(0, -2, 1), 0);
    EXPECT_EQ(PinOnLayer(0, 0, 1), 1);
    EXPECT_EQ(PinOnLayer(0, 2, 1), 1);
    EXPECT_EQ(PinOnLayer(0, 2, 2), 0); // via type 2 has no pad on layer 2
    EXPECT_EQ(PinOnLayer(0, 1, 2), 1);
    EXPECT_FATAL(PinOnLayer(3, 1, 1), 2187010);
    EXPECT_FATAL(PinOnLayer(1, 1, 3), 2187014);
    const struct {
        int32_t dx, dy, bit;
    } cases[] = {{-3, 3, 128}, {-3, -3, 32}, {0, 0, 0}, {0, 5, 1}, {5, 0, 4},
                 {0, -1, 16},  {-1, 0, 64},  {2, 2, 2}, {2, -2, 8}};
    for (const auto& k : cases)
        EXPECT_EQ(DirBit(k.dx, k.dy), k.bit) << k.dx << "," << k.dy;
}

// The reach is tested point by point: a via keeps the via-to-pad clearance
// exactly, a round via passes the corners of a box, a square one does not,
// and a round pad is kept off as a circle.
class ViaReachTest : public PrepTest {
  protected:
    // U1's pads (1,500 x 3,000) end 900 below the grid line y 33,000; J1's
    // round pad (diameter 3,000) sits on a grid point.
    void SetUp() override {
        PrepTest::SetUp();
        OpenBoard("*THRU 5 \"RND\" Layer=1 SHAPE=ROUND W:3000 Layer=2 SHAPE=ROUND W:3000\r\n"
                  "*SYMBOL 5 \"RND\" 1 \"1\" [0, 0] Thru=5\r\n"
                  "*COMP U1 [15000, 30600] Symbol=2\r\n*COMP J1 [45000, 45000] Symbol=5\r\n",
                  2);
        ASSERT_EQ(MapAll(), 1);
    }
    static int32_t At(int32_t x, int32_t y, int32_t t) { return ViaMapGet(MzX(x), MzY(y), t); }
};

TEST_F(ViaReachTest, PointsWithinTheClearanceOnly) {
    const struct {
        int32_t x, y, type, bits;
    } cases[] = {
        // via 1 reaches 300 + 600, via 2 500 + 600 (both round)
        {15000, 33000, 1, 0},           // 900 above the pad: the clearance kept exactly
        {15000, 33000, 2, kViaBlocked}, // 900 < 1,100
        {13500, 31500, 1, kViaBlocked}, // 750 beside it
        {13500, 33000, 2, 0},           // 750 and 900 off the corner: 1,172 away
        {12000, 30000, 2, 0},
        {15000, 30000, 2, kViaFillBits}, // on the pad
        // J1: a circle of radius 1,500 + 1,100
        {43500, 43500, 2, kViaBlocked}, // 2,121 from the centre
        {42000, 42000, 2, 0},           // 4,243: within the box's rounded reach, not the circle's
        {42000, 45000, 2, 0},           // 3,000
        {43500, 45000, 1, kViaBlocked},
    };
    for (const auto& c : cases)
        EXPECT_EQ(At(c.x, c.y, c.type), c.bits) << c.x << "," << c.y << " via " << c.type;
}

TEST_F(ViaReachTest, SquareViaKeepsTheCorners) {
    SetViaPad(2, 1, kPadSquare, 500, 0, 0, 0);
    SetViaPad(2, 2, kPadSquare, 500, 0, 0, 0);
    ASSERT_EQ(MapAll(), 1);
    EXPECT_EQ(At(13500, 33000, 2), kViaBlocked); // max(750, 900) < 1,100
    EXPECT_EQ(At(42000, 42000, 2), 0);           // 3,000 off the centre on both axes
    EXPECT_EQ(At(43500, 43500, 2), kViaBlocked);
}

} // namespace

// Pads inside an array of like pads, and the vias beside them that the
// via map does not describe.
class PadArrayTest : public PrepTest {
  protected:
    // 3 x 3 arrays (pins in rows from the top, left to right) centred on
    // their component: U1 of round SMD balls (diameter 2,000, pitch 4,000)
    // at (30,100, 30,100), off the half grid; U2 the same with its middle
    // left pin a square pad; U3 of square SMD tiles 3,000 wide that touch
    // (pitch 3,000); U4 of the balls spread 8,000 apart.
    void SetUp() override {
        PrepTest::SetUp();
        auto grid = [](int32_t symbol, const char* name, int32_t pitch, int32_t odd) {
            std::string s = "*SYMBOL " + std::to_string(symbol) + " \"" + name + "\"";
            for (int32_t k = 0; k < 9; ++k)
                s += " " + std::to_string(k + 1) + " \"" + std::to_string(k + 1) + "\" [" +
                     std::to_string((k % 3 - 1) * pitch) + ", " +
                     std::to_string((1 - k / 3) * pitch) + "] Thru=" +
                     std::to_string(k + 1 == odd  ? 4
                                    : symbol == 7 ? 6
                                                  : 5);
            return s + "\r\n";
        };
        OpenBoard("*THRU 5 \"BALL\" Layer=1 SHAPE=ROUND W:2000\r\n"
                  "*THRU 6 \"TILE\" Layer=1 SHAPE=SQUARE W:3000\r\n" +
                  grid(5, "BGA", 4000, 0) + grid(6, "MIX", 4000, 4) + grid(7, "TILES", 3000, 0) +
                  grid(8, "SPARSE", 8000, 0) +
                  "*COMP U1 [30100, 30100] Symbol=5\r\n*COMP U2 [15000, 15000] Symbol=6\r\n"
                  "*COMP U3 [45000, 15000] Symbol=7\r\n*COMP U4 [15000, 45000] Symbol=8\r\n");
    }
};

TEST_F(PadArrayTest, OnlyAPadAmidLikePadsWithRoomBetweenIsInAnArray) {
    const struct {
        int32_t comp, pin, layer;
        bool in;
    } cases[] = {
        {1, 5, 1, true},  // the middle ball
        {1, 5, 2, false}, // no pad on layer 2
        {1, 2, 1, false}, // an edge ball: nothing above it
        {1, 1, 1, false}, // a corner ball
        {2, 5, 1, false}, // a neighbour of another padstack
        {3, 5, 1, false}, // tiles that touch
        {4, 5, 1, false}, // farther apart than three pad sizes
    };
    for (const auto& c : cases)
        EXPECT_EQ(PadInArray(c.comp, c.pin, c.layer), c.in)
            << "U" << c.comp << "." << c.pin << " L" << c.layer;
}

TEST_F(PadArrayTest, AnAnswerFollowsThePlacementOnceTheViaMapIsCleared) {
    ASSERT_GT(ViaMapTypes(), 0); // the map holds its marks: the answers are kept
    ASSERT_TRUE(PadInArray(1, 5, 1));
    // U1 takes the symbol whose middle left pin has another padstack.
    Component u1;
    CompGet(1, &u1);
    u1.symbol = 6;
    CompPut(1, &u1);
    ViaMapClear();
    EXPECT_FALSE(PadInArray(1, 5, 1));
}

TEST_F(PadArrayTest, AViaOffTheHalfGridBesideAnArrayPadIsJudgedByItsCopper) {
    // U1.5 at (30,100, 30,100); its via up and right between four balls.
    const struct {
        const char* what;
        int32_t pin, x, y, at; // the pin at the first end, the via's corner
        bool judged;
    } cases[] = {
        {"off the half grid beside the middle ball", 5, 32100, 32100, 1, true},
        {"the same at the far end", 5, 32100, 32100, 2, true},
        {"on the half grid", 5, 31500, 31500, 1, false},
        {"beside an edge ball", 2, 32100, 36100, 1, false},
        {"one corner further along", 5, 32100, 32100, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlacedPin pin;
        CompPinXY(1, c.pin, &pin);
        Conn k = c.at == 1   ? ConnOf(1, {{pin.x, pin.y, 1}, {c.x, c.y, 2, 1}, {45000, 45000, 0}})
                 : c.at == 2 ? ConnOf(1, {{45000, 45000, 2}, {c.x, c.y, 1, 1}, {pin.x, pin.y, 0}})
                             : ConnOf(1, {{pin.x, pin.y, 1},
                                          {c.x - 600, c.y - 600, 1},
                                          {c.x, c.y, 2, 1},
                                          {45000, 45000, 0}});
        const bool first = c.at != 2;
        (first ? k.head.fromComp : k.head.toComp) = 1;
        (first ? k.head.fromPin : k.head.toPin) = int16_t(c.pin);
        const int32_t i = c.at == -1 ? 2 : 1;
        EXPECT_EQ(ViaJudgedByCopper(&k, i), c.judged);
    }
}

TEST_F(PadArrayTest, AViaMayComeNearItsEndsAndItsNetsPadsInNoPinRow) {
    // The reach the via map keeps a via of type 1 off a pad by: its pad
    // and the via-to-pad clearance (row 2, column 1 of the layer's block).
    const int32_t reach = ViaPadSize(1, 1) + LayerSpacing(1, 1, nullptr, 2);
    ASSERT_GT(reach, 400);  // a site over the joint of U3.5 and U3.6 is within reach of both
    ASSERT_LT(reach, 3000); // a site beside U4.5 stays out of U4.6's reach
    ASSERT_EQ(MapAll(), 1);
    auto setNet = [](int32_t comp, int32_t pin, int32_t net) {
        for (int32_t e = 1; e <= ObjCount(); ++e)
            if (ObjEntry(e)->type == kObjPad && ObjEntry(e)->index == comp &&
                ObjEntry(e)->link == pin)
                ObjEntry(e)->net = int16_t(net);
    };
    setNet(4, 5, 1);
    setNet(3, 5, 1);
    setNet(1, 2, 1);
    // U4.5 at (15,000, 45,000), a ball of radius 1,000 with no pin within
    // three pad sizes; U1.2 at (30,100, 34,100), a ball amid U1.1 and U1.3
    // 4,000 away; U3.5 at (45,000, 15,000), a tile that meets U3.6 at x
    // 46,500.
    const int32_t besideU45 = 15900 + reach, aboveU12 = 35000 + reach;
    const struct {
        const char* what;
        int32_t comp, pin, net, x, y;
        bool openAtU45; // a connection of net 1 still open at U4.5
        bool endsOnly, noRow, joined;
    } cases[] = {
        {"beside its own end", 4, 5, 1, besideU45, 45000, false, true, true, true},
        {"beside its net's pad in no pin row", 4, 4, 1, besideU45, 45000, false, false, true, true},
        {"the same with that pad's connection open", 4, 4, 1, besideU45, 45000, true, false, true,
         false},
        {"beside its net's pad in a pin row", 4, 4, 1, 30100, aboveU12, false, false, false, false},
        {"beside a pad of another net", 4, 4, 3, besideU45, 45000, false, false, false, false},
        {"over the joint of its own end and the next tile", 3, 5, 1, 46500, 16900, false, false,
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.openAtU45) {
            Conn open = ConnOf(1, {{15000, 45000, 1}, {20000, 45000, 0}, {45000, 45000, 0}});
            open.head.fromComp = 4;
            open.head.fromPin = 5;
            const int32_t n = ConnAdd();
            {
                DbTrustedScope trusted;
                ConnPut(n, &open);
            }
            NetConnRebuild();
        }
        Conn k = ConnOf(c.net, {{c.x, c.y, 2}, {45000, 45000, 0}});
        k.head.fromComp = int16_t(c.comp);
        k.head.fromPin = int16_t(c.pin);
        EXPECT_EQ(ViaReachEndsOnly(c.x, c.y, 1, &k), c.endsOnly);
        EXPECT_EQ(ViaReachNetOnly(c.x, c.y, 1, &k, false), c.noRow);
        EXPECT_EQ(ViaReachNetOnly(c.x, c.y, 1, &k, true), c.joined);
        // Only the run's last windowed sweep places a via there: the
        // clearing's walk by the row rule, the search by the joined one, and
        // on a grid finer than the track pitch both by the ends alone.
        RevisitReset(false);
        EXPECT_FALSE(ViaEndsReachAllowed(0, c.x, c.y, 1, &k, true));
        RevisitReset(true);
        EXPECT_EQ(ViaEndsReachAllowed(0, c.x, c.y, 1, &k, true), c.endsOnly || c.noRow);
        EXPECT_EQ(ViaEndsReachAllowed(0, c.x, c.y, 1, &k, false), c.endsOnly || c.joined);
        const int32_t grid = DbHdr().routeGrid;
        DbHdr().routeGrid = 1;
        ASSERT_GT(GridFineness(), 1);
        EXPECT_EQ(ViaEndsReachAllowed(0, c.x, c.y, 1, &k, true), c.endsOnly);
        EXPECT_EQ(ViaEndsReachAllowed(0, c.x, c.y, 1, &k, false), c.endsOnly);
        DbHdr().routeGrid = grid;
        RevisitReset(false);
    }
}
