// The peak working set of the process, in kilobytes.
#include <windows.h>

#include <psapi.h>

#include "peakmem.h"

namespace {
constexpr int64_t kBytesPerKb = 1024;
}

int64_t PeakMemoryKb() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return int64_t(counters.PeakWorkingSetSize) / kBytesPerKb;
}
