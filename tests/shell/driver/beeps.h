// What the driver's host saw of the program's runs since it started: the
// beeps it passed on, and the tick reads made while an idle task was
// installed (the board window reads the ticks after each step of its task).
#pragma once
#include <cstdint>

int32_t DriverBeepCount();
int32_t DriverTaskTicks();

// The stopwatch's marks: the first menu choice after its start starts its
// time again, and each beep is a possible end (viewchecks.cpp).
void DriverStopwatchMenuChoice();
void DriverStopwatchBeep();
