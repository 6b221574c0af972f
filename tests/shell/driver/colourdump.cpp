// The driver's dump of the board view's connection colours:
//   dump colours FILE   one line "layer L RRGGBB" (hexadecimal) for every
//                       routing layer whose connections are drawn, from the
//                       colour tables the view paints with
#include <cstdio>
#include <string>

#include "db/dbheader.h"
#include "shell/displaysettings.h"
#include "tests/shell/driver/driver.h"
#include "toolbox/ui/colour.h"

namespace {

DriverStatus DumpColours(const DriverLine& line, DriverCall&) {
    if (line.words.size() != 3) {
        DriverFail(line, "expected: dump colours FILE");
        return kDriverFailed;
    }
    DisplaySettings* d = Display();
    if (!d || !d->tables) {
        DriverFail(line, "no board view with colour tables");
        return kDriverFailed;
    }
    std::string text;
    for (int32_t layer = 1; layer <= DbHdr().layerCount && layer < kLayerSlots; ++layer) {
        const ColourSlot& slot = TableSlot(d, kTableConn, layer);
        if (!slot.on) continue;
        char row[64];
        std::snprintf(row, sizeof row, "layer %d %06X\n", int(layer),
                      unsigned(ColourValueOf(ColourFromValue(slot.word))));
        text += row;
    }
    const std::string path = DriverPath(line.words[2]);
    FILE* out = std::fopen(path.c_str(), "w");
    if (!out || std::fputs(text.c_str(), out) < 0) {
        if (out) std::fclose(out);
        DriverFail(line, "cannot write %s", path.c_str());
        return kDriverFailed;
    }
    std::fclose(out);
    return kDriverDone;
}

const DriverCommandRegistration kDumpColours("dump colours", &DumpColours);

} // namespace
