// The whole-board check finds every violation once: a connection with
// several violations gets one marker per violation (not only its first,
// and not again from the other side of each pair), pads keep their
// clearance from the board outline, and the via-location check of the
// DRC sweep's options names a pad only for vias of other nets.
#include <vector>

#include "rules/drcboard.h"
#include "rules/drcconn.h"
#include "rules/markertext.h"
#include "rulefixture.h"

namespace {

// U1 (symbol 1, round pads of radius 1,800) at (15,000, 15,000) and U2 at
// (40,000, 32,400): U2's pins at (40,000, 32,400) and (46,000, 32,400).
// Tracks are 600 wide (half 300); every spacing is 600.
class DrcWholeTest : public RuleTest {
  protected:
    void SetUp() override {
        RuleTest::SetUp();
        OpenBoard("*COMP U1 [15000, 15000] Symbol=1\r\n*COMP U2 [40000, 32400] Symbol=1\r\n", 1);
        MarkerReset();
    }
    static int32_t Count(const std::vector<ErrorMarker>& m, int32_t kind2, int32_t id2) {
        int32_t n = 0;
        for (const ErrorMarker& e : m)
            n += e.kind2 == kind2 && e.id2 == id2;
        return n;
    }
};

TEST_F(DrcWholeTest, EveryViolationOfAConnectionIsRecordedOnce) {
    // A of net 1 along y = 30,000 passes two tracks of net 2 100 apart and
    // both pads of U2 (net 2) 300 apart.
    const int32_t a = StoreConn(1, {{10000, 30000, 1}, {50000, 30000, 0}});
    const int32_t b1 = StoreConn(2, {{15000, 30700, 1}, {20000, 30700, 0}});
    const int32_t b2 = StoreConn(2, {{25000, 30700, 1}, {30000, 30700, 0}});
    AddConn(a);
    AddConn(b1);
    AddConn(b2);
    AddPad(2, 1, 2);
    AddPad(2, 2, 2);
    ASSERT_EQ(MapAll(), 1);
    DrcAllRules();
    const std::vector<ErrorMarker> m = Markers();
    EXPECT_EQ(m.size(), 4u);
    EXPECT_EQ(Count(m, kErrObjConn, b1), 1);
    EXPECT_EQ(Count(m, kErrObjConn, b2), 1);
    const int32_t u2 = CompRef(2)->recordId;
    EXPECT_EQ(Count(m, kErrObjComponent, u2), 2);
    for (const ErrorMarker& e : m) {
        EXPECT_EQ(e.kind1, kErrObjConn);
        EXPECT_EQ(e.id1, a);
        EXPECT_EQ(e.value[1], 600);
        EXPECT_EQ(e.value[0], e.kind2 == kErrObjConn ? 100 : 300);
        EXPECT_EQ(e.bytes25[kMarkerPieceByte], kPieceTrack);
    }
    // The single-failure check of the router is unchanged: it stops at the
    // first violation.
    DrcModeScope scope(kDrcRecord);
    MarkerReset();
    const Conn* c = ConnRef(a);
    EXPECT_EQ(DrcCheckConn(ObjFindConn(a), c, 0, c->head.count - 1), 0);
    EXPECT_EQ(Markers().size(), 1u);
}

// A via that ends a connection 94 units from another net's pad, on a
// connection whose track breaks a clearance first: the check used to stop
// at the track's violation, and the pad check looks at interior vias only.
TEST_F(DrcWholeTest, AViaAtAConnectionsEndBesideAnotherNetsPadIsMarked) {
    const int32_t r = ViaPadRadius(1, 1);
    const int32_t x = 40000 - 1800 - 94 - r; // U2.1 (radius 1,800) at (40,000, 32,400)
    const int32_t a = StoreConn(1, {{10000, 32400, 1}, {x, 32400, 0, 1}});
    const int32_t b = StoreConn(2, {{15000, 33100, 1}, {20000, 33100, 0}});
    AddConn(a);
    AddConn(b);
    AddPad(2, 1, 2);
    ASSERT_EQ(MapAll(), 1);
    DrcAllRules();
    const std::vector<ErrorMarker> m = Markers();
    EXPECT_EQ(Count(m, kErrObjConn, b), 1);
    int32_t vias = 0;
    for (const ErrorMarker& e : m) {
        // (The track's end, as wide as the via, is marked beside it.)
        if (e.kind2 != kErrObjComponent || e.bytes25[kMarkerPieceByte] != kPieceVia) continue;
        ++vias;
        EXPECT_EQ(e.type, kErrKindViaSpacing);
        EXPECT_EQ(e.value[0], 94);
        EXPECT_EQ(e.x, x);
    }
    EXPECT_GE(vias, 1);
}

TEST_F(DrcWholeTest, APadTooCloseToTheBoardOutlineIsMarked) {
    // The outline's left edge at x = 12,700: U1's pin 1 (radius 1,800 at
    // x = 15,000) lies 500 from it; its pin 2 and U2 lie far inside.
    const int32_t o = StoreObs(kObsBoardOutline, 0, kObsNoNet,
                               {{12700, 5000}, {58000, 5000}, {58000, 58000}, {12700, 58000}});
    AddObs(o);
    ASSERT_EQ(MapAll(), 1);
    DrcAllRules();
    const std::vector<ErrorMarker> m = Markers();
    ASSERT_EQ(Count(m, kErrObjObstacle, o), 2) << "one per layer of the pad";
    for (const ErrorMarker& e : m) {
        if (e.kind2 != kErrObjObstacle) continue;
        EXPECT_EQ(e.type, kErrKindPadSpacing);
        EXPECT_EQ(e.kind1, kErrObjComponent);
        EXPECT_EQ(e.sub1, 1);
        EXPECT_EQ(e.value[0], 500);
        EXPECT_EQ(e.value[1], 600);
        EXPECT_NE(MarkerText(e).find("U1.1 and board outline found "), std::string::npos)
            << MarkerText(e);
    }
}

TEST_F(DrcWholeTest, ViaLocationNamesAPadOnlyForAViaOfAnotherNet) {
    // A via of net 1 beside U2's pin 1 (the pads 100 apart): of the pad's
    // own net it is the pad's fan-out.
    const int32_t x = 40000 + 1800 + ViaPadRadius(1, 2) + 100;
    for (int32_t viaNet : {1, 2}) {
        SCOPED_TRACE(viaNet);
        ObjTableInit();
        MarkerReset();
        const int32_t v = StoreConn(viaNet, {{x, 42000, 2}, {x, 32400, 1, 1}, {x, 38000, 0}});
        AddConn(v);
        AddPad(2, 1, 1);
        ASSERT_EQ(MapAll(), 1);
        DrcAllPads();
        const std::vector<ErrorMarker> m = Markers();
        if (viaNet == 1) {
            EXPECT_EQ(m.size(), 0u);
            continue;
        }
        ASSERT_GE(m.size(), 1u);
        for (const ErrorMarker& e : m)
            EXPECT_EQ(e.type, kErrKindPadSpacing) << "the pad has a net";
    }
}

} // namespace
