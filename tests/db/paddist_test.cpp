// Pad distances: points, segments and boxes to the pads of a placed pin,
// upright and turned, and the turned rectangle and oblong themselves.
#include <gtest/gtest.h>

#include "compfixture.h"
#include "db/geom.h"
#include "db/paddist.h"

namespace {

// Fixture for pads reached through real records. PadComp adds a thru code, a symbol with one pin
// on it and a component, in that order since each needs the index of the one before, so a distance
// query follows the whole chain from component to pin to shape.
class PadDistTest : public CompDbTest {
  protected:
    // A component at (x, y) and the angle whose one pin (at its origin) has
    // the shape on layer 1 only.
    static int32_t PadComp(Shape shape, int32_t x = 0, int32_t y = 0, int32_t angle = 0) {
        // The mask 0x2 has bit 1 set, which puts the shape on layer 1; the tests query layer 2 to
        // get kDistNone.
        int32_t t = AddThru({shape}, 0x2);
        // The counter outlives the call, so symbols and components get the names S1, S2 and so on,
        // and several pads can stand in one design without sharing a name.
        static int32_t serial = 0;
        std::string name = "S" + std::to_string(++serial);
        int32_t s = AddSymbol(name.c_str(), {{0, 0, int16_t(t)}});
        return AddComp(name.c_str(), s, x, y, angle);
    }
};

// Plain TEST rather than the fixture, since both functions take bare numbers and touch no tables.
// A full turn is 21,600 angle units, so 5400 is a quarter turn and 2700 is 45 degrees.
TEST(PadShapeDist, TurnedRectangleAndOblong) {
    struct Case {
        const char* what;
        bool oblong;
        int32_t px, py, hw, hh, angle, expected;
    };
    // At 2700 the long axis points along (1, 1). The point (20, -20) is 28.28 from the centre,
    // straight along the short axis, so the rectangle of half height 10 is 18.28 away and the
    // answer is 18. A turn the wrong way would put the point on the long axis and give 8, so this
    // row also fixes the direction of turning.
    const Case cases[] = {
        {"rect beside", false, 20, 0, 10, 5, 0, 10},
        {"rect inside", false, 3, 2, 10, 5, 0, 0},
        {"rect quarter turn, along its length", false, 0, 20, 10, 5, 5400, 10},
        {"rect quarter turn, across", false, 20, 0, 10, 5, 5400, 15},
        {"rect at 45 degrees", false, 20, -20, 20, 10, 2700, 18},
        {"rect at 45 degrees, inside", false, 10, 10, 20, 10, 2700, 0},
        {"oblong above", true, 0, 30, 20, 10, 0, 20},
        {"oblong beyond its end", true, 25, 0, 20, 10, 0, 5},
        {"oblong quarter turn", true, 25, 0, 20, 10, 5400, 15},
        {"oblong at 45 degrees", true, 20, -20, 20, 10, 2700, 18},
        {"oblong inside", true, 5, 5, 20, 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t d = c.oblong ? PtOblongDist(c.px, c.py, 0, 0, c.hw, c.hh, c.angle)
                             : PtRotRectDist(c.px, c.py, 0, 0, c.hw, c.hh, c.angle);
        EXPECT_EQ(d, c.expected);
        // The same about another centre.
        int32_t moved = c.oblong
                            ? PtOblongDist(c.px + 500, c.py - 700, 500, -700, c.hw, c.hh, c.angle)
                            : PtRotRectDist(c.px + 500, c.py - 700, 500, -700, c.hw, c.hh, c.angle);
        EXPECT_EQ(moved, c.expected);
    }
}

TEST_F(PadDistTest, PointDistanceByShape) {
    struct Case {
        const char* what;
        Shape shape;
        int32_t px, py, expected;
    };
    // Distances run to the outer edge and are 0 inside or on it: the thermal pad of radius 10 seen
    // from (0, 25) gives 25 - 10 = 15, and the rectangle's own corner (10, 5) gives 0.
    const Case cases[] = {
        {"round", {kPadRound, 10, 10, 10, 10}, 30, 0, 20},
        {"round, inside", {kPadRound, 10, 10, 10, 10}, 3, 4, 0},
        {"thermal", {kPadThermal, 10, 10, 10, 10}, 0, 25, 15},
        {"annular", {kPadAnnular, 10, 10, 10, 10}, -25, 0, 15},
        {"rect", {kPadRect, 10, 5, 10, 5}, 30, 0, 20},
        {"rect above", {kPadRect, 10, 5, 10, 5}, 0, 20, 15},
        {"rect on its edge", {kPadRect, 10, 5, 10, 5}, 10, 5, 0},
        {"square", {kPadSquare, 8, 8, 8, 8}, 20, 0, 12},
        {"oblong above", {kPadOblong, 20, 10, 20, 10}, 0, 30, 20},
        {"oblong beyond its end", {kPadOblong, 20, 10, 20, 10}, 25, 0, 5},
        {"oval upright", {kPadOval, 10, 20, 10, 20}, 0, 25, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pad stands away from the origin, so a measurement that forgot to add the component's
        // position would miss by about 1,000 units.
        int32_t comp = PadComp(c.shape, 1000, 1000);
        EXPECT_EQ(PtPadDist(comp, 1, 1, 1000 + c.px, 1000 + c.py), c.expected);
        EXPECT_EQ(PtPadDist(comp, 1, 2, 1000 + c.px, 1000 + c.py), kDistNone);
        // The pieces placed once measure the same.
        PadPieces on, off;
        PadPiecesGet(comp, 1, 1, &on);
        PadPiecesGet(comp, 1, 2, &off);
        EXPECT_EQ(PtPiecesDist(on, 1000 + c.px, 1000 + c.py), c.expected);
        EXPECT_EQ(PtPiecesDist(off, 1000 + c.px, 1000 + c.py), kDistNone);
    }
}

TEST_F(PadDistTest, QuarterTurnedPadsUseTheirPlacedBox) {
    // A quarter turn swaps the half sizes: 20 by 10 becomes 10 by 20, so (25, 0) is 25 - 10 = 15
    // away and (0, 25) is 25 - 20 = 5 away. Three quarters, 16200, swap them in the same way.
    int32_t c = PadComp({kPadOblong, 20, 10, 20, 10}, 0, 0, 5400);
    EXPECT_EQ(PtPadDist(c, 1, 1, 25, 0), 15);
    EXPECT_EQ(PtPadDist(c, 1, 1, 0, 25), 5);
    int32_t r = PadComp({kPadRect, 10, 5, 10, 5}, 0, 0, 16200);
    EXPECT_EQ(PtPadDist(r, 1, 1, 0, 30), 20);
}

TEST_F(PadDistTest, TurnedPiecesAreMeasuredInTheirOwnFrame) {
    int32_t rect = PadComp({kPadRect, 20, 10, 20, 10}, 0, 0, 2700);
    // (20, -20) lies in the turned rectangle's box but outside the
    // rectangle itself.
    EXPECT_EQ(PtPadDist(rect, 1, 1, 20, -20), 18);
    EXPECT_EQ(PtPadDist(rect, 1, 1, 10, 10), 0);
    PadPieces placed;
    PadPiecesGet(rect, 1, 1, &placed);
    EXPECT_EQ(PtPiecesDist(placed, 20, -20), 18);
    EXPECT_EQ(PtPiecesDist(placed, 10, 10), 0);
    // This segment leads straight away from the pad, so its start is the nearest point; the next
    // one runs through the pad's centre and gives 0.
    EXPECT_EQ(PadSegDist(rect, 1, 1, 20, -20, 40, -40), 18);
    EXPECT_EQ(PadSegDist(rect, 1, 1, 20, -20, -20, 20), 0);
    EXPECT_EQ(PadBoxDist(rect, 1, 1, -2, -2, 2, 2), 0);     // inside the pad
    EXPECT_EQ(PadBoxDist(rect, 1, 1, -50, -50, 50, 50), 0); // around it
    // The nearest corner (15, -14) is 29 / 1.414 = 20.5 from the centre along the short axis, so
    // about 10.5 from the edge. The bounds leave room for rounding.
    int32_t d = PadBoxDist(rect, 1, 1, 15, -15, 16, -14);
    EXPECT_GT(d, 8);
    EXPECT_LT(d, 13);
    int32_t oblong = PadComp({kPadOblong, 20, 10, 20, 10}, 0, 0, 2700);
    EXPECT_EQ(PtPadDist(oblong, 1, 1, 20, -20), 18);
    EXPECT_EQ(PtPadDist(oblong, 1, 1, 14, 14), 0);
    // The oblong's end is a half circle of radius 10 centred 20 - 10 = 10 along the turned axis,
    // at about (7, 7).
    EXPECT_EQ(PadBoxDist(oblong, 1, 1, 40, 40, 50, 50), PtDist(40, 40, 7, 7) - 10);
    // Round pieces need no turning.
    int32_t round = PadComp({kPadRound, 10, 10, 10, 10}, 0, 0, 2700);
    EXPECT_EQ(PtPadDist(round, 1, 1, 30, 0), 20);
}

TEST_F(PadDistTest, SegmentDistanceByShape) {
    int32_t round = PadComp({kPadRound, 10, 10, 10, 10});
    // Both ends are over 100 from the pad, so the 20 comes from the middle of the segment and not
    // from an end.
    EXPECT_EQ(PadSegDist(round, 1, 1, 30, -100, 30, 100), 20);
    EXPECT_EQ(PadSegDist(round, 1, 1, -100, 5, 100, 5), 0);
    int32_t rect = PadComp({kPadRect, 10, 5, 10, 5});
    EXPECT_EQ(PadSegDist(rect, 1, 1, -100, 20, 100, 20), 15);
    EXPECT_EQ(PadSegDist(rect, 1, 1, 0, 0, 1, 1), 0);
    int32_t oblong = PadComp({kPadOblong, 20, 10, 20, 10});
    EXPECT_EQ(PadSegDist(oblong, 1, 1, -100, 30, 100, 30), 20);
    EXPECT_EQ(PadSegDist(oblong, 1, 1, 25, -100, 25, 100), 5);
}

// The shove's pad test reads the distance only below a limit: the pieces
// passed over by their boxes must never hide a distance below it. Every
// kind of piece, upright and turned, one pin of two pieces, near and far
// segments of every slope at small and large spans.
TEST_F(PadDistTest, SegmentDistanceBelowALimitAgreesBelowIt) {
    const int32_t twoThru =
        AddThru({{kPadRound, 15, 15, 15, 15}, {kPadRect, 10, 5, 10, 5, 60, 0}}, 0x2);
    const int32_t twoPieces = AddComp("TWO", AddSymbol("TWO", {{0, 0, int16_t(twoThru)}}), -40, 90);
    const int32_t pads[] = {
        PadComp({kPadRound, 10, 10, 10, 10}, 500, -300),
        PadComp({kPadRect, 40, 5, 10, 25}, -2000, 700),
        PadComp({kPadOblong, 20, 10, 20, 10}, 0, 0, 5400),
        PadComp({kPadOval, 10, 30, 10, 30}, 100000, 100000),
        PadComp({kPadRect, 20, 10, 20, 10}, 0, 0, 2700),
        PadComp({kPadOblong, 20, 10, 20, 10}, 300, 0, 2700),
        twoPieces,
    };
    uint64_t state = 99;
    // A fixed seed makes a failure repeatable, and the unsigned product may wrap. The remainder
    // runs from 0 to 2 * span, so a span of 60 gives -60 to 60.
    const auto next = [&](int64_t span) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return int32_t(int64_t((state >> 33) % uint64_t(2 * span + 1)) - span);
    };
    for (int32_t comp : pads) {
        for (int64_t span : {int64_t(60), int64_t(3000), int64_t(2000000)}) {
            for (int32_t n = 0; n < 600; ++n) {
                int32_t x1 = next(span), y1 = next(span), x2 = next(span), y2 = next(span);
                // One segment in four is made vertical, one horizontal and one a 45 degree
                // diagonal; the rest keep their random slope.
                if (n % 4 == 1) x2 = x1;
                if (n % 4 == 2) y2 = y1;
                if (n % 4 == 3) y2 = y1 + (x2 - x1);
                const int32_t full = PadSegDist(comp, 1, 1, x1, y1, x2, y2);
                for (int64_t limit : {int64_t(0), int64_t(1), int64_t(17), int64_t(250),
                                      int64_t(6000), int64_t(3000000)}) {
                    const int32_t below = PadSegDistBelow(comp, 1, 1, x1, y1, x2, y2, limit);
                    // Below the limit the two functions must agree exactly. At or above it the
                    // short form may answer with a different number, as long as that number does
                    // not fall below the limit.
                    if (full < limit)
                        EXPECT_EQ(below, full) << comp << " #" << n << " " << limit;
                    else
                        EXPECT_GE(below, limit) << comp << " #" << n;
                }
            }
        }
    }
}

TEST_F(PadDistTest, BoxDistanceByShape) {
    int32_t round = PadComp({kPadRound, 10, 10, 10, 10});
    EXPECT_EQ(PadBoxDist(round, 1, 1, 30, -5, 40, 5), 20);
    EXPECT_EQ(PadBoxDist(round, 1, 1, -50, -50, 50, 50), 0);
    int32_t oblong = PadComp({kPadOblong, 20, 10, 20, 10});
    EXPECT_EQ(PadBoxDist(oblong, 1, 1, -5, 30, 5, 40), 20);
    EXPECT_EQ(PadBoxDist(oblong, 1, 1, 25, -5, 40, 5), 5);
    int32_t rect = PadComp({kPadSquare, 10, 10, 10, 10});
    EXPECT_EQ(PadBoxDist(rect, 1, 1, 20, -50, 40, 50), 10);
    EXPECT_EQ(PadBoxDist(rect, 1, 1, 40, 50, 20, -50), 10); // corners in any order
    EXPECT_EQ(PadBoxDist(rect, 1, 1, 5, 5, 50, 50), 0);     // overlapping
    EXPECT_EQ(PadBoxDist(rect, 1, 1, 10, 10, 50, 50), 0);   // touching at a corner
    // The gap is 5 in x and 10 in y, measured from corner to corner.
    EXPECT_EQ(PadBoxDist(rect, 1, 1, 15, 20, 50, 50), PtDist(10, 10, 15, 20));
    // A pad inside the box near a corner far from the box's diagonal.
    int32_t corner = PadComp({kPadRect, 5, 5, 5, 5}, 180, 20);
    // The pad's nearest side is 15 from the box's edge, so measuring to the edges alone would
    // answer 15 instead of 0.
    EXPECT_EQ(PadBoxDist(corner, 1, 1, 0, 0, 200, 200), 0);
    EXPECT_EQ(PadBoxDist(corner, 1, 2, 0, 0, 200, 200), kDistNone);
}

TEST_F(PadDistTest, AShapeThatCannotBeMeasuredIsFatal) {
    int32_t t = ThruAdd();
    ThruCode rec;
    ThruGet(t, &rec);
    rec.layer[1].shapeCount = 1;
    rec.layer[1].shape[0] = PadShape{0, 0, {5, 5, 5, 5}, 9, 0};
    {
        // The scope ends with this block, after the odd shape kind 9 is stored, so the calls below
        // run without it.
        DbTrustedScope trusted;
        ThruPut(t, &rec);
    }
    int32_t s = AddSymbol("S", {{0, 0, int16_t(t)}});
    int32_t c = AddComp("U1", s, 0, 0);
    EXPECT_FATAL(PtPadDist(c, 1, 1, 0, 0), kErrPadDistShape);
    EXPECT_FATAL(PadSegDist(c, 1, 1, 0, 0, 1, 1), kErrPadDistShape);
    EXPECT_FATAL(PadBoxDist(c, 1, 1, 0, 0, 1, 1), kErrPadDistShape);
    // These two fail while the pin is looked up, before a shape is read: one component was added,
    // and its symbol has one pin.
    EXPECT_FATAL(PtPadDist(2, 1, 1, 0, 0), 5230054);
    EXPECT_FATAL(PtPadDist(c, 2, 1, 0, 0), 5226074);
}

} // namespace
