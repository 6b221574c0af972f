// The process's figures the driver prints: its peak memory in kilobytes (on
// POSIX the peak resident set from getrusage, on Windows the peak working
// set from GetProcessMemoryInfo) and the processor time it has used, user
// and system, in seconds (getrusage; GetProcessTimes); 0 when the system
// does not tell.
#pragma once
#include <cstdint>

int64_t PeakMemoryKb();
double ProcessCpuSeconds();
