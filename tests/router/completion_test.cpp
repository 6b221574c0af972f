// Complete connections: every segment routed and the component ends on
// their pins; the design's count leaves out the connections left out of
// the statistics; a level's change counts the connections it made
// complete less those it left with a gap. Joined connections: gaps whose
// two ends' copper already touches count as closed.
#include "db/altjournal.h"
#include "db/dbheader.h"
#include "router/completion.h"
#include "goalconnfixture.h"

namespace {

class CompletionTest : public GoalConnTest {
  protected:
    void SetUp() override {
        GoalConnTest::SetUp();
        Open();
    }
};

TEST_F(CompletionTest, RoutedWithTheEndsOnTheirPins) {
    // U1.2 is at (21,000, 30,000), U2.1 at (39,000, 30,000).
    const struct {
        const char* what;
        int32_t fromComp, toComp;
        std::initializer_list<CrnSpec> corners;
        bool complete;
    } cases[] = {
        {"routed pin to pin",
         1,
         2,
         {{21000, 30000, 1}, {30000, 30000, 2, 1}, {39000, 30000, 0}},
         true},
        {"a gap", 1, 2, {{21000, 30000, 1}, {30000, 30000, 0}, {39000, 30000, 0}}, false},
        {"the last end off its pin", 1, 2, {{21000, 30000, 1}, {37500, 30000, 0}}, false},
        {"the first end off its pin", 1, 2, {{22500, 30000, 1}, {39000, 30000, 0}}, false},
        {"free ends", 0, 0, {{3000, 3000, 1}, {9000, 3000, 0}}, true},
        {"a ratsnest line", 1, 2, {{21000, 30000, 0}, {39000, 30000, 0}}, false},
    };
    for (const auto& k : cases) {
        Conn c = ConnOf(1, k.corners);
        c.head.fromComp = int16_t(k.fromComp);
        c.head.fromPin = int16_t(k.fromComp ? 2 : 0);
        c.head.toComp = int16_t(k.toComp);
        c.head.toPin = int16_t(k.toComp ? 1 : 0);
        EXPECT_EQ(ConnComplete(&c), k.complete) << k.what;
    }
    Conn one = ConnOf(1, {{21000, 30000, 0}});
    EXPECT_FALSE(ConnComplete(&one));
}

TEST_F(CompletionTest, AGapCountsAsJoinedWhereTheCopperAtItsEndsTouches) {
    // U1.2 at (21,000, 30,000) and U2.1 at (39,000, 30,000) are round pads
    // of radius 1,800 on both layers: their edges face each other at
    // 22,800 and 37,200.
    const int32_t grid = DbHdr().connGrid;
    ASSERT_GT(grid, 0);
    const struct {
        const char* what;
        int32_t radius; // of every corner's track
        std::initializer_list<CrnSpec> corners;
        bool joined;
    } cases[] = {
        {"a track ending on the last pad's edge",
         1200,
         {{21000, 30000, 1}, {36000, 30000, 0}, {39000, 30000, 0}},
         true},
        {"a track ending short of the last pad",
         1100,
         {{21000, 30000, 1}, {36000, 30000, 0}, {39000, 30000, 0}},
         false},
        {"a track leaving from beside the first pad",
         1500,
         {{21000, 30000, 0}, {24000, 30000, 2}, {39000, 30000, 0}},
         true},
        {"two tracks whose ends overlap on a layer",
         1500,
         {{21000, 30000, 1}, {29000, 30000, 0}, {31000, 30000, 1}, {39000, 30000, 0}},
         true},
        {"two tracks whose ends lie on other layers",
         1500,
         {{21000, 30000, 1}, {29000, 30000, 0}, {31000, 30000, 2}, {39000, 30000, 0}},
         false},
        {"two tracks whose ends stay apart",
         1500,
         {{21000, 30000, 1}, {28000, 30000, 0}, {32000, 30000, 1}, {39000, 30000, 0}},
         false},
        {"a ratsnest line between the pads", 1500, {{21000, 30000, 0}, {39000, 30000, 0}}, false},
        {"a touching track whose end is off its pin",
         1500,
         {{21000, 30000, 1}, {36000, 30000, 0}, {38000, 30000, 0}},
         false},
    };
    for (const auto& k : cases) {
        Conn c = ConnOf(1, k.corners, 2 * k.radius / grid);
        c.head.fromComp = 1;
        c.head.fromPin = 2;
        c.head.toComp = 2;
        c.head.toPin = 1;
        EXPECT_EQ(ConnJoined(&c), k.joined) << k.what;
        EXPECT_FALSE(ConnComplete(&c)) << k.what;
    }
}

TEST_F(CompletionTest, DesignCountAndTheChangeOfALevel) {
    const int32_t a = StoreEnds(1, 1, 2, 2, 1, {{21000, 30000, 1}, {39000, 30000, 0}}, false);
    const int32_t b = StoreEnds(2, 1, 2, 2, 1, {{21000, 30000, 0}, {39000, 30000, 0}}, false);
    StoreEnds(2, 0, 0, 0, 0, {{3000, 3000, 1}, {9000, 3000, 0}}, false);
    Conn left = ConnOf(2, {{3000, 6000, 1}, {9000, 6000, 0}}, 10, kConnNotSelected);
    const int32_t n = ConnAdd();
    {
        DbTrustedScope trusted;
        ConnPut(n, &left);
    }
    EXPECT_EQ(DesignCompleteCount(), 2);
    EXPECT_EQ(LevelCompletionChange(), 0); // no level open

    AltPush();
    Conn rec;
    ConnGet(b, &rec);
    rec.crn[0].layer = 1;
    AltPut(kRecConn, b, 0, &rec); // made complete
    EXPECT_EQ(LevelCompletionChange(), 1);
    ConnGet(a, &rec);
    rec.crn[0].layer = 0;
    AltPut(kRecConn, a, 0, &rec); // left with a gap
    EXPECT_EQ(LevelCompletionChange(), 0);
    AltPush(); // a nested level counts against the level below
    ConnReadJournal(a, &rec);
    rec.crn[0].layer = 2;
    AltPut(kRecConn, a, 0, &rec);
    EXPECT_EQ(LevelCompletionChange(), 1);
    AltPop(true);
    AltPop(true);
    EXPECT_EQ(DesignCompleteCount(), 3);

    // A track stopped on the far pad's edge: joined, not complete.
    const int32_t radius = 1200, width = 2 * radius / DbHdr().connGrid;
    AltPush();
    Conn edge = ConnOf(1, {{21000, 30000, 1}, {36000, 30000, 0}, {39000, 30000, 0}}, width);
    edge.head.fromComp = edge.head.toPin = 1;
    edge.head.fromPin = edge.head.toComp = 2;
    AltPut(kRecConn, b, 0, &edge);
    EXPECT_EQ(LevelCompletionChange(), -1);
    EXPECT_EQ(LevelJoinedChange(), 0);
    AltPop(true);
    EXPECT_EQ(DesignCompleteCount(), 2);
    EXPECT_EQ(DesignJoinedCount(), 3);
}


// A connection that is one gap from pin to pin is joined where no track is
// needed: its ends are one point, or two pads of one component overlap
// (U3's pins 1 and 2, 1,000 apart with pads of radius 1,800); pins apart,
// or of two components, stay open.
TEST_F(MapTest, PinsJoinedWithoutATrack) {
    LoadBoard("*SYMBOL 2 \"STACK\" 1 \"1\" [0, 0] Thru=1 2 \"2\" [1000, 0] Thru=1 "
              "3 \"3\" [6000, 0] Thru=1\r\n"
              "*COMP U1 [15000, 30000] Symbol=1\r\n*COMP U3 [30000, 45000] Symbol=2\r\n");
    const struct {
        const char* what;
        int32_t fromComp, fromPin, toComp, toPin;
        int32_t x0, y0, x1, y1;
        bool joined;
    } cases[] = {
        {"one point", 2, 1, 2, 1, 30000, 45000, 30000, 45000, true},
        {"overlapping pads of one part", 2, 1, 2, 2, 30000, 45000, 31000, 45000, true},
        {"pads of one part apart", 2, 1, 2, 3, 30000, 45000, 36000, 45000, false},
        {"pads of two parts", 1, 2, 2, 1, 21000, 30000, 30000, 45000, false},
    };
    for (const auto& k : cases) {
        Conn c = ConnOf(1, {{k.x0, k.y0, 0}, {k.x1, k.y1, 0}});
        c.head.fromComp = int16_t(k.fromComp);
        c.head.fromPin = int16_t(k.fromPin);
        c.head.toComp = int16_t(k.toComp);
        c.head.toPin = int16_t(k.toPin);
        EXPECT_EQ(ConnJoined(&c), k.joined) << k.what;
        EXPECT_FALSE(ConnComplete(&c)) << k.what;
    }
}

} // namespace
