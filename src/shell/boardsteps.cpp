// The board window's display steps the dispatch calls: the routing box's
// march on idle, the paint of the update event (followed by the routing
// box when it is shown), the path overlay after a paint, and the repaint
// of the open journal level.
#include "shell/boarddraw.h"
#include "shell/boardpaint.h"
#include "shell/paintalt.h"
#include "shell/placeholders.h"
#include "shell/routingbox.h"

void RoutingBoxStep(int32_t on) {
    BoardRoutingBoxShow(on);
}

void PaintWindowArea(const CanvasRect* area) {
    PaintWindow(area);
    RoutingBoxRedraw();
}

void TrackPathRedraw(int32_t mode) {
    BoardShowTrackPath(mode, nullptr);
}

void PaintJournalLevels() {
    BoardPaintAlt();
}
