// The Details window's edit handlers for components, obstacles and texts:
// their menu set-up and their Modify, which runs the kind's dialog over
// the current object; the component handler also runs the footprint
// selection.
//
// Guarantees: a handler answers 1 only for the commands it serves; every
// Modify ends with no journal level open and 30050 broadcast.
#pragma once
#include <cstdint>

enum : int32_t {
    kCmdSelectFootprint = 30176, // "Select F&ootprint"
};

// 1 when handled.
int32_t compEditCommand(int32_t command);
int32_t obsEditCommand(int32_t command);
int32_t textEditCommand(int32_t command);
// Saves, with each component the journal holds, the obstacles and texts
// it owns itself, so that they are edited and repainted with it.
void compGatherObjects();
