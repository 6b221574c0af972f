// The run's last takes. When the final closing sweep leaves connections
// open, each of them (in connection order) gets one more take, each take a
// transaction: the connection is routed with a form the sweeps refuse (its
// installation may push up to kHopMax connections aside and may leave
// fewer connections complete on balance), the connections that
// installation ripped are routed again at once, and the transaction is kept
// only when the design then has more connections complete than before it.
// Otherwise every connection record is put back as it was, with its noted
// cause, the re-try queue and the loop's counts, and the window is loaded
// again, so the next take starts from the copper the take began with. The
// takes cannot leave fewer connections complete than the sweeps reached.
// The takes come in three rounds. The second round gives every connection
// still open after the first a take of a stronger form: before it routes,
// the segments of the kTxnRipMax nearest other nets' connections within
// kTxnRipReachGrids routing grids of its gaps' ends become gaps (those
// connections are routed again in the take), the pad gaps its copper cannot
// pass are marked in the maze, and the connections the take ripped route
// with the take's form too. The first round is the form alone, so that a
// take it keeps is never lost to the stronger one. The third round gives
// every connection still open (first those whose last installation the rule
// check refused) a take of the stronger form in which the shove lays its
// links between stitch points clear of square and rectangular pads as the
// rule check measures them (GatherLinkIsEmpty): a slanted link past a pad's
// corner is refused at once and the shove goes round it, where the rounds
// before laid it and the check refused the whole installation. It comes
// last: the sweeps and the rounds before keep the links the true distance
// allows, many of which the rule check passes, so that no take they keep is
// lost to it. The first round spends at most kTxnEffortPercent of the
// wavefront steps the run spent before the takes, a take at most
// 1/kTxnTakeShare of that; the second round kTxnStrongEffortPercent, a take
// 1/kTxnStrongTakeShare of that; the third kTxnLinksEffortPercent, its
// takes shared as the second's. The fine round's takes (sweeprun.h) may
// spend 1/kTxnFineTakeShare of its steps each: its steps reach only some
// of them anyway, and a short gap's lead on the finer grid may lie past a
// quarter of them. So that the round's steps reach more of its
// takes, a take's own connection may spend only the round's steps left
// shared among the takes left (this one too), though never less than
// 1/kTxnOwnLeastPart of a take's; once it is let go, routed or not, the
// take goes on with the connections it ripped.
// The run's last rounds (sweeprun.h) follow the fine round, on its
// grids: a round of takes of the stronger form and one with checked links,
// each taking first the connections no take of its form was given yet in
// the run (the rounds before ran out of steps before they were reached);
// the one with checked links still puts those the rule check refused
// before the rest, the untried first within both.
// Their takes rip fewer connections at the gaps' ends, kTxnRescueRipMax in
// the first and one more in the second: a take of the rounds before that
// routed its own connection often failed to route again all it had ripped.
// There a take may spend kTxnRescueTakePercent of the run's steps, never
// more than kTxnRescueStepCap, and a round as many takes' steps as it has
// takes, kTxnRescueTakesMax at most, so that a design with no connection
// open pays nothing, one with many a bounded share, and a large design no
// more than a mid one: the takes that gain are cheap on any design.
#pragma once
#include <cstdint>

enum : int32_t {
    kTxnEffortPercent = 3,       // the takes' wavefront steps, of the run's before them
    kTxnTakeShare = 4,           // a take may spend 1/kTxnTakeShare of the takes' steps
    kTxnStrongEffortPercent = 2, // the same for the second round ...
    kTxnStrongTakeShare = 2,     // ... whose takes rip and route more
    kTxnLinksEffortPercent = 1,  // the same for the third round
    kTxnOwnLeastPart = 2,        // a take's own connection may spend at least 1/this of its steps
    kTxnHopCostPercent = 50,     // the take's price of crossing a track, of the pass's
    kTxnRipMax = 6,              // the stronger form rips this many connections at the gaps' ends
    kTxnRipReachGrids = 4,       // ... those whose copper comes this many routing grids near
    kTxnFineRounds = 1,          // the fine round's takes (sweeprun.h): the first round only
    kTxnFineTakeShare = 2,       // a fine round's take may spend 1/this of its steps
    kTxnRescueTakePercent = 1,   // a last round's take: its steps, of the run's before it
    kTxnRescueTakesMax = 6,      // ... and a last round's steps reach this many takes at most
    kTxnRescueStepCap = 2000000, // ... and a last round's take never more steps than this
    kTxnRescueRipMax = 1,        // the first last round's take rips this many at the gaps' ends
};

// The takes begin: the connections open now are the first round's takes;
// runSteps: the wavefront steps the run spent before them. With fine the
// takes are the run's fine round (sweeprun.h): kTxnFineRounds rounds, each
// taking the connections with the shortest gaps first. With last the takes
// are the run's last rounds (above).
void TxnPhaseStart(int64_t runSteps, bool fine = false, bool last = false);
// The takes are over (or the run ended): nothing is open.
void TxnPhaseEnd();
// A run starts: what an earlier run left (one that ended in an internal
// error) is dropped without writing anything back, as the design may have
// been edited or replaced since.
void TxnPhaseForget();
// True while the takes run.
bool TxnPhaseActive();
// True while the takes run as the run's last rounds.
bool TxnPhaseLastRounds();
// True while the takes run as the run's fine round.
bool TxnPhaseFine();
// With no connection in hand: the next connection to route, a connection
// the open take ripped or else (the open take closed, kept or put back) the
// connection of the next take, the second round's once the first round's
// are done or its steps spent, and the third's after those; 0 when no take
// of any is left.
int32_t TxnPhaseNext();
// True when the open take has spent its steps (its own connection, while in
// hand, its share): the connection in hand is let go and the take closes.
bool TxnPhaseTakeSpent();
// True when conn is the open take's own connection (its installation takes
// the stronger form), or in the second or third round one the take ripped.
bool TxnPhaseTakesConn(int32_t conn);
// True while a take of the second or the third round is open.
bool TxnPhaseStrong();
// True while a take of the third round is open: the shove's links keep off
// pads as the rule check measures them.
bool TxnPhaseCheckedLinks();
// The takes kept and put back so far in the run.
int32_t TxnPhaseKept();
int32_t TxnPhaseRejected();
// For tests: every take is put back whatever it gained.
void TxnPhaseRejectAll(bool on);
