// The swap improvement and gate exchange: the size tolerance, fixed
// anchors, an abort in the second pass, gates that trade places with
// their connection ends and attributes, and the exchanges never made.
#include <gtest/gtest.h>

#include <string>

#include "db/attrs.h"
#include "headless/ascio.h"
#include "place/plgateswap.h"
#include "place/plrun.h"
#include "place/plscore.h"
#include "place/plswap.h"
#include "plfixture.h"

namespace {

// Wires parts on small boards so that an exchange would pay off, runs the swap pass or a gate
// exchange, and reads component, connection and attribute records back. Crossed or Board fills the
// index members, so one of them has to run before Swap or Gate. Both runs sit inside one journal
// level that is popped with true, which keeps the changes for the assertions. PlSwapImprove is
// called without a model having been opened, whereas Gate opens, scores and frees the model around
// PlGateSwap.
class PlSwapTest : public PlaceTest {
  protected:
    void SetUp() override {
        PlaceTest::SetUp();
        AttrRegister();
        SetHeader(1, 1000);
        AddRect(kObsBoardOutline, 0, 0, 0, 30000, 30000);
    }
    // A one-pin part whose Place outline is w wide.
    int32_t Sym(int32_t w) {
        const int32_t s = AddSymbol(("W" + std::to_string(w)).c_str(), {{0, 0, int16_t(both)}});
        // Taking w - w / 2 for the right edge keeps the total at w for odd widths too: w = 3 gives
        // -1 to 2.
        AddRect(kObsPlaceOutline, s, -w / 2, -500, w - w / 2, 500);
        return s;
    }
    int32_t At(int32_t sym, int32_t x, int32_t y, uint16_t flags = 0) {
        Part p;
        p.x = x;
        p.y = y;
        p.flags = flags;
        return AddPart(sym, p);
    }
    // Two anchors and two parts each wired to the far anchor.
    void Crossed(int32_t wa, int32_t wb) {
        const int32_t s = Sym(1000);
        left = At(s, 2000, 10000, kPlCompFixed);
        right = At(s, 24000, 10000, kPlCompFixed);
        // The a wire runs from 2000 to 20000 and the b wire from 24000 to 6000, 18000 each;
        // trading places cuts both to 4000, so a refusal to swap cannot be blamed on a lack of
        // gain.
        a = At(Sym(wa), 20000, 10000);
        b = At(wa == wb ? Sym(wa) : Sym(wb), 6000, 10000);
        Connect(AddNet(), left, 1, a, 1);
        Connect(AddNet(), right, 1, b, 1);
    }
    void Swap(int32_t options = 0) {
        AltPush();
        PlSwapImprove(nullptr, options);
        AltPop(true);
    }
    int32_t left = 0, right = 0, a = 0, b = 0;
};

TEST_F(PlSwapTest, SimilarSizesSwapAndAnchorsStay) {
    // Both outlines are 1000 high, so width alone decides: 3570 is 19 percent over 3000 and
    // passes, while the 3630 of the next test is 21 percent over and does not.
    Crossed(3000, 3570);
    Swap();
    EXPECT_EQ(Comp(a).x, 6000);
    EXPECT_EQ(Comp(b).x, 20000);
    EXPECT_EQ(Comp(left).x, 2000);
    EXPECT_EQ(Comp(right).x, 24000);
    EXPECT_FALSE(g_placeModel.open);
    EXPECT_EQ(AltDepth(), 0);
}

TEST_F(PlSwapTest, SizesBeyondAFifthNeverSwap) {
    Crossed(3000, 3630);
    Swap();
    EXPECT_EQ(Comp(a).x, 20000);
    EXPECT_EQ(Comp(b).x, 6000);
}

TEST_F(PlSwapTest, UnplacedPartsNeitherSwapNorGetWrittenBack) {
    Crossed(1000, 1000);
    Component r = Comp(b);
    r.flags |= kPlCompUnplaced;
    CompPut(b, &r);
    Swap();
    EXPECT_EQ(Comp(a).x, 20000);
    EXPECT_TRUE(Comp(b).flags & kPlCompUnplaced);
}

TEST_F(PlSwapTest, AnAbortInTheSecondPassDiscardsTheFirst) {
    Crossed(1000, 1000);
    HeadlessAbortAfter(CompCount()); // every poll of pass 1 answers no
    Swap(kPlRunRecon);
    // Equal sizes would have swapped in the first pass, so the old positions show that its result
    // was dropped with the second.
    EXPECT_EQ(Comp(a).x, 20000);
    EXPECT_EQ(Comp(b).x, 6000);
    EXPECT_EQ(g_placeModel.runOptions, 0);
    EXPECT_FALSE(g_placeModel.open);
    // The abort countdown outlives this test, so it is switched off for the tests that follow.
    HeadlessAbortAfter(-1);
}

class PlGateTest : public PlSwapTest {
  protected:
    // A part of four pins in a row: gates 1 (pins 1, 2) and 2 (pins 3, 4)
    // with functions 1, 2, 1, f4; an anchor of two pins right of it wired
    // to pins 1 and 2.
    void Board(uint8_t f4 = 2, uint8_t weight = 50, bool samePackage = true) {
        const int32_t row = RowSymbol("U4", 4, 1000, int16_t(both), false);
        const int32_t pkg = AddPackage("GATES", {{1, 1, 1}, {1, 1, 2}, {2, 1, 1}, {2, 1, f4}});
        // OTHER has the same slots as GATES with f4 = 2, so a refusal between the two shows that
        // the package itself must match, not just its pin functions.
        const int32_t other = AddPackage("OTHER", {{1, 1, 1}, {1, 1, 2}, {2, 1, 1}, {2, 1, 2}});
        Part p;
        p.x = 2000;
        p.y = 10000;
        p.package = int16_t(pkg);
        u = AddPart(row, p);
        p.x = 12000;
        p.package = int16_t(samePackage ? pkg : other);
        v = AddPart(row, p);
        const int32_t anchor = RowSymbol("A2", 2, 1000, int16_t(both), false);
        Part q;
        q.x = 9000;
        // The anchor is 7000 from u's position but 3000 from v's, so moving the wired gate over to
        // v shortens the wires.
        q.y = 10000;
        q.flags = kPlCompFixed;
        w = AddPart(anchor, q);
        c1 = Connect(AddNet(weight), w, 1, u, 1);
        c2 = Connect(AddNet(weight), w, 2, u, 2);
    }
    int32_t Gate(int32_t x, int32_t y) {
        AltPush();
        PlModelOpen(nullptr);
        PlScoreWire(); // fills the net length cache
        const int32_t r = PlGateSwap(x, y);
        PlModelFree();
        AltPop(true);
        return r;
    }
    static Conn ConnAt(int32_t k) {
        Conn r;
        // AltSave serves as a read here: it fills r with the record as it now stands.
        AltSave(kRecConn, k, &r);
        return r;
    }
    int32_t u = 0, v = 0, w = 0, c1 = 0, c2 = 0;
};

TEST_F(PlGateTest, GatesOfOnePartTradePlacesWithTheirEnds) {
    Board();
    EXPECT_EQ(Gate(u, u), 1);
    const Conn r1 = ConnAt(c1), r2 = ConnAt(c2);
    EXPECT_EQ(r1.head.toComp, u);
    // Pins pair up by function across the gates: pin 1 goes to 3 and pin 2 to 4.
    EXPECT_EQ(r1.head.toPin, 3);
    EXPECT_EQ(r2.head.toPin, 4);
    PlacedPin pin;
    CompPinXY(u, 3, &pin);
    // The connection's last corner has to move with its pin, or the drawn end would stay at the
    // old gate.
    const int32_t endX = r1.crn[r1.head.count - 1].x;
    EXPECT_EQ(endX, pin.x);
    Attribute at;
    ASSERT_TRUE(AttrFind(kPlAttrGateKind, kPlAttrGateSub, u, 1, &at));
    EXPECT_EQ(at.value1, u);
    // The attributes point both ways: the one filed under pin 1 names pin 3, and the one under pin
    // 3 names pin 1.
    EXPECT_EQ(at.value3, 3);
    ASSERT_TRUE(AttrFind(kPlAttrGateKind, kPlAttrGateSub, u, 3, &at));
    EXPECT_EQ(at.value3, 1);
}

TEST_F(PlGateTest, GatesOfTwoPartsTradePlaces) {
    Board();
    EXPECT_EQ(Gate(u, v), 1);
    EXPECT_EQ(ConnAt(c1).head.toComp, v);
}

TEST_F(PlGateTest, ExchangesThatAreNeverMade) {
    // Each row spoils one condition of the exchange that Board's defaults allow: a differing
    // function on pin 4, nets of weight 0, or a second part of another package.
    const struct {
        uint8_t f4, weight;
        bool same;
    } cases[] = {{3, 50, true}, {2, 0, true}, {2, 50, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.f4) * 1000 + c.weight * 10 + c.same);
        // Resetting by hand gives each row a fresh database; the framework's own SetUp and
        // TearDown still pair up around the loop.
        TearDown();
        SetUp();
        Board(c.f4, c.weight, c.same);
        // A package mismatch needs two parts, so that row asks for u against v.
        EXPECT_EQ(Gate(u, c.same ? u : v), 0);
        EXPECT_EQ(ConnAt(c1).head.toPin, 1);
    }
}

} // namespace
