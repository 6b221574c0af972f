// Gathering of neighbours and the clearance stand-ins of the rule checker:
// same-net probes, the order and the stops of the blocker search, obstacle
// kinds, direction masks and transposition, the shove's path copies, the
// contact thresholds, and the map following the journal.
#include <string>
#include <vector>

#include "db/altjournal.h"
#include "db/symbols.h"
#include "db/thru.h"
#include "router/gather.h"
#include "router/maze.h"
#include "router/mzgrid.h"
#include "router/push.h"
#include "router/rulesvc.h"
#include "router/urstate.h"
#include "mapfixture.h"
#include "tracelines.h"

namespace {

std::vector<int16_t> Entries(const ObjList& l) {
    return std::vector<int16_t>(l.entry, l.entry + l.count);
}

// Pads: U1.1 net 2 (p1), U1.2 net 1 (p2). Connections: A of net 1 from
// U1.2 to the right along y = 30,000; B of net 2 across it at x = 24,000.
class GatherTest : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        Open();
        p1 = AddPad(1, 1, 2);
        p2 = AddPad(1, 2, 1);
        a = StoreConn(1, {{21000, 30000, 1}, {27000, 30000, 0}});
        b = StoreConn(2, {{24000, 27000, 1}, {24000, 33000, 0}});
        eA = AddConn(a);
        eB = AddConn(b);
    }
    void SetConnFlags(int32_t n, int32_t flags) {
        Conn c;
        ConnGet(n, &c);
        c.head.flags = uint16_t(flags);
        DbTrustedScope trusted;
        ConnPut(n, &c);
    }
    int32_t p1 = 0, p2 = 0, a = 0, b = 0, eA = 0, eB = 0;
    ObjList list{};
    // The shove's path of A's goal: a track across y 36000 from x 27000 to
    // 33000.
    const Conn path = [] {
        Conn c{};
        c.head.count = 2;
        c.crn[0] = Crn{27000, 36000, 10, 1, 0, 0, 0};
        c.crn[1] = Crn{33000, 36000, 0, 0, 0, 0, 0};
        return c;
    }();
};

TEST_F(GatherTest, SameNetProbesAreFreeAndPadsComeFirst) {
    ASSERT_EQ(MapAll(), 1);
    EXPECT_EQ(GatherIsEmpty(21000, 30000, 22500, 30000, kProbeSeg, 1, 300, eA, 0), 1);
    EXPECT_EQ(GatherSegBlockers(21000, 30000, 22500, 30000, kProbeSeg, 1, 300, eA, &list, 0, 0), 1);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(GatherSegBlockers(15000, 30000, 27000, 30000, kProbeSeg, 1, 300, eA, &list, 0, 0), 1);
    EXPECT_EQ(Entries(list), (std::vector<int16_t>{int16_t(p1), int16_t(eB)}));
    EXPECT_EQ(GatherIsEmpty(15000, 30000, 27000, 30000, kProbeSeg, 1, 300, eA, 0), 0);
    GatherBox(15000, 30000, 27000, 30000, kProbeSeg, 1, 300, &list);
    EXPECT_EQ(list.count, 4); // both pads and both connections, nothing of the same net spared
    EXPECT_FATAL(GatherSegBlockers(0, 0, 1, 1, 0, 1, 0, 0, &list, 0, 0), 2167020);
    EXPECT_FATAL(GatherSegBlockers(0, 0, 1, 1, 0, 3, 0, eA, &list, 0, 0), 2167022);
    EXPECT_FATAL(GatherSegBlockers(0, 0, 1, 1, 0, 1, 0, eA, &list, 0, 3), 2167023);
    EXPECT_FATAL(GatherIsEmpty(0, 0, 1, 1, 0, 1, 0, eB + 1, 0), 2167031);
    EXPECT_FATAL(GatherIsEmpty(0, 0, 1, 1, 0, 0, 0, eA, 0), 2167032);
    EXPECT_FATAL(GatherBox(0, 0, 1, 1, 0, 3, 0, &list), 2167012);
    ObjTableReset();
    EXPECT_FATAL(GatherBox(0, 0, 1, 1, 0, 1, 0, &list), 2167011);
    EXPECT_FATAL(GatherIsEmpty(0, 0, 1, 1, 0, 1, 0, 2, 0), 2167030);
}

TEST_F(GatherTest, UnmovableConnectionsEndTheBlockerSearch) {
    SetConnFlags(b, kConnNoShove);
    ASSERT_EQ(MapAll(), 1);
    EXPECT_EQ(GatherSegBlockers(15000, 30000, 27000, 30000, kProbeSeg, 1, 300, eA, &list, 0, 0), 0);
    EXPECT_EQ(Entries(list), (std::vector<int16_t>{int16_t(eB)}));
    SetConnFlags(b, 0);
    ObjEntry(eB)->flags |= kObjFlagPushed; // already being pushed
    EXPECT_EQ(GatherSegBlockers(21000, 30000, 27000, 30000, kProbeSeg, 1, 300, eA, &list, 0, 0), 0);
    EXPECT_EQ(Entries(list), (std::vector<int16_t>{int16_t(eB)}));
}

TEST_F(GatherTest, DirectionMasksAndTransposition) {
    ASSERT_EQ(MapAll(), 1);
    // B lies wholly at greater x than the probe.
    EXPECT_EQ(GatherSegBlockers(21000, 30000, 23500, 30000, kProbeSeg, 1, 300, eA, &list, 0, 0), 1);
    EXPECT_EQ(Entries(list), (std::vector<int16_t>{int16_t(eB)}));
    EXPECT_EQ(GatherSegBlockers(21000, 30000, 23500, 30000, kProbeSeg, 1, 300, eA, &list, 0, 4), 1);
    EXPECT_EQ(list.count, 0);
    // Transposed: the probe's x and y are exchanged and 4 masks greater y,
    // which B is not wholly at.
    EXPECT_EQ(GatherSegBlockers(30000, 21000, 30000, 23500, kProbeSeg, 1, 300, eA, &list, 1, 4), 1);
    EXPECT_EQ(Entries(list), (std::vector<int16_t>{int16_t(eB)}));
    // Transposed 8 masks smaller y: B lies wholly below the probe.
    EXPECT_EQ(GatherSegBlockers(34000, 23500, 34000, 24500, kProbeSeg, 1, 300, eA, &list, 1, 8), 1);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(GatherSegBlockers(34000, 23500, 34000, 24500, kProbeSeg, 1, 300, eA, &list, 1, 0), 1);
    EXPECT_EQ(Entries(list), (std::vector<int16_t>{int16_t(eB)}));
}

TEST_F(GatherTest, ObstacleKinds) {
    const int32_t shav = StoreObs(kObsShavable, 1, kObsNoNet,
                                  {{30000, 39000}, {33000, 39000}, {33000, 42000}, {30000, 42000}});
    const int32_t keep = StoreObs(kObsRouteKeepout, 1, kObsNoNet,
                                  {{36000, 39000}, {39000, 39000}, {39000, 42000}, {36000, 42000}});
    const int32_t avoid = StoreObs(
        kObsAvoid, 1, kObsNoNet, {{24000, 39000}, {27000, 39000}, {27000, 42000}, {24000, 42000}});
    const int32_t board =
        StoreObs(kObsBoardOutline, 0, kObsNoNet,
                 {{12000, 12000}, {48000, 12000}, {48000, 48000}, {12000, 48000}, {12000, 12000}});
    const int32_t eS = AddObs(shav), eK = AddObs(keep), eV = AddObs(avoid), eO = AddObs(board);
    ASSERT_EQ(MapAll(), 1);
    EXPECT_EQ(GatherSegBlockers(28500, 40500, 34500, 40500, kProbeSeg, 1, 300, eA, &list, 0, 0), 1);
    EXPECT_EQ(Entries(list), (std::vector<int16_t>{int16_t(eS)}));
    EXPECT_EQ(GatherSegBlockers(34500, 40500, 40500, 40500, kProbeSeg, 1, 300, eA, &list, 0, 0), 0);
    EXPECT_EQ(Entries(list), (std::vector<int16_t>{int16_t(eK)}));
    EXPECT_EQ(GatherIsEmpty(22500, 40500, 28000, 40500, kProbeSeg, 1, 300, eA, 0), 1); // Avoid
    EXPECT_EQ(GatherTestObs(22500, 40500, 28000, 40500, 0, 1, 300, eV, 0, 0), kTouchNone);
    // Wholly inside the Board outline, and leaving it.
    EXPECT_EQ(GatherIsEmpty(30000, 20000, 31500, 20000, kProbeSeg, 1, 300, eA, 0), 1);
    EXPECT_EQ(GatherTestObs(30000, 20000, 31500, 20000, 0, 1, 300, eO, 0, 0), kTouchNone);
    EXPECT_EQ(GatherTestObs(30000, 13500, 30000, 10500, 0, 1, 300, eO, 0, 0), kTouchFixed);
    // Inside, but within the spacing and reach of an edge: the push and the
    // via clearing cannot lay copper there.
    EXPECT_EQ(GatherTestObs(12500, 20000, 12500, 22000, 0, 1, 300, eO, 0, 0), kTouchFixed);
    EXPECT_EQ(GatherIsEmpty(12500, 20000, 12500, 22000, kProbeSeg, 1, 300, eA, 0), 0);
    EXPECT_EQ(GatherTestObs(14000, 20000, 14000, 22000, 0, 1, 300, eO, 0, 0), kTouchNone);
    EXPECT_EQ(GatherIsEmpty(30000, 13500, 30000, 10500, kProbeSeg, 1, 300, eA, 0), 0);
}

TEST_F(GatherTest, ContactThresholds) {
    // A via of net 2 at (30,000, 21,000): reach 600 + 300 (+ g).
    const int32_t v = StoreConn(2, {{30000, 21000, 1, 1}, {33000, 21000, 0}});
    const Conn* rv = ConnRef(v);
    EXPECT_EQ(GatherTestConn(29000, 20101, 31000, 20101, kProbeSeg, 2, 0, rv, 0, 0), kTouchPush);
    EXPECT_EQ(GatherTestConn(29000, 20100, 31000, 20100, kProbeSeg, 2, 0, rv, 0, 0), kTouchNone);
    // A segment of width 0 reaches 1 only.
    const int32_t z = StoreConn(2, {{30000, 18000, 1}, {33000, 18000, 0}}, 0);
    EXPECT_EQ(GatherTestConn(31000, 17000, 31000, 18000, kProbeSeg, 1, 500, ConnRef(z), 0, 0),
              kTouchPush);
    EXPECT_EQ(GatherTestConn(31000, 17000, 31000, 17999, kProbeSeg, 1, 500, ConnRef(z), 0, 0),
              kTouchNone);
    // Connections sharing an end with the probing connection never touch.
    Conn c;
    ConnGet(z, &c);
    c.head.fromComp = 1;
    c.head.fromPin = 1;
    {
        DbTrustedScope trusted;
        ConnPut(z, &c);
        Conn d;
        ConnGet(a, &d);
        d.head.fromComp = 1;
        d.head.fromPin = 1;
        ConnPut(a, &d);
    }
    EXPECT_EQ(GatherTestConn(31000, 17000, 31000, 18000, kProbeSeg, 1, 500, ConnRef(z), eA, 0),
              kTouchNone);
}

// A via at the last corner and the vias of free ends count like any other.
TEST_F(GatherTest, LastCornerAndFreeEndViasTouch) {
    const int32_t last = StoreConn(2, {{33000, 21000, 1}, {30000, 21000, 0, 1}});
    EXPECT_EQ(GatherTestConn(29000, 20101, 31000, 20101, kProbeSeg, 2, 0, ConnRef(last), 0, 0),
              kTouchPush);
    // A connection of net 2 on layer 1 from (30,000, 21,000): the free ends'
    // pins name via type 1 or none; the probe runs on layer 2.
    const int32_t free = StoreConn(2, {{30000, 21000, 1}, {33000, 21000, 1}});
    auto touches = [&](int32_t fromPin, int32_t toPin, bool swapped) {
        Conn c;
        ConnGet(free, &c);
        c.head.fromComp = c.head.toComp = 0;
        c.head.fromPin = int16_t(fromPin);
        c.head.toPin = int16_t(toPin);
        if ((c.crn[0].x == 30000) == swapped) std::swap(c.crn[0], c.crn[1]);
        {
            DbTrustedScope trusted;
            ConnPut(free, &c);
        }
        return GatherTestConn(29000, 20101, 31000, 20101, kProbeSeg, 2, 0, ConnRef(free), 0, 0);
    };
    EXPECT_EQ(touches(1, 0, false), kTouchPush);
    EXPECT_EQ(touches(0, 1, true), kTouchPush);
    EXPECT_EQ(touches(0, 0, true), kTouchNone);
    // The clearance stand-in sees the free end's via too.
    RuleServicesInstall(&RuleServicesProvisional());
    touches(0, 1, true);
    ASSERT_EQ(MapAll(), 1);
    const int32_t e = AddConn(free);
    ConnMap(ConnRef(free), e, 0, 1000, 0);
    const int32_t probe = StoreConn(1, {{29000, 20101, 2}, {31000, 20101, 0}});
    const int32_t eP = AddConn(probe);
    EXPECT_EQ(DrcCheckConn(eP, ConnRef(probe), 0, 1), 0);
}

TEST_F(GatherTest, TheShovesPathCopiesBlockAsTheGoal) {
    ASSERT_EQ(MapAll(), 1);
    UrAllocRecords();
    Goal()->objIndex = int16_t(eA);
    GatherSetShovePaths(nullptr, &path);
    EXPECT_EQ(GatherSegBlockers(30000, 36300, 30000, 37500, kProbeSeg, 1, 300, eB, &list, 0, 0), 0);
    EXPECT_EQ(Entries(list), (std::vector<int16_t>{int16_t(eA)}));
    g_lines.clear();
    DebugSetTraceReceiver(&Collect);
    g_verbose = 1;
    EXPECT_EQ(GatherIsEmpty(30000, 36300, 30000, 37500, kProbeSeg, 1, 300, eB, 0), 0);
    g_verbose = 0;
    DebugSetTraceReceiver(nullptr);
    EXPECT_EQ(g_lines,
              (std::vector<std::string>{"*GatherIsEmpty: goal blocks obj=" + std::to_string(eA)}));
    // The goal's own probes are not blocked by its path.
    EXPECT_EQ(GatherIsEmpty(30000, 36300, 30000, 37500, kProbeSeg, 1, 300, eA, 0), 1);
    GatherSetShovePaths(nullptr, nullptr);
    EXPECT_EQ(GatherIsEmpty(30000, 36300, 30000, 37500, kProbeSeg, 1, 300, eB, 0), 1);
}

// The search of both sides of a probe answers as the two searches of one
// side each would: lists, their order and the stops, plain and transposed,
// for movable and fixed blockers and for the shove's path.
TEST_F(GatherTest, BothSidesAnswerAsTwoSearches) {
    struct Probe {
        int32_t x1, y1, x2, y2, transposed;
    };
    const Probe probes[] = {
        {21000, 30000, 23500, 30000, 0}, // B wholly on one side
        {15000, 30000, 27000, 30000, 0}, // a pad and B
        {30000, 21000, 30000, 23500, 1}, // transposed
        {34000, 23500, 34000, 24500, 1}, // transposed, B wholly on one side
        {30000, 36300, 30000, 37500, 0}, // across the shove's path
    };
    ObjList below{}, above{}, one{};
    auto check = [&](int32_t entry) {
        for (const Probe& p : probes) {
            SCOPED_TRACE(testing::Message() << p.x1 << "," << p.y1 << " entry " << entry);
            int32_t freeBelow = -1, freeAbove = -1;
            GatherSegBlockerSides(p.x1, p.y1, p.x2, p.y2, kProbeSeg, 1, 300, entry, p.transposed,
                                  &below, &freeBelow, &above, &freeAbove);
            EXPECT_EQ(freeBelow, GatherSegBlockers(p.x1, p.y1, p.x2, p.y2, kProbeSeg, 1, 300, entry,
                                                   &one, p.transposed, kDirBelowX));
            EXPECT_EQ(Entries(below), Entries(one));
            EXPECT_EQ(freeAbove, GatherSegBlockers(p.x1, p.y1, p.x2, p.y2, kProbeSeg, 1, 300, entry,
                                                   &one, p.transposed, kDirAboveX));
            EXPECT_EQ(Entries(above), Entries(one));
        }
    };
    ASSERT_EQ(MapAll(), 1);
    check(eA);
    check(eB);
    SetConnFlags(b, kConnNoShove);
    check(eA);
    SetConnFlags(b, 0);
    UrAllocRecords();
    Goal()->objIndex = int16_t(eA);
    GatherSetShovePaths(nullptr, &path);
    check(eB);
    GatherSetShovePaths(nullptr, nullptr);
    EXPECT_FATAL(GatherSegBlockerSides(0, 0, 1, 1, 0, 1, 0, 0, 0, &below, nullptr, &above, nullptr),
                 2167020);
}

// The four pushes of a via pad from one place share the probe's gathering:
// each direction answers as its own search would, with the pads set aside
// by their pins, for pads standing where their component stood before the
// current level too, and for the shove's path.
TEST_F(GatherTest, AProbeSharedByItsDirectionsAnswersAsSeparateSearches) {
    struct Point {
        int32_t x, y;
    };
    const Point points[] = {
        {24000, 30000}, // on A and B
        {22500, 31000}, // beside U1.2 and B
        {18000, 30000}, // between U1.1 and U1.2
        {15000, 33000}, // above U1.1
        {24900, 29000}, // right of B
        {30000, 36300}, // on the shove's path
    };
    struct Side {
        int32_t transposed, direction;
    };
    const Side sides[] = {{0, kDirBelowX}, {0, kDirAboveX}, {1, kDirBelowX}, {1, kDirAboveX}};
    ObjList shared{};
    auto check = [&](int32_t entry) {
        for (const Point& p : points) {
            SCOPED_TRACE(testing::Message() << p.x << "," << p.y << " entry " << entry);
            std::vector<int32_t> alone, together;
            std::vector<std::vector<int16_t>> aloneLists, togetherLists;
            for (const Side& s : sides) {
                const int32_t x = s.transposed ? p.y : p.x, y = s.transposed ? p.x : p.y;
                alone.push_back(GatherSegBlockers(x, y, x, y, kProbeVia, 1, 900, entry, &list,
                                                  s.transposed, s.direction));
                aloneLists.push_back(Entries(list));
            }
            {
                GatherShareScope share;
                for (const Side& s : sides) {
                    const int32_t x = s.transposed ? p.y : p.x, y = s.transposed ? p.x : p.y;
                    together.push_back(GatherSegBlockers(x, y, x, y, kProbeVia, 1, 900, entry,
                                                         &shared, s.transposed, s.direction));
                    togetherLists.push_back(Entries(shared));
                }
            }
            EXPECT_EQ(together, alone);
            EXPECT_EQ(togetherLists, aloneLists);
        }
    };
    ASSERT_EQ(MapAll(), 1);
    UrAllocRecords();
    Goal()->objIndex = int16_t(eA);
    GatherSetShovePaths(nullptr, &path);
    check(eA);
    check(eB);
    // U1 moved up inside a journal level: its pads are measured, and set
    // aside by their pins, where they stood.
    AltPush();
    Component u;
    AltSave(kRecComponent, 1, &u);
    u.y += 6000;
    AltPut(kRecComponent, 1, 0, &u);
    ObjEntry(p1)->flags |= kObjFlagLatest;
    ObjEntry(p2)->flags |= kObjFlagLatest;
    check(eB);
    AltPop(false);
    GatherSetShovePaths(nullptr, nullptr);
}

// A push that stores a connection between two directions of a shared
// probe: the next direction gathers anew and meets the connection pushed
// into its reach.
TEST_F(GatherTest, AStoredPushRenewsASharedProbe) {
    const int32_t c = AddConn(StoreConn(2, {{24000, 38000, 1}, {24000, 52000, 0}}));
    ASSERT_EQ(MapAll(), 1);
    AltPush();
    {
        GatherShareScope share;
        EXPECT_EQ(GatherSegBlockers(26100, 45000, 26100, 45000, kProbeVia, 1, 900, eA, &list, 0,
                                    kDirBelowX),
                  1);
        EXPECT_EQ(list.count, 0);
        const uint32_t stores = PushStoreCount();
        EXPECT_EQ(MzPush(23000, 44000, 46000, kPushSeg, 1, 300, eA, 1, 0), 0);
        EXPECT_EQ(PushStoreCount(), stores + 1);
        EXPECT_EQ(GatherSegBlockers(26100, 45000, 26100, 45000, kProbeVia, 1, 900, eA, &list, 0,
                                    kDirAboveX),
                  1);
        EXPECT_EQ(Entries(list), (std::vector<int16_t>{int16_t(c)}));
    }
    AltPop(false);
}

TEST_F(GatherTest, NeighboursOfACornerRange) {
    ASSERT_EQ(MapAll(), 1);
    const int32_t n = StoreConn(1, {{12000, 33000, 1}, {24000, 33000, 2, 1}, {24000, 39000, 0}});
    GatherNeighbours(ConnRef(n), 0, 2, &list);
    std::vector<int16_t> got = Entries(list);
    EXPECT_NE(std::find(got.begin(), got.end(), p1), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), eB), got.end());
    EXPECT_FATAL(GatherNeighbours(ConnRef(n), -1, 2, &list), 2167080);
    EXPECT_FATAL(GatherNeighbours(ConnRef(n), 1, 3, &list), 2167082);
    ObjTableReset();
    EXPECT_FATAL(GatherNeighbours(ConnRef(n), 0, 2, &list), 2167081);
}

TEST_F(GatherTest, ClearanceStandIns) {
    RuleServicesInstall(&RuleServicesProvisional());
    ASSERT_EQ(MapAll(), 1);
    // Net 1 along y against U1.1 (net 2, radius 1,800): 1,800 + 300 + 600.
    const int32_t n = StoreConn(1, {{12000, 32700, 1}, {18000, 32700, 0}});
    const int32_t e = AddConn(n);
    Conn c;
    ConnGet(n, &c);
    EXPECT_EQ(DrcCheckConn(e, &c, 0, 1), 1);
    c.crn[0].y = c.crn[1].y = 32699;
    EXPECT_EQ(DrcCheckConn(e, &c, 0, 1), 0);
    EXPECT_EQ(DrcCheckConn(0, &c, 0, 1), 1);
    EXPECT_FATAL(DrcCheckConn(e, &c, -1, 1), 2166080);
    EXPECT_FATAL(DrcCheckConn(e, &c, 0, 2), 2166082);
    // A via over a pad of another net.
    Conn v{};
    v.head.net = 1;
    v.head.count = 1;
    v.crn[0] = Crn{15000, 30000, 0, 0, 0, 1, 0};
    EXPECT_EQ(DrcCheckConn(e, &v, 0, 0), 0);
    UrAllocRecords();
    Goal()->objIndex = int16_t(e);
    EXPECT_EQ(ClearAllVias(&v), 0);
    v.crn[0].y = 36000;
    EXPECT_EQ(DrcCheckConn(e, &v, 0, 0), 1);
    EXPECT_EQ(ClearAllVias(&v), 1);
    EXPECT_EQ(ClearAllJumpers(&c), 1); // no jumper layer
}

TEST_F(GatherTest, TheMapFollowsTheJournal) {
    const int32_t n = StoreConn(1, {{24000, 36000, 1}, {30000, 36000, 0}});
    const int32_t e = AddConn(n);
    const int32_t o = StoreObs(kObsRouteKeepout, 2, kObsNoNet,
                               {{36000, 36000}, {39000, 36000}, {39000, 39000}, {36000, 39000}});
    const int32_t eo = AddObs(o);
    const int32_t loose =
        StoreObs(kObsRouteKeepout, 2, kObsNoNet, {{36000, 15000}, {39000, 15000}, {39000, 18000}});
    ASSERT_EQ(MapAll(), 1);
    EXPECT_TRUE(Holds(e, 18, 24, 1));
    EXPECT_TRUE(Holds(eo, 25, 25, 2));
    AltPush();
    Conn moved;
    ConnGet(n, &moved);
    moved.crn[0].y = moved.crn[1].y = 42000;
    AltPut(kRecConn, n, 0, &moved);
    Obstacle shifted;
    ObsGet(o, &shifted);
    for (int32_t i = 0; i < shifted.head.count; ++i)
        shifted.pt[i].y -= 12000;
    ObsBox(&shifted);
    AltPut(kRecObstacle, o, 0, &shifted);
    Obstacle other;
    ObsGet(loose, &other);
    AltPut(kRecObstacle, loose, 0, &other); // no entry in the window: skipped
    Net net;
    NetGet(1, &net);
    AltPut(kRecNet, 1, 0, &net); // ignored
    g_debug = 1;                 // failed expectations fatal: an obstacle item is not followed here
    EXPECT_FATAL(MapAltOriginals(1), 2161050);
    g_debug = 0;
    ConnMap(ConnRef(n), e, 0, 1, 0);
    MapAltOriginals(1);
    EXPECT_FALSE(Holds(e, 18, 24, 1));
    EXPECT_TRUE(Holds(eo, 25, 25, 2)); // obstacles are not followed here
    MapAltChanges(0);
    EXPECT_TRUE(Holds(e, 18, 28, 1));
    // Undoing the level: the current images out, the saved ones back in.
    ObsMap(eo, &shifted, 0);
    EXPECT_TRUE(Holds(eo, 25, 17, 2));
    MapAltRestore();
    EXPECT_FALSE(Holds(e, 18, 28, 1));
    EXPECT_TRUE(Holds(e, 18, 24, 1));
    EXPECT_FALSE(Holds(eo, 25, 17, 2));
    EXPECT_TRUE(Holds(eo, 25, 25, 2));
    AltPop(false);
}

} // namespace

namespace {

TEST_F(GatherTest, PadsMarkedLatestAreMeasuredWhereTheyStood) {
    ASSERT_EQ(MapAll(), 1);
    // U1 moves 6,000 up inside a journal level; its pin 1 pad is probed at
    // the old place.
    AltPush();
    Component u;
    AltSave(kRecComponent, 1, &u);
    u.y += 6000;
    AltPut(kRecComponent, 1, 0, &u);
    EXPECT_EQ(GatherTestPad(12000, 30000, 18000, 30000, kProbeSeg, 1, 300, p1, 0, 0), kTouchNone);
    ObjEntry(p1)->flags |= kObjFlagLatest;
    EXPECT_EQ(GatherTestPad(12000, 30000, 18000, 30000, kProbeSeg, 1, 300, p1, 0, 0), kTouchPad);
    EXPECT_EQ(GatherTestPad(12000, 36000, 18000, 36000, kProbeSeg, 1, 300, p1, 0, 0), kTouchNone);
    AltPop(false);
}

// A link past the corner of a square pad of another net: the rule check
// widens the square by the spacing with square corners, so a slanted link
// 1,000 from the corner (more than 300 + 600 in true distance) is refused
// beside a square pad and laid beside a round one; other probes measure the
// true distance.
TEST_F(GatherTest, LinksKeepOffASquarePadsWidenedCorner) {
    ASSERT_EQ(MapAll(), 1);
    // Slanted probes x + y = c across the diagonal beyond U1.1's corner
    // (16,800, 31,800).
    auto link = [&](int32_t c) {
        return GatherLinkIsEmpty(c - 32007, 32007, c - 33007, 33007, kProbeSeg, 1, 300, eA, 0);
    };
    auto plain = [&](int32_t c) {
        return GatherIsEmpty(c - 32007, 32007, c - 33007, 33007, kProbeSeg, 1, 300, eA, 0);
    };
    EXPECT_EQ(link(50014), 1); // the round pad, 1,000 away
    PlacedPin pin;
    CompPinXY(1, 1, &pin);
    ThruCode t;
    ThruGet(pin.thru, &t);
    t.layer[1].shape[0].code = uint8_t(kPadSquare);
    for (int32_t& e : t.layer[1].shape[0].ext)
        e = 1800;
    {
        DbTrustedScope trusted;
        ThruPut(pin.thru, &t);
    }
    EXPECT_EQ(link(50014), 0);  // 151 from the widened corner
    EXPECT_EQ(plain(50014), 1); // 1,000 from the copper
    EXPECT_EQ(link(50368), 1);  // 401 from the widened corner
    EXPECT_EQ(plain(49800), 0); // 848 from the copper, nearer than 300 + 600
}

TEST_F(GatherTest, TheMazeShadowFollowsMappingAndUnmapping) {
    ASSERT_EQ(MapAll(), 1);
    const int32_t n = StoreConn(2, {{24000, 42000, 1}, {33000, 42000, 0}});
    const int32_t e = AddConn(n);
    const int32_t x = MzX(27000), y = MzY(42000);
    EXPECT_EQ(MazeGet(x, y, 1), kCellFree);
    ConnMap(ConnRef(n), e, 0, 1, 0);
    EXPECT_NE(MazeGet(x, y, 1), kCellFree);
    ConnMap(ConnRef(n), e, 0, 1, 1);
    EXPECT_EQ(MazeGet(x, y, 1), kCellFree);
}

} // namespace
