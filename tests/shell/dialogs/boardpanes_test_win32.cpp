// The board window's status texts, its menus and the palette's selection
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
#include "winestart_win32.h"

namespace {

int32_t AcceptOpen(int32_t command) {
    return command == kCmdViewOpened ? 1 : 0;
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

TEST_F(WineBoardPanesTest, StatusTextsMenusAndPaletteOnTheBoardWindow) {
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
    // The menus: bar 2 once the board view's set-up has run.
    MenuModelReset();
    menuInvalidate();
    menuRebuild();
    std::vector<std::string> titles;
    for (MenuListEntry* e : MenuBarEntries()) titles.push_back(MenuItemTextOf(e->menu, 0));
    EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "View", "Strategy", "Auto",
                                                "Layers", "Zoom", "Help"}));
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
