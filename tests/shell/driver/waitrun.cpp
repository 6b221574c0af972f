// The driver's waits for the "Auto" menu's runs:
//   wait task [SECONDS]          until an idle task is installed (a run
//                                works), or one ran since the last "wait
//                                task" (a run shorter than the script's
//                                tick)
//   wait run-finished [SECONDS]  until the run is over: nothing left to do
//                                (as "wait idle"), the Statistics view
//                                installed in the board window, and a beep
//                                since the last run's end was seen
// Each fails when its condition does not hold within the seconds given
// (30 without a number).
#include <windows.h>

#include "db/shellsvc.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "shell/views.h"
#include "tests/shell/driver/beeps.h"
#include "tests/shell/driver/driver.h"
#include "toolbox/core/eventobject.h"
#include "toolbox/core/eventqueue.h"
#include "toolbox/core/startuprequest.h"

namespace {


int32_t s_beepsAtEnd = 0; // the beep count when the last run was seen finished
int32_t s_taskTicksSeen = 0; // DriverTaskTicks at the last "wait task"

bool Seconds(const DriverLine& line, int32_t* seconds) {
    *seconds = kDriverDefaultWaitSeconds;
    if (line.words.size() == 2) return true;
    if (line.words.size() == 3 && DriverParseInt(line.words[2], seconds) && *seconds > 0)
        return true;
    DriverFail(line, "expected: %s %s [SECONDS]", line.words[0].c_str(), line.words[1].c_str());
    return false;
}

DriverStatus Until(const DriverLine& line, DriverCall& call, int32_t seconds, bool reached,
                   const char* what) {
    if (reached) return kDriverDone;
    if (GetTickCount() - call.startedMs >= uint32_t(seconds) * kMsPerSecond) {
        DriverFail(line, "%s not reached after %d s", what, int(seconds));
        return kDriverFailed;
    }
    return kDriverAgain;
}

bool EventQueued() {
    EventObject first = TakeQueuedEventObject(false);
    if (!first) return false;
    EventObjectRelease(first);
    return true;
}

DriverStatus WaitTask(const DriverLine& line, DriverCall& call) {
    int32_t seconds = 0;
    if (!Seconds(line, &seconds)) return kDriverFailed;
    const bool installed = g_shell.idleTask != nullptr;
    const bool ran = DriverTaskTicks() > s_taskTicksSeen;
    const bool working = installed || ran;
    if (working) {
        s_taskTicksSeen = DriverTaskTicks();
        DriverLog(installed ? "task installed" : "task ran");
    }
    return Until(line, call, seconds, working, "an idle task");
}

DriverStatus WaitRunFinished(const DriverLine& line, DriverCall& call) {
    int32_t seconds = 0;
    if (!Seconds(line, &seconds)) return kDriverFailed;
    const bool idle = !g_shell.idleTask && !ToolEventHook && !EventQueued() &&
                      StartupRequestCount() == 0;
    const AppWindow* board = BoardWindowAppWindow();
    const bool statistics = board && board->kind == kKindStatistics;
    const bool beeped = DriverBeepCount() > s_beepsAtEnd;
    const bool finished = idle && statistics && beeped;
    if (finished) s_beepsAtEnd = DriverBeepCount();
    return Until(line, call, seconds, finished, "the run's end");
}

const DriverCommandRegistration kWaitTask("wait task", &WaitTask);
const DriverCommandRegistration kWaitRunFinished("wait run-finished", &WaitRunFinished);

} // namespace
