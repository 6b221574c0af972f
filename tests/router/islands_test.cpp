// Copper islands at the end of a run: what an incomplete connection keeps
// (the copper joined to a pad of its net, directly or through other copper
// of the net, a fan-out's via included), what it loses (pieces touching
// nothing of the net, a via alone between gaps) and how the record stores
// the loss (one gap where there were several); joined connections and the
// copper of other nets stay as they are.
#include <string>
#include <vector>

#include "db/altjournal.h"
#include "db/conns.h"
#include "db/db.h"
#include "router/completion.h"
#include "router/islands.h"
#include "mapfixture.h"

namespace {

// Pins: U1 at (15,000, 30,000) and (21,000, 30,000), U2 at (39,000, 30,000)
// and (45,000, 30,000), pads of radius 1,800; vias of radius 300; tracks
// of width 10 (600).
class IslandsTest : public MapTest {
  protected:
    // A record of the net from pin 1 of U1 to pin 1 of U2 on the corners.
    static int32_t Record(int32_t net, std::initializer_list<CrnSpec> corners, int32_t fromComp = 1,
                          int32_t toComp = 2) {
        Conn c = ConnOf(net, corners);
        c.head.fromComp = int16_t(fromComp);
        c.head.fromPin = 1;
        c.head.toComp = int16_t(toComp);
        c.head.toPin = 1;
        const int32_t n = ConnAdd();
        DbTrustedScope trusted;
        ConnPut(n, &c);
        return n;
    }
    // The record's corners as "x,y,layer[v]" words.
    static std::string Corners(int32_t conn) {
        const Conn* r = ConnRef(conn);
        std::string out;
        for (int32_t i = 0; i < r->head.count; ++i) {
            const Crn& k = r->crn[i];
            out += (i ? " " : "") + std::to_string(k.x / 1000) + "," + std::to_string(k.y / 1000) +
                   "," + std::to_string(k.layer) + (k.via ? "v" : "");
        }
        return out;
    }
};

TEST_F(IslandsTest, IncompleteConnectionsKeepOnlyCopperJoinedToTheirPins) {
    Open();
    // A piece from U1.1 (kept), a piece touching nothing with a via (an
    // island), a via alone between gaps (an island), then the gap to U2.1.
    const int32_t a = Record(1, {{15000, 30000, 1},
                                 {15000, 36000, 1},
                                 {18000, 36000, 0},
                                 {24000, 36000, 1},
                                 {27000, 36000, 0, 1},
                                 {30000, 36000, 0, 1},
                                 {39000, 30000, 0}});
    // Of net 1 too: a piece that reaches U2.1's pad only through another
    // record's track of the net (kept), and one lying on net 2's copper
    // alone (an island: another net's copper holds nothing).
    const int32_t b = Record(1, {{15000, 30000, 0},
                                 {33000, 45000, 2},
                                 {39000, 45000, 0},
                                 {39000, 30000, 0}});
    const int32_t c = Record(1, {{15000, 30000, 0},
                                 {33000, 51000, 1},
                                 {36000, 51000, 0},
                                 {39000, 30000, 0}});
    // Joined: U1.2 to U2.2 of net 2, its track under c's piece on layer 1;
    // and net 1's track from U2.1 up to b's piece on layer 2, ending free.
    const int32_t j = Record(2, {{21000, 30000, 1}, {21000, 51000, 1}, {45000, 51000, 1},
                                 {45000, 30000, 1}},
                             1, 2);
    {
        Conn r;
        ConnGet(j, &r);
        r.head.fromPin = r.head.toPin = 2;
        DbTrustedScope trusted;
        ConnPut(j, &r);
    }
    const int32_t t = Record(1, {{39000, 30000, 2}, {39000, 45000, 2}}, 2, 0);
    ASSERT_TRUE(ConnJoined(ConnRef(j)));
    const std::string joined = Corners(j), track = Corners(t);

    const std::string before = Corners(a);
    const IslandCount counted = IslandsCount();
    EXPECT_EQ(counted.pieces, 2); // a's middle piece, c's piece
    EXPECT_EQ(counted.vias, 2);   // a's via on it and the via alone
    EXPECT_EQ(Corners(a), before); // counting edits nothing
    // Under a journal level the removal is one edit: rejected, nothing went.
    AltPush();
    EXPECT_EQ(IslandsClear().pieces, counted.pieces);
    AltPop(false);
    EXPECT_EQ(Corners(a), before);
    AltPush();
    const IslandCount cleared = IslandsClear();
    AltPop(true);
    EXPECT_EQ(cleared.pieces, counted.pieces);
    EXPECT_EQ(cleared.vias, counted.vias);

    EXPECT_EQ(Corners(a), "15,30,1 15,36,1 18,36,0 39,30,0");
    EXPECT_EQ(Corners(b), "15,30,0 33,45,2 39,45,0 39,30,0");
    EXPECT_EQ(Corners(c), "15,30,0 39,30,0");
    EXPECT_EQ(Corners(j), joined);
    EXPECT_EQ(Corners(t), track);
    const IslandCount again = IslandsCount();
    EXPECT_EQ(again.pieces + again.vias, 0);
}

// A piece joined to its pin keeps the via at its open end (a fan-out),
// whether or not anything meets the via on its other layer.
TEST_F(IslandsTest, APieceJoinedToItsPinKeepsTheViaAtItsOpenEnd) {
    Open();
    const int32_t a = Record(1, {{15000, 30000, 1},
                                 {15000, 36000, 1},
                                 {24000, 36000, 0, 1},
                                 {39000, 30000, 0}});
    const std::string before = Corners(a);
    const IslandCount cleared = IslandsClear();
    EXPECT_EQ(cleared.pieces + cleared.vias, 0);
    EXPECT_EQ(Corners(a), before);
}

} // namespace
