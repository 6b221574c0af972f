// The driver's routing job: the sweep run on the loaded design, driven as
// the board window drives it (the idle task called in a tight loop, the
// posted commands taken when no task is installed, the let-go command
// handed to the tool event hook after the step in which the abort key
// fired), and the figures of the routed design.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct RouteJobOptions {
    bool resume = false; // Resume Sweep Router instead of Start
};

// One line per sweep the run went through.
struct RouteSweepLine {
    int32_t number;
    std::string name;
    int32_t routed;
    int32_t attempts;
    double seconds = 0; // the sweep's wall time
    double cpu = 0;     // ... and the process's processor time in it
};

struct RouteJobReport {
    bool aborted = false;
    std::vector<RouteSweepLine> sweeps;
    std::vector<std::string> logLines; // activity-log lines the run wrote
    int32_t connections = 0;           // counted as the statistics count
    int32_t routed = 0;                // complete connections after the run
    int32_t routedAtStart = 0;         // ... before it
    int64_t vias = 0;   // via corners, record by record
    int64_t length = 0; // database units, record by record
    double lengthMm = 0;
    int64_t viaHoles = 0;       // via points of a net, each once
    double copperLengthMm = 0;  // each net's copper once: overlapping runs counted once
    int32_t islandPieces = 0;   // what the run's end took out (islands.h)
    int32_t islandVias = 0;
    int32_t backTrackFaults = 0; // attempts lost to a broken back-track (path.h)
    int32_t givenUp = 0;         // "given up" lines of the run's log: connections and windows
                                 // the run gave up on an internal error
    double seconds = 0;
    int64_t peakKb = 0;
    int64_t wavefrontSteps = 0;
    int64_t attempts = 0;
};

// Runs the sweep router; the activity log of the application folder is
// read for the lines the run appended. False when the run was aborted.
bool RouteJobRun(const RouteJobOptions& options, const std::string& logPath,
                 RouteJobReport* report);
// Fills the design's figures (connections, routed, vias, length, via holes,
// merged copper length).
void RouteJobFigures(RouteJobReport* report);
// Prints the report's lines.
void RouteJobPrint(const RouteJobReport& report);
