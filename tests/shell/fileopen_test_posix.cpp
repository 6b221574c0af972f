// The open road and the requests: loading, the messages of a load, a file
// that does not load, the range warnings, parse errors, strategy files, the
// print refusal and the save question's first steps.
#include <filesystem>
#include <fstream>

#include "db/dbextent.h"
#include "files/binload.h"
#include "shell/fileopen.h"
#include "shell/shellids.h"
#include "shell/samplefixture.h"
#include "support/testpaths.h"

namespace {

// Runs design loading and the document requests against real files in a temporary folder, with a
// recording host standing in for the user interface. The fixture empties the folder and opens a
// board window before a test body runs, and its helpers put a file there and return the FileSpec
// that names it. Tests hand that spec to FileCommand or OpenDocumentEvent, then read the outcome
// in two places: the global design (DbHdr, DbIsValid, g_shell) and the text lines the host
// collected. Those lines pile up until cleared, so a test that checks for an absent line has to
// clear them first.
class FileOpenTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The test's own name is part of the path, so two tests do not share files. Clearing the
        // folder first removes what an aborted run left behind.
        folder = std::filesystem::temp_directory_path() /
                 ("plv_open_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        OpenBoard();
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        ShellTest::TearDown();
    }
    FileSpec Spec(const std::string& name, const char* type) {
        return ScratchSpec(folder, name, type);
    }
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the spec is returned. Binary mode keeps "\r\n" as given.
    FileSpec Write(const std::string& name, const std::string& text, const char* type = "TEXT") {
        std::ofstream(folder / name, std::ios::binary) << text;
        return Spec(name, type);
    }
    // copy_file throws when the target exists, so a test can call this only once.
    FileSpec Sample() {
        std::filesystem::copy_file(TestSourcePath("samples/board.asc"), folder / "board.asc");
        return Spec("board.asc", "TEXT");
    }
    std::filesystem::path folder;
};

TEST_F(FileOpenTest, LoadingTheSampleTitlesAndValidates) {
    FileSpec board = Sample();
    EXPECT_EQ(FileCommand(&board), 1);
    EXPECT_TRUE(DbIsValid());
    EXPECT_EQ(DbHdr().modified, 0);
    ASSERT_TRUE(g_shell.hasDesignFile);
    EXPECT_STREQ(g_shell.designFile.name, "board.asc");
    EXPECT_TRUE(host.Has("Note Loading board.asc"));
    EXPECT_TRUE(host.Has("Note Updating board.asc"));
    EXPECT_TRUE(host.Has("Note File Loaded"));
    EXPECT_TRUE(host.Has("SetTitle " + std::to_string(g_shell.boardWindow) + " board.asc"));
    EXPECT_FALSE(host.Has("Alert Unable to load file"));
}

TEST_F(FileOpenTest, AFileThatDoesNotLoadLeavesAnEmptyDesign) {
    // A good design goes in first, so the checks below show that a failed load also drops the
    // design and the file name that were there before.
    FileSpec board = Sample();
    ASSERT_EQ(FileCommand(&board), 1);
    FileSpec junk = Write("junk.zid", "not a design", ".ZID");
    EXPECT_EQ(FileCommand(&junk), 0);
    EXPECT_TRUE(host.Has("Alert Unable to load file"));
    EXPECT_FALSE(DbIsValid());
    EXPECT_EQ(DbHdr().compCount, 0);
    EXPECT_FALSE(g_shell.hasDesignFile);
}

TEST_F(FileOpenTest, ParseErrorsGiveTheMessageBox) {
    std::ifstream in(TestSourcePath("samples/board.asc"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t start = text.find("*START");
    ASSERT_NE(start, std::string::npos);
    // Goes in directly after the line holding *START, so the header stays intact and only the
    // keyword is wrong.
    text.insert(text.find('\n', start) + 1, "*FOO 1\r\n"); // an unrecognised keyword
    FileSpec bad = Write("bad.asc", text);
    // Still 1: an unknown keyword is reported and the load carries on.
    EXPECT_EQ(FileCommand(&bad), 1);
    bool counted = false;
    for (const std::string& line : host.lines)
        counted |= line.find("errors written to log file.") != std::string::npos;
    EXPECT_TRUE(counted) << testing::PrintToString(host.lines);
}

TEST_F(FileOpenTest, RequestsSkipStrategyFilesAndAskFirst) {
    FileSpec board = Sample();
    ASSERT_EQ(FileCommand(&board), 1);
    // A strategy file handed over is not opened.
    FileSpec strat = Spec("s.zid", ".ZID");
    ASSERT_TRUE(BinSave(&strat, false));
    // The first load recorded "Note Loading board.asc"; left in place, it would break the check
    // further down that the file was not loaded again.
    host.lines.clear();
    OpenDocumentEvent(&strat);
    EXPECT_FALSE(host.Has("Note Loading s.zid"));
    // A modified design asks; the question (cancelled until it is built)
    // keeps the design.
    DbHdr().modified = 1;
    host.placeholderAnswer = 0;
    FileSpec again = Spec("board.asc", "");
    OpenDocumentEvent(&again);
    EXPECT_TRUE(host.Has("SaveChangesPrompt 0"));
    EXPECT_FALSE(host.Has("Note Loading board.asc"));
    EXPECT_NE(DbHdr().flags & kHdrComponentsChanged, 0);
    // Unmodified: no question; a file that is not binary is read as ASCII.
    DbHdr().modified = 0;
    host.lines.clear();
    // The spec is the same as in the refused request, so the modified word alone decides whether
    // the question comes.
    OpenDocumentEvent(&again);
    EXPECT_FALSE(host.Has("SaveChangesPrompt 0"));
    EXPECT_TRUE(host.Has("Note File Loaded"));
}

TEST_F(FileOpenTest, PrintRequestIsRefusedOncePer300Ticks) {
    host.ticks = 1000;
    PrintDocumentsEvent(nullptr);
    // 200 ticks after the first request, so no second message, yet Exit is posted again.
    host.ticks = 1200;
    PrintDocumentsEvent(nullptr);
    EXPECT_EQ(host.Count("MessageBox Printing is not supported by this application!"), 1);
    // Started only to print: Exit is posted each time.
    EXPECT_EQ(host.Count("Post 30114 0"), 2);
    // 400 ticks after the message at 1000 but only 200 after the silent request at 1200. The
    // message comes again, so the wait counts from the last one shown.
    host.ticks = 1400;
    // With this set the program was not started just to print, so the Exit count stays at 2.
    g_shell.openedByRequest = true;
    PrintDocumentsEvent(nullptr);
    EXPECT_EQ(host.Count("MessageBox Printing is not supported by this application!"), 2);
    EXPECT_EQ(host.Count("Post 30114 0"), 2);
}

} // namespace
