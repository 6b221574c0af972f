// Seeding the ends of a gap: one cell and its neighbours, pads on and off
// the half grid, the window edge, a whole gap seeded and searched, and the
// pads and routes shared with the gap's end.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "db/conns.h"
#include "db/nets.h"
#include "router/costs.h"
#include "router/maze.h"
#include "router/seed.h"
#include "router/wave.h"
#include "seedfixture.h"

namespace {

TEST_F(SeedTest, SeedCellQueuesOrMarks) {
    OpenSeed();
    // Side 1 queues: the cell at its cost, the neighbours at cost + step
    // (layer 1: 4 along x, 27 along y).
    ASSERT_EQ(mzSeedCell(40, 40, 1, 0x39, 10, 1), 1);
    EXPECT_EQ(MazeGet(40, 40, 1), 0x39);
    EXPECT_EQ(MazeGet(41, 40, 1), 0); // queued neighbours are not marked
    std::vector<Queued> q = Drain();
    ASSERT_EQ(q.size(), 5u);
    EXPECT_EQ(q[0].cost, 10);
    int32_t costs[0x40] = {};
    for (const Queued& k : q)
        costs[k.dir & 0x3F] = k.cost;
    EXPECT_EQ(costs[0x34], 14);
    EXPECT_EQ(costs[0x32], 14);
    EXPECT_EQ(costs[0x33], 37);
    EXPECT_EQ(costs[0x31], 37);
    // Again on the marked cell: refused by the queue, but already the code.
    EXPECT_EQ(mzSeedCell(40, 40, 1, 0x39, 10, 1), 1);
    WaveReset();
    // Side 0 marks the cell and the free neighbours, keeping mark bits; a
    // neighbour with mark 2 alone is kept.
    MazeSet(60, 41, 1, 0x40);
    MazeSet(59, 40, 1, 0xC0);
    ASSERT_EQ(mzSeedCell(60, 40, 1, 0x19, 0, 1), 1);
    EXPECT_EQ(WaveEntryCount(), 0);
    EXPECT_EQ(MazeGet(60, 40, 1), 0x19);
    EXPECT_EQ(MazeGet(61, 40, 1), 0x14);
    EXPECT_EQ(MazeGet(59, 40, 1), 0xD2);
    EXPECT_EQ(MazeGet(60, 41, 1), 0x40);
    EXPECT_EQ(MazeGet(60, 39, 1), 0x11);
    EXPECT_EQ(mzSeedCell(60, 40, 1, 0x19, 0, 1), 0); // marked: refused
    MazeSet(30, 30, 1, 0x40);
    EXPECT_EQ(mzSeedCell(30, 30, 1, 0x19, 0, 1), 0);
    // Queue mode with vias: a via seed on layer 2 at the via's cost.
    Goal()->viasAllowed = 1;
    ASSERT_EQ(mzSeedCell(50, 50, 1, 0x39, 0, 1), 1);
    bool via = false;
    for (const Queued& k : Drain())
        if (k.layer == 2) {
            via = true;
            EXPECT_EQ(k.dir, 0x21);
            EXPECT_EQ(k.cost, ViaCost(g_viaPair[1][2]));
        }
    EXPECT_TRUE(via);
    g_maze.mazeIndex[2] = 0;
    EXPECT_FATAL(mzSeedCell(50, 50, 2, 0x39, 0, 1), 2174005);
}

TEST_F(SeedTest, PadsOnAndOffTheHalfGrid) {
    OpenSeed("*COMP U3 [24400, 12000] Symbol=1\r\n");
    GoalGap();
    EXPECT_EQ(padExit(0, 3, 0x20, 100, 200), 0);
    // U1.1 at (15,000, 30,000) lies on a grid point: its centre only.
    ASSERT_EQ(padExit(1, 1, 0x20, 0, 0), 1);
    std::vector<ExitNode> e = Exits();
    ASSERT_EQ(e.size(), 2u);
    for (const ExitNode& n : e) {
        EXPECT_EQ(n.kind, kExitPadCentre);
        EXPECT_EQ(n.x, MzX(15000));
        EXPECT_EQ(n.y, MzY(30000));
        EXPECT_EQ(n.side, 1);
    }
    EXPECT_EQ(MazeGet(MzX(15000), MzY(30000), 2), 0x39);
    ExitListReset();
    WaveReset();
    // U3.1 at (24,400, 12,000) is off the half grid in x: left through the
    // cells beside it, never at its centre.
    ASSERT_EQ(padExit(3, 1, 0, 0, 0), 1);
    e = Exits();
    ASSERT_FALSE(e.empty());
    int32_t kinds = 0;
    for (const ExitNode& n : e) {
        EXPECT_TRUE(n.kind == kExitPadX || n.kind == kExitPadY) << n.kind;
        kinds |= 1 << n.kind;
        EXPECT_EQ(n.side, 0);
        EXPECT_EQ(MazeGet(n.x, n.y, n.layer) & 0x3F, 0x19);
    }
    EXPECT_EQ(kinds, (1 << kExitPadX) | (1 << kExitPadY)); // left along x and along y
}

// On a finer grid more pins fall on the half grid. A centre cell that takes
// no seed (a rule mark of an earlier check) must not leave such a pin
// without seeds: it is left by its exit walks as a pin off the half grid.
TEST_F(SeedTest, APinWhoseCentreTakesNoSeedIsLeftByItsWalks) {
    OpenSeed();
    GoalGap();
    const int32_t cx = MzX(15000), cy = MzY(30000);
    for (int32_t l : {1, 2})
        MazeSet(cx, cy, l, 0x80 | kCellRuleMark);
    ASSERT_EQ(padExit(1, 1, 0x20, 0, 0), 1);
    int32_t seeded = 0;
    for (const ExitNode& n : Exits()) {
        if (n.kind == kExitPadCentre) continue;
        EXPECT_TRUE(n.kind == kExitPadX || n.kind == kExitPadY) << n.kind;
        if ((MazeGet(n.x, n.y, n.layer) & 0x3F) == 0x39) ++seeded;
    }
    EXPECT_GT(seeded, 0);
    EXPECT_EQ(MazeGet(cx, cy, 1), 0x80 | kCellRuleMark); // the mark stays
}

// A pad on the half grid whose centre is refused: walked out only when the
// centre holds a rule mark. A pad met twice while its end is seeded (its
// own exit, then as a pad shared with the net's other connections) finds
// its centre already holding the end's seed, and a point that failed
// outright (the temporary mark) stays shut: neither gets walks beside it.
TEST_F(SeedTest, OnlyARuleMarkedCentreSendsThePinToItsWalks) {
    const struct {
        const char* name;
        int32_t centre; // the centre cells' byte before the seeding (-1: seeded once)
        bool walks;
    } cases[] = {{"rule mark", 0x80 | kCellRuleMark, true},
                 {"temporary mark", 0x80 | kCellTempMark, false},
                 {"seeded already", -1, false}};
    OpenSeed();
    GoalGap();
    const int32_t cx = MzX(15000), cy = MzY(30000), reach = 10;
    // The cells around the pad, restored before every case.
    std::vector<int32_t> around;
    auto eachCell = [&](auto&& f) {
        for (int32_t l : {1, 2})
            for (int32_t y = cy - reach; y <= cy + reach; ++y)
                for (int32_t x = cx - reach; x <= cx + reach; ++x)
                    f(x, y, l);
    };
    eachCell([&](int32_t x, int32_t y, int32_t l) { around.push_back(MazeGet(x, y, l)); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        size_t i = 0;
        eachCell([&](int32_t x, int32_t y, int32_t l) { MazeSet(x, y, l, around[i++]); });
        ExitListReset();
        if (c.centre < 0)
            ASSERT_EQ(padExit(1, 1, 0, 0, 0), 1);
        else
            for (int32_t l : {1, 2})
                MazeSet(cx, cy, l, c.centre);
        ExitListReset();
        ASSERT_EQ(padExit(1, 1, 0, 0, 0), 1);
        int32_t walked = 0;
        for (const ExitNode& n : Exits()) {
            if (n.kind == kExitPadCentre) continue;
            EXPECT_TRUE(n.kind == kExitPadX || n.kind == kExitPadY) << n.kind;
            walked += (MazeGet(n.x, n.y, n.layer) & 0x3F) == 0x19;
        }
        EXPECT_EQ(walked > 0, c.walks);
        EXPECT_EQ(MazeGet(cx, cy, 1), c.centre < 0 ? 0x19 : c.centre); // the centre keeps its byte
    }
}

// An end pad whose cells all carry rule marks of earlier failed checks
// would take no seed and leave its connection unroutable: the end is walked
// again with those marks yielding to a lead that keeps the rules, and the
// marks of the seeded cell and the cells beside it are lifted so that the
// search can leave it. Marks farther out stay, and an end that took a seed
// in the ordinary walks keeps every mark unless the walk over the marks is
// asked for (an end whose seeds the marks wall in).
TEST_F(SeedTest, AnEndWithoutSeedsIsWalkedOverTheRuleMarksBesideIt) {
    const struct {
        const char* name;
        bool layer2Marked; // layer 1 is always marked
        bool leadsOverMarks; // walked again though the end took seeds
        bool lifted;
    } cases[] = {{"every cell marked", true, false, true},
                 {"one layer free", false, false, false},
                 {"one layer free, walked over the marks anyway", false, true, true}};
    OpenSeed("*COMP U3 [24400, 12000] Symbol=1\r\n");
    GoalGap();
    PutEnds(Goal()->conn, 1, 1, 3, 1); // the second end: U3.1, off the half grid
    const int32_t px = MzX(24400), py = MzY(12000), away = 8;
    // Every free cell of the maze takes the mark, so that no walk can pass
    // beyond the marks.
    std::vector<int32_t> maze;
    auto eachCell = [&](auto&& f) {
        for (int32_t l : {1, 2})
            for (int32_t y = 0; y < g_mzGrid.r; ++y)
                for (int32_t x = 0; x < g_mzGrid.w; ++x)
                    f(x, y, l);
    };
    eachCell([&](int32_t x, int32_t y, int32_t l) { maze.push_back(MazeGet(x, y, l)); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WaveReset();
        size_t i = 0;
        eachCell([&](int32_t x, int32_t y, int32_t l) {
            const int32_t v = maze[i++];
            MazeSet(x, y, l, (l == 1 || c.layer2Marked) && !(v & kCellLow6) ? kCellRuleMark : v);
        });
        ASSERT_EQ(SeedExits(c.leadsOverMarks), 1);
        int32_t seeded = 0;
        for (const ExitNode& n : Exits()) {
            if (n.side || (MazeGet(n.x, n.y, n.layer) & kCellLow6) != kDirSeed) continue;
            EXPECT_TRUE(n.kind == kExitPadX || n.kind == kExitPadY) << n.kind;
            EXPECT_EQ(n.comp, 3);
            if (n.layer != 1) continue;
            EXPECT_TRUE(c.lifted);
            EXPECT_LE(std::abs(n.x - px) + std::abs(n.y - py), 4); // beside the pad
            ++seeded;
            for (const auto& d :
                 {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
                EXPECT_NE(MazeGet(n.x + d.first, n.y + d.second, 1) & kCellLow6, kCellRuleMark);
        }
        EXPECT_EQ(seeded > 0, c.lifted);
        // The marks away from the pad stay.
        EXPECT_EQ(MazeGet(px + away, py + away, 1), kCellRuleMark);
        EXPECT_EQ(MazeGet(px - away, py + away, 1), kCellRuleMark);
    }
}

// The same for a pad turned by 45 degrees, left along its turned axis: a
// lead that keeps the rules yields the marks it reaches; a mark of the
// second kind stays shut.
TEST_F(SeedTest, ATurnedPadEndWithoutSeedsIsLeftOverTheRuleMarks) {
    const struct {
        const char* name;
        int32_t mark;
        bool seeded;
    } cases[] = {{"rule mark", kCellRuleMark, true},
                 {"rule mark under a route mark", kCellMark1 | kCellRuleMark, true},
                 {"route mark of the second kind", kCellMark2 | kCellRuleMark, false}};
    OpenSeed("*THRU 2 \"OB\" Layer=1 SHAPE=OBLONG W:6000 H:1000\r\n"
             "*SYMBOL 2 \"OBL\" 1 \"1\" [0, 0] Thru=2\r\n"
             "*COMP U3 [30000, 15000] Rot=45 Symbol=2\r\n");
    GoalGap();
    PutEnds(Goal()->conn, 1, 1, 3, 1); // the second end: U3.1
    Goal()->layerAllowed[2] = 0;
    const int32_t px = MzX(30000), py = MzY(15000), away = 12;
    std::vector<int32_t> maze;
    for (int32_t y = 0; y < g_mzGrid.r; ++y)
        for (int32_t x = 0; x < g_mzGrid.w; ++x)
            maze.push_back(MazeGet(x, y, 1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WaveReset();
        size_t i = 0;
        for (int32_t y = 0; y < g_mzGrid.r; ++y)
            for (int32_t x = 0; x < g_mzGrid.w; ++x) {
                const int32_t v = maze[i++];
                MazeSet(x, y, 1, v & kCellLow6 ? v : c.mark);
            }
        ASSERT_EQ(SeedExits(), 1);
        int32_t seeded = 0;
        for (const ExitNode& n : Exits()) {
            if (n.side || (MazeGet(n.x, n.y, n.layer) & kCellLow6) != kDirSeed) continue;
            EXPECT_EQ(n.comp, 3);
            EXPECT_EQ(n.kind, kExitPadPoint);
            EXPECT_LE(std::abs(n.x - px) + std::abs(n.y - py), 8); // at the pad's ends
            ++seeded;
            for (const auto& d :
                 {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
                EXPECT_NE(MazeGet(n.x + d.first, n.y + d.second, 1) & kCellLow6, kCellRuleMark);
        }
        EXPECT_EQ(seeded > 0, c.seeded);
        EXPECT_EQ(MazeGet(px - away, py + away, 1), c.mark); // the marks away stay
    }
}

TEST_F(SeedTest, WindowEdgeSector1) {
    OpenSeed();
    MzGoal& g = *Goal();
    // The first end lies beyond the left and top edges; the far end at
    // maze row 30.
    g.srcX = -3000;
    g.srcY = 70000;
    g.dstX = 30000;
    g.dstY = MzWorldY(30);
    windowEdgeExit(1, 1, 5, -2, 1, 0x20);
    std::vector<ExitNode> e = Exits();
    const int32_t H = 2 * 40, W = 2 * 40;
    const int32_t perLine = (H - 15 - 15) / 2 + 1;
    ASSERT_EQ(int32_t(e.size()), 2 * 2 * perLine); // column and row, two layers
    const LayerRec* base = LayerRecOf(0);
    int32_t best = 1 << 30, bestY = 0;
    for (const ExitNode& n : e) {
        EXPECT_EQ(n.kind, kExitWindowEdge);
        EXPECT_EQ(n.conn, 5);
        EXPECT_EQ(n.corner, -2);
        EXPECT_TRUE(n.x == 12 || n.y == H - 12);
        if (n.x == 12) {
            EXPECT_EQ((n.y - 15) % 2, 0);
        }
    }
    std::vector<Queued> q = Drain();
    for (const Queued& k : q)
        if (k.x == 12 && k.layer == 1 && (k.dir & 0x1F) == 0x19) {
            // Layer 1 runs along x: horizontal cost below vertical, no via part.
            int32_t m = MzY(70000) < 0 || MzY(70000) > H ? 30 : MzY(70000);
            EXPECT_EQ(k.cost, std::min(base->vert[0] * std::abs(k.y - m) / 3, 4086)) << k.y;
            if (k.cost < best) best = k.cost, bestY = k.y;
        }
    EXPECT_EQ(bestY, 31);
    (void)W;
}

TEST_F(SeedTest, GapSeededAndSearched) {
    OpenSeed();
    const int32_t entry = GoalGap();
    MzGoal& g = *Goal();
    ASSERT_EQ(SeedExits(), 1);
    int32_t sides[2] = {};
    for (const ExitNode& n : Exits())
        ++sides[n.side];
    EXPECT_GT(sides[0], 0);
    EXPECT_GT(sides[1], 0);
    ASSERT_EQ(FastRun(1000000), 1);
    EXPECT_NE(g.meetDir[0], 0);
    EXPECT_EQ(g.meetY, MzY(30000));
    // A net outside the table fails.
    ObjEntry(entry)->net = int16_t(NetCount() + 1);
    EXPECT_EQ(SeedExits(), 0);
}

// A route end of the second end on another layer than the gap's start gets
// a via seed on the start layer only when its own cell took the seed: a
// refused end cell (a closed pad side, other copper) must not be reached
// through a via, or back-tracking would step into it.
TEST_F(SeedTest, RouteEndViaSeedOnlyOverASeededEnd) {
    OpenSeed();
    GoalGap();
    MzGoal& g = *Goal();
    g.srcLayer = 1;
    g.queueBothEnds = 0;
    const int32_t x = 27000, y = 36000, mx = MzX(x), my = MzY(y);
    ASSERT_NE(g_viaPair[2][1], 0);
    struct Case {
        int32_t before, end, via;
    } cases[] = {{0, 0x19, g_maze.mazeIndex[2]}, {0x1B, 0x1B, 0}, {0x9E, 0x9E, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        MazeBorder();
        MazeSet(mx, my, 2, c.before);
        rouExit(x, y, 2, 0, 2, 1, 1, 0);
        EXPECT_EQ(MazeGet(mx, my, 2), c.end);
        EXPECT_EQ(MazeGet(mx, my, 1) & kCellLow6, c.via);
    }
}

// A connection of the net that ends on the second pad joins its far pad
// and its copper to the target side only when it is routed all the way;
// with a gap next to the shared pad, its far pad and its copper belong to
// another island and are not seeded (else the gap meets itself).
// A gap that starts at a routed corner, its pad's corner fixed, has the
// corner's cell as its only seed: a rule mark of an earlier check there is
// lifted once the end took no other seed (the copper stands there), while a
// cell that failed outright (the temporary mark) stays shut.
TEST_F(SeedTest, ARouteEndWithoutSeedsLiftsTheRuleMarkOnItsCell) {
    const struct {
        const char* name;
        int32_t mark;
        bool seeded;
    } cases[] = {{"rule mark", kCellRuleMark, true}, {"temporary mark", kCellTempMark, false}};
    OpenSeed();
    const int32_t c =
        StoreConn(1, {{15000, 30000, 1, 0, kCrnLocked}, {27000, 30000, 0}, {39000, 30000, 0}});
    PutEnds(c, 1, 1, 2, 1);
    const int32_t entry = AddConn(c);
    MzGoal& g = *Goal();
    g.conn = int16_t(c);
    g.objIndex = int16_t(entry);
    g.crn1Index = 1, g.crn2Index = 2, g.crnCount = 3;
    g.srcX = 27000, g.srcY = 30000, g.srcLayer = 1;
    g.dstX = 39000, g.dstY = 30000;
    const int32_t x = MzX(27000), y = MzY(30000);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        WaveReset();
        MazeSet(x, y, 1, k.mark);
        ASSERT_EQ(SeedExits(), 1);
        bool listed = false;
        for (const ExitNode& n : Exits())
            if (n.side == 1) {
                EXPECT_EQ(n.kind, kExitRouteEnd);
                listed = listed || (n.x == x && n.y == y && n.layer == 1);
            }
        EXPECT_TRUE(listed);
        EXPECT_EQ(MazeGet(x, y, 1), k.seeded ? 0x39 : k.mark);
    }
}

TEST_F(SeedTest, SharedPadJoinsOnlyWhatIsConnected) {
    OpenSeed("*COMP U3 [39000, 45000] Symbol=1\r\n");
    GoalGap();
    AddPad(2, 1, 1);
    AddPad(3, 1, 1);
    // U3.1 - U2.1, the table's last entry: routed from U3.1, a gap on to U2.1;
    // then routed whole.
    const int32_t c = StoreConn(1, {{39000, 45000, 1}, {39000, 37500, 0}, {39000, 30000, 0}});
    PutEnds(c, 3, 1, 2, 1);
    AddConn(c);
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole);
        if (whole) {
            Conn r;
            ConnGet(c, &r);
            r.crn[1].layer = 1;
            DbTrustedScope trusted;
            ConnPut(c, &r);
        }
        ASSERT_EQ(SeedExits(), 1);
        bool farPad = false, copper = false;
        for (const ExitNode& n : Exits()) {
            if (n.side == 0 && n.comp == 3) farPad = true;
            if (n.side == 0 && n.conn == c) copper = true;
        }
        EXPECT_EQ(farPad, whole);
        EXPECT_EQ(copper, whole);
        WaveReset();
        MazeReset(1, 1);
    }
    // A net that shares no copper still reaches the far pad, but the
    // route to it is no target: a path spliced onto it would share copper.
    Net net;
    NetGet(1, &net);
    net.flags = uint16_t(net.flags | kNetNoShare);
    {
        DbTrustedScope trusted;
        NetPut(1, &net);
    }
    ASSERT_EQ(SeedExits(), 1);
    bool farPad = false, copper = false;
    for (const ExitNode& n : Exits()) {
        if (n.side == 0 && n.comp == 3) farPad = true;
        if (n.side == 0 && n.conn == c) copper = true;
    }
    EXPECT_TRUE(farPad);
    EXPECT_FALSE(copper);
    WaveReset();
    MazeReset(1, 1);
}

namespace {

// A turned pad is left by straight leads from its pin, each taken only
// when it keeps the rules at the gap's width; when no lead does, the pad
// is left as the thin check leaves it, so that it keeps its seeds.
TEST_F(SeedTest, TurnedPadLeadsAreCheckedAtTheGapWidth) {
    OpenSeed("*THRU 2 \"OB\" Layer=1 SHAPE=OBLONG W:6000 H:1000\r\n"
             "*SYMBOL 2 \"OBL\" 1 \"1\" [0, 0] Thru=2\r\n"
             "*COMP U3 [30000, 15000] Symbol=2\r\n");
    GoalGap();
    // U3.1 at (30,000, 15,000), turned by 45°, with the cells of its axis
    // within three cells of its centre blocked: its leads run out along
    // the axis both ways. A track of net 2 (600 wide) lies 1,300 off the
    // axis beyond the blocked cells on the upper side: clear of a thin
    // lead, too near one 1,800 wide (width 30 at 60 a unit).
    auto track = [](std::initializer_list<CrnSpec> corners) {
        const int32_t n = StoreConn(2, corners);
        ConnMap(ConnRef(n), AddConn(n), 0, 1, 0);
    };
    track({{33919, 17081, 1}, {34500, 17662, 0}});
    const int32_t cx = MzX(30000), cy = MzY(15000);
    const struct {
        int32_t width;
        bool bothBlocked;          // the same track off the lower side too
        std::vector<int32_t> ways; // the sides of the axis left, upper +1
    } cases[] = {
        {1, false, {1, -1}},
        {30, false, {-1}},
        {30, true, {1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << (c.bothBlocked ? ", both" : ""));
        Goal()->goalWidth = int16_t(c.width);
        if (c.bothBlocked) track({{26081, 12919, 1}, {25500, 12338, 0}});
        for (int32_t k = -3; k <= 3; ++k)
            MazeSet(cx + k, cy + k, 1, kCellBlocked);
        ExitListReset();
        padOffSeedShape(3, 1, 2, 30000, 15000, 2700, 1, 0x20);
        std::vector<int32_t> ways;
        for (const ExitNode& n : Exits()) {
            EXPECT_EQ(n.kind, kExitPadPoint);
            ways.push_back(n.x > cx ? 1 : -1);
        }
        EXPECT_EQ(ways, c.ways);
        WaveReset();
        MazeReset(1, 1);
    }
}

// A pad turned by 45° whose long-axis grid points are blocked is left by a
// free cell further along its long axis; one whose point already holds a
// seed is left as it is.
TEST_F(SeedTest, TurnedPadLeftAlongItsAxisPastBlockedPoints) {
    OpenSeed("*THRU 2 \"OB\" Layer=1 SHAPE=OBLONG W:6000 H:1000\r\n"
             "*SYMBOL 2 \"OBL\" 1 \"1\" [0, 0] Thru=2\r\n"
             "*COMP U3 [30000, 15000] Symbol=2\r\n");
    GoalGap();
    // The cells on the pad's turned axis within three cells of its centre,
    // where its long-axis grid points lie (both at the centre's).
    const int32_t cx = MzX(30000), cy = MzY(15000);
    for (const int32_t seeded : {1, 0}) {
        for (int32_t k = -3; k <= 3; ++k)
            MazeSet(cx + k, cy + k, 1, kCellBlocked);
        if (seeded) MazeSet(cx, cy, 1, 0x19); // a seed there already
        ExitListReset();
        padOffSeedShape(3, 1, 2, 30000, 15000, 2700, 1, 0x20);
        const std::vector<ExitNode> e = Exits();
        if (seeded) {
            EXPECT_TRUE(e.empty());
            continue;
        }
        ASSERT_EQ(e.size(), 2u); // one each way along the axis
        for (const ExitNode& n : e) {
            EXPECT_EQ(n.comp, 3);
            EXPECT_EQ(n.kind, kExitPadPoint);
            EXPECT_GT(std::abs(n.x - cx), 3);
            EXPECT_EQ(MazeGet(n.x, n.y, 1) & kCellLow6, 0x39);
            // On the turned axis, within a cell of it.
            EXPECT_LE(std::abs((n.x - cx) - (n.y - cy)), 1) << n.x << "," << n.y;
        }
    }
}

} // namespace

// A sweep of a multi-layer board may route layers a pin has no copper on:
// such an end lists no exit at all, and the attempt tells it from an end
// that the rules or earlier marks shut.
TEST_F(SeedTest, APinOffTheGapsLayersTakesNoSeed) {
    OpenSeed();
    GoalGap();
    EXPECT_TRUE(PadOnGapLayers(1, 1));
    EXPECT_TRUE(PadOnGapLayers(0, 0)); // a node point is no pad
    Goal()->layerAllowed[1] = 0;
    EXPECT_TRUE(PadOnGapLayers(1, 1)); // still on layer 2
    Goal()->layerAllowed[2] = 0;
    EXPECT_FALSE(PadOnGapLayers(1, 1));
    ASSERT_EQ(padExit(1, 1, 0x20, 0, 0), 1);
    EXPECT_TRUE(Exits().empty());
}

} // namespace

namespace {

class PinBesideTrackTest : public SeedTest {
  protected:
    // U3.1 at (24,400, 12,000), a round pad 1,000 across on the layers given
    // (the padstack's layer list), is left along y through the column x =
    // 24,000 (and its neighbour). A track of net 2 (600 wide) at x = 22,400
    // on layer 1 keeps a thin lead to that column and one 1,800 wide along
    // x = 24,400 clear, but not one 1,800 wide that turns into the column.
    void OpenPinBesideTrack(const std::string& layers) {
        OpenSeed("*THRU 3 \"S\" " + layers + "\r\n" +
                 "*SYMBOL 3 \"ONE\" 1 \"1\" [0, 0] Thru=3\r\n"
                 "*COMP U3 [24400, 12000] Symbol=3\r\n");
        GoalGap();
        const int32_t n = StoreConn(2, {{22400, 9000, 1}, {22400, 15000, 0}});
        ConnMap(ConnRef(n), AddConn(n), 0, 1, 0);
    }
    // The pin's exits at a gap width, by layer: any, along y, and along y
    // through the column.
    struct Walks {
        bool any[3] = {}, alongY[3] = {}, column[3] = {};
    };
    static Walks WalkAt(int32_t width) {
        Goal()->goalWidth = int16_t(width);
        ExitListReset();
        Walks w;
        EXPECT_EQ(padExit(3, 1, 0x20, 0, 0), 1);
        for (const ExitNode& n : Exits()) {
            w.any[n.layer] = true;
            if (n.kind != kExitPadY) continue;
            w.alongY[n.layer] = true;
            if (MzWorldX(n.x) == 24000) w.column[n.layer] = true;
        }
        WaveReset();
        MazeReset(1, 1);
        return w;
    }
};

// A through-hole pad off the grid is left, in each direction, first by the
// cells a lead of the gap's width reaches within the rules; a direction
// that has none is left as the thin check leaves it.
TEST_F(PinBesideTrackTest, ThroughHolePadWalksKeepTheCellsAWideLeadReaches) {
    OpenPinBesideTrack("Layer=1 SHAPE=ROUND W:1000 Layer=2 SHAPE=ROUND W:1000");
    const struct {
        int32_t width;
        bool column1; // layer 1 is left through the column
    } cases[] = {{1, true}, {30, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width);
        const Walks w = WalkAt(c.width);
        EXPECT_TRUE(w.alongY[1]);
        EXPECT_EQ(w.column[1], c.column1);
        EXPECT_TRUE(w.column[2]); // no track there
    }
}

// The same pin with its pad on layer 1 alone (a surface-mount pad) is
// walked by the thin check only, at any width; it has no exits on layer 2.
TEST_F(PinBesideTrackTest, SurfaceMountPadWalksTakeTheThinCheck) {
    OpenPinBesideTrack("Layer=1 SHAPE=ROUND W:1000");
    for (const int32_t width : {1, 30}) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        const Walks w = WalkAt(width);
        EXPECT_TRUE(w.column[1]);
        EXPECT_FALSE(w.any[2]);
    }
}

} // namespace
