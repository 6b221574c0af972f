// The program's status-line pane and palette view of the board window.
#pragma once
#include <cstdint>

void BoardPanesInstall();
// The palette's pane on the board window, once the panes are installed.
void BoardPalettePaneOpen(int32_t window);
