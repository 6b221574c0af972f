// Connections that an installation ripped up and left with a gap are taken
// up again in the same pass: the pass tries them before it goes on with its
// own order (a whole-board round before its next pick), so a connection
// routed once is not left open only because another one took its room. A
// connection is taken up again at most kRipRetriesPerPass times in a pass,
// so two connections that rip each other in turn do not loop; an
// installation that would leave fewer connections complete on balance is
// refused in the pass where the connection first meets it, but once a
// later pass finds the connection still open its installations are kept
// (the hops they rip are then re-tried), unless a hop they would leave
// open has used up its re-try of the pass; the queue
// holds kRipRetryQueueMax connections (loopstate.h), further rips wait for
// the next pass or round.
#pragma once
#include <cstdint>

enum : int32_t {
    kRipRetriesPerPass = 1, // times one connection is queued again in one pass
};

// A new pass: nothing waits, every connection may be queued again.
void RipRetryClear();
// Connection conn (a database index) was left with a gap by a rip: it waits
// for a re-try unless it already waits or has used up its re-tries.
void RipRetryNote(int32_t conn);
// Whether conn, ripped now, would wait for a re-try in the pass (it waits
// already, or has a re-try left and the queue has room).
bool RipRetryCanWait(int32_t conn);
// The next waiting connection that still has a gap (a database index), 0
// when none waits.
int32_t RipRetryTake();
// Connections waiting.
int32_t RipRetryWaiting();
// An installation of conn was refused because it would leave fewer
// connections complete; the first refusal's pass is kept.
void RipRetryLossRefused(int32_t conn);
// Whether conn's installations are kept although they leave fewer
// connections complete: one was refused in an earlier pass.
bool RipRetryLossAllowed(int32_t conn);
// Forgets every refusal (a fresh start).
void RipRetryForgetRefusals();
