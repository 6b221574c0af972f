// The hand-routing tools' pure geometry, as tables of hand-drawn cases: the
// bend snap, the new segment's width, the corner shape class and the handle
// index after a reversal, the end snap, the maze-box test of a dragged corner
// and the sideways move of a segment.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "db/err.h"
#include "edit/toolgeom.h"

namespace {

struct C {
    int32_t x, y, layer, via;
};

Conn Make(std::initializer_list<C> corners) {
    Conn c;
    std::memset(&c, 0, sizeof c);
    int32_t n = 0;
    for (const C& k : corners) {
        c.crn[n].x = k.x;
        c.crn[n].y = k.y;
        c.crn[n].layer = uint8_t(k.layer);
        c.crn[n].via = uint8_t(k.via);
        ++n;
    }
    c.head.count = int16_t(n);
    return c;
}

TEST(ToolGeomSnapBend, Table) {
    struct Row {
        int32_t x, y;
        bool diagonal, gridless;
        int32_t wantX, wantY;
    };
    const int32_t x0 = 100, y0 = 200;
    const Row rows[] = {
        {x0 + 10, y0 + 4, true, false, x0 + 10, y0},     // 2 x 4 < 10: level
        {x0 + 10, y0 + 6, true, false, x0 + 6, y0 + 6}, // a 6 by 6 diagonal
        {x0 + 4, y0 + 10, true, false, x0, y0 + 10},     // vertical
        {x0 - 10, y0 - 6, true, false, x0 - 6, y0 - 6}, // diagonal towards the pointer
        {x0 + 10, y0 + 10, true, false, x0 + 10, y0 + 10},
        {x0 + 10, y0 + 9, false, false, x0 + 10, y0},    // dy < dx: level
        {x0 + 10, y0 + 10, false, false, x0, y0 + 10},   // dy = dx: vertical
        {x0 - 3, y0 - 9, false, false, x0, y0 - 9},
        {x0 + 10, y0 + 6, true, true, x0 + 10, y0 + 6}, // gridless never snaps
        {x0 + 10, y0 + 4, false, true, x0 + 10, y0 + 4},
    };
    for (const Row& r : rows) {
        int32_t x = r.x, y = r.y;
        snapBend(x0, y0, &x, &y, r.diagonal, r.gridless);
        EXPECT_EQ(x, r.wantX) << r.x << "," << r.y << " diag " << r.diagonal;
        EXPECT_EQ(y, r.wantY) << r.x << "," << r.y << " diag " << r.diagonal;
    }
}

TEST(ToolGeomSegWidth, Table) {
    struct Row {
        SegWidthInput in;
        int32_t want;
    };
    // corner, pick, goal, corner width, layer changes, net layer width, net width, unit
    const Row rows[] = {
        {{0, 0, 12, 30, true, 1000, 40, 10}, 12},  // first corner, pick 0: the goal
        {{0, 1, 12, 30, false, 1000, 40, 10}, 100}, // first corner picked: the layer width
        {{0, 1, 12, 30, false, 0, 40, 10}, 40},    // no layer width: the net's
        {{3, 0, 12, 30, false, 1000, 40, 10}, 12}, // width differs from the goal: the goal
        {{3, 0, 12, 12, false, 1000, 40, 10}, 12}, // same layer: left as it is
        {{3, 1, 12, 12, true, 1000, 40, 10}, 100}, // layer change: the layer width
        {{3, 1, 12, 12, true, 1005, 40, 10}, 100}, // whole width steps
        {{3, 1, 12, 12, true, 0, 40, 10}, 40},     // layer change, no attribute
        {{3, 1, 12, 12, true, 250, 40, 0}, 250},   // a zero unit counts as 1
    };
    for (const Row& r : rows)
        EXPECT_EQ(segWidth(r.in), r.want) << "corner " << r.in.corner << " pick "
                                          << r.in.cornerPick << " layer width "
                                          << r.in.netLayerWidth;
}

TEST(ToolGeomCornerClass, Table) {
    // level, off-angle, off-angle, level, vertical to the end
    Conn c = Make({{0, 0, 1, 0},
                   {100, 0, 1, 0},
                   {130, 50, 1, 0},
                   {170, 60, 1, 0},
                   {270, 60, 1, 0},
                   {270, 200, 0, 0}});
    const int32_t want[] = {0, 2, 3, 1, 0, 0};
    for (int32_t k = 0; k < 6; ++k)
        EXPECT_EQ(cornerClass(&c, k), want[k]) << "corner " << k;
    // An unrouted off-angle segment does not count.
    c.crn[1].layer = 0;
    EXPECT_EQ(cornerClass(&c, 1), 0);
    EXPECT_EQ(cornerClass(&c, 2), 2);
    // 45 degrees counts as on angle.
    Conn d = Make({{0, 0, 1, 0}, {70, 70, 1, 0}, {70, 300, 0, 0}});
    EXPECT_EQ(cornerClass(&d, 1), 0);
}

TEST(ToolGeomReversedIndex, Table) {
    struct Row {
        int32_t k, cls, viaBefore, layerBefore, want;
    };
    // six corners; the corner before k carries the via and the layer given
    const Row rows[] = {
        {3, 0, 1, 1, 3}, // via before, routed, class 0: count - k
        {3, 2, 1, 1, 3}, // class 2 and 3 alike
        {3, 3, 1, 1, 3},
        {3, 1, 1, 1, 2}, // class 1: count - k - 1
        {3, 0, 0, 1, 2}, // no via before
        {3, 0, 1, 0, 2}, // the segment before unrouted
        {1, 0, 1, 1, 4}, // k not above 1
        {4, 0, 1, 1, 2}, // k = count - 2 still qualifies
        {5, 0, 1, 1, 0}, // the last corner does not
    };
    for (const Row& r : rows) {
        Conn c = Make({{0, 0, 1, 0}, {100, 0, 1, 0}, {200, 0, 1, 0}, {300, 0, 1, 0},
                       {400, 0, 1, 0}, {500, 0, 0, 0}});
        c.crn[r.k - 1].via = uint8_t(r.viaBefore);
        c.crn[r.k - 1].layer = uint8_t(r.layerBefore);
        EXPECT_EQ(moveReversedIndex(&c, r.k, r.cls), r.want) << "k " << r.k << " class " << r.cls;
    }
}

TEST(ToolGeomMoveEndSnap, AxisTable) {
    struct Row {
        int32_t p, down, want;
    };
    const int32_t end = 1000, snap = 50;
    const Row rows[] = {
        {980, 1000, 1000}, // d 20, back by 20 > 10: snaps
        {980, 985, 980},   // back by 5 only
        {980, 990, 980},   // back by exactly d / 2: not yet
        {980, 991, 1000},
        {980, 970, 980},   // moving towards the end is not moving back
        {1020, 1000, 1000}, // d -20 the other way
        {1020, 1030, 1020},
        {1020, 1010, 1020}, // past by exactly 10
        {940, 2000, 940},  // d 60 is beyond the snap distance
        {1050, 0, 1050},   // d -50 too
        {1000, 0, 1000},
    };
    for (const Row& r : rows)
        EXPECT_EQ(moveEndSnapAxis(r.p, r.down, end, snap), r.want) << r.p << " from " << r.down;
}

TEST(ToolGeomMoveEndSnap, OnlyNextToAnOffGridEnd) {
    const int32_t snap = 50;
    Conn c = Make({{1013, 2000, 1, 0}, {1200, 2000, 1, 0}, {1200, 2400, 1, 0},
                   {1400, 2400, 1, 0}, {1450, 2430, 0, 0}});
    struct Row {
        int32_t v, x, y, wantX, wantY;
    };
    // mouse down at (1100, 2000)
    const Row rows[] = {
        {1, 1005, 2030, 1013, 2000}, // both axes pulled onto the off-grid first corner
        {1, 1040, 2030, 1040, 2000}, // x beyond the snap distance stays
        {1, 1005, 2060, 1013, 2060}, // y beyond the snap distance stays
        {2, 1005, 2030, 1005, 2030}, // a middle corner never snaps
        {3, 1440, 2410, 1440, 2410}, // pointer past the last corner, not back from the down point
    };
    for (const Row& r : rows) {
        int32_t x = r.x, y = r.y;
        moveEndSnap(&c, r.v, snap, 1100, 2000, &x, &y);
        EXPECT_EQ(x, r.wantX) << "v " << r.v;
        EXPECT_EQ(y, r.wantY) << "v " << r.v;
    }
    // The last but one against the off-grid last corner, from a down point
    // beyond it.
    int32_t x = 1440, y = 2420;
    moveEndSnap(&c, 3, snap, 1300, 2300, &x, &y);
    EXPECT_EQ(x, 1440);
    EXPECT_EQ(y, 2420);
    x = 1440;
    y = 2420;
    moveEndSnap(&c, 3, snap, 1500, 2500, &x, &y);
    EXPECT_EQ(x, 1450);
    EXPECT_EQ(y, 2430);
    // A first corner on the grid: nothing snaps.
    c.crn[0].x = 1000;
    x = 1005;
    y = 2030;
    moveEndSnap(&c, 1, snap, 1100, 2100, &x, &y);
    EXPECT_EQ(x, 1005);
    EXPECT_EQ(y, 2030);
}

TEST(ToolGeomMoveInBox, Table) {
    const GeomBox box{0, 0, 1000, 1000};
    struct Row {
        int32_t firstLayer, handleLayer, k;
        bool want;
    };
    // (-50, 100) outside, then (500, 100) twice (a handle), (900, 100),
    // (1500, 100) outside, (1500, 500) outside
    const Row rows[] = {
        {1, 1, 1, false}, // towards the start: an outside corner by routed copper
        {0, 1, 1, true},  // ... reached by an unrouted segment
        {1, 1, 3, false}, // towards the end: routed copper to an outside corner
        {1, 1, 2, false}, // the walk over the handle reaches (-50, 100)
        {0, 1, 2, true},
        {1, 1, 4, false}, // towards the start inside, towards the end outside
        {1, 0, 4, false}, // the handle's layer is not on either walk from 4
    };
    for (const Row& r : rows) {
        Conn c = Make({{-50, 100, r.firstLayer, 0},
                       {500, 100, 1, 0},
                       {500, 100, r.handleLayer, 0},
                       {900, 100, 1, 0},
                       {1500, 100, 1, 0},
                       {1500, 500, 0, 0}});
        EXPECT_EQ(moveInBox(&c, r.k, box), r.want) << "k " << r.k;
    }
    Conn c = Make({{100, 100, 1, 0}, {900, 100, 0, 0}, {1500, 100, 0, 0}, {1500, 500, 0, 0}});
    EXPECT_TRUE(moveInBox(&c, 1, box)) << "an unrouted segment leaves the box";
    c.crn[1].layer = 1;
    EXPECT_FALSE(moveInBox(&c, 1, box)) << "a routed one may not";
    Conn same = Make({{2000, 0, 1, 0}, {2000, 0, 0, 0}});
    EXPECT_TRUE(moveInBox(&same, 0, box)) << "walks that reach the ends pass";
}

TEST(ToolGeomMoveInBox, CornerOutOfRangeIsInternalError) {
    const GeomBox box{0, 0, 1000, 1000};
    Conn c = Make({{100, 100, 1, 0}, {900, 100, 0, 0}});
    for (int32_t k : {-1, 2}) {
        ErrTrapScope trap;
        try {
            moveInBox(&c, k, box);
            ADD_FAILURE() << "k " << k << " passed";
        } catch (const ErrTrapped& e) {
            EXPECT_EQ(e.code, kErrMoveBoxCorner);
        }
    }
}

TEST(ToolGeomSplit, Table) {
    struct Row {
        const char* what;
        SplitFrame f;
        int32_t px, py;
        bool diagonal;
        int32_t ok;
        SplitResult want;
    };
    // A: a U: up at both ends. ax ay  sx sy  ex ey  bx by
    const SplitFrame u{0, 100, 0, 0, 100, 0, 100, 100};
    const SplitFrame z{0, -30, 0, 0, 100, 0, 100, 100};
    const SplitFrame slant{-40, 40, 0, 0, 100, 0, 100, 100};
    const SplitFrame run{0, 100, 0, 0, 100, 0, 200, 0};
    const SplitFrame flat{-50, 0, 0, 0, 100, 0, 100, 100};
    const SplitFrame point{0, 100, 0, 0, 0, 0, 0, 100};
    const SplitFrame doubled{0, 0, 0, 0, 100, 0, 100, 100};
    const Row rows[] = {
        {"straight jog", u, 50, 40, false, 1, {0, 40, 50, 40, 50, 0}},
        {"clamped at P's far end", u, 50, 150, false, 1, {0, 100, 50, 100, 50, 0}},
        {"clamped at P below", z, 50, -80, false, 1, {0, -30, 50, -30, 50, 0}},
        {"x lowered to the meeting with N", u, 150, 40, false, 1, {0, 40, 100, 40, 100, 0}},
        {"S slides along a 45-degree P", slant, 30, 20, false, 1, {-20, 20, 30, 20, 30, 0}},
        {"x raised to the meeting with P", slant, -30, 20, false, 1, {-20, 20, -20, 20, -20, 0}},
        {"45-degree jog", u, 50, 20, true, 1, {0, 20, 50, 20, 70, 0}},
        {"45-degree jog below", u, 50, -20, true, 1, {0, -20, 50, -20, 70, 0}},
        {"foot moved to the crossing with N", u, 90, 20, true, 1, {0, 20, 90, 20, 100, 10}},
        {"no meeting with N: x at most its far end", run, 250, 40, false, 1,
         {0, 40, 200, 40, 200, 0}},
        {"a doubled start moves straight up", doubled, 50, 40, false, 1, {0, 40, 50, 40, 50, 0}},
        {"P parallel: no moved start", flat, 50, 40, false, 0, {}},
        {"zero-length segment: no foot", point, 50, 40, false, 0, {}},
        {"zero-length segment: no diagonal foot", point, 50, 40, true, 0, {}},
    };
    for (const Row& r : rows) {
        SplitResult got{};
        ASSERT_EQ(splitGeometry(r.f, r.px, r.py, 50, r.diagonal, &got), r.ok) << r.what;
        if (r.ok == 0)
            continue;
        EXPECT_EQ(got.sx, r.want.sx) << r.what;
        EXPECT_EQ(got.sy, r.want.sy) << r.what;
        EXPECT_EQ(got.jogX, r.want.jogX) << r.what;
        EXPECT_EQ(got.jogY, r.want.jogY) << r.what;
        EXPECT_EQ(got.footX, r.want.footX) << r.what;
        EXPECT_EQ(got.footY, r.want.footY) << r.what;
    }
}

TEST(ToolGeomSplit, NormalisedFrameRoundTrip) {
    struct Row {
        int32_t sx, sy, ex, ey;
        bool swap, mirror;
    };
    const Row rows[] = {
        {10, 5, 300, 5, false, false},   // level to greater x
        {300, 5, 10, 5, false, true},    // level to smaller x
        {10, 0, 10, 100, true, false},   // vertical upwards
        {10, 100, 10, 0, true, true},    // vertical downwards
    };
    for (const Row& r : rows) {
        const SplitTransform t = splitNormalise(r.sx, r.sy, r.ex, r.ey, 0, 1000);
        EXPECT_EQ(t.swap, r.swap);
        EXPECT_EQ(t.mirror, r.mirror);
        int32_t sx = r.sx, sy = r.sy, ex = r.ex, ey = r.ey;
        splitToFrame(t, &sx, &sy);
        splitToFrame(t, &ex, &ey);
        EXPECT_EQ(sy, ey) << "level in the frame";
        EXPECT_LT(sx, ex) << "towards greater x in the frame";
        splitFromFrame(t, &sx, &sy);
        splitFromFrame(t, &ex, &ey);
        EXPECT_EQ(sx, r.sx);
        EXPECT_EQ(sy, r.sy);
        EXPECT_EQ(ex, r.ex);
        EXPECT_EQ(ey, r.ey);
    }
    // A downward vertical segment moved sideways towards greater x: in the
    // frame the segment runs level, the move comes back as a sideways one.
    const SplitTransform t = splitNormalise(10, 100, 10, 0, 0, 1000);
    SplitFrame f{};
    int32_t pts[4][2] = {{-90, 100}, {10, 100}, {10, 0}, {-90, 0}}; // a U opening left
    int32_t* slots[4][2] = {{&f.ax, &f.ay}, {&f.sx, &f.sy}, {&f.ex, &f.ey}, {&f.bx, &f.by}};
    for (int32_t i = 0; i < 4; ++i) {
        splitToFrame(t, &pts[i][0], &pts[i][1]);
        *slots[i][0] = pts[i][0];
        *slots[i][1] = pts[i][1];
    }
    int32_t px = -30, py = 40;
    splitToFrame(t, &px, &py);
    SplitResult got{};
    ASSERT_EQ(splitGeometry(f, px, py, 50, false, &got), 1);
    splitFromFrame(t, &got.sx, &got.sy);
    splitFromFrame(t, &got.jogX, &got.jogY);
    splitFromFrame(t, &got.footX, &got.footY);
    EXPECT_EQ(got.sx, -30);
    EXPECT_EQ(got.sy, 100);
    EXPECT_EQ(got.jogX, -30);
    EXPECT_EQ(got.jogY, 40);
    EXPECT_EQ(got.footX, 10);
    EXPECT_EQ(got.footY, 40);
}

} // namespace
