// The File menu over the file layer in a scratch folder: saving in the
// file's own format, Save As, the failures said to the user, strategies,
// the chooser cancelled around the router's temporary states, the save
// question's decisions, and the rotating backup.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "db/chains.h"
#include "db/dbheader.h"
#include "db/sweeps.h"
#include "files/binload.h"
#include "router/urstate.h"
#include "shell/backups.h"
#include "shell/fileopen.h"
#include "shell/filemenu.h"
#include "shell/shellids.h"
#include "shell/tempstates.h"
#include "shell/samplefixture.h"
#include "support/testpaths.h"

namespace {

namespace fs = std::filesystem;

// The chooser's answers, set by each test.
FileSpec s_choice{};
// False plays a cancelled chooser, and s_choice is then not read. Both choosers share the pair.
bool s_choose = false;
// What ChainKeepAll said while the open chooser was up. The state may be off again when the
// command returns, so it has to be sampled there.
bool s_keepAllSeen = false;
int32_t s_promptAnswer = kPromptCancel;
std::string s_promptText;

// Returns 1 with the spec filled in, or 0 with it untouched.
int32_t ChooseOpen(const char*, int32_t, FileSpec* out) {
    s_keepAllSeen = ChainKeepAll();
    if (s_choose) *out = s_choice;
    return s_choose ? 1 : 0;
}
int32_t ChooseSave(int32_t, FileSpec* out) {
    if (s_choose) *out = s_choice;
    return s_choose ? 1 : 0;
}
// Keeps the last question asked. A test that must prove no question came clears s_promptText
// first.
int32_t Prompt(const char* text) {
    s_promptText = text;
    return s_promptAnswer;
}

class FileMenuTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The folder carries the test's name, so tests of this suite do not write over each
        // other's files.
        folder = fs::temp_directory_path() /
                 ("plv_filemenu_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Leftovers of an earlier run go first; the tests count files and check for their absence.
        fs::remove_all(folder);
        fs::create_directories(folder);
        OpenBoard();
        // Set again for each test, because the seams are global and one test empties them.
        g_fileMenuSeams.chooseOpen = &ChooseOpen;
        g_fileMenuSeams.chooseSave = &ChooseSave;
        g_fileMenuSeams.savePrompt = &Prompt;
        s_choose = false;
        s_keepAllSeen = false;
        s_promptAnswer = kPromptCancel;
        s_promptText.clear();
    }
    void TearDown() override {
        // The router's states are globals that outlive a test which leaves them on. They are
        // cleared directly, not through the setters, so that nothing is done to the design.
        g_router.fatMap = 0;
        g_gridDoubling = false;
        fs::remove_all(folder);
        ShellTest::TearDown();
    }
    FileSpec Spec(const std::string& name, const char* type) {
        return ScratchSpec(folder, name, type);
    }
    // Works on a copy, so the saves never touch the sample itself. The file is passed to
    // FileCommand directly, so no chooser is needed. A failed ASSERT here leaves only this helper,
    // not the calling test.
    void LoadSample() {
        fs::copy_file(TestSourcePath("samples/board.asc"), folder / "board.asc");
        FileSpec board = Spec("board.asc", "TEXT");
        ASSERT_EQ(FileCommand(&board), 1);
        // Drops the lines of the load, so each test sees only what its own commands caused.
        host.lines.clear();
    }
    // A missing file reads as an empty string, the same as an empty one.
    std::string Bytes(const std::string& name) {
        std::ifstream in(folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The choice stays in force for every later open or save until s_choose is set back to false.
    void Choose(const FileSpec& f) {
        s_choice = f;
        s_choose = true;
    }
    std::string Title(const char* name) {
        return "SetTitle " + std::to_string(g_shell.boardWindow) + " " + name;
    }
    fs::path folder;
};

TEST_F(FileMenuTest, SaveWritesTheFilesOwnFormatAndMarksTheDesignUnchanged) {
    LoadSample();
    DbSetModified();
    // With the loaded copy gone, whatever is read below must have been written by Save.
    ASSERT_TRUE(fs::remove(folder / "board.asc"));
    FileMenuCommand(kCmdSave);
    EXPECT_EQ(DbHdr().modified, 0);
    EXPECT_NE(LastSaveTime(), 0u);
    // Written as an ASCII database, which loads again.
    EXPECT_EQ(Bytes("board.asc").rfind("*PELVANE", 0), 0u);
    FileSpec again = Spec("board.asc", "TEXT");
    EXPECT_EQ(FileCommand(&again), 1);
    EXPECT_FALSE(host.Has("Alert Unable to save file"));
}

TEST_F(FileMenuTest, SaveAsTakesTheChosenFileAndType) {
    LoadSample();
    DbSetModified();
    Choose(Spec("copy.zid", BIN_TYPE_DESIGN));
    FileMenuCommand(kCmdSaveAs);
    EXPECT_STREQ(g_shell.designFile.name, "copy.zid");
    EXPECT_TRUE(host.Has(Title("copy.zid")));
    EXPECT_EQ(DbHdr().modified, 0);
    // Starts at true so that the false expected below can only come from BinCheckType.
    bool strategy = true;
    FileSpec copy = Spec("copy.zid", BIN_TYPE_DESIGN);
    EXPECT_TRUE(BinCheckType(&copy, &strategy));
    EXPECT_FALSE(strategy);
    // "Save" now writes the binary file.
    ASSERT_TRUE(fs::remove(folder / "copy.zid"));
    FileMenuCommand(kCmdSave);
    EXPECT_TRUE(BinCheckType(&copy, &strategy));
    // A cancelled chooser changes nothing.
    s_choose = false;
    // Marked as changed so that the cancelled Save As can be seen to leave the flag alone.
    DbSetModified();
    EXPECT_EQ(DesignSaveAs(), 0);
    EXPECT_EQ(DbHdr().modified, 1);
    EXPECT_STREQ(g_shell.designFile.name, "copy.zid");
}

TEST_F(FileMenuTest, FailuresAreSaidAndKeepTheDesignModified) {
    // No design: Save is silent, the writers say so.
    EXPECT_EQ(DesignSave(), 0);
    EXPECT_FALSE(host.Has("Alert No database to save"));
    FileSpec nowhere = Spec("x.zid", BIN_TYPE_DESIGN);
    EXPECT_EQ(DesignSaveBinary(&nowhere), 0);
    EXPECT_TRUE(host.Has("Alert No database to save"));
    FileMenuCommand(kCmdSaveStrategy);
    EXPECT_TRUE(host.Has("Alert No strategy to save"));

    LoadSample();
    DbSetModified();
    // The folder "gone" is never created, so each write into it has to fail.
    FileSpec missing{};
    std::snprintf(missing.folder, sizeof missing.folder, "%s", (folder / "gone").string().c_str());
    std::snprintf(missing.name, sizeof missing.name, "%s", "x");
    // Save follows the type of the design's file, so the failure is tried with both the ASCII and
    // the binary type.
    for (const char* type : {"TEXT", BIN_TYPE_DESIGN}) {
        // Cleared on each turn, or the alert of the first type would satisfy the check for the
        // second.
        host.lines.clear();
        std::snprintf(missing.type, sizeof missing.type, "%s", type);
        g_shell.designFile = missing;
        EXPECT_EQ(DesignSave(), 0) << type;
        EXPECT_TRUE(host.Has("Alert Unable to save file")) << type;
        EXPECT_EQ(DbHdr().modified, 1) << type;
    }
    host.lines.clear();
    Choose(missing);
    FileMenuCommand(kCmdSaveStrategy);
    EXPECT_TRUE(host.Has("Alert Unable to save strategy"));
}

TEST_F(FileMenuTest, StrategiesSaveAndLoadAndAFailedLoadIsSaid) {
    LoadSample();
    FileSpec strat = Spec("s.sf", BIN_TYPE_STRATEGY);
    // One choice serves both commands: the save writes s.sf and the load reads it back.
    Choose(strat);
    FileMenuCommand(kCmdSaveStrategy);
    bool isStrategy = false;
    ASSERT_TRUE(BinCheckType(&strat, &isStrategy));
    EXPECT_TRUE(isStrategy);
    FileMenuCommand(kCmdLoadStrategy);
    EXPECT_FALSE(host.Has("Alert Unable to load strategy"));
    EXPECT_TRUE(DbIsValid());
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // load.
    std::ofstream(folder / "junk.sf") << "junk";
    Choose(Spec("junk.sf", BIN_TYPE_STRATEGY));
    FileMenuCommand(kCmdLoadStrategy);
    EXPECT_TRUE(host.Has("Alert Unable to load strategy"));
}

TEST_F(FileMenuTest, CancelledOpenKeepsTheDesignAndItsTemporaryStates) {
    LoadSample();
    DbHdr().sweep = 0;
    Sweep s;
    SweepGet(&s);
    // Known box values make the enlargement visible: MapEnlarge turns 400 and 300 into 500 and
    // 420.
    s.box[0] = 400;
    s.box[1] = 300;
    SweepPut(&s);
    // Cleared after the box edit, so the check below sees only what the grid doubling and the
    // enlarged map do to the flag.
    DbHdr().modified = 0;
    int32_t grid = DbHdr().routeGrid;
    GridDoublingSet(true);
    MapEnlarge();
    SweepGet(&s);
    ASSERT_EQ(s.box[0], 500);
    ASSERT_EQ(s.box[1], 420);
    ASSERT_EQ(DbHdr().modified, 0) << "the temporary states are not edits";

    int32_t comps = DbHdr().compCount;
    // s_choose is still false from SetUp, so this open is cancelled. The design must come back
    // with its doubled grid and enlarged box.
    FileMenuCommand(kCmdOpen);
    EXPECT_TRUE(DbIsValid());
    EXPECT_EQ(DbHdr().compCount, comps);
    EXPECT_TRUE(g_gridDoubling);
    EXPECT_EQ(DbHdr().routeGrid, grid * 2);
    EXPECT_EQ(g_router.fatMap, 1);
    SweepGet(&s);
    EXPECT_EQ(s.box[0], 500);
    EXPECT_EQ(s.box[1], 420);

    // A file saved meanwhile holds neither state.
    FileSpec saved = Spec("plain.zid", BIN_TYPE_DESIGN);
    Choose(saved);
    FileMenuCommand(kCmdSaveAs);
    EXPECT_EQ(DbHdr().modified, 0);
    // The design in memory still has the doubled grid after the save; only the file is written
    // without it.
    EXPECT_EQ(DbHdr().routeGrid, grid * 2);
    // Opening it drops what was pending.
    host.lines.clear();
    // The choice is still plain.zid, so this reads back the file just saved. With a grid of 25,
    // memory held 50 and the loaded design must show 25 again, with the box at 400 by 300.
    FileMenuCommand(kCmdOpen);
    EXPECT_FALSE(g_gridDoubling);
    EXPECT_EQ(DbHdr().routeGrid, grid);
    SweepGet(&s);
    EXPECT_EQ(s.box[0], 400);
    EXPECT_EQ(s.box[1], 300);
    EXPECT_TRUE(host.Has("Note File Loaded"));
}

TEST_F(FileMenuTest, ASaveInsideTheOpenQuestionLeavesTheStatesToTheOpen) {
    LoadSample();
    FileSpec plain = Spec("plain.zid", BIN_TYPE_DESIGN);
    Choose(plain);
    // Makes plain.zid the design's own file, so the save made from the question below goes there.
    FileMenuCommand(kCmdSaveAs);
    int32_t grid = DbHdr().routeGrid;
    GridDoublingSet(true);
    DbSetModified();
    s_promptAnswer = kPromptSave;
    FileMenuCommand(kCmdOpen); // saves plain.zid, then opens it
    EXPECT_FALSE(g_gridDoubling);
    // A doubling written into the file, or put back after the load, would show here as twice the
    // grid.
    EXPECT_EQ(DbHdr().routeGrid, grid);
    // The save ran inside the open, and both must have left the nesting count where it started.
    EXPECT_EQ(g_tempStates.depth, 0);
    EXPECT_TRUE(host.Has("Note File Loaded"));
}

TEST_F(FileMenuTest, CancelledOpenWithoutADesignLeavesAnEmptyOneAndKeepAllOnlyDuringTheLoad) {
    // No choice is set, so the command is cancelled; keep-all must be on while the chooser is up
    // and off again afterwards even so.
    FileMenuCommand(kCmdOpenNoOptimize);
    EXPECT_FALSE(DbIsValid());
    EXPECT_TRUE(s_keepAllSeen);
    EXPECT_FALSE(ChainKeepAll());
    // The chooser overwrites s_keepAllSeen, which was true, so a false here also proves that it
    // was called.
    FileMenuCommand(kCmdOpen);
    EXPECT_FALSE(s_keepAllSeen);
}

TEST_F(FileMenuTest, TheSaveQuestionDecides) {
    LoadSample();
    // A header name different from the file name shows which of the two the question uses.
    std::snprintf(DbHdr().name, sizeof DbHdr().name, "%s", "BOARD");
    // For each answer, whether SaveChangesCheck lets the caller go on and whether the file gets
    // written: Cancel neither, Discard only the first, Save both.
    struct Case {
        int32_t answer;
        bool goOn;
        bool written;
    } cases[] = {{kPromptCancel, false, false}, {kPromptDiscard, true, false}, {kPromptSave, true, true}};
    for (const Case& c : cases) {
        // Each round starts with a changed design and no file, so a file found afterwards was
        // written by that answer.
        DbSetModified();
        fs::remove(folder / "board.asc");
        s_promptAnswer = c.answer;
        EXPECT_EQ(SaveChangesCheck(), c.goOn) << c.answer;
        EXPECT_EQ(fs::exists(folder / "board.asc"), c.written) << c.answer;
        EXPECT_NE(DbHdr().flags & kHdrComponentsChanged, 0);
    }
    // The design is named by its file, not by the header's design name.
    EXPECT_EQ(s_promptText, "Save changes to \"board.asc\" before closing?");
    // A save that fails does not go on; an unchanged design is not asked about.
    DbSetModified();
    g_shell.designFile.folder[0] = 0;
    std::snprintf(g_shell.designFile.folder, sizeof g_shell.designFile.folder, "%s",
                  (folder / "gone").string().c_str());
    // The answer is still kPromptSave from the last round, so the check tries to save into the
    // missing folder and must return false.
    EXPECT_FALSE(SaveChangesCheck());
    // A design with no file of its own is named by the header.
    g_shell.hasDesignFile = false;
    s_promptAnswer = kPromptCancel;
    EXPECT_FALSE(SaveChangesCheck());
    EXPECT_EQ(s_promptText, "Save changes to \"BOARD\" before closing?");
    DbHdr().modified = 0;
    // Emptied so that text still empty after the check proves no question was asked.
    s_promptText.clear();
    EXPECT_TRUE(SaveChangesCheck());
    EXPECT_TRUE(s_promptText.empty());
}

TEST_F(FileMenuTest, ExitAsksAndOnlyCancelKeepsTheProgram) {
    LoadSample();
    DbSetModified();
    s_promptAnswer = kPromptCancel;
    FrameCommand(kCmdExit);
    EXPECT_FALSE(host.Has("EndLoop"));
    EXPECT_EQ(s_promptText, "Save changes to \"board.asc\" before quitting?");
    EXPECT_TRUE(DbIsValid());
    s_promptAnswer = kPromptDiscard;
    FrameCommand(kCmdExit);
    EXPECT_TRUE(host.Has("EndLoop"));
    // Discard leaves the program without saving, so the changed flag stays set.
    EXPECT_EQ(DbHdr().modified, 1);
}

TEST_F(FileMenuTest, WithoutTheDialogsNothingIsChosenOrLost) {
    // Empties all seams. LoadSample still works because it passes its file and needs no chooser.
    g_fileMenuSeams = FileMenuSeams{};
    LoadSample();
    DbSetModified();
    // A missing save question counts as Cancel: the caller must not go on and lose the changes.
    EXPECT_FALSE(SaveChangesCheck());
    EXPECT_TRUE(host.Has("SaveChangesPrompt 0"));
    EXPECT_EQ(FileCommand(nullptr), 0);
    EXPECT_TRUE(host.Has("FileChooseOpen 0"));
    EXPECT_TRUE(DbIsValid());
}

// ---- backups ----------------------------------------------------------------

class BackupTest : public FileMenuTest {
  protected:
    // The design as the A backup after a backup.
    std::string BackupNow(int32_t mark) {
        // The mark goes into the saved header, so the backups differ in their bytes and a test can
        // tell which one sits under which letter.
        DbHdr().timeUsed = mark;
        FileMenuCommand(kCmdBackup);
        return Bytes("Backup A.ZID");
    }
};

TEST_F(BackupTest, FourBackupsKeepTheNewestThree) {
    LoadSample();
    // The initialisers run from left to right, so the backups are made in the order 1 to 4.
    std::string first = BackupNow(1), second = BackupNow(2), third = BackupNow(3),
                fourth = BackupNow(4);
    // Were the backups alike, the checks on the letters below would pass even with a wrong
    // rotation.
    ASSERT_NE(first, second);
    // The newest is always A and older ones move one letter on: after four backups A, B and C hold
    // 4, 3 and 2, and the first is gone.
    EXPECT_EQ(Bytes("Backup A.ZID"), fourth);
    EXPECT_EQ(Bytes("Backup B.ZID"), third);
    EXPECT_EQ(Bytes("Backup C.ZID"), second);
    int32_t files = 0;
    for (const auto& e : fs::directory_iterator(folder)) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 4); // the design and three backups
}

TEST_F(BackupTest, TheSearchStopsAtTheFirstFreeLetter) {
    LoadSample();
    // Only B exists, so A is free and the search ends there. Nothing has to move: B keeps its
    // content and no C appears.
    std::ofstream(folder / "Backup B.ZID") << "older";
    BackupNow(1);
    EXPECT_TRUE(fs::exists(folder / "Backup A.ZID"));
    EXPECT_EQ(Bytes("Backup B.ZID"), "older");
    EXPECT_FALSE(fs::exists(folder / "Backup C.ZID"));
}

TEST_F(BackupTest, ABackupChangesNothingOfTheDesignAndResetsTheCount) {
    LoadSample();
    DbSetModified();
    GridDoublingSet(true);
    // Read after the doubling, so this is twice the design's own grid. The backup must leave it so
    // in memory, though the file holds half of it.
    int32_t grid = DbHdr().routeGrid;
    FrameTimerSetInstalled(true);
    FileMenuCommand(kCmdBackup);
    EXPECT_EQ(DbHdr().modified, 1);
    EXPECT_STREQ(g_shell.designFile.name, "board.asc");
    EXPECT_FALSE(host.Has(Title("Backup A.ZID")));
    EXPECT_EQ(FrameTimerBackupSeconds(), 0);
    EXPECT_EQ(DbHdr().routeGrid, grid);
    // The backup holds the design's own grid.
    FileSpec a = Spec("Backup A.ZID", BIN_TYPE_DESIGN);
    // Cleared by hand so that no doubling takes part in the load; routeGrid then shows what the
    // backup holds, 25 for a doubled grid of 50.
    g_gridDoubling = false;
    ASSERT_EQ(FileCommand(&a), 1);
    EXPECT_EQ(DbHdr().routeGrid, grid / 2);
}

TEST_F(BackupTest, ATargetIsWrittenAloneAndNoDesignWritesNothing) {
    FileSpec target = Spec("Backup Sweep_1.ZID", ".ZID");
    // Without a design the write fails before any file is created.
    EXPECT_FALSE(ShellBackupWrite(&target));
    EXPECT_FALSE(fs::exists(folder / "Backup Sweep_1.ZID"));
    LoadSample();
    EXPECT_TRUE(ShellBackupWrite(&target));
    EXPECT_TRUE(fs::exists(folder / "Backup Sweep_1.ZID"));
    // Writing to a given target does not go through the lettered rotation.
    EXPECT_FALSE(fs::exists(folder / "Backup A.ZID"));
}

} // namespace
