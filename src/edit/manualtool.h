// The manual route tool of the Route view ("Ma&nual Route", "&Shove Route",
// "Gr&idless Route"): the gap in hand is routed corner by corner after the
// pointer. Each pointer move rebuilds the tentative path from the stored
// connection in a try level of the journal, kept only when it passes the
// rule check; a click installs it through the router and commits; a layer
// command sets the next segment's layer; "Delete" takes back the last run;
// "&Mincon|M" joins the open end to the nearest connection of the net.
//
// Guarantees: a try that fails leaves the journal as it was before the try
// (its level is always rejected) and the overlay on the last accepted path;
// an abort rejects every tentative level, so the design is unchanged; a
// committed step is one undoable edit; no try inserts past the corner limit.
#pragma once
#include <cstdint>

#include "db/err.h"
#include "db/records.h"
#include "edit/editids.h"

inline constexpr char kTextViaOffGrid[] = "Via will not be on grid.  Set via grid to zero?";
inline constexpr char kTextRingConnection[] = "This will create a ring connection.  Continue?";

enum : int32_t {
    kCmdLayerBase = 30640,      // "&Conn|0"; + n: layer n
    kNetShownAlways = 10,       // the net's other connections always shown
    kManualTracking = 1,        // manualStep's mode while the pointer moves
    kManualFinal = 0,           // manualStep's mode for the final click
    kLayerAuto = -1,            // the pending layer: choose automatically
    kLayerTack = 0,             // the pending layer: leave the next segment unrouted
};

enum : ErrCode {
    kErrBackUpOrder = 56235,       // manualBackUp: crn1Index not below crn2Index
    kErrBackUpRange = 56236,       // manualBackUp: crn2Index past the last corner
    kErrCompletionNoLevel = 56237, // the trial completion stored without an open level
    kErrMinconLevel = 56238,       // manualMincon without exactly one open level
    kErrCompletionCorner = 56249,  // the trial completion's corner out of range
};

// Starts the tool on the gap crn1Index..crn2Index of the connection in hand;
// 1 when started.
int32_t ManualInit();
// The tool's event hook: 1 when it took the command.
int32_t manualTrack(int32_t command);
// The tentative path from the stored connection to the pointer; mode
// kManualTracking adds the trial completion. 1 when a path was accepted.
int32_t manualStep(int32_t mode);
// One try on the layer: a new corner at the pointer after the fixed corner
// k of base (a copy of the stored connection); 1 when accepted.
int32_t manualAddCorner(const Conn* base, int32_t k, int32_t layer, int32_t mode);
// The pointer as an unrouted corner after the fixed corner k; no rule check.
int32_t manualTack(const Conn* base, int32_t k);
// Installs the tentative path; goes on on the next gap near the pointer or
// ends the tool. 0 when the router refused (the tool keeps tracking).
int32_t manualInstall();
// A refused install: a beep and, on the message line and the status line,
// why (the path breaks the design rules, could not be shoved, or could not
// be installed).
void manualRefusedNote();
// Rejects the tentative path and removes the hook.
void manualCancel();
// A layer command for layer n.
void manualLayer(int32_t n);
// Takes back the last run of the journal's image; 1 when done.
int32_t manualBackUp();
// Joins the open end to the nearest connection of the net; 1 when done.
int32_t manualMincon();

// The pointer's target snap near the end pin: with the fixed corner k the
// last but one of base and the pin on the layer, each coordinate closer than
// the snap distance to the pin's takes the pin's when the trial completion
// then passes; in Gridless routing with k earlier, the point becomes the
// next corner when it lies closer than the snap distance in both axes.
void testOffGridTarget(const Conn* base, int32_t k, int32_t layer, int32_t* x, int32_t* y);

// The layers an automatic step tries, in order, for the fixed corner k of
// path: the segment starting at k, the one ending there (k > 0), the active
// layer, the previous layer, the segment after the next corner, then 1..
// layerCount; only layers 1..layerCount with enable[layer] set, each once.
// The count written to out (room for kLayerSlots).
int32_t manualLayerOrder(const Conn* path, int32_t k, int32_t active, int32_t previous,
                         const uint8_t* enable, int32_t layerCount, int32_t* out);

// The net's other connections drawn in the mode: the first kNetShownAlways
// always, each further one when an end lies inside the test box (shared by
// the tool's start and end).
void manualShowNet(int32_t net, int32_t inHand, int32_t mode);
// Whether the current tool is Gridless, Shove; whether a try runs the rule
// check; the diagonal option of the current sweep.
bool manualGridless();
bool manualShove();
bool manualChecks();
bool manualDiagonal();
