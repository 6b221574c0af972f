// The run's finishing leads onto pins. When the run's last rounds are over,
// a connection still left open only by the gaps at its pin ends, where a
// track of its own stops short of the pin's pad (a lead onto the pad's
// centre could not keep the clearances to the pads beside it), gets a
// short straight lead from that track's end to a point where the track
// touches the pad. The lead ends kTouchDepthEighths eighths of the track's
// half width beyond the pad's copper, at the middle of a side of the pad or
// on the way to the pad's nearest point, at most kTouchLeadGrids routing
// grids from the track's end; the stretch from there to the pin stays a
// gap, which the copper at its ends bridges (a track that already touches
// the pad keeps one gap from its end to the pin). Each connection's new leads
// are one journal level, kept only when the level check passes and the
// connection is then joined. Nothing is routed after them, so they change
// no routing decision; the routed count takes their gain.
#pragma once
#include <cstdint>

enum : int32_t {
    kTouchDepthEighths = 7, // the lead's end lies this many eighths of its half width off the pad
    kTouchLeadGrids = 2,    // a finishing lead spans at most this many routing grids
};

// Lays the finishing leads of the connections open now; answers how many
// connections they joined. Needs the object table of a window holding
// the connections (the whole board in the run's last sweep) and no
// journal level open; does nothing otherwise.
int32_t TouchOpenPins();
