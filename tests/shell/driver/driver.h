// The script driver of pelvane-test.exe: the test build runs the program
// itself and, beside it, a script of commands taken from a text file, one
// line every 100 ms from a timer task, the next only when the previous one
// is done. Everything the program tells the user (alerts, message boxes,
// progress messages, message-line texts, beeps, trace lines, the fatal
// text, the modal script's log) goes to a transcript beside the script,
// named like the script with ".transcript" appended.
//
// Script lines: words separated by blanks; "double quotes" group words
// into one (the quotes are dropped); empty lines and lines starting with
// "#" are skipped. A relative file name in a command is taken from the
// script's folder. The "answer" lines at the script's head are queued
// before the event loop starts, so they answer the dialogs of the files
// named on the command line too.
//
// Adding a command: in a new .cpp file of this folder (every file here is
// linked into pelvane-test.exe) write a DriverCommandProc and register it
// once at namespace scope:
//
//     DriverStatus Screenshot(const DriverLine& line, DriverCall& call) { ... }
//     const DriverCommandRegistration kScreenshot("screenshot", &Screenshot);
//
// The key is the command's first word or its first two words ("dump
// menus", "answer ok"); a line runs the command of its longest matching
// key. A procedure answers kDriverDone when the line is finished,
// kDriverAgain to be called again on the next tick (call.repeat counts the
// calls, call.startedMs is when the first began) or kDriverFailed after
// DriverFail said why. A failed line does not stop the script, but the
// script fails at its end: the transcript ends in "end failed" and the
// process exits with kDriverExitScriptFailed (the fatal road keeps its 3).
//
// Guarantees: one command runs at a time (the driver does not re-enter
// itself from a nested event loop); every transcript line is on disk
// before the next one is written, so a process that ends on the fatal road
// leaves a complete transcript; a script that ends without ending the
// program asks it to exit, and a program that is still running
// kDriverEndGraceMs after that is ended with kDriverExitStuck.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct DriverLine {
    int32_t number;                 // the line's number in the script (from 1)
    std::string text;               // the whole line
    std::vector<std::string> words; // its words, quotes dropped
};

struct DriverCall {
    int32_t repeat;     // 0 on the first call
    uint32_t startedMs; // GetTickCount at the first call
};

enum DriverStatus : int32_t {
    kDriverDone = 0,
    kDriverAgain = 1,
    kDriverFailed = 2,
};

typedef DriverStatus (*DriverCommandProc)(const DriverLine& line, DriverCall& call);

// Registers a command; false when the key is taken already.
bool DriverCommandAdd(const char* key, DriverCommandProc proc);
// The registration of one command at namespace scope.
struct DriverCommandRegistration {
    DriverCommandRegistration(const char* key, DriverCommandProc proc);
};

enum : int32_t {
    kDriverTickMs = 100,             // one line per tick at most
    kDriverEndGraceMs = 30000,       // a script's end to the program's end
    kDriverExitScriptFailed = 9,     // the process's exit code of a failed script
    kDriverExitStuck = 10,           // the program did not end after the script
    kDriverExitNoScript = 11,        // the script file could not be read
    kDriverDefaultWaitSeconds = 30,  // wait idle without a limit given, spawn
};
constexpr uint32_t kMsPerSecond = 1000;

// A transcript line (printf-style); newlines in it become "\n".
void DriverLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Logs "FAIL line N: ..." and marks the script failed.
void DriverFail(const DriverLine& line, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// The path of a script's file name: relative names from the script's
// folder.
std::string DriverPath(const std::string& name);
// A whole decimal number; false for anything else.
bool DriverParseInt(const std::string& word, int32_t* out);
// Copies new lines of the modal script's log into the transcript.
void DriverFlushModalLog();
// The script asked the program to end (exit, fatal): the driver stops
// taking lines.
void DriverEnding();

// The test build's entry: takes "--script=PATH" (and "--fail-pools") off
// the raw command line before the toolbox reads it, reads the script,
// opens the transcript and queues the answers at the script's head; false
// without a script.
bool DriverTakeScript();
// "--fail-pools" was given: the start-up is to find no memory for its
// pools.
bool DriverFailPools();
// Called by the program just before its event loop: the recording host,
// the trace receiver, the process-end procedure and the timer task.
void DriverStart();
// Puts in the stand-in Design view handler while the program has none.
void DriverDesignStandIn();
// The program returned its exit code: the transcript's last lines and the
// process's exit code.
int32_t DriverFinish(int32_t code);
