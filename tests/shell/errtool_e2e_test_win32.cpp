// The error-marker tool end to end: the test writes a .ZID of the sample
// carrying one marker inside the board (BinSave); pelvane-test.exe opens
// it, opens the Details window, chooses the error-marker tool in the Design
// view and gives its "&Next": the view centres on the marker and the
// Details window shows the marker's report. The Error Markers window's
// Delete asks its question on the program's own dialog and clears every
// marker.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "db/db.h"
#include "db/dbextent.h"
#include "db/dbheader.h"
#include "db/lang.h"
#include "db/markers.h"
#include "files/asc.h"
#include "files/binload.h"
#include "rules/drcerror.h"
#include "shell/markerlines.h"
#include "shell/wineshell_win32.h"
#include "toolbox/core/alerts.h"
#include "toolbox/core/filespec.h"
#include "driverrun_win32.h"
#include "support/testpaths.h"

namespace {

using namespace driverrun;

// The sample with one marker of type 2 at the board's middle, saved whole;
// the marker.
bool WriteDesign(const std::string& folder, ErrorMarker* marker) {
    // The read shows the toolbox's progress window: on the prepared window
    // layer, as every Wine test of the executable has it.
    if (!PrepareWineShell()) return false;
    LangInit();
    DbRegisterBuiltins();
    DbFree();
    FileSpec sample = Spec(WinPath(TestSourcePath("samples")), "board.asc");
    if (AscReadDatabase(&sample, nullptr) != 1) return false;
    // A good read leaves its progress message up: closed, so that no stray
    // window stays in front of the windows of the tests after this one.
    ShowProgressMessage(0, "");
    DbExtent();
    DbValidate();
    ErrorMarker m{};
    m.type = 2;
    m.layer = 1;
    m.x = int32_t((int64_t(DbHdr().extMinX) + DbHdr().extMaxX) / 2);
    m.y = int32_t((int64_t(DbHdr().extMinY) + DbHdr().extMaxY) / 2);
    m.kind1 = kMarkerObjConn;
    m.id1 = 1;
    m.value[kMarkerKeepWord] = 1;
    const int32_t n = MarkerAdd();
    if (n != 1) return false;
    MarkerPut(n, &m);
    *marker = m;
    FileSpec out = Spec(folder, "marker.ZID");
    const bool saved = BinSave(&out, true);
    DbFree();
    return saved;
}

TEST(ErrToolE2e, NextCentresTheViewOnTheMarkerAndTheDetailsShowIt) {
    const std::string folder = TempFolder("plv_errtool_");
    ASSERT_FALSE(folder.empty());
    ErrorMarker m{};
    ASSERT_TRUE(WriteDesign(folder, &m));
    const DriverRun run =
        RunDriver(folder,
                  "wait idle\nmenu \"View\" \"Details\"\nwait idle\n"
                  "tool 30416\ntool 30386\ndump state state.txt\n"
                  "dump details details.txt\nexit\n",
                  folder + "\\marker.ZID");
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.ended);
    ASSERT_EQ(run.code, 0u) << run.transcript;
    const auto state = State(folder + "\\state.txt");
    ASSERT_TRUE(state.count("ViewCentreX")) << Slurp(folder + "\\state.txt");
    EXPECT_EQ(state.at("ViewCentreX"), m.x);
    EXPECT_EQ(state.at("ViewCentreY"), m.y);
    const std::string details = Slurp(folder + "\\details.txt");
    EXPECT_NE(details.find(LangString(ErrTypeMsgId(m.type))), std::string::npos) << details;
}

} // namespace

TEST(ErrToolE2e, TheMarkersWindowsDeleteClearsEveryMarkerAfterTheQuestion) {
    const std::string folder = TempFolder("plv_markersdel_");
    ASSERT_FALSE(folder.empty());
    ErrorMarker m{};
    ASSERT_TRUE(WriteDesign(folder, &m));
    const DriverRun run = RunDriver(folder,
                                    "wait idle\nmenu \"View\" \"Error Markers\"\nwait idle\n"
                                    "answer dialog 1002 press 1\nmenu \"Edit\" \"Delete\"\nwait idle\n"
                                    "dump markers markers.txt\nanswer prompt discard\nexit\n",
                                    folder + "\\marker.ZID");
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.ended) << run.transcript;
    ASSERT_EQ(run.code, 0u) << run.transcript;
    EXPECT_EQ(Slurp(folder + "\\markers.txt"), "") << run.transcript;
}
