// The places of a failed installation and the marks a repeated path takes
// near them: the path's cells within reach of a place on its layer, its
// vias within reach of a place on any layer, nothing once the places are
// forgotten, and the whole path's own cells.
#include "router/failplace.h"
#include "router/maze.h"
#include "router/mzgrid.h"
#include "mapfixture.h"

namespace {

class FailPlaceTest : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        Open();
        MazeBorder();
        FailPlacesClear();
    }
};

struct Cell {
    int32_t x, y, layer, before, after;
};

// The path: layer 1 along maze y 42 from maze x 20 to 60, a via there, then
// layer 2 down to maze y 52 (maze coordinate = database / 750, pitch 1,500).
Conn PathOf() {
    Conn c{};
    c.head.net = 1;
    const int32_t corners[][3] = {{15000, 31500, 1}, {45000, 31500, 2}, {45000, 39000, 0}};
    for (const auto& k : corners) {
        Crn& r = c.crn[c.head.count++];
        r.x = k[0];
        r.y = k[1];
        r.layer = uint8_t(k[2]);
        r.width = 10;
    }
    return c;
}

void Expect(const Cell* cells, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const Cell& c = cells[i];
        EXPECT_EQ(MazeGet(c.x, c.y, LayerMazeIndex(c.layer)), c.after)
            << c.x << "," << c.y << " L" << c.layer;
    }
}

void Set(const Cell* cells, size_t n) {
    for (size_t i = 0; i < n; ++i)
        MazeSet(cells[i].x, cells[i].y, LayerMazeIndex(cells[i].layer), cells[i].before);
}

// The cells set as before, the path marked near the places noted, the
// cells as after.
void MarkNearPlacesAndExpect(const Cell* cells, size_t n) {
    Set(cells, n);
    const Conn path = PathOf();
    EXPECT_GT(FailPlacesMarkPath(&path), 0);
    Expect(cells, n);
}

TEST_F(FailPlaceTest, MarksThePathNearAPlaceOnItsLayer) {
    ASSERT_GT(LayerMazeIndex(2), 0);
    // A violation's box on layer 1 above the path's middle, 2,500 off it
    // (reach 3,000): the path's cells from maze x 36 to 44 are marked.
    FailPlaceNote(29500, 34000, 30500, 35000, 1);
    const Cell cells[] = {
        {40, 42, 1, kCellFree, kCellRuleMark}, // the path under the box
        {36, 43, 1, kCellFree, kCellRuleMark}, // ... and around its marked cells
        {45, 41, 1, kCellFree, kCellRuleMark},
        {41, 42, 1, kCellBlocked, kCellBlocked}, // blocked copper stays
        {40, 44, 1, kCellFree, kCellFree},       // beyond the marked band
        {34, 42, 1, kCellFree, kCellFree},       // the path out of reach
        {60, 42, 1, kCellFree, kCellFree},       // the via, out of reach
        {40, 42, 2, kCellFree, kCellFree},       // another layer
    };
    MarkNearPlacesAndExpect(cells, std::size(cells));
}

TEST_F(FailPlaceTest, TheReachCountsTrackPitchesOnAFinerGrid) {
    // The same box on a grid half the pitch (fineness 2): the reach is two
    // pitches, 6,000, and the path's cells from maze x 32 to 48 are marked.
    FailPlaceNote(29500, 34000, 30500, 35000, 1);
    const int32_t was = g_mzGrid.fineness;
    g_mzGrid.fineness = 2;
    const Cell cells[] = {
        {32, 42, 1, kCellFree, kCellRuleMark}, {48, 42, 1, kCellFree, kCellRuleMark},
        {34, 42, 1, kCellFree, kCellRuleMark}, {30, 42, 1, kCellFree, kCellFree},
        {50, 42, 1, kCellFree, kCellFree},
    };
    MarkNearPlacesAndExpect(cells, std::size(cells));
    g_mzGrid.fineness = was;
}

TEST_F(FailPlaceTest, MarksAViaNearAPlaceOnAnyLayer) {
    // A place on a layer the maze does not hold, 1,500 from the via: the
    // via's point is marked on both its layers, the segments are not.
    ASSERT_EQ(LayerMazeIndex(3), 0);
    FailPlaceNote(46500, 33000, 47000, 33500, 3);
    const Cell cells[] = {
        {60, 42, 1, kCellFree, kCellRuleMark}, {60, 42, 2, kCellFree, kCellRuleMark},
        {61, 43, 2, kCellFree, kCellRuleMark}, {60, 46, 2, kCellFree, kCellFree},
        {56, 42, 1, kCellFree, kCellFree},
    };
    MarkNearPlacesAndExpect(cells, std::size(cells));
}

TEST_F(FailPlaceTest, WholePathMarksItsOwnCellsOnly) {
    // No place noted: every cell of the path and its via's point on both
    // layers take the mark, the cells beside them and seed moves do not.
    const Cell cells[] = {
        {20, 42, 1, kCellFree, kCellRuleMark}, {40, 42, 1, kCellFree, kCellRuleMark},
        {60, 42, 1, kCellFree, kCellRuleMark}, {60, 42, 2, kCellFree, kCellRuleMark},
        {60, 52, 2, kCellFree, kCellRuleMark}, {40, 43, 1, kCellFree, kCellFree},
        {61, 46, 2, kCellFree, kCellFree},     {30, 42, 1, kCellSeedMove, kCellSeedMove},
        {40, 42, 2, kCellFree, kCellFree},
    };
    Set(cells, std::size(cells));
    const Conn path = PathOf();
    EXPECT_EQ(FailPlacesMarkPath(&path), 0);
    EXPECT_GT(FailPathMarkWhole(&path), 0);
    Expect(cells, std::size(cells));
}

TEST_F(FailPlaceTest, NothingMarkedFarFromThePlacesOrOnceForgotten) {
    const Conn path = PathOf();
    FailPlaceNote(15000, 45000, 16000, 46000, 1); // far below the path
    EXPECT_EQ(FailPlacesMarkPath(&path), 0);
    FailPlaceNote(29500, 34000, 30500, 35000, 1);
    EXPECT_EQ(FailPlaceCount(), 2);
    FailPlacesClear();
    EXPECT_EQ(FailPlacesMarkPath(&path), 0);
    EXPECT_EQ(MazeGet(40, 42, LayerMazeIndex(1)), kCellFree);
    // The list holds a bounded number of places.
    for (int32_t i = 0; i < kFailPlacesMax + 4; ++i)
        FailPlaceNote(0, 0, 10, 10, 1);
    EXPECT_EQ(FailPlaceCount(), int32_t(kFailPlacesMax));
}

} // namespace
