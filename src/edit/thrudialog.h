// The thrucode edit dialog ("Add/Edit thrucode (layer)") over the
// thrucodes whose images the open journal level holds: plating, and the
// shape, size and offset of their single-element pads on one layer, on
// the flagged layers or on every layer (each journal item's layer
// selector); and the jumper pad rule that keeps thrucode 1 and the
// padstack "J1" alike on boards with jumper layers.
//
// Guarantees: a refusal (a text that does not convert, a plated via made
// non-plated, a via shape other than round, square or undefined, a size
// or offset the shape cannot take) rejects the dialog's level, changes
// nothing and keeps the dialog open on the field concerned; every pad
// stored keeps the shape rules of the thrucode table (no negative extent,
// equal extents for the symmetric shapes).
#pragma once
#include <cstdint>

#include "db/err.h"

enum : int32_t {
    kFormEditThru = 56903, // "Add/Edit thrucode (layer)"
    kItemThruNonPlated = 56907,
    kItemThruShape = 56910,
    kItemThruHeight = 56920,
    kItemThruWidth = 56930,
    kItemThruXOffset = 56940,
    kItemThruYOffset = 56950,
    kThruSelectFlagged = -1, // layer selector: the layers whose pad is flagged
    kThruSelectAll = 0,      // layer selector: every layer
    kThruShapeCustom = 8,    // the dialog's shape of a pad of several elements
};

enum : uint16_t {
    kThruNonPlated = 0x0002, // thrucode flags: not plated
};

enum : uint8_t {
    kThruPadSelected = 0x80, // a layer block's flag: the pad is selected
};

enum : ErrCode {
    kErrThruDialogEmpty = 56961,  // the dialog without a journal thrucode
    kErrThruSelector = 56962,     // a layer selector outside -1..layer count
    kErrThruIndex = 56963,        // a thrucode outside 1..count (one more when new)
    kErrThruNoLayerTaken = 56964, // a selector that takes no layer
};

// The thrucode edit dialog; 1 for OK.
int32_t editThrucodeDialog();
