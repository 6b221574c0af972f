// The current object: every pick announces its object through
// ObjectInfoPrint, which clamps the reference to the design's tables,
// makes it the current object of the Details window (which shows it
// again) and of the current view, and has every window highlight it.
#pragma once
#include <cstdint>

#include "db/shellsvc.h"

enum : int32_t {
    kInfoLayer = 5,
    kInfoThru = 6,
    kInfoSymbol = 7,
    kInfoPackage = 8,
    kInfoComp = 9,
    kInfoNet = 10,
    kInfoConn = 11,
    kInfoObstacle = 12,
    kInfoText = 13,
    kInfoReport = 17,
    kInfoMarker = 18,
    kInfoKindFirst = 5,
    kInfoKindLast = 18,
};

// The reference clamped to the tables; false when there is nothing to
// point at (kind or number 0, an empty table). Kinds 14 to 16 and outside
// 5 to 18 are an internal error.
bool ObjRefClamp(int32_t kind, int32_t number, int32_t sub, ObjRef* out);
// The window argument names the caller's window and is not otherwise used.
int32_t ObjectInfoPrint(int32_t window, int32_t kind, int32_t number, int32_t sub);
