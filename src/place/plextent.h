// The copper extent of a component as placement sees it: the union of its
// pads on every side of the board it has pads on, each grown on every side
// by half the design's pad spacing and half its routing grid (room for a
// track between the pads of two parts), joined with the keep-outs the component owns.
// A pad on the first copper layer is on the top side, one on the last
// layer on the bottom side, one on an inner layer on both; a through-hole
// pin is thus on both sides, and a card-edge connector with fingers on both
// faces is on both sides too.
#pragma once
#include <cstdint>
#include <functional>

#include "db/records.h"

// Sides of the board a component's copper is on.
enum : uint8_t {
    kPlSideTop = 0x01,
    kPlSideBottom = 0x02,
    kPlSideBoth = 0x03,
};

struct PlExtent {
    int32_t x1, y1, x2, y2; // database units
    uint8_t sides;          // 0: no pad and no owned keep-out
};

// The side bits of a copper layer.
uint8_t PlLayerSides(int32_t layer);
// The largest pad spacing of the routable layers (database units).
int32_t PlPadSpacing();
// How far every piece of an extent reaches beyond its pad: half the pad
// spacing and half the routing grid (database units).
int32_t PlExtentMargin();
// The stored component c's extent where the record puts it (the record's
// own position and angle are the stored ones).
PlExtent PlCompExtent(int32_t c, const Component& record);
// Calls visit(x1, y1, x2, y2, sides) for every piece of the extent: each
// pad shape's box grown by the extent margin and each owned keep-out.
void PlForEachPiece(int32_t c, const std::function<void(int32_t, int32_t, int32_t, int32_t, uint8_t)>& visit);
// Calls visit(layer, x1, y1, x2, y2) for the box of every pad shape of the
// stored component c on every routable layer.
void PlForEachPad(int32_t c, const std::function<void(int32_t, int32_t, int32_t, int32_t, int32_t)>& visit);
