// The tool palette's pane on a real board window under Wine: the items of
// template 2000, the pointer pressed, items 4 to 6 hidden, the tooltips as
// help tags, and an item hit choosing the tool.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbheader.h"
#include "shell/boardpanes_win32.h"
#include "shell/edithandlers.h"
#include "shell/fileopen.h"
#include "shell/palette.h"
#include "shell/palettepane_win32.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "shell/statusline.h"
#include "shell/toolboxhost_win32.h"
#include "shell/views.h"
#include "toolbox/core/helptaglist.h"
#include "toolbox/core/surfacelist.h"
#include "toolbox/core/windowdispose.h"
#include "toolbox/core/windowlist.h"
#include "toolbox/ui/dialogops.h"
#include "acceptopen.h"
#include "winestart_win32.h"

namespace {

class WinePalettePaneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(StartWineLayers());
        ToolboxShellHostInstall();
        BoardPanesInstall();
        ShellStateReset();
        ToolPaletteReset();
        g_editHandlers = EditHandlers{};
        g_editHandlers.artCommand = &AcceptOpen;
        NewDesign();
        DbHdr().valid = 1;
    }
    void TearDown() override {
        if (WindowObject* board = WindowObjectFromId(g_shell.boardWindow)) DisposeWindowObject(board);
        ShellStateReset();
        g_editHandlers = EditHandlers{};
        ToolEventHook = nullptr;
        StatusPaneInstall(nullptr);
        ToolPaletteViewInstall(nullptr);
        DbHdr().valid = 0;
    }
};

TEST_F(WinePalettePaneTest, TheBoardWindowCarriesThePaletteWithItsTips) {
    ASSERT_EQ(ViewInstall(kKindDesign), 1);
    WindowObject* pane = WindowObjectFromId(PalettePaneWindow());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->owner, WindowObjectFromId(g_shell.boardWindow));
    for (int16_t item = 1; item <= kPaletteItems; ++item) {
        DialogItemKind kind = kItemNone;
        DialogItemRecord* record = DialogItemByNumber(pane, item, &kind);
        ASSERT_NE(record, nullptr) << item;
        EXPECT_EQ(kind, kItemToggleButton) << item;
        EXPECT_EQ((ItemFlags(record) & kItemFlagHidden) != 0, item >= kPaletteFirstHidden) << item;
    }
    EXPECT_EQ(GetDialogItemValue(pane, 1), 1);
    EXPECT_EQ(GetDialogItemValue(pane, 2), 0);
    // The tooltips: one help tag per item, in order.
    HelpTagList* tags = HelpTagListOf(static_cast<SurfaceList*>(pane->surfaceList));
    ASSERT_NE(tags, nullptr);
    std::vector<std::string> texts;
    for (const HelpTagRecord& r : tags->entries)
        texts.push_back(r.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Pointer", "Zoom In/Out", "Drag Routing Box",
                                               "Place Routing Box", "Tack Connections",
                                               "Rip-up Connections"}));
    // A hit on the zoom button chooses the zoom tool and presses it alone.
    BoardWindowAppWindow()->live = 1;
    ReportItemHit(pane, DialogItemByNumber(pane, 2, nullptr), 0, 1);
    EXPECT_EQ(g_shell.boardView->display->pointerMode, kPointerModeZoom);
    EXPECT_EQ(ToolEventHook, &zoomToolHook);
    EXPECT_EQ(GetDialogItemValue(pane, 2), 1);
    EXPECT_EQ(GetDialogItemValue(pane, 1), 0);
    // The pane goes with the window, and the palette's reference with it.
    DisposeWindowObject(WindowObjectFromId(g_shell.boardWindow));
    EXPECT_EQ(PalettePaneWindow(), 0);
    EXPECT_EQ(ToolPalettePaneOpen(), nullptr);
}

} // namespace
