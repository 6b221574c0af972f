/*
 * Plays both copies of a single-instance program. The parent creates the mutex and a recording
 * window, then starts its own executable again with a filter that picks the child case. The child
 * runs SingleInstanceCheck, which broadcasts its command line and exits, while the parent pumps
 * messages so that the broadcast is answered. The mutex name reaches the child through an
 * environment variable and also names the registered message.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process_win32.h"
#include "toolbox/core/applicationstart.h"
#include "toolbox/core/handover.h"

namespace {

constexpr char kMutexVariable[] = "PLV_INSTANCE_MUTEX";

struct SeenHandOver {
    uint32_t flags;
    std::string text;
};

std::vector<SeenHandOver>& SeenMessages() {
    static std::vector<SeenHandOver> seen;
    return seen;
}

// Zero until the message is registered; RecorderProc then treats every message as an ordinary one.
UINT g_message = 0;

LRESULT CALLBACK RecorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_message && message == g_message) {
        // Only the atom's number arrives in lParam, so its text is fetched and stored while the
        // message is being handled.
        char text[kHandOverAtomBuffer] = {};
        GlobalGetAtomNameA(ATOM(lParam), text, sizeof text);
        SeenMessages().push_back({uint32_t(wParam), text});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Runs the child case while pumping messages, so the child's broadcast is
// answered; its exit code, or -2 when it had to be ended.
int RunPumping(const char* suite, const char* name) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string command = std::string("\"") + path + "\" --gtest_filter=" + suite + "." + name;
    // The child inherits this variable and knows its case by it. It is cleared right after the
    // start, so the parent does not pass for a child itself.
    SetEnvironmentVariableA(kChildCaseVariable, name);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &si, &pi);
    SetEnvironmentVariableA(kChildCaseVariable, nullptr);
    if (!started) return -1;
    DWORD end = GetTickCount() + kChildCaseParentWaitMs;
    for (;;) {
        // Wakes for the child's exit, for messages, or after 100 ms, so the deadline is checked
        // even when nothing arrives.
        DWORD r = MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 100, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0) break;
        MSG msg;
        // Messages sent by other processes are delivered inside PeekMessage, so the child's
        // broadcast is answered here even if nothing was posted.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        if (GetTickCount() > end) {
            TerminateProcess(pi.hProcess, kChildCaseWatchdogExit);
            break;
        }
    }
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return int(code);
}

TEST(WineInstanceChild, SecondCopyHandsItsLineOver) {
    // An ordinary run skips this case; it does its work only in the process started by RunPumping.
    if (!IsChildCase("SecondCopyHandsItsLineOver")) GTEST_SKIP();
    StartChildCaseWatchdog();
    char mutex[128] = {};
    GetEnvironmentVariableA(kMutexVariable, mutex, sizeof mutex);
    SingleInstanceCheck(mutex);
    ExitProcess(kChildCaseFailedExit); // the check must not return here
}

TEST(WineInstance, ASecondCopySendsItsLineAndExitsWithOne) {
    std::string mutexName = "plv-instance-" + std::to_string(GetCurrentProcessId());
    HANDLE mutex = CreateMutexA(nullptr, FALSE, mutexName.c_str());
    ASSERT_NE(mutex, nullptr);
    // The same string gives the same message number in every process of the session, so parent and
    // child agree on it without passing it.
    g_message = RegisterWindowMessageA(mutexName.c_str());
    WNDCLASSA wc{};
    wc.lpfnWndProc = &RecorderProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "PlvInstanceRecorder";
    RegisterClassA(&wc);
    // An ordinary top-level window, because a broadcast does not reach message-only windows.
    HWND recorder = CreateWindowA("PlvInstanceRecorder", "recorder", WS_OVERLAPPED, 0, 0, 10, 10,
                                  nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(recorder, nullptr);
    SetEnvironmentVariableA(kMutexVariable, mutexName.c_str());
    SeenMessages().clear();
    int code = RunPumping("WineInstanceChild", "SecondCopyHandsItsLineOver");
    SetEnvironmentVariableA(kMutexVariable, nullptr);
    EXPECT_EQ(code, kSecondCopyExitCode);
    // The child's line: the quoted program and its filter, one piece.
    ASSERT_EQ(SeenMessages().size(), 1u);
    const SeenHandOver& s = SeenMessages()[0];
    EXPECT_EQ(s.flags >> kHandOverMarkShift, kHandOverMark);
    EXPECT_EQ(s.flags & (kHandOverFirst | kHandOverLast), kHandOverFirst | kHandOverLast);
    // The length field announces the text's length plus a fixed extra; as the line is a single
    // piece, the text received is the whole of it.
    EXPECT_EQ(s.flags & kHandOverLengthMask, s.text.size() + kHandOverLengthExtra);
    EXPECT_NE(s.text.find("SecondCopyHandsItsLineOver"), std::string::npos);
    // The window goes first, since a class cannot be unregistered while a window of it exists.
    DestroyWindow(recorder);
    UnregisterClassA("PlvInstanceRecorder", wc.hInstance);
    CloseHandle(mutex);
}

} // namespace
