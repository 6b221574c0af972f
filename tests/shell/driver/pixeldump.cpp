// The driver's pixel probe: "dump pixel X Y FILE" paints the board window's
// content with the program's own paint code into an offscreen bitmap of the
// pane's size, as the screenshot does, and writes the colour at the pane
// pixel of the database point as "Pixel=RRGGBB" (hexadecimal, upper case).
// A point outside the pane fails the line.
#include <cstdio>
#include <string>

#include "db/dbheader.h"
#include "router/viewzoom.h"
#include "shell/boardoffscreen_win32.h"
#include "shell/boardpaint.h"
#include "shell/placeholders.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "tests/shell/driver/driver.h"

namespace {

constexpr size_t kPixelLineMax = 32;

DriverStatus DumpPixel(const DriverLine& line, DriverCall&) {
    int32_t x = 0, y = 0;
    if (line.words.size() != 5 || !DriverParseInt(line.words[2], &x) ||
        !DriverParseInt(line.words[3], &y)) {
        DriverFail(line, "expected: dump pixel X Y FILE");
        return kDriverFailed;
    }
    int32_t width = 0, height = 0;
    if (!g_shell.boardWindow || !DbIsValid() ||
        !Host().ContentSize(g_shell.boardWindow, &width, &height) || width < 1 || height < 1) {
        DriverFail(line, "no board window with a design");
        return kDriverFailed;
    }
    const ViewMapping& m = ViewZoomLast();
    const int64_t scale = m.scale > 0 ? m.scale : 1;
    const int64_t h = (int64_t(x) - m.originX) / scale, v = (int64_t(y) - m.originY) / scale;
    if (h < 0 || v < 0 || h >= width || v >= height) {
        DriverFail(line, "[%d, %d] lies outside the board pane", int(x), int(y));
        return kDriverFailed;
    }
    BoardOffscreen board;
    if (!board.Open(width, height)) {
        DriverFail(line, "no bitmap of %d x %d", int(width), int(height));
        return kDriverFailed;
    }
    board.Begin();
    PaintWindowArea(nullptr);
    board.End();
    char text[kPixelLineMax];
    std::snprintf(text, sizeof text, "Pixel=%06X\n", unsigned(board.Pixel(int32_t(h), int32_t(v))));
    const std::string path = DriverPath(line.words[4]);
    FILE* out = std::fopen(path.c_str(), "w");
    if (!out || std::fputs(text, out) < 0) {
        if (out) std::fclose(out);
        DriverFail(line, "cannot write %s", path.c_str());
        return kDriverFailed;
    }
    std::fclose(out);
    return kDriverDone;
}

const DriverCommandRegistration kDumpPixel("dump pixel", &DumpPixel);

} // namespace
