// The driver's core: the script word taken off the command line, the
// script's lines, the registry of commands, the timer task that runs them
// one at a time, the transcript and the ends of the process.
#include "tests/shell/driver/driver.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

#include "db/err.h"
#include "shell/frame.h"
#include "shell/postcmd.h"
#include "shell/shellids.h"
#include "toolbox/core/commandline.h"
#include "toolbox/core/timertask.h"
#include "toolbox/ui/modalscript.h"

// Runs a text script against the live program, one step per timer tick, and records what happens.
// DriverTakeScript has to come first, since it fills the list of lines and opens the transcript
// the rest write to; DriverStart then hooks into the program and installs the timer, and
// DriverFinish settles the exit code. In between, Tick repeats the current command, takes the next
// line or, past the last one, calls EndScript and waits for the program to go. They share one
// DriverState, whose failed flag is never cleared once set.
void DriverHostInstall();

namespace {

const char kScriptSwitch[] = "--script=";
const char kTranscriptSuffix[] = ".transcript";
constexpr int32_t kDeferWhileBusy = 1;
// FindCommand builds keys of at most this many words, so a command registered under a three-word
// key would never be found.
constexpr size_t kMaxKeyWords = 2;

struct DriverState {
    std::string scriptPath;
    std::string folder; // with its trailing backslash
    std::vector<DriverLine> lines;
    size_t next = 0;          // the next line to run
    // Points into lines, which must therefore not grow once the script runs; it stays set between
    // ticks while a command answers kDriverAgain.
    const DriverLine* current = nullptr;
    DriverCommandProc currentProc = nullptr;
    DriverCall call{};
    FILE* transcript = nullptr;
    TimerTask* task = nullptr;
    size_t modalSeen = 0;     // modal log lines copied
    bool failed = false;
    bool busy = false;        // a tick is under way
    bool exitAsked = false;   // the last command asked the program to end
    bool scriptEnded = false;
    uint32_t endedMs = 0;
    bool finished = false;
};
DriverState s;

// The map is a local static because registrations in other files run during static initialisation,
// in no fixed order between files; the first one to arrive creates it.
std::map<std::string, DriverCommandProc>& Commands() {
    static std::map<std::string, DriverCommandProc> commands;
    return commands;
}

// Does nothing before the transcript is open and after ProcessEnd has closed it. Carriage returns
// are dropped and newlines escaped, so one message stays one line.
void WriteLine(const std::string& text) {
    if (!s.transcript) return;
    std::string line;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n')
            line += "\\n";
        else
            line += c;
    }
    std::fputs(line.c_str(), s.transcript);
    std::fputc('\n', s.transcript);
    std::fflush(s.transcript);
}

// Text beyond 2047 characters is cut off; callers that pass a std::string straight to WriteLine
// avoid the limit.
std::string Format(const char* format, va_list args) {
    char buffer[2048];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    return buffer;
}

// A quote opens a word even if nothing follows, so a "" b gives three words, the middle one empty.
// Quotes may also sit inside a word: ab"c d"e becomes abc de. An unclosed quote runs to the end of
// the line.
std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

bool ReadScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    std::string text;
    int32_t number = 0;
    while (std::getline(in, text)) {
        // Skipped lines count too, so the number in a FAIL line matches the script as an editor
        // shows it.
        ++number;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos || text[first] == '#') continue;
        DriverLine line{number, text.substr(first), SplitWords(text)};
        if (!line.words.empty()) s.lines.push_back(line);
    }
    return true;
}

DriverCommandProc FindCommand(const DriverLine& line) {
    // Longest key first: "wait idle 5" is found at once as "wait idle", while "post 7" misses as a
    // pair and is then found as "post".
    for (size_t n = std::min(kMaxKeyWords, line.words.size()); n > 0; --n) {
        std::string key = line.words[0];
        for (size_t i = 1; i < n; ++i)
            key += " " + line.words[i];
        auto found = Commands().find(key);
        if (found != Commands().end()) return found->second;
    }
    return nullptr;
}

void TraceLine(const char* text) {
    DriverLog("trace %s", text);
}

void ProcessEnd(int32_t code) {
    // Must precede the close, or modal lines not yet copied would be lost.
    DriverFlushModalLog();
    DriverLog("exit %d", int(code));
    if (s.transcript) std::fclose(s.transcript);
    s.transcript = nullptr;
}

// The end of the script: the verdict, then the program is asked to end
// unless the last command did.
void EndScript() {
    s.scriptEnded = true;
    s.endedMs = GetTickCount();
    // Checked before the verdict is logged, because an unused answer turns a passing script into a
    // failed one.
    if (ModalScriptPending() > 0) {
        DriverLog("FAIL end: %d scripted answer(s) never used", int(ModalScriptPending()));
        s.failed = true;
    }
    DriverLog(s.failed ? "end failed" : "end ok");
    if (!s.exitAsked) ShellPostFrameCommand(kCmdExit);
}

void RunCurrent() {
    DriverStatus status = s.currentProc(*s.current, s.call);
    if (status == kDriverAgain) {
        ++s.call.repeat;
        return;
    }
    if (status == kDriverFailed) s.failed = true;
    s.current = nullptr;
}

void Tick(TimerTask*, void*) {
    // A command may run a nested event loop in which the timer still fires; without this test a
    // second command would start inside the first.
    if (s.busy || s.finished) return;
    s.busy = true;
    DriverFlushModalLog();
    if (s.scriptEnded) {
        // Unsigned subtraction keeps the interval right when the tick count wraps: from 0xFFFFFF00
        // to 0x100 is 512 ms.
        if (GetTickCount() - s.endedMs >= uint32_t(kDriverEndGraceMs)) {
            DriverLog("FAIL the program did not end after the script");
            ProcessEnd(kDriverExitStuck);
            ExitProcess(kDriverExitStuck);
        }
    } else if (s.current) {
        RunCurrent();
    } else if (s.next < s.lines.size()) {
        const DriverLine& line = s.lines[s.next++];
        DriverLog("> %s", line.text.c_str());
        // Reset for each line, so only an exit request from the last line keeps EndScript from
        // posting its own.
        s.exitAsked = false;
        s.currentProc = FindCommand(line);
        if (!s.currentProc) {
            DriverFail(line, "unknown command \"%s\"", line.words[0].c_str());
        } else {
            s.current = &line;
            s.call = DriverCall{0, GetTickCount()};
            RunCurrent();
        }
    } else {
        EndScript();
    }
    s.busy = false;
}

} // namespace

bool DriverCommandAdd(const char* key, DriverCommandProc proc) {
    return Commands().emplace(key, proc).second;
}

DriverCommandRegistration::DriverCommandRegistration(const char* key, DriverCommandProc proc) {
    if (!DriverCommandAdd(key, proc)) {
        std::fprintf(stderr, "driver: command \"%s\" registered twice\n", key);
        std::abort();
    }
}

void DriverLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = Format(format, args);
    va_end(args);
    WriteLine(text);
}

void DriverFail(const DriverLine& line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = Format(format, args);
    va_end(args);
    WriteLine("FAIL line " + std::to_string(line.number) + ": " + text);
    s.failed = true;
}

std::string DriverPath(const std::string& name) {
    bool absolute = name.size() >= 2 && (name[1] == ':' || (name[0] == '\\' && name[1] == '\\'));
    if (absolute || name.empty()) return name;
    return s.folder + name;
}

bool DriverParseInt(const std::string& word, int32_t* out) {
    if (word.empty()) return false;
    char* end = nullptr;
    long value = std::strtol(word.c_str(), &end, 10);
    // The whole word must be used up: "12x" and "12 34" both fail and leave *out untouched.
    if (*end != 0) return false;
    *out = int32_t(value);
    return true;
}

void DriverFlushModalLog() {
    const std::vector<std::string>& log = ModalScriptLog();
    // Resumes at the first line not yet copied, which relies on the log only growing at its end.
    for (; s.modalSeen < log.size(); ++s.modalSeen) {
        const std::string& line = log[s.modalSeen];
        WriteLine("modal " + line);
        if (line.rfind("unexpected ", 0) == 0) {
            WriteLine("FAIL an unexpected dialog");
            s.failed = true;
        }
    }
}

void DriverEnding() {
    s.exitAsked = true;
}

bool DriverTakeScript() {
    char* line = GetCommandLineA();
    const char* cursor = line;
    char word[kCommandLineWordRoom];
    for (;;) {
        while (*cursor && IsCommandLineBlank(*cursor))
            ++cursor;
        char* start = line + (cursor - line);
        if (!CommandLineWord(&cursor, word, kCommandLineWordRoom)) break;
        if (std::strncmp(word, kScriptSwitch, sizeof kScriptSwitch - 1) != 0) continue;
        char full[MAX_PATH];
        DWORD n = GetFullPathNameA(word + sizeof kScriptSwitch - 1, MAX_PATH, full, nullptr);
        // A result of MAX_PATH or more is the room needed, not a length written, so full holds no
        // usable path then.
        if (n == 0 || n >= MAX_PATH) return false;
        s.scriptPath = full;
        // The toolbox reads the same line later: the word becomes blanks.
        for (char* p = start; p < line + (cursor - line); ++p)
            *p = ' ';
        break;
    }
    if (s.scriptPath.empty()) return false;
    // Keeps everything up to the last separator: C:\t\run.txt gives C:\t\, to which DriverPath can
    // append a name directly.
    s.folder = s.scriptPath.substr(0, s.scriptPath.find_last_of("\\/") + 1);
    // Opened before the script is read, so that a failure to read it can be logged.
    s.transcript = std::fopen((s.scriptPath + kTranscriptSuffix).c_str(), "w");
    if (!s.transcript) return false;
    if (!ReadScript(s.scriptPath)) {
        DriverLog("FAIL cannot read the script %s", s.scriptPath.c_str());
        return false;
    }
    DriverLog("script %s", s.scriptPath.c_str());
    return true;
}

void DriverStart() {
    DriverHostInstall();
    DebugSetTraceReceiver(&TraceLine);
    FrameSetProcessEnd(&ProcessEnd);
    ModalScriptStart();
    if (InstallTimerTask(kDriverTickMs, kDeferWhileBusy, &Tick, nullptr, &s.task) != 0) {
        DriverLog("FAIL the driver's timer task could not be installed");
        s.failed = true;
    }
}

int32_t DriverFinish(int32_t code) {
    s.finished = true;
    // Comes before the result is chosen, since an unexpected dialog found here still fails the
    // script and replaces the program's code with kDriverExitScriptFailed.
    DriverFlushModalLog();
    int32_t result = s.failed ? kDriverExitScriptFailed : code;
    ProcessEnd(result);
    return result;
}
