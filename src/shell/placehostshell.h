// The placement tool's host over the shell: every service the tool asks of
// its PlaceHost goes to the shell's function of that name with the front
// board view's record. The tool reads and writes a PlaceAppWindow; the host
// fills it from the front AppWindow before each call into the tool (the
// command slot, the tool's event hook, its idle task) and writes the
// placement grid, FollowCursor, the failure message and the flag word back
// when the call returns and before each service it serves; the window kind
// and the tool state stay the shell's.
#pragma once
#include <cstdint>

// Installs the host and fills the shell's two placement slots (UpCommand,
// upViewCommand). The program calls it at start-up.
void PlaceHostShellInstall();
// The Place view's draw state: its two redraw flags (set: the whole view
// and the selection are drawn anew) and the remembered drag area.
struct PlaceViewDrawState {
    int16_t redrawView;
    int16_t redrawSelection;
    int32_t dragArea[4]; // minimum x, minimum y, maximum x, maximum y; zero: none
};
extern PlaceViewDrawState g_placeViewDraw;
