// The file choosers and the folder browser under Wine, answered through
// the modal script: several files and the per-file procedure, a single
// file typed by its extension, cancel, the save chooser's spec and prompt,
// the folder browser, the last folder, the native-modal flag and an
// unexpected chooser. Each case
// runs in a process of its own.
#include <gtest/gtest.h>

#include <objbase.h>

#include <cstdio>
#include <string>
#include <vector>

#include "toolbox/core/child_process_win32.h"
#include "toolbox/core/modalstate.h"
#include "toolbox/ui/chooser.h"
#include "toolbox/ui/modalscript.h"

namespace {

// Must match the suite name of the child cases, which the parent cases at the end start by name.
constexpr char kChooserSuite[] = "WineChooserChild";
constexpr char kFilter[] = "Boards (*.ZID)|*.ZID|All (*.*)|*.*|";

// A fresh folder with the files given, without a trailing backslash.
std::string MakeFolder(const char* leaf, const std::vector<std::string>& files) {
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    // The temporary path already ends in a backslash, so the leaf follows directly. The process id
    // keeps folders of parallel runs apart.
    std::string folder = std::string(temp) + leaf + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    for (const std::string& f : files) {
        HANDLE h = CreateFileA((folder + "\\" + f).c_str(), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, 0, nullptr);
        CloseHandle(h);
    }
    return folder;
}

FileSpec FolderSpec(const std::string& folder) {
    FileSpec spec{};
    std::snprintf(spec.folder, sizeof spec.folder, "%s", folder.c_str());
    return spec;
}

// What the per-file procedure saw, and the index at which it should stop; -1 matches no index, so
// every file is accepted.
struct ChooserCalls {
    std::vector<std::string> seen;
    int32_t stopAt = -1;
};

// Records each call as name|type|index/count. A result other than 0 ends the run, and 77 is a
// value the test can recognise when the chooser returns it.
int32_t RecordChosenFile(FileSpec* spec, int32_t index, int32_t count, void* user) {
    ChooserCalls* calls = static_cast<ChooserCalls*>(user);
    calls->seen.push_back(std::string(spec->name) + "|" + spec->type + "|" + std::to_string(index) +
                          "/" + std::to_string(count));
    return index == calls->stopAt ? 77 : 0;
}

// The highest native-modal flag seen while a chooser runs.
uint8_t g_flagSeen = 0;
// Keeps the highest value because the flag is down again by the time the test can look for itself.
void CALLBACK WatchFlag(HWND, UINT, UINT_PTR, DWORD) {
    if (ModalFlag() > g_flagSeen) g_flagSeen = ModalFlag();
}

// A script step for a chooser: the text is typed as the answer, or the dialog is cancelled if the
// flag is set.
ModalStep ChooserStep(ModalDialogKind kind, const char* text, bool cancel = false) {
    return {kind, 0, {}, cancel, text};
}

TEST(WineChooserChild, OpenSeveralFiles) {
    if (!IsChildCase("OpenSeveralFiles")) GTEST_SKIP() << "runs in its own process";
    StartChildCaseWatchdog();
    std::string folder = MakeFolder("plvopen", {"a.ZID", "b.ZID", "c.ZID"});
    FileSpec start = FolderSpec(folder);
    int32_t index = 1;

    // Several names go into one answer, each in quotes. The procedure then gets them in order with
    // an index from 0 and an empty type, unlike the single file further down, which arrives with
    // type ZID.
    ModalScriptPush(ChooserStep(kModalOpenChooser, "\"a.ZID\" \"b.ZID\" \"c.ZID\""));
    ChooserCalls all;
    EXPECT_EQ(ShowOpenFileDialog("Open", kFilter, kOpenStartInFolder | kOpenSeveralFiles, &start,
                                 &index, nullptr, &RecordChosenFile, &all),
              0);
    ASSERT_EQ(all.seen.size(), 3u);
    EXPECT_EQ(all.seen[0], "a.ZID||0/3");
    EXPECT_EQ(all.seen[1], "b.ZID||1/3");
    EXPECT_EQ(all.seen[2], "c.ZID||2/3");
    EXPECT_STREQ(start.folder, folder.c_str()); // the last folder
    EXPECT_STREQ(LastChooserFolder(), folder.c_str());
    EXPECT_EQ(index, 1);

    ModalScriptPush(ChooserStep(kModalOpenChooser, "\"a.ZID\" \"b.ZID\" \"c.ZID\""));
    ChooserCalls stop;
    // Stopping at index 1 means calls for a.ZID and b.ZID but none for c.ZID, and the 77 becomes
    // the result of the dialog.
    stop.stopAt = 1;
    EXPECT_EQ(ShowOpenFileDialog("Open", kFilter, kOpenStartInFolder | kOpenSeveralFiles, &start,
                                 &index, nullptr, &RecordChosenFile, &stop),
              77);
    EXPECT_EQ(stop.seen.size(), 2u);

    // One file in a chooser for several: a full path, typed.
    ModalScriptPush(ChooserStep(kModalOpenChooser, "b.ZID"));
    ChooserCalls one;
    EXPECT_EQ(ShowOpenFileDialog("Open", kFilter, kOpenSeveralFiles, &start, &index, nullptr,
                                 &RecordChosenFile, &one),
              0);
    ASSERT_EQ(one.seen.size(), 1u);
    EXPECT_EQ(one.seen[0], "b.ZID|ZID|0/1");

    // A cancelled chooser returns its own error code and never calls the procedure.
    ModalScriptPush(ChooserStep(kModalOpenChooser, "", true));
    ChooserCalls none;
    EXPECT_EQ(
        ShowOpenFileDialog("Open", kFilter, 0, nullptr, &index, nullptr, &RecordChosenFile, &none),
        kFileErrCancelled);
    EXPECT_TRUE(none.seen.empty());

    const std::vector<std::string>& log = ModalScriptLog();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], "open \"Open\"");
    EXPECT_EQ(ModalScriptPending(), 0);
    Finish();
}

TEST(WineChooserChild, SaveChooser) {
    if (!IsChildCase("SaveChooser")) GTEST_SKIP() << "runs in its own process";
    StartChildCaseWatchdog();
    std::string folder = MakeFolder("plvsave", {});
    FileSpec spec = FolderSpec(folder);
    int32_t index = 1;
    // The typed name replaces the proposed board.ZID, and the type comes from its extension.
    ModalScriptPush(ChooserStep(kModalSaveChooser, "routed.ZID"));
    EXPECT_TRUE(ShowSaveFileDialog("Save design as:", "board.ZID", kFilter, true, &spec, &index));
    EXPECT_STREQ(spec.folder, folder.c_str());
    EXPECT_STREQ(spec.name, "routed.ZID");
    EXPECT_STREQ(spec.type, "ZID");
    EXPECT_EQ(ModalFlag(), 0);

    // Cancel: false, the FileSpec's folder the last folder; a default name
    // longer than the buffer is cut.
    FileSpec other = FolderSpec("C:\\nowhere\\at\\all");
    ModalScriptPush(ChooserStep(kModalSaveChooser, "", true));
    std::string longName(1000, 'x');
    // The folder that was passed in does not exist and is replaced even though the user cancels,
    // by the folder of the save before. The 1000-character name must not overrun the buffer.
    EXPECT_FALSE(ShowSaveFileDialog("Save", longName.c_str(), kFilter, true, &other, &index));
    EXPECT_STREQ(other.folder, LastChooserFolder());
    EXPECT_STREQ(LastChooserFolder(), folder.c_str());

    const std::vector<std::string>& log = ModalScriptLog();
    ASSERT_EQ(log.size(), 2u);
    // The colon at the end of the prompt does not appear in the dialog's title.
    EXPECT_EQ(log[0], "save \"Save design as\"");
    Finish();
}

TEST(WineChooserChild, FolderBrowser) {
    if (!IsChildCase("FolderBrowser")) GTEST_SKIP() << "runs in its own process";
    StartChildCaseWatchdog();
    // The shell's folder browser needs COM initialised on the calling thread.
    CoInitialize(nullptr);
    std::string folder = MakeFolder("plvfolder", {"x.ZID"});
    FileSpec spec = FolderSpec("C:\\");
    // A file name is set beforehand to show that choosing a folder clears it.
    std::snprintf(spec.name, sizeof spec.name, "%s", "x.ZID");
    // The answer ends in a backslash, which must be gone from the resulting folder.
    ModalScriptPush(ChooserStep(kModalFolderBrowser, (folder + "\\").c_str()));
    // The folder filter text is what makes this general call open the folder browser instead of a
    // file chooser.
    EXPECT_TRUE(ChooseFileSpec("Choose the folder", kFolderFilterText, 0, &spec, nullptr));
    EXPECT_STREQ(spec.folder, folder.c_str());
    EXPECT_STREQ(spec.name, "");
    EXPECT_STREQ(LastChooserFolder(), folder.c_str());

    ModalScriptPush(ChooserStep(kModalFolderBrowser, "", true));
    EXPECT_FALSE(BrowseForFolder(nullptr, "Again", true, &spec));

    const std::vector<std::string>& log = ModalScriptLog();
    ASSERT_EQ(log.size(), 2u);
    // Only the title is looked for, so the rest of the log entry may differ.
    EXPECT_NE(log[0].find("\"Choose the folder\""), std::string::npos) << log[0];
    Finish();
}

TEST(WineChooserChild, AnUnexpectedChooserIsCancelled) {
    if (!IsChildCase("AnUnexpectedChooserIsCancelled")) GTEST_SKIP() << "runs in its own process";
    StartChildCaseWatchdog();
    // An answer for a message box does not fit a file chooser, so the chooser is cancelled and the
    // step stays pending.
    ModalScriptPush({kModalMessageBox, 0, {}, false, ""});
    // The native-modal flag is up while the chooser runs, and restored.
    SetModalFlag(0);
    // A timer without a window runs only when messages are dispatched, which here happens in the
    // chooser's own loop, so it samples the flag while the dialog is up. Its returned id is needed
    // to stop it.
    UINT_PTR watch = SetTimer(nullptr, 0, 10, &WatchFlag);
    ChooserCalls calls;
    EXPECT_EQ(ShowOpenFileDialog("Surprise", kFilter, 0, nullptr, nullptr, nullptr,
                                 &RecordChosenFile, &calls),
              kFileErrCancelled);
    KillTimer(nullptr, watch);
    // The flag rose to 1 during the dialog and, as the next check shows, returned to the 0 set
    // before.
    EXPECT_EQ(g_flagSeen, 1);
    EXPECT_EQ(ModalFlag(), 0);
    ASSERT_EQ(ModalScriptLog().size(), 1u);
    EXPECT_EQ(ModalScriptLog()[0], "unexpected open \"Surprise\"");
    EXPECT_EQ(ModalScriptPending(), 1);
    Finish();
}

// Each parent case runs its child in a new process, so the last folder, the script log and the
// modal flag start fresh every time.
TEST(WineChooser, OpenSeveralFiles) {
    EXPECT_EQ(RunChildCase(kChooserSuite, "OpenSeveralFiles"), 0);
}

TEST(WineChooser, SaveChooser) {
    EXPECT_EQ(RunChildCase(kChooserSuite, "SaveChooser"), 0);
}

TEST(WineChooser, FolderBrowser) {
    EXPECT_EQ(RunChildCase(kChooserSuite, "FolderBrowser"), 0);
}

TEST(WineChooser, AnUnexpectedChooserIsCancelled) {
    EXPECT_EQ(RunChildCase(kChooserSuite, "AnUnexpectedChooserIsCancelled"), 0);
}

} // namespace
