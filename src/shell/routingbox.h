// The routing box outline on the board window: the router's routing box
// drawn in XOR with a 2 x 2 pen and a pattern of diagonal stripes that
// marches one phase (two rows) at most every 8 ticks while it is shown.
// Guarantees: drawn and hidden leaves the pixels as they were; nothing is
// drawn while the routing-box colour is off or no design is loaded.
#pragma once
#include <cstdint>

enum : int32_t {
    kRoutingBoxPhases = 4,
    kRoutingBoxStepTicks = 8,
    kRoutingBoxPen = 2,
};

// 1: show or march; 0: hide.
void BoardRoutingBoxShow(int32_t on);
// After a paint: draws the outline again when it was shown.
void RoutingBoxRedraw();
bool RoutingBoxShown();
int32_t RoutingBoxPhase();
// The stripe rows of a phase.
void RoutingBoxPattern(int32_t phase, uint8_t rows[8]);
// Test-only: hidden, phase 0, no tick.
void RoutingBoxReset();
