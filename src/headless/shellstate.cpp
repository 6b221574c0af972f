// Stand-ins of the shell state and display calls the router uses: the idle
// task and tool event hook slots, the posted-command FIFO that a driver
// reads, the cursor kind, the front window record, the router's option
// words, the open design's file record, and one text line per display call
// with its arguments.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "db/shellsvc.h"
#include "headless/headless.h"
#include "headless/msgprompt.h"

namespace {

IdleTaskProc s_idle = nullptr;
std::deque<int32_t> s_commands;
int32_t s_cursor = kCursorNormal;
// Built by a function run at program start, so the window is a Route view before any reset;
// HeadlessShellReset repeats the same two steps.
AppWindow s_front = [] {
    AppWindow w{};
    w.kind = kWindowRouteView;
    return w;
}();
std::vector<std::string> s_calls;
bool s_countOnly = false; // calls counted, not recorded
int64_t s_callCount = 0;
FileSpec s_design;
// s_design holds something meaningful only while this is true.
bool s_hasDesign = false;
int32_t s_visible[4] = {};

// The attribute has the compiler check each argument against the format, which is why callers cast
// to int for %d.
void Record(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Counts first, so the count also grows in count-only mode, where the formatting is skipped. A
// line longer than 255 characters is cut.
void Record(const char* format, ...) {
    ++s_callCount;
    if (s_countOnly) return;
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    s_calls.emplace_back(line);
}

// Passing null to %s is undefined; a null text is recorded as empty, for example "MsgNote()".
const char* Text(const char* t) {
    return t ? t : "";
}

} // namespace

ToolEventHookProc ToolEventHook = nullptr;
bool g_gridDoubling = false;
uint16_t MzFlags = 0;
uint16_t MzFlags2 = 0;
int16_t g_forceInstall = 0;

// There is one slot: a new task replaces the old one, and null empties it, which lets
// HeadlessDriveRun go on to the posted commands.
void SetIdleTask(IdleTaskProc task) {
    s_idle = task;
}

void PostAppCommand(int32_t command) {
    // HeadlessNextCommand answers 0 for an empty queue, so a posted 0 would be taken for its end.
    s_commands.push_back(command);
}

// The application's commands join the board window's in one queue: the
// driver takes them in the order they were posted.
int32_t PostFrameCommand(int32_t command) {
    s_commands.push_back(command);
    return 0;
}

void BroadcastCommand(int32_t command) {
    Record("BroadcastCommand(%d)", int(command));
}

void SystemBeep() {
    Record("SystemBeep()");
}

void menuEnableCommand(int32_t command, int32_t state) {
    Record("menuEnableCommand(%d, %d)", int(command), int(state));
}

// Hands back the kind it replaces so that a caller can restore it; the change is not counted as a
// display call.
int32_t SetCursorKind(int32_t kind) {
    int32_t previous = s_cursor;
    s_cursor = kind;
    return previous;
}

void StatusLineUpdate(int32_t parts) {
    Record("StatusLineUpdate(%d)", int(parts));
}

void MsgNote(const char* text) {
    Record("MsgNote(%s)", Text(text));
}
void MsgPrompt(const char* text) {
    // Noted apart from the call list, so the last text is available even in count-only mode.
    HeadlessMsgPromptNote(text);
    Record("MsgPrompt(%s)", Text(text));
}
void MsgInfo(const char* text) {
    Record("MsgInfo(%s)", Text(text));
}
const char* MsgResult(const char* text) {
    Record("MsgResult(%s)", Text(text));
    // The caller gets its own pointer back, null included, not the text used for the record.
    return text;
}
void MsgFlush() {
    Record("MsgFlush()");
}

int32_t DisplayInit() {
    Record("DisplayInit()");
    return 1;
}

void DisplayClose() {
    Record("DisplayClose()");
}

void DrawBoardObject(const void*, int32_t mode, int32_t first, int32_t last, int32_t highlight) {
    // The object's pointer is left out, since an address would make lines differ from run to run.
    Record("DrawBoardObject(%d, %d, %d, %d)", int(mode), int(first), int(last), int(highlight));
}

void ShowTrackPath(int32_t mode, const void*) {
    Record("ShowTrackPath(%d)", int(mode));
}

void PaintAlt() {
    Record("PaintAlt()");
}

void RoutingBoxShow(int32_t on) {
    Record("RoutingBoxShow(%d)", int(on));
}

void batchRefresh() {
    Record("batchRefresh()");
}

void ViewReinstall() {
    Record("ViewReinstall()");
}

AppWindow* FrontAppWindow() {
    // Callers get the record itself and not a copy: what they change stays until
    // HeadlessShellReset.
    return &s_front;
}

const FileSpec* DesignFileSpec() {
    // Points at the one stored copy, whose contents change when another design file is set.
    return s_hasDesign ? &s_design : nullptr;
}

// ---- stand-in only ------------------------------------------------------------

IdleTaskProc HeadlessIdleTask() {
    return s_idle;
}

int32_t HeadlessNextCommand() {
    if (s_commands.empty()) return 0;
    int32_t c = s_commands.front();
    s_commands.pop_front();
    return c;
}

int32_t HeadlessCursorKind() {
    return s_cursor;
}

const std::vector<std::string>& HeadlessShellCalls() {
    // This is the live list: it grows with later calls and is emptied by a reset, so copy it to
    // compare states.
    return s_calls;
}

void HeadlessSetDesignFile(const FileSpec* spec) {
    s_hasDesign = spec != nullptr;
    if (spec) s_design = *spec;
}

// The text and count kept for MsgPrompt are not touched here; HeadlessMsgPromptReset clears those.
void HeadlessShellReset() {
    s_idle = nullptr;
    ToolEventHook = nullptr;
    s_commands.clear();
    s_cursor = kCursorNormal;
    // Clears every field, including those changed through FrontAppWindow, so the kind has to be
    // set again afterwards.
    s_front = AppWindow{};
    s_front.kind = kWindowRouteView;
    s_calls.clear();
    s_countOnly = false;
    s_callCount = 0;
    s_hasDesign = false;
    g_gridDoubling = false;
    MzFlags = 0;
    MzFlags2 = 0;
    g_forceInstall = 0;
    std::memset(s_visible, 0, sizeof s_visible);
}

void HeadlessSetVisibleArea(const int32_t area[4]) {
    // The size is taken from s_visible because an array parameter is only a pointer; the caller
    // must supply four values.
    std::memcpy(s_visible, area, sizeof s_visible);
}

void HeadlessVisibleArea(int32_t out[4]) {
    std::memcpy(out, s_visible, sizeof s_visible);
}

void HeadlessSetShellCallsCountOnly(bool on) {
    // Lines already recorded stay: after 3 recorded calls and 5 counted ones the list holds 3 and
    // the count is 8.
    s_countOnly = on;
}

int64_t HeadlessShellCallCount() {
    return s_callCount;
}
