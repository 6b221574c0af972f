// The two temporary tools of the Zoom menu, driven by the window messages
// of the board window: the pan tool (a click recentres, a dragged
// rectangle zooms to it) and the routing-box tool moveBoxDrag (a click
// picks the box up and a second one puts it down; a dragged rectangle
// makes a new box, within the router's memory and its 500-cell limits).
// Guarantees: a refused box leaves the sweep record and the view as they
// were.
#pragma once
#include <cstdint>

enum : int32_t {
    kMsgAreaTooSmall = 32590,
    kMsgRoutingBoxTooSmall = 32591,
    kMsgRoutingBoxTooLarge = 32592,
    kPanMinShare = 50,          // a rectangle under 1/50 of the view is too small
    kBoxMinPitches = 4,         // a routing box under 4 pitches is too small
    kBoxMaxCells = 500,         // columns or rows of a routing box at most
    kBoxBorderCells = 24,       // the map's border cells (12 each side)
    kBoxMemoryReserve = 512000, // bytes kept free beyond a box's growth
};

// Installs the tool (and applies a rectangle already picked).
void PanToolInstall();
void BoxToolInstall();
// The tools' window-message handlers; 1 when handled.
int32_t PanTool(int32_t command);
int32_t moveBoxDrag(int32_t command);
// Whether a box of u x o board units fits (true) or the alert to show.
int32_t BoxSizeCheck(int32_t u, int32_t o);
// Test-only: nothing carried.
void BoxToolReset();
