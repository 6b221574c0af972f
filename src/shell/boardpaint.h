// Painting the board window: the road from the database, the full repaint
// that lists the objects in view into the router's object table (the
// display list) while drawing them, and the fast repaint from that list;
// the dot grid; the display commands (Erase Screen, Redraw, Paint Grid and
// the Layers items).
//
// Guarantees: the list is used only while it matches the view and the
// object table stayed valid through the whole listing (a table that reset
// itself on overflow leaves the list invalid, so the next paint lists
// again); while an idle task runs the paint leaves the router's table
// alone and draws from the database; the abort latch is clear after every
// paint.
#pragma once
#include <cstdint>

#include "db/err.h"
#include "shell/boardcanvas.h"

enum : ErrCode {
    kErrLayerItem = 32399,
    kErrFastRepaintList = 32341,
};

enum : int32_t {
    kPaintMarginPixels = 25, // the painted area grows by this on every side
    kGridMinPixels = 7,      // a dot-grid pitch shorter on the screen draws nothing
    kCmdEraseScreen = 30322,
    kCmdRedrawScreen = 30324,
    kCmdPaintGrid = 30326,
    kCmdLayerItem = 30640,   // + the layer number
    kWindowDrawFromDb = 0x2, // the window's flag: paint from the database
    kWindowHideConns = 0x4,  // the window's flag: connections hidden
};

// Which road the last paint took.
enum PaintRoad : int32_t { kRoadNone = 0, kRoadDatabase = 1, kRoadFull = 2, kRoadFast = 3 };

// Paints the update area (null: the whole content).
void PaintWindow(const CanvasRect* area);
// The whole content drawn afresh from the database, as a correct window
// shows the design now; the display list, the last road and its figures
// and the router's objects stay as they were (the reference picture the
// screen is compared with).
void PaintWindowFresh();
PaintRoad PaintLastRoad();
// Objects the last paint drew and listed (the benchmark's figures).
int32_t PaintLastObjects();
int32_t PaintLastListed();

bool DisplayListValid();
void DisplayListInvalidate();

void PaintGrid();
// The board window's display commands (beeps without a design).
void DisplayCommand(int32_t command);
