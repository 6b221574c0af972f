// The program's bodies of the shell services the core calls (db/shellsvc.h
// and the placement engine's plshell.h): each forwards to the shell's own
// function. The services whose work other parts of the shell build (the
// alerts, the abort key, backups) do for now what the stand-ins
// of the native programs do.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "db/dbheader.h"
#include "db/dblog.h"
#include "db/err.h"
#include "db/quietalert.h"
#include "db/runopt.h"
#include "db/shellsvc.h"
#include "shell/alertlayer.h"
#include "shell/backups.h"
#include "shell/boarddraw.h"
#include "shell/boardzoom.h"
#include "shell/busyfeedback.h"
#include "shell/displayopen.h"
#include "shell/paintalt.h"
#include "shell/routingbox.h"
#include "shell/dispatch.h"
#include "shell/dlgwindow.h"
#include "shell/frame.h"
#include "shell/menus.h"
#include "shell/msgline.h"
#include "shell/postcmd.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "shell/statusline.h"
#include "shell/views.h"
#include "shell/viewswitch.h"
#include "toolbox/core/alerts.h"

ToolEventHookProc ToolEventHook = nullptr;
bool g_gridDoubling = false;
uint16_t MzFlags = 0;
uint16_t MzFlags2 = 0;
int16_t g_forceInstall = 0;

// FatalRoad must not come back: this function is declared noreturn, so callers have no path for
// going on after it.
[[noreturn]] void FatalErrorAlert(ErrCode code, const char* detail) {
    FatalRoad(code, detail);
}

void AlertMessage(const char* text) {
    // In quiet mode the text is handed to QuietAlertKeep and no box opens, so a run does not stop
    // to wait for a click.
    if (RunOptionsQuiet()) {
        QuietAlertKeep(text);
        return;
    }
    // Without the dialog layer the toolbox alert is used, so a message can still be shown when
    // that layer has not been installed.
    if (DialogUiInstalled())
        DlgAlertMessage(text);
    else
        ShowMessageAlert(text);
}

// OK/Cancel on template 1002; OK answers true.
bool ConfirmMessage(const char* text) {
    // Quiet mode answers yes without asking, and so does a missing dialog layer below. Callers
    // must expect true without a user having chosen it.
    if (RunOptionsQuiet()) return true;
    // DlgConfirmMessage gives a number, not a truth value. Only 1 counts as OK; a 2 would also be
    // nonzero but has to answer false.
    return DialogUiInstalled() ? DlgConfirmMessage(text) == 1 : true;
}

void WarningShow(const char*) {}

void SetIdleTask(IdleTaskProc task) {
    // Goes through the shell's function instead of setting g_shell.idleTask, because that also
    // cuts the board window's idle interval to 0 ticks when a task fills an empty slot.
    ShellSetIdleTask(task);
}

bool UserAbort() {
    // With no dialog layer there is nothing to ask, so the run is told to continue.
    return DialogUiInstalled() ? DlgUserAbort() : false;
}

void UserAbortReset() {
    if (DialogUiInstalled()) DlgUserAbortReset();
}

void BusyFeedback(int32_t flag) {
    BusyFeedbackShow(flag);
}

void PostAppCommand(int32_t command) {
    ShellPostAppCommand(command);
}

int32_t PostFrameCommand(int32_t command) {
    return ShellPostFrameCommand(command);
}

void BroadcastCommand(int32_t command) {
    ShellBroadcastCommand(command);
}

void menuEnableCommand(int32_t command, int32_t state) {
    MenuEnableKeep(command, state);
}

// MessageBeep 0: the system's default sound, through the host (which
// sounds it so) when one is installed.
void SystemBeep() {
    // Host() aborts the program when no host is installed, so the test has to come first.
    if (ShellHostInstalled())
        Host().Beep();
    else
        MessageBeep(0);
}

int32_t SetCursorKind(int32_t kind) {
    return CursorKindSet(kind);
}

void StatusLineUpdate(int32_t parts) {
    StatusLineRequest(parts);
}

void ZoomTo(int32_t cx, int32_t cy, int32_t width, int32_t height) {
    BoardZoomTo(cx, cy, width, height);
}

void MsgNote(const char* text) {
    MessageLineNote(text);
}
void MsgPrompt(const char* text) {
    MessageLinePrompt(text);
}
void MsgInfo(const char* text) {
    MessageLineInfo(text);
}
const char* MsgResult(const char* text) {
    return MessageLineResult(text);
}
void MsgFlush() {
    MessageLineFlush();
}

int32_t DisplayInit() {
    return BoardDisplayInit();
}
void DisplayClose() {
    BoardDisplayClose();
}
void DrawBoardObject(const void* conn, int32_t mode, int32_t first, int32_t last,
                     int32_t highlight) {
    // conn must point to a Conn, since the cast is unchecked. Mode 1 erases; every other mode
    // draws normally.
    DrawConnection(static_cast<const Conn*>(conn), mode == 1 ? kDrawErase : kDrawNormal, first,
                   last, highlight);
}
void ShowTrackPath(int32_t mode, const void* path) {
    BoardShowTrackPath(mode, static_cast<const Conn*>(path));
}
void PaintAlt() {
    BoardPaintAlt();
}
void RoutingBoxShow(int32_t on) {
    BoardRoutingBoxShow(on);
}
void batchRefresh() {
    ShellBatchRefresh();
}

void ViewReinstall() {
    ViewRefresh(true);
}

AppWindow* FrontAppWindow() {
    // Never null. With no current view it gives a shared record that is zeroed again on each such
    // call, so test its fields, not the pointer, and keep nothing in it.
    return FrontAppWindowOf();
}

const FileSpec* DesignFileSpec() {
    // The pointer leads into g_shell itself: callers must not free it, and its contents change
    // when the shell's design file does.
    return g_shell.hasDesignFile ? &g_shell.designFile : nullptr;
}

bool BackupWrite(FileSpec* file) {
    return ShellBackupWrite(file);
}
