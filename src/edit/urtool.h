// The Route view's handlers and the steps every routing-window tool
// shares: the window handler (urWindowProc), the command handler
// (urCommand), the mouse-down dispatch to the tool (urToolDown), the pick
// of the connection under the cursor (grabSomething) with its lock check,
// the lock of the route in hand, the end of an interaction, the commit
// test and the repaint after an undo.
//
// Guarantees: every edit command refuses (answers 0, changes nothing)
// while a sweep run is under way; a refused pick leaves the connection in
// hand clear and the design unchanged.
#pragma once
#include <cstdint>

int32_t urWindowProc(int32_t command);
int32_t urCommand(int32_t command);
void urToolDown(int32_t command);
int32_t grabSomething();
// The pick under the mouse-down point by the given search, with its beep
// when nothing is near, the connection's information and the lock check;
// 1 when a connection is in hand (not with the no-auto-pickup flag set).
typedef void (*UrPickProc)(int32_t x, int32_t y, int32_t curLayer);
int32_t UrPickAtMouse(UrPickProc pick);
// Reverses the connection in hand and mirrors its picked corner range
// (a, b) of n corners to (n - b - 1, n - a - 1): the same piece stays in
// hand.
void UrReverseInHand();
// The next connection with an unrouted gap, round robin, into MzGoal; 1,
// or 0 after the alert "Board is fully routed".
int32_t UrPickNext();
// 1 when the piece in hand may be taken (asking when it is locked).
int32_t grabLockCheck();
void urLockRoute();
void urFinishTrack();
void urEndTool();
int32_t urCommitPath();
void urAfterUndo();
// The journal key of the connection in hand: the tools that install
// through the router's shove (steering, "&Shove Route") keep it under the
// router's key 0, as the router's own stores of it are; the other tools
// under its map object.
uint16_t UrInHandKey();
// Does what urAfterUndo left for after the journal level it met open (the
// Undo's own, or the edit's that told every window) has closed; nothing
// while a level is open or nothing waits.
void UrAfterUndoFlush();
// The info line `Net "%s"  ` with the name of the connection's net (empty
// when out of range).
void UrNetInfoLine(int32_t conn);

// Opens the router for a view (UrAlloc) leaving the design's modified word
// as it was; 1, or 0 when it can't be opened.
int32_t UrOpenRouter();

// 1 when the routing box is set.
bool UrBoxSet();
// The piece of the Route view's cursor for the point: kind 2 inside the
// routing box (edges count), else 0.
int32_t UrCursorAt(int32_t x, int32_t y);
// The "Auto" menu runs the Route view hands on (30244, 30246, 30278,
// 30280, 30286, 30288, 30298).
bool UrAutoRunCommand(int32_t command);

// The repaint after an undo, strongest last.
enum UrRepaint : int32_t {
    kRepaintNone = 0,
    kRepaintChangedSet = 1, // PaintAlt
    kRepaintMap = 2,        // PaintAlt, then the object map follows the journal
    kRepaintView = 3,       // ViewRefresh
    kRepaintFull = 4,       // ViewRefresh with reinstall
};
// One journal item's part in the decision: the repaint it asks for, and
// whether it marks the router's objects stale. layerDiffers: a Layer
// image's flag word differs from the stored layer's; mapped: the item
// carries a map-object index.
UrRepaint UrRepaintOfItem(int32_t type, uint16_t itemFlags, bool layerDiffers, bool mapped,
                          bool* stale);
// The decision over every item of the journal.
UrRepaint UrRepaintDecide(bool* stale);

// The route loop: routing the connection in hand, and the zoom onto it.
void UrStartRouting();
void UrShowCurrentConn();

// The manual route tool's start on the gap in hand (edit/manualtool.h).
int32_t ManualInit();

// The other tools' starts.
int32_t MoveInit();
int32_t SplitInit();
int32_t SteerInit();
int32_t UrAddVia();
int32_t AddTestPoint();
int32_t UrViaSelect();
int32_t urChangeWidth();
int32_t UnrutArea(int32_t command);
int32_t urTrackDelete();
int32_t urTack();
int32_t ReconnectNets();
