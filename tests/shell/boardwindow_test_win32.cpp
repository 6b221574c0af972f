// The board window on a real window under Wine: how it is made, and its
// event procedure: the window system's close request, resize, keys and
// mouse buttons reach
// BoardWindowEvent through the toolbox, and the commands it sends reach
// the Design view's handler (a recorder here).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "support/pointer_win32.h"
#include "db/altjournal.h"
#include "db/db.h"
#include "db/dbheader.h"
#include "db/shellsvc.h"
#include "router/viewzoom.h"
#include "shell/boardzoom.h"
#include "shell/edithandlers.h"
#include "shell/fileopen.h"
#include "shell/frametimer.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "shell/toolboxhost_win32.h"
#include "shell/routingbox.h"
#include "shell/views.h"
#include "shell/wineshell_win32.h"
#include "toolbox/core/portrecord.h"
#include "toolbox/core/portupdate_win32.h"
#include "toolbox/core/region.h"
#include "toolbox/core/shellcommands.h"
#include "toolbox/core/surfacelist.h"
#include "toolbox/core/windowdispose.h"
#include "toolbox/core/windowevent.h"
#include "toolbox/ui/window_pixels_win32.h"
#include "support/testpaths.h"

namespace {

constexpr DWORD kSettleMs = 3000;
constexpr DWORD kStepMs = 20;

std::vector<int32_t> g_commands;
int32_t RecordDesign(int32_t command) {
    g_commands.push_back(command);
    return command == kCmdViewOpened ? 1 : 0;
}

bool Seen(int32_t command) {
    return std::find(g_commands.begin(), g_commands.end(), command) != g_commands.end();
}

HWND BoardHandle() {
    WindowObject* w = WindowObjectFromId(g_shell.boardWindow);
    if (!w) return nullptr;
    auto* port = static_cast<PortRecord*>(w->port);
    return NativeWindowOf(static_cast<NativeWindowRecord*>(port->nativeWindow));
}

class BoardWindowWineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(PrepareWineShell());
        ToolboxShellHostInstall();
        SetCommandHook(&FrameCommandCallback);
        ShellStateReset();
        FrameTimerReset();
        g_editHandlers = EditHandlers{};
        g_editHandlers.artCommand = &RecordDesign;
        ToolEventHook = nullptr;
        // The sample design, loaded through the open road as the program
        // loads a file it is handed.
        DbRegisterBuiltins();
        FileSpec sample{};
        std::snprintf(sample.folder, sizeof sample.folder, "%s", TestSourcePath("samples").c_str());
        std::snprintf(sample.name, sizeof sample.name, "%s", "board.asc");
        std::snprintf(sample.type, sizeof sample.type, "%s", "TEXT");
        ASSERT_EQ(FileCommand(&sample), 1);
        DbHdr().flags = 0;
        ASSERT_EQ(ViewInstall(kKindDesign), 1);
        board = BoardHandle();
        ASSERT_NE(board, nullptr);
        ASSERT_EQ(g_shell.display->installed, 1);
        // Above other test programs' windows on the shared desktop, in front
        // and with the keyboard focus.
        SetWindowPos(FrameWindowHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(FrameWindowHandle());
        SelectWindowObject(WindowObjectFromId(g_shell.boardWindow));
        Serve();
        g_commands.clear();
    }
    void TearDown() override {
        while (AltDepth() > 0)
            AltPop(false);
        DbHdr().modified = 0;
        if (WindowObject* w = WindowObjectFromId(g_shell.boardWindow)) DisposeWindowObject(w);
        Serve();
        ShellStateReset();
        SetCommandHook(nullptr);
        SetWindowPos(FrameWindowHandle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        DbHdr().valid = 0;
    }
    // Serves what is queued.
    static void Serve() { EventLoopStep(0, EventWaitList, kEventWaitListCount); }
    // Serves events until the condition holds or the time is up.
    template <class Done>
    static bool ServeUntil(Done done) {
        for (DWORD start = GetTickCount(); GetTickCount() - start < kSettleMs; Sleep(kStepMs)) {
            Serve();
            if (done()) return true;
        }
        return false;
    }
    // The screen point of the board window's content centre, the cursor
    // moved there.
    void PointAtBoard() {
        RECT r{};
        GetClientRect(board, &r);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(board, &p);
        PointerMoveTo(p);
    }
    static void Buttons(DWORD down, DWORD up, int times) {
        POINT at{};
        GetCursorPos(&at);
        PointerClickAt(at, down, up, times);
    }
    // Nothing left to paint: neither the system's update nor the one the
    // loop collected from it and has not served yet.
    bool Painted() const {
        if (GetUpdateRect(board, nullptr, FALSE)) return false;
        auto* port = static_cast<PortRecord*>(WindowObjectFromId(g_shell.boardWindow)->port);
        RegionRecord* pending = NewRegion();
        PortPendingUpdateLocal(port, pending);
        const bool none = IsRegionEmpty(pending);
        DisposeRegion(pending);
        return none;
    }
    HWND board = nullptr;
};

TEST_F(BoardWindowWineTest, TheWindowScrollsOnBothAxesAndTakesDroppedFiles) {
    WindowObject* w = WindowObjectFromId(g_shell.boardWindow);
    auto* list = static_cast<SurfaceList*>(w->surfaceList);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->flags & 0x18000000u, 0x18000000u);
    EXPECT_NE(GetWindowLongA(board, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    EXPECT_NE(GetWindowLongA(MdiClientHandle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    EXPECT_EQ(w->userData, g_shell.boardView);
}

TEST_F(BoardWindowWineTest, CloseRequestAsksFirstAndACancelKeepsTheWindow) {
    int32_t id = g_shell.boardWindow;
    DbHdr().modified = 1;
    PostMessageA(board, WM_SYSCOMMAND, SC_CLOSE, 0);
    // The save question (cancelled until it is built) marks the header.
    ASSERT_TRUE(ServeUntil([] { return (DbHdr().flags & kHdrComponentsChanged) != 0; }));
    EXPECT_NE(WindowObjectFromId(id), nullptr);
    EXPECT_EQ(g_shell.boardWindow, id);
    EXPECT_TRUE(IsWindow(board));
    // Unchanged: the window lets go of its work and closes.
    DbHdr().modified = 0;
    PostMessageA(board, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(ServeUntil([id] { return WindowObjectFromId(id) == nullptr; }));
    EXPECT_EQ(g_shell.boardWindow, 0);
    EXPECT_TRUE(Seen(kCmdLetGo));
    EXPECT_TRUE(Seen(kCmdViewClosing));
}

TEST_F(BoardWindowWineTest, ResizeRejectsTheOpenJournalLevels) {
    AltPush();
    AltPush();
    ASSERT_EQ(AltDepth(), 2);
    ShowWindow(board, SW_RESTORE);
    SetWindowPos(board, nullptr, 10, 10, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(ServeUntil([] { return Seen(kCmdToolStart); }));
    EXPECT_EQ(AltDepth(), 0);
    // Let go, finish, then the tool starts again.
    auto at = [](int32_t c) { return std::find(g_commands.begin(), g_commands.end(), c); };
    EXPECT_LT(at(kCmdLetGo), at(kCmdFinish));
    EXPECT_LT(at(kCmdFinish), at(kCmdToolStart));
}

TEST_F(BoardWindowWineTest, EscLetsGoAndSpaceClicksInPointerMode) {
    PostMessageA(board, WM_CHAR, VK_ESCAPE, 0);
    ASSERT_TRUE(ServeUntil([] { return Seen(kCmdLetGo); }));
    EXPECT_FALSE(Seen(kCmdClick));
    g_commands.clear();
    PostMessageA(board, WM_CHAR, ' ', 0);
    ASSERT_TRUE(ServeUntil([] { return Seen(kCmdClick); }));
    EXPECT_FALSE(Seen(kCmdLetGo));
    // In another pointer mode the space bar does nothing.
    g_commands.clear();
    g_shell.boardView->display->pointerMode = 2;
    PostMessageA(board, WM_CHAR, ' ', 0);
    ServeUntil([] { return false; });
    EXPECT_FALSE(Seen(kCmdClick));
}

TEST_F(BoardWindowWineTest, SecondaryButtonLetsGoAndADoubleClickDoesNothing) {
    PointAtBoard();
    Buttons(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 1);
    ASSERT_TRUE(ServeUntil([] { return Seen(kCmdLetGo); }));
    EXPECT_FALSE(Seen(kCmdClick));
    // Two quick primary clicks: the first clicks, the second (a double
    // click in pointer mode 1) is left alone and not kept as the last
    // mouse-down.
    g_commands.clear();
    Buttons(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 2);
    ASSERT_TRUE(ServeUntil([] { return Seen(kCmdClick); }));
    ServeUntil([] { return false; });
    EXPECT_EQ(std::count(g_commands.begin(), g_commands.end(), int32_t(kCmdClick)), 1);
    EXPECT_EQ(g_shell.lastMouseDown.type, kWindowEventMouseDown);
}

// The board window's bars: the size record, the range 0..100, the value
// the view's centre gives, and their actions move the view.
TEST_F(BoardWindowWineTest, TheScrollBarsShowTheViewAndMoveIt) {
    WindowObject* w = WindowObjectFromId(g_shell.boardWindow);
    auto* list = static_cast<SurfaceList*>(w->surfaceList);
    ASSERT_NE(list, nullptr);
    ZoomInit(); // as the Design view's set-up opens it
    EXPECT_EQ(list->contentHeight, kBoardSizeRecord);
    EXPECT_EQ(list->contentWidth, kBoardSizeRecord);
    auto bar = [](void* b) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        GetScrollInfo(static_cast<HWND>(b), SB_CTL, &info);
        return info;
    };
    ASSERT_NE(list->barH, nullptr);
    ASSERT_NE(list->barV, nullptr);
    const DbHeader& h = DbHdr();
    SCROLLINFO across = bar(list->barH), down = bar(list->barV);
    EXPECT_EQ(across.nMin, 0);
    EXPECT_EQ(across.nMax, kScrollRange);
    EXPECT_EQ(across.nPos, ScrollValueOf(h.centreX, h.extMaxX));
    EXPECT_EQ(down.nPos, ScrollValueOf(h.centreY, h.extMaxY));
    // A quarter of a view to the right, the bar follows.
    BoardZoomTo(h.centreX + h.width / 4, h.centreY, h.width, h.height);
    EXPECT_EQ(bar(list->barH).nPos, ScrollValueOf(h.centreX, h.extMaxX));
    // The bars' actions as the toolbox's bar tracking sends them: a line
    // step right (a twentieth of the view, cut to the scale's lattice),
    // then the thumb at 25.
    const int32_t scale = ViewZoomLast().scale;
    struct Case {
        int32_t action, value;
        int32_t want; // the centre's x
    } cases[] = {
        {kScrollPartLineForward, 0, ScrollCentreCut(int64_t(h.centreX) + h.width / kLineStepDivisor, scale, h.extMaxX)},
        {kScrollPartThumb, 25, ScrollCentreCut((int64_t(25) * h.extMaxX * 2 + kScrollRange) / (2 * kScrollRange), scale, h.extMaxX)},
    };
    for (const Case& c : cases) {
        WindowEvent event{};
        event.type = kWindowEventScroll;
        event.scroll.bar = 1;
        event.scroll.action = uint8_t(c.action);
        event.scroll.newValue = c.value;
        EventDispatchToView(w, &event);
        EXPECT_EQ(h.centreX, c.want) << c.action;
        EXPECT_EQ(bar(list->barH).nPos, ScrollValueOf(h.centreX, h.extMaxX)) << c.action;
    }
}

// A view of the same size with a moved centre moves the window's bits and
// leaves only the uncovered strip to the update; the strip's paint gives
// the picture a whole repaint gives.
TEST_F(BoardWindowWineTest, AScrollMovesTheBitsAndPaintsOnlyTheUncoveredStrip) {
    ShowWindow(board, SW_MAXIMIZE);
    ServeUntil([] { return false; });
    BoardRoutingBoxShow(0);
    g_shell.boardView->display->routingBox.on = 0; // no marching stripes
    const DbHeader& h = DbHdr();
    BoardZoomTo(h.centreX, h.centreY, h.width / 2, h.height / 2);
    InvalidateRect(board, nullptr, FALSE);
    ServeUntil([this] { return Painted(); });
    const WindowPixels before = ReadWindowPixels(board);
    constexpr int kShift = 40, kMargin = 24; // the bars and the status strip stay out
    const int width = before.width - kMargin, height = before.height - kBoardPanePixels - kMargin;
    ASSERT_GT(width, 2 * kShift);
    ASSERT_GT(height, 2 * kShift);
    const int32_t scale = ViewZoomLast().scale;
    BoardZoomTo(h.centreX + kShift * scale, h.centreY, h.width, h.height);
    // The bits moved left; the update is the strip on the right.
    const WindowPixels moved = ReadWindowPixels(board);
    int same = 0, samples = 0;
    for (int y = 0; y < height; y += 7)
        for (int x = 0; x < width - kShift; x += 5) {
            ++samples;
            same += moved.At(x, y) == before.At(x + kShift, y);
        }
    EXPECT_EQ(same, samples);
    auto* port = static_cast<PortRecord*>(WindowObjectFromId(g_shell.boardWindow)->port);
    RegionRecord* pending = NewRegion();
    PortPendingUpdateLocal(port, pending);
    Rect16 update{};
    RegionBounds(pending, &update);
    DisposeRegion(pending);
    EXPECT_GE(update.left, before.width - kShift - kMargin) << update.left;
    EXPECT_LT(update.left, update.right);
    // The strip painted, then the whole window: the same picture.
    ServeUntil([this] { return Painted(); });
    const WindowPixels strip = ReadWindowPixels(board);
    InvalidateRect(board, nullptr, FALSE);
    ServeUntil([this] { return Painted(); });
    const WindowPixels whole = ReadWindowPixels(board);
    int differ = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            differ += strip.At(x, y) != whole.At(x, y);
    EXPECT_EQ(differ, 0);
}

} // namespace
