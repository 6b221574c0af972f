// The "Auto" menu's handler in the Route view: the sweep router, the DFM
// sweep, the check sweeps and the test-point run, started through the
// portable runs (router/sweeprun.h, rules/autocheck.h). The Route view's
// handler hands these commands here, and this handler never hands one of
// them back, so the two cannot call each other endlessly.
//
// A run that does not get going (no idle task and no tool event hook once
// the command is done) never leaves quiet mode behind: the quiet byte is
// cleared and the last alert quiet mode held back during the command is
// shown, so the user learns why nothing started.
#pragma once
#include <cstdint>

enum : int32_t {
    kCmdAutoDfmSweep = 30244,     // "Run DFM Sweep"
    kCmdAutoSpaceCheck = 30246,   // the check without the options dialog
    kCmdAutoDrcSweep = 30286,     // "Run DRC Sweep..."
    kCmdAutoCdeSweep = 30288,     // the CDE check
    kCmdAutoTestPoints = 30298,   // the test-point run
    kCmdAutoBatchPlace = 30174,   // "Batch Place": nothing to do here
};

// 1 when handled; with no design loaded the note "No database loaded" and
// 0. Commands other than the runs go to the Route view's handler.
int32_t autoMenuCommand(int32_t command);

// The runs the handler starts; the tests put stand-ins in.
struct AutoMenuRuns {
    int32_t (*sweepRun)(int32_t command); // 30278 and 30280
    void (*board)();                      // a new run's header state
    void (*check)(int32_t cde, int32_t noDialog);
    void (*checkDfm)(int32_t command);
};
AutoMenuRuns& AutoMenuRunsTable();
// Puts the portable runs back into the table.
void AutoMenuRunsReset();
