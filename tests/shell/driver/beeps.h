// The beeps the driver's host has passed on since the program started.
#pragma once
#include <cstdint>

int32_t DriverBeepCount();
