// The rounds of a whole-board sweep: a further round begins only when the
// round before made connections complete or left hops ripped, takes up
// every connection with a gap, and the rounds stop at their limit.
#include "db/conns.h"
#include "router/loopstate.h"
#include "router/urstate.h"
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

} // namespace
