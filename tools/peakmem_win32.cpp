// The peak working set of the process, in kilobytes, and its user and
// kernel time.
#include <windows.h>

#include <psapi.h>

#include "peakmem.h"

namespace {
constexpr int64_t kBytesPerKb = 1024;
constexpr double kFileTimeTicksPerSecond = 1e7; // FILETIME counts 100 ns

double Seconds(const FILETIME& t) {
    return double((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / kFileTimeTicksPerSecond;
}
} // namespace

int64_t PeakMemoryKb() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return int64_t(counters.PeakWorkingSetSize) / kBytesPerKb;
}

double ProcessCpuSeconds() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    return Seconds(user) + Seconds(kernel);
}
