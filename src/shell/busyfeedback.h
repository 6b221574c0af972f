// The busy cursor of long loops: shown at most once per 20 ticks, never
// while the board is being painted.
#pragma once
#include <cstdint>

enum : int32_t {
    kBusyFeedbackTicks = 20,
    kBusyCursorId = 4,
};

// flag: only while the mouse is over the board window's content (whose
// own cursor turns busy too). BusyFeedback's body.
void BusyFeedbackShow(int32_t flag);
void BusyFeedbackTick();
void BusyFeedbackReset();
