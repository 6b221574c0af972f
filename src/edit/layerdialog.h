// The layer edit dialog ("Edit Layer") and its "Jumper Lengths" dialog
// over the layers whose images the open journal level holds: name,
// nickname and layer type; the jumper designator prefix, the allowed
// jumper directions and the five jumper types of jumper layers.
//
// Guarantees: a refusal (a name or nickname another layer bears, plane or
// spare etch on a layer that carries copper, a jumper length that does
// not convert) rejects the dialog's level, changes nothing and keeps the
// dialog open on the field concerned; OK commits one level into the
// caller's, so one Undo after the caller's commit puts everything back.
#pragma once
#include <cstdint>

#include "db/err.h"

enum : int32_t {
    kFormEditLayer = 57200,     // "Edit Layer"
    kFormJumperLengths = 57250, // "Jumper Lengths"
    kItemLayerName = 57212,
    kItemLayerNickName = 57216,
    kItemLayerType = 57228,
    kItemJumperFootprint = 57271, // jumper type n's footprint text: this key + n - 1
    kJumperTypes = 5,           // jumper types of a jumper layer
    kJumperPrefixMax = 8,       // characters of the designator prefix
};

// Layer flags the dialog reads and writes.
enum : uint16_t {
    kLayerTypeEtch = 1,
    kLayerTypePlane = 2,
    kLayerTypeDoc = 4,
    kLayerTypeJumper = 8,
    kLayerTypeSpare = 32,
    kLayerTypeBits = 0x3F,      // bits 0-5: the layer type
    kLayerTypeSetBits = 0x2F,   // bits 0-3 and 5, replaced by a chosen type
    kLayerHorizontalOnly = 0x200,
    kLayerVerticalOnly = 0x100,
    kLayerDirectionBits = 0x300,
};

// Attributes the dialogs write.
enum : int32_t {
    kAttrJumperType = 2,       // kind: a jumper type of a jumper layer
    kAttrKeyTypeRename = 20,   // second-key type of a layer's rename record
    kAttrKeyTypeJumper = 21,   // second-key type of a jumper type record
};

enum : ErrCode {
    kErrLayerDialogEmpty = 57290, // the layer dialog without a journal layer
};

// The Edit Layer dialog; 1 for OK.
int32_t editLayerDialog();
// The Jumper Lengths dialog for the first journal layer (after the checks
// of the "  Jumper Attributes..  " button); 1 for OK.
int32_t jumperLengthsDialog();
