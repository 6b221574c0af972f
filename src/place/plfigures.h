// Figures of a placement as a designer would judge it, read from the
// design itself (not from the placement model): pads of different
// components that overlap on a copper layer, components whose pads leave
// the board outline or meet a board keep-out, and the wire of every net
// as the minimum spanning tree (Manhattan) of its pins.
#pragma once
#include <cstdint>
#include <vector>

struct PlFigures {
    int32_t padOverlaps; // pairs of pads of different components overlapping on a layer
    int32_t outside;     // components with a pad outside the outline or on a keep-out
    double wireMm;       // the nets' spanning trees, millimetres
};

PlFigures PlFiguresMeasure();
// Per component 1..N: 1 when one of its pads overlaps another component's.
std::vector<uint8_t> PlPadConflicts();
