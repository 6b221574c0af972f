// The driver's dump of the open design as it compares across a save and a
// load in either format:
//   dump design FILE   the database dump without record ids, references
//                      by name, nets by name, and without the fields a
//                      file does not carry or that a save and a load set
//                      (the header's modified flag and file name, the
//                      unit size's last decimals, the sweeps' derived box
//                      percentage)
#include <cstdio>
#include <string>

#include "db/dbdump.h"
#include "tests/shell/driver/driver.h"

namespace {

DriverStatus DumpDesign(const DriverLine& line, DriverCall&) {
    if (line.words.size() != 3) {
        DriverFail(line, "expected: dump design FILE");
        return kDriverFailed;
    }
    DbDumpOptions o;
    o.noRecordIds = true;
    o.refsByName = true;
    o.netsByName = true;
    o.omit = {"Header.unitSize", "Sweep.boxPercent"};
    std::string text;
    DbDump(text, o);
    std::string path = DriverPath(line.words[2]);
    FILE* out = std::fopen(path.c_str(), "w");
    bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (out) std::fclose(out);
    if (!written) {
        DriverFail(line, "cannot write %s", path.c_str());
        return kDriverFailed;
    }
    return kDriverDone;
}

const DriverCommandRegistration kDumpDesign("dump design", &DumpDesign);

} // namespace
