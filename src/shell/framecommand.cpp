// The application level of the dispatch: the menu-command callback's
// decision, FrameCommand (Exit, windows, the File menu, views, the timer's
// work) and appCommand (printing, preferences, placement options, and the
// board runs that it re-addresses to the board window).
#include "db/dblog.h"
#include "db/lang.h"
#include "shell/dispatch.h"
#include "shell/edithandlers.h"
#include "shell/filemenu.h"
#include "shell/frametimer.h"
#include "shell/msgline.h"
#include "shell/placeholders.h"
#include "shell/postcmd.h"
#include "shell/prefdialogs.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "shell/views.h"

namespace {

// An accepted command is handed unchanged to ViewInstall as the view's kind, so the two share
// their numbers.
bool IsViewCommand(int32_t c) {
    if (c == kKindStatistics || c == kKindDesign || c == kKindColor || c == kKindDetails ||
        c == kKindErrorMarkers)
        return true;
    // Only even numbers are views: 30842 and 30844 pass, 30843 does not.
    if (c >= 30842 && c <= 30854 && c % 2 == 0) return true;
    return c >= kKindLayerCosts && c <= kKindPass && c % 2 == 0;
}

bool IsBoardRun(int32_t c) {
    switch (c) {
    case 30238: case 30244: case 30246: case 30270: case 30272: case 30274: case 30276:
    case 30278: case 30280: case 30284: case 30286: case 30288: case 30294: case 30298:
    case kCmdAutoRun:
        return true;
    default:
        return false;
    }
}

bool IsBoardViewKind(int32_t kind) {
    return kind == kKindRoute || kind == kKindDesign || kind == kKindPlace;
}

// A board run chosen at the application level goes to the board window:
// unhandled here when a live board view exists (the callback then sends
// it); reinstalled and posted when the current view is a board view
// without its window; else refused.
int32_t ReaddressBoardCommand(int32_t command) {
    // Saved because the board may become current below; every branch ends at RestoreCurWin.
    AppWindow* saved = gCurWin;
    AppWindow* board = BoardWindowAppWindow();
    // With a board window present, the second test below looks at that window's kind rather than
    // at the caller's.
    if (board) gCurWin = board;
    int32_t handled = 1;
    if (board && board->live == 1 && IsBoardViewKind(board->kind)) {
        handled = 0;
    } else if (gCurWin && IsBoardViewKind(gCurWin->kind)) {
        // The view is installed before the command is posted, so that a board view is there to
        // receive it.
        ViewInstall(gCurWin->kind);
        ShellPostAppCommand(command);
    } else {
        MessageLineNoteId(kMsgOnlyFromDesign);
    }
    RestoreCurWin(saved);
    return handled;
}

} // namespace

// Returns 1 when the command was handled. While context help is on, the next command only ends the
// help and is not run. Otherwise the application level goes first and the board window second,
// unless offeredToBoard says it has already had the command.
int32_t FrameCommandRoute(int32_t command, bool offeredToBoard) {
    if (g_shell.contextHelp) {
        g_shell.contextHelp = false;
        return 0;
    }
    if (FrameCommand(command)) return 1;
    if (g_shell.boardWindow && !offeredToBoard) return SendWindowCommand(command);
    return 0;
}

int32_t FrameCommand(int32_t command) {
    switch (command) {
    case kCmdQuitRequest:
    case kCmdExit:
        // Running work is let go before the save question. The exiting flag covers just that
        // question and is cleared even after a cancel, so a later question is not worded for
        // quitting. A cancelled exit still counts as handled.
        ShellBroadcastCommand(kCmdLetGo);
        SaveSetExiting(true);
        if (SaveChangesCheck()) Host().EndLoop();
        SaveSetExiting(false);
        return 1;
    case kCmdLetGo:
        // In help mode this ends the help and nothing else; otherwise the command passes on to
        // appCommand.
        if (!g_shell.contextHelp) return appCommand(command);
        g_shell.contextHelp = false;
        CursorKindSet(kCursorTrack);
        return 1;
    case kCmdCloseWindow: {
        int32_t front = Host().FrontWindow();
        // The board window is never closed from here; with it in front, or no window at all, the
        // command is handled without effect.
        if (front && front != g_shell.boardWindow) Host().SendCloseRequest(front);
        return 1;
    }
    // Claimed without any action; returning 1 keeps FrameCommandRoute from sending them to the
    // board window.
    case kCmdNothing:
    case kCmdSpreadMenu:
    case kCmdOutput:
    case kCmdUserPreferences:
        return 1;
    case kCmdRefreshPour:
        ViewRefresh(true);
        return 1;
    case kCmdTimerWork:
        FrameTimer(kFrameTimerAccount);
        return 1;
    case kCmdBackup:
    case kCmdOpen:
    case kCmdOpenNoOptimize:
    case kCmdSaveAs:
    case kCmdLoadStrategy:
    case kCmdSaveStrategy:
    case kCmdSave:
        FileMenuCommand(command);
        return 1;
    case kCmdEraseLog:
        LogErase();
        return 1;
    case kCmdInitColor:
        ViewInstall(kKindColor);
        return 1;
    case kCmdInitQuery:
    case kCmdQueryDialog:
        ViewInstall(kKindDetails);
        return 1;
    case kCmdResetAll:
        Host().RequestCloseAllWindows();
        ViewInstall(kKindDesign);
        CursorKindSet(kCursorNormal);
        return 1;
    case kCmdContextHelp:
        // Stays set until FrameCommandRoute swallows the next command or kCmdLetGo arrives here.
        g_shell.contextHelp = true;
        CancelTracking();
        CursorKindSet(kCursorKindHelp);
        return 1;
    default:
        break;
    }
    // Reached only by numbers without a case of their own above, so a case takes precedence over
    // the view ranges.
    if (IsViewCommand(command)) {
        ViewInstall(command);
        return 1;
    }
    return appCommand(command);
}

// The last stop at the application level: 0 means unhandled and lets FrameCommandRoute try the
// board window.
int32_t appCommand(int32_t command) {
    switch (command) {
    case kCmdSetupPrinter: // printer set-up does nothing
    case kCmdBatchPlace:
        return 1;
    case kCmdGridDialog:
    case kCmdUnitsDialog:
    case kCmdBackupDialog:
        PreferenceDialog(command);
        return 1;
    case kCmdDataWindows:
    case kCmdGraphicWindows:
    case kCmdStrategyWindows:
        // The handler's result is not used; the command counts as handled either way.
        EditCall(g_editHandlers.upViewCommand, command);
        return 1;
    case kCmdAbout:
    case kCmdPreferences:
        AboutBox();
        return 1;
    default:
        break;
    }
    // The result is passed up as it is: 0 here means a live board view should get the command.
    if (IsBoardRun(command)) return ReaddressBoardCommand(command);
    return 0;
}
