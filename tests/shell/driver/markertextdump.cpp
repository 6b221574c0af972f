// Driver command "dump marker-lines FILE": one line per error marker of
// the open design, in the table's order, as the headless check prints it
// after "check marker N " (the type by name, the place in mm, the layer,
// the two objects with their nets, found and required distances), so that
// a case compares the program's check with the driver's line for line.
#include <cstdio>
#include <string>

#include "db/markers.h"
#include "rules/markertext.h"
#include "tests/shell/driver/driver.h"

namespace {

DriverStatus DumpMarkerLines(const DriverLine& line, DriverCall&) {
    if (line.words.size() != 3) {
        DriverFail(line, "expected: dump marker-lines FILE");
        return kDriverFailed;
    }
    const std::string path = DriverPath(line.words[2]);
    FILE* out = std::fopen(path.c_str(), "w");
    if (!out) {
        DriverFail(line, "cannot write %s", path.c_str());
        return kDriverFailed;
    }
    for (int32_t n = 1; n <= MarkerCount(); ++n) {
        ErrorMarker m;
        MarkerGet(n, &m);
        std::fprintf(out, "%s\n", MarkerText(m).c_str());
    }
    std::fclose(out);
    return kDriverDone;
}

const DriverCommandRegistration kDumpMarkerLines("dump marker-lines", &DumpMarkerLines);

} // namespace
