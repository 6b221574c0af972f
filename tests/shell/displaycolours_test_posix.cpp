// The board display's colour tables, palette, pen set-up and the layer
// repair of DisplayInit.
#include <string>
#include <vector>

#include "db/pool.h"
#include "shell/displayopen.h"
#include "displayfixture.h"

namespace {

// Checks how colour entries become the display's colour tables, and what depends on them. A test
// adds entries by kind, sub-kind, layer and colour, runs a fill on a settings record, then reads
// slots addressed by table and layer, each with an on flag and a colour word. Layer visibility
// feeds the same fill, and the layer repair is tested after a refill. The pen test compares the
// calls recorded by a canvas instead. The tables come from one pool, so just the record filled or
// prepared last holds live ones.
class ColoursTest : public DisplayTest {};

// Trace gets no context argument, so the lines land in this global; it outlives a test and must be
// cleared before use.
std::vector<std::string> g_traces;
void Trace(const char* text) {
    g_traces.emplace_back(text);
}

TEST_F(ColoursTest, WithoutColourEntriesEverythingIsWordZeroMarkersRedHighlightOff) {
    NoColours();
    Fill();
    ASSERT_NE(d->tables, nullptr);
    EXPECT_TRUE(TablesLive(d));
    // Slot 0 is checked along with the real layers, hence the inclusive bound from zero.
    for (int32_t l = 0; l <= DbHdr().layerCount; ++l) {
        for (int32_t t : {int32_t(kTableConn), int32_t(kTableVia), int32_t(kTableObstacle),
                          int32_t(kTableObstacle) + 18, int32_t(kTableText) + 3}) {
            EXPECT_EQ(TableSlot(d, t, l).on, 1) << t << " " << l;
            EXPECT_EQ(TableSlot(d, t, l).word, 0u) << t << " " << l;
        }
        EXPECT_EQ(TableSlot(d, kTableMarker, l).on, 1);
        EXPECT_EQ(TableSlot(d, kTableMarker, l).word, uint32_t(kColourRed));
        EXPECT_EQ(TableSlot(d, kTableConn2, l).on, 0);
        EXPECT_EQ(TableSlot(d, kTableConn2, l).word, uint32_t(kColourWhite));
    }
    EXPECT_EQ(d->background.word, uint32_t(kColourWhite));
    EXPECT_EQ(d->contrast.word, uint32_t(kColourBlack));
    EXPECT_EQ(d->grid.word, uint32_t(kColourGrey));
    EXPECT_EQ(d->pinNames, 0);
    const uint32_t palette[] = {0x7000000, 0x30000ff, 0x1ff0000, 0x200ff00,
                                0x6ffff00, 0x400ffff, 0x5ff00ff, 0xbffffff};
    for (int32_t i = 0; i < kPaletteSize; ++i)
        EXPECT_EQ(PaletteColour(i), palette[i]);
}

TEST_F(ColoursTest, EntriesByKind) {
    NoColours();
    AddColourEntry(kColourBackground, 0, 255, 0);
    Fill();
    EXPECT_EQ(d->contrast.word, uint32_t(kColourWhite)); // a black background
    ColorDelete(1);
    AddColourEntry(kColourBackground, 0, 255, 0x123456);
    // This entry turns pinNames on, but its colour does not last: the later entry for all text
    // kinds covers the same layer 1, so the pin name table ends at 0x333, not 0x111.
    AddColourEntry(kColourText, kTextKindPinName, 1, 0x111);
    AddColourEntry(kColourObstacle, kObstacleKindAll, 2, 0x222);
    AddColourEntry(kColourText, kTextKindAll, 1, 0x333);
    AddColourEntry(kColourObstacle, kObstacleKindNull, 1, 0x444);
    AddColourEntry(kColourRoutingBox, 0, 255, 0x555);
    Fill();
    EXPECT_EQ(d->contrast.word, uint32_t(kColourBlack));
    EXPECT_EQ(d->pinNames, 1);
    for (int32_t k = 0; k < kObstacleKinds; ++k) {
        uint32_t want = k == kObstacleKindNull ? 0 : 0x222;
        EXPECT_EQ(TableSlot(d, kTableObstacle + k, 2).word, want) << k;
    }
    for (int32_t k = 0; k < kTextTables; ++k)
        EXPECT_EQ(TableSlot(d, kTableText + k, 1).word, 0x333u) << k;
    // Text entries also colour the obstacle table of kind Text. On layer 2 that table keeps 0x222,
    // because the text entry names layer 1 only.
    EXPECT_EQ(TableSlot(d, int32_t(kTableObstacle) + kObstacleKindText, 1).word, 0x333u);
    // The Null obstacle table is reset last, whatever an entry said.
    EXPECT_EQ(TableSlot(d, int32_t(kTableObstacle) + kObstacleKindNull, 1).word, 0u);
    EXPECT_EQ(d->routingBox.word, 0x555u);
}

TEST_F(ColoursTest, AnInvisibleLayerStaysOffAfterALayerColour) {
    NoColours();
    AddColourEntry(kColourLayer, 0, 2, 0x00ff00);
    // Allocation is done separately here so that the visibility flag can be changed before the
    // fill reads it.
    allocColorAssignmentTables(d);
    d->visible[2] = 0;
    DisplayColorsFill(d);
    for (int32_t t = 0; t < kColourTables; ++t) {
        if (t == kTableMarker) continue; // markers are on by default, then set
        EXPECT_EQ(TableSlot(d, t, 2).on, 0) << t;
    }
    // The colour is still stored for the hidden layer; only the on flag is held at 0.
    EXPECT_EQ(TableSlot(d, kTableConn, 2).word, 0x00ff00u);
    EXPECT_EQ(TableSlot(d, kTableConn, 1).on, 1);
}

TEST_F(ColoursTest, BadKindsAreInternalErrors) {
    struct Case {
        uint8_t kind, sub;
        int32_t code;
    } cases[] = {{12, 0, 31633}, {kColourObstacle, 21, 31685}, {kColourText, 8, 31684}};
    for (const Case& c : cases) {
        // Without the reset, the bad entry of the previous case would still be present and could
        // raise its own code first.
        ColorReset();
        NoColours();
        AddColourEntry(c.kind, c.sub, 1, 0);
        EXPECT_FATAL(DisplayColorsFill(d), c.code);
    }
}

TEST_F(ColoursTest, AnEntryForALayerNoLongerInTheDesignIsIgnoredWithAWarning) {
    NoColours();
    AddColourEntry(kColourConn, 0, 2, 0xabcdef);
    // The count drops only after the entry for layer 2 was added, which leaves that entry pointing
    // past the last layer.
    DbHdr().layerCount = 1;
    g_traces.clear();
    DebugSetTraceReceiver(&Trace);
    Fill();
    DebugSetTraceReceiver(nullptr);
    EXPECT_EQ(TableSlot(d, kTableConn, 2).word, 0u);
    ASSERT_EQ(g_traces.size(), 1u);
    // A search from position 0 backwards can match only at the start, so a result of 0 means the
    // line begins with the warning prefix.
    EXPECT_EQ(g_traces[0].rfind("*** Warning:", 0), 0u) << g_traces[0];
}

// A size of 0 is drawn as 1, and a pattern of -1 sends no Pattern call at all. For example pattern
// 5, size 2, mode 4 gives PenSize 2 2, Mode 258, Pattern 2.
TEST_F(ColoursTest, SetDrawPenMapsSizeModeAndPattern) {
    struct Case {
        int32_t pattern, size, mode;
        std::vector<std::string> want;
    } cases[] = {
        {0, 0, 1, {"Colour 0x42", "PenSize 1 1", "Mode 0", "Pattern 1"}},
        {1, 3, 3, {"Colour 0x42", "PenSize 3 3", "Mode 258", "Pattern 2"}},
        {5, 2, 4, {"Colour 0x42", "PenSize 2 2", "Mode 258", "Pattern 2"}},
        {-1, 2, 0, {"Colour 0x42", "PenSize 2 2", "Mode 2"}},
        {-1, 1, 5, {"Colour 0x42", "PenSize 1 1", "Mode 0"}},
    };
    for (const Case& c : cases) {
        canvas.Clear();
        SetDrawPen(c.pattern, c.size, 0x42, c.mode);
        EXPECT_EQ(canvas.lines, c.want) << c.pattern << " " << c.size << " " << c.mode;
    }
}

TEST_F(ColoursTest, DisplayInitRepairsTheActiveAndPreviousLayers) {
    NoColours();
    View(50000, 50000, 100000, 100000);
    w->viewSwitch = 0;
    struct Case {
        int16_t active, previous;
        int16_t wantActive, wantPrevious;
    } cases[] = {{2, 1, 2, 1}, {0, 7, 1, 1}, {-1, 2, 1, 2}};
    // Active and previous are repaired independently: {0, 7} becomes {1, 1}, while {-1, 2} becomes
    // {1, 2} and keeps its valid previous layer.
    for (const Case& c : cases) {
        w->activeLayer = c.active;
        w->previousLayer = c.previous;
        EXPECT_EQ(BoardDisplayInit(), 1);
        EXPECT_EQ(w->activeLayer, c.wantActive);
        EXPECT_EQ(w->previousLayer, c.wantPrevious);
    }
    // An invisible layer gives way to the first visible one.
    d->visible[1] = 0;
    // The flag is followed by a refill before each repair, so that the tables agree with the
    // changed visibility.
    DisplayColorsFill(d);
    w->activeLayer = 1;
    DisplayLayerRepair();
    EXPECT_EQ(w->activeLayer, 2);
    // No good layer at all: layer 1.
    d->visible[2] = 0;
    DisplayColorsFill(d);
    w->activeLayer = 2;
    DisplayLayerRepair();
    EXPECT_EQ(w->activeLayer, 1);
    // While the view is being switched nothing happens.
    w->viewSwitch = kViewSwitchFlag;
    w->activeLayer = 0;
    EXPECT_EQ(BoardDisplayInit(), 1);
    EXPECT_EQ(w->activeLayer, 0);
}

TEST_F(ColoursTest, TwoViewRecordsShareTheOnePool) {
    DisplaySettings other{};
    Fill();
    DisplayColorsFill(&other);
    EXPECT_FALSE(TablesLive(d)); // handed over
    EXPECT_TRUE(TablesLive(&other));
    DisplayPrepare(d); // takes it back
    EXPECT_TRUE(TablesLive(d));
    EXPECT_FALSE(TablesLive(&other));
}

} // namespace
