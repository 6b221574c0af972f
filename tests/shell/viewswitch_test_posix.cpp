// View switching with the enlarged map and the grid doubling, the undo of
// the other windows, the active layer, the current object, highlighting
// and the Details window host.
#include <string>
#include <vector>

#include "db/altjournal.h"
#include "db/comps.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/layers.h"
#include "db/nets.h"
#include "db/sweeps.h"
#include "router/objvalidate.h"
#include "router/urstate.h"
#include "shell/curobject.h"
#include "shell/details.h"
#include "shell/fileopen.h"
#include "shell/highlight.h"
#include "shell/shellids.h"
#include "shell/tempstates.h"
#include "shell/viewswitch.h"
#include "shell/samplefixture.h"

namespace {

// Runs the shell on a sample design with fake callbacks that append a line to a vector, and
// compares those lines or the state left in the records. Edit commands go to s_calls, drawing to
// s_drawn and Details window operations to s_details. The vectors outlive a test, so they are
// cleared before the step under test. ViewSwitchTest installs the edit handlers and puts the
// router globals back afterwards; DetailsTest builds on it and also replaces the Details window
// operations.
std::vector<std::string> s_calls;

// Serves as both urWindowProc and artCommand, so a "route" line does not tell which of them was
// called. Only the opened and data-changed commands get 1; the rest get 0.
int32_t RouteView(int32_t command) {
    s_calls.push_back("route " + std::to_string(command));
    return command == kCmdViewOpened || command == kCmdDataChanged ? 1 : 0;
}
int32_t DetailsHandler(int32_t command) {
    s_calls.push_back("details " + std::to_string(command));
    return 1;
}

class ViewSwitchTest : public SampleShellTest {
  protected:
    void SetUp() override {
        SampleShellTest::SetUp();
        g_editHandlers.urWindowProc = &RouteView;
        g_editHandlers.artCommand = &RouteView;
        g_editHandlers.detailsCommand = &DetailsHandler;
        // Cleared after the base set-up and the handler changes, so a test sees only the calls and
        // host lines it causes itself.
        s_calls.clear();
        host.lines.clear();
    }
    void TearDown() override {
        // These globals outlive the fixture and the tests change them; a leftover fatMap or
        // doubling would alter the next test's window size or grid.
        g_router.fatMap = 0;
        g_gridDoubling = false;
        g_windowLoaded = 0;
        g_router.anyPassEnabled = g_router.mazeNeeded = g_router.routeViewMaze = 0;
        ShellTest::TearDown();
    }
    // Selects sweep 0, then reads, changes and writes back the whole record, so its other fields
    // keep their values. The first two box entries are the window size.
    void SetWindow(int16_t x, int16_t y) {
        DbHdr().sweep = 0;
        Sweep s;
        SweepGet(&s);
        s.box[0] = x;
        s.box[1] = y;
        SweepPut(&s);
    }
    std::pair<int, int> Window() {
        Sweep s;
        SweepGet(&s);
        return {s.box[0], s.box[1]};
    }
    bool Saw(const std::string& call) const {
        return std::find(s_calls.begin(), s_calls.end(), call) != s_calls.end();
    }
};

TEST_F(ViewSwitchTest, PlacementToolsEnlargeTheRouteWindowAndRouteToolsSetItBack) {
    SetWindow(400, 300);
    AppWindow* w = gCurWin;
    w->kind = kKindRoute;
    w->toolState = kToolComponent;
    setDesignView(kKindRoute);
    // 300 grows by the factor to 420; 400 would become 560 and stops at 500.
    EXPECT_EQ(Window(), std::make_pair(500, 420));
    EXPECT_EQ(g_router.fatMap, 1);
    EXPECT_TRUE(Saw("route 30034")) << "the maps are not current: the view reopens";
    w->toolState = kToolManualRoute;
    setDesignView(kKindRoute);
    // The old size has to be remembered, not computed back: 500 divided by 1.4 gives 357, not the
    // 400 that was set.
    EXPECT_EQ(Window(), std::make_pair(400, 300));
    EXPECT_EQ(g_router.fatMap, 0);
    EXPECT_EQ(w->viewSwitch & kViewSwitching, 0);
}

TEST_F(ViewSwitchTest, AnOpenRouteViewStaysWhileEveryMapIsCurrent) {
    AppWindow* w = gCurWin;
    w->kind = kKindRoute;
    w->toolState = kToolManualRoute;
    g_windowLoaded = 1;
    // With the window loaded and these three flags set, the open view counts as current and gets
    // no 30034.
    g_router.anyPassEnabled = g_router.mazeNeeded = g_router.routeViewMaze = 1;
    setDesignView(kKindRoute);
    EXPECT_FALSE(Saw("route 30034"));
    // The maze is still needed but the view no longer has it. This one flag is enough to make the
    // view open again.
    g_router.routeViewMaze = 0;
    setDesignView(kKindRoute);
    EXPECT_TRUE(Saw("route 30034"));
    EXPECT_TRUE(Saw("route 30032"));
    // Nothing switches during a sweep run, nor for another kind.
    s_calls.clear();
    DbHdr().sweep = 2;
    setDesignView(kKindRoute);
    // Back to 0 before the next call, so that only the differing kind can hold that one back.
    DbHdr().sweep = 0;
    setDesignView(kKindDesign);
    EXPECT_TRUE(s_calls.empty());
}

TEST_F(ViewSwitchTest, EnlargingRoundsAndStopsAt500) {
    struct {
        int32_t saved, enlarged;
    } cases[] = {{300, 420}, {400, 500}, {357, 500}, {100, 140}, {11, 15}, {1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(EnlargedSize(c.saved, kEnlargeFactor), c.enlarged) << c.saved;
}

TEST_F(ViewSwitchTest, GridScaleWantsDoublingWhenTheGridIsFinerThanATrackPitch) {
    GridScaleInputs in = GridScaleMeasure();
    EXPECT_EQ(in.grid, DbHdr().routeGrid);
    EXPECT_EQ(checkGridScale(), 0) << "the sample's grid is coarse enough";
    DbHeader h;
    DbGetHeader(&h);
    h.routeGrid = 10;
    DbPutHeader(&h);
    EXPECT_EQ(checkGridScale(), 1);
    // Doubling writes 20 into the header while the measurement still reports the undoubled 10. The
    // check then answers 0, so the grid is not doubled a second time.
    GridDoublingSet(true);
    EXPECT_EQ(DbHdr().routeGrid, 20);
    EXPECT_EQ(GridScaleMeasure().grid, 10);
    EXPECT_EQ(checkGridScale(), 0);
}

TEST_F(ViewSwitchTest, UndoOfTheOtherWindows) {
    undoCommand();
    EXPECT_TRUE(host.Has("Note Nothing to UNDO"));
    Component c;
    CompGet(1, &c);
    int32_t x = c.x;
    // The move is made inside a journal level: save the record, put the changed one, then close
    // the level with true, which keeps the change and leaves it there for undoCommand to take
    // back.
    AltPush();
    AltSave(kRecComponent, 1, &c);
    c.x += 1500;
    AltPut(kRecComponent, 1, 0, &c);
    AltPop(true);
    ASSERT_EQ(CompRef(1)->x, x + 1500);
    // The first undo logged the same note; without this clear the last check would find that old
    // line.
    host.lines.clear();
    undoCommand();
    EXPECT_EQ(CompRef(1)->x, x);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_FALSE(host.Has("Note Nothing to UNDO"));
}

TEST_F(ViewSwitchTest, ActiveLayer) {
    AppWindow* w = gCurWin;
    w->activeLayer = 1;
    setActiveLayer(2);
    EXPECT_EQ(w->activeLayer, 2);
    EXPECT_EQ(w->previousLayer, 1);
    // Choosing the layer that is already active must not count as a change, or previousLayer would
    // become 2 and layer 1 would be forgotten.
    setActiveLayer(2);
    EXPECT_EQ(w->previousLayer, 1);
    // Layers run from 1 to layerCount; the two calls test the numbers just outside each end.
    EXPECT_FATAL(setActiveLayer(0), 32283);
    EXPECT_FATAL(setActiveLayer(DbHdr().layerCount + 1), 32283);
}

TEST_F(ViewSwitchTest, BatchRefreshRunsTheSavedToolAndGoesBackToTheRememberedView) {
    AppWindow* w = gCurWin;
    // The saved tool is handed over to the window's toolState and zeroed, so it is not left
    // waiting for another refresh.
    g_shell.savedTool = kToolManualRoute;
    w->rememberedKind = kKindDesign;
    ShellBatchRefresh();
    EXPECT_EQ(g_shell.savedTool, 0);
    EXPECT_EQ(w->rememberedKind, kKindRoute);
    EXPECT_EQ(w->toolState, kToolManualRoute);
}

// ---- the current object ------------------------------------------------------

TEST_F(ViewSwitchTest, ObjectInfoPrintClampsAndAnnounces) {
    AppWindow* w = gCurWin;
    // Kind 0 and number 0 both mean no object: the call returns 0 and leaves the current object
    // alone.
    EXPECT_EQ(ObjectInfoPrint(0, 0, 3, 0), 0);
    EXPECT_EQ(ObjectInfoPrint(0, kInfoComp, 0, 0), 0);
    EXPECT_EQ(w->current.kind, 0);
    // A number past the end falls back to the last component, and value takes that component's
    // record id.
    ObjectInfoPrint(0, kInfoComp, 999, 0);
    EXPECT_EQ(w->current.number, CompCount());
    EXPECT_EQ(w->current.value, CompRef(CompCount())->recordId);
    ObjectInfoPrint(0, kInfoComp, 4, 99); // U1, a DIP8
    EXPECT_EQ(w->current.sub, 8);
    ObjectInfoPrint(0, kInfoConn, 1, 500);
    // Pads count from 1, but a connection's sub index starts at 0, so its highest value is count -
    // 1.
    EXPECT_EQ(w->current.sub, ConnRef(1)->head.count - 1);
    EXPECT_EQ(w->current.value, 0);
    // Negative input is clamped upwards, -5 to net 1 and -3 to sub 0, whereas component number 0
    // above was refused.
    ObjectInfoPrint(0, kInfoNet, -5, -3);
    EXPECT_EQ(w->current.number, 1);
    EXPECT_EQ(w->current.sub, 0);
    // An unsupported kind is an internal error, unlike a number out of range, which is clamped.
    EXPECT_FATAL(ObjectInfoPrint(0, 14, 1, 0), 31873);
    EXPECT_FATAL(ObjectInfoPrint(0, 19, 1, 0), 31873);
    // An empty table does nothing.
    ObjRef before = w->current;
    EXPECT_EQ(ObjectInfoPrint(0, kInfoMarker, 1, 0), 0);
    EXPECT_EQ(w->current.kind, before.kind);
}

// ---- highlighting ------------------------------------------------------------

std::vector<std::string> s_drawn;
// The last number in each line is the draw mode; the tests below expect 5 for highlighted and 1
// for plain.
void DrawPad(int32_t c, int32_t p, int32_t mode) {
    s_drawn.push_back("pad " + std::to_string(c) + "." + std::to_string(p) + " " + std::to_string(mode));
}
void DrawOutline(int32_t c, int32_t mode) {
    s_drawn.push_back("outline " + std::to_string(c) + " " + std::to_string(mode));
}
void DrawConn(int32_t n, int32_t mode) {
    s_drawn.push_back("conn " + std::to_string(n) + " " + std::to_string(mode));
}

TEST_F(ViewSwitchTest, HighlightDrawsThePreviousPlainAndTheCurrentHighlighted) {
    g_highlightDraw.pad = &DrawPad;
    g_highlightDraw.outline = &DrawOutline;
    g_highlightDraw.conn = &DrawConn;
    s_drawn.clear();
    AppWindow* w = gCurWin;
    w->current = ObjRef{kInfoComp, 1, 2, 0};
    highlightCurrent();
    // Nothing was highlighted before, so there is no plain redraw ahead of this pad.
    EXPECT_EQ(s_drawn, std::vector<std::string>{"pad 1.2 5"});
    s_drawn.clear();
    w->current = ObjRef{kInfoComp, 4, 0, 0}; // U1: eight pads and the outline
    highlightCurrent();
    // Ten draws: the old pad plain, then eight pads and the outline highlighted. The old object
    // goes first, so where the two overlap the highlight ends up on top.
    ASSERT_EQ(s_drawn.size(), 10u);
    EXPECT_EQ(s_drawn[0], "pad 1.2 1");
    EXPECT_EQ(s_drawn.back(), "outline 4 5");
    // A component flagged not to draw is skipped; layers draw nothing.
    Component c;
    CompGet(4, &c);
    // Component 4 is the one highlighted now, so moving on would redraw it plain. The empty list
    // below shows that the flag stops this and that the layer adds nothing.
    c.flags |= 0x0100;
    CompPut(4, &c);
    s_drawn.clear();
    w->current = ObjRef{kInfoLayer, 1, 0, 0};
    highlightCurrent();
    EXPECT_EQ(s_drawn, std::vector<std::string>{});
    // A net: its connections and their end pads.
    s_drawn.clear();
    // Forgets the previous object, so the lines that follow belong to the net alone.
    g_shell.highlighted = ObjRef{};
    w->current = ObjRef{kInfoNet, 1, 0, 0};
    highlightCurrent();
    int32_t conns = 0;
    // Counts the lines that start with "conn "; rfind with position 0 can match only at the start.
    for (const std::string& d : s_drawn)
        conns += d.rfind("conn ", 0) == 0;
    EXPECT_GT(conns, 0);
}

TEST_F(ViewSwitchTest, UndoForgetsAHighlightedObjectItTouches) {
    g_shell.highlighted = ObjRef{kInfoComp, 1, 0, 0};
    Component c;
    AltPush();
    AltSave(kRecComponent, 2, &c);
    AltPut(kRecComponent, 2, 0, &c);
    // Only component 2 is in the open level so far, so the highlight on component 1 must survive.
    // It goes once component 1 has been saved and put as well.
    highlightForget();
    EXPECT_EQ(g_shell.highlighted.kind, kInfoComp);
    AltSave(kRecComponent, 1, &c);
    AltPut(kRecComponent, 1, 0, &c);
    highlightForget();
    EXPECT_EQ(g_shell.highlighted.kind, 0);
    AltPop(false);
}

// ---- the Details window --------------------------------------------------------

std::vector<std::string> s_details;
int32_t s_detailsWindow = 0;
// The order is top, left, bottom, right: a board 800 high and 1000 wide.
DetailsRect s_board{0, 0, 800, 1000};
DetailsRect s_placed{};

bool BoardRect(DetailsRect* out) {
    *out = s_board;
    return true;
}
// Keeps the requested rectangle for the size checks and returns the window id prepared in the
// set-up.
int32_t CreateWindow(const DetailsRect& r, const char* title, AppView*) {
    s_placed = r;
    s_details.push_back(std::string("create ") + title);
    return s_detailsWindow;
}
void TextAppend(int32_t, const char* text) {
    s_details.push_back(std::string("append ") + text);
}
void TextClear(int32_t) {
    s_details.push_back("clear");
}
void Select(int32_t) {
    s_details.push_back("select");
}
void Close(int32_t) {
    s_details.push_back("close");
}

class DetailsTest : public ViewSwitchTest {
  protected:
    void SetUp() override {
        ViewSwitchTest::SetUp();
        s_details.clear();
        // The id comes from the host, so host calls made with it name a window the host knows.
        s_detailsWindow = host.AddWindow();
        g_detailsOps.boardRect = &BoardRect;
        g_detailsOps.create = &CreateWindow;
        g_detailsOps.textAppend = &TextAppend;
        g_detailsOps.textClear = &TextClear;
        g_detailsOps.select = &Select;
        g_detailsOps.close = &Close;
    }
};

TEST_F(DetailsTest, PlacementTakesTheLowerRightAtMost220By300) {
    // The numbers fit half the board's height and two fifths of its width, capped at 300 and 220.
    // A board 400 high and 300 wide gives 200 by 120, so top 200 and left 180; the third case has
    // the same size but is shifted.
    struct {
        DetailsRect board, placed;
    } cases[] = {
        {{0, 0, 800, 1000}, {500, 780, 800, 1000}},
        {{0, 0, 400, 300}, {200, 180, 400, 300}},
        {{100, 200, 500, 500}, {300, 380, 500, 500}}, // a board window away from the corner
    };
    for (const auto& c : cases) {
        DetailsRect r = DetailsPlacement(c.board);
        EXPECT_EQ(r.top, c.placed.top);
        EXPECT_EQ(r.left, c.placed.left);
        EXPECT_EQ(r.bottom, c.placed.bottom);
        EXPECT_EQ(r.right, c.placed.right);
    }
}

TEST_F(DetailsTest, ShowPrintAndASecondDetailsClosesTheOneWindow) {
    // Printing and redrawing need an open Details window; without one each stops with its own
    // error number.
    EXPECT_FATAL(DetailsPrint("x"), 33271);
    EXPECT_FATAL(DetailsRedraw(), 33230);
    DetailsShow(nullptr);
    ASSERT_TRUE(DetailsWindowOpen());
    EXPECT_EQ(s_details, (std::vector<std::string>{"create Details", "select", "clear"}));
    EXPECT_EQ(s_placed.right - s_placed.left, 220);
    EXPECT_EQ(s_placed.bottom - s_placed.top, 300);
    DetailsPrint("U1");
    // The line end is appended by a call of its own after the text, so it is the last entry.
    EXPECT_EQ(s_details.back(), "append \r");
    s_details.clear();
    // Installing Details while it is open closes it and creates nothing. The fake Close only logs,
    // so the records stay until the dispose call below.
    EXPECT_EQ(ViewInstall(kKindDetails), 1);
    EXPECT_EQ(s_details, std::vector<std::string>{"close"});
    // The window goes with its records; printing then is an error again.
    DetailsWindowDispose(s_detailsWindow);
    EXPECT_FALSE(DetailsWindowOpen());
    EXPECT_FATAL(DetailsPrint("x"), 33271);
    EXPECT_FATAL(DetailsCommand(s_detailsWindow, kCmdRedraw), 33272);
}

// Window id 0 means that no window was made.
int32_t NoWindow(const DetailsRect&, const char*, AppView*) {
    return 0;
}

TEST_F(DetailsTest, AWindowThatCannotBeMadeIsAnInternalError) {
    g_detailsOps.create = &NoWindow;
    EXPECT_FATAL(DetailsShow(nullptr), 33242);
    // The failure must not leave a half-made window that counts as open.
    EXPECT_FALSE(DetailsWindowOpen());
}

TEST_F(DetailsTest, ObjectInfoPrintShowsTheObjectInTheDetailsWindow) {
    DetailsShow(nullptr);
    // DetailsShow leaves gCurWin on the board's record, and the last check expects it there again
    // after printing.
    AppWindow* board = gCurWin;
    host.lines.clear();
    ObjectInfoPrint(0, kInfoComp, 2, 0);
    // The Details window is in front and shows another kind: menus anew.
    EXPECT_EQ(host.Count("MenusRebuild"), 1);
    ObjectInfoPrint(0, kInfoComp, 1, 0);
    // Component 1 is the same kind as component 2, so the menus are not built again.
    EXPECT_EQ(host.Count("MenusRebuild"), 1);
    ObjectInfoPrint(0, kInfoComp, 2, 0);
    ASSERT_NE(DetailsAppWindow(), nullptr);
    // The object is stored in both records, the Details window's and the board's.
    EXPECT_EQ(DetailsAppWindow()->current.number, 2);
    EXPECT_EQ(board->current.number, 2);
    EXPECT_TRUE(std::find(s_calls.begin(), s_calls.end(), "details 30324") != s_calls.end());
    EXPECT_EQ(gCurWin, board);
}

TEST_F(DetailsTest, MenuEnabling) {
    DetailsShow(nullptr);
    // With layer 2 active, 30642 is the checked layer command in the table and 30641 is not.
    gCurWin->activeLayer = 2;
    struct {
        int32_t command;
        bool enabled, checked;
    } cases[] = {
        {200, true, false},    {30035, true, false},  {30104, false, false}, {30640, false, false},
        {30324, true, false},  {30642, true, true},   {30641, true, false},  {30834, true, true},
        {30852, true, false},  {30872, true, true},   {30278, false, false},
    };
    for (const auto& c : cases) {
        // Declared inside the loop, so that no result carries over from the command before.
        bool enabled = false, checked = false;
        DetailsMenuEnable(c.command, &enabled, &checked);
        EXPECT_EQ(enabled, c.enabled) << c.command;
        EXPECT_EQ(checked, c.checked) << c.command;
    }
    ::NewDesign();
    // Starts as true, so the check passes only if DetailsMenuEnable itself turns the command off
    // for the new design.
    bool enabled = true, checked = false;
    DetailsMenuEnable(30872, &enabled, &checked);
    EXPECT_FALSE(enabled);
}

} // namespace
