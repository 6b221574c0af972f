// The driver's basic commands:
//   post N                 posts command N to the board window
//   postframe N            posts command N to the application (the frame)
//   wait idle [SECONDS]    until no idle task, no tool hook, no queued
//                          event and no start-up request is left
//   fatal CODE DETAIL      the fatal road (a numeric detail through
//                          ErrReport, any other through the fatal alert)
//   exit                   posts 30114 (Exit) to the application
//   spawn PROGRAM ARGS...  runs a program and waits for its end; its exit
//                          code goes to the transcript ("spawn exit N");
//                          one still running after 30 s is ended, failing
#include <windows.h>

#include <string>

#include "db/err.h"
#include "db/shellsvc.h"
#include "shell/postcmd.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "tests/shell/driver/driver.h"
#include "toolbox/core/eventobject.h"
#include "toolbox/core/eventqueue.h"
#include "toolbox/core/startuprequest.h"

namespace {


bool CommandNumber(const DriverLine& line, int32_t* command) {
    if (line.words.size() == 2 && DriverParseInt(line.words[1], command)) return true;
    DriverFail(line, "expected: %s NUMBER", line.words[0].c_str());
    return false;
}

DriverStatus Post(const DriverLine& line, DriverCall&) {
    int32_t command = 0;
    if (!CommandNumber(line, &command)) return kDriverFailed;
    if (!g_shell.boardWindow) {
        DriverFail(line, "no board window");
        return kDriverFailed;
    }
    ShellPostAppCommand(command);
    return kDriverDone;
}

DriverStatus PostFrame(const DriverLine& line, DriverCall&) {
    int32_t command = 0;
    if (!CommandNumber(line, &command)) return kDriverFailed;
    ShellPostFrameCommand(command);
    return kDriverDone;
}

bool EventQueued() {
    EventObject first = TakeQueuedEventObject(false);
    if (!first) return false;
    EventObjectRelease(first);
    return true;
}

DriverStatus WaitIdle(const DriverLine& line, DriverCall& call) {
    int32_t seconds = kDriverDefaultWaitSeconds;
    if (line.words.size() > 3 ||
        (line.words.size() == 3 && !DriverParseInt(line.words[2], &seconds))) {
        DriverFail(line, "expected: wait idle [SECONDS]");
        return kDriverFailed;
    }
    bool idle = !g_shell.idleTask && !ToolEventHook && !EventQueued() &&
                StartupRequestCount() == 0;
    if (idle) return kDriverDone;
    if (GetTickCount() - call.startedMs >= uint32_t(seconds) * kMsPerSecond) {
        DriverFail(line, "not idle after %d s", int(seconds));
        return kDriverFailed;
    }
    return kDriverAgain;
}

DriverStatus Fatal(const DriverLine& line, DriverCall&) {
    int32_t code = 0;
    if (line.words.size() < 2 || !DriverParseInt(line.words[1], &code)) {
        DriverFail(line, "expected: fatal CODE DETAIL");
        return kDriverFailed;
    }
    std::string detail;
    for (size_t i = 2; i < line.words.size(); ++i)
        detail += (i > 2 ? " " : "") + line.words[i];
    DriverEnding();
    int32_t number = 0;
    if (DriverParseInt(detail, &number)) ErrReport(code, number);
    FatalErrorAlert(code, detail.c_str());
}

DriverStatus Exit(const DriverLine&, DriverCall&) {
    ShellPostFrameCommand(kCmdExit);
    DriverEnding();
    return kDriverDone;
}

struct Spawned {
    HANDLE process = nullptr;
};
Spawned s_spawned;

DriverStatus Spawn(const DriverLine& line, DriverCall& call) {
    if (call.repeat == 0) {
        if (line.words.size() < 2) {
            DriverFail(line, "expected: spawn PROGRAM ARGS...");
            return kDriverFailed;
        }
        std::string commandLine;
        for (size_t i = 1; i < line.words.size(); ++i) {
            std::string word = i == 1 ? DriverPath(line.words[i]) : line.words[i];
            commandLine += (i > 1 ? " \"" : "\"") + word + "\"";
        }
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startup, &info)) {
            DriverFail(line, "cannot start %s (error %lu)", commandLine.c_str(),
                       GetLastError());
            return kDriverFailed;
        }
        CloseHandle(info.hThread);
        s_spawned.process = info.hProcess;
    }
    // The program may hand its command line to this one: the loop goes on
    // while it runs.
    if (WaitForSingleObject(s_spawned.process, 0) == WAIT_TIMEOUT) {
        if (GetTickCount() - call.startedMs < uint32_t(kDriverDefaultWaitSeconds) * kMsPerSecond)
            return kDriverAgain;
        TerminateProcess(s_spawned.process, kDriverExitStuck);
        CloseHandle(s_spawned.process);
        s_spawned.process = nullptr;
        DriverFail(line, "the program did not end within %d s", int(kDriverDefaultWaitSeconds));
        return kDriverFailed;
    }
    DWORD code = 0;
    GetExitCodeProcess(s_spawned.process, &code);
    CloseHandle(s_spawned.process);
    s_spawned.process = nullptr;
    DriverLog("spawn exit %lu", code);
    return kDriverDone;
}

const DriverCommandRegistration kPost("post", &Post);
const DriverCommandRegistration kPostFrame("postframe", &PostFrame);
const DriverCommandRegistration kWaitIdle("wait idle", &WaitIdle);
const DriverCommandRegistration kFatal("fatal", &Fatal);
const DriverCommandRegistration kExit("exit", &Exit);
const DriverCommandRegistration kSpawn("spawn", &Spawn);

} // namespace
