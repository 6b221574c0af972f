// What lies in the router's object map under the pointer, written to the
// Details window: a block of lines for each map object near the point (a
// pad with its component and pin, a connection, an obstacle, a net), each
// block closed by an empty line.
//
// Guarantees: nothing is written outside the maze extent or without a
// routing box; the map and the database are only read.
#pragma once
#include <cstdint>

void urObjInfo(int32_t x, int32_t y);
// One map reference (a negative one names a net).
void objInfoOne(int32_t reference);
void padInfo(int32_t comp, int32_t pin);
void connInfo(int32_t conn);
