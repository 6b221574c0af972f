// The process's peak memory in kilobytes: on POSIX the peak resident set
// (getrusage), on Windows the peak working set (GetProcessMemoryInfo);
// 0 when the system does not tell.
#pragma once
#include <cstdint>

int64_t PeakMemoryKb();
