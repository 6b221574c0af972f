// The route loop's own variables, shared by the loop and the pass, window
// and sweep stepping: they live in the router's global state so that every
// step of a run can be resumed.
#pragma once
#include <cstdint>

#include "db/records.h"

// One pad still to disperse in the current pass.
struct DisperseNode {
    DisperseNode* next;
    int16_t obj; // object-table entry of the pad
};

enum : int32_t {
    kGivenUpMax = 64, // connections given up after an internal error in one pass
    kFailedHopsMax = 16, // hops remembered from the failed installs of one connection
    kRipRetryQueueMax = 64, // ripped connections waiting for a re-try at once
};

struct RouteLoopState {
    int32_t newPass = 0;   // a pass was opened and is not ranked yet
    int32_t newWindow = 0; // the window's objects were just loaded (the map is fresh)
    int16_t attemptsLeft = 0;
    int16_t repeatCount = 0;
    int16_t alternations = 0; // paths found equal to the one two attempts back (attempt.cpp)
    // The hops that failed installations of the connection in hand met,
    // and the failures in a row that met none but those (attempt.cpp).
    int16_t failedHops[kFailedHopsMax] = {};
    int32_t failedHopCount = 0;
    int16_t staleFailures = 0;
    int16_t failedInstalls = 0; // installations of the connection in hand that failed (attempt.cpp)
    int16_t marksDropped = 0; // times the connection's rule marks were dropped (attempt.cpp)
    int16_t viaMarksLifted = 0; // the via clearing's marks were lifted for the connection (attempt.cpp)
    Conn* lastPath = nullptr;             // the previous attempt's path (pool 1, kept)
    Conn* priorPath = nullptr;            // the path of the attempt before that (pool 1, kept)
    int32_t dispersePool = 0;             // pool of the dispersion list; 0 none
    DisperseNode* disperseList = nullptr; // pads still to disperse
    uint32_t runStartTicks = 0;           // when the sweep run started
    // Connections (database indexes) that an internal error made the loop
    // give up in the current pass: the pass's ranking leaves them out.
    int16_t givenUp[kGivenUpMax] = {};
    int32_t givenUpCount = 0;
    int32_t skipWindow = 0;  // 1: the next step leaves the window for the next one
    int16_t stepConn = 0;    // the connection the step in progress took up, 0 none
    int32_t trapsInARow = 0; // steps cut short by an internal error without one done between
    // The rounds of a whole-board sweep (wholeround.h).
    int32_t wholeRound = 0;         // the round in progress, 1 for the first
    int32_t roundStartComplete = 0; // complete connections when the round began
    int32_t hopsLeftRipped = 0;     // hops the round's installs left ripped
    int32_t closingRound = 0;       // 1 in the run's closing sweep (wholeround.h)
    // Connections ripped up and left with a gap in this pass, waiting for a
    // re-try (ripretry.h).
    int16_t ripRetry[kRipRetryQueueMax] = {};
    int32_t ripRetryCount = 0;
};

extern RouteLoopState g_loop;

// Closes the dispersion pool when open and forgets the list.
void DisperseClose();

// RouteLoopTestReset (urstate.h) brings the start state back; lastPath's
// memory goes with the pools.
