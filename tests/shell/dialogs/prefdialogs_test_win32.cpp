// The preference, pattern, Find and Draw Layer dialogs on real toolbox
// dialogs under Wine: each template's modal loop once through its own
// handler, the modal script typing into the items and pressing OK (a
// refused OK answered by its message box first), the handler's result
// read back from the design header.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbheader.h"
#include "db/records.h"
#include "shell/dlgwin_win32.h"
#include "shell/finddialogs.h"
#include "shell/fileopen.h"
#include "shell/prefdialogs.h"
#include "shell/prefs.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "shell/toolboxhost_win32.h"
#include "toolbox/ui/modalscript.h"
#include "winestart_win32.h"

namespace {

// Each test gives the design header or the pattern a known start where it matters, queues the
// answers with Dialog and Box, calls the dialog function, and then checks the stored result and
// the script's log. Set, Value and Press build the actions of a Dialog step. Where an OK is to be
// refused, a Box step follows the Dialog step, because the message box comes up while that
// dialog's later actions are still waiting.
class WinePrefDialogsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(StartWineLayers());
        ToolboxDialogUiInstall();
        ToolboxShellHostInstall();
        ShellStateReset();
        NewDesign();
        DbHdr().valid = 1;
        FindDialogsReset();
        ModalScriptReset();
    }
    void TearDown() override {
        // Also catches a refusal that did not happen: its Box step would still be queued.
        EXPECT_EQ(ModalScriptPending(), 0);
        ModalScriptReset();
        DlgReset();
        ShellStateReset();
    }
    static void Dialog(int32_t number, std::vector<ModalAction> actions) {
        ModalScriptPush({kModalToolboxDialog, number, actions, false, ""});
    }
    static void Box() { ModalScriptPush({kModalMessageBox, 0, {}, false, ""}); }
    // Whether a logged dialog line starts with the head (and holds the text).
    static bool Logged(const std::string& head, const std::string& text = "") {
        for (const std::string& line : ModalScriptLog())
            if (line.compare(0, head.size(), head) == 0 && line.find(text) != std::string::npos)
                return true;
        return false;
    }
};

ModalAction Set(int16_t item, const char* text) {
    return {kModalSetText, item, 0, text};
}
ModalAction Value(int16_t item, int32_t value) {
    return {kModalSetValue, item, value, ""};
}
ModalAction Press(int16_t item) {
    return {kModalPress, item, 0, ""};
}

TEST_F(WinePrefDialogsTest, UnitsStoresThePopupsUnit) {
    DbHdr().unitKind = 1;
    Dialog(1013, {Value(3, 4), Press(kItemOk)}); // the fourth entry: millimetres
    EXPECT_EQ(unitsDialog(), 1);
    EXPECT_EQ(DbHdr().unitKind, 4);
    EXPECT_TRUE(Logged("dialog 1013 \"Display Units\""));
}

TEST_F(WinePrefDialogsTest, GridsRefuseThenStore) {
    DbHeader h;
    DbGetHeader(&h);
    h.unitKind = 6;
    DbPutHeader(&h);
    // Kept to show that neither the refused "0" nor the emptied field changes the routing grid.
    int32_t route = DbHdr().routeGrid;
    // The first press is refused because of the "0" in item 3. The second goes through with item 3
    // emptied, and "100,200" in item 13 is split into grid88 = 100 and grid92 = 200.
    Dialog(1019, {Set(3, "0"), Press(kItemOk), Set(3, ""), Set(13, "100,200"), Press(kItemOk)});
    Box();
    EXPECT_EQ(gridsDialog(), 1);
    EXPECT_TRUE(Logged("message ", "Cannot convert routing grid"));
    EXPECT_EQ(DbHdr().routeGrid, route);
    EXPECT_EQ(DbHdr().grid88, 100);
    EXPECT_EQ(DbHdr().grid92, 200);
}

TEST_F(WinePrefDialogsTest, BackupsRefuseOutOfRangeThenStore) {
    DbHdr().backupMinutes = 15;
    DbHdr().backupEachSweep = 0;
    // 1001 is one past the upper limit of 1000, so the first press is refused; 5 is accepted. Both
    // stored values differ from the 15 and 0 set above, so a dialog that stored nothing would
    // fail.
    Dialog(1021, {Set(3, "1001"), Press(kItemOk), Set(3, "5"), Value(6, 1), Press(kItemOk)});
    Box();
    EXPECT_EQ(autoBackupDialog(), 1);
    EXPECT_TRUE(Logged("message ", "must be between 0 and 1000."));
    EXPECT_EQ(DbHdr().backupMinutes, 5);
    EXPECT_EQ(DbHdr().backupEachSweep, 1);
}

TEST_F(WinePrefDialogsTest, PatternIsKept) {
    NetPatternSet("");
    Dialog(1017, {Set(3, "SIG*"), Press(kItemOk)});
    EXPECT_EQ(netPatternDialog(), 1);
    EXPECT_STREQ(NetPattern(), "SIG*");
    EXPECT_TRUE(Logged("dialog 1017 \"Find and Select Item\"", "Use '*' or '?' for wildcards."));
}

TEST_F(WinePrefDialogsTest, FindRefusesWhatItCannotFind) {
    // The refused OK leaves the dialog open, so Cancel is needed to end the loop.
    Dialog(1016, {Set(3, "nothing"), Press(kItemOk), Press(kItemCancel)});
    Box();
    findCompDialog();
    EXPECT_TRUE(Logged("dialog 1016 \"Find Coordinate or Component Name\""));
    EXPECT_TRUE(Logged("message ", "Match not found: Specify X,Y or comp(.pin)"));
}

TEST_F(WinePrefDialogsTest, DrawLayerRefusesOutOfRangeThenAccepts) {
    // 99 lies above the limit of 30 and is refused; 0 is the lowest number allowed. The acceptance
    // shows only in the function returning with the script used up.
    Dialog(1070, {Set(3, "99"), Press(kItemOk), Set(3, "0"), Press(kItemOk)});
    Box();
    gotoLayerDialog();
    EXPECT_TRUE(Logged("dialog 1070 \"Draw Layer\""));
    EXPECT_TRUE(Logged("message ", "Layer number out of range (0-30)"));
}

} // namespace
