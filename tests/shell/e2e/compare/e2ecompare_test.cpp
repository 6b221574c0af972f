// The design comparison of the program's end-to-end test: the design the
// program saved and the one the headless driver wrote, both ASCII, are
// read with the portable reader and their dumps compared under the
// options of the cross-format comparisons, less the fields the two roads
// may differ in by nature (the route time, the time of the last save, the
// view and the visible area). The two files come from the environment
// (PLV_E2E_PROGRAM_ASC, PLV_E2E_DRIVER_ASC); without them the test is
// skipped. A difference names the first differing line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "files/ascfiletest.h"

namespace {

namespace fs = std::filesystem;

// The fields the program and the driver may differ in.
const std::vector<std::string> kRoadFields = {
    "Header.timeUsed", "Header.savedWhole", "Header.centreX", "Header.centreY",
    "Header.width",    "Header.height",
};

class E2eCompareTest : public AscFileTest {
  protected:
    std::string DumpOf(const char* variable, const char* name) {
        const char* path = std::getenv(variable);
        if (!path || !*path) return {};
        std::error_code ec;
        fs::copy_file(path, m_folder / name, fs::copy_options::overwrite_existing, ec);
        EXPECT_FALSE(ec) << "cannot copy " << path;
        EXPECT_EQ(LoadAsc(name), 1) << path;
        return Dump(kRoadFields);
    }
};

TEST_F(E2eCompareTest, TheProgramSavesTheDesignTheDriverWrites) {
    if (!std::getenv("PLV_E2E_PROGRAM_ASC") || !std::getenv("PLV_E2E_DRIVER_ASC"))
        GTEST_SKIP() << "no designs given";
    const std::string program = DumpOf("PLV_E2E_PROGRAM_ASC", "program.asc");
    const std::string driver = DumpOf("PLV_E2E_DRIVER_ASC", "driver.asc");
    ASSERT_FALSE(program.empty());
    EXPECT_TRUE(DumpsEqual(program, driver));
}

} // namespace
