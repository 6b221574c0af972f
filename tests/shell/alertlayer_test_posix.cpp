// Alerts, confirmations, the abort latch and the file choosers on the fake
// windows side.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "db/lang.h"
#include "db/runopt.h"
#include "shell/alertlayer.h"
#include "shell/fakedialog.h"
#include "shell/filechoose.h"
#include "shell/shellstate.h"
#include "shell/usercommand.h"
#include "support/fatal.h"
#include "toolbox/ui/filefilter.h"

namespace {

// Runs the alerts, confirmations, abort key, file choosers and user-command scope against a fake
// dialog layer instead of real windows. A test queues answers in ui.confirms or ui.chosen, makes
// the call, then checks the returned value and, where order or silence matters, the log in
// ui.lines. The fixture installs the fake before each test and clears the abort latch and the
// remembered chooser folders, since both outlast a single call. Quiet mode and g_shell are global
// too, so tests set them before the calls that read them.
class AlertLayerTest : public CoreTest {
  protected:
    FakeDialogUi ui;
    void SetUp() override {
        CoreTest::SetUp();
        ParseInit();
        DialogUiInstall(&ui);
        DlgUserAbortReset();
        FileChooseReset();
    }
    void TearDown() override {
        // ui is a member of the fixture and dies with it, so the global pointer to it has to be
        // dropped first.
        DialogUiInstall(nullptr);
        g_shell.hasDesignFile = false;
        g_shell.designFile = FileSpec{};
        CoreTest::TearDown();
    }
    void Quiet(bool on) { g_runOptions[kRunOptQuiet] = on ? 1 : 0; }
};

TEST_F(AlertLayerTest, QuietModeDropsAlertsAndAnswersYes) {
    EXPECT_EQ(DlgAlertMessage("Disk full"), 1);
    // One answer for each of the two questions below; the alert takes none and returns 1 because
    // it was shown.
    ui.confirms = {false, false};
    EXPECT_EQ(DlgConfirmMessage("Erase?"), 0);
    EXPECT_EQ(ConfirmYesNo("Save?"), 0);
    EXPECT_EQ(ui.lines, (std::vector<std::string>{"box Disk full", "confirm Erase?", "yesno Save?",
                                                   "pending"}));
    // Emptied so that the final check proves that none of the three quiet calls reached the dialog
    // layer.
    ui.lines.clear();
    Quiet(true);
    EXPECT_EQ(DlgAlertMessage("Disk full"), 0);
    EXPECT_EQ(DlgConfirmMessage("Erase?"), 1);
    EXPECT_EQ(ConfirmYesNo("Save?"), 1);
    EXPECT_TRUE(ui.lines.empty());
}

TEST_F(AlertLayerTest, AbortLatchesOnEscInFrontUntilReset) {
    EXPECT_FALSE(DlgUserAbort());
    ui.foreground = false;
    // Escape is already down while the program is in the background; this must neither report an
    // abort nor latch one for later.
    ui.escape = true;
    EXPECT_FALSE(DlgUserAbort()); // the key is not polled in the background
    ui.foreground = true;
    EXPECT_TRUE(DlgUserAbort());
    // With the key released, only the latch can still answer true, and asking again does not use
    // it up.
    ui.escape = false;
    EXPECT_TRUE(DlgUserAbort());
    EXPECT_TRUE(DlgUserAbort());
    DlgUserAbortReset();
    EXPECT_FALSE(DlgUserAbort());
}

TEST_F(AlertLayerTest, StripExtension) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Only a dot inside the last path component counts, and not one that starts it: "a.b.c" loses
    // just ".c", while the dot in "C:\BOARDS.V2\DESIGN" lies before the last separator and stays.
    const Case cases[] = {
        {"DESIGN.ZID", "DESIGN"},        {"a.b.c", "a.b"},
        {"C:\\BOARDS.V2\\DESIGN", "C:\\BOARDS.V2\\DESIGN"},
        {"dir.x/name", "dir.x/name"},   {".profile", ".profile"},
        {"NOEXT", "NOEXT"},              {"", ""},
        {"C:\\B\\X.ASC", "C:\\B\\X"},
    };
    for (const Case& c : cases) {
        // StripExtension cuts the name in place, so the literal is copied to a writable buffer
        // first.
        char name[64];
        std::snprintf(name, sizeof name, "%s", c.in);
        StripExtension(name);
        EXPECT_STREQ(name, c.out) << c.in;
    }
}

TEST_F(AlertLayerTest, ChooserFiltersAndRefusals) {
    std::string design;
    BuildFileFilter(design, "`All Board Files (*.tbs, *.asc, *.zid)", "*.TBS;*.ASC;*.ZID", false);
    // The first title names the three formats its patterns open.
    EXPECT_EQ(FileChooseOpenFilter(kChooseDesign),
              "All Board Files (*.tbs, *.asc, *.zid)|*.TBS;*.ASC;*.ZID|"
              "ASCII Database Files (*.asc, *.tbs)|*.ASC;*.TBS|"
              "Pelvane Design Files (*.ZID)|*.ZID|All Files (*.*)|*.*|")
        << design;
    EXPECT_EQ(FileChooseOpenFilter(kChooseStrategy), "Strategy Files (*.SF)|*.SF|All Files (*.*)|*.*|");
    // The order matters: filter indexes count from 1, so .ZID is 1 and .ASC is 2, as the save
    // chooser test expects.
    EXPECT_EQ(FileChooseSaveFilter(kChooseDesign), "Design File (*.ZID)|*.ZID|ASCII Database (*.ASC)|*.ASC|");
    // Null means the file is accepted. A design is refused only when both flags are set; a
    // strategy needs both, and which one is missing selects the message.
    EXPECT_EQ(FileChooseRefusal(kChooseDesign, false, false), nullptr);
    EXPECT_EQ(FileChooseRefusal(kChooseDesign, true, false), nullptr);
    EXPECT_STREQ(FileChooseRefusal(kChooseDesign, true, true),
                 "The selected file is a strategy file and cannot be opened using this command.");
    EXPECT_STREQ(FileChooseRefusal(kChooseStrategy, false, false),
                 "The selected strategy file is not valid for this version of Pelvane.");
    EXPECT_STREQ(FileChooseRefusal(kChooseStrategy, true, false),
                 "The selected file is a design file and cannot be opened using this command.");
    EXPECT_EQ(FileChooseRefusal(kChooseStrategy, true, true), nullptr);
}

TEST_F(AlertLayerTest, OpenChooserRemembersFoldersPerKindAndTypesText) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "plv_choose";
    fs::create_directories(dir);
    { std::ofstream(dir / "BOARD.ASC") << "not binary\n"; }
    // The answer carries no type, so the "TEXT" checked below has to be filled in after the
    // choice.
    FileSpec answer{};
    std::snprintf(answer.folder, sizeof answer.folder, "%s", dir.string().c_str());
    std::snprintf(answer.name, sizeof answer.name, "BOARD.ASC");
    ui.chosen.push_back(answer);
    FileSpec got{};
    Quiet(true); // the refusals and the choosers show regardless
    EXPECT_EQ(FileChooseOpen("Open", kChooseDesign, &got), 1);
    EXPECT_STREQ(got.type, "TEXT");
    EXPECT_STREQ(got.name, "BOARD.ASC");
    // The same text file as a strategy: refused.
    ui.chosen.push_back(answer);
    EXPECT_EQ(FileChooseOpen("Load", kChooseStrategy, &got), 0);
    // Cancelled: the design folder is kept for the next design chooser.
    EXPECT_EQ(FileChooseOpen("Open", kChooseDesign, &got), 0);
    // The timer is off only while a chooser is open. "Load" starts with an empty folder although a
    // design folder is already known, and the last "Open" starts in dir, so the refused strategy
    // in between did not disturb it.
    std::vector<std::string> expected = {
        "timer off", "open Open in ", "timer on", "pending",
        "timer off", "open Load in ", "timer on",
        "box The selected strategy file is not valid for this version of Pelvane.",
        "timer off", "open Open in " + dir.string(), "timer on"};
    EXPECT_EQ(ui.lines, expected);
    fs::remove_all(dir);
}

TEST_F(AlertLayerTest, SaveChooserProposesTheDesignNameAndTypes) {
    g_shell.hasDesignFile = true;
    std::snprintf(g_shell.designFile.name, sizeof g_shell.designFile.name, "SAMPLE.ASC");
    // The current design's type picks the filter offered first: TEXT gives index 2 here, MXDF
    // gives index 1 further down.
    std::snprintf(g_shell.designFile.type, sizeof g_shell.designFile.type, "TEXT");
    FileSpec answer{};
    std::snprintf(answer.folder, sizeof answer.folder, "/tmp");
    std::snprintf(answer.name, sizeof answer.name, "OUT.ZID");
    ui.chosen.push_back(answer);
    FileSpec got{};
    EXPECT_EQ(FileChooseSave(kChooseDesign, &got), 1);
    EXPECT_EQ(ui.lastTitle, "Save Design");
    EXPECT_EQ(ui.lastName, "SAMPLE");
    EXPECT_EQ(ui.lastIndex, 2); // the ASCII database offered first
    // The same answer, OUT.ZID, yields TEXT now and MXDF later, so the saved type does not come
    // from the extension typed.
    EXPECT_STREQ(got.type, "TEXT");
    EXPECT_STREQ(got.creator, "KVWD");
    std::snprintf(g_shell.designFile.type, sizeof g_shell.designFile.type, "MXDF");
    ui.chosen.push_back(answer);
    EXPECT_EQ(FileChooseSave(kChooseDesign, &got), 1);
    EXPECT_EQ(ui.lastIndex, 1);
    EXPECT_STREQ(got.type, "MXDF");
    ui.chosen.push_back(answer);
    EXPECT_EQ(FileChooseSave(kChooseStrategy, &got), 1);
    EXPECT_EQ(ui.lastTitle, "Save Strategy");
    EXPECT_STREQ(got.type, "MXSF");
    // No answer is left in the queue, which counts as a cancel and returns 0.
    EXPECT_EQ(FileChooseSave(kChooseStrategy, &got), 0);
}

} // namespace

namespace {

// Never called here; its address only makes idleTask non-null, which stands for a run in progress.
void RunningTask() {}
// Starts true so that a false seen after the first UserCommand must have been stored by it.
bool g_quietInside = true;
void UserCommand() {
    UserCommandScope user;
    // Sampled while the scope object is alive, because its destructor may switch quiet mode back
    // on.
    g_quietInside = RunOptionsQuiet();
}

TEST_F(AlertLayerTest, UserCommandsRunWithQuietModeOffWhileARunWorks) {
    Quiet(true);
    g_shell.idleTask = &RunningTask; // a run at work
    UserCommand();
    EXPECT_FALSE(g_quietInside);
    EXPECT_TRUE(RunOptionsQuiet()); // back on: the run goes on
    // The user's command stopped the run: quiet mode stays off.
    g_shell.idleTask = nullptr;
    {
        // Quiet mode is still on at this point. The inner block ends the scope before the last
        // check, and with idleTask null its destructor leaves quiet mode off.
        UserCommandScope user;
        EXPECT_FALSE(RunOptionsQuiet());
    }
    EXPECT_FALSE(RunOptionsQuiet());
    // Outside quiet mode nothing changes.
    UserCommand();
    EXPECT_FALSE(g_quietInside);
    EXPECT_FALSE(RunOptionsQuiet());
}

} // namespace
