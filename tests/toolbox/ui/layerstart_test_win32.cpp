// The start-up with the drawing layer linked, under Wine: the start
// reaches the layer's fonts, cursors, default settings, clipboard hooks
// and the program folder's alias, and the frame's close still ends it.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/startapp_log_win32.h"

namespace {

constexpr DWORD kWaitMs = 15000;
constexpr DWORD kPollMs = 50;

// Makes two spellings of a folder comparable: "C:\Tests\" and "c:\tests" both give "c:\tests". An
// empty string stays empty.
std::string LowerPath(std::string s) {
    CharLowerBuffA(s.data(), DWORD(s.size()));
    while (!s.empty() && s.back() == '\\')
        s.pop_back();
    return s;
}

TEST(WineLayerStart, TheStartReachesTheDrawingLayersServices) {
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    // Process id and tick count keep the mutex, log and window title of this run apart from those
    // of another.
    std::string id = std::to_string(GetCurrentProcessId()) + "_" + std::to_string(GetTickCount());
    std::string log = std::string(temp) + "plv_layerstart_" + id + ".txt";
    std::string title = "plv_layerframe_" + id;
    DeleteFileA(log.c_str());
    // The child gets these by inheritance, since CreateProcessA below is given no environment
    // block; they must be set before it.
    SetEnvironmentVariableA("PLV_APP_MUTEX", ("plv_layerstart_" + id).c_str());
    SetEnvironmentVariableA("PLV_APP_LOG", log.c_str());
    SetEnvironmentVariableA("PLV_APP_TITLE", title.c_str());
    std::string command = "\"" + TestFolder() + "\\plv_startappui.exe\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &si, &pi));
    // The child has its own copy by now, so clearing them here leaves it alone and keeps them from
    // later tests.
    for (const char* v : {"PLV_APP_MUTEX", "PLV_APP_LOG", "PLV_APP_TITLE"})
        SetEnvironmentVariableA(v, nullptr);
    bool ready = false;
    // The unsigned difference stays right when the tick count wraps around. The loop ends once the
    // log's last line is "ready", or after kWaitMs.
    for (DWORD start = GetTickCount(); !ready && GetTickCount() - start < kWaitMs; Sleep(kPollMs)) {
        std::vector<std::string> lines = LogLines(log);
        ready = !lines.empty() && lines.back() == "ready";
    }
    std::vector<std::string> lines = LogLines(log);
    ASSERT_TRUE(ready) << (lines.empty() ? "no log" : lines.back());
    // Six report lines and the closing "ready"; this must hold before the lines are indexed.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "fonts yes");
    // The I-beam, both crosses and the wait cursor are loaded.
    EXPECT_GE(std::stoi(lines[1].substr(8)), 4) << lines[1];
    EXPECT_EQ(lines[2], "settings font 1"); // the system font of a fresh state
    EXPECT_EQ(lines[3], "suspend hook yes");
    EXPECT_EQ(lines[4], "text length yes");
    EXPECT_EQ(LowerPath(lines[5]), LowerPath("alias " + TestFolder()));
    HWND frame = nullptr;
    for (DWORD start = GetTickCount(); !frame && GetTickCount() - start < kWaitMs; Sleep(kPollMs))
        frame = FindWindowA(nullptr, title.c_str());
    ASSERT_NE(frame, nullptr);
    // Posting returns at once, so the wait below can time out if the frame hangs.
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, kWaitMs), WAIT_OBJECT_0);
    // Starts as a failure, so a failed query cannot pass for a clean exit.
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
    // A child still running after the wait reports STILL_ACTIVE (259), so it is ended here instead
    // of outliving the test.
    if (code != 0) TerminateProcess(pi.hProcess, 9);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    EXPECT_EQ(LogLines(log).back(), "end");
    DeleteFileA(log.c_str());
}

} // namespace
