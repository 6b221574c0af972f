// The frame: the fatal road with its emergency save (beside the design
// file, or in the program's folder for a design without one), the guard
// against a second fatal error, the orderly shut-down's trace lines.
#include <filesystem>
#include <string>
#include <vector>

#include "db/dbdump.h"
#include "db/err.h"
#include "files/binload.h"
#include "shell/frame.h"
#include "shell/processend.h"
#include "shell/recordinghost.h"

namespace {

// Drives the fatal-error road and the orderly shut-down without ending the test process. The
// fixture installs ThrowingEnd as the process end, so an exit arrives as a ProcessEnded exception,
// whose code the Fatal helper returns. EmergencyShutdown is registered through MessagesReady; a
// fatal error then shows its alert, saves the design as Backup_Err.ZID and ends with code 3. The
// frame's state is global and survives a test, so it is reset before and after. Trace lines gather
// in the vector below, which a test must clear before use.
std::vector<std::string> g_frameTrace;
// Copies the text into a string, so the caller's buffer need not outlive the call.
void FrameCollect(const char* text) {
    g_frameTrace.emplace_back(text);
}

class FrameTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // One fatal error makes the next end at once, without alert or save. Without this reset,
        // the second test to take the road would find no backup file.
        FrameReset();
        FrameSetProcessEnd(&ThrowingEnd);
        folder = std::filesystem::temp_directory_path() /
                 ("plv_frame_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        HeadlessSetApplicationFolder(folder.string().c_str());
    }
    void TearDown() override {
        FrameReset();
        // A design file left set would send the next test's backup to that folder and not to the
        // program's.
        HeadlessSetDesignFile(nullptr);
        std::filesystem::remove_all(folder);
        ShellTest::TearDown();
    }
    FileSpec Spec(const std::filesystem::path& dir, const char* name) {
        FileSpec f{};
        // snprintf cuts a long path to the field's size and still terminates it.
        std::snprintf(f.folder, sizeof f.folder, "%s", dir.string().c_str());
        std::snprintf(f.name, sizeof f.name, "%s", name);
        return f;
    }
    // Runs the fatal road; the exit code.
    int32_t Fatal(ErrCode code, const char* detail) {
        try {
            FatalRoad(code, detail);
        } catch (const ProcessEnded& end) {
            return end.code;
        }
        // Reached only when the road returns without ending the process; the tests expect 3, so -1
        // makes them fail.
        return -1;
    }
    std::filesystem::path folder;
};

TEST_F(FrameTest, FatalRoadSavesBesideTheDesignFileAndEndsWithThree) {
    NewDesign();
    DbHdr().valid = 1;
    std::filesystem::path designDir = folder / "design";
    std::filesystem::create_directories(designDir);
    FileSpec design = Spec(designDir, "board.ZID");
    HeadlessSetDesignFile(&design);
    MessagesReady(&EmergencyShutdown);
    FrameSetStarted(true);
    std::string before;
    // Dumped before the error, to be compared with a dump of the reloaded backup.
    DbDump(before);
    EXPECT_EQ(Fatal(31615, "x"), 3);
    ASSERT_FALSE(HeadlessMessages(kHeadlessShow).empty());
    // The code is split at the thousands: 31615 gives 31, padded to 0031, then 615.
    EXPECT_EQ(HeadlessMessages(kHeadlessShow).back(), "Error code 0031.615 (x)");
    EXPECT_FALSE(FrameStarted()); // FrameShutDown ran
    ASSERT_TRUE(std::filesystem::exists(designDir / "Backup_Err.ZID"));
    FileSpec backup = Spec(designDir, "Backup_Err.ZID");
    // Empties the database, so the second dump can show only what the backup file held.
    DbFree();
    ASSERT_EQ(BinLoadFile(&backup, true), 1);
    std::string after;
    DbDump(after);
    EXPECT_EQ(after, before);
    // A fatal error on the road ends the process at once: no second alert.
    size_t shown = HeadlessMessages(kHeadlessShow).size();
    // No FrameReset in between, so the guard is still set from the first error; the code is 3
    // again and the message count stands still.
    EXPECT_EQ(Fatal(34235, "1365"), 3);
    EXPECT_EQ(HeadlessMessages(kHeadlessShow).size(), shown);
}

TEST_F(FrameTest, ADesignWithoutAFileIsSavedInTheProgramsFolder) {
    NewDesign();
    DbHdr().valid = 1;
    MessagesReady(&EmergencyShutdown);
    EXPECT_EQ(Fatal(31615, ""), 3);
    // An empty detail leaves out the brackets as well.
    EXPECT_EQ(HeadlessMessages(kHeadlessShow).back(), "Error code 0031.615");
    EXPECT_TRUE(std::filesystem::exists(folder / "Backup_Err.ZID"));
    // A second emergency save ends at once.
    try {
        EmergencyShutdown(kShutdownFatal);
        // Reached only if the call returns; the expected way out is the exception.
        ADD_FAILURE() << "a second emergency save went on";
    } catch (const ProcessEnded& end) {
        EXPECT_EQ(end.code, 3);
    }
}

TEST_F(FrameTest, ShutDownRunsOnceWithItsTraceLines) {
    DebugSetFlags(1, 0);
    DebugSetTraceReceiver(&FrameCollect);
    g_frameTrace.clear();
    MessagesReady(&EmergencyShutdown);
    FrameSetStarted(true);
    FrameShutDown();
    // Comparing whole vectors checks the order too, and that no further line was traced.
    EXPECT_EQ(g_frameTrace,
              (std::vector<std::string>{"FrameShutDown:", "FrameShutDown: Ready to do SwClose",
                                        "FrameShutDown: SwClose done", "FrameShutDown: done."}));
    EXPECT_FALSE(FrameStarted());
    // Flags and receiver are global; left set, later tests would go on writing to the vector.
    DebugSetTraceReceiver(nullptr);
    DebugSetFlags(0, 0);
}

} // namespace
