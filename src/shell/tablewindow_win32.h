// The table windows on real windows: the board window's event procedure
// while a table is shown, and the install step that gives the portable
// table engine its canvas, font and pane on the toolbox.
#pragma once
#include <cstdint>

#include "toolbox/core/windowevent.h"

// Installs the table windows' attach step and the Error Markers window's
// operations (the program's start-up and the Wine tests).
void TableWindowsInstall();
// The board window's event procedure while a table is shown in it.
int32_t TableWindowEvent(WindowObject* window, WindowEvent* event);
