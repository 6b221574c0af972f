// The driver's dump of the open design as it compares across a save and a
// load in either format:
//   dump design FILE   the database dump without record ids, references
//                      by name, nets by name, and without the fields a
//                      file does not carry or that a save and a load set
//                      (the header's modified flag and file name, the
//                      unit size's last decimals, the sweeps' derived box
//                      percentage)
//   dump design FILE ascii
//                      the same without what the ASCII board database
//                      does not carry: the error markers, the header's
//                      marker count, its four values after the board
//                      size and the sweep a run may resume, the sweeps'
//                      current directions, the placement strategy's pass
//                      0 and its word 138, and the width and layer of a
//                      connection's last corner (no segment starts there;
//                      the reader gives it those of the segment before)
#include <cstdio>
#include <string>
#include <vector>

#include "db/dbdump.h"
#include "tests/shell/driver/driver.h"

namespace {

// The line without " FIELD=VALUE", the value running to the next blank.
void EraseField(std::string& line, const std::string& field) {
    size_t at = line.find(field);
    if (at == std::string::npos) return;
    size_t end = line.find(' ', at + field.size());
    line.erase(at, (end == std::string::npos ? line.size() : end) - at);
}

// The line with the first value of " FIELD=A,B,..." left out.
void EraseFirstValue(std::string& line, const std::string& field) {
    size_t at = line.find(field);
    if (at == std::string::npos) return;
    size_t from = at + field.size();
    size_t comma = line.find(',', from);
    if (comma != std::string::npos && comma < line.find(' ', from))
        line.erase(from, comma + 1 - from);
}

// The dump's lines as an ASCII board database carries them.
std::string AsciiCarried(const std::string& text) {
    const std::vector<std::string> placeFields = {" actions=", " states=", " iterations=",
                                                  " attempts=", " clusters="};
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.rfind("Marker ", 0) == 0) continue;
        if (line.rfind("PlaceStrategy:", 0) == 0)
            for (const std::string& field : placeFields) EraseFirstValue(line, field);
        int32_t last = -1;
        while (line.find(" c" + std::to_string(last + 1) + ".x=") != std::string::npos) ++last;
        if (last >= 0) {
            const std::string corner = " c" + std::to_string(last) + ".";
            EraseField(line, corner + "width=");
            EraseField(line, corner + "layer=");
        }
        out += line + "\n";
    }
    return out;
}

DriverStatus DumpDesign(const DriverLine& line, DriverCall&) {
    const bool ascii = line.words.size() == 4 && line.words[3] == "ascii";
    if (line.words.size() != 3 && !ascii) {
        DriverFail(line, "expected: dump design FILE [ascii]");
        return kDriverFailed;
    }
    DbDumpOptions o;
    o.noRecordIds = true;
    o.refsByName = true;
    o.netsByName = true;
    o.omit = {"Header.unitSize", "Sweep.boxPercent"};
    if (ascii)
        o.omit.insert(o.omit.end(), {"Header.markerCount", "Header.value212", "Header.byte233",
                                     "Sweep.curPrimary", "Sweep.curSecondary",
                                     "PlaceStrategy.word138"});
    std::string text;
    DbDump(text, o);
    if (ascii) text = AsciiCarried(text);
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
