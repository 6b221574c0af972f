// The save question on the fake dialog: its template and text, its keys,
// and Exit deciding on the button pressed.
#include <filesystem>

#include "db/dbheader.h"
#include "shell/dispatch.h"
#include "shell/fakedialog.h"
#include "shell/filemenu.h"
#include "shell/samplefixture.h"
#include "shell/saveprompt.h"
#include "shell/shellids.h"
#include "support/testpaths.h"

namespace {

namespace fs = std::filesystem;

class SavePromptTest : public ShellTest {
  protected:
    FakeDialogUi ui;
    fs::path folder;
    void SetUp() override {
        ShellTest::SetUp();
        folder = fs::temp_directory_path() /
                 ("plv_saveprompt_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        DialogUiInstall(&ui);
        FileMenuDialogsInstall();
        OpenBoard();
        fs::copy_file(TestSourcePath("samples/board.asc"), folder / "board.asc");
        FileSpec board = ScratchSpec(folder, "board.asc", "TEXT");
        ASSERT_EQ(FileCommand(&board), 1);
        host.lines.clear();
    }
    // Whether a line the fake windows side recorded starts with the head.
    bool Shown(const std::string& head) {
        for (const std::string& line : ui.lines)
            if (line.rfind(head, 0) == 0) return true;
        return false;
    }
    void TearDown() override {
        FileMenuReset();
        DialogUiInstall(nullptr);
        fs::remove_all(folder);
        ShellTest::TearDown();
    }
};

TEST(SavePromptKeys, LettersPressTheirButtons) {
    struct Case {
        char key;
        int32_t item;
    } cases[] = {{'S', kPromptSave},    {'s', kPromptSave},    {'C', kPromptCancel},
                 {'c', kPromptCancel},  {'D', kPromptDiscard}, {'d', kPromptDiscard},
                 {'x', 0},              {'\r', 0},             {'1', 0}};
    for (const Case& c : cases) EXPECT_EQ(SavePromptKeyItem(uint16_t(c.key)), c.item) << c.key;
}

TEST_F(SavePromptTest, ExitShowsTheQuestionAndOnlyDiscardOrSaveQuits) {
    DbSetModified();
    // Cancel, and a dialog ended any other way, keep the program and the design.
    ui.prompts = {kPromptCancel, 0};
    FrameCommand(kCmdExit);
    FrameCommand(kCmdExit);
    EXPECT_FALSE(host.Has("EndLoop"));
    ASSERT_EQ(ui.lines.size(), 2u);
    EXPECT_EQ(ui.lines[0], "prompt [Save] [Cancel] [Discard] "
                           "[Save changes to \"board.asc\" before quitting?]");
    EXPECT_EQ(DbHdr().modified, 1);
    ui.prompts = {kPromptDiscard};
    FrameCommand(kCmdExit);
    EXPECT_TRUE(host.Has("EndLoop"));
    EXPECT_EQ(DbHdr().modified, 1);
}

TEST_F(SavePromptTest, SaveWritesTheDesignBeforeGoingOn) {
    DbSetModified();
    fs::remove(folder / "board.asc");
    ui.prompts = {kPromptSave};
    EXPECT_TRUE(SaveChangesCheck());
    EXPECT_TRUE(fs::exists(folder / "board.asc"));
    EXPECT_EQ(DbHdr().modified, 0);
}

TEST_F(SavePromptTest, TheChoosersAnswerTheFileMenu) {
    // Save As through the save chooser writes where the chooser said.
    ui.chosen.push_back(ScratchSpec(folder, "copy.asc", "TEXT"));
    FileMenuCommand(kCmdSaveAs);
    EXPECT_TRUE(fs::exists(folder / "copy.asc"));
    EXPECT_TRUE(Shown("save "));
    // The open chooser cancelled leaves the design loaded.
    ui.lines.clear();
    EXPECT_EQ(FileCommand(nullptr), 0);
    EXPECT_TRUE(Shown("open "));
    EXPECT_TRUE(DbIsValid());
}

} // namespace
