// autoMenuCommand: the command's run through the table of runs, then the
// rule for a run that did not start (see the header). The store of the
// held-back alert is emptied when the command begins, so only what this
// command held back is shown.
#include "shell/automenu.h"

#include <cstdio>

#include "db/dbheader.h"
#include "db/quietalert.h"
#include "db/runopt.h"
#include "db/shellsvc.h"
#include "router/loopcommon.h"
#include "router/sweeprun.h"
#include "router/urmsg.h"
#include "rules/autocheck.h"
#include "shell/edithandlers.h"
#include "shell/runprogress.h"
#include "shell/shellstate.h"

namespace {

const AutoMenuRuns kPortableRuns = {&SweepRunCommand, &autoBoard, &autoCheck, &autoCheckDFM};
AutoMenuRuns s_runs = kPortableRuns;

// The command's run; false for a command that is not one of the runs.
bool RunCommand(int32_t command) {
    switch (command) {
    case kCmdStartSweepRouter:
    case kCmdResumeSweepRouter:
        s_runs.sweepRun(command);
        return true;
    case kCmdAutoDfmSweep:
    case kCmdAutoTestPoints:
        s_runs.board();
        s_runs.checkDfm(command);
        return true;
    case kCmdAutoDrcSweep:
        s_runs.board();
        s_runs.check(0, 0);
        return true;
    case kCmdAutoCdeSweep:
        s_runs.board();
        s_runs.check(1, 0);
        return true;
    case kCmdAutoSpaceCheck:
        s_runs.board();
        s_runs.check(0, 1);
        return true;
    case kCmdAutoBatchPlace:
        return true;
    default:
        return false;
    }
}

bool RunGoing() {
    return g_shell.idleTask != nullptr || ToolEventHook != nullptr;
}

} // namespace

int32_t autoMenuCommand(int32_t command) {
    if (!DbHdr().valid) {
        UrMsgNote(kMsgNoDatabase);
        return 0;
    }
    QuietAlertClear();
    RunProgressStart(command);
    if (!RunCommand(command)) return EditCall(g_editHandlers.urWindowProc, command);
    if (!RunGoing()) {
        char text[kQuietAlertMax + 1];
        std::snprintf(text, sizeof text, "%s", QuietAlertText());
        const bool held = QuietAlertHeld();
        QuietAlertClear();
        LoopSetQuiet(false);
        if (held) AlertMessage(text);
    }
    QuietAlertClear();
    return 1;
}

AutoMenuRuns& AutoMenuRunsTable() {
    return s_runs;
}

void AutoMenuRunsReset() {
    s_runs = kPortableRuns;
}
