// The Error Markers window end to end: the test writes a .ZID of the sample
// carrying two markers (BinSave), pelvane-test.exe opens it, opens the
// window from the View menu and dumps the window list and the rows' two
// lines, which must read as this process renders the same markers.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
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

// The sample with two markers, saved whole; the rows' expected text.
std::string WriteDesign(const std::string& folder) {
    // The read shows the toolbox's progress window: on the prepared window
    // layer, as every Wine test of the executable has it.
    if (!PrepareWineShell()) return "";
    LangInit();
    DbRegisterBuiltins();
    DbFree();
    FileSpec sample = Spec(WinPath(TestSourcePath("samples")), "board.asc");
    if (AscReadDatabase(&sample, nullptr) != 1) return "";
    // A good read leaves its progress message up: closed, so that no stray
    // window stays in front of the windows of the tests after this one.
    ShowProgressMessage(0, "");
    DbExtent();
    DbValidate();
    ErrorMarker a{};
    a.type = 2;
    a.layer = 1;
    a.x = DbHdr().extMinX;
    a.y = DbHdr().extMinY;
    a.kind1 = kMarkerObjConn;
    a.id1 = 1;
    a.kind2 = kMarkerObjConn;
    a.id2 = 2;
    a.value[kMarkerKeepWord] = 1;
    ErrorMarker b = a;
    b.type = 3;
    b.layer = 0;
    b.x = DbHdr().extMaxX;
    b.id1 = 9999; // beyond the connections
    b.kind2 = 0;
    std::string rows;
    for (const ErrorMarker& m : {a, b}) {
        int32_t n = MarkerAdd();
        if (n <= 0) return "";
        MarkerPut(n, &m);
        char line[kMarkerLineMax];
        ErrorMarkerLine(m, line, sizeof line);
        rows += std::string(line) + "\n";
        objListText(m, line, sizeof line);
        rows += std::string(line) + "\n";
    }
    if (MarkerCount() != 2) return "";
    FileSpec out = Spec(folder, "markers.ZID");
    if (!BinSave(&out, true)) return "";
    DbFree();
    return rows;
}

TEST(MarkersE2e, TheWindowListsTheMarkersRows) {
    const std::string folder = TempFolder("plv_markers_");
    ASSERT_FALSE(folder.empty());
    const std::string rows = WriteDesign(folder);
    ASSERT_FALSE(rows.empty());
    const DriverRun run = RunDriver(folder,
                                    "wait idle\nmenu \"View\" \"Error Markers\"\nwait idle\n"
                                    "dump state state.txt\ndump markers markers.txt\nexit\n",
                                    folder + "\\markers.ZID");
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.ended);
    ASSERT_EQ(run.code, 0u) << run.transcript;
    EXPECT_NE(Slurp(folder + "\\state.txt").find("Window.1=Error Markers"), std::string::npos)
        << Slurp(folder + "\\state.txt");
    std::string dumped = Slurp(folder + "\\markers.txt");
    dumped.erase(std::remove(dumped.begin(), dumped.end(), '\r'), dumped.end());
    EXPECT_EQ(dumped, rows);
}

} // namespace
