// The peak resident set of the process (ru_maxrss is in kilobytes).
#include "peakmem.h"

#include <sys/resource.h>

int64_t PeakMemoryKb() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;
}
