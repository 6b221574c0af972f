// The rounds of a whole-board sweep. A round takes up, one after another,
// the connections that had a gap when it began. The installs of a round may
// leave other connections with gaps (hops ripped under a nearest install)
// and may open room for connections that failed earlier in it; such
// connections get a further round of the same sweep, as long as the round
// before made connections complete or left hops ripped, up to
// kWholeRoundsMax rounds in all. A further round takes up connections only
// until it has spent as many wavefront steps as the first round did
// (kWholeRoundEffortPercent of them), so a sweep costs at most about twice
// its first round.
//
// A run whose last sweep leaves connections open ends by opening its last
// whole-board sweep once more for them (the closing sweep; sweeprun.h);
// when that makes connections complete and still leaves some open, the
// whole-board sweep before it follows as a second closing sweep, on the
// same terms but with half the share of steps (below); when the chain of
// closing sweeps ends with connections open, the last whole-board sweep
// routes once more as the final one, on the terms of the closing sweeps
// after the first but with the first one's share of steps; as no sweep
// follows it, the connections its installations ripped that wait for their
// re-try are still taken up when its share is spent (routeloop.cpp).
// Every sweep before it has made its choices; the closing sweep only adds:
// an installation in it is kept only when it leaves at least as many
// connections complete as before it, with no exception for a connection
// refused in an earlier pass, so the run never ends with fewer connections
// complete than the sweeps before reached. As nothing in it can cost a
// complete connection, a push in it may turn a connection into a hop only
// while the hop table is empty (the crossings the trace-back recorded
// included). A closing sweep takes up connections only until it has
// spent kClosingEffortPercent of the wavefront steps the run spent before
// it, so that it costs the run little time where little is left to gain.
// What the first closing sweep leaves unfinished when its share is spent
// (connections its installations ripped that wait for their re-try) the
// closing sweep after it takes up first. In a later closing sweep, whose
// first round spent its share and made connections complete (or left hops
// ripped), the sweep still gains, and a further round follows on the terms
// above, bounded by the first round's steps instead of the share.
// It is there to finish what the first round's rips began, not to go on
// past the share: it passes over the connections the first round never
// took up (unless they were complete when the sweep began, i.e. the sweep
// ripped them), and a connection whose last take in the sweep failed
// without changing any copper is taken up again only when a connection
// complete at that failure has since been ripped where it meets the box of
// the failed connection's pads and copper: the sweep's settings are the
// same, and the copper near it changed only there.
// That share is looked at only between connections, and a connection whose
// installations keep failing may use every attempt its pass allows: a
// thousand attempts on a crowded board spend the whole share on the first
// such connection, and the connections after it are never taken up. In the
// closing sweep a connection is therefore given at most
// kClosingAttemptsMax attempts, so that the share reaches the others.
#pragma once
#include <cstdint>

enum : int32_t {
    kWholeRoundsMax = 2,            // rounds of one whole-board sweep
    kWholeRoundEffortPercent = 100, // a further round's wavefront steps, of the first round's
    kClosingPushHops = 1,           // hops a push may leave in the table in the closing sweep
    kClosingEffortPercent = 10,     // the closing sweep's wavefront steps, of the run's before it
    kClosingAttemptsMax = 60,       // attempts a connection is given in the closing sweep
};

// The connections (selected ones) with a gap.
int32_t WholeRoundRemaining();
// The first round of a whole-board sweep begins; closingSteps > 0: the
// sweep is the run's closing sweep, and the run spent that many wavefront
// steps before it; laterClosing: a closing sweep after the run's first.
void WholeRoundStart(int64_t closingSteps, bool laterClosing = false);
// True while the run's closing sweep routes.
bool WholeRoundClosing();
// Called as the whole-board sweep takes up connection conn (0: the round
// ends): in a closing sweep the copper the take before it left is noted.
void WholeRoundTaken(int32_t conn);
// True when the closing sweep's round past its share passes over
// connection conn (above).
bool WholeRoundPassesOver(int32_t conn);
// The round in progress has taken up all its connections: true when a
// further round begins (the goal's remaining count set for it).
bool WholeRoundFurther();
// True when a further round, or the closing sweep's first round, has spent
// its share of wavefront steps: it takes up no more connections.
bool WholeRoundSpent();
