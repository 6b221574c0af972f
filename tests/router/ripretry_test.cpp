// The queue of ripped connections waiting for a re-try in the pass: first
// in, first out, each connection once at a time and at most
// kRipRetriesPerPass times in a pass; a connection that has no gap any more
// (or is not to be routed) is passed over; a new pass starts afresh.
#include "db/conns.h"
#include "router/loopstate.h"
#include "router/ripretry.h"
#include "goalconnfixture.h"

namespace {

class RipRetryTest : public GoalConnTest {
  protected:
    void SetUp() override {
        GoalConnTest::SetUp();
        Open();
        RipRetryClear();
    }
    // U1.1 - U2.1 along y: routed on layer 1, or a gap (layer 0).
    static int32_t Along(int32_t y, int32_t layer) {
        return StoreEnds(1, 1, 1, 2, 1, {{15000, y, layer}, {39000, y, 0}}, false);
    }
};

TEST_F(RipRetryTest, WaitingConnectionsComeBackInTurnAndOnlyWithAGap) {
    const int32_t a = Along(30000, 0), b = Along(31500, 0), routed = Along(33000, 1);
    const int32_t freeEnd = StoreEnds(1, 0, 0, 2, 1, {{15000, 34500, 0}, {39000, 34500, 0}}, false);
    for (const int32_t c : {b, a, b, routed, freeEnd})
        RipRetryNote(c);
    EXPECT_EQ(RipRetryWaiting(), 4); // b once at a time
    EXPECT_EQ(RipRetryTake(), b);
    EXPECT_EQ(RipRetryTake(), a);
    EXPECT_EQ(RipRetryTake(), 0); // routed again since, and a free end
    EXPECT_EQ(RipRetryWaiting(), 0);
}

TEST_F(RipRetryTest, AConnectionIsQueuedOnlySoOftenInAPass) {
    const int32_t a = Along(30000, 0);
    int32_t taken = 0;
    for (int32_t k = 0; k < 5; ++k) {
        RipRetryNote(a);
        if (RipRetryTake() == a) ++taken;
    }
    EXPECT_EQ(taken, kRipRetriesPerPass);
    RipRetryClear(); // a new pass
    RipRetryNote(a);
    EXPECT_EQ(RipRetryTake(), a);
}

TEST_F(RipRetryTest, AFullQueueTakesNoMore) {
    for (int32_t k = 0; k < kRipRetryQueueMax + 3; ++k)
        RipRetryNote(Along(3000 + 300 * k, 0));
    EXPECT_EQ(RipRetryWaiting(), kRipRetryQueueMax);
}

} // namespace
