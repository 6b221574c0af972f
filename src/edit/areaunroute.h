// Removing routed track by hand: the area unroute over the window's picked
// rectangle (UnrutArea), the track delete of the picked stretch ("Delete",
// "&Delete Entire|D"), and the tack ("&Tack Conn|T"), which replaces the
// picked stretch by a gap bent through a tack point the user drags.
//
// Guarantees: only editable segments change (routed, start corner not
// locked, on a layer the display shows as editable); a connection that is
// both NotSelected and NoShove is never touched; every change is one
// committed journal level, so one Undo puts it back; a connection whose
// corners would pass the corner limit is left as it was.
#pragma once
#include <cstdint>

#include "db/err.h"
#include "db/records.h"

enum : ErrCode {
    kErrDeleteNoPick = 53991, // the track delete or tack without a picked connection
    kErrDeleteNoMapObj = 53992, // ... without its map object while the map is open
};

// 1 when the layer is editable: a colour entry of kind 1 names it or every
// layer; layer 0 never is.
bool LayerEditable(int32_t layer);
// 1 when segment i of the connection is routed on an editable layer and
// its start corner is unlocked.
bool SegUsable(const Conn* conn, int32_t i);
// The area cut of one connection ("Delete" with the rectangle, command
// 30208; "&Delete Entire|D", 30260, with the router's window): 1 when it
// changed. The rectangle in any corner order.
int32_t UnrutConn(Conn* conn, int32_t command, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Unroutes inside the front window's picked rectangle; 1 when anything
// changed, else a beep and 0.
int32_t UnrutArea(int32_t command);
// Grows the stretch first..last of the connection (over neighbouring gaps,
// or over everything with entire set), stopping at the router's window.
void ExtendStretch(Conn* conn, int32_t* first, int32_t* last, bool entire);
// Unroutes the picked stretch of the connection in hand; 1 when it changed.
int32_t urTrackDelete();
// Starts the tack of the picked stretch (the tack hook takes over).
int32_t urTack();
// The tack's commit on a connection: corners strictly between first and
// last deleted, a tack corner at (x, y) after first, both its segments
// unrouted; 0 when the corner limit would be passed.
int32_t TackApply(Conn* conn, int32_t first, int32_t last, int32_t x, int32_t y);
