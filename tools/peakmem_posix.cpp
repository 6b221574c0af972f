// The peak resident set of the process (ru_maxrss is in kilobytes) and its
// user and system time.
#include "peakmem.h"

#include <sys/resource.h>

namespace {
constexpr double kMicrosecondsPerSecond = 1e6;
}

int64_t PeakMemoryKb() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;
}

double ProcessCpuSeconds() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    const auto seconds = [](const timeval& t) {
        return double(t.tv_sec) + double(t.tv_usec) / kMicrosecondsPerSecond;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}
