// The board views' menu set-up (30030): the view lists its tool and zoom
// commands, which selects the board style of the Edit menu, and takes the
// design's grid as its query grid; and the steps other parts of the shell
// call for the status line and the About box.
#include "db/dbheader.h"
#include "shell/dlglayer.h"
#include "shell/menus.h"
#include "shell/placeholders.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "shell/statusline.h"

namespace {
// The commands a board view lists in its set-up.
constexpr int32_t kBoardViewCommands[] = {
    kCmdZoomIn,      30304,          30306,           30308,          30353,
    kToolManualRoute, kToolAutoPath, kToolAutoViaPath, kToolLatchedPath, kToolShoveRoute,
    kToolGridlessRoute,
};
} // namespace

void initMenu() {
    for (int32_t command : kBoardViewCommands) menuAddCommand(kMenuZoom, command);
    AppWindow* w = gCurWin;
    if (!w || !DbIsValid()) return;
    w->gridStepX = DbHdr().routeGrid;
    w->gridStepY = DbHdr().routeGrid;
}

void StatusLineParts(int32_t parts) {
    StatusLineDraw(parts);
}

void AboutBox() {
    AboutDialog();
}
