// The Details window's kind handlers for layers, thrucodes and
// footprints: their menu set-up and Modify over the current object.
//
// Guarantees: Modify leaves no journal level open; a refused selection
// changes nothing.
#pragma once
#include <cstdint>

// Each answers 1 when it handled the command.
int32_t layerEditCommand(int32_t command);
int32_t thruEditCommand(int32_t command);
int32_t fpEditCommand(int32_t command);
