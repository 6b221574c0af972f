// The driver's screenshot: "screenshot FILE" paints the board window's
// content with the program's own paint code into an offscreen bitmap of
// the pane's size (the view as the window shows it, the routing box's
// outline too while it is shown) and writes it as a 24-bit BMP file.
#include <string>

#include "db/dbheader.h"
#include "shell/boardoffscreen_win32.h"
#include "shell/boardpaint.h"
#include "shell/placeholders.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "tests/shell/driver/driver.h"

namespace {

DriverStatus Screenshot(const DriverLine& line, DriverCall&) {
    if (line.words.size() != 2) {
        DriverFail(line, "expected: screenshot FILE");
        return kDriverFailed;
    }
    int32_t width = 0, height = 0;
    if (!g_shell.boardWindow || !DbIsValid() ||
        !Host().ContentSize(g_shell.boardWindow, &width, &height) || width < 1 || height < 1) {
        DriverFail(line, "no board window with a design");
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
    const std::string path = DriverPath(line.words[1]);
    if (!board.WriteBmp(path.c_str())) {
        DriverFail(line, "cannot write %s", path.c_str());
        return kDriverFailed;
    }
    DriverLog("screenshot %s %dx%d", line.words[1].c_str(), int(width), int(height));
    return kDriverDone;
}

const DriverCommandRegistration kScreenshot("screenshot", &Screenshot);

} // namespace
