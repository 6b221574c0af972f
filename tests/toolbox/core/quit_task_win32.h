// Test support for Wine cases that run the main loop: a timer task that
// ends the loop.
#pragma once
#include "toolbox/core/eventloop.h"
#include "toolbox/core/timertask.h"

inline void Quit(TimerTask*, void*) {
    EventLoopQuit();
}
