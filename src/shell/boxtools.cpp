// The pan tool and the routing-box tool. The box tool keeps whether a box
// is carried, its size and its centre; the carried outline is drawn in
// XOR, so moving it is one draw to remove and one to show.
#include "shell/boxtools.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "db/db.h"
#include "db/dbheader.h"
#include "db/lang.h"
#include "db/memstat.h"
#include "db/pool.h"
#include "db/shellsvc.h"
#include "db/sweeps.h"
#include "router/mzgrid.h"
#include "router/mzinit.h"
#include "router/urstate.h"
#include "shell/boardcanvas.h"
#include "shell/boardmap.h"
#include "shell/boardzoom.h"
#include "shell/displaysettings.h"
#include "shell/shellstate.h"
#include "shell/msgline.h"
#include "shell/shellids.h"

namespace {

// The size and centre are in board units. They describe the outline on the screen while carrying
// is true, so they may change only between an erasing and a drawing call of CarriedOutline.
struct Carried {
    bool carrying = false;
    int32_t cx = 0, cy = 0, width = 0, height = 0;
};
Carried s_box;

int32_t Clamp32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

void EndTool() {
    ToolEventHook = nullptr;
}

// Two calls with the same s_box and mapping cancel out, so this both shows and removes the
// outline. The far edges are derived from the near ones to keep odd sizes exact: centre 100 and
// width 51 give 75 to 126. Copy mode is put back so that later drawing is not XORed.
void CarriedOutline() {
    BoardCanvas* c = Canvas();
    DisplaySettings* d = Display();
    if (!c || !d) return;
    c->Colour(d->contrast.word);
    c->PenSize(1, 1);
    c->Mode(kPenModeXor);
    int64_t x1 = int64_t(s_box.cx) - s_box.width / 2, y1 = int64_t(s_box.cy) - s_box.height / 2;
    BoardRect(x1, y1, x1 + s_box.width, y1 + s_box.height, kVerbFrame);
    c->Mode(kPenModeCopy);
}

// Calling this with nothing carried draws nothing, so the cancel paths need no check of their own.
void Drop() {
    if (s_box.carrying) CarriedOutline();
    s_box.carrying = false;
}

// Centres the map on the point with the sweep's map size less its border.
void CentreMap(int32_t x, int32_t y) {
    Sweep s;
    SweepGet(&s);
    // This reverses the cell count made in ApplyRect: 34 cells at grid 100 give (34 - 24) * 100 =
    // 1000 units. A grid below 1 counts as 1.
    int64_t g = DbHdr().routeGrid > 0 ? DbHdr().routeGrid : 1;
    BoardZoomTo(x, y, Clamp32((int64_t(s.box[0]) - kBoxBorderCells) * g),
                Clamp32((int64_t(s.box[1]) - kBoxBorderCells) * g));
}

// Makes the picked rectangle the routing box. The corners may come in either order, hence the
// absolute differences. The check comes before the first write, and a refusal returns without
// EndTool, so the tool stays installed for another try.
void ApplyRect(const AppWindow* w) {
    int64_t u = std::llabs(int64_t(w->pickX2) - w->pickX1);
    int64_t o = std::llabs(int64_t(w->pickY2) - w->pickY1);
    int32_t cx = Clamp32((int64_t(w->pickX1) + w->pickX2) / 2);
    int32_t cy = Clamp32((int64_t(w->pickY1) + w->pickY2) / 2);
    int32_t alert = BoxSizeCheck(Clamp32(u), Clamp32(o));
    if (alert) {
        AlertMessage(LangString(alert));
        return;
    }
    int64_t g = DbHdr().routeGrid > 0 ? DbHdr().routeGrid : 1;
    Sweep s;
    SweepGet(&s);
    // Part cells are dropped: 1050 units at grid 100 give 10 + 24 = 34. The cast cannot lose bits,
    // as BoxSizeCheck has capped the count at kBoxMaxCells.
    s.box[0] = int16_t(u / g + kBoxBorderCells);
    s.box[1] = int16_t(o / g + kBoxBorderCells);
    SweepPut(&s);
    DbHeader& hdr = DbHdr();
    hdr.centreX = cx;
    hdr.centreY = cy;
    hdr.width = Clamp32(u);
    hdr.height = Clamp32(o);
    CentreMap(cx, cy);
    EndTool();
}

} // namespace

// Returns 0 when the box fits, otherwise the message number to show.
int32_t BoxSizeCheck(int32_t u, int32_t o) {
    int64_t g = DbHdr().routeGrid > 0 ? DbHdr().routeGrid : 1;
    if (u < kBoxMinPitches * g || o < kBoxMinPitches * g) return kMsgRoutingBoxTooSmall;
    Sweep old;
    SweepGet(&old);
    Sweep next = old;
    // The limit includes the border, leaving 476 cells for the box: at grid 100, 47699 units make
    // exactly 500 and pass, while 47700 make 501 and are refused.
    int64_t cols = u / g + kBoxBorderCells, rows = o / g + kBoxBorderCells;
    if (cols > kBoxMaxCells || rows > kBoxMaxCells) return kMsgRoutingBoxTooLarge;
    next.box[0] = int16_t(cols);
    next.box[1] = int16_t(rows);
    int64_t oldSize = MapCalcEstimatedMem(&old), newSize = MapCalcEstimatedMem(&next);
    if (g_verbose) DebugPrint("moveBoxDrag: newSize=%ld, oldSize=%ld", long(newSize), long(oldSize));
    MemStatus status;
    MemStatusRead(&status);
    int64_t room = MemAvailable() - kBoxMemoryReserve;
    // Only the growth over the present box has to fit in the available memory less the reserve:
    // growing from 1000000 to 3000000 bytes with 2400000 available is refused, as 2000000 exceeds
    // 1888000. The whole new size must also not exceed physical memory.
    if (newSize - oldSize > room || uint64_t(newSize) > status.totalPhys)
        return kMsgRoutingBoxTooLarge;
    return 0;
}

int32_t PanTool(int32_t command) {
    AppWindow* w = FrontAppWindowOf();
    const DbHeader& hdr = DbHdr();
    switch (command) {
    case kCmdClick:
    case kCmdEdit:
        // The tool stays installed after a click, so further clicks recentre again.
        BoardZoomTo(w->queryX, w->queryY, hdr.width, hdr.height);
        return 1;
    case kCmdButtonDown: {
        int64_t u = std::llabs(int64_t(w->pickX2) - w->pickX1);
        int64_t o = std::llabs(int64_t(w->pickY2) - w->pickY1);
        // Either side being too short is enough: in a view 10000 wide the least width is 200, so
        // 199 only shows the note and keeps the tool.
        if (u < hdr.width / kPanMinShare || o < hdr.height / kPanMinShare) {
            MessageLineNote(LangString(kMsgAreaTooSmall));
            return 1;
        }
        EndTool();
        BoardZoomTo(Clamp32((int64_t(w->pickX1) + w->pickX2) / 2),
                    Clamp32((int64_t(w->pickY1) + w->pickY2) / 2), Clamp32(u), Clamp32(o));
        return 1;
    }
    case kCmdLetGo:
        EndTool();
        return 1;
    default:
        return 0;
    }
}

void PanToolInstall() {
    // The hook is set before a rectangle already picked is applied, because PanTool clears it on
    // success; set afterwards, it would bring a finished tool back.
    ToolEventHook = &PanTool;
    if (FrontAppWindowOf()->pickShown) PanTool(kCmdButtonDown);
}

// A click toggles between picking up and putting down, with s_box.carrying as the state. Commands
// it does not know return 0.
int32_t moveBoxDrag(int32_t command) {
    AppWindow* w = FrontAppWindowOf();
    switch (command) {
    case kCmdClick:
        if (!s_box.carrying) {
            const MzBox& b = g_mzGrid.window;
            s_box = Carried{true, w->queryX, w->queryY, Clamp32(int64_t(b.maxX) - b.minX),
                            Clamp32(int64_t(b.maxY) - b.minY)};
            if (g_verbose)
                DebugPrint("moveBoxDrag: pick up at [%s,%s]", CoordText(w->queryX),
                           CoordText(w->queryY));
            CarriedOutline();
        } else {
            // The outline is removed before CentreMap changes the mapping; afterwards the XOR
            // would fall on other pixels and leave the old figure behind. The new view's size
            // comes from the sweep, not from the carried box.
            Drop();
            if (g_verbose)
                DebugPrint("moveBoxDrag: put down at [%s,%s]", CoordText(w->queryX),
                           CoordText(w->queryY));
            CentreMap(w->queryX, w->queryY);
            EndTool();
        }
        return 1;
    case kCmdTrack:
        if (s_box.carrying) {
            // The first call erases at the old centre, the second draws at the new one, so the
            // centre must change between them.
            CarriedOutline();
            s_box.cx = w->queryX;
            s_box.cy = w->queryY;
            CarriedOutline();
        }
        return 1;
    case kCmdButtonDown:
        // A rectangle dragged while a box is carried is ignored but still counts as handled.
        if (!s_box.carrying) ApplyRect(w);
        return 1;
    case kCmdPickedSize:
        // Only the carried box is given up here; unlike kCmdLetGo, the tool stays installed.
        Drop();
        return 1;
    case kCmdLetGo:
        Drop();
        EndTool();
        return 1;
    default:
        return 0;
    }
}

void BoxToolInstall() {
    // The router lets go of its connection in hand and its entry.
    if (MzGoal* goal = Goal()) {
        goal->conn = 0;
        goal->objIndex = 0;
    }
    // The tool in place lets go before it is replaced, which also removes an outline still carried
    // by this same tool. The new hook follows because the handlers here clear the hook on
    // kCmdLetGo.
    if (ToolEventHook) ToolEventHook(kCmdLetGo);
    ToolEventHook = &moveBoxDrag;
    if (FrontAppWindowOf()->pickShown) moveBoxDrag(kCmdButtonDown);
}

void BoxToolReset() {
    // Clears the state without drawing, so an outline on the screen is not removed.
    s_box = Carried{};
}
