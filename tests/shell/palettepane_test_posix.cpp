// The palette pane's procedure on a fake pane: what creation builds, the
// tooltips, an item hit, and the reference cleared on close.
#include <algorithm>
#include <string>
#include <vector>

#include "router/viewzoom.h"
#include "shell/palette.h"
#include "shell/shellids.h"
#include "shell/recordinghost.h"

namespace {

class FakePane : public ToolPaletteView {
  public:
    int32_t items = kPaletteItems;
    std::vector<std::string> lines;
    void SetPressed(int16_t item, bool pressed) override {
        lines.push_back((pressed ? "press " : "release ") + std::to_string(item));
    }
    Point32 TrackMouse(Point32 press, const Rect32&) override { return press; }
    int32_t LoadItems(int32_t number) override {
        lines.push_back("load " + std::to_string(number));
        return items;
    }
    void HideItem(int16_t item) override { lines.push_back("hide " + std::to_string(item)); }
    void SetTip(int16_t item, const char* text) override {
        lines.push_back("tip " + std::to_string(item) + " " + text);
    }
};

class PalettePaneTest : public ShellTest {
  protected:
    void TearDown() override {
        ToolPaletteViewInstall(nullptr);
        ToolPaletteReset();
        ShellTest::TearDown();
    }
};

TEST_F(PalettePaneTest, CreationPressesThePointerHidesFourToSixAndSetsTheTips) {
    FakePane pane;
    ASSERT_EQ(ToolPalettePane(&pane, kPaletteEventCreate, 0), 1);
    EXPECT_EQ(pane.lines, (std::vector<std::string>{
                              "load 2000", "press 1", "hide 4", "hide 5", "hide 6",
                              "tip 1 Pointer", "tip 2 Zoom In/Out", "tip 3 Drag Routing Box",
                              "tip 4 Place Routing Box", "tip 5 Tack Connections",
                              "tip 6 Rip-up Connections"}));
    EXPECT_EQ(ToolPalettePaneOpen(), &pane);
    // Closing clears the reference.
    EXPECT_EQ(ToolPalettePane(&pane, kPaletteEventClose, 0), 1);
    EXPECT_EQ(ToolPalettePaneOpen(), nullptr);
    // A template of three items hides nothing; one that cannot be built
    // leaves no palette.
    FakePane three;
    three.items = 3;
    ASSERT_EQ(ToolPalettePane(&three, kPaletteEventCreate, 0), 1);
    EXPECT_EQ(std::count_if(three.lines.begin(), three.lines.end(),
                            [](const std::string& l) { return l.rfind("hide", 0) == 0; }),
              0);
    EXPECT_EQ(three.lines.back(), "tip 3 Drag Routing Box");
    FakePane none;
    none.items = 0;
    EXPECT_EQ(ToolPalettePane(&none, kPaletteEventCreate, 0), 0);
    EXPECT_EQ(ToolPalettePaneOpen(), &three);
    // Items outside 1..6 get no tip.
    none.lines.clear();
    ToolPaletteTip(&none, 0);
    ToolPaletteTip(&none, 7);
    EXPECT_TRUE(none.lines.empty());
}

TEST_F(PalettePaneTest, AnItemHitSelectsThatToolAndLetsTheInteractionGo) {
    FakePane pane;
    ToolPaletteViewInstall(&pane);
    ValidDesign();
    OpenBoard();
    gCurWin->live = 1;
    ViewZoomCompute(5000, 5000, 10000, 10000, 1000, 1000);
    ASSERT_EQ(ToolPalettePane(&pane, kPaletteEventCreate, 0), 1);
    pane.lines.clear();
    EXPECT_EQ(ToolPalettePane(&pane, kPaletteEventItemHit, kPointerModeZoom), 1);
    EXPECT_EQ(g_shell.display->pointerMode, kPointerModeZoom);
    EXPECT_EQ(ToolEventHook, &zoomToolHook);
    EXPECT_EQ(pane.lines, (std::vector<std::string>{"release 1", "press 2"}));
    // Flags 3: the running interaction is let go (30026), not finished.
    EXPECT_EQ(host.windows[g_shell.boardWindow].received.back(), kCmdLetGo);
    // The same item again changes nothing on the buttons (flag 1 forces it).
    pane.lines.clear();
    ToolPalettePane(&pane, kPaletteEventItemHit, kPointerModeZoom);
    EXPECT_EQ(pane.lines, (std::vector<std::string>{"release 2", "press 2"}));
    ToolEventHook = nullptr;
}

} // namespace
