// The open road's range warning: a design holding objects beyond the
// recommended location range loads, and one alert names how many there are
// and points at the activity log, which lists them.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "db/db.h"
#include "db/dbextent.h"
#include "db/obstacles.h"
#include "files/binload.h"
#include "headless/headless.h"
#include "shell/fileopen.h"
#include "shell/recordinghost.h"
#include "support/testpaths.h"

namespace {

class RangeWarningTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("plv_range_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        HeadlessSetApplicationFolder(folder.string().c_str());
        OpenBoard();
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        ShellTest::TearDown();
    }
    FileSpec Spec(const char* name, const char* type) {
        FileSpec f{};
        std::snprintf(f.folder, sizeof f.folder, "%s", folder.string().c_str());
        std::snprintf(f.name, sizeof f.name, "%s", name);
        std::snprintf(f.type, sizeof f.type, "%s", type);
        return f;
    }
    // The sample with `far` board obstacles left of the range's start and
    // outside the design extent, saved as a binary design.
    FileSpec FarDesign(int32_t far) {
        std::filesystem::copy_file(TestSourcePath("samples/board.asc"), folder / "board.asc");
        FileSpec board = Spec("board.asc", "TEXT");
        EXPECT_EQ(FileCommand(&board), 1);
        for (int32_t i = 0; i < far; ++i) {
            Obstacle r;
            DbRecInit(kRecObstacle, &r, 1);
            r.head.kind = kObsAvoid;
            r.head.flags = kObsNoExtent; // the design is not moved to take it in
            r.pt[0].x = -5000 - i;
            r.pt[0].y = 1000;
            r.pt[1].x = -1000;
            r.pt[1].y = 1000;
            r.head.count = 2;
            ObsPut(ObsAppend(), &r);
        }
        FileSpec out = Spec("far.zid", ".ZID");
        EXPECT_TRUE(BinSave(&out, true));
        host.lines.clear();
        return out;
    }
    std::string Log() {
        std::ifstream in(folder / "Pelvane.Log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path folder;
};

TEST_F(RangeWarningTest, OneObjectBeyondTheRangeGivesTheSingularWarning) {
    FileSpec far = FarDesign(1);
    EXPECT_EQ(FileCommand(&far), 1);
    EXPECT_TRUE(DbIsValid());
    EXPECT_TRUE(host.Has("Alert Warning: One database object is beyond recommended location "
                         "range.  See \"Pelvane.LOG\" for more details."))
        << testing::PrintToString(host.lines);
    EXPECT_FALSE(Log().empty());
}

TEST_F(RangeWarningTest, SeveralObjectsAreCountedInOneWarning) {
    FileSpec far = FarDesign(3);
    EXPECT_EQ(FileCommand(&far), 1);
    EXPECT_TRUE(host.Has("Alert Warning: 3 database objects are beyond recommended location "
                         "range.  See \"Pelvane.LOG\" for more details."))
        << testing::PrintToString(host.lines);
    // The sample alone warns of nothing.
    host.lines.clear();
    FileSpec board = Spec("board.asc", "TEXT");
    EXPECT_EQ(FileCommand(&board), 1);
    for (const std::string& line : host.lines)
        EXPECT_EQ(line.find("beyond recommended"), std::string::npos) << line;
}

} // namespace
