// Why a connection is left unrouted: the router notes, for every
// connection, the outcome of the last thing it tried on it (an attempt, the
// preparation of a gap, the ranking of a pass, a rip-up by another
// connection), so that after a run every connection still incomplete can
// be named with its cause. Nothing here changes how the router works; the
// notes are kept whether or not the run traces.
#pragma once
#include <cstdint>

enum class RouteCause : uint8_t {
    kNotTried = 0,     // no attempt reached the connection
    kRouted,           // the last attempt installed a path
    kRoutedToEdge,     // routed up to the window edge, the rest never tried
    kRippedUp,         // routed, then ripped up for another connection
    kNotPrepared,      // its gap could not be prepared in any window
    kRankFull,         // left out of a pass by the full rank table
    kNoSeedFirst,      // the first end held no seed
    kNoSeedSecond,     // the second end held no seed
    kNoSeedBoth,       // neither end held a seed
    kNoMeeting,        // the wavefront ran out without the ends meeting
    kCostBound,        // the same, with moves over the goal's cost bound left out
    kStepBudget,       // the wavefront's step budget was spent
    kBackTrack,        // the back-track lost its way
    kRepeats,          // the same path came back until the guard gave up
    kEndsNotFit,       // the path's ends did not fit the gap
    kShoveFailed,      // the path could not be shoved into place
    kRipRefused,       // a connection in the way could not be ripped up
    kHopNotRerouted,   // a ripped connection could not be routed again
    kCheckFailed,      // the installed level failed the rule check
    kWouldBreakOther,  // the installation would leave another connection open
    kViaReduceRefused, // the via reduction would not keep the change
    kHeuristicFailed,  // only the straight-line heuristic tried it
    // A path was installed that left a gap with both its ends inside the
    // routing window (the nearest path, cut where its shove failed): the
    // rest lies in reach of the window, not beyond its edge.
    kRoutedGapLeft,
    kGivenUp, // an internal error cut its step short and it was given up
    kCount
};

// The cause's name in the trace ("no-seed-first", "shove-failed", ...).
const char* RouteCauseName(RouteCause cause);

// Notes the cause of connection `conn` (a database index); later notes
// replace earlier ones.
void RouteCauseNote(int32_t conn, RouteCause cause);
// Notes a path installed for the connection: routed when it is complete
// now, else routed with a gap left inside the routing window when it has
// one, else routed up to the window's edge.
void RouteCauseNoteRouted(int32_t conn);
// The cause noted last for the connection (kNotTried when none).
RouteCause RouteCauseOf(int32_t conn);
// Forgets every note (the start of a routing job).
void RouteCausesClear();
// Names, at the end of a run, every pad its attempts could not leave: a
// pad at the open end of an incomplete connection whose last attempt
// seeded no exit on that end. Each such pad, once, gets a line in the
// activity log ("Pad U1.3 has no legal exit") and the fan-out error
// marker on its pin; the caller holds the journal level they go into.
void RouteReportPadsWithoutExit();

// The reason the installation in hand failed, noted by its steps and read
// by the attempt that called it.
void RouteInstallFailure(RouteCause cause);
RouteCause RouteInstallFailureTake();
