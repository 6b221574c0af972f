// The Proximity Place run: the generator, the cooling and acceptance
// rules, the grid snap, and seeded runs on a scrambled row of two-pin
// parts (fixed parts stay, unselected parts stay, the score falls, one
// golden placement, abort, progress text).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "db/lang.h"
#include "headless/ascio.h"
#include "headless/msgprompt.h"
#include "place/plfigures.h"
#include "place/pllegal.h"
#include "place/plmove.h"
#include "place/plrandom.h"
#include "place/plrun.h"
#include "place/plscore.h"
#include "plfixture.h"

namespace {

// The same seed must replay the same values, since the seeded runs below depend on it. The largest
// 32-bit seed must still give a value from 0 to kPlRandomMax, never a negative one.
TEST(PlRandomTest, LinearCongruentialFifteenBitValues) {
    PlRandomSeed(1);
    EXPECT_EQ(PlRandom(), 16838);
    EXPECT_EQ(PlRandom(), 5758);
    EXPECT_EQ(PlRandom(), 10113);
    PlRandomSeed(1);
    EXPECT_EQ(PlRandom(), 16838);
    PlRandomSeed(0xFFFFFFFFu);
    const int32_t v = PlRandom();
    EXPECT_GE(v, 0);
    EXPECT_LE(v, kPlRandomMax);
}

class PlRunTest : public PlaceTest {
  protected:
    void SetUp() override {
        PlaceTest::SetUp();
        LangInit();
        HeadlessMsgPromptReset();
        SetHeader(1, 1000);
        AddRect(kObsBoardOutline, 0, 0, 0, 30000, 30000);
        r2 = RowSymbol("R2", 2, 1000, int16_t(both));
        // The box reaches 300 beyond the pins on each side, so a part is 600 wide and 1600 high at
        // angle 0.
        AddRect(kObsPlaceOutline, r2, -300, -300, 300, 1300);
    }
    // n parts in a chain of nets, placed scattered over the board.
    void Row(int32_t n, uint16_t firstFlags = 0, uint16_t lastFlags = 0) {
        // The remainders scatter the parts without using PlRandom, so the start is the same
        // whatever the seed. Coordinates stay within 2000 to 27999, inside the 30000 board: part 1
        // lands on (9919, 7281). With n = 1 the only part takes firstFlags.
        for (int32_t i = 0; i < n; ++i) {
            Part p;
            p.x = 2000 + (i * 7919) % 26000;
            p.y = 2000 + (i * 5281) % 26000;
            p.flags = i == 0 ? firstFlags : i == n - 1 ? lastFlags : 0;
            parts.push_back(AddPart(r2, p));
        }
        // Each link is a net of its own, from pin 2 of one part to pin 1 of the next, so n parts
        // give n - 1 nets.
        for (int32_t i = 0; i + 1 < n; ++i)
            Connect(AddNet(), parts[size_t(i)], 2, parts[size_t(i) + 1], 1);
    }
    // The score total of the design as it stands.
    static int64_t Total() {
        // PlScoreStart leaves the three terms in g_plRun, and they are summed before the model is
        // freed. The model is opened anew from the design, so the total reflects stored positions
        // and not what an earlier run held in memory.
        PlModelOpen(nullptr);
        PlScoreStart();
        const int64_t t = g_plRun.W + g_plRun.X + g_plRun.Y;
        PlModelFree();
        return t;
    }
    // PlRun works inside a journal level that the caller opens. Popping it with true keeps the
    // placement, so that Comp and Total see it afterwards. A null mask runs on the whole design.
    int32_t Run(const uint8_t* mask, int16_t attempts = 10, int16_t cooling = 90) {
        AltPush();
        const int32_t r = PlRun(mask, attempts, cooling, 0);
        AltPop(true);
        return r;
    }
    int32_t r2 = 0;
    std::vector<int32_t> parts;
};

TEST_F(PlRunTest, CoolingFactorAndTemperature) {
    const struct {
        int32_t p;
        double r;
    } cases[] = {{100, 0.99}, {99, 0.998}, {50, 0.9}, {0, 0}, {25, 0.45}, {75, 0.95}};
    // The sampled factors lie on two straight pieces: 0.018 per step up to 50 (25 gives 0.45),
    // then 0.002 per step (75 gives 0.95, 99 gives 0.998). 100 stands apart with 0.99, which is
    // below the value for 99.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(PlCoolingFactor(c.p), c.r) << c.p;
    EXPECT_FATAL(PlCoolingFactor(-1), kErrPlCooling);
    EXPECT_FATAL(PlCoolingFactor(101), kErrPlCooling);
    // A temperature above 0 must fall by at least 1 at each step, or rounding could hold it in
    // place and cooling would not end. Zero stays zero.
    EXPECT_EQ(PlNextTemperature(0.9, 100), 90);
    EXPECT_EQ(PlNextTemperature(0.99, 10), 9); // 9.9 rounds to 10, at most T - 1
    EXPECT_EQ(PlNextTemperature(0, 500), 0);
    EXPECT_EQ(PlNextTemperature(0.99, 0), 0);
}

TEST_F(PlRunTest, AcceptanceTableAndTest) {
    PlAcceptTableBuild();
    // The table goes down in jumps: it holds its top value through entry 353 and halves at 354
    // (32767 / 2 = 16383).
    EXPECT_EQ(g_plRun.acceptTable[0], 32767);
    EXPECT_EQ(g_plRun.acceptTable[353], 32767);
    EXPECT_EQ(g_plRun.acceptTable[354], 16383);
    EXPECT_EQ(g_plRun.acceptTable[4095], 10);
    PlRandomSeed(7);
    // A change of zero or less is accepted, even at temperature 0, where scaling by the
    // temperature would divide by zero.
    EXPECT_TRUE(PlAccept(0, 0));
    EXPECT_TRUE(PlAccept(-5, 1));
    EXPECT_FALSE(PlAccept(1, 1));
    EXPECT_FALSE(PlAccept(8, 1)); // k = 4096
    // The scale is 512 per unit of change over temperature, so this is k = 4608, past the last
    // checked entry 4095, and is refused like k = 4096 above.
    EXPECT_FALSE(PlAccept(9000, 1000));
    // A change whose scaled value passes 32 bits is measured, not wrapped.
    EXPECT_TRUE(PlAccept(4194304, int64_t(1) << 31));
    // The opposite end: 4194304 x 512 / 2^31 above is k = 1 and passes, while this k is far beyond
    // the table.
    EXPECT_FALSE(PlAccept(int64_t(1) << 40, 1000));
}

// Halves go toward the larger value, also below zero: at step 4, 6 becomes 8 but -6 becomes -4.
// Step 1 leaves the value as it is.
TEST_F(PlRunTest, SnapRoundsToTheNearestStepHalvesUpward) {
    const int32_t cases[][3] = {{8, 4, 8},   {7, 4, 8},   {6, 4, 8}, {5, 4, 4},
                                {-6, 4, -4}, {-7, 4, -8}, {3, 1, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(PlSnap(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

TEST_F(PlRunTest, PhaseTwoSpotsStayWithinThreeStepsOnTheGrid) {
    Row(3);
    PlModelOpen(nullptr);
    g_plRun.xStep = g_plRun.yStep = 1000;
    g_plRun.xRange = g_plRun.yRange = 3000;
    // Node 2 is the second part, at (9919, 7281). It is off the grid, so the checks below show
    // that the drawn spot is snapped and not just shifted by whole steps.
    const PlaceNode& n = g_placeModel.nodes[2];
    PlRandomSeed(9);
    for (int32_t k = 0; k < 200; ++k) {
        int32_t x, y;
        PlRandomSpot(2, 2, &x, &y);
        EXPECT_EQ(x % 1000, 0);
        EXPECT_EQ(y % 1000, 0);
        // The range of 3000 plus at most half a step of 500 from snapping gives 3500.
        EXPECT_LE(std::abs(x - n.x), 3500);
        EXPECT_LE(std::abs(y - n.y), 3500);
    }
    // Phase 1 draws anywhere in the area the box allows.
    for (int32_t k = 0; k < 200; ++k) {
        int32_t x, y;
        PlRandomSpot(2, 1, &x, &y);
        EXPECT_GE(x, 0);
        EXPECT_LE(x, 30000);
        EXPECT_GE(y, 0);
        EXPECT_LE(y, 30000);
    }
}

TEST_F(PlRunTest, ChainMemberOutOfRangeIsFatal) {
    Row(2);
    PlModelOpen(nullptr);
    // The model holds only nodes 1 and 2, so link 99 must stop the move before it is used as an
    // index.
    g_placeModel.nodes[1].chainLink = 99;
    EXPECT_FATAL(PlNodeMove(1, 10, 10, 0, 0), kErrPlChainMember);
    g_placeModel.nodes[1].chainLink = 2;
    const int32_t x2 = g_placeModel.nodes[2].x;
    // The move is the difference of the two points, (10, 10) from (0, 0), and it carries the
    // linked node along with node 1.
    PlNodeMove(1, 10, 10, 0, 0);
    EXPECT_EQ(g_placeModel.nodes[2].x, x2 + 10);
}

TEST_F(PlRunTest, FullRunLowersTheScoreAndLeavesFixedPartsAlone) {
    Row(8, kPlCompFixed);
    const Component fixed = Comp(parts[0]);
    const int64_t before = Total();
    PlRandomSeed(1);
    EXPECT_EQ(Run(nullptr), 1);
    EXPECT_LT(Total(), before);
    const Component after = Comp(parts[0]);
    EXPECT_EQ(after.x, fixed.x);
    EXPECT_EQ(after.y, fixed.y);
    for (int32_t c : parts)
        EXPECT_FALSE(Comp(c).flags & kPlCompUnplaced) << c;
    EXPECT_GT(HeadlessMsgPromptCount(), 0);
    // rfind with start 0 only matches at the very beginning, so this tests the prefix of the
    // progress text.
    EXPECT_EQ(std::string(HeadlessMsgPromptText()).rfind("Proximity Place: ", 0), 0u);
    // The run must give back its pool and close the model when it ends.
    EXPECT_EQ(g_plRun.pool, 0);
    EXPECT_FALSE(g_placeModel.open);
}

TEST_F(PlRunTest, GoldenPlacementOfASmallBoard) {
    Row(5);
    PlRandomSeed(12345);
    EXPECT_EQ(Run(nullptr, 5, 80), 1);
    std::string got;
    for (int32_t c : parts)
        got += std::to_string(Comp(c).x) + "," + std::to_string(Comp(c).y) + " ";
    // This pins the exact outcome for one seed, five attempts and cooling 80. A change in the
    // number or order of PlRandom draws can shift it even if the placement is just as good. Each
    // coordinate is a multiple of the 1000 grid.
    EXPECT_EQ(got, "23000,22000 21000,23000 19000,24000 16000,27000 18000,28000 ");
}

TEST_F(PlRunTest, SelectedOnlyRunMovesOnlyTheSelection) {
    Row(6);
    // The mask is indexed by component number, which starts at 1, hence the extra byte in front.
    std::vector<uint8_t> mask(parts.size() + 1, 0);
    mask[3] = mask[4] = 1;
    std::vector<Component> before;
    for (int32_t c : parts)
        before.push_back(Comp(c));
    PlRandomSeed(3);
    EXPECT_EQ(Run(mask.data()), 1);
    for (size_t i = 0; i < parts.size(); ++i) {
        if (mask[size_t(parts[i])]) continue;
        EXPECT_EQ(Comp(parts[i]).x, before[i].x) << i;
        EXPECT_EQ(Comp(parts[i]).y, before[i].y) << i;
    }
    // A run on a selection shows no progress text, unlike the full run.
    EXPECT_EQ(HeadlessMsgPromptCount(), 0);
}

TEST_F(PlRunTest, OneListedPartAndAnAbort) {
    Row(3, kPlCompLocked, kPlCompFixed);
    PlRandomSeed(5);
    EXPECT_EQ(Run(nullptr), 1); // the only listed part never swaps with itself
    const Component placed = Comp(parts[1]);
    // The abort comes while the run is under way. It must return 0, clear the run options, close
    // the model and leave the part where the finished run had put it.
    HeadlessAbortAfter(3);
    AltPush();
    EXPECT_EQ(PlRun(nullptr, 10, 90, kPlRunRecon), 0);
    EXPECT_EQ(g_placeModel.runOptions, 0);
    EXPECT_FALSE(g_placeModel.open);
    AltPop(false);
    EXPECT_EQ(Comp(parts[1]).x, placed.x);
    // The abort setting outlives the run, so it is reset for the tests that follow.
    HeadlessAbortAfter(-1);
}

TEST_F(PlRunTest, ALargeRunEndsOnItsBestWithNoPadOnAnotherAndNothingOffTheBoard) {
    Row(80, kPlCompFixed, kPlCompLocked);
    // Nets of every size: one over every fourth part.
    const int32_t wide = AddNet();
    // This links parts 0, 4, 8 up to 76 into one net, 20 parts in all, beside the two-part nets of
    // the chain.
    for (size_t i = 4; i < parts.size(); i += 4)
        Connect(wide, parts[i - 4], 1, parts[i], 1);
    const Component fixed = Comp(parts.front()), locked = Comp(parts.back());
    PlRandomSeed(2);
    EXPECT_EQ(Run(nullptr), 1);
    // The run may accept worse steps on its way, so its end result is checked against the lowest
    // score it met.
    EXPECT_LE(g_plRun.final, g_plRun.lowest);
    EXPECT_EQ(Total(), g_plRun.final); // the exact totals are the design's
    const PlFigures f = PlFiguresMeasure();
    EXPECT_EQ(f.padOverlaps, 0);
    EXPECT_EQ(f.outside, 0);
    for (const auto& [before, c] : {std::pair{fixed, parts.front()}, {locked, parts.back()}}) {
        EXPECT_EQ(Comp(c).x, before.x);
        EXPECT_EQ(Comp(c).y, before.y);
    }
}

TEST_F(PlRunTest, PartsLeftOnOneAnotherMoveToTheNearestFreeSpot) {
    Row(3, 0, kPlCompLocked);
    PlModelOpen(nullptr);
    // All three on one spot: the locked one stays, the others clear it.
    for (int32_t c : parts) {
        const PlaceNode& n = g_placeModel.nodes[size_t(c)];
        if (c != parts.back()) PlNodeShift(c, 15000, 15000, n.x, n.y);
    }
    // The locked node is moved by hand, which its flag does not prevent here, and the reference is
    // kept to show that PlLegalize leaves it there.
    const PlaceNode& locked = g_placeModel.nodes[size_t(parts.back())];
    PlNodeShift(parts.back(), 15000, 15000, locked.x, locked.y);
    const int64_t before = PlScoreFull();
    const int64_t change = PlLegalize(1000, 1000);
    EXPECT_LT(change, 0);
    // The change is summed up move by move, so it must agree with a full recount of the score.
    EXPECT_EQ(PlScoreFull(), before + change);
    for (int32_t c : parts)
        EXPECT_EQ(PlCompOverlap(c), 0) << c;
    EXPECT_EQ(locked.x, 15000);
}

TEST_F(PlRunTest, APartWithNoFreeSpotDisplacesSmallerOnes) {
    // A board too low for the wide part beside the row of small ones as
    // they stand, but with room for both bands once they move.
    AddRect(kObsBoardOutline, 0, 0, 0, 12000, 3800);
    const int32_t wideSym = RowSymbol("W", 2, 1000, int16_t(both), false);
    AddRect(kObsPlaceOutline, wideSym, -500, -500, 10500, 1000);
    // The wide box covers y 1000 to 2500 and the small ones y 900 to 2500. That leaves strips of
    // 900 below and 1300 above, too low for its height of 1500. Stacked, the bands need 1500 +
    // 1600 = 3100 of the 3800.
    const int32_t wide = AddPart(wideSym, {.x = 1000, .y = 1500});
    for (int32_t x : {2000, 5000, 8000})
        parts.push_back(AddPart(r2, {.x = x, .y = 1200}));
    SetHeader(1, 100);
    PlModelOpen(nullptr);
    ASSERT_TRUE(PlCompConflict(wide));
    const int64_t before = PlScoreFull();
    const int64_t change = PlLegalize(100, 100);
    EXPECT_LT(change, 0);
    EXPECT_EQ(PlScoreFull(), before + change);
    EXPECT_FALSE(PlCompConflict(wide));
    // The displaced parts must end free as well, or the conflict would only have moved on to them.
    for (int32_t c : parts)
        EXPECT_FALSE(PlCompConflict(c)) << c;
}

} // namespace
