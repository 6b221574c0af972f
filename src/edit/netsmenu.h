// The Nets menu's operations on the selected nets (the net images held at
// the open journal level): unroute, merge gaps, lock and unlock, widths by
// layer, via assignment, enable and disable, and the re-pairing of the
// nets' connections into chains (ReconnectNets, which placement and the
// routing windows call too); the two route commands of the layer handler;
// and the attachment of a pin to a net's connections (netAttachPin).
//
// Guarantees: every operation commits one journal level, so one Undo puts
// the connections back; a refusal (no net selected, No to the question,
// Cancel) changes nothing.
#pragma once
#include <cstdint>

#include "db/err.h"

enum : ErrCode {
    kErrLayerRange = 64062,        // a selected layer outside 0..layer count
    kErrAttachNotFree = 64992,     // a waiting connection's to-end is not free
    kErrAttachNotFreePin = 64977,  // the same, by its pin
};

// The command handler for nets (the Nets table, the Details window); 1
// when handled.
int32_t NetsDialog(int32_t command);
// The route commands of the layer handler ("Remove &Routes", "Rem&ove
// Unlocked Routes") on the selected layers; 1 when handled.
int32_t layerRouteCommand(int32_t command);
// Re-pairs the connections of the selected nets (of every net neither
// disabled nor "No reconnect" when nothing is selected) into chains; the
// number of nets re-paired. Asks nothing.
int32_t ReconnectNets();
// How the net operations select: 30048 to the serving window (the Nets
// table or the Details window saves the selected nets in a new journal
// level); 1 when something was selected.
typedef int32_t (*NetsSelectProc)();
extern NetsSelectProc g_netsSelect;
// Attaches the pin to the net's connections (see the head comment); works
// through the open journal level.
void netAttachPin(int32_t comp, int32_t pin, int32_t net);
// Adds a new unrouted two-corner connection through the journal (the index
// after the table's and the journal's new ones); its item flags as given.
struct Crn;
void AddNewConn(int32_t net, int32_t fromComp, int32_t fromPin, const Crn& from, int32_t toComp,
                int32_t toPin, const Crn& to, uint16_t flags);
