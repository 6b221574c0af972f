// The router's two temporary states that the board window's views set and
// that never reach a file: the doubled display grid (the header's routing
// grid stands at twice the design's grid; g_gridDoubling) and the enlarged
// map (the interactive sweep's window size at 1.4 times the size saved when
// it was enlarged, 500 cells at most per axis; g_router.fatMap). Around
// every load and save checkEnvironment undoes both and marks them pending;
// envRestore redoes what is pending. The brackets nest (a save inside an
// open's question): only the outermost envRestore redoes anything.
//
// Guarantees: neither state changes DbModified (they are not edits of the
// design), and a file written between checkEnvironment and envRestore
// holds neither a doubled grid nor an enlarged window.
#pragma once
#include <cstdint>

enum : int32_t {
    kEnlargedCellsMax = 500, // the largest enlarged window size per axis
    kInteractiveSweep = 0,   // the sweep whose window the views enlarge
};
constexpr double kEnlargeFactor = 1.4;

struct TempStates {
    bool gridPending = false;   // undone by checkEnvironment, to be redone
    bool mapPending = false;
    int16_t savedSizeX = 0;     // the window size before it was enlarged
    int16_t savedSizeY = 0;
    double factorX = kEnlargeFactor;
    double factorY = kEnlargeFactor;
    int32_t depth = 0;          // open checkEnvironment brackets
};
extern TempStates g_tempStates;

// The saved size times the factor, rounded to the nearest integer, or 500
// when that exceeds 500.
int32_t EnlargedSize(int32_t saved, double factor);
// Doubles (true) or halves (false) the header's routing grid and sets the
// doubled state to match; nothing when already so.
void GridDoublingSet(bool doubled);
// Saves the interactive sweep's window size and enlarges it; nothing when
// already enlarged.
void MapEnlarge();
// Sets the saved window size back; nothing when not enlarged.
void MapShrink();

void checkEnvironment();
void envRestore();
// Closes the bracket like envRestore after a new design was loaded: what
// was pending is dropped.
void envDropPending();
// Test-only: no pending state, factors 1.4, nothing saved.
void TempStatesReset();
