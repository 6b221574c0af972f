// The run's last takes: the takes are the connections open when they
// begin; a take's ripped connections come before the next take; a take
// that leaves no more connections complete is put back record for record
// (with the noted causes), one that gains is kept; the connections still
// open after the first round get a second round of the stronger form, and
// those still open after it a third whose links are checked; a take's own
// connection has its share of the round's steps left; the run's last
// rounds take first what no take of their form reached.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "db/conns.h"
#include "db/runopt.h"
#include "openfixture.h"
#include "router/completion.h"
#include "router/ripretry.h"
#include "router/routecause.h"
#include "router/routeloop.h"
#include "router/txnphase.h"
#include "router/uralloc.h"
#include "router/wave.h"

namespace {

// Two-pin nets U1.2-U2.1, U3.2-U4.1, U5.2-U6.1 and so on, three by default.
std::string Board(int32_t nets = 3) {
    std::string b;
    for (int32_t i = 1; i <= nets; ++i) {
        const std::string y = std::to_string(15000 * i), a = std::to_string(2 * i - 1),
                          c = std::to_string(2 * i);
        b += "*COMP U" + a + " [15000, " + y + "] Symbol=1\r\n*COMP U" + c + " [39000, " + y +
             "] Symbol=1\r\n*Net  \"N" + std::to_string(i) + "\" W:10 MIN:10 ZID:10 WT:50\r\n   U" +
             a + ".2 U" + c + ".1\r\n";
    }
    return b;
}

std::vector<uint8_t> Bytes(int32_t c) {
    const Conn* r = ConnRef(c);
    const auto* p = reinterpret_cast<const uint8_t*>(r);
    return {p, p + sizeof(ConnHead) + size_t(r->head.count) * sizeof(Crn)};
}

// Connection c with its only segment on layer 1 (complete), or with a
// corner added half way and the first half routed (still open).
void Route(int32_t c, bool complete) {
    Conn rec;
    ConnGet(c, &rec);
    if (!complete) {
        rec.crn[2] = rec.crn[1];
        rec.crn[1].x = (rec.crn[0].x + rec.crn[2].x) / 2;
        rec.crn[1].y = rec.crn[0].y;
        rec.crn[1].layer = 0;
        rec.head.count = 3;
    }
    rec.crn[0].layer = 1;
    ConnPut(c, &rec);
}

// Connection c's routed segments become gaps; it waits for its re-try.
void Rip(int32_t c) {
    Conn rec;
    ConnGet(c, &rec);
    for (int32_t i = 0; i < rec.head.count; ++i)
        rec.crn[i].layer = 0;
    ConnPut(c, &rec);
    RouteCauseNote(c, RouteCause::kRippedUp);
    RipRetryNote(c);
}

class TxnPhaseTest : public UrOpenTest {
  protected:
    void SetUp() override {
        UrOpenTest::SetUp();
        RunOptionsAlloc();
        LoadBoard(Board());
        TxnPhaseRejectAll(false);
    }
    void TearDown() override {
        TxnPhaseEnd();
        TxnPhaseRejectAll(false); // the switch outlives the fixture otherwise
        UrOpenTest::TearDown();
    }
    // Eight connections, the last routed: seven takes, their gaps alike, on
    // an open maze whose queue counts the steps.
    void OpenSevenTakes() {
        LoadBoard(Board(8));
        ASSERT_EQ(ConnCount(), 8);
        Route(8, true);
        SetBox(40, 30);
        ASSERT_EQ(OpenMaze(27000, 45000), 1);
        ASSERT_TRUE(WaveQueueReady());
    }
    static void Spend(int64_t steps) {
        for (int64_t i = 0; i < steps; ++i) {
            wavePush(0);
            wavePop();
        }
    }
    // Steps until the take's connection in hand is let go.
    static int64_t SpendAll() {
        int64_t steps = 0;
        for (; !TxnPhaseTakeSpent() && steps < 1000; ++steps)
            Spend(1);
        return steps;
    }
};

TEST_F(TxnPhaseTest, ATakeThatGainsNothingIsPutBackAndOneThatGainsIsKept) {
    ASSERT_EQ(ConnCount(), 3);
    Route(3, true); // complete before the takes: not a take
    ASSERT_EQ(DesignCompleteCount(), 1);
    std::vector<std::vector<uint8_t>> before;
    for (int32_t c = 1; c <= 3; ++c)
        before.push_back(Bytes(c));
    RouteCauseNote(2, RouteCause::kNoMeeting);
    const RouteCause cause3 = RouteCauseOf(3);

    TxnPhaseStart(1000000);
    ASSERT_TRUE(TxnPhaseActive());
    ASSERT_EQ(TxnPhaseNext(), 1);
    EXPECT_TRUE(TxnPhaseTakesConn(1));
    // The take routes half of its connection and rips the complete one,
    // which waits for its re-try inside the take.
    Route(1, false);
    Conn ripped;
    ConnGet(3, &ripped);
    ripped.crn[0].layer = 0;
    ConnPut(3, &ripped);
    RouteCauseNote(3, RouteCause::kRippedUp);
    RipRetryNote(3);
    ASSERT_EQ(TxnPhaseNext(), 3);
    EXPECT_FALSE(TxnPhaseTakesConn(3));
    EXPECT_EQ(DesignCompleteCount(), 0);
    // Nothing gained: every record and cause is back, the next take opens.
    ASSERT_EQ(TxnPhaseNext(), 2);
    EXPECT_EQ(TxnPhaseRejected(), 1);
    for (int32_t c = 1; c <= 3; ++c)
        EXPECT_EQ(Bytes(c), before[size_t(c - 1)]) << c;
    EXPECT_EQ(RouteCauseOf(3), cause3);
    EXPECT_EQ(RouteCauseOf(2), RouteCause::kNoMeeting);
    EXPECT_EQ(RipRetryTake(), 0);

    // The second take completes its connection: kept, and the first round
    // is over: the connection it left open gets the second round's take.
    Route(2, true);
    EXPECT_FALSE(TxnPhaseStrong());
    EXPECT_EQ(TxnPhaseNext(), 1);
    EXPECT_TRUE(TxnPhaseStrong());
    EXPECT_EQ(TxnPhaseKept(), 1);
    EXPECT_EQ(DesignCompleteCount(), 2);
    EXPECT_NE(Bytes(2), before[1]);
}

// A take of the second or third round rips the routed segments near its
// gap's ends before it routes; the connection ripped so is taken up in the
// take with the take's form, and everything is put back when nothing was
// gained. The third round checks its links and takes first the connection
// whose installation the rule check refused.
TEST_F(TxnPhaseTest, TheStrongerRoundsRipWhatLiesAtTheGapEndsFirst) {
    // U5.2-U6.1 routed round the others and back along y 16,000, 1,000
    // from U1.2 (21,000, 15,000) and U2.1 (39,000, 15,000): within four
    // grids (6,000) of connection 1's ends, far from connection 2's.
    Conn rec;
    ConnGet(3, &rec);
    const Crn end = rec.crn[1];
    const int32_t pts[6][2] = {{21000, 45000}, {12000, 45000}, {12000, 16000},
                               {48000, 16000}, {48000, 45000}, {39000, 45000}};
    for (int32_t i = 0; i < 6; ++i) {
        rec.crn[i] = end;
        rec.crn[i].x = pts[i][0];
        rec.crn[i].y = pts[i][1];
        rec.crn[i].layer = i < 5 ? 1 : 0;
    }
    rec.head.count = 6;
    ConnPut(3, &rec);
    ASSERT_EQ(DesignCompleteCount(), 1);
    const std::vector<uint8_t> routed = Bytes(3);
    RouteCauseNote(2, RouteCause::kCheckFailed);

    TxnPhaseStart(1000000);
    ASSERT_EQ(TxnPhaseNext(), 1);
    EXPECT_FALSE(TxnPhaseStrong());
    EXPECT_EQ(Bytes(3), routed); // the first round rips nothing up front
    ASSERT_EQ(TxnPhaseNext(), 2);
    ASSERT_EQ(TxnPhaseNext(), 1);
    ASSERT_TRUE(TxnPhaseStrong());
    const Conn* ripped = ConnRef(3);
    ASSERT_EQ(ripped->head.count, 6);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(ripped->crn[i].layer != 0, i != 2) << i;
    EXPECT_EQ(RouteCauseOf(3), RouteCause::kRippedUp);
    EXPECT_FALSE(TxnPhaseTakesConn(3));

    // Connection 1 is routed; the ripped one comes next, with the take's form.
    Route(1, true);
    ASSERT_EQ(TxnPhaseNext(), 3);
    EXPECT_TRUE(TxnPhaseTakesConn(3));
    // Left open: one complete as before, so the take is put back.
    ASSERT_EQ(TxnPhaseNext(), 2);
    EXPECT_EQ(Bytes(3), routed);
    EXPECT_EQ(DesignCompleteCount(), 1);
    EXPECT_FALSE(TxnPhaseCheckedLinks());

    // The third round: the stronger form again, its links checked as the
    // rule check measures pads, the connection the check refused first;
    // then no take is left.
    ASSERT_EQ(TxnPhaseNext(), 2);
    EXPECT_TRUE(TxnPhaseStrong());
    EXPECT_TRUE(TxnPhaseCheckedLinks());
    EXPECT_EQ(Bytes(3), routed);
    ASSERT_EQ(TxnPhaseNext(), 1);
    EXPECT_TRUE(TxnPhaseCheckedLinks());
    EXPECT_NE(Bytes(3), routed);
    ASSERT_EQ(TxnPhaseNext(), 3);
    EXPECT_EQ(TxnPhaseNext(), 0);
    EXPECT_EQ(Bytes(3), routed);
    EXPECT_FALSE(TxnPhaseCheckedLinks());
}

TEST_F(TxnPhaseTest, EveryTakeIsPutBackWhenAskedAndTheStepsBoundTheTakes) {
    std::vector<std::vector<uint8_t>> before;
    for (int32_t c = 1; c <= 3; ++c)
        before.push_back(Bytes(c));
    TxnPhaseRejectAll(true);
    TxnPhaseStart(1000000);
    ASSERT_EQ(TxnPhaseNext(), 1);
    Route(1, true);
    ASSERT_EQ(TxnPhaseNext(), 2);
    for (int32_t c = 1; c <= 3; ++c)
        EXPECT_EQ(Bytes(c), before[size_t(c - 1)]) << c;
    TxnPhaseEnd();
    EXPECT_FALSE(TxnPhaseActive());
    EXPECT_EQ(TxnPhaseRejected(), 2);
    // No steps to spend: no take opens.
    TxnPhaseStart(0);
    EXPECT_EQ(TxnPhaseNext(), 0);
}

// A take open when the run is stopped is closed then: a stopped run leaves
// no half-made take. A run that starts drops whatever an earlier one left
// without writing it back, as the design may have changed since.
TEST_F(TxnPhaseTest, AStoppedRunClosesItsTakeAndANewRunWritesNothingBack) {
    std::vector<std::vector<uint8_t>> before;
    for (int32_t c = 1; c <= 3; ++c)
        before.push_back(Bytes(c));
    ASSERT_EQ(UrAlloc(), 1);
    TxnPhaseStart(1000000);
    ASSERT_EQ(TxnPhaseNext(), 1);
    Route(1, false);
    ASSERT_NE(Bytes(1), before[0]);
    routeChoice(kCmdStop);
    UrClose();
    EXPECT_FALSE(TxnPhaseActive());
    EXPECT_EQ(TxnPhaseRejected(), 1);
    for (int32_t c = 1; c <= 3; ++c)
        EXPECT_EQ(Bytes(c), before[size_t(c - 1)]) << c;

    TxnPhaseStart(1000000);
    ASSERT_EQ(TxnPhaseNext(), 1);
    Route(1, false);
    const std::vector<uint8_t> edited = Bytes(1);
    TxnPhaseForget();
    EXPECT_FALSE(TxnPhaseActive());
    EXPECT_EQ(TxnPhaseNext(), 0);
    EXPECT_EQ(Bytes(1), edited);
}

// The round's steps reach every take: a take's own connection may spend
// the round's steps left shared among the takes left, yet at least half a
// take's share; once it is let go the take goes on with its ripped
// connections up to the take's share of the round.
TEST_F(TxnPhaseTest, EveryTakeOfARoundHasItsShareOfTheStepsLeft) {
    OpenSevenTakes();
    TxnPhaseStart(10000); // 300 steps for the first round, a take 75, its own at least 37
    ASSERT_EQ(TxnPhaseNext(), 1);
    EXPECT_EQ(SpendAll(), 43); // 300 / 7
    // The second take's connection is routed and rips connection 8: the
    // take goes on past its connection's share (257 / 6) up to 75 steps.
    ASSERT_EQ(TxnPhaseNext(), 2);
    Spend(10);
    Route(2, true);
    Rip(8);
    ASSERT_EQ(TxnPhaseNext(), 8);
    EXPECT_EQ(SpendAll(), 66);
    // The steps left (181 for five) reach the other takes, each its least.
    for (int32_t conn = 3; conn <= 7; ++conn) {
        ASSERT_EQ(TxnPhaseNext(), conn);
        EXPECT_FALSE(TxnPhaseStrong());
        EXPECT_EQ(SpendAll(), 38) << conn;
    }
    ASSERT_EQ(TxnPhaseNext(), 1);
    EXPECT_TRUE(TxnPhaseStrong());
    EXPECT_EQ(TxnPhaseRejected(), 7);
}

// A fine round's take may spend half the round's steps, its own connection
// at least a quarter: its few takes go deeper, and the round ends when its
// steps are spent.
TEST_F(TxnPhaseTest, AFineTakeMaySpendHalfTheRoundsSteps) {
    OpenSevenTakes();
    TxnPhaseStart(10000, true); // 300 steps, a take 150, its own at least 75
    ASSERT_EQ(TxnPhaseNext(), 1);
    EXPECT_EQ(SpendAll(), 76);
    // Routed, connection 2 rips connection 8: the take goes on up to 150 steps.
    ASSERT_EQ(TxnPhaseNext(), 2);
    Spend(10);
    Route(2, true);
    Rip(8);
    ASSERT_EQ(TxnPhaseNext(), 8);
    EXPECT_EQ(SpendAll(), 141);
    ASSERT_EQ(TxnPhaseNext(), 3);
    EXPECT_EQ(SpendAll(), 76);
    // The round's steps are spent: no take of any round is left.
    EXPECT_EQ(TxnPhaseNext(), 0);
    EXPECT_EQ(TxnPhaseRejected(), 3);
}

// The fine round takes the shortest gaps first, in connection order among
// equal ones, and is one round of the first form; the last takes keep
// connection order.
TEST_F(TxnPhaseTest, TheFineRoundTakesTheShortestGapsFirst) {
    Route(2, false); // half its gap left
    for (const bool fine : {false, true}) {
        TxnPhaseStart(1000000, fine);
        std::vector<int32_t> order;
        for (int32_t conn = TxnPhaseNext(); conn != 0 && !TxnPhaseStrong() && order.size() < 4;
             conn = TxnPhaseNext())
            order.push_back(conn);
        const std::vector<int32_t> expected =
            fine ? std::vector<int32_t>{2, 1, 3} : std::vector<int32_t>{1, 2, 3};
        EXPECT_EQ(order, expected) << fine;
        EXPECT_EQ(TxnPhaseRejected(), 3);
        EXPECT_EQ(TxnPhaseNext() == 0, fine) << fine;
        TxnPhaseEnd();
    }
}

// The run's last rounds are the stronger form at once, then checked links,
// and no round follows; each takes first the connections no take of its
// form was given yet in the run, and a take may spend kTxnRescueTakePercent
// of the run's steps, the round as many takes' steps as it has takes, up to
// kTxnRescueTakesMax.
TEST_F(TxnPhaseTest, TheLastRoundsTakeFirstWhatTheStrongerRoundsNeverReached) {
    OpenSevenTakes();
    TxnPhaseForget();   // no take of the run before
    RouteCausesClear(); // no installation the rule check refused
    // The takes before: the stronger round's 200 steps reach connection 1 only.
    TxnPhaseStart(10000);
    while (!TxnPhaseStrong())
        ASSERT_NE(TxnPhaseNext(), 0);
    Spend(200);
    ASSERT_EQ(TxnPhaseNext(), 1);
    ASSERT_TRUE(TxnPhaseCheckedLinks());
    TxnPhaseEnd();

    // 1,000 steps a take, 6,000 a round (seven takes, six at most).
    TxnPhaseStart(100000, false, true);
    for (const bool links : {false, true}) {
        std::vector<int32_t> order;
        for (int32_t conn = TxnPhaseNext(); conn != 0 && TxnPhaseCheckedLinks() == links;
             conn = TxnPhaseNext()) {
            EXPECT_TRUE(TxnPhaseStrong());
            order.push_back(conn);
            // The first take's own connection: the round's steps among seven.
            const int64_t own = order.size() == 1 ? SpendAll() : 0;
            if (order.size() == 1) {
                EXPECT_EQ(own, 858) << links;
            }
            Spend(1000 - own);
            EXPECT_TRUE(TxnPhaseTakeSpent());
            if (order.size() == 6) break;
        }
        // Connection 1, which had a take of this form, would come last.
        EXPECT_EQ(order, (std::vector<int32_t>{2, 3, 4, 5, 6, 7})) << links;
    }
    // The rounds' steps are spent: no round follows the checked links.
    EXPECT_EQ(TxnPhaseNext(), 0);
    EXPECT_EQ(TxnPhaseRejected(), 12);
}

// A last round's take spends kTxnRescueTakePercent of the run's steps up to
// kTxnRescueStepCap: a large design's takes cost no more than a mid one's.
TEST_F(TxnPhaseTest, ALastRoundsTakeHasAFixedCeilingOfSteps) {
    OpenSevenTakes();
    RouteCausesClear();
    const int64_t ceiling = kTxnRescueStepCap;
    // (the run's steps, those the first take's own connection may spend:
    // the round's six takes' steps among its seven connections)
    const std::pair<int64_t, int64_t> cases[] = {
        {100000, 858}, {100 * ceiling, 1714286}, {100000 * ceiling, 1714286}};
    for (const auto& [runSteps, own] : cases) {
        TxnPhaseForget();
        TxnPhaseStart(runSteps, false, true);
        ASSERT_EQ(TxnPhaseNext(), 1) << runSteps;
        int64_t spent = 0;
        for (; !TxnPhaseTakeSpent() && spent <= ceiling; ++spent)
            Spend(1);
        EXPECT_EQ(spent, own) << runSteps;
        TxnPhaseEnd();
    }
}

} // namespace
