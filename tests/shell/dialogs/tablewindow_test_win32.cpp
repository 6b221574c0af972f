// A table in the board window on a real window under Wine: the Nets table
// over 60 nets. Mouse events through the window's procedure select
// cells, rows and columns, shift adds, a double click on a selection asks
// for the edit; the scroll bar's requests move the rows (the pixels moved and the uncovered band painted
// as a whole repaint would paint it); the grid and the header title are
// drawn; a resize sets the bar to the new range; the close request empties
// the database and takes the table with the window.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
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
#include "toolbox/ui/listscroll.h"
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
    // A request of the vertical bar (the action is the request less 26).
    void ScrollBar(int32_t request, int32_t value = 0) {
        WindowEvent event{};
        MakeScrollEvent(value, t->firstShown, request - kScrollLineBack, 0, &event);
        EventDispatchToView(w, &event);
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
    RECT client{};
    GetClientRect(board, &client);
    EXPECT_EQ(t->visibleRows, (client.bottom - kBoardPanePixels) / t->rowHeight - 1);
    EXPECT_GT(t->scrollMax, 0);
    Pixels p = Settled();
    // The rules: the top one across the columns, the double one under the
    // titles; the cell texts and the header's title are drawn.
    int x0 = t->tableLeft, x1 = t->tableLeft + t->left[t->columnCount];
    EXPECT_GT(p.Dark(x0, t->rowHeight, x1, t->rowHeight + 1), (x1 - x0) * 9 / 10);
    int under = t->rowHeight * t->headerRows - 1;
    EXPECT_GT(p.Dark(x0, under, x1, under + 1), (x1 - x0) * 9 / 10);
    EXPECT_GT(p.Dark(x0 + 1, V(0) - t->rowHeight / 2, t->tableLeft + t->left[1], V(0) + t->rowHeight / 2), 0);
    EXPECT_GT(p.Dark(0, client.bottom - kBoardPanePixels + 2, client.right, client.bottom), 0);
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

TEST_F(TableWindowWineTest, TheCloseRequestEmptiesTheDatabaseAndTheTableGoes) {
    int32_t id = g_shell.boardWindow;
    PostMessageA(board, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(ServeUntil([id] { return WindowObjectFromId(id) == nullptr; }));
    EXPECT_EQ(TableCurrent(), nullptr);
    EXPECT_EQ(g_shell.boardWindow, 0);
    EXPECT_FALSE(DbIsValid());
}

} // namespace
