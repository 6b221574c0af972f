// A table in the board window on a real window under Wine: the Nets table
// over 60 nets. Mouse events through the window's procedure select
// cells, rows and columns, shift adds, a double click on a selection asks
// for the edit; the scroll bar's requests move the rows (the pixels moved and the uncovered band painted
// as a whole repaint would paint it); the grid and the header title are
// drawn; a resize sets the bar to the new range; a window narrower than
// the table scrolls it sideways; the close request empties the database
// and takes the table with the window. Real input through the system
// (SendInput) clicks, shift-clicks, option-drags and works both bars.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "db/altjournal.h"
#include "db/db.h"
#include "db/dbheader.h"
#include "db/names.h"
#include "db/nets.h"
#include "shell/edithandlers.h"
#include "shell/frametimer.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "shell/tablewindow.h"
#include "shell/tablewindow_win32.h"
#include "shell/toolboxevents_win32.h"
#include "shell/toolboxhost_win32.h"
#include "shell/views.h"
#include "toolbox/core/portrecord.h"
#include "toolbox/core/shellcommands.h"
#include "toolbox/core/surfacelist.h"
#include "toolbox/core/scrollaction.h"
#include "toolbox/core/windowdispose.h"
#include "toolbox/core/windowevent.h"
#include "toolbox/core/eventloop.h"
#include "toolbox/core/oseventqueue.h"
#include "toolbox/ui/listscroll.h"
#include "support/pointer_win32.h"
#include "winestart_win32.h"

namespace {

constexpr DWORD kSettleMs = 3000;
constexpr DWORD kStepMs = 20;
constexpr int32_t kNets = 60;
constexpr int kWindowWidth = 520, kWindowHeight = 360;

std::vector<int32_t> g_edits;
int32_t RecordEdit(int32_t command) {
    g_edits.push_back(command);
    return 1;
}

bool Edited() {
    for (int32_t c : g_edits)
        if (c == kCmdEdit) return true;
    return false;
}

HWND HandleOf(WindowObject* w) {
    auto* port = static_cast<PortRecord*>(w->port);
    return NativeWindowOf(static_cast<NativeWindowRecord*>(port->nativeWindow));
}

// The client area's pixels, row by row.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t At(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF; }
    // Pixels darker than mid grey within the rectangle.
    int Dark(int left, int top, int right, int bottom) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                uint32_t p = At(x, y);
                n += ((p & 0xFF) + (p >> 8 & 0xFF) + (p >> 16 & 0xFF)) < 3 * 128;
            }
        return n;
    }
};

Pixels Grab(HWND window) {
    Pixels out;
    RECT r{};
    GetClientRect(window, &r);
    out.width = r.right;
    out.height = r.bottom;
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = out.width;
    info.bmiHeader.biHeight = -out.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, out.width, out.height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* p = static_cast<const uint32_t*>(bits);
    out.rgb.assign(p, p + size_t(out.width) * size_t(out.height));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return out;
}

// A value the test thread's windows change, read from the input thread
// while the test thread runs a tracking loop: an aligned 32-bit word, read
// as it stands at that moment.
int32_t Peek(const int32_t& value) {
    return *static_cast<const volatile int32_t*>(&value);
}

bool Near(POINT a, POINT b) {
    return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1;
}

// Real input, one step at a time, as a state machine: a step first moves
// the pointer to its point and waits until the cursor reads back there,
// then sends its events with SendInput and waits until the board window
// has dispatched them (its dispatch counter moved, no button or key
// message left in the thread's queue nor in the toolbox's event queue).
// A step whose button stays down while the window tracks it (a drag, a
// scroll-bar arrow) hands the button's release to an input thread: that
// one waits until the test thread holds the mouse capture (the press was
// taken), runs the step's hold action and lets the button go once the
// hold is over. Every wait is capped at kInputWaitMs: the step fails.
class InputSender {
  public:
    static constexpr DWORD kInputWaitMs = 5000;
    static constexpr int kRestPolls = 10; // 5 ms apart: several turns of a tracking loop
    // What the input thread does while the button is down: answers true
    // once the button may come up (called again until then).
    using Hold = std::function<bool()>;

    InputSender(WindowObject* window, std::function<void()> serve) : window_(window), serve_(std::move(serve)) {}

    // A click at the screen point, with the modifier key (VK_SHIFT,
    // VK_MENU; 0 none) held around it.
    bool Click(POINT at, WORD key = 0) {
        std::vector<INPUT> input;
        if (key) input.push_back(Key(key, false));
        input.push_back(AbsolutePointer(at, MOUSEEVENTF_LEFTDOWN));
        input.push_back(AbsolutePointer(at, MOUSEEVENTF_LEFTUP));
        if (key) input.push_back(Key(key, true));
        return Run(at, input, nullptr);
    }
    // A press at the screen point; the button comes up (with the key) at
    // `release` once the hold answers true.
    bool Press(POINT at, POINT release, WORD key, Hold hold) {
        std::vector<INPUT> input;
        if (key) input.push_back(Key(key, false));
        input.push_back(AbsolutePointer(at, MOUSEEVENTF_LEFTDOWN));
        Release plan{release, key, std::move(hold), GetCurrentThreadId()};
        return Run(at, input, &plan);
    }
    // A drag with the key held: pressed at `from`, the pointer moved to
    // `to` while the button is down and held there while the window's
    // tracking polls it (kRestPolls reads in a row), released there.
    bool Drag(POINT from, POINT to, WORD key) {
        int rested = -1;
        return Press(from, to, key, [to, &rested] {
            if (rested < 0) {
                INPUT move = AbsolutePointer(to, 0);
                SendInput(1, &move, sizeof move);
                rested = 0;
            }
            POINT now{};
            rested = GetCursorPos(&now) && Near(now, to) ? rested + 1 : 0;
            return rested >= kRestPolls;
        });
    }

  private:
    enum class State { kPlace, kSend, kAwait, kDone, kFailed };
    struct Release {
        POINT at;
        WORD key;
        Hold hold;
        DWORD thread; // the test thread, whose capture shows the press taken
        bool ok = false;
    };

    static INPUT Key(WORD key, bool up) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = key;
        in.ki.wScan = WORD(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        return in;
    }
    static bool Captured(DWORD thread) {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(thread, &info) && info.hwndCapture;
    }
    // The input thread: the capture, the hold, then the release.
    static DWORD WINAPI ReleaseLater(LPVOID data) {
        auto* plan = static_cast<Release*>(data);
        enum class Phase { kCapture, kHold } phase = Phase::kCapture;
        for (DWORD since = GetTickCount(); GetTickCount() - since < kInputWaitMs; Sleep(5)) {
            if (phase == Phase::kCapture && Captured(plan->thread)) {
                phase = Phase::kHold;
                since = GetTickCount();
            }
            if (phase == Phase::kHold && plan->hold()) {
                plan->ok = true;
                break;
            }
        }
        std::vector<INPUT> input{AbsolutePointer(plan->at, MOUSEEVENTF_LEFTUP)};
        // The option key let go alone would open the frame's keyboard menu:
        // another key pressed while it is down keeps it a modifier.
        if (plan->key == VK_MENU) {
            input.push_back(Key(VK_CONTROL, false));
            input.push_back(Key(VK_CONTROL, true));
        }
        if (plan->key) input.push_back(Key(plan->key, true));
        SendInput(UINT(input.size()), input.data(), sizeof(INPUT));
        return 0;
    }
    static bool InputLeft() {
        return HIWORD(GetQueueStatus(QS_MOUSEBUTTON | QS_KEY)) != 0 ||
               FindQueuedOsEvent(kOsMaskMouseDown | kOsMaskMouseUp | kOsMaskKeyDown | kOsMaskKeyUp, nullptr, 0,
                                 false, false);
    }

    bool Run(POINT at, std::vector<INPUT>& input, Release* plan) {
        State state = State::kPlace;
        HANDLE thread = nullptr;
        uint32_t dispatches = 0;
        DWORD since = GetTickCount();
        INPUT move = AbsolutePointer(at, 0);
        SendInput(1, &move, sizeof move);
        while (state != State::kDone && state != State::kFailed) {
            serve_();
            POINT now{};
            switch (state) {
            case State::kPlace:
                if (GetCursorPos(&now) && Near(now, at)) state = State::kSend;
                else SendInput(1, &move, sizeof move); // a late motion report put it back
                break;
            case State::kSend:
                if (plan) thread = CreateThread(nullptr, 0, &ReleaseLater, plan, 0, nullptr);
                dispatches = window_->dispatchCount;
                SendInput(UINT(input.size()), input.data(), sizeof(INPUT));
                state = State::kAwait;
                since = GetTickCount();
                break;
            case State::kAwait:
                if (window_->dispatchCount != dispatches && !InputLeft() &&
                    (!thread || WaitForSingleObject(thread, 0) == WAIT_OBJECT_0))
                    state = State::kDone;
                break;
            default:
                break;
            }
            if (state != State::kDone && GetTickCount() - since >= kInputWaitMs) state = State::kFailed;
        }
        if (thread) {
            WaitForSingleObject(thread, kInputWaitMs);
            CloseHandle(thread);
        }
        return state == State::kDone && (!plan || plan->ok);
    }

    WindowObject* window_;
    std::function<void()> serve_;
};

class TableWindowWineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(StartWineLayers());
        ToolboxShellHostInstall();
        TableWindowsInstall();
        SetCommandHook(&FrameCommandCallback);
        ShellStateReset();
        FrameTimerReset();
        g_editHandlers = EditHandlers{};
        g_editHandlers.NetsDialog = &RecordEdit;
        g_edits.clear();
        ToolEventHook = nullptr;
        DbRegisterBuiltins();
        DbFree();
        DbHeaderReset();
        DbInit();
        // The board window first, without a design; then the nets.
        DbHdr().valid = 0;
        ASSERT_EQ(ViewInstall(kKindDesign), 1);
        ASSERT_NE(g_shell.boardWindow, 0);
        DbHdr().valid = 1;
        DbSetTrusted(true);
        for (int32_t i = 0; i < kNets; ++i) {
            int32_t net = NetAdd();
            Net n{};
            char name[16];
            std::snprintf(name, sizeof name, "N%02d", i);
            n.name = NameIntern(name);
            n.width = n.minWidth = n.maxWidth = 5;
            NetPut(net, &n);
        }
        DbSetTrusted(false);
        DbHdr().modified = 0;
        ASSERT_EQ(ViewInstall(kKindNets), 1);
        t = TableCurrent();
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(t->open);
        w = WindowObjectFromId(g_shell.boardWindow);
        ASSERT_NE(w, nullptr);
        board = HandleOf(w);
        SetWindowPos(FrameWindowHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(FrameWindowHandle());
        ShowWindow(board, SW_RESTORE);
        SetWindowPos(board, nullptr, 0, 0, kWindowWidth, kWindowHeight, SWP_NOZORDER);
        SelectWindowObject(w);
        ServeFor(300);

    }
    void TearDown() override {
        while (AltDepth() > 0)
            AltPop(false);
        DbHdr().modified = 0;
        if (WindowObject* b = WindowObjectFromId(g_shell.boardWindow)) DisposeWindowObject(b);
        Serve();
        ShellStateReset();
        SetCommandHook(nullptr);
        SetWindowPos(FrameWindowHandle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        DbFree();
    }
    static void Serve() { EventLoopStep(0, EventWaitList, kEventWaitListCount); }
    static void ServeFor(DWORD ms) {
        for (DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(kStepMs))
            Serve();
    }
    template <class Done>
    static bool ServeUntil(Done done) {
        for (DWORD start = GetTickCount(); GetTickCount() - start < kSettleMs; Sleep(kStepMs)) {
            Serve();
            if (done()) return true;
        }
        return false;
    }
    // The middle of a body cell and of a column title, in the client.
    int H(int32_t column) const { return t->tableLeft + (t->left[column] + t->left[column + 1]) / 2; }
    int V(int32_t row) const { return (row - t->firstShown + t->headerRows) * t->rowHeight + t->rowHeight / 2; }
    int TitleV() const { return t->rowHeight + t->rowHeight / 2; }
    // A button press at the client point through the window's procedure
    // (the toolbox's mouse event: shift in its modifiers).
    void ClickAt(int x, int y, bool shift = false, uint32_t type = kWindowEventMouseDown) {
        WindowEvent event{};
        event.type = type;
        event.mouse.button = 0;
        event.mouse.shift = shift;
        event.mouse.modifiers = shift ? 1 : 0;
        event.mouse.v = y;
        event.mouse.h = x;
        event.mouse.point = Point16{int16_t(y), int16_t(x)};
        EventDispatchToView(w, &event);
    }
    // A request of the vertical bar, or of the horizontal one (the action
    // is the request less 26).
    void ScrollBar(int32_t request, int32_t value = 0, int32_t bar = 0) {
        WindowEvent event{};
        MakeScrollEvent(value, bar ? t->scrollH : t->firstShown, request - kScrollLineBack, bar, &event);
        EventDispatchToView(w, &event);
    }
    // The screen point of a point in the board window's client area.
    POINT Screen(int x, int y) const {
        POINT p{x, y};
        ClientToScreen(board, &p);
        return p;
    }
    // A window narrower than the table: 100 pixels less than its columns.
    void Narrow() {
        RECT frame{}, client{};
        GetWindowRect(board, &frame);
        GetClientRect(board, &client);
        int32_t extra = (frame.right - frame.left) - client.right;
        int32_t total = t->left[t->columnCount];
        int32_t bar = Bars().barV.right - Bars().barV.left;
        SetWindowPos(board, nullptr, 0, 0, total - 100 + bar + extra, kWindowHeight, SWP_NOZORDER);
        ASSERT_TRUE(ServeUntil([this] { return t->scrollMaxH > 0; }));
    }
    SurfaceLayout Bars() const { return SurfaceListLayout(static_cast<SurfaceList*>(w->surfaceList)); }
    // Serves until no event changes the pixels any more.
    Pixels Settled() {
        ServeFor(200);
        return Grab(board);
    }

    TableRec* t = nullptr;
    WindowObject* w = nullptr;
    HWND board = nullptr;
};

TEST_F(TableWindowWineTest, TheWindowServesTheTableWithItsFontAndPane) {
    EXPECT_EQ(w->eventCallback, &TableWindowEvent);
    EXPECT_EQ(t->rows, kNets);
    EXPECT_GT(t->charUnit, 1);
    EXPECT_GT(t->rowHeight, 8);
    // The table and the pane below it stay inside the bars.
    Rect16 content = Bars().content;
    EXPECT_EQ(t->visibleWidth, content.right);
    EXPECT_EQ(t->visibleRows, (content.bottom - kBoardPanePixels) / t->rowHeight - 1);
    EXPECT_GT(t->scrollMax, 0);
    Pixels p = Settled();
    // The rules: the top one across the columns, the double one under the
    // titles; the cell texts and the header's title are drawn.
    int x0 = t->tableLeft, x1 = t->tableLeft + t->left[t->columnCount];
    EXPECT_GT(p.Dark(x0, t->rowHeight, x1, t->rowHeight + 1), (x1 - x0) * 9 / 10);
    int under = t->rowHeight * t->headerRows - 1;
    EXPECT_GT(p.Dark(x0, under, x1, under + 1), (x1 - x0) * 9 / 10);
    EXPECT_GT(p.Dark(x0 + 1, V(0) - t->rowHeight / 2, t->tableLeft + t->left[1], V(0) + t->rowHeight / 2), 0);
    EXPECT_GT(p.Dark(0, content.bottom - kBoardPanePixels + 2, content.right, content.bottom), 0);
}

TEST_F(TableWindowWineTest, ClicksSelectCellsRowsAndColumns) {
    ClickAt(H(1), V(2));
    ASSERT_TRUE(ServeUntil([this] { return t->selectedRows == 1; }));
    EXPECT_TRUE(TableCellSelected(t, 2, 1));
    EXPECT_FALSE(TableCellSelected(t, 2, 2));
    // Shift adds a cell; a plain click starts again.
    ClickAt(H(2), V(4), true);
    ASSERT_TRUE(ServeUntil([this] { return t->selectedRows == 2; }));
    EXPECT_TRUE(TableCellSelected(t, 2, 1));
    EXPECT_TRUE(TableCellSelected(t, 4, 2));
    // The row label selects the row's selectable cells.
    ClickAt(H(0), V(3));
    ASSERT_TRUE(ServeUntil([this] { return t->selectedRows == 1 && TableCellSelected(t, 3, 1); }));
    EXPECT_EQ(t->selection[3], TableSelectableMask(t));
    // A column title selects the column in every row.
    ClickAt(H(1), TitleV());
    ASSERT_TRUE(ServeUntil([this] { return t->selectedRows == kNets; }));
    EXPECT_EQ(t->columnUnion, uint64_t(1) << 1);
    // The selected cell is shown inverted: darker than before.
    Pixels p = Settled();
    EXPECT_EQ(t->selectedRows, kNets);
    EXPECT_TRUE(TableCellSelected(t, 0, 1));
    int cellTop = V(0) - t->rowHeight / 2 + 1, cellBottom = V(0) + t->rowHeight / 2 - 1;
    int left = t->tableLeft + t->left[1] + 2, right = t->tableLeft + t->left[2] - 2;
    EXPECT_GT(p.Dark(left, cellTop, right, cellBottom), (right - left) * (cellBottom - cellTop) / 2);
    EXPECT_FALSE(Edited());
}

TEST_F(TableWindowWineTest, ADoubleClickOnASelectionAsksForTheEdit) {
    ClickAt(H(1), V(1));
    ClickAt(H(1), V(1), false, kWindowEventDoubleClick);
    ASSERT_TRUE(ServeUntil([] { return Edited(); }));
    EXPECT_EQ(t->selectedRows, 1);
}

TEST_F(TableWindowWineTest, TheScrollBarMovesTheRowsAndPaintsTheBand) {
    Settled();
    SurfaceLayout bars = Bars();
    ASSERT_GT(bars.barV.bottom, bars.barV.top);
    // The lower arrow: one row down.
    ScrollBar(kScrollLineForward);
    ASSERT_TRUE(ServeUntil([this] { return t->firstShown == 1; }));
    EXPECT_EQ(RowScrollBarValue(w), 1);
    Pixels scrolled = Settled();
    // A whole repaint paints the same pixels.
    InvalidateRect(board, nullptr, TRUE);
    Pixels whole = Settled();
    int top = t->headerRows * t->rowHeight, bottom = t->visibleRows * t->rowHeight;
    int differ = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < bars.barV.left; ++x)
            differ += scrolled.At(x, y) != whole.At(x, y);
    EXPECT_EQ(differ, 0);
    // The track below the thumb: a page down.
    int32_t page = TableScrollPage(t);
    ScrollBar(kScrollPageForward);
    ASSERT_TRUE(ServeUntil([this, page] { return t->firstShown == std::min(1 + page, t->scrollMax); }));
    EXPECT_EQ(RowScrollBarValue(w), t->firstShown);
    // The thumb dragged to the end and back up one line.
    ScrollBar(kScrollSetValue, 10000);
    EXPECT_EQ(t->firstShown, t->scrollMax);
    ScrollBar(kScrollLineBack);
    EXPECT_EQ(t->firstShown, t->scrollMax - 1);
    // Clicks now land on the rows shown.
    int32_t first = t->firstShown;
    ClickAt(H(1), V(first));
    ASSERT_TRUE(ServeUntil([this, first] { return TableCellSelected(t, first, 1); }));
}

TEST_F(TableWindowWineTest, AResizeSetsTheBarToTheNewRange) {
    int32_t before = t->scrollMax;
    SetWindowPos(board, nullptr, 0, 0, kWindowWidth, kWindowHeight + 8 * t->rowHeight, SWP_NOZORDER);
    ASSERT_TRUE(ServeUntil([this, before] { return t->scrollMax < before; }));
    EXPECT_EQ(t->scrollMax, kNets + t->titleLines - t->visibleRows + 2);
    ScrollBar(kScrollPageForward);
    ScrollBar(kScrollPageForward);
    EXPECT_GT(t->firstShown, 0);
    EXPECT_LE(t->firstShown, t->scrollMax);
    EXPECT_EQ(RowScrollBarValue(w), t->firstShown);
}

TEST_F(TableWindowWineTest, ANarrowWindowScrollsTheColumnsSideways) {
    Narrow();
    RECT client{};
    GetClientRect(board, &client);
    const int32_t total = t->left[t->columnCount];
    EXPECT_EQ(t->scrollMaxH, total + 20 - t->visibleWidth);
    EXPECT_EQ(t->tableLeft, 10);
    Pixels before = Settled();
    SurfaceLayout bars = Bars();
    ASSERT_GT(bars.barH.right, bars.barH.left);
    // The right arrow: the columns move left by a line; the bar follows.
    ScrollBar(kScrollLineForward, 0, 1);
    ASSERT_TRUE(ServeUntil([this] { return t->scrollH == TableScrollLineH(t); }));
    EXPECT_EQ(t->tableLeft, 10 - t->scrollH);
    Pixels scrolled = Settled();
    // The pixels moved and the band painted are what a whole repaint paints:
    // the titles, the rules and the cells at the offset.
    InvalidateRect(board, nullptr, TRUE);
    Pixels whole = Settled();
    int differ = 0;
    for (int y = 0; y < t->visibleHeight; ++y)
        for (int x = 0; x < bars.barV.left; ++x)
            differ += scrolled.At(x, y) != whole.At(x, y);
    EXPECT_EQ(differ, 0);
    // The double rule under the titles began 10 pixels in; now it comes
    // in from the window's left edge.
    int under = t->rowHeight * t->headerRows - 1;
    EXPECT_EQ(before.Dark(0, under, 5, under + 1), 0);
    EXPECT_EQ(whole.Dark(0, under, 5, under + 1), 5);
    // A page right to the end: the last column's right rule 10 pixels
    // inside the window.
    ScrollBar(kScrollPageForward, 0, 1);
    ScrollBar(kScrollPageForward, 0, 1);
    ASSERT_TRUE(ServeUntil([this] { return t->scrollH == t->scrollMaxH; }));
    Pixels end = Settled();
    int edge = t->tableLeft + total;
    EXPECT_EQ(edge, t->visibleWidth - 10);
    EXPECT_GT(end.Dark(edge, t->rowHeight + 1, edge + 1, t->rowHeight * t->visibleRows), t->rowHeight);
    EXPECT_EQ(end.Dark(edge + 2, t->rowHeight, t->visibleWidth, t->rowHeight * t->visibleRows), 0);
    // A click lands on the column shown under it; page left goes back.
    int32_t last = t->columnCount - 1;
    ClickAt(H(last), V(1));
    ASSERT_TRUE(ServeUntil([this, last] { return TableCellSelected(t, 1, last); }));
    TableCommand(kKindNets, kCmdTablePageLeft);
    TableCommand(kKindNets, kCmdTablePageLeft);
    ASSERT_TRUE(ServeUntil([this] { return t->scrollH == 0; }));
    EXPECT_EQ(t->tableLeft, 10);
}

// Real input through the system: a click selects the cell, a shift-click
// toggles one more, the option drag selects the rectangle it spans.
TEST_F(TableWindowWineTest, RealInputClicksShiftClicksAndOptionDrags) {
    Settled();
    InputSender input(w, [] { Serve(); });
    ASSERT_TRUE(input.Click(Screen(H(1), V(2))));
    EXPECT_EQ(t->selectedRows, 1);
    EXPECT_TRUE(TableCellSelected(t, 2, 1));
    ASSERT_TRUE(input.Click(Screen(H(2), V(4)), VK_SHIFT));
    EXPECT_EQ(t->selectedRows, 2);
    EXPECT_TRUE(TableCellSelected(t, 2, 1));
    EXPECT_TRUE(TableCellSelected(t, 4, 2));
    ASSERT_TRUE(input.Click(Screen(H(1), V(2)), VK_SHIFT));
    EXPECT_FALSE(TableCellSelected(t, 2, 1));
    EXPECT_EQ(t->selectedRows, 1);
    // The option drag from (5, 1) to (7, 2): the selection cleared first.
    ASSERT_TRUE(input.Drag(Screen(H(1), V(5)), Screen(H(2), V(7)), VK_MENU));
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (int32_t r = 0; r < t->rows; ++r)
        for (int32_t c = 0; c < t->columnCount; ++c)
            if (TableCellSelected(t, r, c)) cells.push_back({r, c});
    EXPECT_EQ(cells, (std::vector<std::pair<int32_t, int32_t>>{{5, 1}, {5, 2}, {6, 1}, {6, 2}, {7, 1}, {7, 2}}));
    EXPECT_FALSE(Edited());
}

// Real input on the bars: the lower arrow held until the rows moved, the
// track below the thumb, the right arrow of a narrow window.
TEST_F(TableWindowWineTest, RealInputWorksTheBars) {
    Narrow();
    Settled();
    SurfaceLayout bars = Bars();
    InputSender input(w, [] { Serve(); });
    int across = (bars.barV.left + bars.barV.right) / 2;
    int thick = bars.barV.right - bars.barV.left;
    const int32_t& first = t->firstShown;
    POINT lower = Screen(across, bars.barV.bottom - thick / 2);
    ASSERT_TRUE(input.Press(lower, lower, 0, [&first] { return Peek(first) > 0; }));
    EXPECT_GT(t->firstShown, 0);
    EXPECT_EQ(RowScrollBarValue(w), t->firstShown);
    int32_t before = t->firstShown;
    POINT track = Screen(across, (bars.barV.top + 3 * bars.barV.bottom) / 4);
    ASSERT_TRUE(input.Press(track, track, 0, [&first, before] { return Peek(first) > before; }));
    EXPECT_GE(t->firstShown, std::min(before + TableScrollPage(t), t->scrollMax));
    int down = (bars.barH.top + bars.barH.bottom) / 2;
    POINT right = Screen(bars.barH.right - thick / 2, down);
    const int32_t& offset = t->scrollH;
    ASSERT_TRUE(input.Press(right, right, 0, [&offset] { return Peek(offset) > 0; }));
    EXPECT_GT(t->scrollH, 0);
    EXPECT_EQ(t->tableLeft, 10 - t->scrollH);
}

TEST_F(TableWindowWineTest, TheCloseRequestEmptiesTheDatabaseAndTheTableGoes) {
    int32_t id = g_shell.boardWindow;
    PostMessageA(board, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(ServeUntil([id] { return WindowObjectFromId(id) == nullptr; }));
    EXPECT_EQ(TableCurrent(), nullptr);
    EXPECT_EQ(g_shell.boardWindow, 0);
    EXPECT_FALSE(DbIsValid());
}

} // namespace
