// The text edit dialog ("Text Edit") over the board texts whose images the
// open journal level holds: string, kind of text, stroke geometry, layer
// and mirroring, and its "Comp Attachment.." button, which ties the texts
// to a component or footprint ("Comp/Footprint Attachment").
//
// Guarantees: every refusal rejects the dialog's own level, so no text is
// left half changed, and keeps the dialog open with the focus on the
// field; no value the text store would refuse (a negative width, height or
// radius, an aspect outside 1..1000, a layer beyond the design's) is ever
// stored; OK commits one level into the selection.
#pragma once
#include <cstdint>

#include "db/err.h"

enum : int32_t {
    kFormEditText = 57802, // the dialog's catalogue key ("Text Edit")
    // The columns of the calling table that free a field.
    kTextColumnGeometry = 1,
    kTextColumnKind = 2,
    kTextColumnLayer = 3,
    kTextColumnAttach = 4,
    kTextKindGroup = 1,   // radio group of the kind of text
    kTextAspectMin = 1,
    kTextAspectMax = 1000,
};

enum : ErrCode {
    kErrTextDialogItem = 57801, // the dialog's first journal item is not a text
};

inline constexpr char kTextLabelString[] = "Text String";
inline constexpr char kTextLabelWidth[] = "Line Width ";
inline constexpr char kTextLabelHeight[] = "Text Height";
inline constexpr char kTextLabelRadius[] = "Radius     ";
inline constexpr char kTextLabelRotation[] = "Rotation   ";
inline constexpr char kTextLabelCharRot[] = "Char Rot   ";
inline constexpr char kTextLabelAspect[] = "Char Aspect";
inline constexpr char kTextLabelMirrored[] = "Mirrored";
inline constexpr char kTextLabelLayer[] = "Layer   ";
inline constexpr char kTextLabelAttach[] = "Comp Attachment..";
// The kinds of text, in kind order 0..6.
inline constexpr const char* kTextKindLabels[] = {
    "Static          ", "Comp Name       ", "Footprint Name  ", "Package Name    ",
    "Pin Name        ", "Comp Detail     ", "Footprint Detail",
};

// Runs the dialog over the journal's texts with the calling table's
// selected columns (bit n = column n); 1 on OK.
int32_t editTextDialog(int32_t columns);
