// The rounds of a whole-board sweep: a further round begins only when the
// round before made connections complete or left hops ripped, takes up
// every connection with a gap, and the rounds stop at their limit; a
// closing sweep's share bounds its first round, and the round past the share
// takes up only what the first round's rips may have opened.
#include "db/conns.h"
#include "router/loopstate.h"
#include "router/urstate.h"
#include "router/wave.h"
#include "router/wholeround.h"
#include "goalconnfixture.h"

namespace {

class WholeRoundTest : public GoalConnTest {
  protected:
    void SetUp() override {
        GoalConnTest::SetUp();
        Open();
        UrAllocRecords();
    }
    // Free-ended connections of net 1: routed, or a ratsnest line.
    static int32_t Store(bool routed) {
        return StoreConn(1, {{3000, 3000, routed ? 1 : 0}, {9000, 3000, 0}});
    }
    static void Route(int32_t n) {
        Conn c;
        ConnGet(n, &c);
        c.crn[0].layer = 1;
        DbTrustedScope trusted;
        ConnPut(n, &c);
    }
};

TEST_F(WholeRoundTest, AFurtherRoundFollowsProgressOrRippedHopsUpToTheLimit) {
    Store(true);
    const int32_t gapA = Store(false);
    Store(false);
    EXPECT_EQ(WholeRoundRemaining(), 2);
    struct Case {
        const char* what;
        bool routeOne, ripHop, further;
    } cases[] = {
        {"nothing changed", false, false, false},
        {"a hop left ripped", false, true, true},
        {"a connection made complete", true, false, true},
    };
    for (const Case& k : cases) {
        WholeRoundStart(0);
        EXPECT_EQ(g_loop.wholeRound, 1) << k.what;
        if (k.routeOne) Route(gapA);
        if (k.ripHop) ++g_loop.hopsLeftRipped;
        Goal()->remainingCount = -1;
        EXPECT_EQ(WholeRoundFurther(), k.further) << k.what;
        if (!k.further) continue;
        // the further round takes up every connection with a gap
        EXPECT_EQ(Goal()->remainingCount, WholeRoundRemaining()) << k.what;
        EXPECT_EQ(g_loop.wholeRound, 2) << k.what;
        // no steps spent yet; and no round beyond the limit
        EXPECT_FALSE(WholeRoundSpent()) << k.what;
        ++g_loop.hopsLeftRipped;
        EXPECT_FALSE(WholeRoundFurther()) << k.what;
    }
}

// Pops n nodes from the wavefront queue: n wavefront steps spent.
void SpendSteps(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        wavePush(0);
        ASSERT_EQ(wavePop(), 1);
    }
}

TEST_F(WholeRoundTest, AClosingSweepsShareBoundsItsFirstRoundAlone) {
    ASSERT_EQ(WavePoolAlloc(), 1);
    Store(false);
    struct Case {
        const char* what;
        bool later, routeOne, further;
    } cases[] = {
        {"the spent first round made nothing complete", true, false, false},
        {"the first closing sweep leaves the rest to the next", false, true, false},
        {"the spent first round made a connection complete", true, true, true},
    };
    for (const Case& k : cases) {
        const int32_t gap = Store(false);
        // The run spent 100 steps before the closing sweep: its share is 10.
        WholeRoundStart(100, k.later);
        ASSERT_TRUE(g_loop.closingRound) << k.what;
        SpendSteps(5);
        EXPECT_FALSE(WholeRoundSpent()) << k.what;
        SpendSteps(10);
        EXPECT_TRUE(WholeRoundSpent()) << k.what;
        if (k.routeOne) Route(gap);
        Goal()->remainingCount = -1;
        EXPECT_EQ(WholeRoundFurther(), k.further) << k.what;
        if (!k.further) continue;
        // the further round is bounded by the first round's steps, not the share
        EXPECT_FALSE(WholeRoundSpent()) << k.what;
        SpendSteps(15);
        EXPECT_FALSE(WholeRoundSpent()) << k.what;
        SpendSteps(1);
        EXPECT_TRUE(WholeRoundSpent()) << k.what;
    }
    WavePoolRelease();
}

TEST_F(WholeRoundTest, TheRoundPastTheShareRetakesOnlyWhatTheFirstRoundsRipsMayHaveFreed) {
    ASSERT_EQ(WavePoolAlloc(), 1);
    auto at = [](int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool routed) {
        return StoreConn(1, {{x0, y0, routed ? 1 : 0}, {x1, y1, 0}});
    };
    auto unroute = [](int32_t n) {
        Conn c;
        ConnGet(n, &c);
        c.crn[0].layer = 0;
        DbTrustedScope trusted;
        ConnPut(n, &c);
    };
    const int32_t failed = at(3000, 3000, 9000, 3000, false);
    const int32_t gained = at(3000, 30000, 9000, 30000, false);
    const int32_t untaken = at(30000, 3000, 36000, 3000, false);
    const int32_t crossing = at(6000, 1500, 6000, 6000, true);
    const int32_t far = at(30000, 30000, 36000, 30000, true);
    // The run spent 100 steps before this later closing sweep: its share is 10.
    WholeRoundStart(100, true);
    WholeRoundTaken(failed); // changes nothing
    WholeRoundTaken(gained);
    Route(gained);
    SpendSteps(15);
    WholeRoundTaken(0);
    Goal()->remainingCount = -1;
    ASSERT_TRUE(WholeRoundFurther());
    // the first round never took it up: past the share it stays for later
    EXPECT_TRUE(WholeRoundPassesOver(untaken));
    // its take failed and nothing near it changed since
    WholeRoundTaken(failed);
    EXPECT_TRUE(WholeRoundPassesOver(failed));
    // a rip far from it frees nothing it could use; the ripped connection
    // itself, complete when the sweep began, is taken up again
    WholeRoundTaken(far);
    unroute(far);
    WholeRoundTaken(failed);
    EXPECT_TRUE(WholeRoundPassesOver(failed));
    EXPECT_FALSE(WholeRoundPassesOver(far));
    // a rip across its box may have made room
    WholeRoundTaken(crossing);
    unroute(crossing);
    WholeRoundTaken(failed);
    EXPECT_FALSE(WholeRoundPassesOver(failed));
    // after a first round within its share the further round passes over
    // nothing
    unroute(gained);
    WholeRoundStart(1000000);
    WholeRoundTaken(failed);
    WholeRoundTaken(gained);
    Route(gained);
    WholeRoundTaken(0);
    Goal()->remainingCount = -1;
    ASSERT_TRUE(WholeRoundFurther());
    WholeRoundTaken(failed);
    EXPECT_FALSE(WholeRoundPassesOver(failed));
    EXPECT_FALSE(WholeRoundPassesOver(untaken));
    WavePoolRelease();
}

} // namespace
