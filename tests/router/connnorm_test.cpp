// Connection normal form: reduction sweeps, via repair, loop removal,
// window splitting, arcs and the spacing look-ups.
#include <initializer_list>
#include <vector>

#include "db/attrs.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/nets.h"
#include "router/connnorm.h"
#include "router/costs.h"
#include "router/layertab.h"
#include "router/mzgrid.h"
#include "routerfixture.h"

namespace {

// One corner of a test connection; the layer is that of the segment leaving it, so the last corner
// of a list usually has 0.
struct P {
    int32_t x, y, layer;
    int32_t via = 0;
    int32_t flags = 0;
};

// Builds a connection from at least one corner. Each corner carries the width of the segment that
// leaves it, hence 10 everywhere but 0 on the last; an empty list would index corner -1.
Conn Make(std::initializer_list<P> pts) {
    Conn c{};
    for (const P& p : pts) {
        Crn& k = c.crn[c.head.count++];
        k.x = p.x;
        k.y = p.y;
        k.layer = uint8_t(p.layer);
        k.via = uint8_t(p.via);
        k.flags = uint8_t(p.flags);
        k.width = 10;
    }
    c.crn[c.head.count - 1].width = 0;
    return c;
}

// Leaves out widths and flags, so comparisons made through it say nothing about those two.
std::vector<std::vector<int32_t>> Corners(const Conn& c) {
    std::vector<std::vector<int32_t>> out;
    for (int32_t i = 0; i < c.head.count; ++i)
        out.push_back({c.crn[i].x, c.crn[i].y, c.crn[i].layer, c.crn[i].via});
    return out;
}

class ConnNormTest : public RouterTest {
  protected:
    void SetUp() override {
        RouterTest::SetUp();
        LoadBoard();
        SetBox(40, 40);
        ASSERT_EQ(OpenMaze(), 1); // one usable via type: the pair table names it
        // The via repairs below take their replacement from this entry, so the tests depend on it
        // being type 1.
        ASSERT_EQ(g_viaPair[1][2], 1);
    }
};

// Corners 1 and 2 share (1000, 0). The merged corner takes layer 2 and via 1 from the second,
// whose segment is the one that goes on; the second call returns 0 because nothing is left to
// reduce.
TEST_F(ConnNormTest, EqualPointsCollapseKeepingTheSecondsVia) {
    Conn c = Make({{0, 0, 1}, {1000, 0, 1}, {1000, 0, 2, 1}, {1000, 2000, 0}});
    EXPECT_EQ(connReduce(&c), 1);
    std::vector<std::vector<int32_t>> want = {{0, 0, 1, 0}, {1000, 0, 2, 1}, {1000, 2000, 0, 0}};
    EXPECT_EQ(Corners(c), want);
    EXPECT_EQ(connReduce(&c), 0);
}

TEST_F(ConnNormTest, CollinearCornersGoOnlyOnStraightAndDiagonalRuns) {
    Conn c = Make({{0, 0, 1}, {1000, 1000, 1}, {2000, 2000, 0}});
    connReduce(&c);
    EXPECT_EQ(c.head.count, 2);
    // This run rises 1,000 for every 1,732, about 30 degrees. Its middle corner is exactly
    // collinear and still stays.
    Conn d = Make({{0, 0, 1}, {1732, 1000, 1}, {3464, 2000, 0}});
    EXPECT_EQ(connReduce(&d), 0);
    EXPECT_EQ(d.head.count, 3);
    // The track overshoots to x 3,000 and doubles back to 1,000 on the same line; the turning
    // corner goes, leaving three of four.
    Conn back = Make({{0, 0, 1}, {3000, 0, 1}, {1000, 0, 1}, {1000, 2000, 0}});
    connReduce(&back);
    EXPECT_EQ(back.head.count, 3);
}

// The path leaves (1000, 0) at corner 1 and is back there at corner 5, so the detour and the
// repeated point go and seven corners become three. A lock on corner 2, inside the detour, keeps
// all seven.
TEST_F(ConnNormTest, ShortExcursionsGoUnlessAPinnedCornerIsInside) {
    auto make = [](int32_t pinned) {
        return Make({{0, 0, 1},
                     {1000, 0, 1},
                     {1000, 1000, 1, 0, pinned},
                     {2000, 1000, 1},
                     {2000, 0, 1},
                     {1000, 0, 1},
                     {1000, -2000, 0}});
    };
    Conn c = make(0);
    EXPECT_EQ(connReduce(&c), 1);
    std::vector<std::vector<int32_t>> want = {{0, 0, 1, 0}, {1000, 0, 1, 0}, {1000, -2000, 0, 0}};
    EXPECT_EQ(Corners(c), want);
    Conn locked = make(kCrnLocked);
    connReduce(&locked);
    EXPECT_EQ(locked.head.count, 7);
}

// In the first path (1000, 0) returns at corner 6, five after corner 1, and the loop is cut. The
// extra corner (2500, -700) in the second moves the return to corner 7, and all nine corners stay.
TEST_F(ConnNormTest, LoopsCloseWithinTheLookAheadOnly) {
    // The excursion leaves (1000, 0) and comes back kLoopLookAhead corners
    // on, or one corner later, which is past the look-ahead.
    Conn near = Make({{0, 0, 1},
                      {1000, 0, 1},
                      {1000, 1000, 1},
                      {2000, 1000, 1},
                      {2000, 3000, 1},
                      {3000, 0, 1},
                      {1000, 0, 1},
                      {1000, -2000, 0}});
    EXPECT_EQ(connReduce(&near), 1);
    std::vector<std::vector<int32_t>> want = {{0, 0, 1, 0}, {1000, 0, 1, 0}, {1000, -2000, 0, 0}};
    EXPECT_EQ(Corners(near), want);
    Conn far = Make({{0, 0, 1},
                     {1000, 0, 1},
                     {1000, 1000, 1},
                     {2000, 1000, 1},
                     {2000, 3000, 1},
                     {3000, 0, 1},
                     {2500, -700, 1},
                     {1000, 0, 1},
                     {1000, -2000, 0}});
    EXPECT_EQ(connReduce(&far), 0);
    EXPECT_EQ(far.head.count, 9);
}

TEST_F(ConnNormTest, ViaRepairs) {
    // Both segments run on layer 1, so the via at the corner joins nothing and is removed.
    Conn extra = Make({{0, 0, 1}, {1000, 0, 1, 1}, {1000, 1000, 0}});
    EXPECT_EQ(connReduce(&extra), 1);
    EXPECT_EQ(extra.crn[1].via, 0);
    // The layer changes from 1 to 2 with no via; the type is filled in from the pair table.
    Conn missing = Make({{0, 0, 1}, {1000, 0, 2}, {1000, 1000, 0}});
    connReduce(&missing);
    EXPECT_EQ(missing.crn[1].via, 1);
    // A via whose padstack reaches both layers stays (thru code 2 is the
    // padstack "P", on both layers).
    Conn other = Make({{0, 0, 1}, {1000, 0, 2, 2}, {1000, 1000, 0}});
    EXPECT_EQ(connReduce(&other), 0);
    EXPECT_EQ(other.crn[1].via, 2);
    Conn wrong = Make({{0, 0, 1}, {1000, 0, 2, 9}, {1000, 1000, 0}});
    connReduce(&wrong);
    EXPECT_EQ(wrong.crn[1].via, 1);
    // With the verbose flag alone the repairs are traced and made, as in an
    // ordinary run (a traced run must route the same); they are fatal only
    // when failed expectations are fatal too.
    DebugSetFlags(1, 0);
    Conn e2 = Make({{0, 0, 1}, {1000, 0, 1, 1}, {1000, 1000, 0}});
    EXPECT_EQ(connReduce(&e2), 1);
    EXPECT_EQ(e2.crn[1].via, 0);
    Conn m2 = Make({{0, 0, 1}, {1000, 0, 2}, {1000, 1000, 0}});
    connReduce(&m2);
    EXPECT_EQ(m2.crn[1].via, 1);
    // With failures fatal, each kind of repair stops under its own number: a needless via, a
    // missing one, then a wrong one.
    DebugSetFlags(1, 1);
    Conn e3 = Make({{0, 0, 1}, {1000, 0, 1, 1}, {1000, 1000, 0}});
    EXPECT_FATAL(connReduce(&e3), 2160010);
    Conn m3 = Make({{0, 0, 1}, {1000, 0, 2}, {1000, 1000, 0}});
    EXPECT_FATAL(connReduce(&m3), 2160011);
    Conn w3 = Make({{0, 0, 1}, {1000, 0, 2, 9}, {1000, 1000, 0}});
    EXPECT_FATAL(connReduce(&w3), 2160012);
    DebugSetFlags(1, 0);
    // Without a pair entry the wrong via has no replacement. The call returns 0 and leaves the via
    // in, which is why the same connection can raise the fatal error further down.
    g_viaPair[1][2] = 0;
    Conn bad = Make({{0, 0, 1}, {1000, 0, 2, 9}, {1000, 1000, 0}});
    EXPECT_EQ(connReduce(&bad), 0);
    DebugSetFlags(1, 1);
    EXPECT_FATAL(connReduce(&bad), 2160013);
}

TEST_F(ConnNormTest, CrossingSegmentsLoseTheirLoop) {
    // The first segment runs along y 0 and the last along x 2,000, both on layer 1. They cross at
    // (2000, 0), which becomes a corner in place of the three between them.
    Conn c = Make({{0, 0, 1}, {4000, 0, 1}, {4000, 2000, 1}, {2000, 2000, 1}, {2000, -2000, 0}});
    EXPECT_EQ(ConnRemoveLoops(&c, 0, 4), 1);
    std::vector<std::vector<int32_t>> want = {{0, 0, 1, 0}, {2000, 0, 1, 0}, {2000, -2000, 0, 0}};
    EXPECT_EQ(Corners(c), want);
    // The last argument is a corner index. Three corners remain, numbered 0 to 2, so 3 is out of
    // range.
    EXPECT_FATAL(ConnRemoveLoops(&c, 0, 3), 2160020);
}

TEST_F(ConnNormTest, SplitAtWindowOnDiagonalsAndTheTrackedIndex) {
    MzSetArea(MzBox{-9000, -9000, 19000, 19000}, MzBox{0, 0, 10000, 10000});
    struct Case {
        int32_t tracked, want;
    } cases[] = {{0, 1}, {1, 2}, {2, 3}};
    for (const Case& k : cases) {
        // The first segment rises at 45 degrees and meets the window's edge x 0 at y 5,000.
        Conn c = Make({{-2000, 3000, 1}, {2000, 7000, 1}, {2000, 9000, 0}});
        EXPECT_EQ(ConnSplitAtWindow(&c, k.tracked), k.want);
        ASSERT_EQ(c.head.count, 4);
        EXPECT_EQ(int32_t(c.crn[1].x), 0);
        EXPECT_EQ(int32_t(c.crn[1].y), 5000);
        EXPECT_EQ(c.crn[1].layer, 1);
    }
    // Leaving the window: the first corner is not moved on.
    Conn out = Make({{2000, 7000, 1}, {-2000, 3000, 0}});
    EXPECT_EQ(ConnSplitAtWindow(&out, 0), 0);
    EXPECT_EQ(out.head.count, 3);
    // This segment also crosses x 0 at y 5,000, but at about 30 degrees, and is not split.
    Conn slant = Make({{-3464, 3000, 1}, {3464, 7000, 0}});
    EXPECT_EQ(ConnSplitAtWindow(&slant, 0), 0);
    EXPECT_EQ(slant.head.count, 2);
    Conn vert = Make({{5000, -3000, 1}, {5000, 3000, 0}});
    ConnSplitAtWindow(&vert, 0);
    EXPECT_EQ(int32_t(vert.crn[1].y), 0);
}

TEST_F(ConnNormTest, ArcsAndSpacing) {
    int32_t locked = kCrnLocked;
    // An arc takes three corners: start, centre flagged kCrnArc, and end. Read from index 0, the
    // centre is (1000, 0) and the end (2000, 0).
    Conn c =
        Make({{0, 0, 1, 0, locked}, {1000, 0, 1, 0, locked | kCrnArc}, {2000, 0, 0, 0, locked}});
    ArcSpec a;
    ConnArcGet(0, &c, &a);
    EXPECT_EQ(a.centreX, 1000);
    EXPECT_EQ(a.endX, 2000);
    EXPECT_EQ(a.flags, 0);
    // An arc corner that has lost its lock is refused.
    c.crn[1].flags = kCrnArc;
    EXPECT_FATAL(ConnArcGet(0, &c, &a), 2160030);
    // From index 1 the next corner carries no arc flag, and there is no third corner to end on.
    EXPECT_FATAL(ConnArcGet(1, &c, &a), 2160030);
    // Only entry [3][1] is set, so both look-ups returning 77 shows that they read the kinds in
    // that order.
    LayerRecOf(1)->spacing[3][1] = 77;
    EXPECT_EQ(LayerSpacing(1, 1, nullptr, 3), 77);
    EXPECT_EQ(LayerSpacingByKind(1, 3, nullptr, 1), 77);
    EXPECT_EQ(LayerSpacingByKind(1, 0, nullptr, 2), 600);
}

} // namespace

namespace {

TEST_F(ConnNormTest, FixWidthTakesTheLayerAttributeOrTheNetWidth) {
    LoadBoard("*COMP U1 [10000, 10000] Symbol=1\r\n"
              "*NET \"N1\" W:10\r\n   U1.1 L:1 [20000,10000] NODE\r\n");
    ASSERT_EQ(ConnCount(), 1);
    Conn c = Make({{0, 0, 1}, {1000, 0, 2, 1}, {1000, 1000, 1}, {2000, 1000, 0}});
    c.head.net = 1;
    c.crn[2].flags = kCrnLocked;
    c.crn[3].flags = kCrnLocked;
    Conn plain = c;
    ConnFixWidth(&plain, 1); // not a NetAttr connection: untouched
    EXPECT_EQ(plain.crn[0].width, 10);
    c.head.flags = kConnNetAttr;
    // Starting from 3 makes a segment that was passed over visible.
    c.crn[0].width = c.crn[1].width = c.crn[2].width = 3;
    Attribute a{};
    a.kind = 18;
    a.key1Type = 10;
    a.key1 = 1;
    a.key2 = 2;
    // Attribute values are in board units and corner widths in steps of the connection grid, so
    // this one gives a width of 7 on layer 2.
    a.value1 = 7 * DbHdr().connGrid;
    AttrPut(&a);
    ConnFixWidth(&c, 1);
    EXPECT_EQ(c.crn[0].width, NetRef(1)->width); // the net's width
    EXPECT_EQ(c.crn[1].width, 7);                // the layer's attribute
    EXPECT_EQ(c.crn[2].width, 3);                // both ends locked
}

} // namespace
