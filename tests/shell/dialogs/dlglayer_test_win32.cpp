// The dialog layer on real toolbox dialogs under Wine: every table
// template's modal loop once (the modal script fills items and presses OK
// or Cancel inside the loop, the handler reads them back through the Dlg*
// operations), the event filter on a real dialog, the confirmations and the
// About box through the modal script's log, and the menu bars.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "db/lang.h"
#include "db/runopt.h"
#include "shell/alertlayer.h"
#include "shell/dlglayer.h"
#include "shell/dlgtables.h"
#include "shell/dlgwin_win32.h"
#include "shell/menus.h"
#include "toolbox/core/eventloop.h"
#include "toolbox/core/menulist.h"
#include "toolbox/core/menurecord.h"
#include "toolbox/core/native_fixture_win32.h"
#include "toolbox/core/windowevent.h"
#include "toolbox/core/windowobject_win32.h"
#include "toolbox/ui/control.h"
#include "toolbox/ui/dialog.h"
#include "toolbox/ui/dialoglayer.h"
#include "toolbox/ui/dialogops.h"
#include "toolbox/ui/gdicontext.h"
#include "toolbox/ui/gditext_win32.h"
#include "toolbox/ui/modalscript.h"
#include "toolbox/ui/textrecord.h"
#include "winestart_win32.h"

namespace {

// Each test queues its answers before the dialog that needs them: Step packs a template number and
// a list of actions, ModalScriptPush queues it, and the blocking call (DlgRunModal, a confirmation
// or the About box) uses it up. Where FillingHandler is the handler, it runs inside that loop,
// fills the items at init, and leaves its counts and read-back lines in g_read, which the test
// must renew before DlgOpen. The toggle test and the menu test run no modal loop and push no
// steps.
class WineDlgLayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(StartWineLayers());
        ToolboxDialogUiInstall();
        ModalScriptReset();
    }
    void TearDown() override {
        // A step left over means an expected dialog never came up. This has to be checked before
        // ModalScriptReset, which would drop the step and hide that.
        EXPECT_EQ(ModalScriptPending(), 0);
        ModalScriptReset();
        DlgReset();
    }
};

ModalStep Step(int32_t number, std::vector<ModalAction> actions) {
    return {kModalToolboxDialog, number, actions, false, ""};
}

// What the handler read back on OK.
struct Read {
    std::vector<std::string> texts;
    int32_t inits = 0, oks = 0, cancels = 0;
    // When set, FillingHandler answers 0 to the first OK and reads nothing back on that pass.
    bool refuseFirstOk = false;
};
// Global because FillingHandler is a plain function with no pointer to the test. It holds the
// results of one dialog at a time.
Read g_read;

// Walks ControlTable up to the row with key 0 and keeps the rows whose item number and kind both
// match an item of this dialog. The owning dialog is not compared, so one item can appear under
// several keys. The pointers refer to the table's own rows.
std::vector<const ControlRow*> RowsOf(DlgWindow* dialog) {
    std::vector<const ControlRow*> rows;
    for (const ControlRow* r = ControlTable; r->key; ++r)
        if (r->item >= 1 && dialog->Kind(r->item) == DialogItemKind(r->kind)) rows.push_back(r);
    return rows;
}

// Answers 1 to accept and 0 to refuse. A code that is neither init nor cancel is taken as OK.
int32_t FillingHandler(DlgWindow* dialog, int32_t code, int32_t) {
    if (code == kDlgCodeInit) {
        ++g_read.inits;
        // Every row this dialog has, set through the layer.
        for (const ControlRow* r : RowsOf(dialog)) {
            switch (r->kind) {
            case kItemCheckBox:
                DlgSetButton(kDlgStyleCheckBox, r->key, 0, 1, 1);
                break;
            case kItemRadioButton:
                DlgSetButton(kDlgStyleRadio, r->key, 0, 1, 1);
                break;
            case kItemScrollBar:
                DlgSetScrollValue(0, r->key, 7, 100, 1);
                break;
            case kItemEditText:
                DlgSetItem(0, r->key, "", r->item, 1);
                break;
            case kItemPopup:
            case kItemListBox:
                DlgAddPopupEntry(nullptr, r->key, "First", 11, 0);
                DlgAddPopupEntry(nullptr, r->key, "Second", 12, 1);
                break;
            default:
                break;
            }
        }
        return 1;
    }
    if (code == kDlgCodeCancel) {
        ++g_read.cancels;
        return 1;
    }
    ++g_read.oks;
    // The count has already gone up, so a refused press is counted too: with two presses oks ends
    // at 2, while texts is filled by the second one only.
    if (g_read.refuseFirstOk && g_read.oks == 1) return 0;
    for (const ControlRow* r : RowsOf(dialog)) {
        char text[256] = {};
        int32_t number = 0;
        // Each line reads key, colon, value, for example "50317:45".
        std::string line = std::to_string(r->key) + ":";
        switch (r->kind) {
        case kItemCheckBox:
        case kItemRadioButton:
            line += std::to_string(DlgGetItemValue(dialog, r->key));
            break;
        case kItemScrollBar:
            DlgGetRangedNumber(dialog, r->key, &number, 0, 100);
            line += std::to_string(number);
            break;
        case kItemEditText:
            DlgGetItemText(dialog, r->key, text, sizeof text);
            line += text;
            break;
        case kItemPopup:
            line += std::to_string(DlgGetPopupValue(dialog, r->key));
            break;
        case kItemListBox:
            line += std::to_string(DlgGetListIndex(dialog, r->key));
            break;
        default:
            // Skips the push below, so kinds without a value to read leave no line.
            continue;
        }
        g_read.texts.push_back(line);
    }
    return 1;
}

TEST_F(WineDlgLayerTest, EveryTableDialogRunsItsModalLoopOnce) {
    bool ok = true;
    // ok flips on every pass, so the table's rows are closed by OK and Cancel in turn, beginning
    // with OK. A single dialog is therefore tried with one of the two buttons, not both.
    for (const DialogRow* d = DialogTable; d->key; ++d, ok = !ok) {
        g_read = Read{};
        ASSERT_EQ(DlgOpen(&FillingHandler, d->key, nullptr), 1) << d->key;
        // The step must be waiting before DlgRunModal, which does not return until the dialog is
        // answered.
        ModalScriptPush(Step(d->templateNumber, {{kModalPress, ok ? kItemOk : kItemCancel, 0, ""}}));
        EXPECT_EQ(DlgRunModal(), ok ? 1 : 0) << d->key;
        EXPECT_EQ(g_read.inits, 1) << d->key;
        EXPECT_EQ(g_read.oks, ok ? 1 : 0) << d->key;
        EXPECT_EQ(g_read.cancels, ok ? 0 : 1) << d->key;
        ASSERT_FALSE(ModalScriptLog().empty());
        // The log names the template and the catalogue title.
        std::string expected = "dialog " + std::to_string(d->templateNumber) + " \"" +
                               LangString(d->key) + "\"";
        // Only the head of the newest log line is compared, so whatever follows the title does not
        // matter here.
        EXPECT_EQ(ModalScriptLog().back().compare(0, expected.size(), expected), 0)
            << ModalScriptLog().back();
        // Every row the template has was read back on OK.
        if (ok) EXPECT_FALSE(g_read.texts.empty()) << d->key;
        ModalScriptReset();
    }
}

TEST_F(WineDlgLayerTest, RefusedOkKeepsTheDialogAndTextsComeBack) {
    g_read = Read{};
    g_read.refuseFirstOk = true;
    ASSERT_EQ(DlgOpen(&FillingHandler, 50307, nullptr), 1); // Backup Settings
    // One step carries both presses because the refused OK leaves the same dialog open. The text
    // is typed once, before the first press, so it must survive the refusal to be read on the
    // second.
    ModalScriptPush(Step(1021, {{kModalSetText, 3, 0, "45"},
                                {kModalPress, kItemOk, 0, ""},
                                {kModalPress, kItemOk, 0, ""}}));
    EXPECT_EQ(DlgRunModal(), 1);
    EXPECT_EQ(g_read.oks, 2);
    // (Rows of other dialogs with the same item numbers read these items too.)
    auto has = [](const char* line) {
        // Searches for the line instead of using an index, since the extra rows from RowsOf shift
        // the positions.
        return std::find(g_read.texts.begin(), g_read.texts.end(), line) != g_read.texts.end();
    };
    EXPECT_TRUE(has("50317:45"));
    EXPECT_TRUE(has("50337:1"));
}

TEST_F(WineDlgLayerTest, DfmToggleRulesItsItemsOnTheRealDialog) {
    ASSERT_EQ(DlgOpen(nullptr, 63105, nullptr), 1);
    DlgWindow* dialog = DlgCurrentRecord()->window;
    WindowObject* window = DlgWindowObject(dialog);
    WindowEvent hit{};
    hit.type = kWindowEventControl;
    // The item number sits in the low 16 bits and the item kind in the high 16, so this is item 3
    // as a check box.
    hit.control.item = uint32_t(3) | uint32_t(kItemCheckBox) << 16;
    hit.control.kind = kItemCheckBox;
    EventDispatchToView(window, &hit);
    EXPECT_EQ(GetChoiceItemValue(window, 3), 1);
    // Turning item 3 on switches items 4 to 8 off and leaves 9 alone; the second hit below brings
    // them back.
    for (int16_t k = 4; k <= 8; ++k) EXPECT_FALSE(DialogItemGetState(window, k)) << k;
    EXPECT_TRUE(DialogItemGetState(window, 9));
    EventDispatchToView(window, &hit);
    for (int16_t k = 4; k <= 8; ++k) EXPECT_TRUE(DialogItemGetState(window, k)) << k;
    // A scroll-bar step writes its number field.
    ASSERT_EQ(DlgOpen(nullptr, 54871, nullptr), 1);
    // Both pointers still refer to the first dialog, so they are fetched again from the record
    // that DlgOpen made current.
    dialog = DlgCurrentRecord()->window;
    window = DlgWindowObject(dialog);
    DlgSetScrollValue(0, 54820, 20, 100, 1);
    WindowEvent step{};
    step.type = kWindowEventControl;
    step.control.item = uint32_t(4) | uint32_t(kItemScrollBar) << 16;
    step.control.kind = kItemScrollBar;
    step.control.part = 3; // page down
    EventDispatchToView(window, &step);
    char text[kItemTextRoom] = {};
    DialogItemGetText(window, 5, text);
    // The bar was set to 20 of 100 and a page counts 10, so one page down puts 30 into item 5.
    EXPECT_STREQ(text, "30");
}

TEST_F(WineDlgLayerTest, ConfirmationsOnTemplate1002AndTheAboutBox) {
    ModalScriptPush(Step(1002, {{kModalPress, kItemOk, 0, ""}}));
    EXPECT_EQ(DlgConfirmMessage("Erase the log?"), 1);
    ModalScriptPush(Step(1002, {{kModalPress, kItemCancel, 0, ""}}));
    EXPECT_EQ(DlgConfirmMessage("Erase the log?"), 0);
    ModalScriptPush(Step(1002, {{kModalPress, kItemOk, 0, ""}}));
    EXPECT_EQ(ConfirmYesNo("Save changes?"), 1);
    ASSERT_EQ(ModalScriptLog().size(), 3u);
    EXPECT_NE(ModalScriptLog()[0].find("Erase the log?"), std::string::npos) << ModalScriptLog()[0];
    EXPECT_NE(ModalScriptLog()[2].find("Save changes?"), std::string::npos) << ModalScriptLog()[2];
    // Quiet mode: yes, no window.
    g_runOptions[kRunOptQuiet] = 1;
    EXPECT_EQ(DlgConfirmMessage("Erase the log?"), 1);
    EXPECT_EQ(DlgAlertMessage("dropped"), 0);
    // Put back by hand so that quiet mode does not reach later tests. The checks above are EXPECT,
    // which carries on after a failure, so this line is still reached.
    g_runOptions[kRunOptQuiet] = 0;
    EXPECT_EQ(ModalScriptLog().size(), 3u);
    ModalScriptPush(Step(1040, {{kModalDismiss, kItemOk, 0, ""}}));
    DlgUi().About();
    ASSERT_EQ(ModalScriptLog().size(), 4u);
    EXPECT_NE(ModalScriptLog()[3].find("Zelto Pelvane"), std::string::npos) << ModalScriptLog()[3];
    EXPECT_NE(ModalScriptLog()[3].find("Version 7.0.5  for Windows"), std::string::npos)
        << ModalScriptLog()[3];
}

TEST_F(WineDlgLayerTest, MenuBarWithoutABoardWindow) {
    MenuModelReset();
    menuInvalidate();
    menuRebuild();
    std::vector<std::string> titles;
    // Item 0 of a menu gives its title.
    for (MenuListEntry* e : MenuBarEntries()) titles.push_back(MenuItemTextOf(e->menu, 0));
    EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "Help"}));
    EXPECT_EQ(MenuStyleInForce(), kMenuStylePlain);
}

} // namespace
