// The Error Markers window's opening, commands and zoom (see the header).
#include "shell/errormarkers.h"

#include "db/db.h"
#include "db/dbheader.h"
#include "db/markers.h"
#include "db/shellsvc.h"
#include "shell/markerlines.h"
#include "shell/shellhost.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"

namespace {

ErrorMarkersWindowOps g_ops;

// The views whose commands the window passes on to the board window.
constexpr int32_t kViewCommands[] = {kKindStatistics, kKindDesign, kKindNets, kKindLayerCosts,
                                     kKindSpacing,    kKindSweep,  kKindPass};

} // namespace

void ErrorMarkersSetWindowOps(const ErrorMarkersWindowOps* ops) {
    g_ops = ops ? *ops : ErrorMarkersWindowOps{};
}

int32_t ErrorMarkersOpen() {
    if (!DbIsValid() || MarkerCount() == 0 || !g_ops.open) return 0;
    return g_ops.open();
}

int32_t ErrorMarkersCommand(int32_t command) {
    if (command == kCmdMarkersDelete) return ErrorMarkersDeleteAll();
    if (command == kKindErrorMarkers) return 1;
    for (int32_t view : kViewCommands)
        if (command == view) {
            if (g_shell.boardWindow) Host().SelectWindow(g_shell.boardWindow);
            return 0;
        }
    return 0;
}

bool ErrorMarkersZoomToRow(int32_t row) {
    if (!g_shell.boardWindow || !DbIsValid() || row < 0 || row >= MarkerCount()) return false;
    ErrorMarker m;
    MarkerGet(row + 1, &m);
    const DbHeader& h = DbHdr();
    ZoomTo(m.x, m.y, h.width, h.height);
    return true;
}
