// What the Auto menu's long runs show while they work and say when they
// end: the sweep router, the DFM sweep and the DRC sweep. While a run's
// idle task works the status line's progress part is redrawn at least
// once every kProgressTicks; when the run ends (its task and tool gone,
// by its own end or by Esc) a one-line summary (what was routed, how many
// connections the DFM sweep changed, how many markers the DRC sweep
// found) goes to the status line's progress part and to the activity log.
//
// Guarantees: a run that never installed its task (a dialog cancelled)
// says nothing; a run is over only once it has been without its task for
// kRunEndGraceTicks (the sweep router's sweeps follow each other through a
// posted Resume, which goes on with the run); a summary is said once; the
// progress text of a run is the status line's own (sweep, pass, counts).
#pragma once
#include <cstdint>
#include <string>

enum : int32_t {
    kProgressTicks = 60,     // the longest gap between two progress draws (1 s)
    kRunEndGraceTicks = 60,  // a run without its task this long has ended
};

enum RunKind : int32_t { kRunNone = 0, kRunRouter = 1, kRunDfm = 2, kRunDrc = 3 };

// An Auto menu command is about to start its run.
void RunProgressStart(int32_t command);
// From the board window's idle handling: keeps the progress drawn while
// the run's task works and says the summary once it has ended.
void RunProgressIdle();
// The check sweep's progress text while one works ("" otherwise), and
// the last summary ("" before any).
std::string RunProgressCheckText();
std::string RunProgressSummary();
// A run is in hand: started and not yet over (between two sweeps of the
// sweep router too, while it is without its task).
bool RunProgressRunning();
// Puts a word of the program's own (a save done) where the summaries go:
// the status line's progress part while no run works.
void StatusLineSay(const std::string& text);
// Back to the start state (tests).
void RunProgressReset();
