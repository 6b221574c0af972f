// The via-reduction pass keeps an installation only when it leaves no
// complete connection with a gap and adds no via; any other pass is not
// held to that rule. A level that completes the pass's own open connection
// is a gain it keeps although it may add a via.
#include "db/altjournal.h"
#include "router/installpath.h"
#include "router/passflags.h"
#include "router/urstate.h"
#include "router/viareduce.h"
#include "goalconnfixture.h"

namespace {

class ViaReduceTest : public GoalConnTest {
  protected:
    void SetUp() override {
        GoalConnTest::SetUp();
        Open();
        Goal()->pass = 2;
        // U1.2 at (21,000, 30,000) to U2.1 at (39,000, 30,000), complete
        // with one via.
        conn_ = StoreEnds(1, 1, 2, 2, 1,
                          {{21000, 30000, 1}, {30000, 30000, 2, 1}, {39000, 30000, 0}}, false);
    }
    void TearDown() override {
        if (AltDepth() > 0) AltPop(false);
        GoalConnTest::TearDown();
    }
    // The level's new image of the connection.
    void Put(std::initializer_list<CrnSpec> corners) {
        Conn rec = ConnOf(1, corners);
        Conn old;
        ConnGet(conn_, &old);
        rec.head = old.head;
        rec.head.count = int16_t(corners.size());
        AltPut(kRecConn, conn_, 0, &rec);
    }
    int32_t conn_ = 0;
};

TEST_F(ViaReduceTest, KeepsFewerViasAndRefusesAGapOrAnAddedVia) {
    const struct {
        const char* what;
        uint16_t flags;
        std::initializer_list<CrnSpec> corners;
        bool keeps;
    } cases[] = {
        {"the via taken out", kPassViaReduce | kPassEnable,
         {{21000, 30000, 1}, {39000, 30000, 0}}, true},
        {"as many vias", kPassViaReduce | kPassEnable,
         {{21000, 30000, 1}, {27000, 30000, 2, 1}, {39000, 30000, 0}}, true},
        {"a via added", kPassViaReduce | kPassEnable,
         {{21000, 30000, 1}, {27000, 30000, 2, 1}, {33000, 30000, 1, 1}, {39000, 30000, 0}},
         false},
        {"a gap left", kPassViaReduce | kPassEnable,
         {{21000, 30000, 1}, {30000, 30000, 0}, {39000, 30000, 0}}, false},
        {"a gap left in a routing pass", kPassMaze | kPassEnable,
         {{21000, 30000, 1}, {30000, 30000, 0}, {39000, 30000, 0}}, true},
    };
    for (const auto& k : cases) {
        CurSweep().passFlags[2] = k.flags;
        AltPush();
        Put(k.corners);
        EXPECT_EQ(ViaReduceKeeps(), k.keeps) << k.what;
        AltPop(false);
    }
}

TEST_F(ViaReduceTest, ALevelThatCompletesItsOwnOpenConnectionIsAGain) {
    CurSweep().passFlags[2] = kPassViaReduce | kPassEnable;
    Goal()->conn = conn_;
    const std::initializer_list<CrnSpec> open = {
        {21000, 30000, 1}, {30000, 30000, 0}, {39000, 30000, 0}};
    const std::initializer_list<CrnSpec> twoVias = {
        {21000, 30000, 1}, {27000, 30000, 2, 1}, {33000, 30000, 1, 1}, {39000, 30000, 0}};
    // complete before: the added via is no gain
    AltPush();
    Put(twoVias);
    EXPECT_FALSE(ViaReduceKeeps());
    EXPECT_FALSE(CompletesOwnConn());
    AltPop(false);
    // open before: completing it is kept, leaving it open is not
    {
        Conn rec = ConnOf(1, open);
        Conn old;
        ConnGet(conn_, &old);
        rec.head = old.head;
        rec.head.count = int16_t(open.size());
        DbTrustedScope trusted;
        ConnPut(conn_, &rec);
    }
    AltPush();
    Put(twoVias);
    EXPECT_FALSE(ViaReduceKeeps());
    EXPECT_TRUE(CompletesOwnConn());
    AltPop(false);
    AltPush();
    Put({{21000, 30000, 1}, {27000, 30000, 2, 1}, {33000, 30000, 0}, {39000, 30000, 0}});
    EXPECT_FALSE(CompletesOwnConn());
    AltPop(false);
    // another connection's completion is not the pass's own
    Goal()->conn = conn_ + 1;
    AltPush();
    Put(twoVias);
    EXPECT_FALSE(CompletesOwnConn());
    AltPop(false);
}

} // namespace
