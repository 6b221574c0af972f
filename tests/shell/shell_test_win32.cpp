// The shell on real windows, event objects and the toolbox's loop under
// Wine: posting to the application and to windows, broadcasting, the
// menu-command route to the board window, and the program's bodies of the
// core's shell services.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "db/dbheader.h"
#include "db/lang.h"
#include "db/records.h"
#include "db/shellsvc.h"
#include "rules/checkshell.h"
#include "rules/routecopyshell.h"
#include "shell/details.h"
#include "shell/details_win32.h"
#include "shell/dispatch.h"
#include "shell/edithandlers.h"
#include "shell/frametimer.h"
#include "shell/msgline.h"
#include "shell/postcmd.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "shell/toolboxevents_win32.h"
#include "shell/toolboxhost_win32.h"
#include "shell/views.h"
#include "shell/wineshell_win32.h"
#include "toolbox/core/eventloop.h"
#include "toolbox/core/eventqueue.h"
#include "toolbox/core/native_fixture_win32.h"
#include "toolbox/core/portrecord.h"
#include "toolbox/core/shellcommands.h"
#include "toolbox/core/windowdispose.h"
#include "toolbox/core/windowevent.h"
#include "toolbox/core/windowobject_win32.h"
#include "toolbox/ui/textlog.h"

namespace {

// Commands each test window received, by window id.
std::map<int32_t, std::vector<int32_t>>& Received() {
    // Keyed by window id, so a window's commands can still be read after the window is disposed.
    // Indexing an id that received nothing adds an empty list, which is what the tests for dropped
    // or skipped commands compare against.
    static std::map<int32_t, std::vector<int32_t>> received;
    return received;
}
int32_t g_closeRequests = 0;

// Event handler shared by the windows MakeWindow creates. A posted command is logged under the
// window's id and answered with 1; a close request is only counted and gets 0, like other events,
// so the window is not disposed here.
int32_t TestWindowEvent(WindowObject* window, WindowEvent* event) {
    if (event->type == kPostedEventKind) {
        PostedCommand record;
        // The event's bytes are copied into a PostedCommand instead of being read through a cast
        // pointer, so the two record types need not alias.
        std::memcpy(&record, event, sizeof record);
        Received()[window->sequence].push_back(record.command);
        return 1;
    }
    if (event->type == kWindowEventClose) ++g_closeRequests;
    return 0;
}

std::vector<int32_t> g_seen;
// Stands in for the art command handler: it logs each command in order and answers 1 to
// kCmdViewOpened alone, 0 to the rest.
int32_t Recorder(int32_t command) {
    g_seen.push_back(command);
    return command == kCmdViewOpened ? 1 : 0;
}

// Goes from the window through its port to the native window record. Both links are followed
// unchecked, so the window must still be live.
HWND HandleOf(WindowObject* window) {
    auto* port = static_cast<PortRecord*>(window->port);
    return NativeWindowOf(static_cast<NativeWindowRecord*>(port->nativeWindow));
}

class WineShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A failed assertion here ends SetUp at once and the test body is not run, but TearDown
        // still is.
        ASSERT_TRUE(PrepareWineShell());
        ToolboxShellHostInstall();
        SetCommandHook(&FrameCommandCallback);
        ShellStateReset();
        FrameTimerReset();
        g_editHandlers = EditHandlers{};
        ToolEventHook = nullptr;
        Received().clear();
        g_closeRequests = 0;
        g_seen.clear();
        DbHdr().valid = 0;
        DbHdr().modified = 0;
    }
    void TearDown() override {
        // A test may already have disposed a window in this list. The pointer therefore serves
        // only as a map key until its id is found to belong to a live window.
        for (WindowObject* w : made)
            if (WindowObjectFromId(ids[w])) DisposeWindowObject(w);
        // The board window is opened by ViewInstall, not MakeWindow, so it is not in the list
        // above and is disposed by its own id.
        if (WindowObject* board = WindowObjectFromId(g_shell.boardWindow)) DisposeWindowObject(board);
        // What the disposals and the test left queued is served while the command hook and shell
        // state are still in place, so it does not run into the next test.
        RunLoop();
        ShellStateReset();
        SetCommandHook(nullptr);
    }
    // The offset shifts the whole rectangle: 20 turns 40, 40, 200, 300 into 60, 60, 220, 320. The
    // id is noted while the window is live, because TearDown cannot read it from a disposed one.
    WindowObject* MakeWindow(int16_t offset) {
        Rect16 content{int16_t(40 + offset), int16_t(40 + offset), int16_t(200 + offset),
                       int16_t(300 + offset)};
        WindowObject* w = NewWindowObjectEx(DefaultHeapPool(), kKindDocument, 0, 0, 0, 0,
                                            kBehindNone, &content, "Test", 0, nullptr,
                                            &TestWindowEvent);
        made.push_back(w);
        ids[w] = w->sequence;
        SelectWindowObject(w);
        return w;
    }
    // Serves everything queued, then returns.
    static void RunLoop() { EventLoopStep(0, EventWaitList, kEventWaitListCount); }

    std::vector<WindowObject*> made;
    std::map<WindowObject*, int32_t> ids;
};

TEST_F(WineShellTest, PostedRecordIsAnAppCEventOfThirtyTwoBytes) {
    PostedCommand record = MakeCommandEvent(30083, 0);
    ASSERT_EQ(PostCommandEvent(record), kEventResultOk);
    EventObject event = TakeQueuedEventObject(true);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ((*event)->eventClass, FourCC("AppC"));
    EXPECT_EQ((*event)->kind, 1u);
    EXPECT_EQ((*event)->priority, 0);
    uint32_t type = 0, size = 0;
    PostedCommand back{};
    // The size of the buffer goes in and the actual size of the parameter comes out, which lets
    // the test check the 32 bytes separately from the contents.
    EXPECT_EQ(EventParamGet(event, FourCC("EVNT"), FourCC("EVNT"), &type, sizeof back, &size, &back),
              kEventResultOk);
    EXPECT_EQ(type, FourCC("EVNT"));
    EXPECT_EQ(size, 32u);
    EXPECT_EQ(std::memcmp(&back, &record, sizeof record), 0);
    EventObjectRelease(event);
}

TEST_F(WineShellTest, PostFrameCommandReachesFrameCommandOnce) {
    MakeWindow(0);
    MakeWindow(20);
    MakeWindow(40);
    // "Close Window" sends one close request to the front window.
    ASSERT_NE(Host().FrontWindow(), 0);
    EXPECT_EQ(PostFrameCommand(kCmdCloseWindow), 0);
    RunLoop();
    EXPECT_EQ(g_closeRequests, 1);
    // A second pass over the queue would raise the count to 2 if the command had been left behind
    // or posted twice.
    RunLoop();
    EXPECT_EQ(g_closeRequests, 1);
}

TEST_F(WineShellTest, PostedCommandsRunInOrderAndDropGoneWindows) {
    WindowObject* a = MakeWindow(0);
    WindowObject* b = MakeWindow(20);
    // The ids are copied first because b is disposed before its command is served and can't be
    // read afterwards.
    int32_t idA = a->sequence, idB = b->sequence;
    ShellHost& host = Host();
    host.Post(MakeCommandEvent(1, idA));
    host.Post(MakeCommandEvent(2, idB));
    host.Post(MakeCommandEvent(3, idA));
    DisposeWindowObject(b);
    RunLoop();
    EXPECT_EQ(Received()[idA], (std::vector<int32_t>{1, 3}));
    EXPECT_TRUE(Received()[idB].empty());
}

TEST_F(WineShellTest, BroadcastReachesTheShownWindowsAndSkipsTheCurrentView) {
    WindowObject* a = MakeWindow(0);
    WindowObject* b = MakeWindow(20);
    WindowObject* c = MakeWindow(40);
    ShowWindow(HandleOf(b), SW_MINIMIZE);
    // The results are checked without running the loop, so the broadcast has to reach the windows
    // before it returns.
    BroadcastCommand(kCmdLetGo);
    EXPECT_EQ(Received()[a->sequence], (std::vector<int32_t>{kCmdLetGo}));
    EXPECT_TRUE(Received()[b->sequence].empty());
    EXPECT_EQ(Received()[c->sequence], (std::vector<int32_t>{kCmdLetGo}));
    // 30050: the design is marked modified first; the current view's window
    // is left out.
    AppView view{};
    AppWindow* cur = AppWindowNew();
    cur->view = &view;
    view.window = c->sequence;
    gCurWin = cur;
    BroadcastCommand(kCmdDataChanged);
    EXPECT_EQ(DbHdr().modified, 1);
    EXPECT_EQ(Received()[a->sequence].back(), kCmdDataChanged);
    // The one entry is the kCmdLetGo of the first broadcast; a second would mean the current
    // view's window was not left out.
    EXPECT_EQ(Received()[c->sequence].size(), 1u);
    // The view is a local of this test, so the record must let go of it before it goes out of
    // scope.
    cur->view = nullptr;
}

TEST_F(WineShellTest, StartSweepReachesTheBoardWindowOnce) {
    g_editHandlers.artCommand = &Recorder;
    ASSERT_EQ(ViewInstall(kKindDesign), 1);
    ASSERT_NE(WindowObjectFromId(g_shell.boardWindow), nullptr);
    // Commands recorded while the view was being opened are dropped, so only the sweep command can
    // appear below.
    g_seen.clear();
    // From a table being served: re-addressed, then sent to the board.
    AppWindow* table = AppWindowNew();
    table->kind = kKindSweep;
    gCurWin = table;
    FrameCommandRoute(kCmdStartSweep, false);
    EXPECT_EQ(g_seen, (std::vector<int32_t>{kCmdStartSweep}));
    // The route to the board must leave the table as the current window once the command is done.
    EXPECT_EQ(gCurWin, table);
    // A menu choice with the board window in front: the toolbox offers it
    // to the window, the hook does not send it again.
    g_seen.clear();
    SelectWindowObject(WindowObjectFromId(g_shell.boardWindow));
    SendCommand(WindowObjectFromId(g_shell.boardWindow), int16_t(kCmdStartSweep), 0, 0, 0, 0,
                false, false);
    EXPECT_EQ(g_seen, (std::vector<int32_t>{kCmdStartSweep}));
}

TEST_F(WineShellTest, ServiceBodiesForwardToTheShell) {
    IdleTaskProc task = [] {};
    SetIdleTask(task);
    EXPECT_EQ(g_shell.idleTask, task);
    SetIdleTask(nullptr);
    EXPECT_EQ(g_shell.idleTask, nullptr);
    // Each call returns the kind set before it: setting 3 gives back 0, then setting 0 gives back
    // 3.
    EXPECT_EQ(SetCursorKind(3), 0);
    EXPECT_EQ(SetCursorKind(0), 3);
    EXPECT_STREQ(MsgResult("done"), "done");
    // The front window's record is the view being served.
    AppWindow* w = AppWindowNew();
    w->kind = kKindRoute;
    w->toolState = kToolShoveRoute;
    w->pickX1 = 1;
    w->pickY1 = 2;
    w->pickX2 = 3;
    w->pickY2 = 4;
    w->queryX = 50;
    w->queryY = 60;
    w->activeLayer = 2;
    gCurWin = w;
    EXPECT_EQ(FrontAppWindow(), w);
    PickRect r = FrontPickedRect();
    // Each field gets its own decimal digit, 1 + 20 + 300 + 4000 = 4321, so swapped corners or
    // axes change the sum.
    EXPECT_EQ(r.x1 + r.y1 * 10 + r.x2 * 100 + r.y2 * 1000, 4321);
    int32_t x = 0, y = 0;
    FrontQueryPoint(&x, &y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 60);
    EXPECT_EQ(FrontActiveLayer(), 2);
    // With no view served, a zero record stands in.
    gCurWin = nullptr;
    EXPECT_NE(FrontAppWindow(), nullptr);
    EXPECT_EQ(FrontAppWindow()->kind, 0);
    EXPECT_EQ(DesignFileSpec(), nullptr);
}

TEST_F(WineShellTest, DetailsWindowShowsPrintsAndClosesOnASecondChoice) {
    DetailsWindowsInstall();
    DetailsShow(nullptr);
    ASSERT_TRUE(DetailsWindowOpen());
    int32_t id = DetailsWindowId();
    WindowObject* w = WindowObjectFromId(id);
    ASSERT_NE(w, nullptr);
    char title[64] = "";
    GetWindowTextA(HandleOf(w), title, sizeof title);
    EXPECT_STREQ(title, "Details");
    ASSERT_NE(TextViewOf(w), nullptr);
    EXPECT_EQ(TextViewOf(w)->index.rowCount, 0);
    DetailsPrint("first");
    DetailsPrint("second");
    EXPECT_EQ(TextViewOf(w)->index.rowCount, 2);
    DetailsShow("again");
    // Showing with a text replaces the two printed rows by one and keeps the same window, as the
    // unchanged id confirms.
    EXPECT_EQ(TextViewOf(w)->index.rowCount, 1);
    EXPECT_EQ(DetailsWindowId(), id);
    // "Details" again closes the one window; it goes with its records.
    EXPECT_EQ(ViewInstall(kKindDetails), 1);
    RunLoop();
    EXPECT_FALSE(DetailsWindowOpen());
    DetailsReset();
}

} // namespace
