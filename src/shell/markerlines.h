// The texts of the Error Markers window's rows: the first line (the error's
// name, place and layer) and the second (the two objects involved), and the
// window's commands and menu state that need no window of their own.
#pragma once
#include <cstdint>

#include "db/records.h"

enum : int32_t {
    kMarkerLineMax = 300,     // one row line
    kCmdMarkersDelete = 305,  // "De&lete"
    kMsgClearAllMarkers = 58510, // "Clear all Error Markers?"
};

// Object kinds of a marker's objects.
enum : uint8_t {
    kMarkerObjConn = 2,
    kMarkerObjObs = 3,
    kMarkerObjComp = 9,
    kMarkerObjConn2 = 11,
    kMarkerObjObs2 = 12,
};

// "%s at [%s,%s] on Layer %d" or "... on All Layers".
void ErrorMarkerLine(const ErrorMarker& m, char* out, int32_t size);
// The two objects: the first's text, then "; " and the second's.
void objListText(const ErrorMarker& m, char* out, int32_t size);
// "De&lete": asks, then deletes every marker, the last first; 1 handled.
int32_t ErrorMarkersDeleteAll();
// The state of a command while the Error Markers window is in front.
int32_t ErrorMarkersMenuEnable(int32_t command, int32_t activeLayer, bool* checked);
