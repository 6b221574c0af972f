// The menus on the toolbox's menu list: bars by style, the Edit additions,
// the Layers and Nets menus; the two enabling tables as functions of a
// state snapshot; the status-line texts; the palette's selection and zoom.
#include <string>
#include <vector>

#include "db/dbheader.h"
#include "db/layers.h"
#include "db/names.h"
#include "router/mzgrid.h"
#include "router/sweeprun.h"
#include "router/urstate.h"
#include "router/viewzoom.h"
#include "shell/busyfeedback.h"
#include "shell/fileopen.h"
#include "shell/menuenable.h"
#include "shell/menus.h"
#include "shell/palette.h"
#include "shell/recordinghost.h"
#include "shell/runprogress.h"
#include "shell/shellids.h"
#include "shell/statusline.h"
#include "toolbox/core/menulist.h"
#include "toolbox/core/menurecord.h"
#include "toolbox/core/menutemplate.h"

namespace {

// Checks the menus, their enabling, the status line, the tool palette and the busy cursor without
// a real window. Menu tests build into the toolbox's global menu list and read it back as plain
// strings; the enabling tables are pure functions of a MenuSnapshot, so their tests fill one by
// hand. Panes and palettes are small recording classes installed through a global pointer, which
// the test clears before the object goes out of scope. Time comes from host.ticks, so intervals
// are tested by setting numbers. The order in a test matters: a design and a board window must
// exist before a build shows the board's menus.
constexpr int32_t kMenuWindowOffer = 0; // the tools' window menu in their set-up

class MenusTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Router, menu list and menu model are global, so they are reset on both sides of a test;
        // an item offered by one test would otherwise turn up in the next one's menus.
        RouterTestReset();
        MenuListReset();
        MenuModelReset();
    }
    void TearDown() override {
        MenuListReset();
        MenuModelReset();
        RouterTestReset();
        ShellTest::TearDown();
    }
    // Item 0 of a menu is its title; the titles come in bar order.
    std::vector<std::string> BarTitles() {
        std::vector<std::string> out;
        for (MenuListEntry* e : MenuBarEntries()) out.push_back(MenuItemTextOf(e->menu, 0));
        return out;
    }
    // Renders a menu as "text=command", with items counted from 1. An item whose command is 0,
    // such as the separator "-", shows its text alone. The menu is loaded if it is not in the list
    // yet, so this also works for one that is not in the bar.
    std::vector<std::string> Items(int32_t resource) {
        std::vector<std::string> out;
        MenuListEntry* e = MenuGetOrLoad(resource);
        for (int32_t k = 1; k <= MenuItemCount(e->menu); ++k) {
            std::string text = MenuItemTextOf(e->menu, k);
            uint32_t command = MenuItemCommandOf(e->menu, k);
            out.push_back(command ? text + "=" + std::to_string(command) : text);
        }
        return out;
    }
    // An empty design of the program's own making, loaded.
    void ValidDesign() {
        // Hides the base's ValidDesign and must name it in full below; an unqualified call would
        // recurse.
        NewDesign();
        ShellTest::ValidDesign();
    }
    // Starts the menus afresh: what a tool offered before is gone afterwards, as the end of the
    // Route menu test shows.
    void Rebuild() {
        menuInvalidate();
        menuRebuild();
    }
    void Layers(int32_t count) {
        DbHdr().layerCount = int16_t(count);
        for (int32_t n = 1; n <= count; ++n) {
            Layer l{};
            // Read, changed and written back, so only the name differs. It holds the interned name
            // and not the text.
            LayerGet(n, &l);
            l.name = NameIntern(("L" + std::to_string(n)).c_str());
            LayerPut(n, &l);
        }
    }
};

TEST_F(MenusTest, BarByWindowAndEditAdditions) {
    Rebuild();
    // No design and no board window yet, so only the short bar shows.
    EXPECT_EQ(BarTitles(), (std::vector<std::string>{"File", "Edit", "Help"}));
    EXPECT_EQ(Items(kMenuEdit).size(), 5u);
    // A board view lists its zoom commands on 30030: bar 2 and Reset Route
    // Time (kept in the live Design view).
    ValidDesign();
    OpenBoard();
    g_editHandlers.artCommand = nullptr;
    Rebuild();
    EXPECT_EQ(BarTitles(), (std::vector<std::string>{"File", "Edit", "View", "Strategy", "Route",
                                                     "Auto", "Layers", "Zoom", "Help"}));
    std::vector<std::string> edit = Items(kMenuEdit);
    // The 5 items of the plain menu, a separator and one addition.
    ASSERT_EQ(edit.size(), 7u);
    EXPECT_EQ(edit[5], "-");
    EXPECT_EQ(edit[6], "Reset Route Time=30932");
    // A table's set-up lists Select All: bar 3, its own additions.
    menuAddCommand(kMenuEdit, kCmdSelectAll);
    // Only the Edit build runs here; a full Rebuild would drop the Select All just offered. The
    // bar shrinks from nine titles to five.
    EditMenuBuild();
    // (Nets only while the Nets view is current.)
    EXPECT_EQ(BarTitles(), (std::vector<std::string>{"File", "Edit", "View", "Strategy", "Help"}));
    edit = Items(kMenuEdit);
    ASSERT_EQ(edit.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(edit.begin() + 5, edit.end()),
              (std::vector<std::string>{"-", "Select All=30212", "Edit Selection=30204", "-",
                                        "Find...=30202"}));
    MenuListEntry* e = MenuGetOrLoad(kMenuEdit);
    // Item numbers start at 1 and the vector at 0, so item 7 is edit[6], Select All.
    EXPECT_EQ(MenuItemKeyOf(e->menu, 7), 'A');
}

TEST_F(MenusTest, ResetRouteTimeFollowsTheViewAndNetsStandsBeforeHelp) {
    ValidDesign();
    OpenBoard();
    g_editHandlers.artCommand = nullptr;
    Rebuild();
    // With the live word at 0 the Design view loses the item. The Statistics view below gets it
    // back although live is still 0, so there the kind alone decides.
    gCurWin->live = 0;
    gCurWin->kind = kKindDesign;
    EditMenuBuild();
    EXPECT_EQ(Items(kMenuEdit).size(), 5u); // item and separator gone
    gCurWin->kind = kKindStatistics;
    EditMenuBuild();
    EXPECT_EQ(Items(kMenuEdit).back(), "Reset Route Time=30932");
    EXPECT_EQ(Items(kMenuEdit).size(), 7u);
    gCurWin->kind = kKindNets;
    EditMenuBuild();
    std::vector<std::string> bar = BarTitles();
    // Guards the size() - 2 index, which would wrap round on a shorter bar.
    ASSERT_GE(bar.size(), 2u);
    EXPECT_EQ(bar[bar.size() - 2], "Nets");
    EXPECT_EQ(bar.back(), "Help");
    gCurWin->kind = kKindDesign;
    EditMenuBuild();
    EXPECT_EQ(BarTitles().size(), 9u);
}

// The Route menu: the Route view, the route tools with their Control keys,
// then the route-edit items the current view's tool offered, in the menu's
// own order with the keys their labels carry; what the tool does not offer
// (or the menu does not show) is left out, and a rebuild starts afresh.
TEST_F(MenusTest, RouteMenuShowsTheToolsAndTheOfferedRouteEditItems) {
    ValidDesign();
    OpenBoard();
    g_editHandlers.artCommand = nullptr;
    Rebuild();
    EXPECT_EQ(Items(kMenuRoute),
              (std::vector<std::string>{"Route View=30446", "-", "Ma&nual Route=30422",
                                        "&Auto Path=30424", "Auto &Via Path=30426",
                                        "Latc&hed Path=30428", "&Shove Route=30430",
                                        "Gr&idless Route=30432"}));
    MenuListEntry* route = MenuGetOrLoad(kMenuRoute);
    // Items 3 and 8 are "Ma&nual Route" and "Gr&idless Route"; their keys are the letters after
    // the ampersand.
    EXPECT_EQ(MenuItemKeyOf(route->menu, 3), 'N');
    EXPECT_EQ(MenuItemKeyOf(route->menu, 8), 'I');
    for (auto [command, label] : std::vector<std::pair<int32_t, const char*>>{
             {30208, "Delete"}, {30206, "Insert"}, {30258, "Change &Width|W"}, {30220, "&Mirror"},
             {30268, "&Finish|F"}, {30252, "Insert &Via|V"}, {30354, "&Back|^B"}})
        menuAddItem(kMenuWindowOffer, command, label);
    // Appends a separator and the offers the menu knows. Of the seven offered, Insert, Mirror and
    // Back are left out, and the other four come in the menu's order, not in the order they were
    // offered.
    RouteMenuBuild();
    std::vector<std::string> items = Items(kMenuRoute);
    // Skips the fixed items, so the comparison covers only what the build appended.
    EXPECT_EQ(std::vector<std::string>(items.begin() + kRouteMenuBaseItems, items.end()),
              (std::vector<std::string>{"-", "&Finish=30268", "Insert &Via=30252", "Delete=30208",
                                        "Change &Width=30258"}));
    // Eight fixed items and the separator make Finish number 10, Insert Via 11, Delete 12 and
    // Change Width 13. kMenuPlainKey marks a key pressed without Control.
    EXPECT_EQ(MenuItemKeyOf(route->menu, 10), kMenuPlainKey | 'F');
    EXPECT_EQ(MenuItemKeyOf(route->menu, 11), kMenuPlainKey | 'V');
    EXPECT_EQ(MenuItemKeyText(route->menu, 11), "V");
    EXPECT_EQ(MenuItemKeyText(route->menu, 12), "Del"); // the tools' "Delete": the Delete key
    Rebuild();
    EXPECT_EQ(Items(kMenuRoute).size(), size_t(kRouteMenuBaseItems));
}

TEST(MenuLabelTest, TextAndKey) {
    struct Case {
        const char* label;
        const char* text;
        // One character after the bar is a plain key, and "^N" gives a bare 'N', the Control form.
        // "12" fits neither, so the key is 0, but the text is still cut at the bar.
        uint16_t key;
    } cases[] = {{"Insert &Via|V", "Insert &Via", uint16_t(kMenuPlainKey | 'V')},
                 {"&Next|^N", "&Next", 'N'},
                 {"Delete", "Delete", 0},
                 {"Odd|12", "Odd", 0},
                 {"", "", 0}};
    for (const Case& c : cases) {
        MenuLabel l = MenuLabelOf(c.label);
        EXPECT_EQ(l.text, c.text) << c.label;
        EXPECT_EQ(l.key, c.key) << c.label;
    }
}

TEST_F(MenusTest, LayersMenuHasOneItemPerLayerAndDigitsUpToEight) {
    ValidDesign();
    Layers(12);
    LayersMenuBuild();
    std::vector<std::string> items = Items(kMenuLayers);
    // Unrouted Connections comes first and twelve layers follow, so layer n is item n + 1 with
    // command 30640 + n; layer 12 is 30652.
    ASSERT_EQ(items.size(), 13u);
    EXPECT_EQ(items[0], "Unrouted Connections=30640");
    EXPECT_EQ(items[1], "L1=30641");
    EXPECT_EQ(items[12], "L12=30652");
    MenuListEntry* e = MenuGetOrLoad(kMenuLayers);
    // Item 9 is layer 8, the last with a digit; item 10 is layer 9 and has none.
    EXPECT_EQ(MenuItemKeyOf(e->menu, 9), '8');
    EXPECT_EQ(MenuItemKeyOf(e->menu, 10), 0);
    // Going down to two layers shows that a build removes the old items as well as adding new
    // ones.
    Layers(2);
    LayersMenuBuild();
    EXPECT_EQ(Items(kMenuLayers).size(), 3u);
}

TEST_F(MenusTest, KeptResumeState) {
    EXPECT_EQ(MenuKeptResumeState(), kMenuStateEnabled);
    MenuEnableKeep(kCmdResumePass, kMenuStateDisabled);
    // Neither this value nor the state given for another command below replaces the kept one, so
    // it stays disabled.
    MenuEnableKeep(kCmdResumePass, 3); // tool check marks: no effect
    MenuEnableKeep(kCmdStartSweep, kMenuStateEnabled);
    EXPECT_EQ(MenuKeptResumeState(), kMenuStateDisabled);
}

// ---- enabling ----

struct EnableCase {
    int32_t command;
    // With decided false the table leaves the command to someone else, and the enabled and check
    // values of the row are not compared.
    bool decided, enabled;
    int check; // -1 not set, 0, 1
};

// Takes the table as a function pointer, so the frame's and the board's tables share one check.
// The command number in the message tells which row failed.
void ExpectCases(MenuDecision (*decide)(const MenuSnapshot&, int32_t), const MenuSnapshot& s,
                 const std::vector<EnableCase>& cases, const char* what) {
    for (const EnableCase& c : cases) {
        MenuDecision d = decide(s, c.command);
        EXPECT_EQ(d.decided, c.decided) << what << " " << c.command;
        if (!c.decided) continue;
        EXPECT_EQ(d.enabled, c.enabled) << what << " " << c.command;
        EXPECT_EQ(d.setsCheck, c.check >= 0) << what << " " << c.command;
        // A decision that sets no check mark leaves this value without meaning, so it is compared
        // only when one is set.
        if (c.check >= 0) EXPECT_EQ(d.checked, c.check == 1) << what << " " << c.command;
    }
}

TEST(MenuEnableTest, FileMenu) {
    // A default snapshot: no view in front and no design loaded.
    MenuSnapshot s;
    ExpectCases(&FrameMenuDecide, s,
                {{200, true, true, -1}, {30104, true, true, -1}, {30114, true, true, -1},
                 {30136, true, false, -1}, {30102, true, false, -1}, {30106, true, false, -1},
                 {300, true, true, -1}, {30302, false, false, -1}},
                "empty");
    // Loaded but unmodified: 30136 stays disabled here and comes on in the next step, once
    // modified is set.
    s.frontHasView = true;
    s.designLoaded = true;
    ExpectCases(&FrameMenuDecide, s,
                {{30136, true, false, -1}, {30106, true, true, -1}, {30110, true, true, -1}},
                "loaded");
    s.modified = true;
    s.frontType = kFrontTypeNoFile;
    ExpectCases(&FrameMenuDecide, s,
                {{30136, true, true, -1}, {30102, true, true, -1}, {200, true, false, -1},
                 {208, true, false, -1}, {30126, true, false, -1}, {30105, true, false, -1}},
                "type 1");
}

TEST(MenuEnableTest, BoardWindowIdleAndWhileTheSweepRouterRuns) {
    MenuSnapshot s;
    s.designLoaded = true;
    // The command of the current tool is the checked one: 30424 is checked, while its neighbour
    // 30422 is enabled and unchecked.
    s.toolState = 30424;
    s.layerCount = 12;
    // The last layer is the active one: 30640 + 12 = 30652 is checked, 30641 is not, and 30653
    // lies past the layer count, so the table does not decide it.
    s.activeLayer = 12;
    s.routeViewFlag = true;
    ExpectCases(&BoardMenuDecide, s,
                {{200, true, true, -1},    {900, true, true, -1},    {1100, true, true, -1},
                 {30035, true, false, -1}, {30872, true, true, 0},   {30254, true, false, -1},
                 {30250, true, false, -1}, {30834, true, true, 1},   {30852, true, true, 0},
                 {30874, true, false, 0},  {30424, true, true, 1},   {30422, true, true, 0},
                 {30446, true, true, 1},   {30278, true, true, -1},  {31000, true, true, -1},
                 {30276, true, true, -1},  {30204, true, false, -1}, {30214, true, false, -1},
                 {30370, true, false, -1}, {30302, true, true, -1},  {30353, true, true, -1},
                 {30322, true, true, -1},  {30640, true, true, -1},  {30641, true, true, 0},
                 {30652, true, true, 1},   {30653, false, false, -1}, {30999, false, false, -1},
                 {305, true, false, -1},   {600, true, true, -1}},
                "idle");
    // Edit > Delete is the tools' "Delete" in the Route and Design views;
    // "Details" is checked while its window is open.
    s.viewKind = kKindRoute;
    s.detailsOpen = true;
    ExpectCases(&BoardMenuDecide, s,
                {{305, true, true, -1}, {30872, true, true, 1}, {30208, true, true, -1},
                 {30260, true, true, -1}, {30368, true, true, -1}, {30252, true, false, -1},
                 {30234, true, false, -1}},
                "route view");
    // "&Segment|S" picks for itself in the Design view; in the Route view
    // only the move tool's connection in hand takes it.
    s.viewKind = kKindDesign;
    ExpectCases(&BoardMenuDecide, s, {{30234, true, true, -1}}, "design view");
    // The snapshot is carried on from step to step, so fields set earlier still hold. Back in the
    // Route view, 30234 needs the connection set below.
    s.viewKind = kKindRoute;
    s.undoAvailable = true;
    s.markerCount = 3;
    s.currentConnection = true;
    s.resumeState = kMenuStateDisabled;
    ExpectCases(&BoardMenuDecide, s,
                {{30254, true, true, -1}, {30874, true, true, 0}, {30282, true, true, -1},
                 {30276, true, false, -1}, {30234, true, true, -1}},
                "undo, markers");
    // The only change from the step before, so 30254 goes off because of the run. The current
    // tool's 30424 is disabled but keeps its check mark, and 30834, 30852 and 30322 stay usable.
    s.routingRun = true;
    ExpectCases(&BoardMenuDecide, s,
                {{30424, true, false, 1}, {30302, true, false, -1}, {30308, true, false, -1},
                 {30278, true, false, -1}, {30244, true, false, -1}, {30834, true, true, 1},
                 {30254, true, false, -1}, {30852, true, true, 0}, {30322, true, true, -1},
                 {200, true, true, -1}, {305, true, false, -1}, {30208, true, false, -1}},
                "running");
}

TEST_F(MenusTest, RoutingRunNeedsTheHookTheRouteViewAndABatchMode) {
    ValidDesign();
    OpenBoard();
    UrAllocRecords();
    // The batch mode is set from the start, so the first two refusals can come only from the
    // missing hook and view.
    Goal()->state = kGoalWholeBoard;
    EXPECT_FALSE(RoutingRunNow()); // Design view, no hook
    // The zoom tool's hook will do: it is enough that a hook is installed, whichever tool it
    // belongs to.
    ToolEventHook = &zoomToolHook;
    EXPECT_FALSE(RoutingRunNow());
    gCurWin->kind = kKindRoute;
    EXPECT_TRUE(RoutingRunNow());
    // Hook and view are still right; routing one connection does not count as a run.
    Goal()->state = kGoalOneConn;
    EXPECT_FALSE(RoutingRunNow());
    Goal()->state = kGoalIdle;
}

// ---- the status line ----

TEST(StatusTextTest, LayerMemoryMouseAndProgress) {
    EXPECT_EQ(StatusLayerText("TOP"), "LAYER: TOP                 ");
    EXPECT_EQ(StatusMemoryText(524288), "   AVAILABLE RAM: 512 KB");
    // One byte short of a megabyte: 1048575 / 1024 is just under 1024 and is cut to 1023, not
    // rounded up. The next byte switches to MB with one decimal.
    EXPECT_EQ(StatusMemoryText(1048575), "   AVAILABLE RAM: 1023 KB");
    EXPECT_EQ(StatusMemoryText(1048576), " AVAILABLE RAM: 1.0 MB");
    EXPECT_EQ(StatusMemoryText(1610612736), " AVAILABLE RAM: 1.5 GB");
    EXPECT_EQ(StatusMemoryText(int64_t(6) << 30), " AVAILABLE RAM: 6.0 GB"); // past 32 bits
    // " MOUSE: 1,2 " is 12 long: (21 - 12) / 2 = 4 blanks before it.
    EXPECT_EQ(StatusMouseText("1", "2"), "     MOUSE: 1,2 ");
    // This text is 22 long; (21 - 22) / 2 truncates to 0, so no blanks are added.
    EXPECT_EQ(StatusMouseText("1234.5", "678.25"), " MOUSE: 1234.5,678.25 ");
    std::string blanks(39, ' ');
    EXPECT_EQ(StatusProgressText(false, "S1", 2, 3, 4, 3700), blanks + blanks);
    // 3720 seconds are 62 minutes, shown as hours and minutes, 1:02. The 39 blanks on either side
    // are there when nothing runs as well, which makes 78.
    EXPECT_EQ(StatusProgressText(true, "S1", 2, 3, 4, 3720),
              blanks + "Sweep \"S1\" Pass 2 (3 Completed) (4 Remaining) (1:02)" + blanks);
    EXPECT_EQ(StatusProgressText(true, nullptr, 0, 0, 0, 3720), blanks + blanks);
    // Without a sweep name the pass and the time are left out, and only the non-zero remaining
    // count shows.
    EXPECT_EQ(StatusProgressText(true, nullptr, 5, 0, 7, 60), blanks + "(7 Remaining) " + blanks);
}

class RecordingPane : public StatusPane {
  public:
    std::vector<std::string> drawn;
    bool ready = true;
    bool Ready() override { return ready; }
    // Keeps a call as "line/align text", so one string comparison covers the three arguments.
    void Draw(int32_t line, int32_t align, const char* text) override {
        drawn.push_back(std::to_string(line) + "/" + std::to_string(align) + " " + text);
    }
};

TEST_F(MenusTest, StatusLineDrawsOnlyOverABoardViewAndRefreshesPartOne) {
    RecordingPane pane;
    StatusPaneInstall(&pane);
    StatusLineDraw(kStatusPartProgress);
    EXPECT_TRUE(pane.drawn.empty()); // no board window
    ValidDesign();
    Layers(2);
    OpenBoard();
    gCurWin->activeLayer = 2;
    host.ticks = 1000;
    StatusLineDraw(kStatusPartProgress);
    // Only the progress part was asked for, but the first part had never been drawn and comes
    // along.
    ASSERT_EQ(pane.drawn.size(), 3u); // part 1 was never drawn
    EXPECT_EQ(pane.drawn[0], "1/0 LAYER: L2                 ");
    EXPECT_EQ(StatusLastText(kStatusPartProgress), std::string(78, ' '));
    pane.drawn.clear();
    // Exactly 360 ticks after the first part was drawn: not yet due, so a single draw.
    host.ticks = 1360;
    StatusLineDraw(kStatusPartProgress);
    EXPECT_EQ(pane.drawn.size(), 1u);
    // At 361 ticks the first part is due again. The list was not cleared, so the 4 are the one
    // draw before and three now, as in the first call.
    host.ticks = 1361;
    StatusLineDraw(kStatusPartProgress);
    EXPECT_EQ(pane.drawn.size(), 4u);
    // Not over the Statistics view.
    pane.drawn.clear();
    gCurWin->kind = kKindStatistics;
    StatusLineDraw(kStatusAll);
    EXPECT_TRUE(pane.drawn.empty());
    // The pane is a local, so the global pointer to it must be cleared before the test returns.
    StatusPaneInstall(nullptr);
}

// While a run is in hand and without its task (between two sweeps of the
// sweep router) the progress part keeps the run's progress rather than the
// last word said; once the run is over the word shows again.
TEST_F(MenusTest, BetweenTwoSweepsTheProgressPartIsTheRunsNotTheLastWord) {
    RecordingPane pane;
    StatusPaneInstall(&pane);
    ValidDesign();
    Layers(2);
    OpenBoard();
    const std::string said = "Saved \"b.asc\".";
    StatusLineSay(said);
    EXPECT_NE(StatusLastText(kStatusPartProgress).find(said), std::string::npos);
    // From here the run counts as in hand although it has no task, and its progress replaces the
    // said text.
    RunProgressStart(kCmdStartSweepRouter);
    StatusLineDraw(kStatusPartProgress);
    EXPECT_EQ(StatusLastText(kStatusPartProgress).find(said), std::string::npos);
    // The command put up no task: after the grace the run is not in hand.
    host.ticks = 5000;
    // The first idle call without a task starts the grace time; the second, one tick past it, ends
    // the run. A single call would leave the run in hand.
    RunProgressIdle();
    host.ticks += kRunEndGraceTicks + 1;
    RunProgressIdle();
    StatusLineDraw(kStatusPartProgress);
    // The said text was held back during the run, not lost.
    EXPECT_NE(StatusLastText(kStatusPartProgress).find(said), std::string::npos);
    StatusPaneInstall(nullptr);
}

// ---- the palette ----

class RecordingPalette : public ToolPaletteView {
  public:
    std::vector<std::string> lines;
    // Where the pretended mouse is let go. Set to the mouse-down point it makes a click, and to
    // another point a drag.
    Point32 release{};
    void SetPressed(int16_t item, bool pressed) override {
        lines.push_back((pressed ? "press " : "release ") + std::to_string(item));
    }
    Point32 TrackMouse(Point32, const Rect32&) override { return release; }
};

TEST(ZoomStepTest, ClickHalvesOrDoublesDragTakesTheRectangle) {
    ZoomStep step{};
    // The rectangle is top, left, bottom, right, so the centre is h 300, v 500. One unit of height
    // still counts as a click, which halves 4000 by 2000 to 2000 by 1000.
    ASSERT_TRUE(ZoomToolStep(Rect32{500, 300, 501, 300}, false, 4000, 2000, 3000, 3000, &step));
    EXPECT_EQ(step.cx, 300);
    EXPECT_EQ(step.cy, 500);
    EXPECT_EQ(step.width, 2000);
    EXPECT_EQ(step.height, 1000);
    EXPECT_FALSE(step.backToPointer);
    ASSERT_TRUE(ZoomToolStep(Rect32{500, 300, 500, 300}, true, 4000, 2000, 3000, 3000, &step));
    EXPECT_EQ(step.width, 8000);
    // A board far smaller than the view: zooming out does nothing.
    EXPECT_FALSE(ZoomToolStep(Rect32{500, 300, 500, 300}, true, 4000, 2000, 900, 400, &step));
    // A drag from v 100 to 300 and h 200 to 600 gives the centre (400, 200) and a view of 400 by
    // 200, and ends the tool.
    ASSERT_TRUE(ZoomToolStep(Rect32{100, 200, 300, 600}, false, 4000, 2000, 3000, 3000, &step));
    EXPECT_EQ(step.cx, 400);
    EXPECT_EQ(step.cy, 200);
    EXPECT_EQ(step.width, 400);
    EXPECT_EQ(step.height, 200);
    EXPECT_TRUE(step.backToPointer);
}

TEST_F(MenusTest, PaletteSelectsToolsAndTheZoomToolKeepsOrReturns) {
    RecordingPalette palette;
    ToolPaletteViewInstall(&palette);
    ValidDesign();
    OpenBoard();
    gCurWin->live = 1;
    // Gives the zoom tool a mapping to start from; the click and drag below are measured against
    // it.
    ViewZoomCompute(5000, 5000, 10000, 10000, 1000, 1000);
    EXPECT_EQ(ToolPaletteSelect(kPointerModeZoom, 0), 1);
    EXPECT_EQ(g_shell.display->pointerMode, kPointerModeZoom);
    EXPECT_EQ(ToolEventHook, &zoomToolHook);
    // The old tool's button comes up before the new one goes down.
    EXPECT_EQ(palette.lines, (std::vector<std::string>{"release 1", "press 2"}));
    EXPECT_EQ(host.windows[g_shell.boardWindow].received.back(), kCmdFinish);
    // A click: zoom in by 2, the tool stays.
    const ViewMapping before = ViewZoomLast();
    g_shell.lastMouseDown.mouse.v = 500;
    g_shell.lastMouseDown.mouse.h = 500;
    palette.release = Point32{500, 500};
    EXPECT_EQ(zoomToolHook(kCmdClick), 1);
    const ViewMapping& after = ViewZoomLast();
    EXPECT_EQ((after.visible[2] - after.visible[0]) * 2, before.visible[2] - before.visible[0]);
    EXPECT_EQ(ToolEventHook, &zoomToolHook);
    // A drag: zoom to the rectangle, back to the pointer.
    const int32_t clickWidth = after.visible[2] - after.visible[0];
    // The mouse went down at 500, 500, so this is a drag of 200 by 300.
    palette.release = Point32{700, 800};
    EXPECT_EQ(zoomToolHook(kCmdClick), 1);
    EXPECT_EQ(g_shell.display->pointerMode, kPointerModeSelect);
    EXPECT_EQ(ToolEventHook, nullptr);
    EXPECT_LT(ViewZoomLast().visible[2] - ViewZoomLast().visible[0], clickWidth);
    // Esc with the routing-box tool: back to the pointer.
    ToolPaletteSelect(kPointerModeBox, 0);
    EXPECT_EQ(ToolEventHook, &routingBoxToolHook);
    EXPECT_EQ(routingBoxToolHook(kCmdLetGo), 1);
    EXPECT_EQ(ToolEventHook, nullptr);
    EXPECT_EQ(g_shell.display->pointerMode, kPointerModeSelect);
    // A click outside the routing box beeps.
    ToolPaletteSelect(kPointerModeBox, 0);
    host.lines.clear();
    g_mzGrid.extent = MzBox{0, 0, 10, 10};
    g_shell.lastMouseDown.mouse.h = 30000; // far right of the box
    EXPECT_EQ(routingBoxToolHook(kCmdClick), 1);
    EXPECT_TRUE(host.Has("Beep"));
    ToolPaletteViewInstall(nullptr);
}

} // namespace

namespace {

TEST_F(MenusTest, BusyCursorAtMostEveryTwentyTicksAndNeverWhilePainting) {
    // Forgets when the cursor was last shown, so the first tick below is not held back by an
    // earlier test.
    BusyFeedbackReset();
    host.ticks = 100;
    BusyFeedbackTick();
    EXPECT_TRUE(host.Has("SetCursor 0 4"));
    host.lines.clear();
    // 19 ticks after the cursor was shown at 100, one short of the interval.
    host.ticks = 119;
    BusyFeedbackTick();
    EXPECT_TRUE(host.lines.empty());
    g_shell.painting = 1;
    // 100 ticks after the last showing the interval is long over, so only the painting flag can
    // hold the cursor back.
    host.ticks = 200;
    BusyFeedbackTick();
    EXPECT_TRUE(host.lines.empty());
    g_shell.painting = 0;
    // Over the board only: the mouse outside its content shows nothing.
    ValidDesign();
    OpenBoard();
    host.mouseIn = false;
    BusyFeedbackShow(1);
    EXPECT_TRUE(host.lines.empty());
    // With the mouse back over the board the cursor is set for the board's window; without a board
    // it was set for window 0.
    host.ticks = 300;
    host.mouseIn = true;
    BusyFeedbackShow(1);
    EXPECT_TRUE(host.Has("SetCursor " + std::to_string(g_shell.boardWindow) + " 4"));
}

} // namespace

namespace {

TEST_F(MenusTest, SnapshotSeesTheFrontWindowsViewRecord) {
    ValidDesign();
    OpenBoard();
    DbHdr().modified = 1;
    WindowObject front{};
    // The view record is found by the window's sequence number, so an otherwise empty WindowObject
    // is enough.
    front.sequence = g_shell.boardWindow;
    MenuSnapshot s = MenuSnapshotTake(&front);
    EXPECT_TRUE(s.frontHasView);
    EXPECT_TRUE(s.designLoaded && s.modified);
    EXPECT_EQ(s.viewKind, kKindDesign);
    front.sequence = g_shell.boardWindow + 1000; // a window without a view record
    EXPECT_FALSE(MenuSnapshotTake(&front).frontHasView);
    // No front window at all is accepted and counts as one without a view.
    EXPECT_FALSE(MenuSnapshotTake(nullptr).frontHasView);
}

} // namespace
