// Exit adjustment and via pull-back: the switches that turn them off, the
// argument checks, an exit point halfway to the next pin of another net,
// an adjustment the rule checker accepts and one it refuses, and the
// segments a via is pulled back over. The mend of bad pad exits: which
// ends the rule check's pad-exit test rejects, and the leads that mend
// them where the checker accepts one. What an installation's level must
// keep besides the spacing: its pad exits, and its new copper within the
// reach of the loaded map.
#include "db/shellsvc.h"
#include "db/altjournal.h"
#include "router/costs.h"
#include "router/installguard.h"
#include "router/mzgrid.h"
#include "router/layertab.h"
#include "router/padexit.h"
#include "db/paddist.h"
#include "router/urstate.h"
#include "rules/drcconn.h"
#include "prepfixture.h"

namespace {

// U1 CHIP (15,000, 30,000): pins at x 15,000 and 21,000, top layer only.
class ExitAdjustTest : public PrepTest {
  protected:
    void SetUp() override {
        PrepTest::SetUp();
        OpenBoard("*COMP U1 [15000, 30000] Symbol=2\r\n");
    }
    void TearDown() override {
        MzFlags = 0;
        PrepTest::TearDown();
    }
    // Stores the connection of net 1 from U1.1 (or a free node) and maps
    // the board; answers its entry.
    int32_t Store(std::initializer_list<CrnSpec> corners, int32_t fromComp = 1) {
        const int32_t n = StoreConn(1, corners);
        Conn c;
        ConnGet(n, &c);
        c.head.fromComp = int16_t(fromComp);
        c.head.fromPin = int16_t(fromComp ? 1 : 0);
        {
            DbTrustedScope trusted;
            ConnPut(n, &c);
        }
        const int32_t e = AddConn(n);
        ConnGet(n, &rec);
        return e;
    }
    // From U1.1 a diagonal stub, then north, east and north again; the
    // board mapped.
    int32_t StoreStairs() {
        const int32_t e = Store({{15000, 30000, 1},
                                 {16500, 31500, 1},
                                 {16500, 36000, 1},
                                 {27000, 36000, 1},
                                 {27000, 45000, 0}});
        EXPECT_EQ(MapAll(), 1);
        return e;
    }
    Conn rec{};
};

TEST_F(ExitAdjustTest, SwitchesAndChecks) {
    const int32_t e = StoreStairs();
    Conn before = rec;
    MzFlags = 0x200;
    EXPECT_EQ(adjustExits(e, &rec), 0);
    MzFlags = 0;
    CurSweep().passFlags[Goal()->pass] |= 0x400;
    EXPECT_EQ(adjustExits(e, &rec), 0);
    CurSweep().passFlags[Goal()->pass] &= uint16_t(~0x400);
    Conn three = rec;
    three.head.count = 3;
    three.crn[2].layer = 0;
    EXPECT_EQ(adjustExits(e, &three), 0);
    EXPECT_EQ(three.head.count, 3);
    EXPECT_EQ(ConnSamePath(&rec, &before), 1);
    EXPECT_FATAL(attemptAdjustExit(e, &three, 15000, 33000), 2187081);
    EXPECT_FATAL(attemptAdjustExit(e, &rec, 90000, 33000), 2187082);
    // Too near the own pad (1,500 x 3,000): 300 + 600 needed.
    EXPECT_EQ(attemptAdjustExit(e, &rec, 15000, 32000), 0);
    MzFlags = 0x1;
    EXPECT_EQ(ViaPullBack(e, 1, &rec), 0);
}

TEST_F(ExitAdjustTest, AdjustedThroughAPointTheCheckerAccepts) {
    const int32_t e = StoreStairs();
    // A connection of net 2 just beside the new first segment refuses it.
    const int32_t block = StoreConn(2, {{13000, 33500, 1}, {14600, 33500, 0}});
    const int32_t eb = AddConn(block);
    ConnMap(ConnRef(block), eb, 0, 1000, 0);
    Conn trial = rec;
    EXPECT_EQ(attemptAdjustExit(e, &trial, 15000, 33000), 0);
    EXPECT_EQ(ConnSamePath(&trial, &rec), 1);
    ConnMap(ConnRef(block), eb, 0, 1000, 1);
    ASSERT_EQ(attemptAdjustExit(e, &trial, 15000, 33000), 1);
    const int32_t want[][2] = {{15000, 30000}, {15000, 33000}, {16500, 33000},
                               {16500, 36000}, {27000, 36000}, {27000, 45000}};
    ASSERT_EQ(trial.head.count, 6);
    for (int32_t i = 0; i < 6; ++i) {
        const int32_t x = trial.crn[i].x, y = trial.crn[i].y; // packed corners: by value
        EXPECT_EQ(x, want[i][0]) << i;
        EXPECT_EQ(y, want[i][1]) << i;
    }
}

TEST_F(ExitAdjustTest, ExitPointHalfwayToAPinOfAnotherNet) {
    // East along y = 30,000 past U1.2 (no net).
    const int32_t e =
        Store({{15000, 30000, 1}, {27000, 30000, 1}, {27000, 40000, 1}, {33000, 40000, 0}});
    ASSERT_EQ(MapAll(), 1);
    int32_t x = 0, y = 0;
    ASSERT_EQ(findExitPoint(e, &rec, &x, &y), 1);
    EXPECT_EQ(x, 18000);
    EXPECT_EQ(y, 30000);
    // A via at corner 1, or an unrouted first segment: nothing.
    Conn c = rec;
    c.crn[1].via = 1;
    EXPECT_EQ(findExitPoint(e, &c, &x, &y), 0);
    c = rec;
    c.crn[0].layer = 0;
    EXPECT_EQ(findExitPoint(e, &c, &x, &y), 0);
}

TEST_F(ExitAdjustTest, ViasPulledBackOverCheapSegments) {
    // From a free node, a short stub on the top layer, then a via to the
    // bottom layer.
    const int32_t e = Store({{30000, 30000, 1}, {31500, 30000, 2, 1}, {45000, 30000, 0}}, 0);
    ASSERT_EQ(MapAll(), 1);
    ASSERT_EQ(PrepCost(0), 1);
    const int32_t via = ViaCost(1);
    ASSERT_GT(via, 2);
    // Pulling back on the top layer (the reversed connection) never pays.
    g_layerRecs[1].horz[0] = g_layerRecs[1].vert[0] = int16_t(via);
    g_layerRecs[2].horz[0] = g_layerRecs[2].vert[0] = int16_t(via / 2);
    Conn c = rec;
    EXPECT_EQ(ViaPullBack(e, 0, &c), 0); // the first segment needs the flag
    ASSERT_EQ(ViaPullBack(e, 1, &c), 1);
    EXPECT_EQ(c.crn[0].layer, 2);
    EXPECT_EQ(c.crn[1].via, 0);
    // Too dear a segment, a slant other than 45 degrees, a 45-degree one.
    g_layerRecs[2].horz[0] = int16_t(via / 2 + 1);
    c = rec;
    EXPECT_EQ(ViaPullBack(e, 1, &c), 0);
    c.crn[1].y = 30500;
    EXPECT_EQ(ViaPullBack(e, 1, &c), 0);
    c.crn[1].y = 31500;
    EXPECT_EQ(ViaPullBack(e, 1, &c), 1);
}

// U1.1's pad is 1,500 wide and 3,000 tall (14,250..15,750 by 28,500..
// 31,500) and may be left along the axes. Each case is a connection from
// U1.1 (the last corner its free end), whether its first end leaves
// badly, and whether a lead mends it.
TEST_F(ExitAdjustTest, BadPadExitsMendedByALeadAlongAnAllowedDirection) {
    struct Case {
        const char* name;
        std::initializer_list<CrnSpec> corners;
        bool bad, mended;
        bool stacked = false; // the last corner a pin's end on U1.1's pad
    } cases[] = {
        {"north, turning off the pad",
         {{15000, 30000, 1}, {15000, 33000, 1}, {24000, 33000, 1}, {24000, 40000, 0}},
         false,
         false},
        {"a turn on the pad's copper",
         {{15000, 30000, 1}, {15000, 31000, 1}, {18000, 34000, 1}, {27000, 34000, 1},
          {27000, 40000, 0}},
         true,
         true},
        {"diagonal out of the pad",
         {{15000, 30000, 1}, {18000, 33000, 1}, {27000, 33000, 1}, {27000, 40000, 0}},
         true,
         true},
        {"a via on the pad's copper",
         {{15000, 30000, 1}, {15000, 31000, 2, 1}, {18000, 34000, 2}, {27000, 34000, 2},
          {27000, 40000, 0}},
         true,
         true},
        {"a turn on the pad, its corner locked",
         {{15000, 30000, 1}, {15000, 31000, 1, 0, kCrnLocked}, {18000, 34000, 1},
          {27000, 40000, 0}},
         true,
         false},
        {"one segment to a free end on the pad", {{15000, 30000, 1}, {15500, 31000, 0}}, true,
         false},
        {"one segment to a pin stacked on the pad",
         {{15000, 30000, 1}, {15500, 31000, 0}},
         false,
         false,
         true},
        {"an unrouted segment after the turn",
         {{15000, 30000, 1}, {15000, 31000, 0}, {27000, 40000, 0}},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // (Each case a connection of its own, of net 1 as the others.)
        const int32_t e = Store(c.corners);
        ASSERT_EQ(MapAll(), 1);
        if (c.stacked) rec.head.toComp = rec.head.toPin = 1;
        const Conn before = rec;
        const int32_t last = rec.head.count - 1;
        EXPECT_EQ(PadExitEndBad(&rec, false), c.bad);
        // The rule check's own pad-exit test agrees.
        EXPECT_EQ(DrcConnEnds(e, &rec, 0, last, kDrcEndExitTest), c.bad ? 0 : 1);
        EXPECT_EQ(MendPadExits(e, &rec), c.mended ? 1 : 0);
        if (!c.mended) {
            EXPECT_EQ(ConnSamePath(&rec, &before), 1);
            continue;
        }
        EXPECT_FALSE(PadExitEndBad(&rec, false));
        EXPECT_EQ(DrcConnEnds(e, &rec, 0, rec.head.count - 1, kDrcEndExitTest), 1);
        // Straight out along an axis to a corner off the copper, the rest
        // of the route kept from its first corner beyond the pad.
        const Crn& c1 = rec.crn[1];
        EXPECT_TRUE(c1.x == 15000 || c1.y == 30000);
        EXPECT_GT(PtPadDist(1, 1, 1, c1.x, c1.y), 0);
        // A via keeps its layers, off the pad.
        EXPECT_EQ(int32_t(c1.via), int32_t(before.crn[1].via));
        EXPECT_EQ(DrcCheckConn(e, &rec, 0, rec.head.count - 1), 1);
        const Crn &a = rec.crn[rec.head.count - 2], &b = before.crn[before.head.count - 2];
        EXPECT_EQ(int32_t(a.x), int32_t(b.x));
        EXPECT_EQ(int32_t(a.y), int32_t(b.y));
    }
}

TEST_F(ExitAdjustTest, ARouteLyingOnTwoOverlappingPadsBecomesOneSegment) {
    // Its last corner a pin's end whose pad lies on U1.1's (stacked pads).
    const int32_t e = Store({{15000, 30000, 1}, {15000, 31000, 1}, {15500, 31000, 0}});
    ASSERT_EQ(MapAll(), 1);
    rec.head.toComp = rec.head.toPin = 1;
    ASSERT_TRUE(PadExitEndBad(&rec, false));
    EXPECT_EQ(MendPadExits(e, &rec), 1);
    ASSERT_EQ(rec.head.count, 2);
    EXPECT_EQ(int32_t(rec.crn[1].x), 15500);
    EXPECT_EQ(DrcConnEnds(e, &rec, 0, 1, kDrcEndExitTest), 1);
}

TEST_F(ExitAdjustTest, ABadExitNoLeadCanMendStaysAsItWas) {
    // A track of net 2 across the route above the pad: every lead back
    // onto the route crosses it.
    // (The same route as the table's turn on the pad, which a lead mends.)
    AddConn(StoreConn(2, {{8000, 33000, 1}, {26000, 33000, 0}}));
    const int32_t e = Store(
        {{15000, 30000, 1}, {15000, 31000, 1}, {18000, 34000, 1}, {27000, 34000, 1}, {27000, 40000, 0}});
    ASSERT_EQ(MapAll(), 1);
    const Conn before = rec;
    ASSERT_TRUE(PadExitEndBad(&rec, false));
    EXPECT_EQ(MendPadExits(e, &rec), 0);
    EXPECT_EQ(ConnSamePath(&rec, &before), 1);
}

// Each case stores a connection of net 1 from U1.1 (its last corner a free
// end), changes it in a journal level, and asks whether the level keeps
// the installation's rules. Copper "beyond" lies a grid past the maze
// extent's right edge, where the loaded map shows no neighbour.
TEST_F(ExitAdjustTest, AnInstallationLevelKeepsItsPadExitsAndItsCopperWithinTheMapsReach) {
    const int32_t out = g_mzGrid.extent.maxX + 1500;
    const std::vector<CrnSpec> unrouted = {{15000, 30000, 0}, {27000, 40000, 0}};
    const std::vector<CrnSpec> axisLead = {
        {15000, 30000, 1}, {15000, 33000, 1}, {24000, 33000, 1}, {24000, 40000, 0}};
    const std::vector<CrnSpec> diagonal = {
        {15000, 30000, 1}, {18000, 33000, 1}, {27000, 33000, 1}, {27000, 40000, 0}};
    const std::vector<CrnSpec> longRun = {
        {15000, 30000, 1}, {15000, 36000, 1}, {out, 36000, 1}, {out, 40000, 0}};
    struct Case {
        const char* name;
        std::vector<CrnSpec> before, after;
        bool kept;
        std::vector<CrnSpec> other = {}; // a second connection of net 1
    } cases[] = {
        {"a lead along the pad's axis", unrouted, axisLead, true},
        {"a diagonal lead out of the pad", unrouted, diagonal, false},
        {"a bad exit the level did not make, the route changed beyond it",
         diagonal,
         {{15000, 30000, 1}, {18000, 33000, 1}, {30000, 33000, 1}, {30000, 40000, 0}},
         true},
        {"new copper beyond the map's reach",
         unrouted,
         {{15000, 30000, 1}, {15000, 36000, 1}, {out, 36000, 1}, {out, 40000, 0}},
         false},
        {"old copper beyond the map's reach, shortened from inside",
         longRun,
         {{15000, 30000, 1}, {15000, 34500, 1}, {16500, 36000, 1}, {out, 36000, 1}, {out, 40000, 0}},
         true},
        {"copper beyond the map's reach that another connection of the net holds",
         unrouted,
         longRun,
         true,
         {{24000, 36000, 1}, {out + 3000, 36000, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.other.empty()) StoreConn(1, {c.other[0], c.other[1]});
        const int32_t n = ObjEntry(Store({{15000, 30000, 0}, {27000, 40000, 0}}))->index;
        // The record's corners made those of the case, kept as they are.
        auto corners = [&](const std::vector<CrnSpec>& specs) {
            Conn k = rec;
            k.head.count = 0;
            for (const CrnSpec& p : specs)
                k.crn[k.head.count++] = Crn{p.x, p.y, uint16_t(10), uint8_t(p.layer), 0, 0, 0};
            return k;
        };
        const Conn before = corners(c.before), after = corners(c.after);
        {
            DbTrustedScope trusted;
            ConnPut(n, &before);
        }
        AltPush();
        AltPut(kRecConn, n, 0, &after);
        EXPECT_EQ(LevelKeepsInstallRules(), c.kept);
        AltPop(false);
    }
}

// Two DIPs of 8 pins: D1 upright at (15,000, 30,000), its pin 1 left only
// along y; D2 turned a quarter at (15,000, 45,000), its pin 1 left only
// along x. The straight route between the two pins leaves D2.1 southward;
// no lead of one end alone mends it (every way back onto D1.1 arrives
// across its pad's sides), so each end gets a lead and the two are joined.
class LeadPairTest : public PrepTest {
  protected:
    void SetUp() override {
        PrepTest::SetUp();
        OpenBoard("*COMP D1 [15000, 30000] Symbol=3\r\n*COMP D2 [15000, 36000] Rot=90 Symbol=3\r\n");
    }
};

TEST_F(LeadPairTest, ARouteStraightBetweenTwoPinsGetsALeadOutOfEachPad) {
    Conn rec = ConnOf(1, {{15000, 30000, 1}, {15000, 36000, 0}});
    rec.head.fromComp = rec.head.fromPin = rec.head.toPin = 1;
    rec.head.toComp = 2;
    const int32_t n = ConnAdd();
    {
        DbTrustedScope trusted;
        ConnPut(n, &rec);
    }
    const int32_t e = AddConn(n);
    ASSERT_EQ(MapAll(), 1);
    int32_t oblong = 0;
    ASSERT_EQ(PadExitDirs(1, 1, 1, &oblong), kDirsNS);
    ASSERT_EQ(PadExitDirs(2, 1, 1, &oblong), kDirsEW);
    ASSERT_FALSE(PadExitEndBad(&rec, false));
    ASSERT_TRUE(PadExitEndBad(&rec, true));
    EXPECT_EQ(MendPadExits(e, &rec), 1);
    EXPECT_FALSE(PadExitEndBad(&rec, false));
    EXPECT_FALSE(PadExitEndBad(&rec, true));
    EXPECT_EQ(DrcCheckConn(e, &rec, 0, rec.head.count - 1), 1);
    const int32_t last = rec.head.count - 1;
    EXPECT_EQ(int32_t(rec.crn[0].x), 15000);
    EXPECT_EQ(int32_t(rec.crn[last].y), 36000);
    // Off each pad's copper straight along its own axis.
    EXPECT_EQ(int32_t(rec.crn[1].x), 15000);
    EXPECT_GT(PtPadDist(1, 1, 1, rec.crn[1].x, rec.crn[1].y), 0);
    EXPECT_EQ(int32_t(rec.crn[last - 1].y), 36000);
    EXPECT_GT(PtPadDist(2, 1, 1, rec.crn[last - 1].x, rec.crn[last - 1].y), 0);
}

} // namespace
