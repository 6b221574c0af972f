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
int32_t g_chosen = 0;

// The views whose commands the window passes on to the board window.
constexpr int32_t kViewCommands[] = {kKindStatistics, kKindDesign, kKindNets, kKindLayerCosts,
                                     kKindSpacing,    kKindSweep,  kKindPass};

} // namespace

// The operations are copied, so the caller's struct may be a local that ends after the call; with
// null the open slot empties and ErrorMarkersOpen answers 0.
void ErrorMarkersSetWindowOps(const ErrorMarkersWindowOps* ops) {
    g_ops = ops ? *ops : ErrorMarkersWindowOps{};
}

int32_t ErrorMarkersOpen() {
    if (!DbIsValid() || MarkerCount() == 0 || !g_ops.open) return 0;
    return g_ops.open();
}

int32_t ErrorMarkersCommand(int32_t command) {
    if (command == kCmdMarkersDelete) {
        // The choice is dropped before the table is emptied; otherwise the old number would count
        // again once enough new markers exist.
        ErrorMarkerChoose(0);
        return ErrorMarkersDeleteAll();
    }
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
    // Rows count from 0 and markers from 1, so row 0 reads marker 1.
    MarkerGet(row + 1, &m);
    const DbHeader& h = DbHdr();
    ZoomTo(m.x, m.y, h.width, h.height);
    ErrorMarkerChoose(row + 1);
    return true;
}

int32_t ErrorMarkerChosen() {
    // The stored number can outlast its marker: with 5 stored and 3 markers left this answers 0,
    // though g_chosen stays 5.
    return g_chosen >= 1 && g_chosen <= MarkerCount() ? g_chosen : 0;
}

void ErrorMarkerChoose(int32_t number) {
    // Choosing the same number again costs no repaint.
    if (number == g_chosen) return;
    g_chosen = number;
    if (g_shell.boardWindow && ShellHostInstalled()) Host().InvalidateWindow(g_shell.boardWindow);
}
