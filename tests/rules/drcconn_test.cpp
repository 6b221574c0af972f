// The connection rule check: argument checks, the four modes on a segment
// too close to another net's segment (one unit inside the spacing and
// exactly at it), via spacing, same-net objects, pads, obstacle kinds, and
// the scratch stack and mode left as they were; copper in crowded map
// cells, and a neighbour list too long to hold.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "db/pool.h"
#include "rules/drcconn.h"
#include "rulefixture.h"

namespace {

// Nets 1 and 2 and U1, U2 of the two-pin footprint (round pads of radius
// 1,800): U1 at (15,000, 30,000), U2 at (39,000, 30,000).
class DrcConnTest : public RuleTest {
  protected:
    void SetUp() override {
        RuleTest::SetUp();
        OpenBoard("*COMP U1 [15000, 15000] Symbol=1\r\n*COMP U2 [39000, 15000] Symbol=1\r\n", 1);
        half = int32_t(10 * WidthUnit() / 2);
    }
    // Connection A of net 1 along y = 30,000 and B of net 2 parallel to it
    // at the gap (edge to edge), both mapped.
    void TwoLines(int32_t gap) {
        a = StoreConn(1, {{21000, 30000, 1}, {33000, 30000, 0}});
        b = StoreConn(2, {{21000, 30000 + 2 * half + gap, 1}, {33000, 30000 + 2 * half + gap, 0}});
        eA = AddConn(a);
        eB = AddConn(b);
        ASSERT_EQ(MapAll(), 1);
    }
    int32_t Check(int32_t entry, int32_t conn, int16_t mode) {
        DrcModeScope scope(mode);
        const Conn* c = ConnRef(conn);
        return DrcCheckConn(entry, c, 0, c->head.count - 1);
    }
    // Pads of U1's pin 1 (far from the lines) under nets 3.. entered into
    // the map cells around the lines: crowded cells of many nets.
    static void Crowd(int32_t count, int32_t nets) {
        for (int32_t k = 0; k < count; ++k)
            MapCellRect(AddPad(1, 1, 3 + k % nets), 10, 26, 18, 23, 1);
    }
    int32_t half = 0, a = 0, b = 0, eA = 0, eB = 0;
};

TEST_F(DrcConnTest, BadRangesAndModesAreInternalErrors) {
    TwoLines(5000);
    const Conn* c = ConnRef(a);
    EXPECT_FATAL(DrcCheckConn(eA, c, -1, 1), kErrDrcFirstCorner);
    EXPECT_FATAL(DrcCheckConn(eA, c, 1, 0), kErrDrcLastCorner);
    EXPECT_FATAL(DrcCheckConn(eA, c, 0, 2), kErrDrcLastCorner);
    {
        DrcModeScope scope(4);
        EXPECT_FATAL(DrcCheckConn(eA, c, 0, 1), kErrDrcMode);
    }
    EXPECT_EQ(DrcMode, kDrcFail);
}

TEST_F(DrcConnTest, RouteSpacingOneUnitInsideFailsAndExactlyAtPasses) {
    TwoLines(599);
    const int32_t depth = ScratchDepth();
    EXPECT_EQ(Check(eA, a, kDrcFail), 0);
    EXPECT_EQ(Markers().size(), 0u);
    EXPECT_EQ(Check(eA, a, kDrcRecord), 0);
    std::vector<ErrorMarker> m = Markers();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].type, kErrKindRouteSpacing);
    EXPECT_EQ(m[0].value[0], 599);
    EXPECT_EQ(m[0].value[1], 600);
    EXPECT_EQ(m[0].sub1, 0);
    // the closest point on the segment measured (B's, seen from A's)
    EXPECT_EQ(m[0].y, 30000 + 2 * half + 599);
    EXPECT_EQ(m[0].layer, 1);
    EXPECT_EQ(m[0].id1, a);
    EXPECT_EQ(m[0].id2, b);
    EXPECT_EQ(DrcErrorCount, 1);
    EXPECT_EQ(Check(eA, a, kDrcCount), 0);
    EXPECT_EQ(DrcErrorCount, 2);
    EXPECT_EQ(Markers().size(), 1u);
    EXPECT_EQ(Check(eA, a, kDrcMarkMaze), 0);
    EXPECT_EQ(Cell(27000, 30000, 1) & kCellCodeMask, kCellRuleMark);
    EXPECT_EQ(ScratchDepth(), depth);
    EXPECT_EQ(DrcMode, kDrcFail);
}

TEST_F(DrcConnTest, RouteSpacingExactlyAtTheSpacingPasses) {
    TwoLines(600);
    for (int16_t mode : {kDrcRecord, kDrcFail, kDrcMarkMaze, kDrcCount})
        EXPECT_EQ(Check(eA, a, mode), 1) << mode;
    EXPECT_EQ(DrcErrorCount, 0);
}

TEST_F(DrcConnTest, CrowdedCellsKeepTheCopperTheCheckMustSee) {
    TwoLines(599);
    Crowd(6, 6); // six nets more over every cell of both lines
    for (int16_t mode : {kDrcRecord, kDrcFail, kDrcMarkMaze, kDrcCount})
        EXPECT_EQ(Check(eA, a, mode), 0) << mode;
    EXPECT_EQ(Cell(27000, 30000, 1) & kCellCodeMask, kCellRuleMark);
}

TEST_F(DrcConnTest, ATruncatedNeighbourListBlocksInEveryMode) {
    TwoLines(5000);
    for (int16_t mode : {kDrcRecord, kDrcFail, kDrcMarkMaze, kDrcCount})
        EXPECT_EQ(Check(eA, a, mode), 1) << mode;
    Crowd(kObjListMax + 10, 50); // more neighbours than a list holds
    for (int16_t mode : {kDrcRecord, kDrcFail, kDrcMarkMaze, kDrcCount})
        EXPECT_EQ(Check(eA, a, mode), 0) << mode;
    EXPECT_EQ(Cell(27000, 30000, 1) & kCellCodeMask, kCellRuleMark); // mode 2 marks the range
    EXPECT_EQ(Markers().size(), 0u);
    std::ifstream in(m_folder / "Pelvane.Log", std::ios::binary);
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_NE(log.str().find("Too many collisions: connection " + std::to_string(a)),
              std::string::npos)
        << log.str();
}

TEST_F(DrcConnTest, FullSpaceRecordsEveryViolationAndPasses) {
    TwoLines(100);
    const int32_t c =
        StoreConn(2, {{21000, 30000 - 2 * half - 100, 1}, {33000, 30000 - 2 * half - 100, 0}});
    AddConn(c);
    ASSERT_EQ(MapAll(), 1);
    MzFlags = kMzFullSpace;
    EXPECT_EQ(Check(eA, a, kDrcRecord), 1);
    EXPECT_EQ(Markers().size(), 2u);
    MzFlags = 0;
    EXPECT_EQ(Check(eA, a, kDrcRecord), 0);
}

TEST_F(DrcConnTest, ViaSpacingIsMeasuredFromThePad) {
    // B comes down on layer 2 to a via (pad radius 300 on both layers)
    // just above A's segment on layer 1: one unit inside, then exactly at
    // the spacing
    for (int32_t gap : {599, 600}) {
        ObjTableInit();
        while (MarkerCount() > 0)
            MarkerDelete(MarkerCount());
        const int32_t y = 30000 + half + 300 + gap;
        a = StoreConn(1, {{21000, 30000, 1}, {33000, 30000, 0}});
        b = StoreConn(2, {{27000, y + 6000, 2}, {27000, y, 0, 1}});
        eA = AddConn(a);
        eB = AddConn(b);
        ASSERT_EQ(MapAll(), 1);
        EXPECT_EQ(Check(eA, a, kDrcRecord), gap == 600 ? 1 : 0);
        std::vector<ErrorMarker> m = Markers();
        if (gap == 600) {
            EXPECT_EQ(m.size(), 0u);
            continue;
        }
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].type, kErrKindViaSpacing);
        EXPECT_EQ(m[0].x, 27000);
        EXPECT_EQ(m[0].y, y);
        EXPECT_EQ(m[0].value[0], 599);
        EXPECT_EQ(m[0].value[1], 600);
    }
}

// A range of several pieces passes the copper of another connection whose
// whole reach stays clear of a piece without measuring it: the reach must
// take in the other's widest segment and its via pads, and the range's own
// vias are measured too. One unit inside fails, exactly at the spacing
// passes.
TEST_F(DrcConnTest, CopperBeyondAnotherConnectionsReachIsPassedOnlyWhereItCannotMeet) {
    const int32_t wide = 40 * WidthUnit() / 2; // B's half width in the first case
    const struct {
        const char* what;
        bool viaEnd; // A ends at (27,000, 36,000) in a via whose layer 2 only B meets
        int32_t bWidth;
        std::vector<CrnSpec> (*b)(int32_t gap, int32_t half, int32_t wide);
        int32_t kind; // what the check finds one unit inside
    } cases[] = {
        {"a wide segment below A's first piece", false, 40,
         [](int32_t gap, int32_t half, int32_t wide) {
             const int32_t y = 30000 - half - gap - wide;
             return std::vector<CrnSpec>{{22000, y, 1}, {26000, y, 0}};
         },
         kErrKindRouteSpacing},
        {"a via above A's first piece", false, 10,
         [](int32_t gap, int32_t half, int32_t) {
             const int32_t y = 30000 + half + 300 + gap;
             return std::vector<CrnSpec>{{24000, y + 6000, 2}, {24000, y, 0, 1}};
         },
         kErrKindViaSpacing},
        {"a segment on layer 2 above A's via", true, 10,
         [](int32_t gap, int32_t half, int32_t) {
             const int32_t y = 36000 + 300 + gap + half;
             return std::vector<CrnSpec>{{25000, y, 2}, {29000, y, 0}};
         },
         kErrKindRouteSpacing},
    };
    for (const auto& c : cases)
        for (int32_t gap : {599, 600}) {
            SCOPED_TRACE(std::string(c.what) + (gap == 600 ? " at" : " inside"));
            ObjTableInit();
            while (MarkerCount() > 0)
                MarkerDelete(MarkerCount());
            a = c.viaEnd
                    ? StoreConn(1, {{21000, 30000, 1}, {27000, 30000, 1}, {27000, 36000, 0, 1}})
                    : StoreConn(1, {{21000, 30000, 1},
                                    {27000, 30000, 1},
                                    {27000, 36000, 1},
                                    {33000, 36000, 0}});
            const std::vector<CrnSpec> spec = c.b(gap, half, wide);
            Conn k = ConnOf(2, {spec[0], spec[1]}, c.bWidth);
            b = ConnAdd();
            {
                DbTrustedScope trusted;
                ConnPut(b, &k);
            }
            eA = AddConn(a);
            eB = AddConn(b);
            ASSERT_EQ(MapAll(), 1);
            EXPECT_EQ(Check(eA, a, kDrcRecord), gap == 600 ? 1 : 0);
            const std::vector<ErrorMarker> m = Markers();
            ASSERT_EQ(m.size(), gap == 600 ? 0u : 1u);
            if (gap == 599) {
                EXPECT_EQ(m[0].type, c.kind);
            }
        }
}

TEST_F(DrcConnTest, SameNetCopperPassesUnlessTheNetTestsItself) {
    a = StoreConn(1, {{21000, 30000, 1}, {33000, 30000, 0}});
    b = StoreConn(1, {{21000, 30100, 1}, {33000, 30100, 0}});
    eA = AddConn(a);
    eB = AddConn(b);
    ASSERT_EQ(MapAll(), 1);
    EXPECT_EQ(Check(eA, a, kDrcFail), 1);
    Net n;
    NetGet(1, &n);
    n.flags |= kNetNoShare;
    {
        DbTrustedScope trusted;
        NetPut(1, &n);
    }
    EXPECT_EQ(Check(eA, a, kDrcFail), 0);
    // with the option word 1 same-net connections are tested via to via only
    CheckOptions = kCheckSameNetViasOnly;
    EXPECT_EQ(Check(eA, a, kDrcFail), 1);
}

TEST_F(DrcConnTest, PadOfAnotherNetFailsTheOwnEndPadPasses) {
    const int32_t p1 = AddPad(2, 1, 2); // U2.1 at (39,000, 15,000), net 2
    (void)p1;
    // 1 unit inside the pad's clearance, and exactly at it
    const int32_t x = 39000 - 1800 - 600 - half;
    a = StoreConn(1, {{x + 1, 20000, 1}, {x + 1, 10000, 0}});
    b = StoreConn(1, {{x, 20000, 1}, {x, 10000, 0}});
    eA = AddConn(a);
    eB = AddConn(b);
    ASSERT_EQ(MapAll(), 1);
    EXPECT_EQ(Check(eA, a, kDrcFail), 0);
    EXPECT_EQ(Check(eB, b, kDrcFail), 1);
    // a connection that ends on the pad passes it
    Conn c = *ConnRef(a);
    c.head.toComp = 2;
    c.head.toPin = 1;
    c.crn[1].x = 39000;
    c.crn[1].y = 15000;
    c.crn[0].x = 39000;
    DrcModeScope scope(kDrcFail);
    EXPECT_EQ(DrcCheckConn(eA, &c, 0, 1), 1);
}

// A via off a corner of another net's rectangular pad is measured to the
// corner itself: one that keeps the spacing diagonally passes though it lies
// within the spacing of both lines of the pad's sides.
class DrcCornerTest : public RuleTest {
  protected:
    void SetUp() override {
        RuleTest::SetUp();
        // R1's pin 1, of net 2: the top layer's rectangle 1,500 x 3,000 at
        // (30,000, 30,000)
        OpenBoard("*COMP R1 [30000, 30000] Symbol=2\r\n", 1);
        AddPad(1, 1, 2);
    }
};

TEST_F(DrcCornerTest, ViaOffARectPadCornerIsMeasuredToTheCorner) {
    struct Case {
        int32_t sx, sy; // the corner, by the signs of its sides
        int32_t off;    // the via centre's offset from the corner on both axes
        int32_t pass;   // the gap off x sqrt(2) - 300 (the via pad) keeps 600
    };
    const Case cases[] = {{1, 1, 600, 0}, {-1, 1, 636, 0}, {-1, -1, 637, 1}, {1, -1, 700, 1}};
    std::vector<std::pair<int32_t, int32_t>> vias; // (connection, entry)
    for (const Case& k : cases) {
        const int32_t x = 30000 + k.sx * (750 + k.off), y = 30000 + k.sy * (1500 + k.off);
        // the via's lead on the bottom layer runs away from the pad
        const int32_t c = StoreConn(1, {{x, y + k.sy * 6000, 2}, {x, y, 0, 1}});
        vias.emplace_back(c, AddConn(c));
    }
    ASSERT_EQ(MapAll(), 1);
    for (size_t i = 0; i < vias.size(); ++i) {
        DrcModeScope scope(kDrcFail);
        const Conn* rec = ConnRef(vias[i].first);
        EXPECT_EQ(DrcCheckConn(vias[i].second, rec, 0, rec->head.count - 1), cases[i].pass)
            << "offset " << cases[i].off;
    }
}

} // namespace
