// The path checks on the sample board: routed length, the length check of
// a follow-up, the trim of a path's ends, the follow-up of a move on the
// net's other connection sharing the old run, the distance to a
// connection, the join to the nearest connection and the ring test.
#include <gtest/gtest.h>

#include <climits>

#include "db/names.h"
#include "db/nets.h"
#include "db/pool.h"
#include "edit/pathcheck.h"
#include "edit/support/editfixture.h"

namespace {

class PathCheckTest : public EditTest {
  protected:
    void SetUp() override {
        EditTest::SetUp();
        UrAllocRecords();
    }
    void TearDown() override {
        AltAdjustDepth(0);
        EditTest::TearDown();
    }
    // The connections of the net, in index order.
    static std::vector<int32_t> ConnsOf(const char* name) {
        std::vector<int32_t> out;
        for (int32_t n = 1; n <= ConnCount(); ++n) {
            Net net{};
            NetGet(conn(n).head.net, &net);
            if (std::string(NameText(net.name)) == name) out.push_back(n);
        }
        return out;
    }
    // Connection n with the inner corners given, every segment on layer 1.
    static Conn Routed(int32_t n, std::vector<std::pair<int32_t, int32_t>> inner) {
        Conn c = conn(n);
        Crn a = c.crn[0], b = c.crn[c.head.count - 1];
        c.head.count = int16_t(inner.size() + 2);
        c.crn[0] = a;
        for (size_t k = 0; k < inner.size(); ++k) {
            c.crn[k + 1] = a;
            c.crn[k + 1].x = inner[k].first;
            c.crn[k + 1].y = inner[k].second;
        }
        c.crn[inner.size() + 1] = b;
        for (int32_t k = 0; k < c.head.count; ++k) {
            c.crn[k].layer = k + 1 < c.head.count ? 1 : 0;
            c.crn[k].via = 0;
            c.crn[k].flags = 0;
        }
        return c;
    }
    static Conn Stored(int32_t n, const Conn& c) {
        ConnPut(n, &c);
        return conn(n);
    }
    static Conn Image(int32_t n) {
        Conn c{};
        AltSave(kRecConn, n, &c);
        return c;
    }
};

TEST_F(PathCheckTest, LengthCountsRoutedSegmentsAndTheFollowUpAllowsOneUnit) {
    const int32_t sig2 = ConnsOf("SIG2").at(0);
    Conn c = conn(sig2);
    ASSERT_EQ(int32_t(c.head.count), 5);
    const int32_t full = pathLength(&c);
    Conn gap = c;
    gap.crn[1].layer = 0; // (95000,104000)-(95000,135000): 31,000 units
    EXPECT_EQ(pathLength(&gap), full - 31000);

    AltPush();
    AltPut(kRecConn, sig2, 0, &c);
    for (int32_t slack : {-2, -1, 0, 1, 2})
        EXPECT_EQ(finalCheck(1, &gap, -31000 + slack), std::abs(slack) <= 1 ? 1 : 0) << slack;
}

TEST_F(PathCheckTest, TrimEndsClearsTheFirstViaAndADoubledLastCorner) {
    Conn c = conn(ConnsOf("SIG2").at(0));
    c.crn[0].via = 1;
    const int32_t n = c.head.count;
    c.crn[n] = c.crn[n - 1];
    c.head.count = int16_t(n + 1);
    Conn twin = c;
    pathTrimEnds(&c);
    EXPECT_EQ(c.crn[0].via, 0);
    EXPECT_EQ(int32_t(c.head.count), n);
    twin.crn[n - 1].width = uint16_t(twin.crn[n].width + 1); // words differ: kept
    pathTrimEnds(&twin);
    EXPECT_EQ(int32_t(twin.head.count), n + 1);
}

TEST_F(PathCheckTest, AMoveFollowsOntoTheOtherConnectionSharingTheRun) {
    // GND: J1.GND-U1.4 and U1.4-U2.4, both starting their copper at U1.4.
    std::vector<int32_t> gnd = ConnsOf("GND");
    ASSERT_EQ(gnd.size(), 2u);
    int32_t a = gnd[0], b = gnd[1];
    Conn ca = conn(a);
    const Crn u14 = ca.crn[0];
    // The connection in hand runs from U1.4; the other is turned to end there.
    ca = Stored(a, Routed(a, {{u14.x + 10000, u14.y}, {u14.x + 10000, u14.y - 12000},
                              {u14.x + 20000, u14.y - 12000}}));
    ASSERT_EQ(int32_t(ca.crn[0].x), u14.x);
    Conn cb = Routed(b, {});
    Conn path = Routed(b, {{u14.x + 10000, u14.y}, {u14.x + 10000, u14.y - 12000},
                           {u14.x + 20000, u14.y - 12000}, {u14.x + 20000, u14.y - 40000}});
    if (!(path.crn[0].x == u14.x && path.crn[0].y == u14.y)) {
        // b starts at the other pin: build it from U1.4 and turn it round.
        ConnReverse(&cb);
        path = cb;
        path.head.count = 6;
        path.crn[5] = cb.crn[1];
        const int32_t xs[] = {u14.x, u14.x + 10000, u14.x + 10000, u14.x + 20000, u14.x + 20000};
        const int32_t ys[] = {u14.y, u14.y, u14.y - 12000, u14.y - 12000, u14.y - 40000};
        for (int32_t k = 0; k < 5; ++k) {
            path.crn[k] = cb.crn[0];
            path.crn[k].x = xs[k];
            path.crn[k].y = ys[k];
            path.crn[k].layer = 1;
        }
        path.crn[5].layer = 0;
        ConnReverse(&path);
    }
    cb = Stored(b, path);
    const int32_t otherBefore = pathLength(&cb);

    // The move: corner 2 slides 4,000 units right.
    Conn moved = ca;
    moved.crn[2].x += 4000;
    goal().conn = int16_t(a);
    AltPush();
    AltPut(kRecConn, a, 0, &moved);
    AltPut(kRecConn, b, 0, &cb);
    pathCheck(&moved);
    Conn after = Image(b);
    EXPECT_EQ(pathLength(&after) - otherBefore, pathLength(&moved) - pathLength(&ca));
    bool found = false;
    for (int32_t k = 0; k < after.head.count; ++k)
        found = found || (after.crn[k].x == u14.x + 14000 && after.crn[k].y == u14.y - 12000);
    EXPECT_TRUE(found);

    // An image that differs from its stored record fails the length check
    // and is left alone.
    AltAdjustDepth(0);
    Conn longer = cb;
    longer.crn[longer.head.count - 2].x += 3000;
    AltPush();
    AltPut(kRecConn, a, 0, &moved);
    AltPut(kRecConn, b, 0, &longer);
    pathCheck(&moved);
    Conn kept = Image(b);
    EXPECT_EQ(int32_t(kept.head.count), longer.head.count);
    EXPECT_EQ(pathLength(&kept), pathLength(&longer));

    // An unchanged path: nothing to do.
    AltAdjustDepth(0);
    AltPush();
    AltPut(kRecConn, a, 0, &ca);
    AltPut(kRecConn, b, 0, &cb);
    pathCheck(&ca);
    EXPECT_EQ(pathLength(&cb), pathLength(&(kept = Image(b))));
}

TEST_F(PathCheckTest, AStoredPathThatMeetsNeitherEndIsAnInternalError) {
    const int32_t sig2 = ConnsOf("SIG2").at(0);
    Conn moved = conn(sig2);
    moved.crn[0].x += 100;
    goal().conn = int16_t(sig2);
    EXPECT_FATAL(pathCheck(&moved), kErrPathStartX);
    // Turned round, it meets the moved path's first corner in x only.
    moved = conn(sig2);
    moved.crn[0].x = moved.crn[moved.head.count - 1].x;
    moved.crn[0].y = moved.crn[moved.head.count - 1].y + 100;
    EXPECT_FATAL(pathCheck(&moved), kErrPathStartY);
}

TEST_F(PathCheckTest, TrackDistanceTurnsToTheNearerPinAndFreeNodesAreFarthest) {
    Conn c = conn(ConnsOf("SIG2").at(0));
    const Crn from = c.crn[0], to = c.crn[c.head.count - 1];
    Conn near = c;
    EXPECT_EQ(trackDistance(&near, from.x + 5, from.y - 7), 12);
    EXPECT_EQ(int32_t(near.crn[0].x), from.x);
    EXPECT_EQ(trackDistance(&near, to.x + 1, to.y + 2), 3);
    EXPECT_EQ(int32_t(near.crn[0].x), to.x);
    EXPECT_EQ(int32_t(near.head.fromComp), c.head.toComp);
    Conn free = c;
    free.head.toComp = 0;
    free.head.toPin = 0;
    EXPECT_EQ(trackDistance(&free, to.x, to.y), INT32_MAX);
}

TEST_F(PathCheckTest, RingCheckJoinsPinsThroughTheJournalsConnections) {
    std::vector<int32_t> gnd = ConnsOf("GND");
    Conn a = conn(gnd[0]), b = conn(gnd[1]);
    EXPECT_FATAL(ringCheck(1, 1, 2, 2), kErrRingNoLevel);
    AltPush();
    AltPut(kRecConn, gnd[0], 0, &a);
    // The two far ends: the pins that are not U1.4 of each connection.
    auto farEnd = [](const Conn& c, const Conn& other, int16_t* comp, int16_t* pin) {
        const bool fromShared = (c.head.fromComp == other.head.fromComp &&
                                 c.head.fromPin == other.head.fromPin) ||
                                (c.head.fromComp == other.head.toComp &&
                                 c.head.fromPin == other.head.toPin);
        *comp = fromShared ? c.head.toComp : c.head.fromComp;
        *pin = fromShared ? c.head.toPin : c.head.fromPin;
    };
    int16_t ca, pa, cb, pb;
    farEnd(a, b, &ca, &pa);
    farEnd(b, a, &cb, &pb);
    EXPECT_EQ(ringCheck(ca, pa, cb, pb), 0);
    AltPut(kRecConn, gnd[1], 0, &b);
    EXPECT_EQ(ringCheck(ca, pa, cb, pb), 1);
    // Its pool is closed again.
    for (int32_t p = 1; p <= kPoolCount; ++p) EXPECT_NE(PoolOwner(p), kErrRingPool);
    // A removed item joins nothing.
    AltItemHeader h{};
    Conn image{};
    AltGet(2, &h, &image);
    h.flags |= kAltDeleted;
    AltItemPut(&h, &image);
    EXPECT_EQ(ringCheck(ca, pa, cb, pb), 0);
}

TEST_F(PathCheckTest, JoinNearestEndsThePathOnTheNearestConnectionOfTheNet) {
    // VCC: J1.VCC-U1.5 (routed) and U1.8-U2.8 (a gap). With U1.8-U2.8 in
    // hand, the open end at U1.8 joins J1.VCC-U1.5 at its nearer pin.
    std::vector<int32_t> vcc = ConnsOf("VCC");
    ASSERT_EQ(vcc.size(), 2u);
    int32_t hand = 0, other = 0;
    for (int32_t n : vcc) (conn(n).head.count == 2 ? hand : other) = n;
    ASSERT_TRUE(hand && other);
    Conn path = conn(hand), o = conn(other);
    goal().conn = int16_t(hand);
    goal().crn1Index = 0;
    goal().crn2Index = 1;
    AltPush();
    AltPut(kRecConn, other, 0, &o);
    AltPut(kRecConn, hand, 0, &path);
    const int32_t depth = AltDepth(), count = AltCount();
    ASSERT_EQ(trackJoinNearest(&path), 1);
    EXPECT_EQ(AltDepth(), depth);
    EXPECT_EQ(AltCount(), count);
    Conn turned = o;
    trackDistance(&turned, conn(hand).crn[0].x, conn(hand).crn[0].y);
    EXPECT_EQ(int32_t(path.head.toComp), turned.head.fromComp);
    EXPECT_EQ(int32_t(path.head.toPin), turned.head.fromPin);
    // A connection from the joined pin whose copper runs nearer the open
    // end: the end moves along it (a shorter variant, no ring).
    AltAdjustDepth(0);
    path = conn(hand);
    Conn x = conn(other); // J1.VCC (48000,40000) ... U1.5 (78000,92000)
    Conn bent = x;
    bent.head.count = 4;
    const Crn pinEnd = x.crn[x.head.count - 1];
    bent.crn[2] = bent.crn[1];
    bent.crn[2].x = pinEnd.x;
    bent.crn[2].y = pinEnd.y + 8000;
    bent.crn[3] = pinEnd;
    AltPush();
    AltPut(kRecConn, other, 0, &bent);
    AltPut(kRecConn, hand, 0, &path);
    ASSERT_EQ(trackJoinNearest(&path), 1);
    EXPECT_EQ(int32_t(path.crn[path.head.count - 1].x), int32_t(pinEnd.x));
    EXPECT_EQ(int32_t(path.crn[path.head.count - 1].y), int32_t(pinEnd.y) + 8000);
    // Nothing else of the net in the journal: no join.
    AltAdjustDepth(0);
    AltPush();
    Conn alone = conn(hand);
    AltPut(kRecConn, hand, 0, &alone);
    EXPECT_EQ(trackJoinNearest(&alone), 0);
}

} // namespace
