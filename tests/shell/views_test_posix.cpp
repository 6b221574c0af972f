// Views and the board window's records: installing, failing, re-attaching
// the Design view, disposing, and serving gCurWin around events.
#include "router/urstate.h"
#include "shell/shellids.h"
#include "shell/recordinghost.h"

namespace {

// Drives view installation and board window events against the recording host, then checks the
// host's logged lines, the window records in g_shell and gCurWin. Fake handlers put into
// g_editHandlers take the place of the editor: they refuse to open, leave a message id, free a
// record or list the commands they get. ViewsTest covers the life of the board window from
// creation to disposal. BoardEventsTest opens the board in its set-up and feeds it single events,
// comparing the commands that come out.
int32_t g_opens = 0;
// Refuses the open command 30032 without storing a message id, which forces ViewInstall back on
// its default text.
int32_t FailOpen(int32_t command) {
    if (command == 30032) {
        ++g_opens;
        return 0;
    }
    return 0;
}
// Leaves message id 53208 in the current record before refusing, so gCurWin must already be the
// board's record when 30032 arrives.
int32_t StorePendingAndFail(int32_t command) {
    if (command != 30032) return 0;
    gCurWin->pendingMessage = 53208;
    return 0;
}

class ViewsTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        g_opens = 0;
    }
};

TEST_F(ViewsTest, RouteAndPlaceInstallAsDesignAndOnlyBringItForward) {
    ValidDesign();
    OpenBoard();
    int32_t board = g_shell.boardWindow;
    AppWindow* w = BoardWindowAppWindow();
    EXPECT_EQ(w->kind, 30834);
    EXPECT_EQ(w->live, 1);
    EXPECT_EQ(w->rememberedKind, 30832);
    EXPECT_EQ(w->viewSwitch, 2);
    EXPECT_STREQ(g_shell.boardView->title, "Design");
    EXPECT_EQ(g_shell.display->installed, 1);
    w->kind = 30832; // the window shows Route
    // Both installs succeed yet kind stays 30832: an open board window is only selected, not
    // switched to the requested view.
    EXPECT_EQ(ViewInstall(30834), 1);
    EXPECT_EQ(ViewInstall(30838), 1);
    EXPECT_EQ(w->kind, 30832);
    EXPECT_EQ(g_shell.boardWindow, board);
    // One SelectWindow line for each of the two installs.
    EXPECT_EQ(host.Count("SelectWindow " + std::to_string(board)), 2);
    EXPECT_FALSE(host.Has("BoardWindowNew"));
}

TEST_F(ViewsTest, CreationFailureAlertsWithTheTitle) {
    host.placeholderAnswer = 0; // the table cannot open
    EXPECT_EQ(ViewInstall(30866), 0);
    EXPECT_TRUE(host.Has("TableWindowOpen 30748"));
    EXPECT_TRUE(host.Has("Alert Unable to install Route Sweep view"));
}

TEST_F(ViewsTest, BoardWindowCreateFailures) {
    AppWindow* w = AppWindowNew();
    w->kind = 30866;
    gCurWin = w;
    AppView view{};
    // The view is empty, so the kind comes from gCurWin; 30866 is not a board kind and appears as
    // the detail.
    EXPECT_FATAL_DETAIL(BoardWindowCreate(&view), 34292, "30866");
    w->kind = 30834;
    // With an accepted kind the call gets as far as asking the host for a window, which is now
    // refused.
    host.failBoardWindow = true;
    EXPECT_FATAL_DETAIL(BoardWindowCreate(&view), 34242, "1952");
    // The display made before the failure still hangs on the local view. It is freed here, and the
    // global pointer is cleared so that nothing later follows it.
    std::free(view.display);
    g_shell.display = nullptr;
}

TEST_F(ViewsTest, FailedViewShowsItsMessageOrTheDefaultThenTheSweepView) {
    ValidDesign();
    g_editHandlers.artCommand = &StorePendingAndFail;
    ViewInstall(30834);
    EXPECT_TRUE(host.Has("Alert Routing area too large for available RAM"));
    EXPECT_TRUE(host.Has("TableWindowOpen 30748")); // the Sweep view instead
    // The id is used up by showing it; left in place, it would still be pending for a later
    // failure.
    EXPECT_EQ(BoardWindowAppWindow()->pendingMessage, 0);
    // Without a message id: the default text.
    ShellStateReset();
    // Drops the first run's lines, so the alert below can only come from the second install.
    host.lines.clear();
    g_editHandlers.artCommand = &FailOpen;
    ViewInstall(30834);
    EXPECT_TRUE(host.Has("Alert Can't initialize Design window"));
}

TEST_F(ViewsTest, DisposeForgetsTheDesignRecord) {
    ValidDesign();
    OpenBoard();
    int32_t board = g_shell.boardWindow;
    ASSERT_NE(g_shell.designView, nullptr);
    WindowEvent closed{};
    closed.type = kWindowEventDispose;
    // The dispose event goes out while the board view still exists; the host closes its window
    // after that.
    BoardWindowEventOf(board, g_shell.boardView, &closed);
    host.CloseWindow(board);
    EXPECT_EQ(g_shell.boardWindow, 0);
    EXPECT_EQ(g_shell.designView, nullptr);
    EXPECT_EQ(gCurWin, nullptr);
    // View > Design makes a new window with fresh records (ASan sees any
    // use of the freed ones).
    host.lines.clear();
    EXPECT_EQ(ViewInstall(30834), 1);
    EXPECT_TRUE(host.Has("BoardWindowNew"));
    EXPECT_NE(g_shell.boardWindow, board);
}

TEST_F(ViewsTest, RestoringTheServedViewTakesOnlyALiveRecord) {
    ValidDesign();
    OpenBoard();
    AppWindow* board = BoardWindowAppWindow();
    AppWindow* table = AppWindowNew();
    table->kind = 30866;
    gCurWin = table;
    // The table's record goes while a board event runs (a view change).
    static AppWindow* s_table;
    // A lambda without captures converts to a plain function pointer, so the record reaches the
    // handler through a static, set anew on each run.
    s_table = table;
    g_editHandlers.artCommand = [](int32_t command) -> int32_t {
        if (command == 30999) AppWindowFree(s_table);
        return 0;
    };
    // gCurWin is the table on entry and the board is served meanwhile. The handler frees the
    // table, so there is no live record to go back to and the board stays current.
    SendWindowCommand(30999);
    EXPECT_EQ(gCurWin, board);
    RestoreCurWin(s_table); // a stale pointer is never put back
    EXPECT_EQ(gCurWin, board);
}

TEST_F(ViewsTest, ReinstallAndFindTheBoardWindow) {
    ValidDesign();
    OpenBoard();
    // Cleared first, so the next check proves that FindBoardWindow itself sets gCurWin.
    gCurWin = nullptr;
    EXPECT_EQ(FindBoardWindow(true), 1);
    EXPECT_EQ(gCurWin, BoardWindowAppWindow());
    AppWindow* out = nullptr;
    EXPECT_EQ(FrontBoardWindow(&out), 1);
    EXPECT_EQ(out, gCurWin);
    host.lines.clear();
    ViewRefresh(true);
    EXPECT_TRUE(host.Has("EraseWindow " + std::to_string(g_shell.boardWindow)));
    EXPECT_EQ(g_shell.display->installed, 1); // closed and opened again
}

TEST_F(ViewsTest, ViewChangeDuringARunStopsTheRunFirst) {
    ValidDesign();
    OpenBoard();
    static bool s_stopped;
    s_stopped = false;
    // Answers only the stop command 30026, and takes itself out so that it acts once.
    ToolEventHook = [](int32_t command) -> int32_t {
        if (command != 30026) return 0;
        s_stopped = true;
        ToolEventHook = nullptr;
        return 1;
    };
    // A set idle task is what makes a run count as active; the view change must send the stop and
    // clear the task.
    ShellSetIdleTask([] {});
    ViewInstall(30866);
    EXPECT_TRUE(s_stopped);
    EXPECT_EQ(g_shell.idleTask, nullptr);
}

} // namespace

namespace {

class BoardEventsTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        ValidDesign();
        OpenBoard();
        // Installed after OpenBoard, so the commands of opening do not reach the list. The list is
        // static and outlives each test, hence the clear.
        g_editHandlers.artCommand = &Record;
        seen().clear();
    }
    static std::vector<int32_t>& seen() {
        static std::vector<int32_t> s;
        return s;
    }
    static int32_t Record(int32_t command) {
        seen().push_back(command);
        return 0;
    }
    // Takes the event by value, so a test can alter and resend its own copy whatever the handler
    // does to this one.
    int32_t Send(WindowEvent e) { return BoardWindowEventOf(g_shell.boardWindow, g_shell.boardView, &e); }
};

TEST_F(BoardEventsTest, MouseAndKeys) {
    WindowEvent e{};
    e.type = kWindowEventDoubleClick; // button 0 in pointer mode 1: nothing
    Send(e);
    EXPECT_TRUE(seen().empty());
    e.type = kWindowEventMouseDown;
    Send(e);
    e.mouse.shift = 1;
    Send(e);
    e.mouse.shift = 0;
    e.mouse.control = 1;
    Send(e);
    // Control is still set from the step before, so this also shows that the secondary button wins
    // over it: 30026, not 30038.
    e.mouse.button = 1; // the secondary button lets go
    Send(e);
    WindowEvent k{};
    k.type = kWindowEventKey;
    k.key.character = 27;
    Send(k);
    k.key.character = '.';
    k.key.modifiers = 0x20;
    Send(k);
    k.key.character = ' ';
    k.key.modifiers = 0;
    Send(k);
    // In order: plain click 30022, shift 30024, control 30038, then 30026 three times for the
    // secondary button, Escape and the period with modifier 0x20, and 30022 for the space bar.
    EXPECT_EQ(seen(), (std::vector<int32_t>{30022, 30024, 30038, 30026, 30026, 30026, 30022}));
    EXPECT_EQ(g_shell.lastMouseDown.mouse.button, 1);
}

TEST_F(BoardEventsTest, CloseRequestAsksAndResizeRejectsOpenLevels) {
    DbHdr().modified = 1;
    host.placeholderAnswer = 0; // the save question is cancelled: the window stays
    WindowEvent close{};
    close.type = kWindowEventClose;
    // 1 means the close was refused; the closing case at the end returns 0.
    EXPECT_EQ(Send(close), 1);
    EXPECT_TRUE(DbIsValid());
    AltPush();
    AltPush();
    WindowEvent resize{};
    resize.type = kWindowEventResize;
    Send(resize);
    // Both levels pushed above are gone after the one resize event.
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_EQ(seen(), (std::vector<int32_t>{30026, 30044, 30036}));
    host.placeholderAnswer = 3; // "Discard"
    EXPECT_EQ(Send(close), 0); // the window closes, the design is emptied
}

} // namespace
