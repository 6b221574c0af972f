// The rounds of a whole-board sweep: the round count, the complete count
// when the round began and the hops left ripped live in the loop state;
// the wavefront steps of the sweep's rounds here.
#include "router/wholeround.h"

#include "db/conns.h"
#include "router/completion.h"
#include "router/loopstate.h"
#include "router/urstate.h"
#include "router/wave.h"

namespace {

int64_t s_roundStartSteps = 0;   // the sweep's wavefront steps when the round began
int64_t s_firstRoundSteps = 0;   // the steps the sweep's first round took
int64_t s_closingStartSteps = 0; // the program's wavefront steps when the closing sweep began
int64_t s_closingShare = 0;      // the steps the closing sweep may spend

bool ClosingSpent() {
    return g_loop.closingRound && WaveStepsTotal() - s_closingStartSteps > s_closingShare;
}

bool HasGap(const Conn* c) {
    for (int32_t i = 0; i + 1 < c->head.count; ++i)
        if (c->crn[i].layer == 0) return true;
    return false;
}

bool Selected(const Conn* c) {
    return c && !(c->head.flags & kConnNotSelected);
}

} // namespace

int32_t WholeRoundRemaining() {
    int32_t remaining = 0;
    for (int32_t c = 1; c <= ConnCount(); ++c) {
        const Conn* conn = ConnRef(c);
        if (Selected(conn) && HasGap(conn)) ++remaining;
    }
    return remaining;
}

void WholeRoundStart(int64_t closingSteps) {
    s_roundStartSteps = WavePopCount();
    s_firstRoundSteps = 0;
    g_loop.closingRound = closingSteps > 0 ? 1 : 0;
    s_closingStartSteps = WaveStepsTotal();
    s_closingShare = closingSteps * kClosingEffortPercent / 100;
    g_loop.wholeRound = 1;
    g_loop.roundStartComplete = DesignCompleteCount();
    g_loop.hopsLeftRipped = 0;
}

bool WholeRoundClosing() {
    const MzGoal* g = Goal();
    return g_loop.closingRound != 0 && g && g->state == kGoalWholeBoard;
}

bool WholeRoundFurther() {
    if (g_loop.wholeRound < 1 || g_loop.wholeRound >= kWholeRoundsMax || ClosingSpent())
        return false;
    const int32_t complete = DesignCompleteCount();
    if (complete <= g_loop.roundStartComplete && g_loop.hopsLeftRipped == 0) return false;
    const int32_t remaining = WholeRoundRemaining();
    if (remaining == 0) return false;
    if (g_loop.wholeRound == 1) s_firstRoundSteps = WavePopCount() - s_roundStartSteps;
    s_roundStartSteps = WavePopCount();
    ++g_loop.wholeRound;
    g_loop.roundStartComplete = complete;
    g_loop.hopsLeftRipped = 0;
    if (g_verbose)
        DebugPrint("routeLoop: whole-board round %d, %d connections", int(g_loop.wholeRound),
                   int(remaining));
    Goal()->remainingCount = int16_t(remaining);
    return true;
}

bool WholeRoundSpent() {
    if (ClosingSpent()) return true;
    if (g_loop.wholeRound < 2) return false;
    return (WavePopCount() - s_roundStartSteps) * 100 >
           s_firstRoundSteps * kWholeRoundEffortPercent;
}
