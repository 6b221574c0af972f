// The net edit dialog ("Add/Edit Net") over the nets whose images the open
// journal level holds: whether the router may route them and their width,
// which also goes to every corner of every connection of those nets.
//
// Guarantees: a width outside 1..32,767 width units (or one that does not
// convert) is refused with the dialog kept open and nothing changed; OK
// commits one level into the caller's, so one Undo after the caller's
// commit puts the nets and their connections back. Highlight, retry,
// shove, share and the reconnection type are shown, never stored.
#pragma once
#include <cstdint>

#include "db/err.h"

enum : int32_t {
    kFormEditNet = 57502, // "Add/Edit Net"
    kItemNetRetry = 57525,
    kItemNetRouting = 57530,
    kItemNetShare = 57535,
    kItemNetShove = 57540,
    kItemNetReconnect = 57543,
    kItemNetHighlight = 57545,
    kItemNetMinWidth = 57570,
    kItemNetConWidth = 57580,
    kItemNetMaxWidth = 57585,
    kNetWidthUnitsMax = 32767, // the widest net width in width units
};

enum : ErrCode {
    kErrNetDialogEmpty = 57590, // the net dialog without a journal net
};

// The net edit dialog; 1 for OK.
int32_t netWidthDialog();
