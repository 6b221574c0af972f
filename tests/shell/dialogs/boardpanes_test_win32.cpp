// The board window's status strip, its menus and the palette's selection
// on a real board window under Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbheader.h"
#include "db/layers.h"
#include "db/lang.h"
#include "db/names.h"
#include "shell/boardpanes_win32.h"
#include "shell/edithandlers.h"
#include "shell/fileopen.h"
#include "shell/menus.h"
#include "shell/palette.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "shell/statusline.h"
#include "shell/toolboxhost_win32.h"
#include "shell/views.h"
#include "toolbox/core/menulist.h"
#include "toolbox/core/menurecord.h"
#include "toolbox/core/windowdispose.h"
#include "toolbox/core/windowdisplay.h"
#include "toolbox/core/windowobject_win32.h"
#include "toolbox/core/nativewindow_win32.h"
#include "toolbox/core/portrecord.h"
#include "acceptopen.h"
#include "winestart_win32.h"

namespace {

constexpr int kDarkSum = 200; // r + g + b below this: ink

// Dark pixels in rows top..bottom of the window's client area.
int32_t DarkPixels(HWND window, int32_t top, int32_t bottom) {
    RECT client{};
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    int32_t dark = 0;
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = 0; x < client.right; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            if (c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < kDarkSum) ++dark;
        }
    ReleaseDC(window, dc);
    return dark;
}

class WineBoardPanesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(StartWineLayers());
        ToolboxShellHostInstall();
        BoardPanesInstall();
        ShellStateReset();
        StatusLineReset();
        g_editHandlers = EditHandlers{};
        g_editHandlers.artCommand = &AcceptOpen;
        NewDesign();
        DbHdr().valid = 1;
        Layer top{};
        LayerGet(1, &top);
        top.name = NameIntern("TOP");
        LayerPut(1, &top);
    }
    void TearDown() override {
        if (WindowObject* board = WindowObjectFromId(g_shell.boardWindow)) DisposeWindowObject(board);
        ShellStateReset();
        g_editHandlers = EditHandlers{};
        ToolEventHook = nullptr;
        StatusPaneInstall(nullptr);
        ToolPaletteViewInstall(nullptr);
    }
};

TEST_F(WineBoardPanesTest, StatusStripMenusAndPaletteOnTheBoardWindow) {
    ASSERT_EQ(ViewInstall(kKindDesign), 1);
    WindowObject* board = WindowObjectFromId(g_shell.boardWindow);
    ASSERT_NE(board, nullptr);
    SelectWindowObject(board);
    ResizeWindowObject(board, 300, 500, 0);
    gCurWin = BoardWindowAppWindow();
    gCurWin->activeLayer = 1;
    StatusLineDraw(kStatusAll);
    EXPECT_EQ(StatusLastText(kStatusPartLayer).compare(0, 10, "LAYER: TOP"), 0)
        << StatusLastText(kStatusPartLayer);
    EXPECT_NE(StatusLastText(kStatusPartLayer).find("AVAILABLE RAM:"), std::string::npos);
    EXPECT_EQ(StatusLastText(kStatusPartProgress), std::string(78, ' '));
    // The strip along the bottom of the window's content shows the text.
    auto* port = static_cast<PortRecord*>(board->port);
    HWND native = NativeWindowOf(static_cast<NativeWindowRecord*>(port->nativeWindow));
    ShowWindow(native, SW_SHOW);
    UpdateWindow(native);
    StatusLineDraw(kStatusPartLayer);
    // (The window record's logical height is the board's size record, not
    // the client's.)
    RECT client{};
    GetClientRect(native, &client);
    EXPECT_GT(DarkPixels(native, client.bottom - kBoardPanePixels, client.bottom), 0);
    // The menus: bar 2 once the board view's set-up has run.
    MenuModelReset();
    menuInvalidate();
    menuRebuild();
    std::vector<std::string> titles;
    for (MenuListEntry* e : MenuBarEntries()) titles.push_back(MenuItemTextOf(e->menu, 0));
    EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "View", "Strategy", "Route",
                                                "Auto", "Layers", "Zoom", "Help"}));
    // The palette: the zoom tool, then Esc back to the pointer.
    gCurWin->live = 1;
    EXPECT_EQ(ToolPaletteSelect(kPointerModeZoom, 0), 1);
    EXPECT_EQ(ToolEventHook, &zoomToolHook);
    EXPECT_EQ(g_shell.boardView->display->pointerMode, kPointerModeZoom);
    EXPECT_EQ(zoomToolHook(kCmdLetGo), 1);
    EXPECT_EQ(ToolEventHook, nullptr);
    EXPECT_EQ(g_shell.boardView->display->pointerMode, kPointerModeSelect);
}

} // namespace
