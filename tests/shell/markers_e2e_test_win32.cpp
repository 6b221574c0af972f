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
#include "toolbox/core/filespec.h"

namespace {

constexpr DWORD kDriverTimeoutMs = 180000;

std::string WinPath(const std::string& unix) {
    if (unix.empty() || unix[0] != '/') return unix;
    std::string out = "Z:" + unix;
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

FileSpec Spec(const std::string& folder, const std::string& name) {
    FileSpec f{};
    std::snprintf(f.folder, sizeof f.folder, "%s", folder.c_str());
    std::snprintf(f.name, sizeof f.name, "%s", name.c_str());
    return f;
}

// The sample with two markers, saved whole; the rows' expected text.
std::string WriteDesign(const std::string& folder) {
    LangInit();
    DbRegisterBuiltins();
    DbFree();
    FileSpec sample = Spec(WinPath(PLV_SOURCE_DIR "/samples"), "board.asc");
    if (AscReadDatabase(&sample, nullptr) != 1) return "";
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
    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(sizeof temp, temp), 0u);
    const std::string folder =
        std::string(temp) + "plv_markers_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string rows = WriteDesign(folder);
    ASSERT_FALSE(rows.empty());
    const std::string script = folder + "\\script.txt";
    {
        std::ofstream s(script);
        s << "wait idle\nmenu \"View\" \"Error Markers\"\nwait idle\ndump state state.txt\n"
             "dump markers markers.txt\nexit\n";
    }
    const std::string design = folder + "\\markers.ZID";
    std::string command = "\"" + WinPath(PLV_TEST_DRIVER) + "\" \"--script=" + script + "\" \"" +
                          design + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               folder.c_str(), &si, &pi))
        << command;
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, kDriverTimeoutMs), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    const std::string transcript = Slurp(script + ".transcript");
    ASSERT_EQ(code, 0u) << transcript;
    EXPECT_NE(Slurp(folder + "\\state.txt").find("Window.1=Error Markers"), std::string::npos)
        << Slurp(folder + "\\state.txt");
    std::string dumped = Slurp(folder + "\\markers.txt");
    dumped.erase(std::remove(dumped.begin(), dumped.end(), '\r'), dumped.end());
    EXPECT_EQ(dumped, rows);
}

} // namespace
