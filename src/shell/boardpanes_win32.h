// The program's status-line pane and palette view of the board window.
#pragma once

void BoardPanesInstall();
