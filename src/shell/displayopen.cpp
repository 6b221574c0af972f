// DisplayInit and DisplayClose of the board display. Both leave a view
// that is being switched (flag 0x10 of the front view) alone.
#include "shell/displayopen.h"

#include "db/dbheader.h"
#include "shell/boardcanvas.h"
#include "shell/boarddraw.h"
#include "shell/boardzoom.h"
#include "shell/displaysettings.h"
#include "shell/shellstate.h"

namespace {

// The range tests stand first because the layer indexes both the visibility flags and the
// connection table, and TablesLive has to pass before the table pointer is followed.
bool GoodLayer(const DisplaySettings* d, int32_t layer) {
    return layer >= 1 && layer <= DbHdr().layerCount && layer <= kMaxLayers && d->visible[layer] &&
           TablesLive(d) && d->tables->slot[kTableConn][layer].on;
}

} // namespace

void DisplayLayerRepair() {
    DisplaySettings* d = Display();
    AppWindow* w = FrontAppWindowOf();
    if (!d) return;
    int32_t first = 1;
    for (int32_t l = 1; l <= DbHdr().layerCount && l <= kMaxLayers; ++l) {
        if (GoodLayer(d, l)) {
            first = l;
            break;
        }
    }
    // Each of the two is judged on its own. With layers 1 and 2 hidden and 3 good, an active layer
    // 2 becomes 3 while a previous layer 4 that is good stays.
    if (!GoodLayer(d, w->activeLayer)) w->activeLayer = int16_t(first);
    if (!GoodLayer(d, w->previousLayer)) w->previousLayer = int16_t(first);
}

int32_t BoardDisplayInit() {
    AppWindow* w = FrontAppWindowOf();
    DisplaySettings* d = Display();
    if ((w->viewSwitch & kViewSwitchFlag) || !d) return 1;
    w->pickShown = 0;
    DisplayColorsInit(d);
    DisplayColorsFill(d);
    // Needs the tables already filled, since GoodLayer reads the connection slots, and has to run
    // before the via-type table, which is computed for the repaired active layer.
    DisplayLayerRepair();
    ViaTypeTableCompute(d, w->activeLayer);
    if (BoardCanvas* c = Canvas()) {
        c->PenSize(1, 1);
        c->Mode(kPenModeCopy);
        c->Pattern(1);
    }
    ZoomInit();
    return 1;
}

void BoardDisplayClose() {
    AppWindow* w = FrontAppWindowOf();
    if (w->viewSwitch & kViewSwitchFlag) return;
    w->pickShown = 0;
    if (DisplaySettings* d = Display()) DisplayColorsClose(d);
    RatLinesFree();
}
