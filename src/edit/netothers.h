// The net's other connections while a hand-routing tool works on one of
// them: drawn highlighted when the tool starts and normally when it ends,
// and stored through the open journal level (with their object-map
// entries) so that the follow-up of a move can reach them.
//
// Guarantees: the first kNetOthersAlways connections of the net are always
// drawn; each further one only when an end of it lies inside the test box
// (bounds exclusive), so a large net far from the view costs no drawing.
// Nothing here changes a record.
#pragma once
#include <cstdint>

#include "db/records.h"
#include "router/mzgrid.h"

enum : int32_t {
    kNetOthersAlways = 10, // connections of the net drawn whatever their place
};

// The box a further connection must have an end inside: with the map in
// use the maze extent, else the header's display box, widened on every
// side by the display box's x extent.
MzBox NetOthersTestBox();
// 1 when an end corner of the connection lies strictly inside the box.
bool NetOthersNear(const Conn* c, const MzBox& box);
// Draws the net's connections other than `inHand` in the mode (kDraw...).
void NetOthersDraw(int32_t net, int32_t inHand, int32_t mode);
// Stores every connection of the net other than `inHand` through the open
// journal level, keyed by its object-map entry (0 when not loaded).
void NetOthersStore(int32_t net, int32_t inHand);
